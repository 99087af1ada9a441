-- Tax submission: what a packet carries of the books, and bringing the
-- authority back to the books, in one place (FUN_MOVADIAN_BringBack): for an
-- invoice in the books, one main packet (a record that may be sent takes the
-- first the authority accepted instead of sending another; every other one
-- accepted is cancelled), carrying the books' amounts after its corrections (a
-- correction is written only when what the authority holds differs from the
-- books, at most one waits, and one never sent is withdrawn once the
-- authority holds the books); for an invoice deleted, the cancellation of
-- every main packet it accepted. What each function wrote comes back as rows
-- (Kind 'taken', 'correction', 'cancellation' or 'withdrawn', and Line, the
-- sentence the user reads), which the program tallies.

-- ---------------------------------------------------------------- what a packet carries

-- The print of what a packet of invoice iFactorID of type iKind and pattern
-- iOlgo carries of the books, as the tax invoice is built from them: its
-- goods rows (tax id, name, unit, rate, amounts and taxes), the totals, the
-- gold figures in the gold pattern (3) only, the export figures in export
-- (7) only, the buyer's codes in type 1 only, and the buyer's branch code
-- (not the invoice's date: a correction goes with a date of its own; nor what
-- no packet carries, such as the goods' own codes or the wage's tax). Equal
-- prints: the books would send the same. NULL for an invoice not there.
-- bKept: of what is kept for its packets (FUN_SAL_MovadianFactor as kept),
-- as a packet about to go is built.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PrintOf(bigint, integer, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PrintOf(iFactorID bigint, iKind integer, iOlgo integer,
                                                bKept boolean DEFAULT false)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT md5(string_agg(json_build_array(
             R.ShenaseTAX, R.GoodsName, R.UnitTAXCode, R.Tax, R.Tedad, R.Price, R.GoodsDiscont, R.TotRow_BeforDis,
             R.TotalRow_AfterDis, R.TaxGoods, R.OtherTAX, R.TotRowPrice, R.TAXCodeShobe, R.Sum_BeforDis,
             R.Sum_GoodsDiscont, R.Sum_AfterDis, R.Sum_TaxGoods, R.Sum_OtherTAX, R.Sum_KHALES,
             CASE WHEN G.Gold THEN json_build_array(R.GOLD_Ojrat, R.GOLD_Sod, R.GOLD_Amalkary, R.GOLD_Sum) END,
             CASE WHEN G.Export THEN json_build_array(R.SADERAT_Vazn, R.SADERAT_Arz, R.SADERAT_ArzKind,
                                                      R.SADERAT_ArzRate, R.SADERAT_ArzeshRiali,
                                                      R.SADERAT_ArzeshArzi) END,
             CASE WHEN G.Buyer THEN json_build_array(R.TAXPersonType, R.TAXCodeMeli, R.TAXShenaseMeli,
                                                     R.TAXCodePosti) END)::text,
             E'\n' ORDER BY R.ID))
      FROM FUN_SAL_MovadianFactor(iFactorID, bKept) AS R
     CROSS JOIN (SELECT COALESCE(iOlgo, 1) = 3 AS Gold, COALESCE(iOlgo, 1) = 7 AS Export,
                        COALESCE(iKind, 1) <> 2 AS Buyer) AS G);
END
$$;

-- The print of what the next packet of invoice iFactorID carries
-- (FUN_MOVADIAN_PrintOf), of the type and pattern its follow-ups take: its
-- main record's, else those of the last main packet it sent.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BooksPrint(iFactorID bigint)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT FUN_MOVADIAN_PrintOf(iFactorID, T.KindSorat, T.Olgo)
      FROM (SELECT NULL::integer AS KindSorat, NULL::integer AS Olgo, 3 AS Pick
            UNION ALL
            (SELECT M.KindSorat, M.Olgo, 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1)
            UNION ALL
            (SELECT P.KindSorat, P.Olgo, 2 FROM tbl_MovadianPacket AS P
              WHERE P.FactorID = iFactorID AND P.Mozo = 1 ORDER BY P.ID DESC LIMIT 1)) AS T
     ORDER BY T.Pick LIMIT 1);
END
$$;

-- The print packets kept before PrintForm 2 hold: every figure of the rows
-- and the buyer, whatever the packet's type and pattern.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_EveryFigurePrint(iFactorID bigint)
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

-- ---------------------------------------------------------------- cancellations

