-- Tax submission: what a packet carries of the books, and bringing the
-- authority back to the books: the corrections and cancellations it is owed.

-- ---------------------------------------------------------------- what a packet carries

-- The print of what a packet of invoice iFactorID carries of the books: its
-- goods rows with their amounts, taxes, gold and export figures, the totals
-- and the buyer's tax data, as the tax invoice is built from them (not the
-- invoice's date: a correction goes with a date of its own). Equal prints:
-- the books would send the same. NULL for an invoice not there.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BooksPrint(iFactorID bigint)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT md5(string_agg(json_build_array(
             R.GoodsCode, R.ShenaseTAX, R.GoodsName, R.UnitTAXCode, R.Tax, R.Tedad, R.Price, R.GoodsDiscont,
             R.TotRow_BeforDis, R.TotalRow_AfterDis, R.TaxGoods, R.OtherTAX, R.TotRowPrice, R.GOLD_TotRowPrice,
             R.GOLD_Ojrat, R.GOLD_Sod, R.GOLD_Amalkary, R.GOLD_Sum, R.GOLD_TAXOjrat, R.SADERAT_Vazn, R.SADERAT_Arz,
             R.SADERAT_ArzKind, R.SADERAT_ArzRate, R.SADERAT_ArzeshRiali, R.SADERAT_ArzeshArzi, R.TAXCodeMeli,
             R.TAXShenaseMeli, R.TAXCodePosti, R.TAXCodeShobe, R.TAXPersonType, R.Sum_BeforDis, R.Sum_GoodsDiscont,
             R.Sum_AfterDis, R.Sum_TaxGoods, R.Sum_OtherTAX, R.Sum_KHALES, R.Sum_GOLD_Khales)::text,
             E'\n' ORDER BY R.ID))
      FROM FUN_SAL_MovadianFactor(iFactorID) AS R);
END
$$;

-- ---------------------------------------------------------------- follow-ups

-- Whether the packet with tax id sTaxID is cancelled or on its way to be: a
-- cancellation record names it (in any state: a refused one is sent again by
-- the user, one waiting is asked about), or a cancellation packet of it was
-- accepted. A packet of a cancellation record removed by hand is no way to
-- it until the authority accepts it (it may never).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancelled(sTaxID text)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.Mozo = 3 AND FUN_MOVADIAN_Key(M.Marja_TAXID) = FUN_MOVADIAN_Key(sTaxID))
    OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                WHERE P.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_Key(sTaxID) AND P.Decision = 'S')
$$;

-- Writes the cancellation of the packet with tax id sTaxID, which the
-- authority accepted for a deleted invoice (FUN_MOVADIAN_Cancel, with the
-- reason in its error list); the sentence the user reads, NULL when it was
-- cancelled already.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CancelDeleted(sTaxID text, iYearCode integer, iFactorID bigint, sDate text,
                                                      iNum bigint, iKind integer, iOlgo integer)
RETURNS text
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_Cancel(sTaxID, iYearCode, iFactorID, sDate, iNum, iKind, iOlgo,
                         'فاکتور این صورت حساب حذف شده است و سازمان امور مالیاتی آن را پذیرفته بود') THEN
    RETURN format('صورت حساب ابطالی فاکتور حذف شده شماره %s صادر شد، چون سازمان امور مالیاتی آن را پذیرفته است',
                  iNum);
  END IF;
  RETURN NULL;
END
$$;

-- What a record says of itself in its error list when the program wrote it:
-- one text, as the program's comma list encloses a text with blanks.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_OneError(sText text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN sText IS NULL THEN NULL ELSE '"' || replace(sText, '"', '""') || '"' END $$;

-- Writes the cancellation (subject 3) of the packet with tax id sTaxID unless
-- it is cancelled already: of year iYearCode, for invoice iFactorID (NULL
-- when the invoice is gone, its id being free for another, or when what it
-- cancels is not the packet the invoice keeps), with the date, number, type
-- and pattern given, a serial of its own, settlement 1, unticked, and sWhy in
-- its error list (NULL: none). Takes the serial lock before it looks, so two
-- computers never write two. True when written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancel(sTaxID text, iYearCode integer, iFactorID bigint, sDate text,
                                               iNum bigint, iKind integer, iOlgo integer, sWhy text)
RETURNS boolean
LANGUAGE plpgsql AS
$$
DECLARE
  vSerial bigint := FUN_MOVADIAN_NextSerial();
