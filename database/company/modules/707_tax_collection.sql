-- Tax submission: collecting the year's sale invoices into main records.

-- ---------------------------------------------------------------- collection

-- Gives every sale invoice of the year (titles of base code 1) that has no
-- main record one: subject 1, a new serial each in invoice order, type 1 when
-- the buyer has a national id or an economic code (else 2), the pattern and
-- settlement given, no status and no tick. Records not sent yet follow their
-- invoice's date; every record of an invoice keeps its number (imported ones
-- too), so it still shows once the invoice is deleted. The invoices it
-- collects are held first (key share, as an invoice delete takes its invoice
-- before anything else): a delete under way is waited for and its invoice is
-- not collected, and a delete that comes later waits for the collection and
-- then finds the record it made. A record held by a send or an edit on
-- another computer is left as it is rather than waited for (the send dates it
-- itself), and the serial lock comes last: the collection never waits in a
-- circle with a send or an answer being stored.
DROP FUNCTION IF EXISTS SP_MOVADIAN_InsertFactors(integer, integer, integer);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_InsertFactors(Olgo integer, Tasvieh integer, iYearCode integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  vBase bigint;
  vCount integer;
  vIDs bigint[];
BEGIN
  vIDs := ARRAY(SELECT H.FactorID FROM tbl_Factor_Header AS H
                  JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
                 WHERE H.YearCode = iYearCode AND K.FactorKind = 1
                   AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = H.FactorID AND M.Mozo = 1)
                 ORDER BY H.FactorID
                   FOR KEY SHARE OF H);
  UPDATE tbl_Movadian AS M
     SET Factor_Date = CASE WHEN FUN_MOVADIAN_Sendable(M.Status) THEN H.Factor_Date ELSE M.Factor_Date END,
         Factor_Num = H.Factor_Num
    FROM tbl_Factor_Header AS H
   WHERE H.FactorID = M.FactorID
     AND M.ID IN (SELECT X.ID FROM tbl_Movadian AS X
                    JOIN tbl_Factor_Header AS Y ON Y.FactorID = X.FactorID
                   WHERE X.YearCode = iYearCode
                     AND ((FUN_MOVADIAN_Sendable(X.Status) AND X.Factor_Date IS DISTINCT FROM Y.Factor_Date)
                          OR X.Factor_Num IS DISTINCT FROM Y.Factor_Num)
                   ORDER BY X.ID
                     FOR UPDATE OF X SKIP LOCKED);
  PERFORM FUN_MOVADIAN_Lock();
  vBase := FUN_MOVADIAN_LastSerial();
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Serial, Mozo, KindSorat, Olgo, Tasvieh,
                            Status, TIK)
  SELECT H.YearCode, H.FactorID, H.Factor_Date, H.Factor_Num,
         vBase + row_number() OVER (ORDER BY H.Factor_Date, H.Factor_Num, H.FactorID),
         1,
         CASE WHEN COALESCE(btrim(S.TAXCodeMeli), '') <> '' OR COALESCE(btrim(S.TAXShenaseMeli), '') <> ''
              THEN 1 ELSE 2 END,
         COALESCE(SP_MOVADIAN_InsertFactors.Olgo, 1), COALESCE(SP_MOVADIAN_InsertFactors.Tasvieh, 1), NULL, 0
    FROM tbl_Factor_Header AS H
    JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
    LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
   WHERE H.FactorID = ANY (vIDs)
     AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = H.FactorID AND M.Mozo = 1)
   ORDER BY H.Factor_Date, H.Factor_Num, H.FactorID;
  GET DIAGNOSTICS vCount = ROW_COUNT;
  RETURN vCount;
END
$$;
