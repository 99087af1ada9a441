-- Planner statistics and indexes the ledger's reports need beyond the keys
-- declared with the tables (bench/README.md shows the plans they were chosen
-- by).

-- The four parts of an account code depend on each other (a Moeen lies under
-- one Kol, a detail account under one Moeen), so the planner's default
-- assumption of independent columns puts the row count of one account far too
-- low and the number of distinct accounts ten times too high. With these
-- statistics the per-account turnover of a whole year is hashed over one scan
-- instead of walking the account index row by row, and a busy account's lines
-- are read with a bitmap scan instead of a loop over every voucher.
CREATE STATISTICS IF NOT EXISTS ST_tbl_Document_Detail_Account (ndistinct, dependencies)
  ON YearCode, Kol, Moeen, FirstTaf, SecondTaf FROM tbl_Document_Detail;
