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

-- The main tax ids what packet iPacketID is weighed over: its sale's (every
-- main of it, FUN_MOVADIAN_SaleMains), and the main it went under or refers to.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_MainsOf(iPacketID bigint)
RETURNS text[]
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT ARRAY(SELECT DISTINCT X FROM unnest(CASE WHEN P.FactorID IS NOT NULL THEN FUN_MOVADIAN_SaleMains(P.FactorID) END
                                           || ARRAY[(CASE WHEN P.Mozo = 1 THEN P.TAXID ELSE P.Marja_TAXID END)::text]) AS X
              WHERE X IS NOT NULL)
  FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID
$$;

-- Whether the answer about packet iPacketID, undecided, can change what the
-- authority holds (FUN_MOVADIAN_HeldUnder): what is held were it accepted
-- differs from what is held were it refused. Under a tax id the authority
-- holds by another packet it can only be refused: its answer changes nothing.
-- One without a tax id (an older version sent it, and the books know it by
-- its uid alone) has no place there: its answer is taken to matter.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Matters(iPacketID bigint)
RETURNS boolean
LANGUAGE sql STABLE AS
$$
SELECT P.TAXID IS NULL
       OR (SELECT jsonb_agg(jsonb_build_array(H.TaxID, H.Held, H.Prints) ORDER BY H.TaxID)
             FROM FUN_MOVADIAN_HeldUnder(A.Mains, iPacketID, 'S') AS H WHERE H.Mozo = 1)
          IS DISTINCT FROM
          (SELECT jsonb_agg(jsonb_build_array(H.TaxID, H.Held, H.Prints) ORDER BY H.TaxID)
             FROM FUN_MOVADIAN_HeldUnder(A.Mains, iPacketID, 'F') AS H WHERE H.Mozo = 1)
  FROM tbl_MovadianPacket AS P
 CROSS JOIN (SELECT FUN_MOVADIAN_MainsOf(iPacketID) AS Mains) AS A
 WHERE P.ID = iPacketID AND P.Decision IS NULL
$$;

-- Whether record R, sent, would take packet P were the authority holding it
-- instead of going again: R's own, or one of R's invoice and subject (a main
-- record's earlier mains, a correction's earlier corrections), which R may
-- otherwise follow under another tax id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakenBy(P tbl_MovadianPacket, R tbl_Movadian)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT R.ID = P.MovadianID OR (P.Mozo IN (1, 2) AND R.FactorID = P.FactorID AND COALESCE(R.Mozo, 1) = P.Mozo)
$$;

-- Whether packet P, undecided, may be the one the authority holds its tax id
-- by, on the word of its refusal of another packet under that tax id as
-- holding it already: P went before the first such refusal was learnt and
-- has not been answered since (the authority decided the holder before it
-- refused the other, so an answer after that would have said so; later
-- refusals add nothing). A hand's let-go or retirement of P is a claim this
-- word overturns.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_MayHoldTaken(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.Decision IS NULL
   AND COALESCE((SELECT min(T.DecidedSeq) FROM tbl_MovadianPacket AS T
                  WHERE T.TAXID = P.TAXID AND T.ID <> P.ID AND T.TaxIdTaken = 1)
                > GREATEST(COALESCE(P.SentSeq, 0), COALESCE(P.AnsweredSeq, 0)), false)
$$;

-- Whether packet P is asked before record R is sent: one R would take
-- (FUN_MOVADIAN_TakenBy), and for a correction or a cancellation a main
-- packet under the tax id it names: whether the authority holds that main,
-- and with what, decides whether it goes.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskedBefore(P tbl_MovadianPacket, R tbl_Movadian)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT FUN_MOVADIAN_TakenBy(P, R) OR (R.Mozo IN (2, 3) AND P.Mozo = 1 AND P.TAXID = FUN_MOVADIAN_IdKey(R.Marja_TAXID))
$$;

-- Whether the books go on without packet iPacketID's answer: a record that
-- may be sent would take it, and asks it before it goes (FUN_MOVADIAN_TakenBy,
-- FUN_MOVADIAN_PacketsBeforeSend), or it is a main packet of a sale in the
-- books with no main record, asked before the one collected for it goes. A
-- main packet a follow-up names is asked before that goes too, but nothing
-- goes on without its answer: a lost one never gives it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskedBeforeSend(iPacketID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS R WHERE FUN_MOVADIAN_Sendable(R.Status) AND FUN_MOVADIAN_TakenBy(P, R))
    OR (P.Mozo = 1 AND P.FactorID IS NOT NULL
        AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS R WHERE R.FactorID = P.FactorID AND COALESCE(R.Mozo, 1) = 1))
  FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID
