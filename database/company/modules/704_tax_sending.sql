-- Tax submission: the two steps of sending a record, before its request leaves.

-- ---------------------------------------------------------------- sending

-- The first step of sending record iID, once its send lock is held: holds its
-- invoice (header and rows, shared), and what a change of what the authority
-- holds for it needs (FUN_MOVADIAN_LockConcerned), brings the authority back
-- to the books for it (FUN_MOVADIAN_BringBack: a record may take a packet the
-- authority accepted instead of being sent, a correction never sent may be
-- withdrawn, one that goes names the main its invoice keeps), and says whether it may be sent now. Outcome 'go'; 'gone' (no
-- longer there, or no longer sendable); 'waits': another packet of its
-- invoice, or of what it cancels, awaits the authority's answer and no hand
-- let it go, or one it would take (FUN_MOVADIAN_TakenBy) may be what the
-- authority holds a tax id by that it refused another packet under
-- (FUN_MOVADIAN_MayHoldTaken), whatever a hand said of it: then the record
-- would otherwise go under a new serial beside it. So no second packet is
-- built meanwhile (the record says so, FUN_MOVADIAN_HoldBack, and stays
-- ticked); the send asks that packet first (FUN_MOVADIAN_PacketsBeforeSend).
-- A main record not sent yet follows its invoice's date and number. A main or correction that goes
-- keeps here what its packet carries of the catalogue and the buyer
-- (FUN_MOVADIAN_KeepSaleSent), before its content is read: the packet is
-- built from what is kept (FUN_SAL_MovadianFactor as kept) and its print is
-- taken from the same at the mark, all under the invoice's locks, so what
-- leaves, what the books keep and the packet's print are one, whatever
-- another computer saves of the catalogue, the parties or the settings
-- meanwhile. Done as in FUN_MOVADIAN_PacketAnswer.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_HoldForSend(bigint, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldForSend(iID bigint, iYearCode integer DEFAULT NULL,
                                                    OUT Outcome text, OUT Done jsonb)
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := FUN_MOVADIAN_InvoiceOf(iID);
  vRec tbl_Movadian%ROWTYPE;
BEGIN
  PERFORM FUN_MOVADIAN_LockConcerned(ARRAY[iID], NULL, vFactor);
  Done := COALESCE((SELECT jsonb_agg(D)
                      FROM FUN_MOVADIAN_BringBack(ARRAY[vFactor], FUN_MOVADIAN_RecordsTaxIDs(ARRAY[iID]), iYearCode) AS D),
                   '[]');
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID;
  IF NOT FOUND OR NOT FUN_MOVADIAN_Sendable(vRec.Status) THEN
    Outcome := 'gone';
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
              WHERE P.Decision IS NULL
                AND ((P.LetGo = 0
                      AND ((vFactor IS NOT NULL AND P.FactorID = vFactor) OR P.MovadianID = iID
                           OR (vRec.Mozo = 3 AND P.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_IdKey(vRec.Marja_TAXID))))
                     OR (FUN_MOVADIAN_TakenBy(P, vRec) AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
                         AND FUN_MOVADIAN_MayHoldTaken(P)))) THEN
    PERFORM FUN_MOVADIAN_HoldBack(iID);
    Outcome := 'waits';
    RETURN;
  END IF;
  IF vRec.Mozo = 1 THEN
    UPDATE tbl_Movadian AS M SET Factor_Date = H.Factor_Date, Factor_Num = H.Factor_Num
      FROM tbl_Factor_Header AS H
     WHERE M.ID = iID AND H.FactorID = M.FactorID
       AND (M.Factor_Date IS DISTINCT FROM H.Factor_Date OR M.Factor_Num IS DISTINCT FROM H.Factor_Num);
  END IF;
  IF COALESCE(vRec.Mozo, 1) IN (1, 2) THEN
    PERFORM FUN_MOVADIAN_KeepSaleSent(vFactor);
  END IF;
  Outcome := 'go';
END
$$;

