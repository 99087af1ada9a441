-- Treasury: the life of a check after it entered the register. One run of a
-- check action (a voucher of kind 4 with two lines per check, every check's new
-- status and action account) and the correction of a check with the voucher
-- lines that carry it. Each runs inside the caller's statement: all or nothing.

-- ---------------------------------------------------------------- helpers

-- Whether action ActKind (the ordinal of the action kinds: 0 cashing, 1 into
-- collection, 2 endorsement, 3 bounce, 4 return, 5 back from collection,
-- 6 back from endorsement, 7 clearing, 8 bounce and 9 return of an issued
-- check, 10 spending in a payment) may act on a check of this kind and status.
-- Status 0 is read as 1 (a check nothing has happened to).
CREATE OR REPLACE FUNCTION FUN_PM_CheckActionAllows(ActKind integer, Check_Kind integer, Check_Status integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE
  WHEN ActKind IN (0, 3) THEN Check_Kind = 1 AND COALESCE(NULLIF(Check_Status, 0), 1) IN (1, 3, 7, 8)
  WHEN ActKind IN (1, 2, 4, 10) THEN Check_Kind = 1 AND COALESCE(NULLIF(Check_Status, 0), 1) IN (1, 7, 8)
  WHEN ActKind = 5 THEN Check_Kind = 1 AND Check_Status = 3
  WHEN ActKind = 6 THEN Check_Kind = 1 AND Check_Status = 4
  WHEN ActKind IN (7, 8, 9) THEN Check_Kind = 2 AND COALESCE(NULLIF(Check_Status, 0), 1) = 1
  ELSE false
END
$$;

-- What an action (ActKind as above; 10 spending in a payment) makes of a check:
-- its new status and whether it stays open for handling (Active). One rule for
-- every path that moves a check: an endorsement, by the action list or by a
-- payment, closes it (4, 0); coming back from collection or endorsement opens
-- it again.
CREATE OR REPLACE FUNCTION FUN_PM_CheckActionStatus(ActKind integer)
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE ActKind WHEN 0 THEN 2 WHEN 1 THEN 3 WHEN 2 THEN 4 WHEN 3 THEN 5 WHEN 4 THEN 6 WHEN 5 THEN 7
                       WHEN 6 THEN 8 WHEN 7 THEN 2 WHEN 8 THEN 3 WHEN 9 THEN 4 WHEN 10 THEN 4 END $$;

CREATE OR REPLACE FUNCTION FUN_PM_CheckActionActive(ActKind integer)
RETURNS smallint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (CASE WHEN ActKind IN (1, 5, 6) THEN 1 ELSE 0 END)::smallint $$;

-- The words an action's voucher lines begin with ("وصول چک" ...), before
-- " به شماره " and the check's number, as the check history reads them.
CREATE OR REPLACE FUNCTION FUN_PM_CheckActionWords(ActKind integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE ActKind WHEN 0 THEN 'وصول چک' WHEN 1 THEN 'درجریان وصول چک' WHEN 2 THEN 'واگذاری چک'
                       WHEN 3 THEN 'برگشت چک دریافتنی' WHEN 4 THEN 'عودت چک دریافتنی'
                       WHEN 5 THEN 'عودت چک در جریان وصل' WHEN 6 THEN 'عودت چک واگذاری' WHEN 7 THEN 'پاس چک'
                       WHEN 8 THEN 'برگشت چک پرداختی' WHEN 9 THEN 'عودت چک پرداختی' WHEN 10 THEN 'واگذاری چک' END $$;

-- The action date's box as the action dialog names it.
CREATE OR REPLACE FUNCTION FUN_PM_CheckActionDateBox(ActKind integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN ActKind = 0 THEN 'تاریخ وصول' WHEN ActKind = 1 THEN 'تاریخ درجریان وصول'
               WHEN ActKind = 2 THEN 'تاریخ واگذاری' WHEN ActKind IN (3, 8) THEN 'تاریخ برگشت'
               WHEN ActKind = 7 THEN 'تاریخ پاس' ELSE 'تاریخ عودت' END $$;

-- ---------------------------------------------------------------- one run

-- One run of action ActKind (0 to 9) over the checks CheckIDs, in the order the
-- list shows them (due date, then CheckID): a kind-4 voucher dated Sanad_Date
-- with the year's next number, and per check its new status, Active, action
-- account (ACT_K..ACT_T2: the dialog's account for kinds 0 to 2, zeros
-- otherwise) and ActionDate, and a debit and a credit line of its amount that
-- carry its CheckGUID (accounts per database/README.md). A check acted on here
-- belongs to no payment any more: one a payment spent and that comes back from
-- that endorsement (6) leaves the payment, which keeps posting the endorsement
-- it made (tbl_Payment_SpentReturned). The checks are locked first; a check
-- another computer has acted on meanwhile, so that its status no longer allows
-- the action, refuses the whole run naming it. Refused before anything is
-- written: a voucher date or action date that is not a whole Solar date of the
-- year, a description longer than the voucher's, an account not in the chart.
-- Without a description the voucher is named after the action and the checks.
CREATE OR REPLACE FUNCTION SP_PM_CheckAction(
  iYearCode bigint, ActKind integer, CheckIDs bigint[], Sanad_Date text, ActionDate text, SanadComment text,
  CostCode bigint, ACT_K bigint, ACT_M bigint, ACT_T1 bigint, ACT_T2 bigint, UserID_Reg integer, DateTime_REG text,
  OUT Sanad_Num bigint, OUT MAXSanad_ID bigint)
LANGUAGE plpgsql AS
$$
DECLARE
  vIDs bigint[] := ARRAY(SELECT DISTINCT x FROM unnest(CheckIDs) AS x WHERE x IS NOT NULL);
  vWithAccount boolean := ActKind IN (0, 1, 2);
  vK bigint := 0; vM bigint := 0; vT1 bigint := 0; vT2 bigint := 0;
  vAccName text;
  vWords text;
  vComment text := btrim(COALESCE(SP_PM_CheckAction.SanadComment, ''));
  vDate text := btrim(COALESCE(SP_PM_CheckAction.ActionDate, ''));
  vC record;
  vBad record;
  vStatus integer;
  vActive smallint;
  vDr bigint[];
  vCr bigint[];
  vText text;
  vJK bigint;
BEGIN
  IF ActKind IS NULL OR ActKind NOT BETWEEN 0 AND 9 THEN
    RAISE EXCEPTION 'نوع عملیات چک معتبر نیست' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF cardinality(vIDs) = 0 THEN
    RAISE EXCEPTION 'چکی انتخاب نشده است' USING ERRCODE = 'no_data_found';
  END IF;
  PERFORM FUN_ACC_CheckSanadDate(iYearCode, SP_PM_CheckAction.Sanad_Date);
  PERFORM FUN_CheckYearDate(iYearCode, vDate, FUN_PM_CheckActionDateBox(ActKind));
  PERFORM FUN_CheckText(SP_PM_CheckAction.SanadComment, 'شرح سند', 500);
  IF vWithAccount THEN
    vK := COALESCE(ACT_K, 0); vM := COALESCE(ACT_M, 0); vT1 := COALESCE(ACT_T1, 0); vT2 := COALESCE(ACT_T2, 0);
    IF NOT FUN_ACC_HesabExists(vK, vM, vT1, vT2) THEN
      RAISE EXCEPTION 'حساب معتبر نیست' USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF ActKind = 1 THEN
      SELECT S.KolCode INTO vJK FROM tbl_AccSetting AS S WHERE S.KindCode = 'JaryanVosol';
      IF vK IS DISTINCT FROM COALESCE(vJK, 0)::bigint THEN
        RAISE EXCEPTION 'حساب اسناد در جریان وصول را انتخاب بفرمایید' USING ERRCODE = 'check_violation';
      END IF;
    END IF;
    vAccName := FUN_PM_PartyName(vK, vM, vT1, vT2);  -- its own name, not its chart path
  END IF;

  -- the checks as they are now, held until the commit
  PERFORM 1 FROM tbl_Check AS C WHERE C.CheckID = ANY (vIDs) ORDER BY C.CheckID FOR UPDATE;
  IF (SELECT count(*) FROM tbl_Check AS C WHERE C.CheckID = ANY (vIDs)) <> cardinality(vIDs) THEN
    RAISE EXCEPTION 'چک انتخاب شده در سیستم وجود ندارد (ممکن است حذف شده باشد)' USING ERRCODE = 'no_data_found';
  END IF;
  SELECT C.Check_Number INTO vBad FROM tbl_Check AS C
   WHERE C.CheckID = ANY (vIDs) AND NOT FUN_PM_CheckActionAllows(ActKind, C.Check_Kind, C.Check_Status)
   ORDER BY C.SarResid_Date, C.CheckID LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'وضعیت چک شماره % تغییر کرده است و این عملیات روی آن ممکن نیست', btrim(vBad.Check_Number)
      USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;

  vWords := FUN_PM_CheckActionWords(ActKind);
  IF vComment = '' THEN
    SELECT LEFT(vWords || ' به شماره ' || string_agg(btrim(COALESCE(C.Check_Number, '')), '، '
                                                   ORDER BY C.SarResid_Date, C.CheckID), 500)
      INTO vComment
      FROM tbl_Check AS C WHERE C.CheckID = ANY (vIDs);
  END IF;
  SELECT H.Sanad_Num, H.MAXSanad_ID INTO Sanad_Num, MAXSanad_ID
    FROM SP_InsertHeaderSanad(iYearCode, SP_PM_CheckAction.Sanad_Date, vComment, 4,
                              UserID_Reg, SP_PM_CheckAction.DateTime_REG) AS H;

  vStatus := FUN_PM_CheckActionStatus(ActKind);
  vActive := FUN_PM_CheckActionActive(ActKind);
  FOR vC IN
    SELECT C.CheckID, C.CheckGUID, C.PayID_Vagozary, btrim(C.Check_Number) AS Num, btrim(C.SarResid_Date) AS Due,
           C.Check_Money,
           ARRAY[COALESCE(C.ACT_K, 0), COALESCE(C.ACT_M, 0), COALESCE(C.ACT_T1, 0), COALESCE(C.ACT_T2, 0)]::bigint[] AS H,
           ARRAY[COALESCE(C.TarafHesab_K, 0), COALESCE(C.TarafHesab_M, 0), COALESCE(C.TarafHesab_Taf1, 0),
                 COALESCE(C.TarafHesab_Taf2, 0)]::bigint[] AS T,
           ARRAY[COALESCE(C.Account_K, 0), COALESCE(C.Account_M, 0), COALESCE(C.Account_Taf1, 0),
                 COALESCE(C.Account_Taf2, 0)]::bigint[] AS P,
           ARRAY[COALESCE(C.Bank_K, 0), COALESCE(C.Bank_M, 0), COALESCE(C.Bank_Taf1, 0),
                 COALESCE(C.Bank_Taf2, 0)]::bigint[] AS B
      FROM tbl_Check AS C WHERE C.CheckID = ANY (vIDs)
     ORDER BY C.SarResid_Date, C.CheckID
  LOOP
    CASE ActKind
      WHEN 0 THEN vDr := ARRAY[vK, vM, vT1, vT2]; vCr := CASE WHEN vC.H[1] <> 0 THEN vC.H ELSE vC.T END;
      WHEN 1, 2 THEN vDr := ARRAY[vK, vM, vT1, vT2]; vCr := vC.T;
      -- a check bounced from collection leaves the collection account, as a cashed one does
      WHEN 3 THEN vDr := vC.P; vCr := CASE WHEN vC.H[1] <> 0 THEN vC.H ELSE vC.T END;
      WHEN 4 THEN vDr := vC.P; vCr := vC.T;
      WHEN 5, 6 THEN vDr := vC.T; vCr := vC.H;
      WHEN 7 THEN vDr := vC.T; vCr := vC.B;
      ELSE        vDr := vC.T; vCr := vC.P;
    END CASE;
    vText := vWords || ' به شماره ' || vC.Num || ' سررسید ' || vC.Due
             || CASE WHEN vWithAccount THEN ' به حساب ' || vAccName ELSE '' END;
    -- back from a payment's endorsement: the payment keeps what it posted, the payee is credited here
    IF ActKind = 6 AND vC.PayID_Vagozary IS NOT NULL THEN
      INSERT INTO tbl_Payment_SpentReturned (PayID, CheckGUID, Kol, Moeen, Taf1, Taf2, ReturnSanadID)
      VALUES (vC.PayID_Vagozary, vC.CheckGUID, vC.H[1], vC.H[2], vC.H[3], vC.H[4], MAXSanad_ID);
    END IF;
    UPDATE tbl_Check AS C
       SET Check_Status = vStatus, Active = vActive, ACT_K = vK, ACT_M = vM, ACT_T1 = vT1, ACT_T2 = vT2,
           ActionDate = vDate, TIK = 0, PayID_Vagozary = NULL
     WHERE C.CheckID = vC.CheckID;
    vText := LEFT(vText, 255);
    PERFORM SP_InsertArticle(iYearCode, MAXSanad_ID, vDr[1], vDr[2], vDr[3], vDr[4], COALESCE(CostCode, 0), vText,
                             vC.Check_Money, 0, 1, vC.CheckGUID);
    PERFORM SP_InsertArticle(iYearCode, MAXSanad_ID, vCr[1], vCr[2], vCr[3], vCr[4], COALESCE(CostCode, 0), vText,
                             0, vC.Check_Money, 1, vC.CheckGUID);
  END LOOP;
END
$$;

-- ---------------------------------------------------------------- check edit

-- Corrects a check of the register: number, Sayad number, amount, due date,
-- issue date, bank and description (never its accounts). Every voucher line
-- that carries its CheckGUID, in any voucher of any year, follows: an amount
-- change goes to the side the line has; a number change rewrites the number
-- only where it follows " به شماره " (up to the next blank or the end), a due
-- date change only the whole date; a line the longer number takes past its
-- column keeps its first 255 letters, as a line the payment or an action
-- writes. Lines are written only when they change.
-- Refused before anything is written: no number, an amount that is not above
-- zero or does not fit, a due or issue date that is not a whole Solar date, a
-- text longer than its column.
CREATE OR REPLACE FUNCTION SP_PM_EditCheck(
  CheckID bigint, Check_Number text, Sayad_Number text, Check_Money numeric, SarResid_Date text, Sodor_Date text,
  AccountNumber text, BankName text, Bank_K bigint, Bank_M bigint, Bank_Taf1 bigint, Bank_Taf2 bigint,
  Comment text, OUT Lines_Changed integer)
LANGUAGE plpgsql AS
$$
DECLARE
  vOld record;
  vNum text := btrim(COALESCE(SP_PM_EditCheck.Check_Number, ''));
  vDue text := btrim(COALESCE(SP_PM_EditCheck.SarResid_Date, ''));
  vMoney numeric := SP_PM_EditCheck.Check_Money;
  vOldNum text;
  vOldDue text;
  vDueRe text;
  vN integer;
BEGIN
  Lines_Changed := 0;
  SELECT C.* INTO vOld FROM tbl_Check AS C WHERE C.CheckID = SP_PM_EditCheck.CheckID FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'چک انتخاب شده در سیستم وجود ندارد (ممکن است حذف شده باشد)' USING ERRCODE = 'no_data_found';
  END IF;
  IF vNum = '' THEN
    RAISE EXCEPTION 'شماره چک را وارد نمایید' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  PERFORM FUN_PM_CheckFields(vNum, SP_PM_EditCheck.Sayad_Number, vMoney, vDue, SP_PM_EditCheck.AccountNumber,
                             SP_PM_EditCheck.BankName, SP_PM_EditCheck.Comment, NULL);
  PERFORM FUN_CheckSolarDate(SP_PM_EditCheck.Sodor_Date, 'تاریخ صدور');
  vOldNum := btrim(COALESCE(vOld.Check_Number, ''));
  vOldDue := btrim(COALESCE(vOld.SarResid_Date, ''));

  UPDATE tbl_Check AS C
     SET Check_Number = vNum, Sayad_Number = NULLIF(btrim(COALESCE(SP_PM_EditCheck.Sayad_Number, '')), ''),
         Check_Money = vMoney, SarResid_Date = vDue, Sodor_Date = btrim(SP_PM_EditCheck.Sodor_Date),
         AccountNumber = SP_PM_EditCheck.AccountNumber, BankName = SP_PM_EditCheck.BankName,
         Bank_K = SP_PM_EditCheck.Bank_K, Bank_M = SP_PM_EditCheck.Bank_M, Bank_Taf1 = SP_PM_EditCheck.Bank_Taf1,
         Bank_Taf2 = SP_PM_EditCheck.Bank_Taf2, Comment = SP_PM_EditCheck.Comment
   WHERE C.CheckID = vOld.CheckID;

  IF vOld.CheckGUID IS NULL THEN
    RETURN;
  END IF;
  IF vMoney IS DISTINCT FROM vOld.Check_Money THEN
    UPDATE tbl_Document_Detail AS D
       SET Bed = CASE WHEN D.Bed > 0 THEN vMoney ELSE D.Bed END,
           Bes = CASE WHEN D.Bes > 0 THEN vMoney ELSE D.Bes END
     WHERE D.CheckGUID = vOld.CheckGUID AND (D.Bed > 0 OR D.Bes > 0);
    GET DIAGNOSTICS vN = ROW_COUNT;
    Lines_Changed := Lines_Changed + vN;
  END IF;
  IF vNum IS DISTINCT FROM vOldNum AND vOldNum <> '' THEN
    -- the number ends at a blank or at the end of the text; a blank is added and taken off again
    UPDATE tbl_Document_Detail AS D
       SET Comment = X.C
      FROM (SELECT D2.ID, LEFT(LEFT(R.C, length(R.C) - 1), 255) AS C
              FROM tbl_Document_Detail AS D2
              CROSS JOIN LATERAL (SELECT replace(D2.Comment || ' ', ' به شماره ' || vOldNum || ' ',
                                                 ' به شماره ' || vNum || ' ') AS C) AS R
             WHERE D2.CheckGUID = vOld.CheckGUID) AS X
     WHERE X.ID = D.ID AND X.C IS DISTINCT FROM D.Comment;
    GET DIAGNOSTICS vN = ROW_COUNT;
    Lines_Changed := Lines_Changed + vN;
  END IF;
  IF vDue IS DISTINCT FROM vOldDue AND vOldDue <> '' THEN
    -- a whole date: neither a digit nor "/" on either side
    vDueRe := '(^|[^0-9/])' || regexp_replace(vOldDue, '([^0-9A-Za-z])', '\\\1', 'g') || '(?=$|[^0-9/])';
    UPDATE tbl_Document_Detail AS D
       SET Comment = X.C
      FROM (SELECT D2.ID, regexp_replace(D2.Comment, vDueRe, '\1' || replace(vDue, '\', '\\'), 'g') AS C
              FROM tbl_Document_Detail AS D2 WHERE D2.CheckGUID = vOld.CheckGUID) AS X
     WHERE X.ID = D.ID AND X.C IS DISTINCT FROM D.Comment;
    GET DIAGNOSTICS vN = ROW_COUNT;
    Lines_Changed := Lines_Changed + vN;
  END IF;
  -- amounts on both sides moved together; the flag is recomputed for the vouchers touched all the same
  UPDATE tbl_Document_Header AS H
     SET SanadTaraz = (SELECT CASE WHEN SUM(D.Bed) = SUM(D.Bes) THEN 1 ELSE 0 END
                         FROM tbl_Document_Detail AS D WHERE D.SanadID = H.SanadID)
   WHERE H.SanadID IN (SELECT D.SanadID FROM tbl_Document_Detail AS D WHERE D.CheckGUID = vOld.CheckGUID)
     AND vMoney IS DISTINCT FROM vOld.Check_Money;
END
$$;
