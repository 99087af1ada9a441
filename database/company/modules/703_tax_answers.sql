-- Tax submission: what the authority answered, stored for the packet asked
-- about and for its record.

-- ---------------------------------------------------------------- answers

-- Stores what the authority's answer sStatus decides of packet iPacketID
-- (FUN_MOVADIAN_Decision): accepted or refused, once; any other answer is
-- kept as its last and decides nothing. A correction or cancellation record
-- a hand let go, and not sent since, takes its packet found accepted (a main
-- record does so in FUN_MOVADIAN_Reconcile). Once decided, the authority is
-- brought back to the books. Rows as FUN_MOVADIAN_Reconcile's. The caller
-- holds what FUN_MOVADIAN_LockConcerned takes.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Decide(iPacketID bigint, sStatus text, iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vP tbl_MovadianPacket%ROWTYPE;
  vDecision text := FUN_MOVADIAN_Decision(sStatus);
BEGIN
  SELECT * INTO vP FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  UPDATE tbl_MovadianPacket AS P SET Answer = NULLIF(FUN_MOVADIAN_Key(sStatus), '') WHERE P.ID = iPacketID;
  IF vDecision IS NULL OR vP.Decision IS NOT NULL THEN
    RETURN;
  END IF;
  UPDATE tbl_MovadianPacket AS P SET Decision = vDecision, DecidedSeq = nextval('seq_MovadianEvent')
   WHERE P.ID = iPacketID;
  IF vDecision = 'S' AND vP.Mozo IN (2, 3)
     AND EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.ID = vP.MovadianID AND FUN_MOVADIAN_Sendable(M.Status)) THEN
    PERFORM FUN_MOVADIAN_TakePacket(vP.MovadianID, vP.ID);
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(vP.Mozo, vP.Factor_Num);
    RETURN NEXT;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBack(iPacketID, iYearCode);
END
$$;

-- The packets still undecided that no record waits on as its own: let go by
-- hand, of records removed, of invoices deleted. Asked about at every send and
-- group inquiry (FUN_MOVADIAN_PacketAnswer); a record that waits is asked
-- about itself (FUN_MOVADIAN_AwaitingRecords).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LoosePackets()
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID FROM tbl_MovadianPacket AS P
 WHERE P.Decision IS NULL AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS M
                    WHERE M.ID = P.MovadianID AND P.LetGo = 0 AND FUN_MOVADIAN_AwaitsAnswer(M.Status)
                      AND ((P.UID IS NOT NULL AND FUN_MOVADIAN_Key(M.UID) = P.UID)
                           OR (P.REFID IS NOT NULL AND FUN_MOVADIAN_Key(M.REFID) = P.REFID)))
 ORDER BY P.ID
$$;