-- Whether the packet with tax id sTaxID is cancelled or on its way to be: a
-- cancellation record names it (in any state: a refused one is sent again by
-- the user, one waiting is asked about), or a cancellation packet of it was
-- accepted. A packet of a cancellation record removed by hand is no way to
-- it until the authority accepts it (it may never). No tax id, none.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancelled(sTaxID text)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.Mozo = 3 AND FUN_MOVADIAN_Key(M.Marja_TAXID) = FUN_MOVADIAN_IdKey(sTaxID))
    OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                WHERE P.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_IdKey(sTaxID) AND P.Decision = 'S')
$$;

-- Writes the cancellation (subject 3) of the packet with tax id sTaxID unless
-- it is cancelled already (or has no tax id): of year iYearCode, for invoice
-- iFactorID (NULL when the invoice is gone, its id being free for another, or
-- when what it cancels is not the packet the invoice keeps), with the date,
-- number, type and pattern given, a serial of its own, settlement 1,
-- unticked, and sWhy in its error list (NULL: none). Takes the serial lock
-- before it looks, so two computers never write two. True when written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancel(sTaxID text, iYearCode integer, iFactorID bigint, sDate text,
                                               iNum bigint, iKind integer, iOlgo integer, sWhy text)
RETURNS boolean
LANGUAGE plpgsql AS
$$
DECLARE
  vSerial bigint := FUN_MOVADIAN_NextSerial();
BEGIN
  IF FUN_MOVADIAN_IdKey(sTaxID) IS NULL OR FUN_MOVADIAN_Cancelled(sTaxID) THEN
    RETURN false;
  END IF;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (iYearCode, iFactorID, sDate, iNum, 3, vSerial, FUN_MOVADIAN_Key(sTaxID), iKind, iOlgo, 1, 0, '',
          FUN_MOVADIAN_OneError(sWhy), CASE WHEN sWhy IS NULL THEN NULL ELSE 0 END);
  RETURN true;
END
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

-- The corrections of invoice iFactorID not yet taken that name main tax id
-- sWas name sNow, the tax id its main record took: a correction is of the
-- main the authority holds. (A cancellation keeps what it names: one of
-- another main is of the surplus one.)
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CorrectionsFollowMain(iFactorID bigint, sWas text, sNow text)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_IdKey(sWas) IS NULL OR FUN_MOVADIAN_IdKey(sNow) IS NULL
     OR FUN_MOVADIAN_IdKey(sWas) = FUN_MOVADIAN_IdKey(sNow) THEN
    RETURN;
  END IF;
  UPDATE tbl_Movadian AS F SET Marja_TAXID = FUN_MOVADIAN_IdKey(sNow)
   WHERE F.FactorID = iFactorID AND F.Mozo = 2 AND FUN_MOVADIAN_Sendable(F.Status)
     AND FUN_MOVADIAN_IdKey(F.Marja_TAXID) = FUN_MOVADIAN_IdKey(sWas);
END
$$;

-- Record iID takes packet iPacketID the authority accepted instead of sending
-- another: its status, ids, the day it was sent and its serial (where no
-- other record has it); a packet no record owns becomes its. A main
-- record's corrections follow its tax id. The caller holds the record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakePacket(iID bigint, iPacketID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vWas tbl_Movadian%ROWTYPE;
BEGIN
  SELECT * INTO vWas FROM tbl_Movadian AS M WHERE M.ID = iID;
  IF COALESCE(vWas.Mozo, 1) = 1 THEN
    PERFORM FUN_MOVADIAN_CorrectionsFollowMain(vWas.FactorID, vWas.TAXID,
                                               (SELECT P.TAXID FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID));
  END IF;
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

-- ---------------------------------------------------------------- an invoice in the books
-- Whether what the authority holds under tax id sTaxID, of invoice
-- iFactorID, is learnt from a packet's answer alone: a record of the invoice
-- was set accepted by hand under it while a packet under it is undecided and
-- none under it is known accepted.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HandAcceptedUnanswered(sTaxID text, iFactorID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.FactorID = iFactorID AND FUN_MOVADIAN_IdKey(M.TAXID) = sTaxID
                  AND FUN_MOVADIAN_Accepted(M.Status))
   AND EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.TAXID = sTaxID AND P.Decision IS NULL)
   AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.TAXID = sTaxID AND P.Decision = 'S')
$$;


