-- Each invoice row carries what the stock reads need of its invoice: the
-- date, the title's kind and the destination store. The reads that list a
-- goods item's movements by date (the goods card, its totals and pages, a
-- transfer's second leg into its destination) then find them in an index
-- without joining every row to its invoice. The triggers of
-- modules/402_sales_invoice_kept.sql keep them equal to the header and the
-- title on every write of a row, a header or a title's kind.
ALTER TABLE tbl_Factor_Detail
  ADD COLUMN Factor_Date char(10),
  ADD COLUMN Factor_Kind integer,
  ADD COLUMN Factor_StoreMaghsad integer;
UPDATE tbl_Factor_Detail AS D
   SET Factor_Date = H.Factor_Date, Factor_Kind = K.FactorKind, Factor_StoreMaghsad = H.StoreMaghsad
  FROM tbl_Factor_Header AS H
  LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
 WHERE H.FactorID = D.FactorID;

-- One item's rows of a year in date, invoice and row order, with what the
-- goods card and the perpetual average read of them; the codes compare byte
-- by byte, as the average's walk sorts them.
CREATE INDEX IX_tbl_Factor_Detail_GoodsDate
  ON tbl_Factor_Detail (YearCode, GoodsCode COLLATE "C", Factor_Date, FactorID, ID, IO DESC)
  INCLUDE (Tedad, Price, Factor_Kind, StoreCode, Factor_StoreMaghsad, CostCode);
-- The rows of transfers, which move stock a second time into their
-- destination store: few, found in the same order without reading the others.
CREATE INDEX IX_tbl_Factor_Detail_Transfers
  ON tbl_Factor_Detail (YearCode, GoodsCode COLLATE "C", Factor_Date, FactorID, ID)
  INCLUDE (Tedad, Price, Factor_StoreMaghsad, CostCode)
  WHERE Factor_Kind = 9;
