-- Receipts and payments: loading a document into this computer's three scratch
-- tables, saving it from them (header, cash and card lines, the check register,
-- endorsed checks and the kind-3 voucher), deleting it, its print rows and the
-- document list. Every save and delete runs inside the caller's statement, so it
-- is all or nothing; the voucher number is taken under the ledger's lock.

-- ---------------------------------------------------------------- helpers

-- The full name of an account (any level), or its code when it has none.
CREATE OR REPLACE FUNCTION FUN_PM_HesabName(K bigint, M bigint, T1 bigint, T2 bigint)
RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE((SELECT H.HesabName FROM VW_HCodeTotal AS H
                  WHERE H.Kol = K AND H.Moeen = COALESCE(M, 0) AND H.FirstTafsili = COALESCE(T1, 0)
                    AND H.SecondTafsili = COALESCE(T2, 0) LIMIT 1),
                concat_ws('-', K, COALESCE(M, 0), COALESCE(T1, 0), COALESCE(T2, 0)))::varchar
$$;

-- The name a list gives a party (a check's owner or payee, a document's party):
-- the account's own name, the name of its last level, or its code when it has
-- none. The chart path is FUN_PM_HesabName's.
CREATE OR REPLACE FUNCTION FUN_PM_PartyName(K bigint, M bigint, T1 bigint, T2 bigint)
RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE((SELECT NULLIF(btrim(H.RealName), '') FROM VW_HCodeTotal AS H
                  WHERE H.Kol = K AND H.Moeen = COALESCE(M, 0) AND H.FirstTafsili = COALESCE(T1, 0)
                    AND H.SecondTafsili = COALESCE(T2, 0) LIMIT 1),
                concat_ws('-', K, COALESCE(M, 0), COALESCE(T1, 0), COALESCE(T2, 0)))::varchar
$$;

-- The balance a receipt or payment window shows against its party: Mande, the
-- balance as the books hold it (FUN_GETHesabMande of the year), and Due, the
-- balance without what the document itself posted (its voucher's lines on the
-- party), which is what its lines are taken off. A new document (PayID 0) has
-- posted nothing. The endorsement a payment keeps for a spent check that came
-- back is posted again by every save: it stays in Due.
CREATE OR REPLACE FUNCTION FUN_PM_PartyBalance(iYearCode bigint, K bigint, M bigint, T1 bigint, T2 bigint,
                                               iPayID bigint, OUT Mande numeric, OUT Due numeric)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  own numeric := 0;
BEGIN
  Mande := FUN_GETHesabMande(iYearCode, K, M, T1, T2);
  IF COALESCE(iPayID, 0) <> 0 THEN
    SELECT COALESCE(SUM(COALESCE(D.Bed, 0) - COALESCE(D.Bes, 0)), 0)
      INTO own
      FROM tbl_Document_Header AS H
      JOIN tbl_Document_Detail AS D ON D.SanadID = H.SanadID
     WHERE H.PayID = iPayID
       AND (iYearCode = 0 OR D.YearCode = iYearCode)
       AND (K = 0 OR D.Kol = K) AND (M = 0 OR D.Moeen = M)
       AND (T1 = 0 OR D.FirstTaf = T1) AND (T2 = 0 OR D.SecondTaf = T2)
       AND NOT EXISTS (SELECT 1 FROM tbl_Payment_SpentReturned AS R
                        WHERE R.PayID = iPayID AND R.CheckGUID = D.CheckGUID);
  END IF;
  Due := Mande - own;
END;
$$;