-- The identity record iID's packet goes with, once it is held to be sent
-- (FUN_MOVADIAN_HoldForSend), under the fiscal id sYekta with the date sDate:
-- a serial, and an issue time when one is owed (NULL: the sender takes the
-- time of day now). Under the serial lock, kept by the caller until the
-- packet is marked. An earlier packet of the same record, or for a main
-- record an earlier main packet of its invoice, that is undecided and went
-- under the same fiscal id with the same date is sent again as itself: the
-- same serial and issue time, and so the same tax id, which the authority
-- takes once, so it never holds both; but never with a serial another
-- record has (a second main record of one invoice, as an import leaves one,
-- goes with its own, the other's packet still asked about). Otherwise the record's own serial,
-- unless another record or a packet that may be at the authority (undecided
-- or accepted) has it, or the authority refused it under the same fiscal id
-- and date for holding its tax id already (from a packet none of the books'
-- is: the hold waits while one of the record's may be it): then the next,
-- the latter said (Said: the sentence the send's summary shows; NULL
-- otherwise).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PacketIdentity(bigint, text, text);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketIdentity(iID bigint, sDate text, sYekta text, OUT Serial bigint,
                                                       OUT IssueMs bigint, OUT Said text)
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
BEGIN
  PERFORM FUN_MOVADIAN_Lock();
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID;
  SELECT P.Serial, P.IssueMs INTO Serial, IssueMs FROM tbl_MovadianPacket AS P
   WHERE P.Decision IS NULL AND P.IssueMs IS NOT NULL AND P.Serial IS NOT NULL AND P.TAXID IS NOT NULL
     AND P.Yekta = FUN_MOVADIAN_IdKey(sYekta) AND P.IssueDate = sDate
     AND (P.MovadianID = iID
          OR (COALESCE(vRec.Mozo, 1) = 1 AND P.Mozo = 1 AND vRec.FactorID IS NOT NULL AND P.FactorID = vRec.FactorID))
     AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS O WHERE O.Serial = P.Serial AND O.ID <> iID)
     -- a tax id the authority holds from elsewhere is never gone under again,
     -- even though a packet of ours under it never arrived and stays undecided
     AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS T WHERE T.TAXID = P.TAXID AND T.TaxIdTaken = 1)
   ORDER BY P.SentSeq DESC, P.ID DESC LIMIT 1;
  IF FOUND THEN
    RETURN;
  END IF;
  Serial := vRec.Serial;
  IssueMs := NULL;
  IF Serial IS NULL OR FUN_MOVADIAN_SerialTaken(Serial, iID) THEN
    Serial := FUN_MOVADIAN_LastSerial() + 1;
  ELSIF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                 WHERE P.Serial = vRec.Serial AND P.TaxIdTaken = 1 AND P.Yekta = FUN_MOVADIAN_IdKey(sYekta)
                   AND P.IssueDate = sDate) THEN
    Serial := FUN_MOVADIAN_LastSerial() + 1;
    Said := FUN_MOVADIAN_NewSerialText(vRec.Factor_Num, Serial, vRec.Serial);
  ELSIF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.Serial = vRec.Serial AND P.Decision IS DISTINCT FROM 'F') THEN
    Serial := FUN_MOVADIAN_LastSerial() + 1;
  END IF;
END
$$;

-- The last step before the request, in the same transaction once the packet
-- is built: record iID is marked being sent and its packet is kept
-- (tbl_MovadianPacket) whole: its uid sUID, serial iSerial, date sDate and
-- issue time iIssueMs, the tax id sTaxID they make under the fiscal id sYekta
-- (the record shows it from now on), the print of what it carries of the
-- books, read as it was built (from what the hold kept), sent on
-- day sDay at sTime (as the user reads it; when it went on the server's
-- clock, FUN_MOVADIAN_Now, decides its asks). Committed before the request:
-- whatever becomes of the answer, the packet is known by its tax id and asked
-- about from now on, and the record is never sent a second time meanwhile.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_MarkSending(bigint, text, text, text);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_MarkSending(bigint, text, text, text, bigint, text, bigint, text, text, timestamp);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_MarkSending(iID bigint, sUID text, sDay text, sTime text, iSerial bigint,
                                                    sDate text, iIssueMs bigint, sTaxID text, sYekta text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
BEGIN
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID FOR UPDATE;
  INSERT INTO tbl_MovadianPacket (MovadianID, FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, Olgo, Mozo,
                                  Serial, Marja_TAXID, TAXID, UID, Ersal_Date, Ersal_Time, Carried, PrintForm, SentSeq,
                                  Yekta, IssueDate, IssueMs, SentAt)
  SELECT vRec.ID, H.FactorID, vRec.YearCode, vRec.Factor_Date, COALESCE(H.Factor_Num, vRec.Factor_Num),
         vRec.KindSorat, vRec.Olgo, COALESCE(vRec.Mozo, 1), iSerial, FUN_MOVADIAN_IdKey(vRec.Marja_TAXID),
         FUN_MOVADIAN_IdKey(sTaxID), FUN_MOVADIAN_IdKey(sUID), sDay, sTime,
         CASE WHEN COALESCE(vRec.Mozo, 1) IN (1, 2)
              THEN FUN_MOVADIAN_PrintOf(H.FactorID, vRec.KindSorat, vRec.Olgo, true) END,
         2, nextval('seq_MovadianEvent'), FUN_MOVADIAN_IdKey(sYekta), sDate, iIssueMs, FUN_MOVADIAN_Now()
    FROM (SELECT 1) AS One LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = vRec.FactorID;
  UPDATE tbl_Movadian AS M
     SET Status = 'SENDING', UID = FUN_MOVADIAN_Key(sUID), REFID = NULL, TAXID = FUN_MOVADIAN_Key(sTaxID),
         Error = NULL, IsServerError = 1, TIK = 0, Serial = iSerial
   WHERE M.ID = iID;
END
$$;