-- Whether what the authority holds for the main packet with tax id sKept (of
-- the packet and its corrections it accepted, the one it took last) differs
-- from the books of invoice iFactorID: true when one it accepted carried
-- other than the books and no packet carrying the books is known to have
-- come after it at the authority; false when it holds the books; NULL when
-- the books know nothing of what it holds (its packets went before their
-- prints were kept, or a record of it was set accepted by hand while its
-- packet is undecided; but where that is the main itself and all that went
-- under its tax id is one print of it and no correction, false when the books
-- hold what that print carried). Each packet is weighed against the books printed as it
-- was printed (FUN_MOVADIAN_PrintOf of its own type and pattern, or every
-- figure for one kept before): a type or pattern changed on a record since
-- changes nothing the authority holds. What came after what is the
-- authority's order, never the order the books learnt the decisions: a main
-- before every correction of it, and a packet sent after another was decided
-- after that one (one held on the way may reach the authority after a later
-- one).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Differs(text, text);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Differs(text, text, bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Differs(sKept text, iFactorID bigint)
RETURNS boolean
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vByHand boolean := false;
  vDiffers boolean;
BEGIN
  -- a record of it set accepted by hand while its own packet is undecided:
  -- what the authority holds is learnt from that packet's answer, unless the
  -- hand accepted the main and all that went under its tax id carried one
  -- print of this invoice (the authority took one of them) and no correction
  -- is on its way or accepted (it may hold that too)
  IF EXISTS (SELECT 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID
                AND ((M.Mozo = 1 AND FUN_MOVADIAN_IdKey(M.TAXID) = sKept)
                     OR (M.Mozo = 2 AND FUN_MOVADIAN_IdKey(M.Marja_TAXID) = sKept))
                AND FUN_MOVADIAN_HandAcceptedUnanswered(FUN_MOVADIAN_IdKey(M.TAXID), iFactorID)) THEN
    IF NOT FUN_MOVADIAN_HandAcceptedUnanswered(sKept, iFactorID)
       OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                   WHERE P.Mozo = 2 AND P.Marja_TAXID = sKept AND P.Decision IS DISTINCT FROM 'F')
       OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                   WHERE M.Mozo = 2 AND FUN_MOVADIAN_IdKey(M.Marja_TAXID) = sKept AND FUN_MOVADIAN_Accepted(M.Status))
       OR (SELECT count(DISTINCT (P.Carried, P.KindSorat, P.Olgo, P.PrintForm)) <> 1
                  OR bool_or(P.Carried IS NULL OR P.FactorID IS DISTINCT FROM iFactorID)
             FROM tbl_MovadianPacket AS P
            WHERE P.Mozo = 1 AND P.TAXID = sKept AND P.Decision IS DISTINCT FROM 'F') THEN
      RETURN NULL;
    END IF;
    vByHand := true;
  END IF;
  vDiffers := (
    WITH Packets AS (
      SELECT S.* FROM tbl_MovadianPacket AS S
       WHERE (S.Decision = 'S' OR (vByHand AND S.Decision IS NULL)) AND S.Carried IS NOT NULL
         AND ((S.Mozo = 1 AND S.TAXID = sKept) OR (S.Mozo = 2 AND S.Marja_TAXID = sKept))),
    -- the books printed once for each way the packets were printed
    Prints AS (
      SELECT F.KindSorat, F.Olgo, F.PrintForm,
             CASE WHEN F.PrintForm = 1 THEN FUN_MOVADIAN_EveryFigurePrint(iFactorID)
                  ELSE FUN_MOVADIAN_PrintOf(iFactorID, F.KindSorat, F.Olgo) END AS Books
        FROM (SELECT DISTINCT P.KindSorat, P.Olgo, P.PrintForm FROM Packets AS P) AS F),
    Held AS (
      SELECT P.*, B.Books FROM Packets AS P
        JOIN Prints AS B ON B.KindSorat IS NOT DISTINCT FROM P.KindSorat AND B.Olgo IS NOT DISTINCT FROM P.Olgo
                        AND B.PrintForm = P.PrintForm)
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM Held) THEN NULL
             ELSE EXISTS (SELECT 1 FROM Held AS S
                           WHERE S.Carried IS DISTINCT FROM S.Books
                             AND NOT EXISTS (SELECT 1 FROM Held AS Q
                                              WHERE Q.Carried = Q.Books
                                                AND ((S.Mozo = 1 AND Q.Mozo = 2) OR Q.SentSeq > S.DecidedSeq)))
           END);
  -- the hand's word says the books hold what the authority does; that they
  -- differ waits on the packet's answer, which brings the invoice back (a
  -- hand's edit does not: a correction would come at whatever passed next)
  RETURN CASE WHEN vByHand AND vDiffers THEN NULL ELSE vDiffers END;
