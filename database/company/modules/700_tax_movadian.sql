-- Tax submission: submission records and the packets sent for them, the
-- submission serial, what each state means, sending and storing what the
-- authority answered, bringing the authority back to the books, the edits,
-- the settings, collecting the year's sale invoices into main records, and
-- the rows of one invoice as the tax invoice builder reads them.
--
-- What holds whatever order events come in: a packet is decided only by the
-- authority's own answer for that packet (accepted, or refused with its
-- errors); until then it stays in tbl_MovadianPacket, whatever the user does,
-- and is asked about at every send and group inquiry; whenever one is
-- decided, the authority is brought back to the books in the same
-- transaction (FUN_MOVADIAN_Reconcile).
--
-- Every function here takes its locks in one order, so that none waits for
-- another in a circle: the send lock of a record (only ever tried), the
-- invoice (its header row), the invoice's records (in ID order), the packets,
-- the serial lock.

-- ---------------------------------------------------------------- serials

-- Serialises everything that takes a submission serial or creates a record
-- (collection, corrections, cancellations) until the end of the calling
-- transaction, so two computers never take one serial, nor make two main
-- records or two cancellations of one packet. The last lock of all.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Lock()
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.MovadianSerial'), 0) $$;

-- The largest serial given: of a record, or of a packet (a tax id is made of
-- the serial and the day, so another record sent with a packet's serial
-- would carry that packet's tax id).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LastSerial()
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT GREATEST(COALESCE((SELECT MAX(Serial) FROM tbl_Movadian), 0),
                   COALESCE((SELECT MAX(Serial) FROM tbl_MovadianPacket), 0)) $$;

-- The next submission serial: the largest given plus one. Takes the lock
-- above; the caller inserts within the same transaction.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NextSerial()
RETURNS bigint
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_MOVADIAN_Lock();
  RETURN FUN_MOVADIAN_LastSerial() + 1;
END
$$;

-- Whether serial iSerial is another's than record iOwnID's (0: a new
-- record): another record's, or the serial of a packet sent for another
-- record or for one removed since.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SerialTaken(iSerial bigint, iOwnID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.Serial = iSerial AND M.ID <> iOwnID)
    OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                WHERE P.Serial = iSerial AND P.MovadianID IS DISTINCT FROM iOwnID)
$$;

-- ---------------------------------------------------------------- keys

-- The key a stored status, tax id, reference number or uid is read and
-- compared by: the white space around it is no part of it (blanks, tabs, line
-- ends, the no-break and the other Unicode spaces: what the program trims),
-- and none is ''. The program's TMovadianStates::Key is the same.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Key(sText text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT COALESCE(btrim(sText, E' \t\n\x0B\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000'), '')
$$;