-- The records that await their answer and can be asked about (a reference
-- number or a uid), of every subject and year, oldest first.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AwaitingRecords()
RETURNS TABLE (ID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.ID FROM tbl_Movadian AS M
  LEFT JOIN FUN_MOVADIAN_States() AS K ON K.Status = FUN_MOVADIAN_StateKey(M.Status)
  JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(K.Status, '*')
 WHERE S.Awaits AND FUN_MOVADIAN_Askable(M.UID, M.REFID)
 ORDER BY M.ID
$$;

-- What the authority said of packet iPacketID, one no record waits on as its
-- own (FUN_MOVADIAN_LoosePackets). Outcome 'accepted', 'refused' or
-- 'undecided' (kept, asked again at the next round), or 'settled' when
-- another computer stored its decision meanwhile; Queued the sentences of
-- what was written to bring the authority back to the books, and how many
-- corrections and cancellations they are.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketAnswer(iPacketID bigint, sStatus text, iYearCode integer DEFAULT NULL,
                                                     OUT Outcome text, OUT Queued text, OUT Corrections integer,
                                                     OUT Cancellations integer)
LANGUAGE plpgsql AS
$$
DECLARE
  vDecided text;
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  PERFORM FUN_MOVADIAN_LockConcerned(NULL, iPacketID);
  SELECT P.Decision INTO vDecided FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID FOR UPDATE;
  IF NOT FOUND OR vDecided IS NOT NULL THEN
    Outcome := 'settled';
    Corrections := 0;
    Cancellations := 0;
    RETURN;
  END IF;
  SELECT string_agg(D.Line, E'\n'), count(*) FILTER (WHERE D.Kind = 'correction'),
         count(*) FILTER (WHERE D.Kind = 'cancellation')
    INTO Queued, Corrections, Cancellations
    FROM FUN_MOVADIAN_Decide(iPacketID, sStatus, iYearCode) AS D;
  Outcome := CASE FUN_MOVADIAN_Decision(sStatus) WHEN 'S' THEN 'accepted' WHEN 'F' THEN 'refused'
                  ELSE 'undecided' END;
END
$$;

-- Stores what a send or an inquiry learnt of record iID: its status and error
-- list, and the tax id, reference number and uid where given (NULL keeps
-- them); only while the record still has the status sBefore (NULL: whatever
-- it has) and the reference number sAskedRefID or the uid sAskedUID that was
-- asked about (NULL: any; compared by their keys): an answer counts for the
-- packet it was asked about, never for a later send of the record. The packet
-- asked about takes the answer whatever became of its record meanwhile
-- (FUN_MOVADIAN_Decide); bLeft false says nothing of it left (the library
-- stopped before the request), and it is no packet. An answer with a text
-- longer than the record holds is refused whole, naming the text. The day and
-- time the packet was sent (sDate, sTime: the send's own; NULL: nothing
-- learnt of it) are written for a status that may not be sent again (the
-- packet may be with the authority): by a send always, by an inquiry only
-- where none is kept, so an answer that comes later keeps the send's time. A
-- record refused after its invoice was deleted goes as the delete would have
-- removed it (it could never be sent without its invoice). Outcome 'changed'
-- (the record changed meanwhile and took nothing), 'stored' or 'removed';
-- Queued as in FUN_MOVADIAN_PacketAnswer.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StoreAnswer(bigint, text, text, text, text, text, text, text, text, text, text,
                                                 boolean);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StoreAnswer(iID bigint, sBefore text, sAskedRefID text, sAskedUID text,
                                                    sStatus text, sError text, sTaxID text, sRefID text, sUID text,
                                                    sDate text, sTime text, bSend boolean, bLeft boolean DEFAULT true,
                                                    iYearCode integer DEFAULT NULL,
                                                    OUT Outcome text, OUT Queued text, OUT Corrections integer,
                                                    OUT Cancellations integer)
LANGUAGE plpgsql AS
$$
DECLARE
  vPacket bigint;
  vFactor bigint;
  vMozo integer;
  vTaxID text;
  vLine text;
  vSent boolean := sDate IS NOT NULL AND NOT FUN_MOVADIAN_Sendable(sStatus);
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  PERFORM FUN_CheckText(sTaxID, 'شماره مالیاتی پاسخ', 100);
  PERFORM FUN_CheckText(sRefID, 'شماره پیگیری پاسخ', 255);
  PERFORM FUN_CheckText(sUID, 'کد رهگیری پاسخ', 255);
  PERFORM FUN_CheckText(sDate, 'تاریخ ارسال', 10);
  PERFORM FUN_CheckText(sTime, 'زمان ارسال', 10);
  Corrections := 0;
  Cancellations := 0;
  SELECT P.ID INTO vPacket FROM tbl_MovadianPacket AS P
   WHERE (FUN_MOVADIAN_Key(sAskedUID) <> '' AND P.UID = FUN_MOVADIAN_Key(sAskedUID))
      OR (FUN_MOVADIAN_Key(sAskedRefID) <> '' AND P.REFID = FUN_MOVADIAN_Key(sAskedRefID))
   ORDER BY P.ID DESC LIMIT 1;
  PERFORM FUN_MOVADIAN_LockConcerned(iID, vPacket);
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Error = sError, IsServerError = 1, TIK = 0,
         TAXID = CASE WHEN sTaxID IS NULL THEN M.TAXID ELSE FUN_MOVADIAN_Key(sTaxID) END,
         REFID = CASE WHEN sRefID IS NULL THEN M.REFID ELSE FUN_MOVADIAN_Key(sRefID) END,
         UID = CASE WHEN sUID IS NULL THEN M.UID ELSE FUN_MOVADIAN_Key(sUID) END,
         Ersal_Date = CASE WHEN vSent AND (bSend OR COALESCE(btrim(M.Ersal_Date), '') = '') THEN sDate
                           ELSE M.Ersal_Date END,
         Ersal_Time = CASE WHEN vSent AND (bSend OR COALESCE(btrim(M.Ersal_Date), '') = '') THEN sTime
                           ELSE M.Ersal_Time END
   WHERE M.ID = iID AND (sBefore IS NULL OR FUN_MOVADIAN_StateKey(M.Status) = FUN_MOVADIAN_Key(sBefore))
     AND (sAskedRefID IS NULL OR FUN_MOVADIAN_Key(M.REFID) = FUN_MOVADIAN_Key(sAskedRefID))
     AND (sAskedUID IS NULL OR FUN_MOVADIAN_Key(M.UID) = FUN_MOVADIAN_Key(sAskedUID))
  RETURNING M.Mozo, M.FactorID, M.TAXID INTO vMozo, vFactor, vTaxID;
  Outcome := CASE WHEN FOUND THEN 'stored' ELSE 'changed' END;
  IF vPacket IS NOT NULL AND NOT bLeft THEN
    DELETE FROM tbl_MovadianPacket AS P WHERE P.ID = vPacket;
  ELSIF vPacket IS NOT NULL THEN
    UPDATE tbl_MovadianPacket AS P
       SET TAXID = COALESCE(FUN_MOVADIAN_IdKey(sTaxID), P.TAXID), REFID = COALESCE(FUN_MOVADIAN_IdKey(sRefID), P.REFID),
           UID = COALESCE(FUN_MOVADIAN_IdKey(sUID), P.UID)
     WHERE P.ID = vPacket;
    SELECT string_agg(D.Line, E'\n'), count(*) FILTER (WHERE D.Kind = 'correction'),
           count(*) FILTER (WHERE D.Kind = 'cancellation')
      INTO Queued, Corrections, Cancellations
      FROM FUN_MOVADIAN_Decide(vPacket, sStatus, iYearCode) AS D;
  END IF;
  IF Outcome = 'changed' THEN
    RETURN;
  END IF;
  IF vFactor IS NOT NULL AND FUN_MOVADIAN_GoesWithInvoice(vMozo, sStatus)
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor) THEN
    DELETE FROM tbl_Movadian WHERE ID = iID;
    Outcome := 'removed';
    RETURN;
  END IF;
  -- a main record accepted after its invoice was deleted, whose packet the
  -- books did not keep (asked about by an older version): its cancellation
  IF vPacket IS NULL AND vFactor IS NOT NULL AND vMozo = 1 AND FUN_MOVADIAN_Accepted(sStatus)
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor) THEN
    vLine := (SELECT FUN_MOVADIAN_CancelDeleted(vTaxID, M.YearCode, NULL, M.Factor_Date, M.Factor_Num, M.KindSorat,
                                                M.Olgo)
                FROM tbl_Movadian AS M WHERE M.ID = iID);
    IF vLine IS NOT NULL THEN
      Cancellations := Cancellations + 1;
      Queued := concat_ws(E'\n', Queued, vLine);
    END IF;
  END IF;
END
$$;
