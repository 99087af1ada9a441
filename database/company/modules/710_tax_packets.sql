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

-- Why retired packet iPacketID is still asked about by itself: what the books
-- would owe the authority should it hold the packet, which nothing else
-- would find. A main packet of a sale deleted since (its cancellation); of a
-- sale another main of which went under another tax id and may be held,
-- sent and undecided or accepted (a cancellation of one of the two); a main
-- or correction packet under the tax id of a record set accepted by hand,
-- while no packet under it is known accepted (what the authority holds of
-- the sale is learnt from its answer alone:
-- FUN_MOVADIAN_HandAcceptedUnanswered); a
-- cancellation while another cancellation of the same invoice is to go
-- under another tax id (the authority cancels an invoice once: held, it
-- leaves the other refused for ever, unless that takes it); a
-- correction whose record is gone (withdrawn once the books were back to
-- what the authority held, or removed by hand: held after all, it owes a
-- correction nothing else would write); a correction of a sale another
-- correction of which went under another tax id after it and may be held
-- (the authority keeps the one it took last). NULL: retiring it holds
-- (nothing else of the sale went under another tax id; sent again under its
-- own, a refusal as a duplicate asks it).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StillNeeded(iPacketID bigint)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT CASE
         WHEN P.Decision IS NOT NULL THEN NULL
         WHEN P.Mozo = 1 AND P.FactorID IS NULL
         THEN 'فاکتور این بسته حذف شده است؛ اگر سازمان امور مالیاتی آن را پذیرفته باشد صورت حساب ابطالی آن لازم '
              'است، پس تا پاسخ آن معلوم نشود پرسیده می شود'
         WHEN P.Mozo = 1
              AND (EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O
                            WHERE O.FactorID = P.FactorID AND O.Mozo = 1 AND O.ID <> P.ID
                              AND O.TAXID IS DISTINCT FROM P.TAXID AND O.Decision IS DISTINCT FROM 'F')
                   OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                               WHERE M.FactorID = P.FactorID AND M.Mozo = 1 AND FUN_MOVADIAN_Accepted(M.Status)
                                 AND FUN_MOVADIAN_IdKey(M.TAXID) IS DISTINCT FROM P.TAXID))
         THEN 'بسته دیگری از همین فاکتور با شماره مالیاتی دیگری فرستاده شده است؛ اگر سازمان امور مالیاتی هر دو را '
              'بپذیرد صورت حساب ابطالی یکی از آنها لازم است، پس تا پاسخ این بسته معلوم نشود پرسیده می شود'
         WHEN P.Mozo IN (1, 2) AND FUN_MOVADIAN_HandAcceptedUnanswered(P.TAXID, P.FactorID)
         THEN 'صورت حساب این بسته به دست «ارسال موفق» شده است؛ آنچه سازمان امور مالیاتی از این فاکتور نگه می دارد '
              'فقط از پاسخ این بسته معلوم می شود، پس تا پاسخ آن معلوم نشود پرسیده می شود'
         WHEN P.Mozo = 3
              AND EXISTS (SELECT 1 FROM tbl_Movadian AS M
                           WHERE M.Mozo = 3 AND FUN_MOVADIAN_Key(M.Marja_TAXID) = P.Marja_TAXID
                             AND NOT FUN_MOVADIAN_Accepted(M.Status)
                             AND FUN_MOVADIAN_IdKey(M.TAXID) IS DISTINCT FROM P.TAXID)
         THEN 'صورت حساب ابطالی دیگری از همان صورت حساب با شماره مالیاتی دیگری فرستاده می شود؛ سازمان امور مالیاتی '
              'هر صورت حساب را یک بار ابطال می کند و اگر این بسته را پذیرفته باشد آن یکی همیشه رد می شود، پس تا پاسخ '
              'این بسته معلوم نشود پرسیده می شود'
         WHEN P.Mozo = 2 AND P.FactorID IS NOT NULL AND P.MovadianID IS NULL
         THEN 'صورت حساب اصلاحی این بسته برداشته شده است؛ اگر سازمان امور مالیاتی آن را پذیرفته باشد صورت حساب '
              'اصلاحی دیگری لازم است تا آنچه نگه می دارد با دفاتر یکی شود، پس تا پاسخ آن معلوم نشود پرسیده می شود'
         WHEN P.Mozo = 2 AND P.FactorID IS NOT NULL
              AND EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O
                           WHERE O.FactorID = P.FactorID AND O.Mozo = 2 AND O.ID <> P.ID
                             AND O.TAXID IS DISTINCT FROM P.TAXID AND O.Decision IS DISTINCT FROM 'F'
                             AND O.SentSeq > P.SentSeq)
         THEN 'صورت حساب اصلاحی دیگری از همین فاکتور پس از این بسته فرستاده شده است؛ سازمان امور مالیاتی آخرین '
              'اصلاحی را که بپذیرد نگه می دارد، پس تا پاسخ این بسته معلوم نشود پرسیده می شود'
       END
  FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID
$$;

-- Whether packet iPacketID, undecided, is asked about by itself: not retired,
-- or retired but still needed (FUN_MOVADIAN_StillNeeded).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskedByItself(iPacketID bigint, iRetired smallint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT iRetired = 0 OR FUN_MOVADIAN_StillNeeded(iPacketID) IS NOT NULL $$;

-- Whether packet P is undecided, can be asked about and no record waits on
-- it as its own: the packets the books ask about apart from their records.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Loose(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.Decision IS NULL AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
$$;

-- Whether loose packet P is one a round asks about by itself now: due, and
-- not retired unless still needed.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RoundAsks(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT FUN_MOVADIAN_Loose(P) AND FUN_MOVADIAN_AskDue(P.SentAt, P.AskedAt, P.Answer)
   AND FUN_MOVADIAN_AskedByItself(P.ID, P.Retired)
$$;

-- The packets still undecided that no record waits on as its own (let go by
-- hand, of records removed, of invoices deleted), not retired or retired but
-- still needed (FUN_MOVADIAN_AskedByItself), that are due to be asked about
-- now (FUN_MOVADIAN_AskDue), with the fiscal id each went under. Asked about at a send or group inquiry (FUN_MOVADIAN_PacketAnswer);
-- a record that waits is asked about itself (FUN_MOVADIAN_AwaitingRecords).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_LoosePackets(timestamp);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LoosePackets()
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE FUN_MOVADIAN_RoundAsks(P)
 ORDER BY P.ID
$$;

-- The ask lock of packet iPacketID: a round asking a packet by itself holds
-- it from before the ask until the answer is stored, so that another
-- computer's round, meanwhile, leaves it alone (it is being asked). A lost
-- session lets go by itself. Its key is made here only.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskLockKey(iPacketID bigint)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (hashtext('Kelvaro.MovadianAsk')::bigint << 32) + (iPacketID % 2147483647) $$;

-- Takes packet iPacketID for a round's own ask: true when its ask lock was
-- taken (only ever tried) and it is still one the round asks
-- (FUN_MOVADIAN_LoosePackets: another computer may have asked it since the
-- round listed it); else nothing is held.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakeForAsk(iPacketID bigint)
RETURNS boolean
LANGUAGE plpgsql AS
$$
BEGIN
  IF NOT pg_try_advisory_lock(FUN_MOVADIAN_AskLockKey(iPacketID)) THEN
    RETURN false;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID AND FUN_MOVADIAN_RoundAsks(P)) THEN
    RETURN true;
  END IF;
  PERFORM pg_advisory_unlock(FUN_MOVADIAN_AskLockKey(iPacketID));
  RETURN false;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskUnlock(iPacketID bigint)
RETURNS boolean
LANGUAGE sql AS
$$ SELECT pg_advisory_unlock(FUN_MOVADIAN_AskLockKey(iPacketID)) $$;

-- The packets of record iID's invoice, or of the record, undecided (retired
-- ones too), that no record waits on as its own: asked about before the
-- record when the user asks about it by hand (what they come to may settle
-- it). A round asks them only when due (FUN_MOVADIAN_LoosePackets), before
-- any record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsOfRecord(iID bigint)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE FUN_MOVADIAN_Loose(P)
   AND (P.MovadianID = iID OR P.FactorID = (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID))
 ORDER BY P.ID
$$;

-- The packets undecided under tax id sTaxID, retired ones too, that no
-- record waits on as its own: asked about once a packet sent under it was
-- refused (the authority takes a tax id once: it may hold one of them, and
-- the books then take it).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsUnder(sTaxID text)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE FUN_MOVADIAN_Loose(P) AND P.TAXID = FUN_MOVADIAN_IdKey(sTaxID)
 ORDER BY P.ID
$$;

-- The retired packets, undecided, of record iID, or of its invoice and its
-- subject (a main record's earlier mains, a correction's earlier
-- corrections), that no record waits on as its own and are due
-- (FUN_MOVADIAN_AskDue): asked about before the record is sent, since it may
-- go under another tax id (the invoice dated again) and the authority may
-- hold one of them; the record then takes it instead of going again. One
-- not due is asked by itself once the record went under another tax id
-- (FUN_MOVADIAN_StillNeeded).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RetiredOfRecord(iID bigint)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE P.Retired = 1 AND FUN_MOVADIAN_Loose(P) AND FUN_MOVADIAN_AskDue(P.SentAt, P.AskedAt, P.Answer)
   AND (P.MovadianID = iID
        OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                    WHERE M.ID = iID AND M.FactorID = P.FactorID AND COALESCE(M.Mozo, 1) = P.Mozo AND P.Mozo IN (1, 2)))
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

