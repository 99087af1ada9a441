-- The perpetual average's upkeep reads every store's states of a goods item
-- together: the kept states are keyed by year, goods item and store, so they
-- are found by the item's code alone.
ALTER TABLE tbl_INV_AvgKept
  DROP CONSTRAINT PK_tbl_INV_AvgKept,
  ADD CONSTRAINT PK_tbl_INV_AvgKept PRIMARY KEY (YearCode, GoodsCode, StoreCode);
