-- The invoice number kept in its submission records, beside the date they
-- keep: a record whose invoice was deleted (its cancellation, the main record
-- sent before it) still shows which invoice it was.
ALTER TABLE tbl_Movadian ADD COLUMN Factor_Num bigint;
UPDATE tbl_Movadian AS M SET Factor_Num = H.Factor_Num
  FROM tbl_Factor_Header AS H
 WHERE H.FactorID = M.FactorID;
