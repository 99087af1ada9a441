-- Each invoice header keeps the sums of its rows (amount before discounts,
-- row discounts, taxes, quantity, the first row's cost centre), so the
-- invoice list filters and orders a year's invoices by amount from the headers
-- alone instead of summing every invoice's rows first. The triggers of
-- modules/402_sales_invoice_kept.sql keep them equal to the rows on every
-- write of a row.
ALTER TABLE tbl_Factor_Header
  ADD COLUMN Rows_BefDis   numeric(25,0) NOT NULL DEFAULT 0,
  ADD COLUMN Rows_Dis      numeric(25,0) NOT NULL DEFAULT 0,
  ADD COLUMN Rows_Tax      numeric(25,0) NOT NULL DEFAULT 0,
  ADD COLUMN Rows_OtherTax numeric(25,0) NOT NULL DEFAULT 0,
  ADD COLUMN Rows_Tedad    numeric       NOT NULL DEFAULT 0,
  ADD COLUMN Rows_CostCode integer;

UPDATE tbl_Factor_Header AS H
   SET Rows_BefDis = S.BefDis, Rows_Dis = S.Dis, Rows_Tax = S.Tax, Rows_OtherTax = S.OtherTax,
       Rows_Tedad = S.Tedad, Rows_CostCode = S.CostCode
  FROM (SELECT D.FactorID,
               COALESCE(SUM(trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0))), 0) AS BefDis,
               COALESCE(SUM(COALESCE(D.GoodsDiscont, 0)), 0) AS Dis,
               COALESCE(SUM(COALESCE(D.TAXGoods, 0) + COALESCE(D.OtherTAX, 0)), 0) AS Tax,
               COALESCE(SUM(COALESCE(D.OtherTAX, 0)), 0) AS OtherTax,
               COALESCE(SUM(D.Tedad), 0) AS Tedad,
               (array_agg(D.CostCode ORDER BY D.ID) FILTER (WHERE D.CostCode IS NOT NULL))[1] AS CostCode
          FROM tbl_Factor_Detail AS D
         GROUP BY D.FactorID) AS S
 WHERE H.FactorID = S.FactorID;
