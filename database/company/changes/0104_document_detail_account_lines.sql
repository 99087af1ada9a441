-- The account card, the group account card and the detailed turnover read
-- every line of an account, and a busy account's lines lie on nearly every
-- page of the table. With what these reports read of a line beside the
-- account's key, they read the account's lines as one stretch of this index
-- instead (an index-only scan on pages the vacuum has marked all-visible).
CREATE INDEX IX_tbl_Document_Detail_AccountLines
  ON tbl_Document_Detail (YearCode, Kol, Moeen, FirstTaf, SecondTaf)
  INCLUDE (SanadID, ID, Bed, Bes, CostCode, TIK, Comment);