BEGIN
  IF FUN_MOVADIAN_Cancelled(sTaxID) THEN
    RETURN false;
  END IF;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (iYearCode, iFactorID, sDate, iNum, 3, vSerial, FUN_MOVADIAN_Key(sTaxID), iKind, iOlgo, 1, 0, '',
          FUN_MOVADIAN_OneError(sWhy), CASE WHEN sWhy IS NULL THEN NULL ELSE 0 END);
  RETURN true;
END
$$;

-- Writes what a change of an invoice owes the authority when its main record
-- was accepted: the correction (iMozo 2) of an edit, the cancellation (3) of
-- a delete. The caller holds the invoice for update. A returned invoice (a
-- record of subject 4) gets no correction. A correction takes the next serial
-- and copies the main record's tax id, type, pattern, date and contract
-- number, with the invoice's number; settlement 1, unticked, of year
-- iYearCode (NULL: the main record's). A delete cancels every main packet of
-- the invoice the authority accepted and nothing cancels yet: the main
-- record's, and any other (sent again after a hand let the first go). The
-- notice the program shows once the change is committed; NULL when nothing
-- was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_FollowUp(iFactorID bigint, iMozo integer, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vMain record;
  vHasMain boolean;
  vP tbl_MovadianPacket%ROWTYPE;
  vDone boolean;
  vAny boolean := false;
BEGIN
  IF iMozo NOT IN (2, 3) THEN
    RAISE EXCEPTION 'subject % is no follow-up', iMozo;
  END IF;
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  SELECT M.YearCode, M.Status, M.Factor_Date, COALESCE(H.Factor_Num, M.Factor_Num) AS Factor_Num, M.TAXID,
         M.KindSorat, M.Olgo, M.Peyman_Num
    INTO vMain
    FROM tbl_Movadian AS M LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID
   WHERE M.Mozo = 1 AND M.FactorID = iFactorID
   ORDER BY M.ID LIMIT 1;
  vHasMain := FOUND;
  IF iMozo = 2 THEN
    IF NOT vHasMain OR NOT FUN_MOVADIAN_Accepted(vMain.Status)
       OR EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 4) THEN
      RETURN NULL;
    END IF;
    INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                              Tasvieh, TIK, Peyman_Num)
    VALUES (COALESCE(iYearCode, vMain.YearCode), iFactorID, vMain.Factor_Date, vMain.Factor_Num, 2,
            FUN_MOVADIAN_NextSerial(), FUN_MOVADIAN_Key(vMain.TAXID), vMain.KindSorat, vMain.Olgo, 1, 0,
            vMain.Peyman_Num);
    RETURN 'صورت حساب اصلاحی صادر شد';
  END IF;
  IF vHasMain AND FUN_MOVADIAN_Accepted(vMain.Status) THEN
    vDone := FUN_MOVADIAN_Cancel(vMain.TAXID, COALESCE(iYearCode, vMain.YearCode), iFactorID, vMain.Factor_Date,
                                 vMain.Factor_Num, vMain.KindSorat, vMain.Olgo, NULL);
    vAny := vAny OR vDone;
  END IF;
  FOR vP IN SELECT * FROM tbl_MovadianPacket AS P
             WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
             ORDER BY P.DecidedSeq, P.ID LOOP
    vDone := FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(iYearCode, vP.YearCode), iFactorID, vP.Factor_Date,
                                 COALESCE(vMain.Factor_Num, vP.Factor_Num), vP.KindSorat, vP.Olgo, NULL);
    vAny := vAny OR vDone;
  END LOOP;
  RETURN CASE WHEN vAny THEN 'صورت حساب ابطالی صادر شد' END;
END
$$;

-- What the user reads of a record of subject iMozo of invoice number iNum
-- that took a packet the authority had accepted instead of being sent.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakenText(iMozo integer, iNum bigint)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iMozo = 1
            THEN format('بسته پیشین فاکتور شماره %s نزد سازمان امور مالیاتی پذیرفته شده بود و صورت حساب آن دوباره '
                        'فرستاده نشد', iNum)
            ELSE format('بسته پیشین صورت حساب %s فاکتور شماره %s نزد سازمان امور مالیاتی پذیرفته شده بود و دوباره '
                        'فرستاده نشد', CASE iMozo WHEN 2 THEN 'اصلاحی' ELSE 'ابطالی' END, iNum) END
$$;

