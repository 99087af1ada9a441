-- A goods item's sale and purchase discounts and its commission are percents
-- up to 100, which numeric(4,2) cannot hold. VW_Goods reads every column of
-- tbl_Goods; the module reload makes it again.
DROP VIEW IF EXISTS VW_Goods;
ALTER TABLE tbl_Goods
  ALTER COLUMN Takhfif_Forosh TYPE numeric(5,2),
  ALTER COLUMN Takhfif_Kharid TYPE numeric(5,2),
  ALTER COLUMN Porsant_Darsad TYPE numeric(5,2);
