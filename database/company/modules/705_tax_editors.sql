-- Tax submission: the record edit, the gold and export editors and the
-- advanced edit.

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

-- Record iID as the advanced edit finds it, held for the hand's change: its
-- send lock tried (refused while another computer's send or inquiry holds
-- it: its answer would be lost), and what removing it may write again
-- locked (its packets' invoices too: FUN_MOVADIAN_LockConcerned). Refused
-- when it is gone, or when its status is no longer sSeen, the one the dialog
-- showed.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HoldForHand(iID bigint, sSeen text)
RETURNS tbl_Movadian
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian%ROWTYPE;
  vWas record;
BEGIN
  IF NOT FUN_MOVADIAN_TrySendLock(iID, true) THEN
    RAISE EXCEPTION '%', FUN_MOVADIAN_BusyText() USING ERRCODE = 'lock_not_available';
  END IF;
  PERFORM FUN_MOVADIAN_LockConcerned(ARRAY[iID], ARRAY(SELECT P.ID FROM tbl_MovadianPacket AS P
                                                        WHERE P.MovadianID = iID ORDER BY P.ID));
  SELECT * INTO vRec FROM tbl_Movadian AS M WHERE M.ID = iID;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'این صورت حساب دیگر در فهرست نیست و چیزی ثبت نشد' USING ERRCODE = 'no_data_found';
  END IF;
  IF FUN_MOVADIAN_StateKey(vRec.Status) <> FUN_MOVADIAN_StateKey(sSeen) THEN
    SELECT * INTO vWas FROM FUN_MOVADIAN_StateOf(vRec.Status);
    RAISE EXCEPTION 'وضعیت این صورت حساب در این فاصله «%» شده است و چیزی ثبت نشد؛ آن را دوباره ببینید',
      COALESCE(vWas.Caption, FUN_MOVADIAN_StateKey(vRec.Status)) USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  RETURN vRec;
END
$$;

-- Refuses what the hand may not set on record vRec: a status the advanced
-- edit does not offer (but none and the record's own), a waiting status on a
-- record with neither a reference number nor a uid to be asked by, or on one
-- whose packet the authority decided (asked again it answers the same, and
-- meanwhile a second packet under that tax id would hold back the invoice's
-- next one), a main record accepted without its tax id (its correction and
-- cancellation name it: the hand gives it, sTaxID, 22 characters), another
-- tax id than a main record's own but as it is set accepted, one no main
-- packet of its invoice went under when the books know of any (what the
-- site shows it accepted under is one of them, whatever the record holds),
-- one of another invoice's, one the books cancel as a surplus main, a tax
-- id set accepted every packet under which the authority refused (the
-- hand's word never stands against the authority's answer), a reference tax
-- id typed on a correction other than the main its invoice keeps, one too
-- long, a date that is none.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_CheckHandEdit(tbl_Movadian, text, text, text);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CheckHandEdit(vRec tbl_Movadian, sStatus text, sMarja text, sDate text,
                                                      sTaxID text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vNew record;
  vChanged boolean := FUN_MOVADIAN_StateKey(sStatus) <> FUN_MOVADIAN_StateKey(vRec.Status);
  vDecided text;
  vMozo integer := COALESCE(vRec.Mozo, 1);
  vOwn text := FUN_MOVADIAN_IdKey(vRec.TAXID);
  vTyped text := FUN_MOVADIAN_IdKey(sTaxID);
  vSerial bigint := FUN_MOVADIAN_TaxIdSerial(sTaxID);
  vTax text;
  vKept text;
BEGIN
  SELECT * INTO vNew FROM FUN_MOVADIAN_StateOf(sStatus);
  IF vChanged AND FUN_MOVADIAN_StateKey(sStatus) <> '' AND NOT vNew.ByHand THEN
    RAISE EXCEPTION 'وضعیت «%» را نمی توان به دست داد', sStatus USING ERRCODE = 'check_violation';
  END IF;
  IF vNew.Awaits AND NOT FUN_MOVADIAN_Askable(vRec.UID, vRec.REFID) AND vChanged THEN
    RAISE EXCEPTION 'این صورت حساب شماره پیگیری و کد رهگیری ندارد و از سازمان پرسیده نمی شود؛ وضعیت «%» را نمی گیرد',
      COALESCE(vNew.Caption, sStatus) USING ERRCODE = 'check_violation';
  END IF;
  IF vNew.Awaits AND vChanged THEN
    SELECT P.Decision INTO vDecided FROM tbl_MovadianPacket AS P
     WHERE P.ID = FUN_MOVADIAN_PacketOf(vRec.UID, vRec.REFID);
    IF vDecided IS NOT NULL THEN
      RAISE EXCEPTION 'سازمان امور مالیاتی بسته این صورت حساب را % است و پرسیدن دوباره همان پاسخ را می دهد؛ '
                      'وضعیت «%» را نمی گیرد و چیزی ثبت نشد',
        CASE WHEN vDecided = 'S' THEN 'پذیرفته' ELSE 'رد کرده' END, COALESCE(vNew.Caption, sStatus)
        USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  IF vMozo = 1 THEN
    IF vOwn IS NULL AND vNew.Kind = 'S' AND vChanged AND vTyped IS NULL THEN
      RAISE EXCEPTION 'صورت حساب اصلی بدون شماره مالیاتی «%» نمی شود، چون صورت حساب اصلاحی و ابطالی آن شماره '
                      'مالیاتی آن را لازم دارند؛ شماره مالیاتی 22 کاراکتری آن را از کارپوشه خود در سایت سازمان امور '
                      'مالیاتی در کادر «شماره مالیاتی» وارد کنید', vNew.Caption USING ERRCODE = 'check_violation';
    END IF;
    IF vTyped IS NOT NULL AND vTyped IS DISTINCT FROM vOwn THEN
      IF length(vTyped) <> 22 THEN
        RAISE EXCEPTION 'طول شماره مالیاتی باید 22 کاراکتر باشد' USING ERRCODE = 'check_violation';
      END IF;
      -- its packets were sent and are asked under its own tax id: another is
      -- only what the authority's site shows it accepted under
      IF vOwn IS NOT NULL AND vNew.Kind IS DISTINCT FROM 'S' THEN
        RAISE EXCEPTION 'شماره مالیاتی صورت حساب اصلی فقط همراه وضعیت «ارسال موفق» عوض می شود، با شماره ای که '
                        'کارپوشه سایت سازمان امور مالیاتی برای آن نشان می دهد؛ بسته های آن با شماره خودشان '
                        'پرسیده می شوند و چیزی ثبت نشد' USING ERRCODE = 'check_violation';
      END IF;
      -- and, once the books know of a main packet of its invoice, only one a
      -- main packet of it went under, whatever the record holds: a slip of the
      -- hand would have the sale's real main cancelled as a second one
      IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                  WHERE P.FactorID = vRec.FactorID AND P.Mozo = 1 AND P.TAXID IS NOT NULL)
         AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                          WHERE P.TAXID = vTyped AND P.FactorID = vRec.FactorID AND P.Mozo = 1) THEN
        RAISE EXCEPTION 'هیچ بسته اصلی از این فاکتور با شماره مالیاتی % فرستاده نشده است و چیزی ثبت نشد؛ شماره ای را '
                        'وارد کنید که کارپوشه سایت سازمان امور مالیاتی این فاکتور را با آن نشان می دهد', vTyped
          USING ERRCODE = 'check_violation';
      END IF;
      -- (nor a main the books cancel as a surplus one: kept, it would have
      -- the other cancelled too, and the sale held nowhere)
      IF FUN_MOVADIAN_Cancelled(vTyped) THEN
        RAISE EXCEPTION 'صورت حساب اصلی با شماره مالیاتی % زیادی است و صورت حساب ابطالی آن صادر شده است، چون سازمان '
                        'امور مالیاتی دو بسته اصلی از این فاکتور را پذیرفته است؛ شماره دیگری را وارد کنید که کارپوشه '
                        'سایت سازمان امور مالیاتی این فاکتور را با آن نشان می دهد و چیزی ثبت نشد', vTyped
          USING ERRCODE = 'check_violation';
      END IF;
      -- (or one made of a serial another invoice's record or packet has:
      -- that record would go under it, and the sale it names is not this)
      IF EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                  WHERE P.TAXID = vTyped AND P.FactorID IS DISTINCT FROM vRec.FactorID)
         OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                     WHERE FUN_MOVADIAN_IdKey(M.TAXID) = vTyped AND M.FactorID IS DISTINCT FROM vRec.FactorID)
         OR EXISTS (SELECT 1 FROM FUN_MOVADIAN_SerialHolders(vSerial) AS H
                     WHERE H.FactorID IS DISTINCT FROM vRec.FactorID) THEN
        RAISE EXCEPTION 'شماره مالیاتی % از صورت حساب فاکتور دیگری است و چیزی ثبت نشد', vTyped
          USING ERRCODE = 'check_violation';
      END IF;
    END IF;
  END IF;
  -- a correction is of the main its invoice keeps at the authority: it goes
  -- naming that one, so another typed would not be what leaves
  IF vMozo = 2 AND FUN_MOVADIAN_IdKey(sMarja) IS DISTINCT FROM FUN_MOVADIAN_IdKey(vRec.Marja_TAXID) THEN
    vKept := (SELECT K.TaxID FROM FUN_MOVADIAN_KeptMain(vRec.FactorID) AS K LIMIT 1);
    IF vKept IS NOT NULL AND FUN_MOVADIAN_IdKey(sMarja) IS DISTINCT FROM vKept THEN
      RAISE EXCEPTION 'صورت حساب اصلاحی از صورت حساب اصلی ای است که سازمان امور مالیاتی از این فاکتور نگه می دارد و '
                      'با شماره مالیاتی مرجع % فرستاده می شود؛ شماره دیگری نمی گیرد و چیزی ثبت نشد', vKept
        USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  vTax := CASE WHEN vMozo = 1 THEN COALESCE(vTyped, vOwn) ELSE vOwn END;
  IF vNew.Kind = 'S' AND (vChanged OR vTax IS DISTINCT FROM vOwn)
     AND EXISTS (SELECT 1 FROM FUN_MOVADIAN_HeldUnder(ARRAY[CASE WHEN vMozo = 1 THEN vTax
                                                             ELSE COALESCE(FUN_MOVADIAN_IdKey(sMarja),
                                                                           FUN_MOVADIAN_IdKey(vRec.Marja_TAXID)) END]) AS H
                  WHERE H.Mozo = vMozo AND H.TaxID = vTax AND H.Said = 'F') THEN
    RAISE EXCEPTION 'سازمان امور مالیاتی بسته های این صورت حساب با شماره مالیاتی % را نپذیرفته است؛ پاسخ سازمان بر '
                    'گفته دست مقدم است، پس «ارسال موفق» نمی شود و چیزی ثبت نشد. آن را دوباره بفرستید', vTax
      USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckText(sMarja, 'شماره مالیاتی مرجع', 100);
  IF COALESCE(btrim(sDate), '') <> '' THEN
    PERFORM FUN_CheckSolarDate(sDate, 'تاریخ صورت حساب اصلاحی / ابطالی');
  END IF;