-- Record iID takes packet iPacketID the authority accepted instead of sending
-- another: its status, ids, the day it was sent and its serial (where no
-- other record has it); a packet no record owns becomes its. The caller
-- holds the record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakePacket(iID bigint, iPacketID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_MovadianPacket AS P SET MovadianID = iID WHERE P.ID = iPacketID AND P.MovadianID IS NULL;
  UPDATE tbl_Movadian AS M
     SET Status = 'SUCCESS', IsServerError = 1, TIK = 0, TAXID = P.TAXID, REFID = P.REFID, UID = P.UID,
         Ersal_Date = P.Ersal_Date, Ersal_Time = P.Ersal_Time,
         Error = FUN_MOVADIAN_OneError('سازمان امور مالیاتی بسته ای را که پیش تر از این صورت حساب رفته بود پذیرفته '
                                       'است؛ این صورت حساب همان بسته است و دوباره فرستاده نمی شود'),
         Serial = CASE WHEN P.Serial IS NOT NULL AND NOT FUN_MOVADIAN_SerialTaken(P.Serial, M.ID)
                       THEN P.Serial ELSE M.Serial END
    FROM tbl_MovadianPacket AS P
   WHERE M.ID = iID AND P.ID = iPacketID;
END
$$;

-- Brings the authority back to the books for invoice iFactorID, which is in
-- the books: after a packet of it was decided, and before one of its records
-- is sent. The invoice keeps one main packet at the authority: the one its
-- main record was accepted with. A main record that may be sent (a hand let
-- its packet go), or was set accepted by hand without a tax id, takes the
-- first main packet the authority accepted instead of sending another; one
-- that still awaits its own packet's answer leaves everything until that
-- answer comes. Every other accepted main packet gets its cancellation. When
-- what the authority holds for the kept packet (the last accepted of it and
-- its corrections) differs from the books, and no correction of the invoice
-- waits to be sent or answered, nor a return of it is recorded, a
-- correction is written: it carries the books when it is sent. Nothing
-- differs, nothing is written. What was done, a row each: Kind 'taken' (a
-- record took a packet), 'correction' or 'cancellation' (written), with the
-- sentence the user reads. The caller
-- holds the invoice and its records (FUN_MOVADIAN_LockConcerned) or nothing.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Reconcile(iFactorID bigint, iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vHead record;
  vMain tbl_Movadian%ROWTYPE;
  vFirst tbl_MovadianPacket%ROWTYPE;
  vP tbl_MovadianPacket%ROWTYPE;
  vKept text;
  vPrint text;
BEGIN
  SELECT H.FactorID, H.YearCode, H.Factor_Num INTO vHead
    FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR KEY SHARE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  SELECT * INTO vMain FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1;
  SELECT * INTO vFirst FROM tbl_MovadianPacket AS P
   WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
     AND NOT FUN_MOVADIAN_Cancelled(P.TAXID)
   ORDER BY P.DecidedSeq, P.ID LIMIT 1;
  IF vMain.ID IS NOT NULL AND FUN_MOVADIAN_Accepted(vMain.Status) AND FUN_MOVADIAN_Key(vMain.TAXID) <> '' THEN
    vKept := FUN_MOVADIAN_Key(vMain.TAXID);
  ELSIF vFirst.ID IS NULL THEN
    RETURN;
  ELSIF vMain.ID IS NULL THEN
    vKept := vFirst.TAXID;
  ELSIF FUN_MOVADIAN_Sendable(vMain.Status) OR FUN_MOVADIAN_Accepted(vMain.Status) THEN
    -- the packet is the record's from now on, its serial too
    UPDATE tbl_MovadianPacket AS P SET MovadianID = vMain.ID WHERE P.ID = vFirst.ID;
    PERFORM FUN_MOVADIAN_TakePacket(vMain.ID, vFirst.ID);
    vKept := vFirst.TAXID;
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(1, vHead.Factor_Num);
    RETURN NEXT;
  ELSE
    -- its own packet awaits the answer that tells which packet the invoice keeps
    RETURN;
  END IF;
  -- a second main packet the authority accepted: cancelled
  FOR vP IN SELECT * FROM tbl_MovadianPacket AS P
             WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
               AND P.TAXID <> vKept
             ORDER BY P.DecidedSeq, P.ID LOOP
    IF FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(vP.YearCode, iYearCode, vHead.YearCode), NULL, vP.Factor_Date,
                           vHead.Factor_Num, vP.KindSorat, vP.Olgo,
                           'سازمان امور مالیاتی دو بسته اصلی از این فاکتور را پذیرفته است؛ این صورت حساب ابطالی '
                           'بسته زیادی است') THEN
      Kind := 'cancellation';
      Line := format('صورت حساب ابطالی فاکتور شماره %s صادر شد، چون سازمان امور مالیاتی دو بسته اصلی از آن را '
                     'پذیرفته است و یکی از آنها زیادی است', vHead.Factor_Num);
      RETURN NEXT;
    END IF;
  END LOOP;
  -- what the authority holds for the kept packet against the books: of the
  -- packet and its corrections it accepted, the one it took last. Which that
  -- is the books know only for one sent after every other was decided (one
  -- held on the way may reach the authority after a later one): a packet
  -- that carried other than the books and is not followed so by one that
  -- carries the books may be what the authority holds
  vPrint := FUN_MOVADIAN_BooksPrint(iFactorID);
  IF NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS S
                  WHERE S.Decision = 'S' AND S.Carried IS NOT NULL AND S.Carried IS DISTINCT FROM vPrint
                    AND ((S.Mozo = 1 AND S.TAXID = vKept) OR (S.Mozo = 2 AND S.Marja_TAXID = vKept))
                    AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS Q
                                     WHERE Q.Decision = 'S' AND Q.Carried = vPrint AND Q.SentSeq > S.DecidedSeq
                                       AND ((Q.Mozo = 1 AND Q.TAXID = vKept)
                                            OR (Q.Mozo = 2 AND Q.Marja_TAXID = vKept)))) THEN
    RETURN;
  END IF;
  PERFORM FUN_MOVADIAN_Lock();
  IF EXISTS (SELECT 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID
                AND (M.Mozo = 4 OR (M.Mozo = 2 AND NOT FUN_MOVADIAN_Accepted(M.Status)))) THEN
    RETURN;
  END IF;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (COALESCE(vMain.YearCode, iYearCode, vHead.YearCode), iFactorID, COALESCE(vMain.Factor_Date, vFirst.Factor_Date),
          vHead.Factor_Num, 2, FUN_MOVADIAN_NextSerial(), vKept, COALESCE(vMain.KindSorat, vFirst.KindSorat),
          COALESCE(vMain.Olgo, vFirst.Olgo), 1, 0, COALESCE(vMain.Peyman_Num, ''),
          FUN_MOVADIAN_OneError('مبالغ این فاکتور در دفاتر با آنچه سازمان امور مالیاتی پذیرفته است فرق دارد؛ این '
                                'صورت حساب اصلاحی آن را با دفاتر یکی می کند'), 0);
  Kind := 'correction';
  Line := format('صورت حساب اصلاحی فاکتور شماره %s صادر شد، چون مبالغ فاکتور در دفاتر با آنچه سازمان امور مالیاتی '
                 'پذیرفته است فرق دارد', vHead.Factor_Num);
  RETURN NEXT;
