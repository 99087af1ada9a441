-- Invoices name their goods by code. The key makes the database refuse a goods
-- item's deletion or a change of its code while invoice rows use it, and makes
-- an invoice save and a goods deletion wait for each other on the item's row.
-- Rows written before the key are not checked again (NOT VALID).
ALTER TABLE tbl_Factor_Detail
  ADD CONSTRAINT FK_tbl_Factor_Detail_tbl_Goods_GoodsCode FOREIGN KEY (GoodsCode)
  REFERENCES tbl_Goods (Code) ON UPDATE RESTRICT ON DELETE RESTRICT NOT VALID;
-- The usage checks of goods, units and storehouses look rows up by these.
CREATE INDEX IX_tbl_Factor_Detail_GoodsCode ON tbl_Factor_Detail (GoodsCode);
CREATE INDEX IX_tbl_Factor_Detail_StoreCode ON tbl_Factor_Detail (StoreCode);
CREATE INDEX IX_tbl_Goods_UnitCode ON tbl_Goods (UnitCode);
CREATE INDEX IX_tbl_Goods_Unit2Code ON tbl_Goods (Unit2Code);
