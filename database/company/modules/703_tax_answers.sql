-- Tax submission: what the authority's answer decides of a packet, and an
-- answer stored for the packet asked about and for its record. Each function that may bring the
-- authority back to the books returns what it did as Done: a JSON array of
-- {kind, line} (the rows of FUN_MOVADIAN_BringBack), tallied by the program.

-- ---------------------------------------------------------------- the packet asked about

-- The packet a record awaits the answer for: the one its uid or reference
-- number names (the last one sent so).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketOf(sUID text, sRefID text)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID FROM tbl_MovadianPacket AS P
 WHERE (FUN_MOVADIAN_IdKey(sUID) IS NOT NULL AND P.UID = FUN_MOVADIAN_IdKey(sUID))
    OR (FUN_MOVADIAN_IdKey(sRefID) IS NOT NULL AND P.REFID = FUN_MOVADIAN_IdKey(sRefID))
 ORDER BY P.ID DESC LIMIT 1
$$;

-- ---------------------------------------------------------------- what an answer decides

-- Stores what the authority's answer sStatus, with its error list sError,
-- decides of packet iPacketID (FUN_MOVADIAN_Decision): accepted or refused,
-- once (refused as holding its tax id already, FUN_MOVADIAN_SaysTaxIdTaken,
-- it is marked so: its record goes again with a new serial; its words are
-- kept with a refusal); any other
-- answer is kept as its last and decides nothing. Once it is accepted, every other
-- packet undecided under its tax id (the same packet sent again) is refused
-- by the authority's own rule, which takes a tax id once. Once decided, the
-- authority is brought back to the books for what it concerns
-- (FUN_MOVADIAN_BringBack): rows of what was done. The caller holds what
-- FUN_MOVADIAN_LockConcerned takes.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Decide(bigint, text, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Decide(iPacketID bigint, sStatus text, iYearCode integer DEFAULT NULL,
                                               sError text DEFAULT NULL)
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
  UPDATE tbl_MovadianPacket AS P
     SET Decision = vDecision, DecidedSeq = nextval('seq_MovadianEvent'),
         TaxIdTaken = CASE WHEN vDecision = 'F' AND FUN_MOVADIAN_SaysTaxIdTaken(sError) THEN 1 ELSE 0 END,
         Error = CASE WHEN vDecision = 'F' THEN NULLIF(btrim(sError), '') END
   WHERE P.ID = iPacketID;
  IF vDecision = 'S' AND vP.TAXID IS NOT NULL THEN
    UPDATE tbl_MovadianPacket AS P SET Decision = 'F', DecidedSeq = nextval('seq_MovadianEvent')
     WHERE P.TAXID = vP.TAXID AND P.ID <> iPacketID AND P.Decision IS NULL;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBack(ARRAY(SELECT F FROM FUN_MOVADIAN_PacketInvoices(iPacketID) AS F),
                                                    ARRAY[vP.TAXID, vP.Marja_TAXID], iYearCode);
END
$$;

-- ---------------------------------------------------------------- storing an answer

-- What the authority said of packet iPacketID, one no record waits on as its
-- own (FUN_MOVADIAN_LoosePackets), with its error list sError. Outcome 'accepted', 'refused' or
-- 'undecided' (kept, asked again when due; an empty status: nothing came
-- back, which is no ask and leaves when it was last asked as it was), or
-- 'settled' when another computer stored its decision meanwhile; Done what
-- was written to bring the authority back to the books.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PacketAnswer(bigint, text, integer);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PacketAnswer(bigint, text, integer, timestamp);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PacketAnswer(bigint, text, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketAnswer(iPacketID bigint, sStatus text, iYearCode integer DEFAULT NULL,
                                                     sError text DEFAULT NULL, OUT Outcome text, OUT Done jsonb)
LANGUAGE plpgsql AS
$$
DECLARE
  vDecided text;
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  Done := '[]';
  IF FUN_MOVADIAN_Key(sStatus) = '' THEN
    Outcome := 'undecided';
    RETURN;
  END IF;
  PERFORM FUN_MOVADIAN_LockConcerned(NULL, ARRAY[iPacketID]);
  SELECT P.Decision INTO vDecided FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID FOR UPDATE;
  IF NOT FOUND OR vDecided IS NOT NULL THEN
    Outcome := 'settled';
    RETURN;
  END IF;
  UPDATE tbl_MovadianPacket AS P SET AskedAt = FUN_MOVADIAN_Now(), AnsweredSeq = nextval('seq_MovadianEvent')
   WHERE P.ID = iPacketID;
  Done := COALESCE((SELECT jsonb_agg(D) FROM FUN_MOVADIAN_Decide(iPacketID, sStatus, iYearCode, sError) AS D), '[]');
  Outcome := CASE FUN_MOVADIAN_Decision(sStatus) WHEN 'S' THEN 'accepted' WHEN 'F' THEN 'refused'
                  ELSE 'undecided' END;
END
$$;

-- The texts of an answer, each checked against the column it goes to: one
-- longer than the record holds is refused whole, naming the text.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CheckAnswer(sStatus text, sTaxID text, sRefID text, sUID text, sDate text,
                                                    sTime text)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  PERFORM FUN_CheckText(sTaxID, 'شماره مالیاتی پاسخ', 100);
  PERFORM FUN_CheckText(sRefID, 'شماره پیگیری پاسخ', 255);
  PERFORM FUN_CheckText(sUID, 'کد رهگیری پاسخ', 255);
  PERFORM FUN_CheckText(sDate, 'تاریخ ارسال', 10);
  PERFORM FUN_CheckText(sTime, 'زمان ارسال', 10);
END
$$;

-- Record iID takes what a send or an inquiry learnt of it: its status and
-- error list, and the tax id, reference number and uid where given (NULL
-- keeps them); only while it still has the status sBefore (NULL: whatever
-- it has) and the reference number sAskedRefID or the uid sAskedUID that was
-- asked about (NULL: any; compared by their keys): an answer counts for the
-- packet it was asked about, never for a later send of the record (a refusal
-- for a tax id the authority holds already says its way out after the
-- authority's words, FUN_MOVADIAN_TaxIdTakenText). The day
-- and time the packet was sent (sDate, sTime; NULL: nothing learnt of it)
-- are written by a send's or its packet's answer (bSend) always, whatever
-- it says; by another inquiry only for a status that may not be sent again
-- and where none is kept, so an answer that comes later keeps the send's
-- time. Stored
-- false when the record changed meanwhile (or is gone) and took nothing;
-- its subject and invoice.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RecordLearnt(iID bigint, sBefore text, sAskedRefID text, sAskedUID text,
                                                     sStatus text, sError text, sTaxID text, sRefID text, sUID text,
                                                     sDate text, sTime text, bSend boolean, OUT Stored boolean,
                                                     OUT Mozo integer, OUT FactorID bigint)
LANGUAGE plpgsql AS
$$
DECLARE
  vSent boolean := sDate IS NOT NULL AND (bSend OR NOT FUN_MOVADIAN_Sendable(sStatus));
BEGIN
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, IsServerError = 1, TIK = 0,
         Error = CASE WHEN FUN_MOVADIAN_Decision(sStatus) = 'F' AND FUN_MOVADIAN_SaysTaxIdTaken(sError)
                      THEN sError || ',' || FUN_MOVADIAN_OneError(FUN_MOVADIAN_TaxIdTakenText(
                             EXISTS (SELECT 1 FROM tbl_MovadianPacket AS Q
                                      WHERE Q.Decision IS NULL AND Q.TAXID = FUN_MOVADIAN_IdKey(COALESCE(sTaxID, M.TAXID))
                                        AND Q.ID IS DISTINCT FROM FUN_MOVADIAN_PacketOf(COALESCE(sUID, M.UID),
                                                                                        COALESCE(sRefID, M.REFID))
                                        AND FUN_MOVADIAN_TakenBy(Q, M) AND FUN_MOVADIAN_Askable(Q.UID, Q.REFID))))
                      ELSE sError END,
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
  RETURNING M.Mozo, M.FactorID INTO Mozo, FactorID;
  Stored := FOUND;
END
$$;

-- What an answer taught of packet iPacketID: bLeft false, nothing of it
-- left (the library stopped before the request), and it is no packet:
-- removed; else it keeps the tax id, reference number and uid the answer
-- gives (NULL keeps them), and, when the authority answered about it
-- (bAnswered: a state of the authority's own, not one of the program's for a
-- send or inquiry that reached nobody), that it was asked now.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketLearnt(iPacketID bigint, bLeft boolean, sTaxID text, sRefID text,
                                                     sUID text, bAnswered boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF NOT bLeft THEN
    DELETE FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID;
    RETURN;
  END IF;
  UPDATE tbl_MovadianPacket AS P
     SET TAXID = COALESCE(FUN_MOVADIAN_IdKey(sTaxID), P.TAXID), REFID = COALESCE(FUN_MOVADIAN_IdKey(sRefID), P.REFID),
         UID = COALESCE(FUN_MOVADIAN_IdKey(sUID), P.UID),
         AskedAt = CASE WHEN bAnswered THEN FUN_MOVADIAN_Now() ELSE P.AskedAt END,
         AnsweredSeq = CASE WHEN bAnswered THEN nextval('seq_MovadianEvent') ELSE P.AnsweredSeq END
   WHERE P.ID = iPacketID;
END
$$;

-- Record iID of subject iMozo and invoice iFactorID, now in state sStatus,
-- goes as its invoice's delete would have removed it when that invoice is
-- gone and the state is one the delete removes (refused: it could never be
-- sent without its invoice). True when removed.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RemoveOrphan(iID bigint, iMozo integer, iFactorID bigint, sStatus text)
RETURNS boolean
LANGUAGE plpgsql AS
$$
BEGIN
  IF iFactorID IS NULL OR NOT FUN_MOVADIAN_GoesWithInvoice(iMozo, sStatus)
     OR EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID) THEN
    RETURN false;
  END IF;
  DELETE FROM tbl_Movadian WHERE ID = iID;
  RETURN true;
END
$$;

-- Stores what a send or an inquiry learnt of record iID
-- (FUN_MOVADIAN_RecordLearnt), after checking its texts
-- (FUN_MOVADIAN_CheckAnswer). The packet asked about (FUN_MOVADIAN_PacketOf)
-- takes the answer whatever became of its record meanwhile
-- (FUN_MOVADIAN_PacketLearnt, FUN_MOVADIAN_Decide); bLeft false says nothing
-- of it left, and it is no packet. A record refused after its invoice was
-- deleted goes as the delete would have removed it
-- (FUN_MOVADIAN_RemoveOrphan). Once the record's state is stored, the
-- authority is brought back to the books for it (FUN_MOVADIAN_BringBack).
-- Outcome 'changed' (the record changed meanwhile and took nothing),
-- 'stored' or 'removed'; Done as in FUN_MOVADIAN_PacketAnswer. sAnswer: what
-- the authority said of the packet when the record keeps a state of its own
-- (it did not know the packet: 'NOT_FOUND'; '' nothing came back), so the
-- packet never takes the record's state for the authority's answer; NULL:
-- sStatus is the authority's.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StoreAnswer(bigint, text, text, text, text, text, text, text, text, text, text,
                                                 boolean, boolean, integer);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StoreAnswer(bigint, text, text, text, text, text, text, text, text, text, text,
                                                 boolean, boolean, integer, timestamp);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StoreAnswer(bigint, text, text, text, text, text, text, text, text, text, text,
                                                 boolean, boolean, integer, timestamp, text);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StoreAnswer(iID bigint, sBefore text, sAskedRefID text, sAskedUID text,
                                                    sStatus text, sError text, sTaxID text, sRefID text, sUID text,
                                                    sDate text, sTime text, bSend boolean, bLeft boolean DEFAULT true,
                                                    iYearCode integer DEFAULT NULL, sAnswer text DEFAULT NULL,
                                                    OUT Outcome text, OUT Done jsonb)
LANGUAGE plpgsql AS
$$
DECLARE
  vPacket bigint;
  vWent record;
  vRec record;
BEGIN
  PERFORM FUN_MOVADIAN_CheckAnswer(sStatus, sTaxID, sRefID, sUID, sDate, sTime);
  Done := '[]';
  vPacket := FUN_MOVADIAN_PacketOf(sAskedUID, sAskedRefID);
  PERFORM FUN_MOVADIAN_LockConcerned(ARRAY[iID], ARRAY[vPacket]);
  -- the day and time shown are when the packet asked about went, whenever
  -- its answer comes; nothing of a packet that never left
  SELECT NULLIF(btrim(P.Ersal_Date), '') AS D, NULLIF(btrim(P.Ersal_Time), '') AS T INTO vWent
    FROM tbl_MovadianPacket AS P WHERE P.ID = vPacket AND bLeft;
  -- a request that never left is no packet: the record keeps no uid or
  -- reference number of it, or it could be set waiting on it by hand and
  -- the sale taken as fixed by what the authority never got
  SELECT * INTO vRec FROM FUN_MOVADIAN_RecordLearnt(iID, sBefore, sAskedRefID, sAskedUID, sStatus, sError, sTaxID,
                                                    CASE WHEN bLeft THEN sRefID ELSE '' END,
                                                    CASE WHEN bLeft THEN sUID ELSE '' END,
                                                    CASE WHEN bLeft THEN COALESCE(vWent.D, sDate) END,
                                                    CASE WHEN bLeft THEN COALESCE(vWent.T, sTime) END,
                                                    bSend OR vWent.D IS NOT NULL);
  Outcome := CASE WHEN vRec.Stored THEN 'stored' ELSE 'changed' END;
  IF vPacket IS NOT NULL THEN
    -- a round that reached nobody is no ask
    PERFORM FUN_MOVADIAN_PacketLearnt(vPacket, bLeft, sTaxID, sRefID, sUID,
                                      (SELECT S.Found IS NOT NULL FROM FUN_MOVADIAN_StateOf(COALESCE(sAnswer, sStatus)) AS S)
                                      AND FUN_MOVADIAN_Key(COALESCE(sAnswer, sStatus)) <> '');
    IF bLeft AND FUN_MOVADIAN_Key(COALESCE(sAnswer, sStatus)) <> '' THEN
      Done := COALESCE((SELECT jsonb_agg(D)
                          FROM FUN_MOVADIAN_Decide(vPacket, COALESCE(sAnswer, sStatus), iYearCode, sError) AS D), '[]');
    END IF;
  END IF;
  IF Outcome = 'changed' THEN
    RETURN;
  END IF;
  IF FUN_MOVADIAN_RemoveOrphan(iID, vRec.Mozo, vRec.FactorID, sStatus) THEN
    Outcome := 'removed';
    RETURN;
  END IF;
  -- the record's new state may settle what its invoice is owed (a record
  -- refused may take a packet of its invoice the authority accepted)
  Done := Done || COALESCE((SELECT jsonb_agg(D) FROM FUN_MOVADIAN_BringBack(ARRAY[vRec.FactorID],
                                                                            FUN_MOVADIAN_RecordsTaxIDs(ARRAY[iID]),
                                                                            iYearCode) AS D), '[]');
END
$$;
