-- Tax submission: the submission serial, collecting the year's sale invoices
-- into main submission records, and the rows of one invoice as the tax
-- invoice builder reads them.

-- ---------------------------------------------------------------- serials

-- Serialises everything that takes a submission serial or creates a record
-- (collection, corrections, cancellations) until the end of the calling
-- transaction, so two computers never take one serial, nor make two main
-- records or two cancellations of one invoice.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Lock()
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.MovadianSerial'), 0) $$;

-- The largest serial given: of a record, or of a packet let go by hand that
-- may be at the authority (a tax id is made of the serial and the day, so
-- another record sent with it would carry that packet's tax id).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LastSerial()
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT GREATEST(COALESCE((SELECT MAX(Serial) FROM tbl_Movadian), 0),
                   COALESCE((SELECT MAX(Serial) FROM tbl_MovadianEarlier), 0)) $$;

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
-- record): another record's, or the serial of a packet let go by hand by
-- another record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SerialTaken(iSerial bigint, iOwnID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.Serial = iSerial AND M.ID <> iOwnID)
    OR EXISTS (SELECT 1 FROM tbl_MovadianEarlier AS E
                WHERE E.Serial = iSerial AND E.MovadianID IS DISTINCT FROM iOwnID)
$$;

-- Whether the authority can be asked about a packet: it has a uid or a
-- reference number to be asked by.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Askable(sUID text, sRefID text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(btrim(sUID), '') <> '' OR COALESCE(btrim(sRefID), '') <> '' $$;

-- ---------------------------------------------------------------- what a state means

-- What the user does about a record that waits for its answer when the
-- authority's workspace does not show its invoice: the way out of the wait.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WayOut()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT 'اگر این صورت حساب در کارپوشه شما در سایت سازمان امور مالیاتی نیامده است، در «ویرایش پیشرفته صورت '
       'حساب» (F10) وضعیت آن را FAILED کنید؛ پیش از ارسال تازه یک بار دیگر از سازمان پرسیده می شود.'::text
$$;

-- Every state a submission record can be in and what it means, written once:
-- every reader on the server and in the program asks here (the list's texts,
-- colours, status filter and ticks, the send and the inquiry, the invoice's
-- edit and delete, the record's edits, the advanced edit). Status '' stands
-- for none (NULL or blank); the row whose Status is NULL for any status not
-- listed (typed by hand or brought by an import), which waits: its request
-- may be with the authority.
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
--   Advice           what the user does when it waits and the authority's
--                    workspace does not show the invoice
--   Ord              the order of the states
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_States()
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Ord integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT V.* FROM (SELECT FUN_MOVADIAN_WayOut() AS WayOut) AS A, LATERAL (VALUES
  (''::text, 'آماده ارسال'::text, NULL::text, 'R'::text, true, false, true, ARRAY[0, 1, 2], false, NULL::text, 1),
  ('SUCCESS', 'ارسال موفق', '#008000', 'S', false, false, false, ARRAY[1, 6], true, NULL, 2),
  ('FAILED', 'خطا در ارسال', '#FF0000', 'F', true, false, true, ARRAY[0, 1, 3], true, NULL, 3),
  ('PENDING', 'منتظر استعلام', '#0000FF', 'W', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, 4),
  ('IN_PROGRESS', 'درحال بررسی', '#800080', 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, 5),
  ('NOT_FOUND', 'پیدا نشد', '#800000', 'W', false, true, false, ARRAY[0, 1, 4, 5], false, A.WayOut, 6),
  ('SENDING', 'در حال ارسال', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, 7),
  ('NO_ANSWER', 'بدون پاسخ', '#C06000', 'N', false, true, false, ARRAY[0, 1, 4], true, A.WayOut, 8),
  (NULL, NULL, NULL, 'W', false, true, false, ARRAY[0, 1, 4], false, A.WayOut, 9)
) AS V
$$;

-- The key a stored status is looked up by in the states above: the white
-- space around it trimmed, the same characters as the program trims (blanks,
-- tabs, line ends, the no-break and other Unicode spaces), none is ''. A list
-- joins the states on it, once for the status's own row (K) and once more on
-- COALESCE(Status, '*') for the row that holds (S), so that a status not
-- listed takes the row for any other, and a long list is read at once rather
-- than a call per record:
--   LEFT JOIN FUN_MOVADIAN_States() AS K ON K.Status = FUN_MOVADIAN_StateKey(M.Status)
--   JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(K.Status, '*')
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StateKey(sStatus text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT COALESCE(btrim(sStatus, E' \t\n\x0B\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000'), '')
$$;

-- The state of one stored status: its row above.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StateOf(sStatus text)
RETURNS TABLE (Status text, Caption text, Colour text, Kind text, Sendable boolean, Awaits boolean,
               GoesWithInvoice boolean, Filters integer[], ByHand boolean, Advice text, Ord integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT S.* FROM FUN_MOVADIAN_States() AS S
 WHERE S.Status IS NOT DISTINCT FROM
       (SELECT K.Status FROM FUN_MOVADIAN_States() AS K WHERE K.Status = FUN_MOVADIAN_StateKey(sStatus))
$$;

-- ---------------------------------------------------------------- an invoice's records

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

-- Whether the authority's answer about a packet let go by hand says it does
-- not hold it: not known there, or refused (a state that may be sent).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NotHeld(sStatus text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT FUN_MOVADIAN_StateKey(sStatus) = 'NOT_FOUND' OR FUN_MOVADIAN_Sendable(sStatus) $$;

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

-- Writes what a change of an invoice owes the authority when its main record
-- was accepted: the correction (iMozo 2) of an edit, the cancellation (3) of
-- a delete. A returned invoice (a record of subject 4) gets no correction, an
-- invoice one cancellation. The record takes the next serial and copies the
-- main record's tax id, type, pattern and date (a correction its contract
-- number too), with the invoice's number; settlement 1, unticked, of year
-- iYearCode (NULL: the main record's). Takes the serial lock only when it
-- writes. The notice the program shows once the change is committed; NULL
-- when nothing was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_FollowUp(iFactorID bigint, iMozo integer, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vMain record;
  vBlocker integer := CASE iMozo WHEN 2 THEN 4 WHEN 3 THEN 3 END;
BEGIN
  IF vBlocker IS NULL THEN
    RAISE EXCEPTION 'subject % is no follow-up', iMozo;
  END IF;
  SELECT M.YearCode, M.Status, M.Factor_Date, COALESCE(H.Factor_Num, M.Factor_Num) AS Factor_Num, M.TAXID,
         M.KindSorat, M.Olgo, M.Peyman_Num
    INTO vMain
    FROM tbl_Movadian AS M LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID
   WHERE M.Mozo = 1 AND M.FactorID = iFactorID
   ORDER BY M.ID LIMIT 1;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF NOT FUN_MOVADIAN_Accepted(vMain.Status)
     OR EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = vBlocker) THEN
    RETURN NULL;
  END IF;
  PERFORM FUN_MOVADIAN_Lock();
  -- another computer's cancellation of the invoice, committed meanwhile
  IF EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = vBlocker) THEN
    RETURN NULL;
  END IF;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num)
  VALUES (COALESCE(iYearCode, vMain.YearCode), iFactorID, vMain.Factor_Date, vMain.Factor_Num, iMozo,
          FUN_MOVADIAN_NextSerial(), vMain.TAXID, vMain.KindSorat, vMain.Olgo, 1, 0,
          CASE WHEN iMozo = 2 THEN vMain.Peyman_Num ELSE '' END);
  RETURN CASE iMozo WHEN 2 THEN 'صورت حساب اصلاحی صادر شد' ELSE 'صورت حساب ابطالی صادر شد' END;
END
$$;

-- ---------------------------------------------------------------- sending

-- A record being sent (or asked about after its send was cut off) is held by
-- the sending session with a session-level lock, from before its request
-- until its answer is stored; another computer finding it held leaves it
-- alone. A lost session lets go by itself. True when taken.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TrySendLock(iID bigint)
RETURNS boolean
LANGUAGE sql AS
$$ SELECT pg_try_advisory_lock(hashtext('Kelvaro.MovadianSend'), (iID % 2147483647)::integer) $$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SendUnlock(iID bigint)
RETURNS boolean
LANGUAGE sql AS
$$ SELECT pg_advisory_unlock(hashtext('Kelvaro.MovadianSend'), (iID % 2147483647)::integer) $$;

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

-- Holds the invoice of record iID (key share) before the record is locked, in
-- the order an invoice's save and delete take them, so that a delete under
-- way is waited for; the invoice's id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepInvoice(iID bigint)
RETURNS bigint
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID);
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor FOR KEY SHARE;
  RETURN vFactor;
END
$$;

-- Holds the invoice of record iID as its save does, then the record, and
-- raises the refusal above. Raises too when the record is gone.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldForEdit(iID bigint)
RETURNS bigint
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint := (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID);
  vRefusal text;
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor FOR UPDATE;
  PERFORM 1 FROM tbl_Movadian AS M WHERE M.ID = iID FOR UPDATE;
  IF NOT FOUND THEN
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
  PERFORM FUN_MOVADIAN_HoldForEdit(iID);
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
  vFactor bigint := FUN_MOVADIAN_HoldForEdit(iID);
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
  vFactor bigint := FUN_MOVADIAN_HoldForEdit(iID);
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
-- uid to be asked by. A record that may have reached the authority (waiting
-- or accepted) and is now let go to be sent again, or removed, leaves its
-- packet behind (tbl_MovadianEarlier): the authority is asked about it before
-- the record, or the main record collected anew for its invoice, is sent;
-- once that invoice is deleted, a main record's packet is asked about at the
-- next send or group inquiry (FUN_MOVADIAN_GoneAnswer). A record whose invoice
-- is gone already can never be sent: let go to a state that may be sent, it
-- goes as the invoice's delete takes such a record, its packet left to that
-- inquiry. Returns what the user is told of that; NULL otherwise. A status
-- changed by hand replaces the record's errors with what the hand did.
DROP FUNCTION IF EXISTS SP_MOVADIAN_AdvanceEdit(bigint, text, boolean, text, bigint, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_AdvanceEdit(iID bigint, sSeen text, bRemove boolean, sStatus text,
                                                   iSerial bigint, sMarja text, sDate text)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
  vWas record;
  vNew record;
  vGone boolean;
  vLeft boolean := false;
  vChanged boolean;  -- the status is set to another by hand
BEGIN
  IF NOT pg_try_advisory_xact_lock(hashtext('Kelvaro.MovadianSend'), (iID % 2147483647)::integer) THEN
    RAISE EXCEPTION '%', FUN_MOVADIAN_BusyText() USING ERRCODE = 'lock_not_available';
  END IF;
  PERFORM FUN_MOVADIAN_KeepInvoice(iID);
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID FOR UPDATE;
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
    IF iSerial IS NOT NULL AND iSerial IS DISTINCT FROM vRec.Serial THEN
      PERFORM FUN_MOVADIAN_Lock();
      IF iSerial <= 0 THEN
        RAISE EXCEPTION 'سریال باید عددی بزرگتر از صفر باشد' USING ERRCODE = 'check_violation';
      END IF;
      IF FUN_MOVADIAN_SerialTaken(iSerial, iID) THEN
        RAISE EXCEPTION 'سریال % به صورت حساب دیگری داده شده است', iSerial USING ERRCODE = 'unique_violation';
      END IF;
    END IF;
  END IF;
  vGone := vRec.FactorID IS NOT NULL
           AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vRec.FactorID);
  IF NOT vWas.Sendable AND (bRemove OR vNew.Sendable) AND FUN_MOVADIAN_Askable(vRec.UID, vRec.REFID) THEN
    -- a deleted invoice's packet belongs to no invoice in the books
    INSERT INTO tbl_MovadianEarlier (MovadianID, FactorID, Mozo, Serial, TAXID, REFID, UID, Ersal_Date, Ersal_Time,
                                     YearCode, Factor_Date, Factor_Num, KindSorat, Olgo)
    VALUES (iID, CASE WHEN vGone THEN NULL ELSE vRec.FactorID END, vRec.Mozo, vRec.Serial, vRec.TAXID, vRec.REFID,
            vRec.UID, vRec.Ersal_Date, vRec.Ersal_Time, vRec.YearCode, vRec.Factor_Date, vRec.Factor_Num,
            vRec.KindSorat, vRec.Olgo);
    vLeft := true;
  ELSIF NOT bRemove AND vNew.Awaits THEN
    -- waiting again: the record itself is asked about
    DELETE FROM tbl_MovadianEarlier AS E WHERE E.MovadianID = iID;
  END IF;
  IF bRemove THEN
    -- its earlier packets stay, for the main record collected anew
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN NULL;
  END IF;
  IF vGone AND vNew.Sendable AND FUN_MOVADIAN_GoesWithInvoice(vRec.Mozo, sStatus) THEN
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN 'فاکتور این صورت حساب حذف شده است و صورت حساب را نمی توان فرستاد؛ سابقه آن مانند حذف فاکتور برداشته شد'
           || CASE WHEN vLeft AND vRec.Mozo = 1
                   THEN '. بسته ای که پیش تر از آن رفته بود در ارسال یا استعلام گروهی بعدی از سازمان امور مالیاتی '
                        'پرسیده می شود و اگر پذیرفته شده باشد صورت حساب ابطالی آن صادر می شود'
                   ELSE '' END;
  END IF;
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Serial = COALESCE(iSerial, M.Serial), Marja_TAXID = sMarja,
         EslahEbtal_Date = NULLIF(btrim(sDate), ''), TIK = CASE WHEN vNew.Sendable THEN M.TIK ELSE 0 END
   WHERE M.ID = iID;
  -- what the record said of its state before (that it is never sent again,
  -- the authority's errors) no longer holds: its errors say what the hand did
  IF vChanged THEN
    UPDATE tbl_Movadian AS M
       SET IsServerError = 0,
           Error = '"' || format('وضعیت این صورت حساب به دست «%s» شد', COALESCE(vNew.Caption, FUN_MOVADIAN_StateKey(sStatus)))
                   || CASE WHEN vLeft THEN '؛ پیش از ارسال تازه یک بار دیگر درباره بسته ای که پیش تر از آن رفته بود '
                                           'از سازمان امور مالیاتی پرسیده می شود' ELSE '' END || '"'
     WHERE M.ID = iID;
  END IF;
  RETURN NULL;
END
$$;

-- What the authority said, before record iID is sent, of its earlier packet
-- iEarlierID that may be there. Not known there (NOT_FOUND) or refused (a
-- state that may be sent): the packet is let go and the record may be sent.
-- Otherwise the authority holds it: the record takes that packet (its state
-- and errors, tax id, reference number, uid, the day it was sent and its
-- serial where no other record has it) instead of sending another. An
-- accepted main record whose invoice is still there gets its correction: the
-- invoice was free to be edited while its record said it could be sent, so
-- the books may no longer say what that packet said. Returns 0 when the record may
-- be sent, 1 when it took the packet, 2 when also a correction was made, -1
-- when the record is gone or may not be sent any more.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_EarlierAnswer(iID bigint, iEarlierID bigint, sStatus text, sError text)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
  vOld tbl_MovadianEarlier%ROWTYPE;
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  PERFORM FUN_MOVADIAN_KeepInvoice(iID);
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID FOR UPDATE;
  SELECT * INTO vOld FROM tbl_MovadianEarlier AS E WHERE E.ID = iEarlierID AND E.MovadianID = iID;
  IF vRec.ID IS NULL OR vOld.ID IS NULL OR NOT FUN_MOVADIAN_Sendable(vRec.Status) THEN
    RETURN -1;
  END IF;
  DELETE FROM tbl_MovadianEarlier AS E WHERE E.ID = iEarlierID;
  IF FUN_MOVADIAN_NotHeld(sStatus) THEN
    RETURN 0;
  END IF;
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Error = sError, IsServerError = 1, TIK = 0, TAXID = vOld.TAXID, REFID = vOld.REFID,
         UID = vOld.UID, Ersal_Date = vOld.Ersal_Date, Ersal_Time = vOld.Ersal_Time,
         Serial = CASE WHEN vOld.Serial IS NOT NULL AND NOT FUN_MOVADIAN_SerialTaken(vOld.Serial, iID)
                       THEN vOld.Serial ELSE M.Serial END
   WHERE M.ID = iID;
  IF vRec.Mozo = 1 AND FUN_MOVADIAN_Accepted(sStatus)
     AND EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vRec.FactorID)
     AND FUN_MOVADIAN_FollowUp(vRec.FactorID, 2) IS NOT NULL THEN
    RETURN 2;
  END IF;
  RETURN 1;
END
$$;

-- Stores what a send or an inquiry learnt of record iID: its status and error
-- list, and the tax id, reference number and uid where given (NULL keeps
-- them); only while the record still has the status sBefore (NULL: whatever
-- it has) and the reference number sAskedRefID or the uid sAskedUID that was
-- asked about (NULL: any): an answer counts for the packet it was asked
-- about, never for a later send of the record. An answer with a text longer
-- than the record holds is refused whole, naming the text. The day and time
-- the packet was sent (sDate, sTime: the send's own; NULL: nothing learnt of
-- it) are written for a status that may not be sent again (the packet may be
-- with the authority): by a send always, by an inquiry only where none is
-- kept, so an answer that comes later keeps the send's time. The record's
-- invoice is locked first, in the order its delete takes them, so that a
-- record refused after its invoice was deleted goes as the delete would have
-- removed it (it could never be sent without its invoice), and a main record
-- accepted after its invoice was deleted gets the cancellation the delete
-- would have made, in this same transaction. Returns 0 when the record
-- changed meanwhile and nothing was stored, 1 when stored, 2 when the record
-- was removed, 3 when stored with its invoice's cancellation.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_StoreAnswer(bigint, text, text, text, text, text, text, text, text, boolean);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_StoreAnswer(iID bigint, sBefore text, sAskedRefID text, sAskedUID text,
                                                    sStatus text, sError text, sTaxID text, sRefID text, sUID text,
                                                    sDate text, sTime text, bSend boolean)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  vFactor bigint;
  vMozo integer;
  vSent boolean := sDate IS NOT NULL AND NOT FUN_MOVADIAN_Sendable(sStatus);
BEGIN
  PERFORM FUN_CheckText(sStatus, 'وضعیت پاسخ', 50);
  PERFORM FUN_CheckText(sTaxID, 'شماره مالیاتی پاسخ', 100);
  PERFORM FUN_CheckText(sRefID, 'شماره پیگیری پاسخ', 255);
  PERFORM FUN_CheckText(sUID, 'کد رهگیری پاسخ', 255);
  vFactor := FUN_MOVADIAN_KeepInvoice(iID);
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Error = sError, IsServerError = 1, TIK = 0,
         TAXID = COALESCE(sTaxID, M.TAXID), REFID = COALESCE(sRefID, M.REFID), UID = COALESCE(sUID, M.UID),
         Ersal_Date = CASE WHEN vSent AND (bSend OR COALESCE(btrim(M.Ersal_Date), '') = '') THEN sDate
                           ELSE M.Ersal_Date END,
         Ersal_Time = CASE WHEN vSent AND (bSend OR COALESCE(btrim(M.Ersal_Date), '') = '') THEN sTime
                           ELSE M.Ersal_Time END
   WHERE M.ID = iID AND (sBefore IS NULL OR FUN_MOVADIAN_StateKey(M.Status) = sBefore)
     AND (sAskedRefID IS NULL OR btrim(M.REFID) = sAskedRefID)
     AND (sAskedUID IS NULL OR btrim(M.UID) = sAskedUID)
  RETURNING M.Mozo INTO vMozo;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  IF vFactor IS NOT NULL AND FUN_MOVADIAN_GoesWithInvoice(vMozo, sStatus)
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor) THEN
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN 2;
  END IF;
  IF vFactor IS NOT NULL AND vMozo = 1 AND FUN_MOVADIAN_Accepted(sStatus)
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactor)
     AND FUN_MOVADIAN_FollowUp(vFactor, 3) IS NOT NULL THEN
    RETURN 3;
  END IF;
  RETURN 1;
