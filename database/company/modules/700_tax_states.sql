-- Tax submission on the server, one concern a module: the keys and states
-- here (700), the serial and the one lock order (701), what a packet
-- carries of the books and bringing the authority back to them (702),
-- storing what the authority answered
-- (703), the steps of a send before its request leaves (704), the record's
-- editors (705), the settings (706), the collection of sale invoices (707),
-- what a sale's packets keep of the catalogue and the buyer (708), an
-- invoice's rows as the tax invoice reads them (709), and the packets asked
-- about and retired (710). This module: how statuses and ids are compared, the one clock,
-- what each state of a record means, the sentences a record says of itself
-- and what the program writes of a record it does not send.
--
-- What holds whatever order events come in: a packet is decided only by the
-- authority's own answer for that packet (accepted, or refused with its
-- errors); until then it stays in tbl_MovadianPacket, whatever the user does,
-- and is asked about at a send or group inquiry when due (710); whenever one
-- is decided, the authority is brought back to the books in the same
-- transaction (FUN_MOVADIAN_BringBack, 702).
--
-- Every function takes its locks in the one order of 701
-- (FUN_MOVADIAN_LockConcerned), so that none waits for another in a circle:
-- the send lock of a record (only ever tried), the invoices concerned (their
-- header rows), their records (in ID order), the packets, the serial lock.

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

-- ---------------------------------------------------------------- the one clock

-- The time every decision about asking the authority is taken by: when a
-- packet went, when it was last asked, whether it is due, when it was
-- retired; and the day and time a packet went, the time of day its tax id is
-- made with, and the date of a follow-up given none. The database server's
-- own clock, never a computer's (one a year ahead or days behind would ask
-- for every other computer), read in the zone the books' Solar days and times
-- are kept in, Iran's, whatever zone a connection sets; nothing a connection
-- sets moves it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Now()
RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT (now() AT TIME ZONE 'Asia/Tehran')::timestamp $$;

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
--   Found            as the authority's answer about a packet: true, it knows
--                    the packet; false, it does not (yet); NULL, no answer of
--                    the authority (a state of the program's own, or none)
--   Ord              the order of the states
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StateOf(text);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_States();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_States()
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Decides text, Found boolean,
               Ord integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT V.* FROM (SELECT FUN_MOVADIAN_WayOut() AS WayOut) AS A, LATERAL (VALUES
  (''::text, 'آماده ارسال'::text, NULL::text, 'R'::text, true, false, true, ARRAY[0, 1, 2], false, NULL::text,
   NULL::text, NULL::boolean, 1),
  ('SUCCESS', 'ارسال موفق', '#008000', 'S', false, false, false, ARRAY[1, 6], true, NULL, 'S', true, 2),
  ('FAILED', 'خطا در ارسال', '#FF0000', 'F', true, false, true, ARRAY[0, 1, 3], true, NULL, 'F', true, 3),
  ('PENDING', 'منتظر استعلام', '#0000FF', 'W', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, NULL, true, 4),
  ('IN_PROGRESS', 'درحال بررسی', '#800080', 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, true, 5),
  ('NOT_FOUND', 'پیدا نشد', '#800000', 'W', false, true, false, ARRAY[0, 1, 4, 5], false, A.WayOut, NULL, false, 6),
  ('SENDING', 'در حال ارسال', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, NULL, 7),
  ('NO_ANSWER', 'بدون پاسخ', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, NULL, NULL, 8),
  (NULL, NULL, NULL, 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, NULL, true, 9)
) AS V
$$;

-- The state of one stored status: its row above.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StateOf(sStatus text)
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Decides text, Found boolean,
               Ord integer)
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

-- Why an edit (bDelete false) or a delete of the invoices given cannot owe
-- the authority its correction or cancellation now: a main record of one
-- was accepted without the tax id a follow-up names (set so by hand before
-- the hand had to give it, or brought by an import), and no main packet of
-- it was accepted with one. NULL when every accepted one is known by its
-- tax id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TaxIdMissing(iFactorIDs bigint[], bDelete boolean)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT format('این فاکتور نزد سازمان امور مالیاتی پذیرفته شده است اما شماره مالیاتی آن در دفاتر نیست و صورت حساب '
              '%s آن بدون شماره مالیاتی نوشته نمی شود، پس %s. شماره مالیاتی 22 کاراکتری آن را از کارپوشه خود در '
              'سایت سازمان امور مالیاتی در «ویرایش پیشرفته صورت حساب» (F10) وارد کنید و %s',
              CASE WHEN bDelete THEN 'ابطالی' ELSE 'اصلاحی' END,
              CASE WHEN bDelete THEN 'فاکتور را نمی توان حذف کرد' ELSE 'فاکتور را نمی توان ویرایش کرد' END,
              CASE WHEN bDelete THEN 'دوباره حذف کنید' ELSE 'دوباره ذخیره کنید' END)
 WHERE EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.FactorID = ANY (iFactorIDs) AND M.Mozo = 1 AND FUN_MOVADIAN_Accepted(M.Status)
                  AND FUN_MOVADIAN_IdKey(M.TAXID) IS NULL
                  AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                                   WHERE P.FactorID = M.FactorID AND P.Mozo = 1 AND P.Decision = 'S'
                                     AND P.TAXID IS NOT NULL))
