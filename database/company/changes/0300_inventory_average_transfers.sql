-- The perpetual average's walk now values a transfer's arrival at what left
-- its store, each store walked with the others, and a shortage at the price
-- that covers it. The states kept under the former rule are dropped; the
-- stock value report's next run in a year keeps it again. The helper that
-- chose one store's rows is no longer used.
DELETE FROM tbl_INV_AvgKept;
DELETE FROM tbl_INV_AvgKeptYear;
DROP FUNCTION IF EXISTS FUN_INV_MovesAt(integer, integer, integer, integer, integer);