END
$$;

-- The main packet invoice iFactorID keeps at the authority: the one its main
-- record was accepted with; else the first main packet the authority
-- accepted that nothing cancels, which a main record that may be sent (a
-- hand let its packet go), or was set accepted by hand without a tax id,
-- takes instead of sending another (TakeID: that record; PacketID: the
-- packet). No row while none is kept: none was accepted, or the main record
-- still awaits its own packet's answer, which tells which the invoice keeps.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeptMain(iFactorID bigint)
RETURNS TABLE (TaxID text, PacketID bigint, TakeID bigint)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vMain tbl_Movadian%ROWTYPE;
  vFirst tbl_MovadianPacket%ROWTYPE;
BEGIN
  SELECT * INTO vMain FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1;
  IF vMain.ID IS NOT NULL AND FUN_MOVADIAN_Accepted(vMain.Status) AND FUN_MOVADIAN_IdKey(vMain.TAXID) IS NOT NULL THEN
    RETURN QUERY SELECT FUN_MOVADIAN_Key(vMain.TAXID), NULL::bigint, NULL::bigint;
    RETURN;
  END IF;
  SELECT * INTO vFirst FROM tbl_MovadianPacket AS P
   WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
     AND NOT FUN_MOVADIAN_Cancelled(P.TAXID)
   ORDER BY P.DecidedSeq, P.ID LIMIT 1;
  IF vFirst.ID IS NULL THEN
    RETURN;
  ELSIF vMain.ID IS NULL THEN
    RETURN QUERY SELECT vFirst.TAXID::text, vFirst.ID, NULL::bigint;
  ELSIF FUN_MOVADIAN_Sendable(vMain.Status) OR FUN_MOVADIAN_Accepted(vMain.Status) THEN
    RETURN QUERY SELECT vFirst.TAXID::text, vFirst.ID, vMain.ID;
  END IF;
END
$$;

-- Every main packet of invoice iFactorID the authority accepted other than
-- the kept one (tax id sKept) gets its cancellation (of year iYearCode where
-- the packet keeps none, numbered iNum). Not while packets went under the
-- kept tax id and none is known accepted (its main record was set accepted
-- by hand): the hand may have read the site's other packet, and cancelling
-- that on its word alone could leave the sale held nowhere; an acceptance
-- of one brings the invoice back. Rows of what was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CancelOtherMains(iFactorID bigint, sKept text, iYearCode integer, iNum bigint)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vP tbl_MovadianPacket%ROWTYPE;
BEGIN
  IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.TAXID = sKept AND P.Mozo = 1)
     AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.TAXID = sKept AND P.Decision = 'S') THEN
    RETURN;
  END IF;
  FOR vP IN SELECT * FROM tbl_MovadianPacket AS P
             WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
               AND P.TAXID <> sKept
             ORDER BY P.DecidedSeq, P.ID LOOP
    IF FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(vP.YearCode, iYearCode), NULL, vP.Factor_Date, iNum, vP.KindSorat,
                           vP.Olgo,
                           'سازمان امور مالیاتی دو بسته اصلی از این فاکتور را پذیرفته است؛ این صورت حساب ابطالی '
                           'بسته زیادی است') THEN
      Kind := 'cancellation';
      Line := format('صورت حساب ابطالی فاکتور شماره %s صادر شد، چون سازمان امور مالیاتی دو بسته اصلی از آن را '
                     'پذیرفته است و یکی از آنها زیادی است', iNum);
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;

-- Each of records iIDs that is a correction or a cancellation and may be
-- sent takes its own packet the authority accepted (for a cancellation, any
-- accepted cancellation of the same packet: the authority refuses a second)
-- instead of sending another. Rows of what was done. The caller holds the
-- records.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakeOwnPackets(iIDs bigint[])
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vR record;
BEGIN
  FOR vR IN SELECT M.ID, M.Mozo, M.Factor_Num, P.ID AS PacketID FROM tbl_Movadian AS M
              JOIN LATERAL (SELECT P.ID FROM tbl_MovadianPacket AS P
                             WHERE P.Decision = 'S' AND P.Mozo = M.Mozo
                               AND (P.MovadianID = M.ID
                                    OR (M.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_IdKey(M.Marja_TAXID)))
                             ORDER BY P.DecidedSeq, P.ID LIMIT 1) AS P ON true
             WHERE M.ID = ANY (iIDs) AND M.Mozo IN (2, 3) AND FUN_MOVADIAN_Sendable(M.Status)
             ORDER BY M.ID LOOP
    PERFORM FUN_MOVADIAN_TakePacket(vR.ID, vR.PacketID);
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(vR.Mozo, vR.Factor_Num);
    RETURN NEXT;
  END LOOP;