$$;

-- The refusal of an edit (bDelete false) or a delete of the invoices given
-- (an invoice and its consumption invoice) while a submission record of one
-- awaits the authority's answer: the authority may yet accept what it holds,
-- and a change made meanwhile would reach it neither as a correction nor as
-- a cancellation; or while the change could not owe its correction or
-- cancellation (FUN_MOVADIAN_TaxIdMissing). NULL when none. The invoice save
-- and delete refuse with it holding the invoice; the invoice window asks
-- first.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AnswerAwaited(iFactorIDs bigint[], bDelete boolean)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE(
  (SELECT FUN_MOVADIAN_AwaitedText(CASE WHEN bDelete THEN 'فاکتور را نمی توان حذف کرد' ELSE 'فاکتور را نمی توان ویرایش کرد' END,
                                   CASE WHEN bDelete THEN 'دوباره حذف کنید' ELSE 'دوباره ذخیره کنید' END)
    WHERE EXISTS (SELECT 1 FROM tbl_Movadian AS M
                   WHERE M.FactorID = ANY (iFactorIDs) AND FUN_MOVADIAN_AwaitsAnswer(M.Status))),
  FUN_MOVADIAN_TaxIdMissing(iFactorIDs, bDelete))
$$;

-- Raises the refusal above for a correction or cancellation asked for the
-- invoices given, as their save and delete raise it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RefuseChange(iFactorIDs bigint[], bDelete boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vRefusal text := FUN_MOVADIAN_AnswerAwaited(iFactorIDs, bDelete);
BEGIN
  IF vRefusal IS NOT NULL THEN
    RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
END
$$;

-- ---------------------------------------------------------------- texts

-- What a record says of itself in its error list when the program wrote it:
-- one text, as the program's comma list encloses a text with blanks.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_OneError(sText text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN sText IS NULL THEN NULL ELSE '"' || replace(sText, '"', '""') || '"' END $$;

-- What the user reads of a record of subject iMozo of invoice number iNum
-- that took a packet the authority had accepted: in place of being sent, or
-- after a packet of it sent meanwhile was refused for that packet's tax id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakenText(iMozo integer, iNum bigint)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iMozo = 1
            THEN format('بسته پیشین فاکتور شماره %s نزد سازمان امور مالیاتی پذیرفته شده است؛ صورت حساب آن همین '
                        'بسته است و دوباره فرستاده نمی شود', iNum)
            ELSE format('بسته پیشین صورت حساب %s فاکتور شماره %s نزد سازمان امور مالیاتی پذیرفته شده است؛ '
                        'این صورت حساب همین بسته است و دوباره فرستاده نمی شود',
                        CASE iMozo WHEN 2 THEN 'اصلاحی' ELSE 'ابطالی' END, iNum) END
$$;

-- The texts of a comma list, as the program's error lists are kept: a text
-- with a blank, a comma or a double quote (or none) enclosed in double
-- quotes, inner ones doubled.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CommaList(sTexts text[])
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT string_agg(CASE WHEN T = '' OR T ~ '[ ,"]' THEN '"' || replace(T, '"', '""') || '"' ELSE T END, ','
                  ORDER BY N)
  FROM unnest(sTexts) WITH ORDINALITY AS X(T, N)
 WHERE T IS NOT NULL
$$;

-- What a record whose send got no answer says of itself.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NoAnswerText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT 'پاسخ سازمان امور مالیاتی به این صورت حساب نرسید و ممکن است سازمان آن را دریافت کرده باشد؛ '
       'دوباره فرستاده نمی شود و وضعیت آن با استعلام (F3) یا در ارسال بعدی از سازمان پرسیده می شود'::text
$$;

-- What an inquiry says when the authority does not know a record yet.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NotKnownYetText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT 'سازمان امور مالیاتی هنوز این صورت حساب را نمی شناسد و ممکن است هنوز در صف بررسی سازمان باشد؛ '
       'دوباره فرستاده نمی شود و در استعلام بعدی دوباره از سازمان پرسیده می شود. اگر مدتها بعد هم '
       'شناخته نشد، کارپوشه خود را در سایت سازمان امور مالیاتی ببینید'::text
$$;

-- What a record held back says: another packet of its invoice awaits the
-- authority's answer.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HeldBackText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT 'این صورت حساب فرستاده نشد، چون بسته دیگری از همین فاکتور هنوز منتظر پاسخ سازمان امور '
       'مالیاتی است و تا پاسخ آن نرسد بسته تازه ای ساخته نمی شود؛ انتخاب آن باقی است و در ارسال بعدی '
       'دوباره بررسی می شود'::text
$$;

-- What an inquiry says of a waiting record with nothing to be asked by.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NotAskableText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT 'این صورت حساب شماره پیگیری ندارد و از سازمان پرسیده نمی شود'::text $$;

-- What the user reads when the database connection was lost after a packet
-- of the record with serial sSerial left, before its answer was stored.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LostAnswerText(sSerial text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT format(E'ارتباط با پایگاه داده قطع شد و پاسخ سازمان امور مالیاتی برای صورت حساب با سریال %s ثبت نشد.\n'
              'این صورت حساب دوباره فرستاده نمی شود؛ در ارسال یا استعلام بعدی وضعیت آن از سازمان پرسیده می شود.',
              sSerial)
$$;

-- What a record says when the authority's answer about it could not be
-- stored, for sWhy (the refusal of the text too long).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AnswerNotStoredText(sWhy text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT format('پاسخ سازمان امور مالیاتی ثبت نشد، چون %s؛ متن کامل پاسخ در گزارش برنامه نگه داشته شد و صورت '
              'حساب منتظر پاسخ می ماند', sWhy)
$$;

-- What a record says when the date it goes with makes no issue time.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BadDateText(sDate text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT format('تاریخ %s صورت حساب تاریخ درستی نیست', sDate) $$;

-- Whether the authority's error list sError refuses a packet because it
-- holds its tax id already (its own code for that, or its words).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaysTaxIdTaken(sError text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT COALESCE(sError ~* '(^|[,"[:space:]])DUPLICATE_TAXID:' OR sError LIKE '%شماره منحصر به فرد مالیاتی%پیش از این ثبت شده%',
                false)
$$;

-- What a record refused so says, after the authority's words: the way out.
-- bOurs: an earlier packet of the record's own, under the same tax id and
-- still unanswered, may be the one the authority holds it by; the next send
-- asks it first (FUN_MOVADIAN_MayHoldTaken holds the record back till then).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_TaxIdTakenText();
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TaxIdTakenText(bOurs boolean)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN bOurs
            THEN 'سازمان امور مالیاتی شماره مالیاتی این صورت حساب را پیش از این ثبت کرده است، شاید از بسته پیشین '
                 'همین فاکتور که پاسخ آن هنوز معلوم نیست؛ آن بسته در استعلام (F3) و پیش از ارسال بعدی پرسیده می شود: '
                 'اگر سازمان آن را پذیرفته باشد این صورت حساب همان بسته است، وگرنه با انتخاب و ارسال دوباره با سریال '
                 'تازه ای فرستاده می شود'
            ELSE 'سازمان امور مالیاتی شماره مالیاتی این صورت حساب را پیش از این از بسته دیگری ثبت کرده است که در '
                 'دفاتر نیست؛ صورت حساب را دوباره انتخاب و ارسال کنید تا با سریال تازه ای فرستاده شود' END
$$;

-- What a send's summary says of a record of invoice number iNum that went
-- with serial iSerial in place of sOld, whose tax id the authority held.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NewSerialText(iNum bigint, iSerial bigint, iOld bigint)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT format('صورت حساب فاکتور شماره %s با سریال تازه %s فرستاده شد، چون سازمان امور مالیاتی شماره مالیاتی '
              'سریال پیشین آن (%s) را پیش از این از بسته دیگری ثبت کرده بود', iNum, iSerial, iOld)
$$;

-- ---------------------------------------------------------------- what the program writes of a record

-- Record iID is not sent: the program's own checks refused it before any
-- packet was built (sErrors, the builder's messages), or the date it would
-- go with (sBadDate, when given) makes no issue time. It is refused
-- ("FAILED") with them as the program's errors, and stays ticked to be put
-- right.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NotBuilt(iID bigint, sErrors text[], sBadDate text DEFAULT NULL)
RETURNS void
LANGUAGE sql AS
$$
UPDATE tbl_Movadian AS M
   SET Status = 'FAILED', IsServerError = 0,
       Error = FUN_MOVADIAN_CommaList(CASE WHEN sBadDate IS NOT NULL THEN ARRAY[FUN_MOVADIAN_BadDateText(sBadDate)]
                                           ELSE sErrors END)
 WHERE M.ID = iID
$$;

-- Record iID is held back: another packet of its invoice awaits the
-- authority's answer. It says so, and keeps its state and its tick.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldBack(iID bigint)
RETURNS void
LANGUAGE sql AS
$$
UPDATE tbl_Movadian AS M SET Error = FUN_MOVADIAN_OneError(FUN_MOVADIAN_HeldBackText()), IsServerError = 0
 WHERE M.ID = iID
$$;
