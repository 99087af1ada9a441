-- The reports that read every line of a busy account (the account card, the
-- group card, the detailed turnover) find the line's own columns in the
-- account index: a busy account has lines on nearly every page of the table,
-- and reading them from the index instead of the table is what keeps its card
-- near a second at millions of lines. The index grows to about the size of
-- the lines themselves.
DROP INDEX IF EXISTS IX_tbl_Document_Detail_Account;
CREATE INDEX IX_tbl_Document_Detail_Account ON tbl_Document_Detail (YearCode, Kol, Moeen, FirstTaf, SecondTaf)
  INCLUDE (SanadID, ID, Bed, Bes, CostCode, TIK, Comment);
