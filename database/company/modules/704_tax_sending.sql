-- Tax submission: the two steps of sending a record, before its request leaves.

-- ---------------------------------------------------------------- sending

-- The first step of sending record iID, once its send lock is held: holds its
-- invoice (header and rows, shared) and the invoice's records, brings the
-- authority back to the books (a main record may take a packet the
-- authority accepted instead of being sent), and says whether it may be sent
-- now. Outcome 'go'; 'gone' (no longer there, no longer sendable, or not
-- ticked); 'waits': another packet of its invoice, or of what it cancels,
-- awaits the authority's answer and no hand let it go, so no second packet
-- is built meanwhile. A main record not sent yet follows its invoice's date.
-- Queued, Corrections and Cancellations as in FUN_MOVADIAN_PacketAnswer.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldForSend(iID bigint, iYearCode integer DEFAULT NULL,
                                                    OUT Outcome text, OUT Queued text, OUT Corrections integer,
                                                    OUT Cancellations integer)
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := FUN_MOVADIAN_InvoiceOf(iID);
  vRec tbl_Movadian%ROWTYPE;
  vTaken bigint;
BEGIN
  PERFORM FUN_MOVADIAN_LockInvoiceShare(vFactor);
  PERFORM FUN_MOVADIAN_LockRecords(vFactor, iID);
  SELECT string_agg(D.Line, E'\n'), count(*) FILTER (WHERE D.Kind = 'correction'),
         count(*) FILTER (WHERE D.Kind = 'cancellation')
    INTO Queued, Corrections, Cancellations
    FROM FUN_MOVADIAN_Reconcile(vFactor, iYearCode) AS D;
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID;
  IF NOT FOUND OR NOT FUN_MOVADIAN_Sendable(vRec.Status) OR COALESCE(vRec.TIK, 0) <> 1 THEN
    Outcome := 'gone';
    RETURN;
  END IF;
  -- a cancellation of a packet the authority has cancelled already (a packet
  -- of it let go by hand was accepted): it takes that one, another would be refused
  SELECT P.ID INTO vTaken FROM tbl_MovadianPacket AS P
   WHERE vRec.Mozo = 3 AND P.Mozo = 3 AND P.Decision = 'S' AND P.Marja_TAXID = FUN_MOVADIAN_Key(vRec.Marja_TAXID)
   ORDER BY P.DecidedSeq LIMIT 1;
  IF vTaken IS NOT NULL THEN
    PERFORM FUN_MOVADIAN_TakePacket(iID, vTaken);
    Queued := concat_ws(E'\n', Queued, FUN_MOVADIAN_TakenText(3, vRec.Factor_Num));
    Outcome := 'gone';
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
              WHERE P.Decision IS NULL AND P.LetGo = 0
                AND ((vFactor IS NOT NULL AND P.FactorID = vFactor) OR P.MovadianID = iID
                     OR (vRec.Mozo = 3 AND P.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_Key(vRec.Marja_TAXID)))) THEN
    Outcome := 'waits';
    RETURN;
  END IF;
  IF vRec.Mozo = 1 THEN
    UPDATE tbl_Movadian AS M SET Factor_Date = H.Factor_Date, Factor_Num = H.Factor_Num
      FROM tbl_Factor_Header AS H
     WHERE M.ID = iID AND H.FactorID = M.FactorID
       AND (M.Factor_Date IS DISTINCT FROM H.Factor_Date OR M.Factor_Num IS DISTINCT FROM H.Factor_Num);
  END IF;
  Outcome := 'go';
END
$$;

-- The second step, in the same transaction once the packet is built: record
-- iID is marked being sent with the packet's uid sUID, and the packet is kept
-- (tbl_MovadianPacket) with what it carries of the books, sent on day sDay at
-- sTime. Committed before the request: whatever becomes of the answer, the
-- packet is asked about from now on and the record is never sent a second
-- time meanwhile. A serial another packet may hold at the authority
-- (undecided or accepted) is never sent again: the record takes the next. The
-- serial the packet goes with.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_MarkSending(iID bigint, sUID text, sDay text, sTime text)
RETURNS bigint
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
  vSerial bigint;
BEGIN
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID FOR UPDATE;
  vSerial := vRec.Serial;
  IF vSerial IS NULL OR FUN_MOVADIAN_SerialTaken(vSerial, iID)
     OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                 WHERE P.Serial = vSerial AND P.Decision IS DISTINCT FROM 'F') THEN
    vSerial := FUN_MOVADIAN_NextSerial();
  END IF;
  INSERT INTO tbl_MovadianPacket (MovadianID, FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, Olgo, Mozo,
                                  Serial, Marja_TAXID, UID, Ersal_Date, Ersal_Time, Carried, SentSeq)
  SELECT vRec.ID, H.FactorID, vRec.YearCode, vRec.Factor_Date, COALESCE(H.Factor_Num, vRec.Factor_Num),
         vRec.KindSorat, vRec.Olgo, COALESCE(vRec.Mozo, 1), vSerial, FUN_MOVADIAN_IdKey(vRec.Marja_TAXID),
         FUN_MOVADIAN_IdKey(sUID), sDay, sTime,
         CASE WHEN COALESCE(vRec.Mozo, 1) IN (1, 2) THEN FUN_MOVADIAN_BooksPrint(H.FactorID) END,
         nextval('seq_MovadianEvent')
    FROM (SELECT 1) AS One LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = vRec.FactorID;
  UPDATE tbl_Movadian AS M
     SET Status = 'SENDING', UID = FUN_MOVADIAN_Key(sUID), REFID = NULL, TAXID = NULL, Error = NULL,
         IsServerError = 1, TIK = 0, Serial = vSerial
   WHERE M.ID = iID;
  RETURN vSerial;
END
$$;
