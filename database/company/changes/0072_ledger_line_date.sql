-- Each voucher line carries its voucher's date, so the reads that list an
-- account's lines in date order (the account card, the detailed turnover, the
-- group card) find them in that order in an index and give their first rows
-- without sorting every line of the account first. The triggers of
-- modules/310_ledger_vouchers.sql keep it equal to the header's date on every
-- write of a line or of a header's date.
ALTER TABLE tbl_Document_Detail ADD COLUMN Sanad_Date char(10);
UPDATE tbl_Document_Detail AS D SET Sanad_Date = H.Sanad_Date
  FROM tbl_Document_Header AS H
 WHERE H.SanadID = D.SanadID AND D.Sanad_Date IS DISTINCT FROM H.Sanad_Date;

-- One account's lines in date, voucher and line order (the card's order; the
-- turnover and the third level of the group card read it too). The dates
-- compare byte by byte, as the card sorts them.
DROP INDEX IF EXISTS IX_tbl_Document_Detail_Account;
CREATE INDEX IX_tbl_Document_Detail_Account
  ON tbl_Document_Detail (YearCode, Kol, Moeen, FirstTaf, SecondTaf, Sanad_Date COLLATE "C", SanadID, ID)
  INCLUDE (Bed, Bes, CostCode, TIK, Comment);
-- The lines of a subsidiary account in date order over all its detail
-- accounts, with what the group card shows of them: the group card at the
-- subsidiary level reads its first page from here without sorting.
CREATE INDEX IX_tbl_Document_Detail_MoeenDate
  ON tbl_Document_Detail (YearCode, Kol, Moeen, Sanad_Date COLLATE "C", SanadID, ID)
  INCLUDE (FirstTaf, SecondTaf, Bed, Bes, Comment);
