-- The goods card's window reads its pages from FUN_SAL_KardexGoodsRows itself;
-- the function that only passed its arguments on is no longer made.
DROP FUNCTION IF EXISTS FUN_SAL_KardexGoodsTail(bigint, varchar, varchar, varchar, bigint, bigint, varchar, varchar,
                                                varchar, varchar, bigint[], bigint, numeric, numeric);
