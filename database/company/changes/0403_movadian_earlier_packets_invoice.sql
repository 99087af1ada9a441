-- A packet let go by hand belongs to the invoice it was sent for and to no
-- other: its invoice becomes a key of the invoices, ended when that invoice is
-- deleted, so an id that comes again (the legacy import starts the invoices'
-- ids anew) never finds another invoice's packet. The packet keeps what its
-- cancellation needs once its invoice is gone: the year, date, number, type
-- and pattern of its record.
ALTER TABLE tbl_MovadianEarlier
  ADD COLUMN YearCode    integer,
  ADD COLUMN Factor_Date char(10),
  ADD COLUMN Factor_Num  bigint,
  ADD COLUMN KindSorat   smallint,
  ADD COLUMN Olgo        smallint;
UPDATE tbl_MovadianEarlier AS E
   SET YearCode = M.YearCode, Factor_Date = M.Factor_Date, Factor_Num = M.Factor_Num, KindSorat = M.KindSorat,
       Olgo = M.Olgo
  FROM tbl_Movadian AS M
 WHERE M.ID = E.MovadianID;
UPDATE tbl_MovadianEarlier AS E
   SET YearCode = H.YearCode, Factor_Date = H.Factor_Date, Factor_Num = H.Factor_Num
  FROM tbl_Factor_Header AS H
 WHERE E.MovadianID IS NULL AND H.FactorID = E.FactorID;
-- the packets of invoices deleted already
UPDATE tbl_MovadianEarlier AS E SET FactorID = NULL
 WHERE E.FactorID IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = E.FactorID);
DROP INDEX IF EXISTS IX_tbl_MovadianEarlier_FactorID;
CREATE INDEX IX_tbl_MovadianEarlier_FactorID ON tbl_MovadianEarlier (FactorID);
ALTER TABLE tbl_MovadianEarlier
  ADD CONSTRAINT FK_tbl_MovadianEarlier_tbl_Factor_Header FOREIGN KEY (FactorID)
    REFERENCES tbl_Factor_Header (FactorID) ON DELETE SET NULL;