END
$$;

-- Brings the authority back to the books for packet iPacketID, after it was
-- decided or its record was removed by hand: for the invoices it concerns
-- (FUN_MOVADIAN_PacketInvoices, FUN_MOVADIAN_Reconcile); a main packet the
-- authority accepted whose invoice is deleted gets its cancellation. Rows as
-- FUN_MOVADIAN_Reconcile's. The caller holds what FUN_MOVADIAN_LockConcerned
-- takes, or, removing a record, its invoice and the invoice's records.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBack(iPacketID bigint, iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vP tbl_MovadianPacket%ROWTYPE;
  vF bigint;
  vM tbl_MovadianPacket%ROWTYPE;
BEGIN
  SELECT * INTO vP FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  FOR vF IN SELECT DISTINCT F FROM FUN_MOVADIAN_PacketInvoices(iPacketID) AS F ORDER BY 1 LOOP
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_Reconcile(vF, iYearCode);
  END LOOP;
  FOR vM IN SELECT * FROM tbl_MovadianPacket AS O
             WHERE O.Mozo = 1 AND O.FactorID IS NULL AND O.Decision = 'S' AND O.TAXID IS NOT NULL
               AND (O.ID = vP.ID OR (vP.Mozo IN (2, 3) AND O.TAXID = vP.Marja_TAXID))
             ORDER BY O.ID LOOP
    -- named by its record's invoice id while that record is kept (it names the
    -- deleted invoice so), else by its number only: the id is free for another
    Line := FUN_MOVADIAN_CancelDeleted(vM.TAXID, COALESCE(vM.YearCode, iYearCode),
                                       (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = vM.MovadianID),
                                       vM.Factor_Date, vM.Factor_Num, vM.KindSorat, vM.Olgo);
    IF Line IS NOT NULL THEN
      Kind := 'cancellation';
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;