$$;

-- Why packet iPacketID, undecided, is still needed: its answer can change
-- what the authority holds (FUN_MOVADIAN_Matters), and the books go on
-- without it: a hand's claim that its tax id is held rests on it, or nothing
-- asks it before what hangs on it is done (FUN_MOVADIAN_AskedBeforeSend). A
-- short label for the list and the sentence the user reads; no row when it
-- is not needed.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Need(iPacketID bigint)
RETURNS TABLE (Label text, Why text)
LANGUAGE sql STABLE AS
$$
SELECT X.Label, X.Why || '، پس تا پاسخ آن معلوم نشود پرسیده می شود'
  FROM tbl_MovadianPacket AS P
  CROSS JOIN LATERAL (
    SELECT EXISTS (SELECT 1 FROM FUN_MOVADIAN_HeldUnder(ARRAY[(CASE WHEN P.Mozo = 1 THEN P.TAXID
                                                                   ELSE P.Marja_TAXID END)::text]) AS H
                    WHERE H.Mozo = P.Mozo AND H.TaxID = P.TAXID AND H.Said IS NULL AND H.Holds = 'S') AS Claimed) AS C
  CROSS JOIN LATERAL (
    SELECT CASE
             WHEN P.Mozo IN (1, 2) AND P.FactorID IS NULL THEN 'فاکتور حذف شده'
             WHEN C.Claimed THEN 'ارسال موفق به دست'
             WHEN P.Mozo = 1
                  AND EXISTS (SELECT 1 FROM unnest(FUN_MOVADIAN_SaleMains(P.FactorID)) AS O (TaxID)
                               WHERE O.TaxID IS DISTINCT FROM P.TAXID)
             THEN 'بسته اصلی دیگر'
             WHEN P.Mozo = 1 THEN 'اصلی'
             WHEN P.Mozo = 2 AND P.MovadianID IS NULL THEN 'اصلاحی برداشته شده'
             WHEN P.Mozo = 2 THEN 'اصلاحی'
             WHEN EXISTS (SELECT 1 FROM tbl_Movadian AS M
                           WHERE M.Mozo = 3 AND FUN_MOVADIAN_Key(M.Marja_TAXID) = P.Marja_TAXID
                             AND NOT FUN_MOVADIAN_Accepted(M.Status) AND FUN_MOVADIAN_IdKey(M.TAXID) IS DISTINCT FROM P.TAXID)
             THEN 'ابطالی دیگر'
             ELSE 'ابطالی' END AS Label) AS L
  CROSS JOIN LATERAL (
    SELECT 'لازم: ' || L.Label AS Label,
           CASE L.Label
             WHEN 'فاکتور حذف شده'
             THEN 'فاکتور این بسته حذف شده است؛ اگر سازمان امور مالیاتی آن را پذیرفته باشد صورت حساب ابطالی آن لازم است'
             WHEN 'ارسال موفق به دست'
             THEN 'صورت حساب این بسته به دست «ارسال موفق» شده است؛ آنچه سازمان امور مالیاتی از این فاکتور نگه می دارد '
                  'از پاسخ این بسته معلوم می شود و اگر آن را نپذیرفته باشد صورت حساب باید دوباره فرستاده شود'
             WHEN 'بسته اصلی دیگر'
             THEN 'بسته دیگری از همین فاکتور با شماره مالیاتی دیگری فرستاده شده است؛ اگر سازمان امور مالیاتی هر دو را '
                  'بپذیرد صورت حساب ابطالی یکی از آنها لازم است'
             WHEN 'اصلی'
             THEN 'اگر سازمان امور مالیاتی این بسته را پذیرفته باشد فاکتور آن نزد سازمان با همین بسته نگه داشته می شود'
             WHEN 'اصلاحی برداشته شده'
             THEN 'صورت حساب اصلاحی این بسته برداشته شده است؛ اگر سازمان امور مالیاتی آن را پذیرفته باشد صورت حساب '
                  'اصلاحی دیگری لازم است تا آنچه نگه می دارد با دفاتر یکی شود'
             WHEN 'اصلاحی'
             THEN 'اگر سازمان امور مالیاتی این صورت حساب اصلاحی را پذیرفته باشد آنچه از این فاکتور نگه می دارد همان است '
                  'که این بسته برد، و دفاتر باید با آن سنجیده شوند'
             WHEN 'ابطالی دیگر'
             THEN 'صورت حساب ابطالی دیگری از همان صورت حساب با شماره مالیاتی دیگری فرستاده می شود؛ سازمان امور مالیاتی '
                  'هر صورت حساب را یک بار ابطال می کند و اگر این بسته را پذیرفته باشد آن یکی همیشه رد می شود'
             ELSE 'اگر سازمان امور مالیاتی این صورت حساب ابطالی را پذیرفته باشد فاکتور آن نزد سازمان باطل شده است'
           END AS Why) AS X
 WHERE P.ID = iPacketID AND P.Decision IS NULL AND FUN_MOVADIAN_Matters(iPacketID)
   AND (C.Claimed OR NOT FUN_MOVADIAN_AskedBeforeSend(iPacketID))