END
$$;

-- The corrections of invoice iFactorID (numbered iNum) that may be sent are
-- withdrawn: the authority holds the books, which is all they would carry.
-- So whatever became of their packets: one refused would go again carrying
-- what the authority holds, and one let go by hand that the authority takes
-- after all is brought back to the books when that is learnt. Rows of what
-- was done.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WithdrawCorrections(iFactorID bigint, iNum bigint)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vID bigint;
BEGIN
  FOR vID IN DELETE FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID AND M.Mozo = 2 AND FUN_MOVADIAN_Sendable(M.Status)
             RETURNING M.ID LOOP
    Kind := 'withdrawn';
    Line := format('صورت حساب اصلاحی فاکتور شماره %s برداشته شد، چون سازمان امور مالیاتی همان مبالغ دفاتر را '
                   'پذیرفته است', iNum);
    RETURN NEXT;
  END LOOP;
END
$$;

-- Writes the correction invoice iFactorID owes of the main packet with tax
-- id sKept, unless a correction of the invoice waits to be sent or answered
-- or a return of it is recorded: it carries the books when it is sent. Its
-- year, date, type, pattern and contract are the main record's, else the
-- kept packet's; bSaved: owed by the invoice's save (the user is told the
-- save's own word), else by what the authority holds (the record says why).
-- Rows of what was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WriteCorrection(iFactorID bigint, sKept text, bSaved boolean,
                                                        iYearCode integer)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vHead record;
  vMain tbl_Movadian%ROWTYPE;
  vKept tbl_MovadianPacket%ROWTYPE;
BEGIN
  PERFORM FUN_MOVADIAN_Lock();
  IF EXISTS (SELECT 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID
                AND (M.Mozo = 4 OR (M.Mozo = 2 AND NOT FUN_MOVADIAN_Accepted(M.Status)))) THEN
    RETURN;
  END IF;
  SELECT H.YearCode, H.Factor_Num INTO vHead FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID;
  SELECT * INTO vMain FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1;
  SELECT * INTO vKept FROM tbl_MovadianPacket AS P
   WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID = sKept
   ORDER BY P.DecidedSeq, P.ID LIMIT 1;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (COALESCE(vMain.YearCode, iYearCode, vHead.YearCode), iFactorID, COALESCE(vMain.Factor_Date, vKept.Factor_Date),
          vHead.Factor_Num, 2, FUN_MOVADIAN_NextSerial(), sKept, COALESCE(vMain.KindSorat, vKept.KindSorat),
          COALESCE(vMain.Olgo, vKept.Olgo), 1, 0, COALESCE(vMain.Peyman_Num, ''),
          CASE WHEN NOT bSaved
               THEN FUN_MOVADIAN_OneError('مبالغ این فاکتور در دفاتر با آنچه سازمان امور مالیاتی پذیرفته است فرق دارد؛ '
                                          'این صورت حساب اصلاحی آن را با دفاتر یکی می کند') END,
          CASE WHEN NOT bSaved THEN 0 END);
  Kind := 'correction';
  Line := CASE WHEN bSaved THEN 'صورت حساب اصلاحی صادر شد'
               ELSE format('صورت حساب اصلاحی فاکتور شماره %s صادر شد، چون مبالغ فاکتور در دفاتر با آنچه سازمان امور '
                           'مالیاتی پذیرفته است فرق دارد', vHead.Factor_Num) END;
  RETURN NEXT;
END
$$;

-- Brings the authority back to the books for invoice iFactorID, which is in
-- the books: after a packet of it was decided, before one of its records is
-- sent, when it is saved, and when one of its records is removed by hand.
-- In turn: the main packet the invoice keeps (FUN_MOVADIAN_KeptMain), taken
-- by its main record where it may; every other main packet accepted
-- cancelled; each of its follow-ups that may be sent takes its own packet
-- the authority accepted (FUN_MOVADIAN_TakeOwnPackets); then what the
-- authority holds for the kept packet against the books
-- (FUN_MOVADIAN_Differs; where the books know nothing of it and bSaved, the
-- save changed what the packet carries: sPrintBefore, the print before it):
-- holding the books, a correction that may be sent is withdrawn; differing,
-- a correction is written. Rows of what was done. The caller holds the
-- invoice and its records (FUN_MOVADIAN_LockConcerned), or the invoice for
-- update (its save).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Reconcile(bigint, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBackInvoice(iFactorID bigint, iYearCode integer DEFAULT NULL,
                                                         bSaved boolean DEFAULT false, sPrintBefore text DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vHead record;
  vKept record;
  vDiffers boolean;
BEGIN
  SELECT H.FactorID, H.YearCode, H.Factor_Num INTO vHead
    FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR KEY SHARE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  SELECT * INTO vKept FROM FUN_MOVADIAN_KeptMain(iFactorID);
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF vKept.TakeID IS NOT NULL THEN
    -- the packet is the record's from now on, its serial too
    UPDATE tbl_MovadianPacket AS P SET MovadianID = vKept.TakeID WHERE P.ID = vKept.PacketID;
    PERFORM FUN_MOVADIAN_TakePacket(vKept.TakeID, vKept.PacketID);
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(1, vHead.Factor_Num);
    RETURN NEXT;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_CancelOtherMains(iFactorID, vKept.TaxID,
                                                           COALESCE(iYearCode, vHead.YearCode), vHead.Factor_Num);
  -- a follow-up of the invoice taking back its own packet the authority
  -- accepted changes what the authority is known to hold: that comes first,
  -- and the books are weighed against what it holds after it
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_TakeOwnPackets(ARRAY(SELECT M.ID FROM tbl_Movadian AS M
                                                               WHERE M.FactorID = iFactorID AND M.Mozo IN (2, 3)));
  vDiffers := FUN_MOVADIAN_Differs(vKept.TaxID, iFactorID);
  IF vDiffers IS NULL THEN
    -- what the authority holds is not known: only a save that changed what
    -- the packet carries owes it a correction
    IF NOT bSaved OR sPrintBefore IS NOT DISTINCT FROM FUN_MOVADIAN_BooksPrint(iFactorID) THEN
      RETURN;
    END IF;
  ELSIF NOT vDiffers THEN
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_WithdrawCorrections(iFactorID, vHead.Factor_Num);
    RETURN;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_WriteCorrection(iFactorID, vKept.TaxID, bSaved, iYearCode);
END
$$;

-- ---------------------------------------------------------------- packets known by their tax ids

-- Brings the authority back to the books for the packets with the tax ids
-- given (those of a packet just decided, or of a record sent or removed, and
-- those they correct or cancel): a correction or cancellation record that
-- may be sent takes its own packet the authority accepted
-- (FUN_MOVADIAN_TakeOwnPackets); and a main packet the authority accepted
-- whose invoice is gone gets its cancellation. Rows of
-- what was done. The caller holds what FUN_MOVADIAN_LockConcerned takes.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBackPackets(sTaxIDs text[], iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vKeys text[] := ARRAY(SELECT DISTINCT FUN_MOVADIAN_IdKey(T) FROM unnest(sTaxIDs) AS T
                         WHERE FUN_MOVADIAN_IdKey(T) IS NOT NULL);
  vR record;
BEGIN
  IF cardinality(vKeys) = 0 THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_TakeOwnPackets(ARRAY(
    SELECT M.ID FROM tbl_Movadian AS M
     WHERE M.Mozo IN (2, 3)
       AND (FUN_MOVADIAN_IdKey(M.Marja_TAXID) = ANY (vKeys) OR FUN_MOVADIAN_IdKey(M.TAXID) = ANY (vKeys)
            OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O WHERE O.MovadianID = M.ID AND O.TAXID = ANY (vKeys)))));
  -- a main packet accepted whose invoice is gone, named by its record's
  -- invoice id while that record is kept (it names the deleted invoice so),
  -- else by its number only: the id is free for another
  FOR vR IN SELECT O.TAXID, O.YearCode, O.Factor_Date, O.Factor_Num, O.KindSorat, O.Olgo,
                   (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = O.MovadianID) AS RecordFactor
              FROM tbl_MovadianPacket AS O
             WHERE O.Mozo = 1 AND O.Decision = 'S' AND O.TAXID = ANY (vKeys)
               AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = O.FactorID)
            UNION ALL
            -- accepted before its packets were kept
            SELECT FUN_MOVADIAN_Key(M.TAXID), M.YearCode, M.Factor_Date, M.Factor_Num, M.KindSorat, M.Olgo, NULL
              FROM tbl_Movadian AS M
             WHERE M.Mozo = 1 AND FUN_MOVADIAN_Accepted(M.Status) AND FUN_MOVADIAN_IdKey(M.TAXID) = ANY (vKeys)
               AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = M.FactorID)
               AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O WHERE O.TAXID = FUN_MOVADIAN_IdKey(M.TAXID))
             ORDER BY 1 LOOP
    Line := FUN_MOVADIAN_CancelDeleted(vR.TAXID, COALESCE(vR.YearCode, iYearCode), vR.RecordFactor, vR.Factor_Date,
                                       vR.Factor_Num, vR.KindSorat, vR.Olgo);
    IF Line IS NOT NULL THEN
      Kind := 'cancellation';
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;

