-- The invoice list sums each invoice's rows (amount, discounts, taxes, cost
-- centre) through the invoice index. Carrying those columns in the index lets
-- a filter or an order by an invoice's amount read them without a table page
-- per invoice, which is what a list over a year of invoices spent its time on.
DROP INDEX IF EXISTS IX_tbl_Factor_Detail_FactorID;
CREATE INDEX IX_tbl_Factor_Detail_FactorID ON tbl_Factor_Detail (FactorID)
  INCLUDE (ID, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX, CostCode);