$$;

-- Why packet iPacketID is still needed (FUN_MOVADIAN_Need); NULL when it is not.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StillNeeded(iPacketID bigint)
RETURNS text
LANGUAGE sql STABLE AS
$$ SELECT N.Why FROM FUN_MOVADIAN_Need(iPacketID) AS N $$;

-- Whether packet P, undecided, is asked about by itself: its answer can
-- change what the authority holds, the user did not retire it as never
-- received (or the authority's word overturned that:
-- FUN_MOVADIAN_MayHoldTaken), and, retired aside, it is still needed
-- (nothing else asks it).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_AskedByItself(bigint, smallint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AskedByItself(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE AS
$$
SELECT (P.NotReceived = 0 OR FUN_MOVADIAN_MayHoldTaken(P))
   AND CASE WHEN P.Retired = 0 THEN FUN_MOVADIAN_Matters(P.ID) ELSE FUN_MOVADIAN_StillNeeded(P.ID) IS NOT NULL END
$$;

-- Whether packet P is undecided, can be asked about and no record waits on
-- it as its own: the packets the books ask about apart from their records.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Loose(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.Decision IS NULL AND FUN_MOVADIAN_Askable(P.UID, P.REFID)
   AND NOT FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
$$;

-- Whether loose packet P is one a round asks about by itself now: due (or
-- its last answer came before the authority refused another packet under
-- its tax id as held already: FUN_MOVADIAN_MayHoldTaken), and asked about by
-- itself (FUN_MOVADIAN_AskedByItself).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RoundAsks(P tbl_MovadianPacket)
RETURNS boolean
LANGUAGE sql STABLE AS
$$
SELECT FUN_MOVADIAN_Loose(P)
   AND (FUN_MOVADIAN_AskDue(P.SentAt, P.AskedAt, P.Answer) OR FUN_MOVADIAN_MayHoldTaken(P))
   AND FUN_MOVADIAN_AskedByItself(P)
$$;

-- The packets still undecided that no record waits on as its own (let go by
-- hand, of records removed, of invoices deleted), asked about by themselves
-- (FUN_MOVADIAN_AskedByItself), that are due to be asked about now
-- (FUN_MOVADIAN_AskDue), with the fiscal id each went under; Taken: asked
-- for the refusal of another under its tax id as held already
-- (FUN_MOVADIAN_MayHoldTaken), the ask that refusal owed. Asked about at
-- a send or group inquiry (FUN_MOVADIAN_PacketAnswer); a record that waits is
-- asked about itself (FUN_MOVADIAN_AwaitingRecords).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_LoosePackets(timestamp);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_LoosePackets();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LoosePackets()
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text, Taken boolean)
LANGUAGE sql STABLE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta, FUN_MOVADIAN_MayHoldTaken(P) FROM tbl_MovadianPacket AS P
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
-- record waits on as its own and that may be the one the authority holds it
-- by (FUN_MOVADIAN_MayHoldTaken): asked about once a packet sent under it
-- was refused as holding it already (the authority takes a tax id once, and
-- the books then take the one it holds). A refusal for what a packet
-- carried says nothing of them.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsUnder(sTaxID text)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta FROM tbl_MovadianPacket AS P
 WHERE FUN_MOVADIAN_Loose(P) AND P.TAXID = FUN_MOVADIAN_IdKey(sTaxID) AND FUN_MOVADIAN_MayHoldTaken(P)
 ORDER BY P.ID
$$;

-- The packets asked about before record iID is sent
-- (FUN_MOVADIAN_AskedBefore): undecided, no record waiting on them as its
-- own, whether a hand let them go or retired them, due or not: the authority
-- may have taken one since it was last asked, and the record then takes it
-- instead of going again (maybe under another tax id, when a second would be
-- needless). One the record would take (FUN_MOVADIAN_TakenBy) is asked
-- whatever its answer changes now: once the record's packet is gone the
-- authority may decide them in either order, and only an answer learnt
-- before it goes tells which it took last. A main a follow-up names, when
-- its answer can change what the authority holds (FUN_MOVADIAN_Matters).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_RetiredOfRecord(bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketsBeforeSend(iID bigint)
RETURNS TABLE (ID bigint, MovadianID bigint, UID text, REFID text, Yekta text)
LANGUAGE sql STABLE AS
$$
SELECT P.ID, P.MovadianID, P.UID, P.REFID, P.Yekta
  FROM tbl_MovadianPacket AS P
  JOIN tbl_Movadian AS R ON R.ID = iID
 WHERE FUN_MOVADIAN_Loose(P) AND FUN_MOVADIAN_AskedBefore(P, R)
   AND (FUN_MOVADIAN_TakenBy(P, R) OR FUN_MOVADIAN_Matters(P.ID))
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

-- Why packet iPacketID cannot be retired now, in the user's words; NULL when
-- it can: one decided, one retired already (aside while nothing needs it, or
-- as never received), one a record waits on (its way out is that record's
-- advanced edit), one under a tax id a record was set accepted by hand (the
-- hand said the site shows it: the record is let go first), and one still
-- needed (FUN_MOVADIAN_Need) before the authority has not found it a day
-- after it went (it may yet be in the authority's queue).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RetireRefusal(iPacketID bigint)
RETURNS text
LANGUAGE sql STABLE AS
$$
SELECT CASE
         WHEN P.ID IS NULL OR P.Decision IS NOT NULL
         THEN 'سازمان امور مالیاتی درباره این بسته تصمیم گرفته است و کنار گذاشتن آن لازم نیست'
         WHEN FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
         THEN 'صورت حسابی منتظر پاسخ این بسته است؛ برای آن «ویرایش پیشرفته صورت حساب» (F10) را به کار ببرید'
         WHEN P.NotReceived = 1 OR (P.Retired = 1 AND N.Why IS NULL)
         THEN 'این بسته پیش تر کنار گذاشته شده است'
         WHEN N.Label LIKE '%ارسال موفق به دست'
         THEN 'این بسته کنار گذاشته نشد: ' || N.Why || '. اگر آن را در کارپوشه خود در سایت سازمان امور مالیاتی '
              'نمی بینید، وضعیت آن صورت حساب را در «ویرایش پیشرفته صورت حساب» (F10) FAILED کنید'
         WHEN N.Why IS NOT NULL
              AND NOT (COALESCE(P.SentAt, '-infinity') <= FUN_MOVADIAN_Now() - interval '1 day'
                       AND NOT COALESCE((SELECT S.Found FROM FUN_MOVADIAN_StateOf(P.Answer) AS S), true))
         THEN 'این بسته کنار گذاشته نشد: ' || N.Why || '. اگر یک روز پس از ارسال هم سازمان آن را پیدا نکند، می توانید '
              'آن را به عنوان بسته ای که به سازمان نرسیده است کنار بگذارید'
       END
  FROM (SELECT iPacketID AS ID) AS K
  LEFT JOIN tbl_MovadianPacket AS P ON P.ID = K.ID
  LEFT JOIN LATERAL (SELECT * FROM FUN_MOVADIAN_Need(P.ID)) AS N ON true
$$;

-- Retires packet iPacketID now (FUN_MOVADIAN_Now), as the user asked, unless
-- refused (FUN_MOVADIAN_RetireRefusal, said in the refusal). One nothing
-- needs yet is set aside: no longer asked about by itself at a send or group
-- inquiry, nor holding anything back, and asked by itself again once its
-- answer is needed (FUN_MOVADIAN_Need). One still needed is retired as never
-- received, on the user's word that the authority's site does not show it:
-- counted as refused until an answer about it comes, and no longer asked
-- about by itself. Either stays recorded and every answer about it decides
-- it: one asked by hand, one asked before its sale is sent again
-- (FUN_MOVADIAN_PacketsBeforeSend), one asked when a packet under its tax id is
-- refused (FUN_MOVADIAN_PacketsUnder). bNotReceived: how the user was asked
-- (as never received, or aside; NULL: either); retired otherwise meanwhile
-- it is refused, nothing changed.
DROP FUNCTION IF EXISTS SP_MOVADIAN_RetirePacket(bigint, timestamp);
DROP FUNCTION IF EXISTS SP_MOVADIAN_RetirePacket(bigint);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_RetirePacket(iPacketID bigint, bNotReceived boolean DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vRefusal text;
  vNotReceived boolean;
BEGIN
  PERFORM FUN_MOVADIAN_LockConcerned(NULL, ARRAY[iPacketID]);
  PERFORM 1 FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID FOR UPDATE;
  vRefusal := FUN_MOVADIAN_RetireRefusal(iPacketID);
  IF vRefusal IS NOT NULL THEN
    RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  vNotReceived := FUN_MOVADIAN_StillNeeded(iPacketID) IS NOT NULL;
  IF bNotReceived IS DISTINCT FROM vNotReceived AND bNotReceived IS NOT NULL THEN
    RAISE EXCEPTION 'آنچه پاسخ این بسته در آن اثر دارد در این فاصله عوض شده است و چیزی ثبت نشد؛ آن را دوباره ببینید'
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  UPDATE tbl_MovadianPacket AS P
     SET Retired = 1, RetiredAt = FUN_MOVADIAN_Now(), LetGo = 1, NotReceived = CASE WHEN vNotReceived THEN 1 ELSE 0 END
   WHERE P.ID = iPacketID;
END
$$;

-- The packets the authority has not decided, for the user to see: every one
-- no record waits on as its own (let go by hand, of records removed, of
-- invoices deleted) whose answer can still change what the authority holds
-- (FUN_MOVADIAN_Matters), retired ones too, and every one a record still
-- waits on that the authority has not found (it never answered about it, or
-- said it does not know it), with that record (WaitedBy, its serial and
-- status): what each went as, when it went and was last asked about, the
-- authority's last answer, whether it is retired (aside, or as never
-- received), why one no record waits on is still needed (FUN_MOVADIAN_Need:
-- its label and sentence), and why it cannot be retired now
-- (FUN_MOVADIAN_RetireRefusal).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_UnansweredPackets();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_UnansweredPackets()
RETURNS TABLE (ID bigint, Mozo smallint, Factor_Num bigint, Factor_Date char(10), Serial bigint, TAXID text,
               UID text, REFID text, Ersal_Date char(10), Ersal_Time text, SentAt timestamp, AskedAt timestamp,
               Answer text, Retired boolean, RetiredAt timestamp, NotReceived boolean, InvoiceGone boolean,
               NeededLabel text, Needed text, RetireRefusal text, WaitedBy bigint, WaitedBySerial bigint,
               WaitedByStatus text)
LANGUAGE sql STABLE AS
$$
SELECT P.ID, P.Mozo, P.Factor_Num, P.Factor_Date, P.Serial, P.TAXID, P.UID, P.REFID, P.Ersal_Date, P.Ersal_Time,
       P.SentAt, P.AskedAt, P.Answer, P.Retired = 1, P.RetiredAt, P.NotReceived = 1,
       P.Mozo IN (1, 2) AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = P.FactorID),
       CASE WHEN W.ID IS NULL THEN N.Label END, CASE WHEN W.ID IS NULL THEN N.Why END,
       FUN_MOVADIAN_RetireRefusal(P.ID), W.ID, W.Serial, W.Status
  FROM tbl_MovadianPacket AS P
  LEFT JOIN tbl_Movadian AS W
    ON W.ID = P.MovadianID AND FUN_MOVADIAN_RecordAwaits(P.MovadianID, P.LetGo, P.UID, P.REFID)
  LEFT JOIN LATERAL (SELECT * FROM FUN_MOVADIAN_Need(P.ID)) AS N ON true
 WHERE P.Decision IS NULL
   AND CASE WHEN W.ID IS NULL THEN FUN_MOVADIAN_Matters(P.ID)
            ELSE NOT COALESCE((SELECT S.Found FROM FUN_MOVADIAN_StateOf(P.Answer) AS S), false) END
 ORDER BY P.ID
$$;