END
$$;

-- The send's first transaction holds the invoice of record iID, its header
-- and then its rows, shared, before it locks the record, builds the packet
-- and marks it being sent. An invoice save or delete, the record edit and the
-- tax rows window's gold and export editors hold the header first and read
-- the records' states under it. So the packet is built from the books as they
-- are when it is marked, and a change after that finds it marked.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldInvoice(iID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vFactorID bigint := (SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID);
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vFactorID FOR SHARE;
  PERFORM 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = vFactorID ORDER BY D.ID FOR SHARE;
END
$$;

-- The packets of main records let go by hand whose invoice is deleted: asked
-- about at every send and group inquiry until the authority's answer settles
-- them (FUN_MOVADIAN_GoneAnswer).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_GonePackets()
RETURNS TABLE (ID bigint, UID text, REFID text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT E.ID, btrim(E.UID), btrim(E.REFID) FROM tbl_MovadianEarlier AS E
 WHERE E.MovadianID IS NULL AND E.FactorID IS NULL AND E.Mozo = 1
   AND FUN_MOVADIAN_Askable(E.UID, E.REFID)
 ORDER BY E.ID
$$;

-- What the authority said of packet iEarlierID of such a deleted invoice.
-- Accepted: the authority holds an invoice the books no longer have, so it
-- gets the cancellation its invoice's delete would have made (one per tax
-- id; of the packet's year, else iYearCode; it names the invoice by its
-- number only, the invoice's id being free for another), written with the
-- answer. Refused or not known there: dropped. Any other state: kept, asked
-- again at the next round. Returns 3 when cancelled, 2 when dropped, 1 when
-- settled by a cancellation made already, 0 when kept, -1 when another
-- computer settled it meanwhile.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_GoneAnswer(iEarlierID bigint, sStatus text, iYearCode integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  vOld tbl_MovadianEarlier%ROWTYPE;
  vSerial bigint;
BEGIN
  SELECT * INTO vOld FROM tbl_MovadianEarlier AS E
   WHERE E.ID = iEarlierID AND E.MovadianID IS NULL AND E.FactorID IS NULL AND E.Mozo = 1
     FOR UPDATE;
  IF NOT FOUND THEN
    RETURN -1;
  END IF;
  IF FUN_MOVADIAN_StateKey(sStatus) = '' THEN
    RETURN 0;
  END IF;
  IF FUN_MOVADIAN_Accepted(sStatus) THEN
    -- a serial past the packet's own, taken while the packet still counts
    vSerial := FUN_MOVADIAN_NextSerial();
    DELETE FROM tbl_MovadianEarlier AS E WHERE E.ID = iEarlierID;
    IF EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.Mozo = 3 AND btrim(M.Marja_TAXID) = btrim(vOld.TAXID)) THEN
      RETURN 1;
    END IF;
    INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                              Tasvieh, TIK, Peyman_Num)
    VALUES (COALESCE(vOld.YearCode, iYearCode), NULL, vOld.Factor_Date, vOld.Factor_Num, 3, vSerial,
            vOld.TAXID, vOld.KindSorat, vOld.Olgo, 1, 0, '');
    RETURN 3;
  END IF;
  IF FUN_MOVADIAN_NotHeld(sStatus) THEN
    DELETE FROM tbl_MovadianEarlier AS E WHERE E.ID = iEarlierID;
    RETURN 2;
  END IF;
  RETURN 0;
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
-- collects are held (key share, before the serial lock, as an invoice delete
-- takes its invoice before it): a delete under way is waited for and its
-- invoice is not collected, and a delete that comes later waits for the
-- collection and then finds the record it made.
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
  -- a main record collected anew for an invoice whose earlier one was removed
  -- by hand takes the packets that may still be at the authority
  UPDATE tbl_MovadianEarlier AS E SET MovadianID = M.ID
    FROM tbl_Movadian AS M
   WHERE E.MovadianID IS NULL AND E.Mozo = 1 AND M.FactorID = E.FactorID AND M.Mozo = 1;

  UPDATE tbl_Movadian AS M SET Factor_Date = H.Factor_Date
    FROM tbl_Factor_Header AS H
   WHERE H.FactorID = M.FactorID AND M.YearCode = iYearCode
     AND FUN_MOVADIAN_Sendable(M.Status)
     AND M.Factor_Date IS DISTINCT FROM H.Factor_Date;
  UPDATE tbl_Movadian AS M SET Factor_Num = H.Factor_Num
    FROM tbl_Factor_Header AS H
   WHERE H.FactorID = M.FactorID AND M.YearCode = iYearCode
     AND M.Factor_Num IS DISTINCT FROM H.Factor_Num;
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