-- Whether record iID, awaiting its answer, is due to be asked by a round now
-- (FUN_MOVADIAN_AwaitingRecords): checked again once its send lock is held,
-- since another computer may have asked it since the round listed it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RecordDue(iID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT EXISTS (SELECT 1 FROM FUN_MOVADIAN_AwaitingRecords() AS A WHERE A.ID = iID) $$;

-- ---------------------------------------------------------------- packets nobody waits on

-- The packets the authority has not decided, for the user to see: every one
-- no record waits on as its own (let go by hand, of records removed, of
-- invoices deleted), retired ones too, and every one a record still waits on
-- that the authority has not found (it never answered about it, or said it
-- does not know it), with that record (WaitedBy, its serial and status):
-- what each went as, when it went and was last asked about, the authority's
-- last answer, whether it is retired, and why it is still asked about by
-- itself (FUN_MOVADIAN_StillNeeded).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_UnansweredPackets();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_UnansweredPackets()
RETURNS TABLE (ID bigint, Mozo smallint, Factor_Num bigint, Factor_Date char(10), Serial bigint, TAXID text,
               UID text, REFID text, Ersal_Date char(10), Ersal_Time text, SentAt timestamp, AskedAt timestamp,
               Answer text, Retired boolean, RetiredAt timestamp, InvoiceGone boolean, Needed text,
               WaitedBy bigint, WaitedBySerial bigint, WaitedByStatus text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.Mozo, P.Factor_Num, P.Factor_Date, P.Serial, P.TAXID, P.UID, P.REFID, P.Ersal_Date, P.Ersal_Time,
       P.SentAt, P.AskedAt, P.Answer, P.Retired = 1, P.RetiredAt,
       P.Mozo IN (1, 2) AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = P.FactorID),
       FUN_MOVADIAN_StillNeeded(P.ID), W.ID, W.Serial, W.Status
  FROM tbl_MovadianPacket AS P
  LEFT JOIN tbl_Movadian AS W
    ON W.ID = P.MovadianID AND FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
 WHERE P.Decision IS NULL
   AND (W.ID IS NULL OR NOT COALESCE((SELECT S.Found FROM FUN_MOVADIAN_StateOf(P.Answer) AS S), false))
 ORDER BY P.ID
$$;

-- Retires packet iPacketID now (FUN_MOVADIAN_Now), as the user asked: one
-- undecided that no record waits on is no longer asked about by itself at a
-- send or group inquiry and holds nothing back; it stays recorded and every
-- answer about it still decides it: one asked by hand, one asked before its
-- sale is sent again (FUN_MOVADIAN_RetiredOfRecord), one asked when a packet
-- under its tax id is refused (FUN_MOVADIAN_PacketsUnder); and it is asked
-- by itself again once its acceptance would matter
-- (FUN_MOVADIAN_StillNeeded). Refused, saying why, for one decided, one a
-- record waits on, one retired already, or one still needed.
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
  IF FUN_MOVADIAN_RecordAwaits(vP.MovadianID, vP.LetGo, vP.UID, vP.REFID) THEN
    RAISE EXCEPTION 'صورت حسابی منتظر پاسخ این بسته است؛ برای آن «ویرایش پیشرفته صورت حساب» (F10) را به کار ببرید'
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  IF FUN_MOVADIAN_StillNeeded(iPacketID) IS NOT NULL THEN
    RAISE EXCEPTION 'این بسته کنار گذاشته نشد: %', FUN_MOVADIAN_StillNeeded(iPacketID)
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  UPDATE tbl_MovadianPacket AS P SET Retired = 1, RetiredAt = FUN_MOVADIAN_Now(), LetGo = 1 WHERE P.ID = iPacketID;
END
$$;
