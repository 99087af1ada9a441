-- The goods card reads every row of one item in the year: its store, way,
-- quantity, cost centre, invoice and row id come from the goods index, so a
-- busy item's rows, spread over most pages of the table, are read from a few
-- hundred index pages instead. The index keeps its keys; only the entries
-- grow, so an invoice save writes no further index.
DROP INDEX IF EXISTS IX_tbl_Factor_Detail_Goods;
CREATE INDEX IX_tbl_Factor_Detail_Goods ON tbl_Factor_Detail (YearCode, GoodsCode, StoreCode)
  INCLUDE (FactorID, ID, IO, Tedad, CostCode);