-- The key a stored status is looked up by in the states below. A list joins
-- the states on it, once for the status's own row (K) and once more on
-- COALESCE(Status, '*') for the row that holds (S), so that a status not
-- listed takes the row for any other, and a long list is read at once rather
-- than a call per record:
--   LEFT JOIN FUN_MOVADIAN_States() AS K ON K.Status = FUN_MOVADIAN_StateKey(M.Status)
--   JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(K.Status, '*')
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StateKey(sStatus text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT FUN_MOVADIAN_Key(sStatus) $$;

-- The key a tax id, reference number or uid is stored under: NULL for none.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_IdKey(sText text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT NULLIF(FUN_MOVADIAN_Key(sText), '') $$;

-- Whether the authority can be asked about a packet: it has a uid or a
-- reference number to be asked by.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Askable(sUID text, sRefID text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT FUN_MOVADIAN_Key(sUID) <> '' OR FUN_MOVADIAN_Key(sRefID) <> '' $$;

-- ---------------------------------------------------------------- what a state means

-- What the user does about a record that waits for its answer: wait for the
-- authority first, and only then let it go.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WayOut()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT 'پاسخ سازمان امور مالیاتی معمولاً ظرف چند ساعت می رسد؛ تا آن زمان صبر کنید و وضعیت آن را استعلام کنید '
       '(F3). اگر یک روز پس از ارسال هم این صورت حساب در کارپوشه شما در سایت سازمان امور مالیاتی نیامده است، در '
       '«ویرایش پیشرفته صورت حساب» (F10) وضعیت آن را FAILED کنید تا دوباره فرستاده شود؛ بسته پیشین همچنان از '
       'سازمان پرسیده می شود و اگر هر دو پذیرفته شوند، صورت حساب ابطالی یکی از آنها خودکار صادر می شود.'::text
$$;

-- Every state a submission record can be in and what it means, written once:
-- every reader on the server and in the program asks here (the list's texts,
-- colours, status filter and ticks, the send and the inquiry, the invoice's
-- edit and delete, the record's edits, the advanced edit, what decides a
-- packet). Status '' stands for none (NULL or blank); the row whose Status is
-- NULL for any status not listed (typed by hand or brought by an import),
-- which waits: its request may be with the authority.
--   Caption          what the list shows (NULL: the stored text itself)
--   Colour           the colour of that text (NULL: the list's own)
--   Kind             R ready, F refused, S accepted, W waiting for an answer,
--                    N sent without an answer
--   Sendable         may be ticked and sent, and its record edited
--   Awaits           its answer is awaited: asked about at every inquiry and
--                    send, its invoice neither edited nor deleted meanwhile
--   GoesWithInvoice  removed by its invoice's delete (a cancellation never is)
--   Filters          the positions of the list's status filter that show it
--                    (0 all but the accepted, 1 all, 2 ready, 3 refused,
--                    4 waiting, 5 not found, 6 accepted)
--   ByHand           offered by the advanced edit
--   Advice           what the user does when it waits
--   Decides          what the authority's answer with this status decides of
--                    the packet it was asked about: S accepted, F refused;
--                    NULL nothing (not known there, still in its queue: the
--                    packet may yet be accepted)
--   Ord              the order of the states
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StateOf(text);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_States();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_States()
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Decides text, Ord integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT V.* FROM (SELECT FUN_MOVADIAN_WayOut() AS WayOut) AS A, LATERAL (VALUES
  (''::text, 'آماده ارسال'::text, NULL::text, 'R'::text, true, false, true, ARRAY[0, 1, 2], false, NULL::text,
   NULL::text, 1),
  ('SUCCESS', 'ارسال موفق', '#008000', 'S', false, false, false, ARRAY[1, 6], true, NULL, 'S', 2),
  ('FAILED', 'خطا در ارسال', '#FF0000', 'F', true, false, true, ARRAY[0, 1, 3], true, NULL, 'F', 3),
  ('PENDING', 'منتظر استعلام', '#0000FF', 'W', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, NULL, 4),
  ('IN_PROGRESS', 'درحال بررسی', '#800080', 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, 5),
  ('NOT_FOUND', 'پیدا نشد', '#800000', 'W', false, true, false, ARRAY[0, 1, 4, 5], false, A.WayOut, NULL, 6),
  ('SENDING', 'در حال ارسال', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, 7),
  ('NO_ANSWER', 'بدون پاسخ', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, NULL, 8),
  (NULL, NULL, NULL, 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, 9)
) AS V
$$;

-- The state of one stored status: its row above.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StateOf(sStatus text)
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Decides text, Ord integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT S.* FROM FUN_MOVADIAN_States() AS S
 WHERE S.Status IS NOT DISTINCT FROM
       (SELECT K.Status FROM FUN_MOVADIAN_States() AS K WHERE K.Status = FUN_MOVADIAN_StateKey(sStatus))
$$;

-- Whether a record's request may be with the authority without its answer
-- known (the state's Awaits).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AwaitsAnswer(sStatus text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT S.Awaits FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- Whether a record may be ticked and sent (the state's Sendable).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Sendable(sStatus text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT S.Sendable FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- Whether a record was accepted by the authority.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Accepted(sStatus text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT S.Kind = 'S' FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- What the authority's answer sStatus decides of the packet asked about: 'S'
-- accepted, 'F' refused, NULL nothing (the state's Decides).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Decision(sStatus text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT S.Decides FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- Whether the list's status filter at position iFilter shows a record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Listed(sStatus text, iFilter integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT iFilter = ANY (S.Filters) FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- Whether a submission record goes with its invoice's delete: one the
-- authority never accepted nor may hold (the state's GoesWithInvoice), except
-- a cancellation, which outlives its invoice.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_GoesWithInvoice(iMozo integer, sStatus text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(iMozo, 1) <> 3 AND S.GoesWithInvoice FROM FUN_MOVADIAN_StateOf(sStatus) AS S $$;

-- What the user reads when a change waits for the authority's answer about
-- what was sent: sWhat cannot be done (" فاکتور را نمی توان ویرایش کرد"),
-- then how to go on (sAgain), then the way out of the wait.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AwaitedText(sWhat text, sAgain text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT format('ارسال این فاکتور به سامانه مودیان هنوز منتظر پاسخ سازمان امور مالیاتی است و تا پاسخ آن معلوم '
              'نشود %s. ابتدا در فهرست صورت حساب های مودیان وضعیت آن را استعلام کنید (F3)، سپس %s. %s',
              sWhat, sAgain, FUN_MOVADIAN_WayOut())
$$;

-- The refusal of an edit (bDelete false) or a delete of the invoices given
-- (an invoice and its consumption invoice) while a submission record of one
-- awaits the authority's answer: the authority may yet accept what it holds,
-- and a change made meanwhile would reach it neither as a correction nor as
-- a cancellation. NULL when none awaits. The invoice save and delete refuse
-- with it holding the invoice; the invoice window asks first.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AnswerAwaited(iFactorIDs bigint[], bDelete boolean)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT FUN_MOVADIAN_AwaitedText(CASE WHEN bDelete THEN 'فاکتور را نمی توان حذف کرد' ELSE 'فاکتور را نمی توان ویرایش کرد' END,
                                CASE WHEN bDelete THEN 'دوباره حذف کنید' ELSE 'دوباره ذخیره کنید' END)
 WHERE EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.FactorID = ANY (iFactorIDs) AND FUN_MOVADIAN_AwaitsAnswer(M.Status))
$$;

-- ---------------------------------------------------------------- locks

-- The send lock of record iID: a record being sent (or asked about) is held by
-- the sending session, from before its request until its answer is stored;
-- another computer finding it held leaves it alone, and the advanced edit
-- refuses it. A lost session lets go by itself. Its key is made here only.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SendLockKey(iID bigint)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (hashtext('Kelvaro.MovadianSend')::bigint << 32) + (iID % 2147483647) $$;

-- Tries the send lock of record iID for the session, or (bXact) for the
-- calling transaction; never waits. True when taken.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_TrySendLock(bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TrySendLock(iID bigint, bXact boolean DEFAULT false)
RETURNS boolean
LANGUAGE sql AS
$$
SELECT CASE WHEN bXact THEN pg_try_advisory_xact_lock(FUN_MOVADIAN_SendLockKey(iID))
            ELSE pg_try_advisory_lock(FUN_MOVADIAN_SendLockKey(iID)) END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SendUnlock(iID bigint)
RETURNS boolean
LANGUAGE sql AS
$$ SELECT pg_advisory_unlock(FUN_MOVADIAN_SendLockKey(iID)) $$;

-- Whether another computer's send or inquiry holds record iID now.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Busy(iID bigint)
RETURNS boolean
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_TrySendLock(iID) THEN
    PERFORM FUN_MOVADIAN_SendUnlock(iID);
    RETURN false;
  END IF;
  RETURN true;
END
$$;

-- What the user reads when another computer's send or inquiry holds a record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BusyText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT 'این صورت حساب هم اکنون از رایانه دیگری در حال ارسال یا استعلام است؛ پس از پایان آن دوباره امتحان کنید'::text $$;

-- The invoice of record iID (NULL: none, or the record is gone).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceOf(iID bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID $$;

-- The three holds on an invoice, weakest first. Key share: it is neither
-- deleted nor saved meanwhile (both lock it for update), and a delete under
-- way is waited for. Share, with its rows: what a packet is built from stays
-- as read until the commit. For update: what the tax records' edits take, as
-- the invoice's own save and delete do.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceKeyShare(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR KEY SHARE;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceShare(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR SHARE;
  PERFORM 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID ORDER BY D.ID FOR SHARE;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceForUpdate(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR UPDATE;
END
$$;

-- Locks the records of invoice iFactorID and record iID (either may be NULL)
-- for update, in ID order, after the invoice's own lock.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockRecords(iFactorID bigint, iID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Movadian AS M
   WHERE (iFactorID IS NOT NULL AND M.FactorID = iFactorID) OR M.ID = iID
   ORDER BY M.ID FOR UPDATE;
END
$$;

-- The invoices packet iPacketID concerns: its own, and the invoice of the
-- main packet a correction or cancellation of it refers to (none NULL).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketInvoices(iPacketID bigint)
RETURNS SETOF bigint
LANGUAGE sql STABLE AS
$$
SELECT X.F FROM (
  SELECT P.FactorID AS F FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID
  UNION ALL SELECT O.FactorID FROM tbl_MovadianPacket AS P
              JOIN tbl_MovadianPacket AS O ON O.Mozo = 1 AND O.TAXID = P.Marja_TAXID
             WHERE P.ID = iPacketID AND P.Mozo IN (2, 3)) AS X
 WHERE X.F IS NOT NULL
$$;

-- Takes the locks a change of what the authority holds for record iID and
-- packet iPacketID needs (either may be NULL), in the order above: every
-- invoice concerned (the record's, the packet's, and the invoice of the main
-- packet a correction or cancellation refers to) with a key share, in id
-- order; then their records and the two given, in ID order. The packet itself
-- is locked by the caller after this.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockConcerned(iID bigint, iPacketID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vInvoices bigint[];
  vRecordOfPacket bigint := (SELECT P.MovadianID FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID);
BEGIN
  vInvoices := ARRAY(
    SELECT DISTINCT X.F FROM (
      SELECT M.FactorID AS F FROM tbl_Movadian AS M WHERE M.ID IN (iID, vRecordOfPacket)
      UNION ALL SELECT F FROM FUN_MOVADIAN_PacketInvoices(iPacketID) AS F
      UNION ALL SELECT O.FactorID FROM tbl_Movadian AS M
                  JOIN tbl_MovadianPacket AS O ON O.Mozo = 1 AND O.TAXID = FUN_MOVADIAN_Key(M.Marja_TAXID)
                 WHERE M.ID = iID AND M.Mozo IN (2, 3)
    ) AS X WHERE X.F IS NOT NULL ORDER BY 1);
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = ANY (vInvoices) ORDER BY H.FactorID FOR KEY SHARE;
  PERFORM 1 FROM tbl_Movadian AS M
   WHERE M.FactorID = ANY (vInvoices) OR M.ID IN (iID, vRecordOfPacket)
   ORDER BY M.ID FOR UPDATE;
END
$$;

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

-- ---------------------------------------------------------------- what was sent

-- Why record iID, and what its packet is built from (its invoice's gold and
-- export figures), cannot be changed now: it was accepted, or it or another
-- record of its invoice awaits the authority's answer. NULL when it can.
-- Read under the invoice's lock by the writes below, and by the windows
-- before they open.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_EditRefusal(iID bigint)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT CASE
         WHEN FUN_MOVADIAN_Accepted(M.Status) THEN 'صورت حساب ارسال شده امکان اصلاح وجود ندارد'
         WHEN FUN_MOVADIAN_AwaitsAnswer(M.Status)
              OR FUN_MOVADIAN_AnswerAwaited(ARRAY[M.FactorID], false) IS NOT NULL
         THEN FUN_MOVADIAN_AwaitedText('صورت حساب را نمی توان اصلاح کرد', 'دوباره اصلاح کنید')
       END
  FROM tbl_Movadian AS M WHERE M.ID = iID
$$;

-- Holds the invoice of record iID for update, as its save does, then the
-- invoice's records, and raises the refusal above. Raises too when the record
-- is gone. The invoice's id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockForEdit(iID bigint)
RETURNS bigint
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := FUN_MOVADIAN_InvoiceOf(iID);
  vRefusal text;
BEGIN
  PERFORM FUN_MOVADIAN_LockInvoiceForUpdate(vFactor);
  PERFORM FUN_MOVADIAN_LockRecords(vFactor, iID);
  IF NOT EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.ID = iID) THEN
    RAISE EXCEPTION 'این صورت حساب دیگر در فهرست نیست و چیزی ثبت نشد' USING ERRCODE = 'no_data_found';
  END IF;
  vRefusal := FUN_MOVADIAN_EditRefusal(iID);
  IF vRefusal IS NOT NULL THEN
    RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  RETURN vFactor;
END
$$;

-- The record edit of record iID: type, pattern, settlement and flight kind
-- (codes), and the pattern's texts, each checked against its column.
DROP FUNCTION IF EXISTS SP_MOVADIAN_EditRecord(bigint, integer, integer, integer, integer, text, text, text, text,
                                               text, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_EditRecord(iID bigint, KindSorat integer, Olgo integer, Tasvieh integer,
                                                  Belit_FlightKind integer, Peyman_Num text, Saderat_Parvaneh text,
                                                  Saderat_Gomrok text, Saderat_KotajNum text, Saderat_KotajDate text,
                                                  Bime_Num text, Bime_Elhagh text)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_MOVADIAN_LockForEdit(iID);
  PERFORM FUN_CheckText(Peyman_Num, 'شماره قرارداد', 50);
  PERFORM FUN_CheckText(Saderat_Parvaneh, 'شماره پروانه', 50);
  PERFORM FUN_CheckText(Saderat_Gomrok, 'کد گمرک', 50);
  PERFORM FUN_CheckText(Saderat_KotajNum, 'شماره کوتاژ', 50);
  PERFORM FUN_CheckText(Saderat_KotajDate, 'تاریخ کوتاژ', 50);
  PERFORM FUN_CheckText(Bime_Num, 'شماره بیمه', 50);
  PERFORM FUN_CheckText(Bime_Elhagh, 'شماره بیمه الحاقیه', 50);
  UPDATE tbl_Movadian AS M
     SET KindSorat = SP_MOVADIAN_EditRecord.KindSorat, Olgo = SP_MOVADIAN_EditRecord.Olgo,
         Tasvieh = SP_MOVADIAN_EditRecord.Tasvieh, Belit_FlightKind = SP_MOVADIAN_EditRecord.Belit_FlightKind,
         Peyman_Num = SP_MOVADIAN_EditRecord.Peyman_Num, Saderat_Parvaneh = SP_MOVADIAN_EditRecord.Saderat_Parvaneh,
         Saderat_Gomrok = SP_MOVADIAN_EditRecord.Saderat_Gomrok,
         Saderat_KotajNum = SP_MOVADIAN_EditRecord.Saderat_KotajNum,
         Saderat_KotajDate = SP_MOVADIAN_EditRecord.Saderat_KotajDate, Bime_Num = SP_MOVADIAN_EditRecord.Bime_Num,
         Bime_Elhagh = SP_MOVADIAN_EditRecord.Bime_Elhagh
   WHERE M.ID = iID;
END
$$;

-- The gold editor: the wage, profit, commission, their sum and the wage tax of
-- row iRowID of record iID's invoice, and the wage VAT percentage kept in the
-- settings.
DROP FUNCTION IF EXISTS SP_MOVADIAN_EditGold(bigint, bigint, numeric, numeric, numeric, numeric, numeric, numeric);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_EditGold(iID bigint, iRowID bigint, Ojrat numeric, Sod numeric,
                                                Amalkary numeric, GoldSum numeric, TaxOjrat numeric, VAT numeric)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := FUN_MOVADIAN_LockForEdit(iID);
BEGIN
  PERFORM FUN_CheckAmount(Ojrat, 'اجرت');
  PERFORM FUN_CheckAmount(Sod, 'سود فروشنده');
  PERFORM FUN_CheckAmount(Amalkary, 'حق العملکاری');
  PERFORM FUN_CheckAmount(GoldSum, 'جمع اجرت، سود و حق العملکاری');
  PERFORM FUN_CheckAmount(TaxOjrat, 'مالیات اجرت');
  PERFORM FUN_CheckNumber(VAT, 'درصد ارزش افزوده اجرت', 5, 2);
  UPDATE tbl_Factor_Detail AS D
     SET GOLD_Ojrat = Ojrat, GOLD_Sod = Sod, GOLD_Amalkary = Amalkary, GOLD_Sum = GoldSum, GOLD_TAXOjrat = TaxOjrat
   WHERE D.ID = iRowID AND D.FactorID = vFactor;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'این ردیف دیگر در فاکتور نیست و چیزی ثبت نشد' USING ERRCODE = 'no_data_found';
  END IF;
  UPDATE tbl_MovadianSetting SET VATGold = VAT;
END
$$;

-- The export editor: row iRowID's export figures of record iID's invoice.
DROP FUNCTION IF EXISTS SP_MOVADIAN_EditSaderat(bigint, bigint, numeric, numeric, text, numeric, numeric, numeric);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_EditSaderat(iID bigint, iRowID bigint, Vazn numeric, Arz numeric,
                                                   ArzKind text, ArzRate numeric, ArzeshRiali numeric,
                                                   ArzeshArzi numeric)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := FUN_MOVADIAN_LockForEdit(iID);
BEGIN
  PERFORM FUN_CheckNumber(Vazn, 'وزن خالص', 18, 3);
  PERFORM FUN_CheckNumber(Arz, 'میزان ارز', 25, 2);
  PERFORM FUN_CheckText(ArzKind, 'نوع ارز', 50);
  PERFORM FUN_CheckAmount(ArzRate, 'نرخ ارز');
  PERFORM FUN_CheckAmount(ArzeshRiali, 'ارزش ریالی');
  PERFORM FUN_CheckNumber(ArzeshArzi, 'ارزش ارزی', 25, 2);
  UPDATE tbl_Factor_Detail AS D
     SET SADERAT_Vazn = Vazn, SADERAT_Arz = Arz, SADERAT_ArzKind = ArzKind, SADERAT_ArzRate = ArzRate,
         SADERAT_ArzeshRiali = ArzeshRiali, SADERAT_ArzeshArzi = ArzeshArzi
   WHERE D.ID = iRowID AND D.FactorID = vFactor;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'این ردیف دیگر در فاکتور نیست و چیزی ثبت نشد' USING ERRCODE = 'no_data_found';
  END IF;
END
$$;
-- ---------------------------------------------------------------- settling by hand

-- The advanced edit of record iID as the user confirmed it: the status,
-- serial (NULL keeps it), reference tax id and correction date set by hand,
-- or the record removed (bRemove). sSeen is the status the dialog showed.
-- Refused while another computer's send or inquiry holds the record (its
-- answer would be lost), when the record changed since it was shown, for a
-- status the advanced edit does not offer (but none and the record's own),
-- and for a waiting status on a record with neither a reference number nor a
-- uid to be asked by. A status changed by hand, or the record removed, lets
-- its packets still awaiting their answer go, told so first by the window:
-- another may be sent for the invoice meanwhile, and they are still asked
-- about at every send and group inquiry (should the authority accept both, a
-- cancellation of one is written then). Set waiting again, its packet
-- holds back another again. A record whose invoice is gone already can never
-- be sent: let go to a state that may be sent, it goes as the invoice's
-- delete takes such a record. A record removed leaves what the authority is
-- owed without it written again (FUN_MOVADIAN_Reconcile, FUN_MOVADIAN_BringBack):
-- the books differing from what it last accepted, say, once a correction
-- whose packet it never got is removed. Returns what the user is told of
-- that; NULL when nothing. A status changed by hand replaces the record's
-- errors with what the hand did.
DROP FUNCTION IF EXISTS SP_MOVADIAN_AdvanceEdit(bigint, text, boolean, text, bigint, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_AdvanceEdit(iID bigint, sSeen text, bRemove boolean, sStatus text,
                                                   iSerial bigint, sMarja text, sDate text)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint;
  vRec tbl_Movadian%ROWTYPE;
  vWas record;
  vNew record;
  vGone boolean;
  vLeft boolean := false;
  vChanged boolean;  -- the status is set to another by hand
  vPackets bigint[];
BEGIN
  IF NOT FUN_MOVADIAN_TrySendLock(iID, true) THEN
    RAISE EXCEPTION '%', FUN_MOVADIAN_BusyText() USING ERRCODE = 'lock_not_available';
  END IF;
  vFactor := FUN_MOVADIAN_InvoiceOf(iID);
  PERFORM FUN_MOVADIAN_LockInvoiceKeyShare(vFactor);
  PERFORM FUN_MOVADIAN_LockRecords(vFactor, iID);
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'این صورت حساب دیگر در فهرست نیست و چیزی ثبت نشد' USING ERRCODE = 'no_data_found';
  END IF;
  SELECT * INTO vWas FROM FUN_MOVADIAN_StateOf(vRec.Status);
  IF FUN_MOVADIAN_StateKey(vRec.Status) <> FUN_MOVADIAN_StateKey(sSeen) THEN
    RAISE EXCEPTION 'وضعیت این صورت حساب در این فاصله «%» شده است و چیزی ثبت نشد؛ آن را دوباره ببینید',
      COALESCE(vWas.Caption, FUN_MOVADIAN_StateKey(vRec.Status)) USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  SELECT * INTO vNew FROM FUN_MOVADIAN_StateOf(CASE WHEN bRemove THEN vRec.Status ELSE sStatus END);
  vChanged := FUN_MOVADIAN_StateKey(sStatus) <> FUN_MOVADIAN_StateKey(vRec.Status);
  IF NOT bRemove THEN
    IF vChanged AND FUN_MOVADIAN_StateKey(sStatus) <> '' AND NOT vNew.ByHand THEN
      RAISE EXCEPTION 'وضعیت «%» را نمی توان به دست داد', sStatus USING ERRCODE = 'check_violation';
    END IF;
    IF vNew.Awaits AND NOT FUN_MOVADIAN_Askable(vRec.UID, vRec.REFID) AND vChanged THEN
      RAISE EXCEPTION 'این صورت حساب شماره پیگیری و کد رهگیری ندارد و از سازمان پرسیده نمی شود؛ وضعیت «%» را نمی گیرد',
        COALESCE(vNew.Caption, sStatus) USING ERRCODE = 'check_violation';
    END IF;
    PERFORM FUN_CheckText(sMarja, 'شماره مالیاتی مرجع', 100);
    IF COALESCE(btrim(sDate), '') <> '' THEN
      PERFORM FUN_CheckSolarDate(sDate, 'تاریخ صورت حساب اصلاحی / ابطالی');
    END IF;
  END IF;
  vGone := vRec.FactorID IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vRec.FactorID);
  IF bRemove OR (vChanged AND NOT vNew.Awaits) THEN
    -- what it sent stays asked about, but holds nothing back any more
    UPDATE tbl_MovadianPacket AS P SET LetGo = 1 WHERE P.MovadianID = iID AND P.Decision IS NULL;
    vLeft := FOUND;
  ELSIF vChanged AND vNew.Awaits THEN
    -- waiting again: the packet of its uid or reference number is its own again
    UPDATE tbl_MovadianPacket AS P SET LetGo = 0
     WHERE P.MovadianID = iID AND P.Decision IS NULL
       AND (P.UID = FUN_MOVADIAN_IdKey(vRec.UID) OR P.REFID = FUN_MOVADIAN_IdKey(vRec.REFID));
    IF NOT FOUND THEN
      INSERT INTO tbl_MovadianPacket (MovadianID, FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, Olgo, Mozo,
                                      Serial, Marja_TAXID, TAXID, REFID, UID, Ersal_Date, Ersal_Time)
      SELECT vRec.ID, H.FactorID, vRec.YearCode, vRec.Factor_Date, vRec.Factor_Num, vRec.KindSorat, vRec.Olgo,
             COALESCE(vRec.Mozo, 1), vRec.Serial, FUN_MOVADIAN_IdKey(vRec.Marja_TAXID), FUN_MOVADIAN_IdKey(vRec.TAXID),
             FUN_MOVADIAN_IdKey(vRec.REFID), FUN_MOVADIAN_IdKey(vRec.UID), vRec.Ersal_Date, vRec.Ersal_Time
        FROM (SELECT 1) AS One LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = vRec.FactorID;
    END IF;
  END IF;
  -- a typed serial under the serial lock, the last of all
  IF NOT bRemove AND iSerial IS NOT NULL AND iSerial IS DISTINCT FROM vRec.Serial THEN
    PERFORM FUN_MOVADIAN_Lock();
    IF iSerial <= 0 THEN
      RAISE EXCEPTION 'سریال باید عددی بزرگتر از صفر باشد' USING ERRCODE = 'check_violation';
    END IF;
    IF FUN_MOVADIAN_SerialTaken(iSerial, iID) THEN
      RAISE EXCEPTION 'سریال % به صورت حساب دیگری داده شده است', iSerial USING ERRCODE = 'unique_violation';
    END IF;
  END IF;
  IF bRemove THEN
    -- its packets stay, asked about until the authority decides them; what
    -- the authority is owed without the record (a correction or cancellation
    -- removed, say) is written again
    vPackets := ARRAY(SELECT P.ID FROM tbl_MovadianPacket AS P WHERE P.MovadianID = iID ORDER BY P.ID);
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN (SELECT string_agg(D.Line, E'\n') FROM (
              SELECT R.Line FROM FUN_MOVADIAN_Reconcile(vFactor) AS R
              UNION ALL SELECT B.Line FROM unnest(vPackets) AS X(ID), LATERAL FUN_MOVADIAN_BringBack(X.ID) AS B) AS D);
  END IF;
  IF vGone AND vNew.Sendable AND FUN_MOVADIAN_GoesWithInvoice(vRec.Mozo, sStatus) THEN
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN 'فاکتور این صورت حساب حذف شده است و صورت حساب را نمی توان فرستاد؛ سابقه آن مانند حذف فاکتور برداشته شد'
           || CASE WHEN vLeft
                   THEN '. بسته ای که پیش تر از آن رفته بود در ارسال یا استعلام گروهی بعدی از سازمان امور مالیاتی '
                        'پرسیده می شود و اگر پذیرفته شده باشد صورت حساب ابطالی آن صادر می شود'
                   ELSE '' END;
  END IF;
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Serial = COALESCE(iSerial, M.Serial), Marja_TAXID = FUN_MOVADIAN_Key(sMarja),
         EslahEbtal_Date = NULLIF(btrim(sDate), ''), TIK = CASE WHEN vNew.Sendable THEN M.TIK ELSE 0 END
   WHERE M.ID = iID;
  -- what the record said of its state before (that it is never sent again,
  -- the authority's errors) no longer holds: its errors say what the hand did
  IF vChanged THEN
    UPDATE tbl_Movadian AS M
       SET IsServerError = 0,
           Error = FUN_MOVADIAN_OneError(
                     format('وضعیت این صورت حساب به دست «%s» شد', COALESCE(vNew.Caption, FUN_MOVADIAN_StateKey(sStatus)))
                     || CASE WHEN vLeft THEN '؛ بسته ای که پیش تر از آن رفته بود همچنان از سازمان امور مالیاتی '
                                             'پرسیده می شود و اگر سازمان هر دو را بپذیرد، صورت حساب ابطالی یکی از '
                                             'آنها خودکار صادر می شود' ELSE '' END)
     WHERE M.ID = iID;
  END IF;
  RETURN NULL;
END
$$;

-- ---------------------------------------------------------------- settings

-- Stores the tax settings of the company's one settings row (made when there
-- is none): the fiscal id, the web-service version, the default pattern and
-- settlement, the private key (NULL keeps the stored one), the certificate
-- request and the seller's economic code the connection check returned, each
-- text checked against its column.
DROP FUNCTION IF EXISTS SP_MOVADIAN_SaveSetting(text, integer, integer, integer, text, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_SaveSetting(Yekta text, VerKind integer, OlgoDefault integer,
                                                   TasviehDefault integer, NewKey text, CSR text, CodeECO text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vID integer;
BEGIN
  PERFORM FUN_CheckText(Yekta, 'شناسه یکتای حافظه مالیاتی', 50);
  PERFORM FUN_CheckText(CodeECO, 'کد اقتصادی فروشنده', 50);
  PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.MovadianSetting'), 0);
  SELECT S.ID INTO vID FROM tbl_MovadianSetting AS S ORDER BY S.ID LIMIT 1 FOR UPDATE;
  IF vID IS NULL THEN
    INSERT INTO tbl_MovadianSetting (Yekta, VerKind, OlgoDefault, TasviehDefault, PrivateKey, CSR, CodeECO)
    VALUES (Yekta, VerKind, OlgoDefault, TasviehDefault, NewKey, CSR, CodeECO);
  ELSE
    UPDATE tbl_MovadianSetting AS S
       SET Yekta = SP_MOVADIAN_SaveSetting.Yekta, VerKind = SP_MOVADIAN_SaveSetting.VerKind,
           OlgoDefault = SP_MOVADIAN_SaveSetting.OlgoDefault, TasviehDefault = SP_MOVADIAN_SaveSetting.TasviehDefault,
           PrivateKey = COALESCE(NewKey, S.PrivateKey), CSR = SP_MOVADIAN_SaveSetting.CSR,
           CodeECO = SP_MOVADIAN_SaveSetting.CodeECO
     WHERE S.ID = vID;
  END IF;
END
$$;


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

-- ---------------------------------------------------------------- invoice rows

-- One row per goods row of the invoice, in row order, each with the invoice's
-- totals and the buyer's tax data (the party's second detail account). The
-- invoice's own discount is spread over the rows in proportion to their
-- amounts (the last row takes what rounding leaves), so the rows add up to
-- the invoice. Row amounts: before discount = quantity x price truncated;
-- after discount = that less the row's discount; row total = after discount
-- plus VAT and other tax. A gold invoice adds up as any other: its gold sums
-- are the invoice's own, so the tax rows window shows what the books hold and
-- the packet's bill is its amount after discount plus its VAT and other tax.
-- The wage, profit, commission and the wage's VAT are the gold editor's
-- figures for each row; they never change what the invoice comes to.
DROP FUNCTION IF EXISTS FUN_SAL_MovadianFactor(bigint);
CREATE OR REPLACE FUNCTION FUN_SAL_MovadianFactor(iFactorID bigint)
RETURNS TABLE (
  FactorID bigint, YearCode integer, ID bigint, Factor_Num bigint, Factor_Date char(10), TitleCode integer,
  HesabName varchar, FactorName varchar, Number varchar, FactorComment varchar,
  GoodsCode varchar, ShenaseTAX varchar, Tax numeric, UnitTAXCode varchar, GoodsName varchar,
  Tedad numeric, Price numeric, GoodsDiscont numeric, TotRow_BeforDis numeric, TotalRow_AfterDis numeric,
  TaxGoods numeric, OtherTAX numeric, TotRowPrice numeric, GOLD_TotRowPrice numeric, GoodsComment varchar,
  SADERAT_Arz numeric, SADERAT_ArzeshArzi numeric, SADERAT_ArzeshRiali numeric, SADERAT_ArzKind varchar,
  SADERAT_ArzRate numeric, SADERAT_Vazn numeric,
  GOLD_Amalkary numeric, GOLD_Ojrat numeric, GOLD_Sod numeric, GOLD_Sum numeric, GOLD_TAXOjrat numeric,
  TAXCodeMeli varchar, TAXShenaseMeli varchar, TAXCodePosti varchar, TAXCodeShobe varchar, TAXPersonType varchar,
  Sum_BeforDis numeric, Sum_GoodsDiscont numeric, Sum_AfterDis numeric, Sum_TaxGoods numeric, Sum_OtherTAX numeric,
  Sum_KHALES numeric, Sum_SADERAT_Vazn numeric, Sum_SADERAT_Arzi numeric, Sum_SADERAT_Riali numeric,
  Sum_GOLD_Khales numeric, Sum_GOLD_AfterDis numeric, SUM_Gold_TAX numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS (
  SELECT D.*, trunc(D.Tedad * D.Price) AS Gross,
         sum(trunc(D.Tedad * D.Price)) OVER () AS AllGross,
         row_number() OVER (ORDER BY D.ID DESC) AS FromLast
    FROM tbl_Factor_Detail AS D
   WHERE D.FactorID = iFactorID
), S AS (
  -- each row's share of the invoice discount
  SELECT R.*,
         CASE WHEN COALESCE(H.TotalDiscont, 0) = 0 OR R.AllGross = 0 THEN 0
              WHEN R.FromLast = 1
              THEN H.TotalDiscont - COALESCE(sum(trunc(H.TotalDiscont * R.Gross / R.AllGross))
                                      FILTER (WHERE R.FromLast <> 1) OVER (), 0)
              ELSE trunc(H.TotalDiscont * R.Gross / R.AllGross) END AS Share
    FROM R JOIN tbl_Factor_Header AS H ON H.FactorID = R.FactorID
), X AS (
  SELECT S.*,
         COALESCE(S.GoodsDiscont, 0) + S.Share AS Disc,
         S.Gross - COALESCE(S.GoodsDiscont, 0) - S.Share AS AfterDis,
         S.Gross - COALESCE(S.GoodsDiscont, 0) - S.Share + COALESCE(S.TAXGoods, 0) + COALESCE(S.OtherTAX, 0) AS RowTotal
    FROM S
)
SELECT H.FactorID, H.YearCode, X.ID, H.Factor_Num, H.Factor_Date, H.TitleCode,
       COALESCE(ST.CName, FT.CName, MO.CName)::varchar, K.FactorName, H.Number, H.FactorComment,
       X.GoodsCode, G.ShenaseTAX, COALESCE(G.Tax, 0), NULLIF(U.CodeTax, 0)::varchar, G.CName,
       X.Tedad, X.Price, X.Disc, X.Gross, X.AfterDis,
       COALESCE(X.TAXGoods, 0), COALESCE(X.OtherTAX, 0), X.RowTotal, X.RowTotal, X.GoodsComment,
       X.SADERAT_Arz, X.SADERAT_ArzeshArzi, X.SADERAT_ArzeshRiali, X.SADERAT_ArzKind,
       X.SADERAT_ArzRate, X.SADERAT_Vazn,
       X.GOLD_Amalkary, X.GOLD_Ojrat, X.GOLD_Sod, X.GOLD_Sum, X.GOLD_TAXOjrat,
       ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti, ST.TAXCodeShobe, ST.TAXPersonType::varchar,
       sum(X.Gross) OVER (), sum(X.Disc) OVER (), sum(X.AfterDis) OVER (),
       sum(COALESCE(X.TAXGoods, 0)) OVER (), sum(COALESCE(X.OtherTAX, 0)) OVER (), sum(X.RowTotal) OVER (),
       sum(COALESCE(X.SADERAT_Vazn, 0)) OVER (), sum(COALESCE(X.SADERAT_ArzeshArzi, 0)) OVER (),
       sum(COALESCE(X.SADERAT_ArzeshRiali, 0)) OVER (),
       sum(X.RowTotal) OVER (), sum(X.AfterDis) OVER (), sum(COALESCE(X.TAXGoods, 0)) OVER ()
  FROM X
  JOIN tbl_Factor_Header AS H ON H.FactorID = X.FactorID
  LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  LEFT JOIN tbl_Goods AS G ON G.Code = X.GoodsCode
  LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
  LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
  LEFT JOIN tbl_First_Tafsili AS FT ON FT.KolCode = H.Hesab_K AND FT.MoeenCode = H.Hesab_M AND FT.Code = H.Hesab_T1
  LEFT JOIN tbl_Moeen AS MO ON MO.KolCode = H.Hesab_K AND MO.Code = H.Hesab_M
 ORDER BY X.ID
$$;