-- ---------------------------------------------------------------- the one way in

-- Brings the authority back to the books for the invoices given (those in the
-- books: FUN_MOVADIAN_BringBackInvoice) and the packets with the tax ids
-- given (FUN_MOVADIAN_BringBackPackets). Rows of what was done. The caller
-- holds what FUN_MOVADIAN_LockConcerned takes for them.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_BringBack(bigint, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBack(iFactorIDs bigint[], sTaxIDs text[], iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vF bigint;
BEGIN
  FOR vF IN SELECT DISTINCT F FROM unnest(iFactorIDs) AS F WHERE F IS NOT NULL ORDER BY 1 LOOP
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBackInvoice(vF, iYearCode);
  END LOOP;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBackPackets(sTaxIDs, iYearCode);
END
$$;


-- ---------------------------------------------------------------- an invoice saved or deleted

-- What saving invoice iFactorID owes the authority, once its rows are
-- written (sPrintBefore: what its packet would have carried before the save,
-- FUN_MOVADIAN_BooksPrint): a correction when the authority accepted it and
-- holds other than the books now, none when nothing its packet carries
-- changed (only its description, say), and at most one waiting. The caller
-- holds the invoice for update. The notice the program shows once the save
-- is committed; NULL when nothing was written.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_FollowUp(bigint, integer, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceSaved(iFactorID bigint, sPrintBefore text, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE sql AS
$$
SELECT string_agg(D.Line, E'\n') FROM FUN_MOVADIAN_BringBackInvoice(iFactorID, iYearCode, true, sPrintBefore) AS D
$$;

-- What deleting invoice iFactorID owes the authority, before it is deleted:
-- the cancellation of every main packet of it the authority accepted and
-- nothing cancels yet (the main record's, and any other sent after a hand let
-- the first go). The caller holds the invoice for update. The notice the
-- program shows once the delete is committed; NULL when nothing was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceDeleted(iFactorID bigint, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vMain record;
  vP tbl_MovadianPacket%ROWTYPE;
  vAny boolean := false;
BEGIN
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  SELECT M.YearCode, M.Status, M.Factor_Date, COALESCE(H.Factor_Num, M.Factor_Num) AS Factor_Num, M.TAXID,
         M.KindSorat, M.Olgo
    INTO vMain
    FROM tbl_Movadian AS M LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID
   WHERE M.Mozo = 1 AND M.FactorID = iFactorID
   ORDER BY M.ID LIMIT 1;
  IF FOUND AND FUN_MOVADIAN_Accepted(vMain.Status) THEN
    vAny := FUN_MOVADIAN_Cancel(vMain.TAXID, COALESCE(iYearCode, vMain.YearCode), iFactorID, vMain.Factor_Date,
                                vMain.Factor_Num, vMain.KindSorat, vMain.Olgo, NULL);
  END IF;
  FOR vP IN SELECT * FROM tbl_MovadianPacket AS P
             WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
             ORDER BY P.DecidedSeq, P.ID LOOP
    vAny := FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(iYearCode, vP.YearCode), iFactorID, vP.Factor_Date,
                                COALESCE(vMain.Factor_Num, vP.Factor_Num), vP.KindSorat, vP.Olgo, NULL) OR vAny;
  END LOOP;
  RETURN CASE WHEN vAny THEN 'صورت حساب ابطالی صادر شد' END;
END
$$;
