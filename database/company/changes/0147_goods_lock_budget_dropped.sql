-- The stock locks are a fixed set of slots (FUN_SAL_GoodsLockSlots, module
-- 410): a transaction holds a few of them whatever it touches, and no budget
-- of goods locks is left to count.
DROP FUNCTION IF EXISTS FUN_SAL_GoodsLockBudget();