-- What a check of the register must hold, as the check dialog gives it: a
-- number (its emptiness is the caller's message), an amount above zero that
-- fits, a whole Solar due date of any year, texts that fit their columns.
-- rowNo: the check's row in a document's check grid (NULL for a check alone).
-- Raises the shared checks' Persian messages naming the box and the row.
CREATE OR REPLACE FUNCTION FUN_PM_CheckFields(sNumber text, sSayad text, mMoney numeric, sDue text,
                                              sAccountNumber text, sBank text, sComment text, rowNo integer)
RETURNS void
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  PERFORM FUN_CheckText(sNumber, 'شماره چک', 100, rowNo);
  PERFORM FUN_CheckText(sSayad, 'شماره صیادی', 100, rowNo);
  PERFORM FUN_CheckAmount(COALESCE(mMoney, 0), 'مبلغ چک', false, rowNo);
  PERFORM FUN_CheckSolarDate(COALESCE(sDue, ''), 'تاریخ سررسید', rowNo);
  PERFORM FUN_CheckText(sAccountNumber, 'شماره حساب چک', 50, rowNo);
  PERFORM FUN_CheckText(sBank, 'بانک چک', 255, rowNo);
  PERFORM FUN_CheckText(sComment, 'شرح چک', 255, rowNo);
END
$$;

-- A version of a check as the opening screen's editor shows and writes it:
-- what it writes, its status and its document. An edit is stored only over
-- the version it was read at, so a change made meanwhile on another computer
-- (an action, a correction) is never overwritten.
CREATE OR REPLACE FUNCTION FUN_PM_CheckVersion(C tbl_Check)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT md5(ROW(C.CheckGUID, C.YearCode, C.PayID, C.PayID_Vagozary, C.Check_Number, C.Sayad_Number, C.Check_Kind,
               C.Check_Status, C.Check_Money, C.SarResid_Date, C.Sodor_Date, C.AccountNumber, C.BankName, C.Bank_K,
               C.Bank_M, C.Bank_Taf1, C.Bank_Taf2, C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2,
               C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2, C.ACT_K, C.ACT_M, C.ACT_T1,
               C.ACT_T2, C.ActionDate, C.Comment)::text)
$$;

-- A voucher line's description of a check, as the check history reads it: the
-- action, " به شماره ", the number, " سررسید ", the due date and the account.
CREATE OR REPLACE FUNCTION FUN_PM_CheckLineText(sAction text, sNumber text, sDue text, sAccount text)
RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT LEFT(sAction || ' به شماره ' || COALESCE(btrim(sNumber), '') || ' سررسید ' || COALESCE(btrim(sDue), '')
               || ' ' || COALESCE(sAccount, ''), 255)::varchar $$;

-- ---------------------------------------------------------------- load

-- A fingerprint of a saved receipt or payment as it stands (header, cash and
-- card lines, checks, spent checks): equal fingerprints taken at two moments
-- mean nobody changed it in between. NULL for one that does not exist.
CREATE OR REPLACE FUNCTION FUN_PM_PaymentStamp(PayID bigint)
RETURNS text
LANGUAGE sql STABLE AS
$$
SELECT md5(ROW(H.YearCode, H.PayKind, H.FactorID, H.CostCode, H.SanadComment, H.PayDate, H.Discont, H.Kol, H.Moeen,
               H.Taf1, H.Taf2)::text ||
           COALESCE((SELECT string_agg(ROW(D.Cash_Kol, D.Cash_Moeen, D.Cash_Taf1, D.Cash_Taf2, D.Cash_Money, D.CashKind,
                                           D.TarakoneshNum, D.FishNum, D.KarMozd, D.Comment)::text, ';' ORDER BY D.ID)
                       FROM tbl_Payment_Detail AS D WHERE D.PayID = H.PayID), '') || '|' ||
           COALESCE((SELECT string_agg(ROW(C.CheckGUID, C.Check_Number, C.Sayad_Number, C.Check_Money, C.SarResid_Date,
                                           C.Check_Status, C.PayID, C.PayID_Vagozary)::text, ';' ORDER BY C.CheckID)
                       FROM tbl_Check AS C WHERE C.PayID = H.PayID OR C.PayID_Vagozary = H.PayID), ''))
  FROM tbl_Payment_Header AS H
 WHERE H.PayID = FUN_PM_PaymentStamp.PayID
$$;

-- A receipt's or payment's place among the work tables: its kind and the
-- invoice it settles ("1/0" a receipt of its own, "2/57" a payment settling
-- invoice 57).
CREATE OR REPLACE FUNCTION FUN_PM_WorkScope(PayKind integer, FactorID bigint)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT PayKind || '/' || COALESCE(FactorID, 0) $$;

-- The work tables' rule (modules/305_framework_work_tables.sql) on receipts
-- and payments: where document PayID stands now (its number is its PayID).
CREATE OR REPLACE FUNCTION FUN_PM_WorkNow(PayID bigint,
  OUT DocNum bigint, OUT YearCode bigint, OUT Scope text, OUT Stamp text)
LANGUAGE sql STABLE AS
$$
SELECT H.PayID, H.YearCode::bigint, FUN_PM_WorkScope(H.PayKind, H.FactorID), FUN_PM_PaymentStamp(H.PayID)
  FROM tbl_Payment_Header AS H
 WHERE H.PayID = FUN_PM_WorkNow.PayID
$$;

-- The saved receipt or payment whose cash, card and check lines the work
-- tables (Tables[1] cash, Tables[2] checks) hold exactly, looked for among the
-- documents holding the first of them; NULL for none.
CREATE OR REPLACE FUNCTION FUN_PM_WorkMatch(Tables text[])
RETURNS bigint
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vCash text[];
  vChecks text[];
  vKind integer;
BEGIN
  EXECUTE format(
    'SELECT array_agg(ROW(CashKind, COALESCE(Kol, 0), COALESCE(Moeen, 0), COALESCE(Taf1, 0), COALESCE(Taf2, 0),
                         COALESCE(CashMoney, 0))::text ORDER BY ID), min(PayKind)
       FROM %s WHERE CashKind IN (1, 2)', FUN_QuoteTempTable(Tables[1]))
    INTO vCash, vKind;
  EXECUTE format(
    'SELECT array_agg(ROW(btrim(Check_Number), COALESCE(Check_Money, 0), rtrim(SarResid_Date))::text ORDER BY ID),
            COALESCE($1, min(PayKind))
       FROM %s', FUN_QuoteTempTable(Tables[2]))
    INTO vChecks, vKind USING vKind;
  IF vCash IS NULL AND vChecks IS NULL THEN
    RETURN NULL;
  END IF;
  -- cash and card lines, then the checks
  RETURN (SELECT C.PayID
            FROM (SELECT H.PayID FROM tbl_Payment_Header AS H
                   WHERE H.PayKind = vKind
                     AND H.PayID IN (SELECT D.PayID FROM tbl_Payment_Detail AS D
                                      WHERE ROW(D.CashKind, COALESCE(D.Cash_Kol, 0), COALESCE(D.Cash_Moeen, 0),
                                                COALESCE(D.Cash_Taf1, 0), COALESCE(D.Cash_Taf2, 0),
                                                D.Cash_Money)::text = vCash[1]
                                     UNION ALL
                                     SELECT K.PayID FROM tbl_Check AS K
                                      WHERE vCash IS NULL
                                        AND ROW(btrim(K.Check_Number), K.Check_Money,
                                                rtrim(K.SarResid_Date))::text = vChecks[1])) AS C
           WHERE ARRAY(SELECT ROW(D.CashKind, COALESCE(D.Cash_Kol, 0), COALESCE(D.Cash_Moeen, 0),
                                  COALESCE(D.Cash_Taf1, 0), COALESCE(D.Cash_Taf2, 0), D.Cash_Money)::text
                         FROM tbl_Payment_Detail AS D WHERE D.PayID = C.PayID ORDER BY D.ID) = COALESCE(vCash, '{}')
             AND ARRAY(SELECT ROW(btrim(K.Check_Number), K.Check_Money, rtrim(K.SarResid_Date))::text
                         FROM tbl_Check AS K WHERE K.PayID = C.PayID ORDER BY K.CheckID) = COALESCE(vChecks, '{}')
           ORDER BY C.PayID
           LIMIT 1);
END
$$;

-- Replaces what the three scratch tables hold with saved document PayID: its
-- cash and card lines, its checks (with GUID, row, current status and history)
-- and the checks it spent (with their status), as that document's
-- (FUN_WorkOriginSet). A missing document leaves them empty. Lines the user
-- typed and did not save go only when bDropUnsaved says the user dropped them
-- (FUN_WorkLoadGuard); otherwise the load is refused.
DROP FUNCTION IF EXISTS SP_PM_FillPayment(bigint, text, text, text);
CREATE OR REPLACE FUNCTION SP_PM_FillPayment(PayID bigint, TEMP_Cash text, TEMP_Check text, TEMP_Vagozary text,
                                             bDropUnsaved boolean DEFAULT false)
RETURNS void
LANGUAGE plpgsql AS
$$
#variable_conflict use_column
DECLARE
  ct text := FUN_QuoteTempTable(TEMP_Cash);
  kt text := FUN_QuoteTempTable(TEMP_Check);
  vt text := FUN_QuoteTempTable(TEMP_Vagozary);
  vPay bigint := SP_PM_FillPayment.PayID;
BEGIN
  PERFORM FUN_WorkLoadGuard('pm', ARRAY[TEMP_Cash, TEMP_Check, TEMP_Vagozary], bDropUnsaved);
  PERFORM FUN_WorkClear(ARRAY[TEMP_Cash, TEMP_Check, TEMP_Vagozary]);
  EXECUTE format(
    'INSERT INTO %s (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind, TarakoneshNum, FishNum, KarMozd, Comment)
     SELECT H.PayKind, D.Cash_Kol, D.Cash_Moeen, D.Cash_Taf1, D.Cash_Taf2, D.Cash_Money, D.CashKind,
            D.TarakoneshNum, D.FishNum, D.KarMozd, D.Comment
       FROM tbl_Payment_Detail AS D JOIN tbl_Payment_Header AS H ON H.PayID = D.PayID
      WHERE D.PayID = $1 ORDER BY D.ID', ct) USING vPay;
  EXECUTE format(
    'INSERT INTO %s (CheckGUID, PayKind, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status,
                     Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1,
                     Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M,
                     TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, ActionDate, Comment, TIK,
                     IsSabt, Active, CALCStatus, CheckHistory)
     SELECT C.CheckGUID, H.PayKind, C.Check_ROW, C.Check_Number, C.Sayad_Number, C.Check_Kind, C.Check_Status,
            C.Check_Money, C.SarResid_Date, C.Sodor_Date, C.AccountNumber, C.BankName, C.Bank_K, C.Bank_M,
            C.Bank_Taf1, C.Bank_Taf2, C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2, C.TarafHesab_K,
            C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2, C.ACT_K, C.ACT_M, C.ACT_T1, C.ACT_T2,
            C.ActionDate, C.Comment, C.TIK, C.IsSabt, C.Active, C.CALCStatus, C.CheckHistory
       FROM VW_Check AS C JOIN tbl_Payment_Header AS H ON H.PayID = C.PayID
      WHERE C.PayID = $1 ORDER BY C.CheckID', kt) USING vPay;
  EXECUTE format(
    'INSERT INTO %s (CheckGUID, Check_Num, SarResid_Date, BankName, Check_Money, HesabName, Check_Status, CALCStatus)
     SELECT C.CheckGUID, C.Check_Number, C.SarResid_Date, C.BankName, C.Check_Money, LEFT(C.HesabName, 255),
            C.Check_Status, C.CALCStatus
       FROM FUN_PM_CheckLists() AS C WHERE C.PayID_Vagozary = $1 ORDER BY C.CheckID', vt) USING vPay;
  PERFORM FUN_WorkOriginSet(ARRAY[TEMP_Cash, TEMP_Check, TEMP_Vagozary], H.PayID, H.PayID,
                            FUN_PM_PaymentStamp(H.PayID), FUN_PM_WorkScope(H.PayKind, H.FactorID))
     FROM tbl_Payment_Header AS H WHERE H.PayID = vPay;
END
$$;

-- ---------------------------------------------------------------- save

-- Stores a new document (iNEW_Edit 0) or replaces a saved one (1) from the
-- three scratch tables, writes its checks into the register, endorses the
-- received checks a payment spends, posts its voucher by the posting rule of
-- database/README.md and empties the scratch tables. Only lines of the
-- document's own kind count; spent checks only in a payment. An edit keeps
-- PayID, the voucher's number, the registering stamps and the GUIDs of the
-- checks it keeps. A payment holds the checks it spent until one comes back
-- from that endorsement; its voucher keeps posting the endorsements it made of
-- checks that came back (tbl_Payment_SpentReturned), and a re-save rewrites only
-- the checks it still holds. Refused, with nothing written: no line, a date
-- that is not a whole Solar date of the year, a party or line account that does
-- not exist, an amount that is not above zero or does not fit, a check without
-- number, a due date that is not a whole Solar date, a text longer than its
-- column (each naming its box and row), a check with an action (status above
-- 1, or spent) that was changed or dropped, a party change over a bounced or
-- returned check, a received check that cannot be spent, a spent check that
-- came back meanwhile, an edit of a document that is not there (any more).
-- Returns the PayID and the voucher number.
CREATE OR REPLACE FUNCTION SP_PM_SavePayment(
  iNEW_Edit integer, iYearCode bigint, PayID bigint, PayKind integer, PayDate text, FactorID bigint,
  Discont numeric, SanadComment text, CostCode bigint, kol bigint, moeen bigint, Taf1 bigint, Taf2 bigint,
  UserID_Reg integer, DateTime_Reg text, Time_REG text, UserID_Edit integer, DateTime_Edit text, Time_EDIT text,
  TEMP_CheckTable text, TEMP_CASHTable text, TEMP_VagozaryTable text,
  OUT Return_PayID bigint, OUT Return_SanadNum bigint)
LANGUAGE plpgsql AS
$$
#variable_conflict use_column
DECLARE
  kt text := FUN_QuoteTempTable(TEMP_CheckTable);
  ct text := FUN_QuoteTempTable(TEMP_CASHTable);
  vt text := FUN_QuoteTempTable(TEMP_VagozaryTable);
  vKind integer := SP_PM_SavePayment.PayKind;
  vDate text := rtrim(COALESCE(SP_PM_SavePayment.PayDate, ''));
  vK bigint := COALESCE(SP_PM_SavePayment.kol, 0);
  vM bigint := COALESCE(SP_PM_SavePayment.moeen, 0);
  vT1 bigint := COALESCE(SP_PM_SavePayment.Taf1, 0);
  vT2 bigint := COALESCE(SP_PM_SavePayment.Taf2, 0);
  vDisc numeric := COALESCE(SP_PM_SavePayment.Discont, 0);
  vCost integer := NULLIF(COALESCE(SP_PM_SavePayment.CostCode, 0), 0);
  vFactor bigint := NULLIF(COALESCE(SP_PM_SavePayment.FactorID, 0), 0);
  vUser integer;
  vStampDate text;
  vStampTime text;
  vID bigint;
  vOld record;
  vBad record;
  vParty text;
  vText text;
  vDocID bigint;
  vDocNum bigint;
  s integer;  -- +1: a receipt (the party is credited)
BEGIN
  -- the scratch tables first, held until the commit, so what is emptied at
  -- the end is what was saved (FUN_WorkGuard)
  PERFORM FUN_WorkGuard('pm', ARRAY[TEMP_CASHTable, TEMP_CheckTable, TEMP_VagozaryTable], true);
  IF vKind NOT IN (1, 2) THEN
    RAISE EXCEPTION 'نوع رسید نامعتبر است' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckYearDate(iYearCode, vDate, 'تاریخ رسید');
  IF NOT FUN_ACC_HesabExists(vK, vM, vT1, vT2) THEN
    RAISE EXCEPTION 'حساب معتبر نیست' USING ERRCODE = 'foreign_key_violation';
  END IF;
  PERFORM FUN_CheckAmount(vDisc, 'تخفیف');
  PERFORM FUN_CheckText(SP_PM_SavePayment.SanadComment, 'شرح سند', 500);
  s := CASE WHEN vKind = 1 THEN 1 ELSE -1 END;
  IF iNEW_Edit = 1 THEN
    vUser := UserID_Edit; vStampDate := DateTime_Edit; vStampTime := Time_EDIT;
  ELSE
    vUser := UserID_Reg; vStampDate := DateTime_Reg; vStampTime := Time_REG;
  END IF;

  -- the lines as typed, of this document's kind only, each with its row in its
  -- grid; texts and amounts unbounded here, so the checks below name what does
  -- not fit instead of the server's own words
  CREATE TEMP TABLE IF NOT EXISTS tmp_PM_Cash (
    RowNo bigint, GridRow integer, K bigint, M bigint, T1 bigint, T2 bigint, Amount numeric, CashKind smallint,
    TarakoneshNum text, FishNum text, KarMozd numeric, Comment text
  ) ON COMMIT DROP;
  CREATE TEMP TABLE IF NOT EXISTS tmp_PM_Check (
    RowNo bigint, GridRow integer, CheckGUID bigint, Check_Number text, Sayad_Number text, Check_Status integer,
    Check_Money numeric, SarResid_Date text, AccountNumber text, BankName text,
    Bank_K integer, Bank_M integer, Bank_Taf1 bigint, Bank_Taf2 bigint,
    TarafHesab_K integer, TarafHesab_M integer, TarafHesab_Taf1 bigint, TarafHesab_Taf2 bigint,
    Comment text, Keep boolean NOT NULL DEFAULT false
  ) ON COMMIT DROP;
  -- Shown: the line was loaded from the saved payment (it carries the check's status then)
  CREATE TEMP TABLE IF NOT EXISTS tmp_PM_Spent (RowNo bigint, CheckGUID bigint, Shown boolean) ON COMMIT DROP;
  TRUNCATE tmp_PM_Cash;
  TRUNCATE tmp_PM_Check;
  TRUNCATE tmp_PM_Spent;
  EXECUTE format(
    'INSERT INTO tmp_PM_Cash
     SELECT ID, row_number() OVER (PARTITION BY CashKind ORDER BY ID), COALESCE(Kol, 0), COALESCE(Moeen, 0),
            COALESCE(Taf1, 0), COALESCE(Taf2, 0), COALESCE(CashMoney, 0), CashKind, TarakoneshNum, FishNum,
            COALESCE(KarMozd, 0), Comment
       FROM %s WHERE PayKind = $1 AND CashKind IN (1, 2)', ct) USING vKind;
  EXECUTE format(
    'INSERT INTO tmp_PM_Check (RowNo, GridRow, CheckGUID, Check_Number, Sayad_Number, Check_Status, Check_Money,
                               SarResid_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2,
                               TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2, Comment)
     SELECT ID, row_number() OVER (ORDER BY ID), CheckGUID, btrim(Check_Number), NULLIF(btrim(Sayad_Number), ''''),
            CASE WHEN COALESCE(Check_Status, 0) <= 1 THEN 1 ELSE Check_Status END, COALESCE(Check_Money, 0),
            rtrim(SarResid_Date), AccountNumber, BankName, COALESCE(Bank_K, 0), COALESCE(Bank_M, 0),
            COALESCE(Bank_Taf1, 0), COALESCE(Bank_Taf2, 0), COALESCE(TarafHesab_K, 0), COALESCE(TarafHesab_M, 0),
            COALESCE(TarafHesab_Taf1, 0), COALESCE(TarafHesab_Taf2, 0), Comment
       FROM %s WHERE PayKind = $1', kt) USING vKind;
  IF vKind = 2 THEN
    EXECUTE format('INSERT INTO tmp_PM_Spent SELECT MIN(ID), CheckGUID, bool_or(Check_Status IS NOT NULL) FROM %s
                    WHERE CheckGUID IS NOT NULL GROUP BY CheckGUID', vt);
  END IF;

  IF NOT EXISTS (SELECT 1 FROM tmp_PM_Cash) AND NOT EXISTS (SELECT 1 FROM tmp_PM_Check)
     AND NOT EXISTS (SELECT 1 FROM tmp_PM_Spent)
     -- a payment whose spent checks all came back still posts their endorsements
     AND NOT (iNEW_Edit = 1 AND EXISTS (SELECT 1 FROM tbl_Payment_SpentReturned AS R
                                        WHERE R.PayID = SP_PM_SavePayment.PayID)) THEN
    RAISE EXCEPTION 'هیچ دریافت و پرداختی ثبت نشده است!' USING ERRCODE = 'check_violation';
  END IF;
  FOR vBad IN SELECT * FROM tmp_PM_Cash ORDER BY CashKind, GridRow LOOP
    PERFORM FUN_CheckAmount(vBad.Amount, CASE WHEN vBad.CashKind = 1 THEN 'مبلغ نقدی' ELSE 'مبلغ کارت' END, false,
                            vBad.GridRow);
    PERFORM FUN_CheckAmount(vBad.KarMozd, 'کارمزد', true, vBad.GridRow);
    PERFORM FUN_CheckText(vBad.FishNum, 'شماره فیش', 50, vBad.GridRow);
    PERFORM FUN_CheckText(vBad.TarakoneshNum, 'شماره تراکنش', 50, vBad.GridRow);
    PERFORM FUN_CheckText(vBad.Comment, 'توضیحات', 255, vBad.GridRow);
  END LOOP;
  FOR vBad IN SELECT * FROM tmp_PM_Check ORDER BY GridRow LOOP
    IF COALESCE(vBad.Check_Number, '') = '' THEN
      RAISE EXCEPTION 'شماره چک ردیف % را وارد نمایید', vBad.GridRow USING ERRCODE = 'check_violation';
    END IF;
    PERFORM FUN_PM_CheckFields(vBad.Check_Number, vBad.Sayad_Number, vBad.Check_Money, vBad.SarResid_Date,
                               vBad.AccountNumber, vBad.BankName, vBad.Comment, vBad.GridRow);
  END LOOP;

  -- the document itself
  IF iNEW_Edit = 1 THEN
    SELECT H.* INTO vOld FROM tbl_Payment_Header AS H
     WHERE H.PayID = SP_PM_SavePayment.PayID FOR UPDATE;
    IF NOT FOUND OR vOld.YearCode <> iYearCode OR vOld.PayKind <> vKind THEN
      RAISE EXCEPTION 'رسید شماره % در این سال مالی وجود ندارد (ممکن است حذف شده باشد)', SP_PM_SavePayment.PayID
        USING ERRCODE = 'no_data_found';
    END IF;
    vID := vOld.PayID;
    -- its checks and the checks it spent, as the register holds them now
    PERFORM 1 FROM tbl_Check AS C WHERE C.PayID = vID OR C.PayID_Vagozary = vID ORDER BY C.CheckID FOR UPDATE;
    IF (COALESCE(vOld.Kol, 0), COALESCE(vOld.Moeen, 0), COALESCE(vOld.Taf1, 0), COALESCE(vOld.Taf2, 0))
         IS DISTINCT FROM (vK, vM, vT1, vT2)
       AND EXISTS (SELECT 1 FROM tbl_Check AS C
                    WHERE C.PayID = vID
                      AND ((C.Check_Kind = 1 AND C.Check_Status IN (5, 6))
                        OR (C.Check_Kind = 2 AND C.Check_Status IN (3, 4)))) THEN
      RAISE EXCEPTION 'در این رسید چکی با وضعیت برگشت یا عودت وجود دارد و نمی توان حساب را تغییر داد'
        USING ERRCODE = 'check_violation';
    END IF;
    -- a check with an action stays as it is: it may be neither dropped nor changed
    IF EXISTS (SELECT 1 FROM tbl_Check AS C
                WHERE C.PayID = vID AND (COALESCE(C.Check_Status, 1) > 1 OR C.PayID_Vagozary IS NOT NULL)
                  AND NOT EXISTS (SELECT 1 FROM tmp_PM_Check AS T WHERE T.CheckGUID = C.CheckGUID)) THEN
      RAISE EXCEPTION 'روی این چک عملیات انجام شده امکان حذف نمی باشد' USING ERRCODE = 'check_violation';
    END IF;
    IF EXISTS (SELECT 1 FROM tbl_Check AS C JOIN tmp_PM_Check AS T ON T.CheckGUID = C.CheckGUID
                WHERE C.PayID = vID AND (COALESCE(C.Check_Status, 1) > 1 OR C.PayID_Vagozary IS NOT NULL)
                  AND (T.Check_Number IS DISTINCT FROM btrim(C.Check_Number)
                    OR T.Sayad_Number IS DISTINCT FROM NULLIF(btrim(C.Sayad_Number), '')
                    OR T.Check_Money IS DISTINCT FROM C.Check_Money
                    OR rtrim(T.SarResid_Date) IS DISTINCT FROM rtrim(C.SarResid_Date)
                    OR (T.Bank_K, T.Bank_M, T.Bank_Taf1, T.Bank_Taf2) IS DISTINCT FROM
                       (COALESCE(C.Bank_K, 0), COALESCE(C.Bank_M, 0), COALESCE(C.Bank_Taf1, 0), COALESCE(C.Bank_Taf2, 0))
                    OR (T.TarafHesab_K, T.TarafHesab_M, T.TarafHesab_Taf1, T.TarafHesab_Taf2) IS DISTINCT FROM
                       (COALESCE(C.TarafHesab_K, 0), COALESCE(C.TarafHesab_M, 0), COALESCE(C.TarafHesab_Taf1, 0),
                        COALESCE(C.TarafHesab_Taf2, 0)))) THEN
      RAISE EXCEPTION 'امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید'
        USING ERRCODE = 'check_violation';
    END IF;
    -- a spent check stays spent in its payment
    IF EXISTS (SELECT 1 FROM tbl_Check AS C WHERE C.PayID_Vagozary = vID
                  AND NOT EXISTS (SELECT 1 FROM tmp_PM_Spent AS S WHERE S.CheckGUID = C.CheckGUID)) THEN
      RAISE EXCEPTION 'در این رسید چکهای واگذاری وجود دارد امکان حذف رسید نمی باشد از عودت چک های واگذاری استفاده نمایید'
        USING ERRCODE = 'check_violation';
    END IF;
    -- a spent check the window showed as this payment's came back from the endorsement meanwhile
    SELECT C.Check_Number INTO vBad FROM tmp_PM_Spent AS S JOIN tbl_Check AS C ON C.CheckGUID = S.CheckGUID
     WHERE S.Shown AND C.PayID_Vagozary IS DISTINCT FROM vID ORDER BY S.RowNo LIMIT 1;
    IF FOUND THEN
      RAISE EXCEPTION 'چک شماره % در این فاصله از واگذاری عودت شده است و دیگر در این رسید نیست؛ رسید را دوباره باز نمایید',
        btrim(vBad.Check_Number) USING ERRCODE = 'object_not_in_prerequisite_state';
    END IF;
    UPDATE tbl_Payment_Header AS H
       SET FactorID = vFactor, CostCode = vCost, SanadComment = SP_PM_SavePayment.SanadComment,
           PayDate = vDate, Discont = vDisc, Kol = vK, Moeen = vM, Taf1 = vT1, Taf2 = vT2,
           UserID_Edit = SP_PM_SavePayment.UserID_Edit, DateTime_Edit = SP_PM_SavePayment.DateTime_Edit,
           Time_EDIT = SP_PM_SavePayment.Time_EDIT
     WHERE H.PayID = vID;
    DELETE FROM tbl_Payment_Detail AS D WHERE D.PayID = vID;
  ELSE
    INSERT INTO tbl_Payment_Header (YearCode, PayKind, FactorID, CostCode, SanadComment, PayDate, Discont,
                                    Kol, Moeen, Taf1, Taf2, UserID_REG, DateTime_REG, Time_REG,
                                    UserID_Edit, DateTime_Edit, Time_EDIT)
    VALUES (iYearCode, vKind, vFactor, vCost, SP_PM_SavePayment.SanadComment, vDate, vDisc,
            vK, vM, vT1, vT2, SP_PM_SavePayment.UserID_Reg, SP_PM_SavePayment.DateTime_Reg, SP_PM_SavePayment.Time_REG,
            SP_PM_SavePayment.UserID_Edit, SP_PM_SavePayment.DateTime_Edit, SP_PM_SavePayment.Time_EDIT)
    RETURNING PayID INTO vID;
  END IF;

  INSERT INTO tbl_Payment_Detail (PayID, YearCode, Cash_Kol, Cash_Moeen, Cash_Taf1, Cash_Taf2, Cash_Money, CashKind,
                                  TarakoneshNum, FishNum, KarMozd, Comment)
  SELECT vID, iYearCode, L.K, L.M, L.T1, L.T2, L.Amount, L.CashKind, L.TarakoneshNum, L.FishNum,
         CASE WHEN vKind = 2 AND L.CashKind = 2 THEN L.KarMozd ELSE 0 END, L.Comment
    FROM tmp_PM_Cash AS L ORDER BY L.RowNo;

  -- the check register: kept checks by their GUID, the rest new
  UPDATE tmp_PM_Check AS T SET Keep = true
   WHERE T.CheckGUID IS NOT NULL
     AND EXISTS (SELECT 1 FROM tbl_Check AS C WHERE C.PayID = vID AND C.CheckGUID = T.CheckGUID);
  DELETE FROM tbl_Check AS C
   WHERE C.PayID = vID AND NOT EXISTS (SELECT 1 FROM tmp_PM_Check AS T WHERE T.Keep AND T.CheckGUID = C.CheckGUID);
  UPDATE tbl_Check AS C
     SET Check_Number = T.Check_Number, Sayad_Number = T.Sayad_Number, Check_Money = T.Check_Money,
         SarResid_Date = T.SarResid_Date, Sodor_Date = vDate, AccountNumber = T.AccountNumber,
         BankName = T.BankName, Bank_K = T.Bank_K, Bank_M = T.Bank_M, Bank_Taf1 = T.Bank_Taf1,
         Bank_Taf2 = T.Bank_Taf2, TarafHesab_K = T.TarafHesab_K, TarafHesab_M = T.TarafHesab_M,
         TarafHesab_Taf1 = T.TarafHesab_Taf1, TarafHesab_Taf2 = T.TarafHesab_Taf2, Comment = T.Comment,
         Check_Status = 1, YearCode = iYearCode
    FROM tmp_PM_Check AS T
   WHERE T.Keep AND T.CheckGUID = C.CheckGUID AND C.PayID = vID
     AND COALESCE(C.Check_Status, 1) <= 1 AND C.PayID_Vagozary IS NULL;
  -- every check of the document names the document's party
  UPDATE tbl_Check AS C SET Account_K = vK, Account_M = vM, Account_Taf1 = vT1, Account_Taf2 = vT2
   WHERE C.PayID = vID;
  UPDATE tmp_PM_Check AS T SET CheckGUID = nextval('seq_CheckGUID') WHERE NOT T.Keep;
  INSERT INTO tbl_Check (CheckGUID, YearCode, PayID, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status,
                         Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1,
                         Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M,
                         TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, Comment, IsSabt, TIK, Active)
  SELECT T.CheckGUID, iYearCode, vID, CASE WHEN vKind = 1 THEN nextval('SQN_CheckRowNumber') END,
         T.Check_Number, T.Sayad_Number, vKind, 1, T.Check_Money, T.SarResid_Date, vDate, T.AccountNumber,
         T.BankName, T.Bank_K, T.Bank_M, T.Bank_Taf1, T.Bank_Taf2, vK, vM, vT1, vT2, T.TarafHesab_K, T.TarafHesab_M,
         T.TarafHesab_Taf1, T.TarafHesab_Taf2, 0, 0, 0, 0, T.Comment, 0, 0, 1
    FROM (SELECT * FROM tmp_PM_Check WHERE NOT Keep ORDER BY RowNo) AS T;

  -- spent checks: newly spent ones are endorsed to the party
  FOR vBad IN
    SELECT C.CheckGUID, C.Check_Number, C.Check_Kind, C.Check_Status, C.PayID_Vagozary
      FROM tmp_PM_Spent AS S JOIN tbl_Check AS C ON C.CheckGUID = S.CheckGUID
     ORDER BY C.CheckID FOR UPDATE OF C
  LOOP
    IF vBad.PayID_Vagozary IS DISTINCT FROM vID
       AND NOT FUN_PM_CheckActionAllows(10, vBad.Check_Kind, vBad.Check_Status) THEN
      RAISE EXCEPTION 'چک شماره % قابل واگذاری نیست', vBad.Check_Number USING ERRCODE = 'check_violation';
    END IF;
  END LOOP;
  IF (SELECT count(*) FROM tmp_PM_Spent) <> (SELECT count(*) FROM tmp_PM_Spent AS S
                                               JOIN tbl_Check AS C ON C.CheckGUID = S.CheckGUID) THEN
    RAISE EXCEPTION 'چک واگذار شده در سیستم وجود ندارد' USING ERRCODE = 'foreign_key_violation';
  END IF;
  -- newly spent: endorsed to the party, as the action list's endorsement does
  UPDATE tbl_Check AS C
     SET Check_Status = FUN_PM_CheckActionStatus(10), Active = FUN_PM_CheckActionActive(10), PayID_Vagozary = vID,
         ACT_K = vK, ACT_M = vM, ACT_T1 = vT1, ACT_T2 = vT2, ActionDate = vDate
    FROM tmp_PM_Spent AS S
   WHERE S.CheckGUID = C.CheckGUID AND C.PayID_Vagozary IS DISTINCT FROM vID;
  -- still endorsed in this payment (it holds only those): they follow its party and date
  UPDATE tbl_Check AS C SET ACT_K = vK, ACT_M = vM, ACT_T1 = vT1, ACT_T2 = vT2, ActionDate = vDate
   WHERE C.PayID_Vagozary = vID AND C.Check_Status = 4;

  -- ---------------------------------------------------------------- voucher
  -- check lines name the party by its own name, not by its chart path
  vParty := FUN_PM_PartyName(vK, vM, vT1, vT2);
  vText := CASE WHEN vKind = 1 THEN 'رسید دریافت شماره ' ELSE 'رسید پرداخت شماره ' END || vID;
  -- signed amounts: positive goes to Bed, negative to Bes
  CREATE TEMP TABLE IF NOT EXISTS tmp_PM_Post (
    RowNo serial, Role text, Kol bigint, Moeen bigint, FirstTaf bigint, SecondTaf bigint, Comment text,
    Amount numeric, CheckGUID bigint
  ) ON COMMIT DROP;
  TRUNCATE tmp_PM_Post;
  -- each cash or card line: its box or bank against the party
  INSERT INTO tmp_PM_Post (Role, Kol, Moeen, FirstTaf, SecondTaf, Comment, Amount)
  SELECT X.Role, X.K, X.M, X.T1, X.T2, X.Comment, X.Amount
    FROM (SELECT L.RowNo, 1 AS Part, CASE L.CashKind WHEN 1 THEN 'صندوق' ELSE 'بانک' END AS Role,
                 L.K, L.M, L.T1, L.T2, COALESCE(NULLIF(btrim(L.Comment), ''), vText) AS Comment, s * L.Amount AS Amount
            FROM tmp_PM_Cash AS L
          UNION ALL
          SELECT L.RowNo, 2, 'حساب شخص', vK, vM, vT1, vT2, COALESCE(NULLIF(btrim(L.Comment), ''), vText),
                 -s * L.Amount
            FROM tmp_PM_Cash AS L
          UNION ALL
          -- a payment's card fee: from the bank to the fee account
          SELECT L.RowNo, 3, 'Karmozd', F.K, F.M, F.T1, F.T2, 'کارمزد ' || vText, L.KarMozd
            FROM tmp_PM_Cash AS L CROSS JOIN LATERAL FUN_SAL_SystemHesab('Karmozd') AS F
           WHERE vKind = 2 AND L.CashKind = 2 AND L.KarMozd > 0
          UNION ALL
          SELECT L.RowNo, 4, 'بانک', L.K, L.M, L.T1, L.T2, 'کارمزد ' || vText, -L.KarMozd
            FROM tmp_PM_Cash AS L
           WHERE vKind = 2 AND L.CashKind = 2 AND L.KarMozd > 0) AS X
   ORDER BY X.RowNo, X.Part;
  -- each check: its counter account against the party, both lines carrying its GUID
  INSERT INTO tmp_PM_Post (Role, Kol, Moeen, FirstTaf, SecondTaf, Comment, Amount, CheckGUID)
  SELECT X.Role, X.K, X.M, X.T1, X.T2, X.Comment, X.Amount, X.CheckGUID
    FROM (SELECT 0 AS Grp, C.CheckID, 1 AS Part, 'طرف حساب چک' AS Role, C.TarafHesab_K::bigint AS K,
                 C.TarafHesab_M::bigint AS M, C.TarafHesab_Taf1 AS T1, C.TarafHesab_Taf2 AS T2,
                 FUN_PM_CheckLineText(CASE WHEN vKind = 1 THEN 'دریافت چک' ELSE 'پرداخت چک' END,
                                      C.Check_Number, C.SarResid_Date, vParty) AS Comment,
                 s * C.Check_Money AS Amount, C.CheckGUID
            FROM tbl_Check AS C WHERE C.PayID = vID
          UNION ALL
          SELECT 0, C.CheckID, 2, 'حساب شخص', vK, vM, vT1, vT2,
                 FUN_PM_CheckLineText(CASE WHEN vKind = 1 THEN 'دریافت چک' ELSE 'پرداخت چک' END,
                                      C.Check_Number, C.SarResid_Date, vParty),
                 -s * C.Check_Money, C.CheckGUID
            FROM tbl_Check AS C WHERE C.PayID = vID
          -- a spent check that came back: the endorsement stays, to the payee it debited then (the
          -- return credited the same account)
          UNION ALL
          SELECT 1, R.ID, 3, 'حساب شخص', R.Kol, R.Moeen, R.Taf1, R.Taf2,
                 FUN_PM_CheckLineText(FUN_PM_CheckActionWords(10), C.Check_Number, C.SarResid_Date,
                                      FUN_PM_PartyName(R.Kol, R.Moeen, R.Taf1, R.Taf2)),
                 C.Check_Money, C.CheckGUID
            FROM tbl_Payment_SpentReturned AS R JOIN tbl_Check AS C ON C.CheckGUID = R.CheckGUID
           WHERE R.PayID = vID
          UNION ALL
          SELECT 1, R.ID, 4, 'طرف حساب چک', C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2,
                 FUN_PM_CheckLineText(FUN_PM_CheckActionWords(10), C.Check_Number, C.SarResid_Date,
                                      FUN_PM_PartyName(R.Kol, R.Moeen, R.Taf1, R.Taf2)),
                 -C.Check_Money, C.CheckGUID
            FROM tbl_Payment_SpentReturned AS R JOIN tbl_Check AS C ON C.CheckGUID = R.CheckGUID
           WHERE R.PayID = vID
          -- a spent check it holds leaves its own counter account (received documents) for the payee
          UNION ALL
          SELECT 2, C.CheckID, 3, 'حساب شخص', vK, vM, vT1, vT2,
                 FUN_PM_CheckLineText(FUN_PM_CheckActionWords(10), C.Check_Number, C.SarResid_Date, vParty),
                 C.Check_Money, C.CheckGUID
            FROM tbl_Check AS C WHERE C.PayID_Vagozary = vID
          UNION ALL
          SELECT 2, C.CheckID, 4, 'طرف حساب چک', C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1,
                 C.TarafHesab_Taf2,
                 FUN_PM_CheckLineText(FUN_PM_CheckActionWords(10), C.Check_Number, C.SarResid_Date, vParty),
                 -C.Check_Money, C.CheckGUID
            FROM tbl_Check AS C WHERE C.PayID_Vagozary = vID) AS X
   ORDER BY X.Grp, X.CheckID, X.Part;
  -- the discount: "SaleDiscont" for a receipt, "BuyDiscont" for a payment, against the party
  IF vDisc > 0 THEN
    INSERT INTO tmp_PM_Post (Role, Kol, Moeen, FirstTaf, SecondTaf, Comment, Amount)
    SELECT R.Role, R.K, R.M, R.T1, R.T2, 'تخفیف ' || vText, R.Amount
      FROM (SELECT 1 AS Part, CASE WHEN vKind = 1 THEN 'SaleDiscont' ELSE 'BuyDiscont' END AS Role,
                   F.K, F.M, F.T1, F.T2, s * vDisc AS Amount
              FROM FUN_SAL_SystemHesab(CASE WHEN vKind = 1 THEN 'SaleDiscont' ELSE 'BuyDiscont' END) AS F
            UNION ALL
            SELECT 2, 'حساب شخص', vK, vM, vT1, vT2, -s * vDisc) AS R
     ORDER BY R.Part;
  END IF;
  DELETE FROM tmp_PM_Post WHERE Amount = 0;

  SELECT P.* INTO vBad FROM tmp_PM_Post AS P
   WHERE NOT FUN_ACC_HesabExists(P.Kol, P.Moeen, P.FirstTaf, P.SecondTaf)
   ORDER BY P.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'حساب %-%-%-% (%) وجود ندارد', COALESCE(vBad.Kol, 0), COALESCE(vBad.Moeen, 0),
      COALESCE(vBad.FirstTaf, 0), COALESCE(vBad.SecondTaf, 0), vBad.Role USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF (SELECT COALESCE(SUM(Amount), 0) FROM tmp_PM_Post) <> 0 THEN
    RAISE EXCEPTION 'سند % تراز نیست', vText USING ERRCODE = 'check_violation';
  END IF;

  SELECT D.SanadID, D.Sanad_Num INTO vDocID, vDocNum FROM tbl_Document_Header AS D
   WHERE D.PayID = vID ORDER BY D.SanadID LIMIT 1 FOR UPDATE;
  IF vDocID IS NULL THEN
    PERFORM FUN_ACC_LockSanadNumber(iYearCode);
    vDocNum := FUN_GETMAX_SanadNumber(iYearCode);
    INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable,
                                     PayID, UserID_REG, DateTime_REG, Time_REG, UserID_Edit, DateTime_Edit, Time_EDIT)
    VALUES (iYearCode, vDocNum, vDate, LEFT(COALESCE(NULLIF(btrim(SP_PM_SavePayment.SanadComment), ''), vText), 500),
            3, 1, 0, vID, vUser, vStampDate, vStampTime, vUser, vStampDate, vStampTime)
    RETURNING SanadID INTO vDocID;
  ELSE
    UPDATE tbl_Document_Header AS D
       SET Sanad_Date = vDate,
           SanadComment = LEFT(COALESCE(NULLIF(btrim(SP_PM_SavePayment.SanadComment), ''), vText), 500),
           SanadKind = 3, SanadTaraz = 1, Editable = 0,
           UserID_Edit = vUser, DateTime_Edit = vStampDate, Time_EDIT = vStampTime
     WHERE D.SanadID = vDocID;
    DELETE FROM tbl_Document_Detail AS L WHERE L.SanadID = vDocID;
    -- one voucher per document
    DELETE FROM tbl_Document_Header AS D WHERE D.PayID = vID AND D.SanadID <> vDocID;
  END IF;
  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment,
                                   Bed, Bes, TIK, RizGardesh, CheckGUID)
  SELECT iYearCode, vDocID, P.Kol, P.Moeen, P.FirstTaf, P.SecondTaf, vCost, LEFT(P.Comment, 255),
         GREATEST(P.Amount, 0), GREATEST(-P.Amount, 0), 0, 1, P.CheckGUID
    FROM tmp_PM_Post AS P ORDER BY P.RowNo;

  PERFORM FUN_WorkClear(ARRAY[TEMP_CASHTable, TEMP_CheckTable, TEMP_VagozaryTable]);
  Return_PayID := vID;
  Return_SanadNum := vDocNum;
END
$$;

-- ---------------------------------------------------------------- delete

-- Removes document PayID of the year with its lines, its checks and its
-- voucher, and records who deleted it and when (tbl_Payment_DeleteLog). PayID 0
-- discards an unsaved document. The scratch tables given are emptied when
-- they hold the document's own lines (for 0, a new document's typed in the
-- year) or nothing of the user's; another document's unsaved lines stay
-- (FUN_WorkGuard). Refused,
-- with nothing written: a check with an action, checks the payment spent (also
-- those that came back: the return's voucher answers the endorsement this
-- payment's voucher posts), a document that is not there.
CREATE OR REPLACE FUNCTION SP_PM_DeletePayment(iYearCode bigint, PayID bigint, UserID_Delete integer,
                                               Date_Delete text, Time_Delete text, TEMP_Cash text DEFAULT NULL,
                                               TEMP_Check text DEFAULT NULL, TEMP_Vagozary text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS
$$
#variable_conflict use_column
DECLARE
  vID bigint := COALESCE(SP_PM_DeletePayment.PayID, 0);
  vKind smallint;
  vTables text[] := array_remove(ARRAY[TEMP_Cash, TEMP_Check, TEMP_Vagozary], NULL);
  vOwnLines boolean;
BEGIN
  -- the scratch tables first, as the loads and saves hold them
  vOwnLines := FUN_WorkGuard('pm', vTables, false, vID, iYearCode);
  IF vID <> 0 THEN
    SELECT H.PayKind INTO vKind FROM tbl_Payment_Header AS H
     WHERE H.PayID = vID AND H.YearCode = iYearCode FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'رسید شماره % در این سال مالی وجود ندارد', vID USING ERRCODE = 'no_data_found';
    END IF;
    PERFORM 1 FROM tbl_Check AS C WHERE C.PayID = vID OR C.PayID_Vagozary = vID ORDER BY C.CheckID FOR UPDATE;
    IF EXISTS (SELECT 1 FROM tbl_Check AS C WHERE C.PayID = vID AND COALESCE(C.Check_Status, 1) > 1) THEN
      RAISE EXCEPTION 'عملیات روی چک های این رسید انجام شده ، امکان حذف کل رسید نمی باشد!'
        USING ERRCODE = 'check_violation';
    END IF;
    IF EXISTS (SELECT 1 FROM tbl_Check AS C WHERE C.PayID_Vagozary = vID) THEN
      RAISE EXCEPTION 'در این رسید چکهای واگذاری وجود دارد امکان حذف رسید نمی باشد از عودت چک های واگذاری استفاده نمایید'
        USING ERRCODE = 'check_violation';
    END IF;
    IF EXISTS (SELECT 1 FROM tbl_Payment_SpentReturned AS R WHERE R.PayID = vID) THEN
      RAISE EXCEPTION 'چک هایی که در این رسید واگذار شده اند عودت شده اند و سند واگذاری آن ها باید بماند، امکان حذف رسید نمی باشد'
        USING ERRCODE = 'check_violation';
    END IF;
    DELETE FROM tbl_Document_Header AS D WHERE D.PayID = vID;
    DELETE FROM tbl_Check AS C WHERE C.PayID = vID;
    DELETE FROM tbl_Payment_Header AS H WHERE H.PayID = vID;
    INSERT INTO tbl_Payment_DeleteLog (PayID, PayKind, YearCode, UserID_Delete, Date_Delete, Time_Delete)
    VALUES (vID, vKind, iYearCode, SP_PM_DeletePayment.UserID_Delete, SP_PM_DeletePayment.Date_Delete,
            SP_PM_DeletePayment.Time_Delete);
  END IF;
  IF vOwnLines THEN
    PERFORM FUN_WorkClear(vTables);
  END IF;
END
$$;

-- ---------------------------------------------------------------- print

-- The rows of a printed receipt or payment ("ResidPrint.fr3"): one row per
-- line (cash, card, check, spent check, in that order) each carrying the
-- header, the party (by its own name, beside its code), the voucher number,
-- the company and the totals; each line's account by its chart path.
DROP FUNCTION IF EXISTS FUN_PM_PrintResid(bigint);
CREATE OR REPLACE FUNCTION FUN_PM_PrintResid(iPayID bigint)
RETURNS TABLE (Radif bigint, PayID bigint, PayKind smallint, ResidTitle varchar, PayDate varchar, SanadNum bigint,
               SanadComment varchar, PartyCode varchar, PartyName varchar, CostName varchar, LineKind varchar,
               HesabName varchar, CheckNumber varchar, SarResid_Date varchar, BankName varchar, LineMoney numeric,
               LineComment varchar, Discont numeric, SumCash numeric, SumPOS numeric, SumCheck numeric,
               SumTotal numeric, CompanyName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH H AS (
  SELECT P.*, (SELECT D.Sanad_Num FROM tbl_Document_Header AS D WHERE D.PayID = P.PayID
               ORDER BY D.SanadID LIMIT 1) AS SanadNum
    FROM tbl_Payment_Header AS P WHERE P.PayID = iPayID
), L AS (
  SELECT 1 AS Part, D.ID AS Ord, 'نقدی'::varchar AS LineKind,
         FUN_PM_HesabName(D.Cash_Kol, D.Cash_Moeen, D.Cash_Taf1, D.Cash_Taf2) AS HesabName,
         D.FishNum::varchar AS CheckNumber, NULL::varchar AS SarResid, NULL::varchar AS BankName,
         D.Cash_Money AS Money, D.Comment::varchar AS Comment
    FROM tbl_Payment_Detail AS D JOIN H ON H.PayID = D.PayID WHERE D.CashKind = 1
  UNION ALL
  SELECT 2, D.ID, 'کارت خوان', FUN_PM_HesabName(D.Cash_Kol, D.Cash_Moeen, D.Cash_Taf1, D.Cash_Taf2),
         D.TarakoneshNum, NULL, NULL, D.Cash_Money, D.Comment
    FROM tbl_Payment_Detail AS D JOIN H ON H.PayID = D.PayID WHERE D.CashKind = 2
  UNION ALL
  SELECT 3, C.CheckID, 'چک', FUN_PM_HesabName(C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2),
         C.Check_Number, C.SarResid_Date, C.BankName, C.Check_Money, C.Comment
    FROM tbl_Check AS C JOIN H ON H.PayID = C.PayID
  UNION ALL
  SELECT 4, C.CheckID, 'چک خرج شده', FUN_PM_HesabName(C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2),
         C.Check_Number, C.SarResid_Date, C.BankName, C.Check_Money, C.Comment
    FROM tbl_Check AS C JOIN H ON C.PayID_Vagozary = H.PayID
)
SELECT row_number() OVER (ORDER BY L.Part, L.Ord), H.PayID, H.PayKind,
       (CASE WHEN H.PayKind = 1 THEN 'رسید دریافت' ELSE 'رسید پرداخت' END)::varchar,
       H.PayDate::varchar, H.SanadNum, H.SanadComment::varchar,
       concat_ws('-', H.Kol, H.Moeen, H.Taf1, H.Taf2)::varchar,
       FUN_PM_PartyName(H.Kol, H.Moeen, H.Taf1, H.Taf2),
       (SELECT CC.CName FROM tbl_CostCenter AS CC WHERE CC.Code = H.CostCode)::varchar,
       L.LineKind, L.HesabName, L.CheckNumber, L.SarResid, L.BankName, L.Money, L.Comment,
       COALESCE(H.Discont, 0),
       SUM(CASE WHEN L.Part = 1 THEN L.Money ELSE 0 END) OVER (),
       SUM(CASE WHEN L.Part = 2 THEN L.Money ELSE 0 END) OVER (),
       SUM(CASE WHEN L.Part >= 3 THEN L.Money ELSE 0 END) OVER (),
       SUM(L.Money) OVER (),
       (SELECT CO.CompanyName FROM tbl_Company AS CO ORDER BY CO.ID LIMIT 1)::varchar
  FROM H CROSS JOIN L
 ORDER BY L.Part, L.Ord
$$;

-- ---------------------------------------------------------------- list

-- One row per receipt or payment with its voucher number, party (by its own
-- name), sums per line kind (the checks it spent and still holds), cost centre,
-- invoice and users. The sums are read per row through the
-- line indexes, so a list of a date range reads only its documents' lines.
DROP VIEW IF EXISTS VW_PaymentList;
CREATE VIEW VW_PaymentList AS
SELECT H.PayID, H.YearCode, H.PayKind, H.CostCode, CC.CName AS CostName, H.SanadComment, H.PayDate,
       (SELECT D.Sanad_Num FROM tbl_Document_Header AS D WHERE D.PayID = H.PayID ORDER BY D.SanadID LIMIT 1)
         AS SanadNum,
       H.Kol, H.Moeen, H.Taf1, H.Taf2,
       FUN_PM_PartyName(H.Kol, H.Moeen, H.Taf1, H.Taf2) AS Customer,
       S.SumCash, S.SumPOS, K.SumCheck + V.SumSpent AS SumCheck,
       UR.UserName AS UserREG, UE.UserName AS UserEdit,
       H.DateTime_REG, H.DateTime_Edit, H.Time_REG, H.Time_EDIT,
       H.FactorID, F.Factor_Num AS Factor_Number, FK.FactorName, H.Discont
FROM tbl_Payment_Header AS H
LEFT JOIN LATERAL (SELECT COALESCE(SUM(CASE WHEN D.CashKind = 1 THEN D.Cash_Money END), 0) AS SumCash,
                          COALESCE(SUM(CASE WHEN D.CashKind = 2 THEN D.Cash_Money END), 0) AS SumPOS
                     FROM tbl_Payment_Detail AS D WHERE D.PayID = H.PayID) AS S ON true
LEFT JOIN LATERAL (SELECT COALESCE(SUM(C.Check_Money), 0) AS SumCheck
                     FROM tbl_Check AS C WHERE C.PayID = H.PayID) AS K ON true
LEFT JOIN LATERAL (SELECT COALESCE(SUM(C.Check_Money), 0) AS SumSpent
                     FROM tbl_Check AS C WHERE C.PayID_Vagozary = H.PayID AND C.Check_Status = 4) AS V ON true
LEFT JOIN tbl_CostCenter AS CC ON CC.Code = H.CostCode
LEFT JOIN tbl_Factor_Header AS F ON F.FactorID = H.FactorID
LEFT JOIN tbl_FactorKind AS FK ON FK.Code = F.TitleCode
LEFT JOIN tbl_Users AS UR ON UR.UserID = H.UserID_REG
LEFT JOIN tbl_Users AS UE ON UE.UserID = H.UserID_Edit;
