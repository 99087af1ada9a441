-- Tax submission: the packets the authority is asked about by a send or a
-- group inquiry (a record awaiting its answer is asked about as its own
-- packet, every other packet undecided by itself), when each is due, and the
-- packets the user sees undecided and may retire.

-- ---------------------------------------------------------------- what is asked about, and when

-- Whether a packet is due to be asked about by a send or group inquiry now
-- (FUN_MOVADIAN_Now, the server's clock): at every one while the authority
-- may still be deciding it (it went less than a day ago, or the authority
-- said it knows it), and once a day after that while the authority does not
-- find it, so that packets lost on their way cost a send no more as they
-- pile up. tSent and tAsked when it went and when the authority last
-- answered about it (NULL: not known, never), sAnswer that last answer.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_AskDue(timestamp, timestamp, text, timestamp);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskDue(tSent timestamp, tAsked timestamp, sAnswer text)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT tAsked IS NULL OR tAsked <= FUN_MOVADIAN_Now() - interval '1 day'
    OR COALESCE(tSent, '-infinity') > FUN_MOVADIAN_Now() - interval '1 day'
    OR COALESCE((SELECT S.Found FROM FUN_MOVADIAN_StateOf(sAnswer) AS S), false)
$$;

-- Whether the record a packet was sent for still awaits that packet's answer
-- (it is asked about as the record's own, not as a loose packet): not let go,
-- waiting, and naming the packet by its uid or reference number.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RecordAwaits(iMovadianID bigint, iLetGo smallint, sUID text, sRefID text)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT iLetGo = 0
   AND EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.ID = iMovadianID AND FUN_MOVADIAN_AwaitsAnswer(M.Status)
                  AND ((sUID IS NOT NULL AND FUN_MOVADIAN_Key(M.UID) = sUID)
                       OR (sRefID IS NOT NULL AND FUN_MOVADIAN_Key(M.REFID) = sRefID)))
$$;

-- The packets still undecided that no record waits on as its own (let go by
-- hand, of records removed, of invoices deleted), not retired, that are due
-- to be asked about now (FUN_MOVADIAN_AskDue), with the fiscal id each went
-- under. Asked about at a send or group inquiry (FUN_MOVADIAN_PacketAnswer);
-- a record that waits is asked about itself (FUN_MOVADIAN_AwaitingRecords).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_LoosePackets(timestamp);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LoosePackets()
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE P.Decision IS NULL AND P.Retired = 0 AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND FUN_MOVADIAN_AskDue(P.SentAt, P.AskedAt, P.Answer)
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
 ORDER BY P.ID
$$;

-- The packets of record iID's invoice, or of the record, undecided and not
-- retired, that no record waits on as its own: asked about before the record
-- when the user asks about it by hand (what they come to may settle it). A
-- round asks them only when due (FUN_MOVADIAN_LoosePackets), before any record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsOfRecord(iID bigint)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE P.Decision IS NULL AND P.Retired = 0 AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
   AND (P.MovadianID = iID OR P.FactorID = (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID))
 ORDER BY P.ID
$$;

-- The packets undecided under tax id sTaxID, not retired, that no record
-- waits on as its own: asked about once a packet sent under it was refused
-- (the authority takes a tax id once: it may hold one of them).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsUnder(sTaxID text)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE P.Decision IS NULL AND P.Retired = 0 AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
   AND P.TAXID = FUN_MOVADIAN_IdKey(sTaxID)
 ORDER BY P.ID
$$;

-- The records that await their answer and can be asked about (a reference
-- number or a uid), of every subject and year, oldest first, that are due to
-- be asked about now by their packet (FUN_MOVADIAN_AskDue; one whose packet
-- the books did not keep, always), with the fiscal id it went under.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_AwaitingRecords(timestamp);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AwaitingRecords()
RETURNS TABLE (ID bigint, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.ID, P.Yekta FROM tbl_Movadian AS M
  LEFT JOIN FUN_MOVADIAN_States() AS K ON K.Status = FUN_MOVADIAN_StateKey(M.Status)
  JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(K.Status, '*')
  LEFT JOIN tbl_MovadianPacket AS P ON P.ID = FUN_MOVADIAN_PacketOf(M.UID, M.REFID)
 WHERE S.Awaits AND FUN_MOVADIAN_Askable(M.UID, M.REFID)
   AND (P.ID IS NULL OR FUN_MOVADIAN_AskDue(P.SentAt, P.AskedAt, P.Answer))
 ORDER BY M.ID
$$;

-- ---------------------------------------------------------------- packets nobody waits on

-- The packets still undecided that no record waits on as its own (let go by
-- hand, of records removed, of invoices deleted), retired ones too, for the
-- user to see: what each went as, when it went and was last asked about,
-- the authority's last answer, and whether it is retired.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_UnansweredPackets()
RETURNS TABLE (ID bigint, Mozo smallint, Factor_Num bigint, Factor_Date char(10), Serial bigint, TAXID text,
               UID text, REFID text, Ersal_Date char(10), Ersal_Time text, SentAt timestamp, AskedAt timestamp,
               Answer text, Retired boolean, RetiredAt timestamp, InvoiceGone boolean)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.Mozo, P.Factor_Num, P.Factor_Date, P.Serial, P.TAXID, P.UID, P.REFID, P.Ersal_Date, P.Ersal_Time,
       P.SentAt, P.AskedAt, P.Answer, P.Retired = 1, P.RetiredAt,
       P.Mozo IN (1, 2) AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = P.FactorID)
  FROM tbl_MovadianPacket AS P
 WHERE P.Decision IS NULL
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
 ORDER BY P.ID
$$;

-- Retires packet iPacketID now (FUN_MOVADIAN_Now), as the user asked: one undecided that no
-- record waits on is no longer asked about at a send or group inquiry and
-- holds nothing back; it stays recorded, and is still decided by the
-- authority's answer when the user asks about it by hand. Refused, saying
-- why, for one decided, one a record waits on, or one retired already.
DROP FUNCTION IF EXISTS SP_MOVADIAN_RetirePacket(bigint, timestamp);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_RetirePacket(iPacketID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vP tbl_MovadianPacket%ROWTYPE;
BEGIN
  PERFORM FUN_MOVADIAN_LockConcerned(NULL, ARRAY[iPacketID]);
  SELECT * INTO vP FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID FOR UPDATE;
  IF NOT FOUND OR vP.Decision IS NOT NULL THEN
    RAISE EXCEPTION 'سازمان امور مالیاتی درباره این بسته تصمیم گرفته است و کنار گذاشتن آن لازم نیست'
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  IF vP.Retired = 1 THEN
    RAISE EXCEPTION 'این بسته پیش تر کنار گذاشته شده است' USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM FUN_MOVADIAN_UnansweredPackets() AS U WHERE U.ID = iPacketID) THEN
    RAISE EXCEPTION 'صورت حسابی منتظر پاسخ این بسته است؛ برای آن «ویرایش پیشرفته صورت حساب» (F10) را به کار ببرید'
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  UPDATE tbl_MovadianPacket AS P SET Retired = 1, RetiredAt = FUN_MOVADIAN_Now(), LetGo = 1 WHERE P.ID = iPacketID;
END
$$;
