-- Chart of accounts: indexes behind the tests the chart runs before it deletes
-- or extends an account (voucher lines on an account in any year, voucher
-- lines and documents that carry a cost centre).

CREATE INDEX IF NOT EXISTS IX_tbl_Document_Detail_Chart
  ON tbl_Document_Detail (Kol, Moeen, FirstTaf, SecondTaf);
CREATE INDEX IF NOT EXISTS IX_tbl_Document_Detail_CostCode
  ON tbl_Document_Detail (CostCode) WHERE CostCode IS NOT NULL AND CostCode <> 0;