END
$$;

-- Refuses serial iSerial typed for record iID unless it is a whole number
-- above zero no other record or packet that may be at the authority has;
-- under the serial lock, the last of all, kept to the commit.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CheckTypedSerial(iID bigint, iSerial bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_MOVADIAN_Lock();
  IF iSerial <= 0 THEN
    RAISE EXCEPTION 'سریال باید عددی بزرگتر از صفر باشد' USING ERRCODE = 'check_violation';
  END IF;
  IF FUN_MOVADIAN_SerialTaken(iSerial, iID) THEN
    RAISE EXCEPTION 'سریال % به صورت حساب دیگری داده شده است', iSerial USING ERRCODE = 'unique_violation';
  END IF;
END
$$;

-- Lets the packets of record iID still awaiting their answer go: they stay
-- asked about, but hold nothing back any more. True when any was.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LetPacketsGo(iID bigint)
RETURNS boolean
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_MovadianPacket AS P SET LetGo = 1 WHERE P.MovadianID = iID AND P.Decision IS NULL;
  RETURN FOUND;
END
$$;

-- Record vRec waits again: the packet of its uid or reference number is its
-- own again and holds back another; one the books did not keep is kept now,
-- under what it went under (the fiscal id, issue date and time, and when it
-- was sent, of the packet its ids name, if any).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_AwaitAgain(vRec tbl_Movadian)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_MovadianPacket AS P SET LetGo = 0
   WHERE P.MovadianID = vRec.ID AND P.Decision IS NULL
     AND (P.UID = FUN_MOVADIAN_IdKey(vRec.UID) OR P.REFID = FUN_MOVADIAN_IdKey(vRec.REFID));
  IF FOUND THEN
    RETURN;
  END IF;
  INSERT INTO tbl_MovadianPacket (MovadianID, FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, Olgo, Mozo,
                                  Serial, Marja_TAXID, TAXID, REFID, UID, Ersal_Date, Ersal_Time, Yekta, IssueDate,
                                  IssueMs, SentAt)
  SELECT vRec.ID, H.FactorID, vRec.YearCode, vRec.Factor_Date, vRec.Factor_Num, vRec.KindSorat, vRec.Olgo,
         COALESCE(vRec.Mozo, 1), vRec.Serial, FUN_MOVADIAN_IdKey(vRec.Marja_TAXID), FUN_MOVADIAN_IdKey(vRec.TAXID),
         FUN_MOVADIAN_IdKey(vRec.REFID), FUN_MOVADIAN_IdKey(vRec.UID), vRec.Ersal_Date, vRec.Ersal_Time,
         E.Yekta, E.IssueDate, E.IssueMs, E.SentAt
    FROM (SELECT 1) AS One
    LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = vRec.FactorID
    LEFT JOIN LATERAL (SELECT P.Yekta, P.IssueDate, P.IssueMs, P.SentAt FROM tbl_MovadianPacket AS P
                        WHERE P.UID = FUN_MOVADIAN_IdKey(vRec.UID) OR P.REFID = FUN_MOVADIAN_IdKey(vRec.REFID)
                        ORDER BY P.ID DESC LIMIT 1) AS E ON true;
END
$$;

-- Removes record iID by hand: its packets stay, asked about until the
-- authority decides them; what the authority is owed without the record (a
-- correction or a cancellation removed, sent or never, say) is written
-- again (FUN_MOVADIAN_BringBack, for its invoice and its tax ids'). What the
-- user is told of that; NULL when nothing.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RemoveByHand(iID bigint)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vTaxIDs text[] := FUN_MOVADIAN_RecordsTaxIDs(ARRAY[iID]);
  vInvoice bigint := FUN_MOVADIAN_InvoiceOf(iID);
BEGIN
  DELETE FROM tbl_Movadian WHERE ID = iID;
  RETURN (SELECT string_agg(D.Line, E'\n') FROM FUN_MOVADIAN_BringBack(ARRAY[vInvoice], vTaxIDs) AS D);
END
$$;

-- Record vRec set by hand to status sStatus, with serial iSerial (NULL keeps
-- it), the reference tax id sMarja and the correction date sDate, and the
-- tax id sTaxID where it has none or, a main set accepted, the one the site
-- shows it accepted under (its corrections not yet taken name that one then);
-- unticked in a state that may not be sent. Once its status changed, what it said of
-- its state before (that it is never sent again, the authority's errors) no
-- longer holds: its errors say what the hand did (bLeft: and that a packet
-- it sent is still asked about).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_SetByHand(tbl_Movadian, text, bigint, text, text, boolean);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SetByHand(vRec tbl_Movadian, sStatus text, iSerial bigint, sMarja text,
                                                  sDate text, sTaxID text, bLeft boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vNew record;
BEGIN
  SELECT * INTO vNew FROM FUN_MOVADIAN_StateOf(sStatus);
  UPDATE tbl_Movadian AS M
     SET Status = sStatus, Serial = COALESCE(iSerial, M.Serial), Marja_TAXID = FUN_MOVADIAN_Key(sMarja),
         TAXID = CASE WHEN vNew.Kind = 'S' AND COALESCE(M.Mozo, 1) = 1
                      THEN COALESCE(FUN_MOVADIAN_IdKey(sTaxID), FUN_MOVADIAN_IdKey(M.TAXID), M.TAXID)
                      ELSE COALESCE(FUN_MOVADIAN_IdKey(M.TAXID), FUN_MOVADIAN_IdKey(sTaxID), M.TAXID) END,
         EslahEbtal_Date = NULLIF(btrim(sDate), ''), TIK = CASE WHEN vNew.Sendable THEN M.TIK ELSE 0 END
   WHERE M.ID = vRec.ID;
  -- a correction let go, or its main set accepted under another tax id, is
  -- to be sent naming the main the invoice keeps
  IF vRec.FactorID IS NOT NULL THEN
    PERFORM FUN_MOVADIAN_CorrectionsFollowMain(vRec.FactorID,
                                               (SELECT K.TaxID FROM FUN_MOVADIAN_KeptMain(vRec.FactorID) AS K LIMIT 1));
  END IF;
  -- the hand now says the site shows it: its word before, that a packet
  -- under that tax id never reached the authority, no longer counts (the
  -- packet is asked again while its answer matters)
  IF vNew.Kind = 'S' THEN
    UPDATE tbl_MovadianPacket AS P SET NotReceived = 0
      FROM tbl_Movadian AS M
     WHERE M.ID = vRec.ID AND P.TAXID = FUN_MOVADIAN_IdKey(M.TAXID) AND P.Mozo = COALESCE(M.Mozo, 1)
       AND P.NotReceived = 1 AND P.Decision IS NULL;
  END IF;
  IF FUN_MOVADIAN_StateKey(sStatus) = FUN_MOVADIAN_StateKey(vRec.Status) THEN
    RETURN;
  END IF;
  UPDATE tbl_Movadian AS M
     SET IsServerError = 0,
         Error = FUN_MOVADIAN_OneError(
                   format('وضعیت این صورت حساب به دست «%s» شد', COALESCE(vNew.Caption, FUN_MOVADIAN_StateKey(sStatus)))
                   -- accepted by hand, nothing more of it goes: what its packet's answer does is what matters
                   || CASE WHEN bLeft AND vNew.Kind = 'S'
                           THEN '؛ بسته آن همچنان از سازمان امور مالیاتی پرسیده می شود و پاسخ سازمان بر این گفته '
                                'مقدم است: اگر سازمان آن را نپذیرد، وضعیت آن دوباره «خطا در ارسال» می شود'
                           WHEN bLeft THEN '؛ بسته ای که پیش تر از آن رفته بود همچنان از سازمان امور مالیاتی '
                                           'پرسیده می شود و اگر سازمان هر دو را بپذیرد، صورت حساب ابطالی یکی از '
                                           'آنها خودکار صادر می شود' ELSE '' END)
   WHERE M.ID = vRec.ID;
END
$$;

-- The advanced edit of record iID as the user confirmed it: the status,
-- serial (NULL keeps it), reference tax id and correction date set by hand,
-- the tax id of a main record (sTaxID: where it has none, or the one the
-- site shows it accepted under; a main record is never accepted by hand
-- without one), or the record removed (bRemove). sSeen is the status the dialog showed
-- (FUN_MOVADIAN_HoldForHand); what the hand may not set is refused
-- (FUN_MOVADIAN_CheckHandEdit, FUN_MOVADIAN_CheckTypedSerial). A status
-- changed by hand, or the record removed, lets its packets still awaiting
-- their answer go (FUN_MOVADIAN_LetPacketsGo), told so first by the window:
-- another may be sent for the invoice meanwhile, and they are still asked
-- about (should the authority accept both, a cancellation of one is written
-- then). Set waiting again, its packet holds back another again
-- (FUN_MOVADIAN_AwaitAgain). A record whose invoice is gone already can
-- never be sent: let go to a state that may be sent, it goes as the
-- invoice's delete takes such a record. A record removed leaves what the
-- authority is owed without it written again (FUN_MOVADIAN_RemoveByHand).
-- Returns what the user is told; NULL when nothing.
DROP FUNCTION IF EXISTS SP_MOVADIAN_AdvanceEdit(bigint, text, boolean, text, bigint, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_AdvanceEdit(iID bigint, sSeen text, bRemove boolean, sStatus text,
                                                   iSerial bigint, sMarja text, sDate text, sTaxID text DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vRec tbl_Movadian := FUN_MOVADIAN_HoldForHand(iID, sSeen);
  vNew record;
  vLeft boolean := false;
  vChanged boolean := FUN_MOVADIAN_StateKey(sStatus) <> FUN_MOVADIAN_StateKey(vRec.Status);
BEGIN
  IF bRemove THEN
    PERFORM FUN_MOVADIAN_LetPacketsGo(iID);
    RETURN FUN_MOVADIAN_RemoveByHand(iID);
  END IF;
  PERFORM FUN_MOVADIAN_CheckHandEdit(vRec, sStatus, sMarja, sDate, sTaxID);
  SELECT * INTO vNew FROM FUN_MOVADIAN_StateOf(sStatus);
  IF vChanged AND NOT vNew.Awaits THEN
    vLeft := FUN_MOVADIAN_LetPacketsGo(iID);
  ELSIF vChanged THEN
    PERFORM FUN_MOVADIAN_AwaitAgain(vRec);
  END IF;
  IF iSerial IS NOT NULL AND iSerial IS DISTINCT FROM vRec.Serial THEN
    PERFORM FUN_MOVADIAN_CheckTypedSerial(iID, iSerial);
  END IF;
  IF vNew.Sendable AND FUN_MOVADIAN_GoesWithInvoice(vRec.Mozo, sStatus) AND vRec.FactorID IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vRec.FactorID) THEN
    DELETE FROM tbl_Movadian WHERE ID = iID;
    RETURN 'فاکتور این صورت حساب حذف شده است و صورت حساب را نمی توان فرستاد؛ سابقه آن مانند حذف فاکتور برداشته شد'
           || CASE WHEN vLeft
                   THEN '. بسته ای که پیش تر از آن رفته بود در ارسال یا استعلام گروهی بعدی از سازمان امور مالیاتی '
                        'پرسیده می شود و اگر پذیرفته شده باشد صورت حساب ابطالی آن صادر می شود'
                   ELSE '' END;
  END IF;
  PERFORM FUN_MOVADIAN_SetByHand(vRec, sStatus, iSerial, sMarja, sDate, sTaxID, vLeft);
  -- its state or tax id set by hand, the record changes which main the
  -- invoice keeps (accepted: the hand's word tells what the authority holds;
  -- let go: it takes the packet the authority accepted): what that owes is
  -- written now, not at whatever passes next
  IF (vChanged OR FUN_MOVADIAN_IdKey(sTaxID) IS DISTINCT FROM FUN_MOVADIAN_IdKey(vRec.TAXID))
     AND vRec.FactorID IS NOT NULL THEN
    RETURN (SELECT string_agg(D.Line, E'\n') FROM FUN_MOVADIAN_BringBack(ARRAY[vRec.FactorID], ARRAY[]::text[]) AS D);
  END IF;
  RETURN NULL;
END
$$;
