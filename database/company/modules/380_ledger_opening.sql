-- The opening voucher of a year: voucher number 1 of kind 5, made from the
-- prepared opening balances (tbl_AvalDore), the opening checks (tbl_Check rows
-- without a receipt or payment) and a balancing line. One call is one
-- transaction: either the whole new voucher stands or nothing changed.

-- Replaces or makes voucher 1 of the year as the opening voucher and returns
-- its SanadID. Replace_SanadID is the voucher 1 the user agreed to give up
-- (0 when there was none); any other voucher 1 is refused, so a voucher
-- entered in the meantime is never lost. An earlier opening voucher 1 (kind 5)
-- is replaced. Any other voucher 1 is kept: with Renumber 1 every voucher of
-- the year moves up by one number (its lines untouched) and the opening
-- voucher takes number 1; without it the posting is refused. The numbers move
-- under the year's numbering lock, in the same transaction as the posting.
-- Lines: one per opening balance in entry order, the received and the issued
-- opening checks on their system accounts, and the line on the balancing
-- account that balances the voucher.
DROP FUNCTION IF EXISTS SP_ACC_SabtAvalDore(bigint, text, bigint, bigint, bigint, bigint, integer, text, text, bigint);
CREATE OR REPLACE FUNCTION SP_ACC_SabtAvalDore(
  iYearCode bigint, Sanad_Date text, TarazK bigint, TarazM bigint, TarazT1 bigint, TarazT2 bigint,
  UserID_REG integer, DateTime_REG text, Time_REG text, Replace_SanadID bigint, Renumber integer DEFAULT 0)
RETURNS bigint
LANGUAGE plpgsql AS
$$
DECLARE
  vOldID bigint;
  vOldKind integer;
  vID bigint;
  vBad record;
  vAcc record;
  vSum numeric;
  vDiff numeric;
  vRole record;
BEGIN
  PERFORM FUN_ACC_CheckSanadDate(iYearCode, SP_ACC_SabtAvalDore.Sanad_Date);
  PERFORM FUN_ACC_LockSanadNumber(iYearCode);

  IF NOT FUN_ACC_HesabExists(TarazK, TarazM, TarazT1, TarazT2) THEN
    RAISE EXCEPTION 'حساب تراز افتتاحیه %-%-%-% وجود ندارد', TarazK, TarazM, TarazT1, TarazT2
      USING ERRCODE = 'foreign_key_violation';
  END IF;
  SELECT A.Kol, A.Moeen, A.Taf1, A.Taf2 INTO vBad FROM tbl_AvalDore AS A
   WHERE NOT FUN_ACC_HesabExists(A.Kol, A.Moeen, A.Taf1, A.Taf2) ORDER BY A.ID LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'حساب %-%-%-% مانده اول دوره در کدینگ حساب ها وجود ندارد',
      vBad.Kol, vBad.Moeen, vBad.Taf1, vBad.Taf2 USING ERRCODE = 'foreign_key_violation';
  END IF;

  SELECT H.SanadID, H.SanadKind INTO vOldID, vOldKind FROM tbl_Document_Header AS H
   WHERE H.YearCode = iYearCode AND H.Sanad_Num = 1
   FOR UPDATE;
  IF FOUND THEN
    IF vOldKind <> 5 AND COALESCE(Renumber, 0) <> 1 THEN
      RAISE EXCEPTION 'سند شماره 1 این سال سند افتتاحیه نیست و جایگزین نمی شود' USING ERRCODE = 'check_violation';
    END IF;
    IF vOldID IS DISTINCT FROM NULLIF(Replace_SanadID, 0) THEN
      RAISE EXCEPTION 'سند شماره 1 در این فاصله تغییر کرده است؛ دوباره تلاش کنید' USING ERRCODE = 'check_violation';
    END IF;
    IF vOldKind = 5 THEN
      DELETE FROM tbl_Document_Detail WHERE SanadID = vOldID;
      DELETE FROM tbl_Document_Header WHERE SanadID = vOldID;
    ELSE
      -- two steps, so no number is held twice on the way (the unique key is
      -- checked row by row): n -> -n -> n + 1
      UPDATE tbl_Document_Header SET Sanad_Num = -Sanad_Num WHERE YearCode = iYearCode;
      UPDATE tbl_Document_Header SET Sanad_Num = 1 - Sanad_Num WHERE YearCode = iYearCode;
    END IF;
  END IF;

  vID := nextval('seq_DocumentID');
  INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz,
                                   Editable, UserID_REG, DateTime_REG, Time_REG)
  VALUES (vID, iYearCode, 1, SP_ACC_SabtAvalDore.Sanad_Date, 'سند افتتاحیه', 5, 1, 1,
          SP_ACC_SabtAvalDore.UserID_REG, SP_ACC_SabtAvalDore.DateTime_REG, SP_ACC_SabtAvalDore.Time_REG);

  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Comment, Bed, Bes, RizGardesh)
  SELECT iYearCode, vID, A.Kol, A.Moeen, A.Taf1, A.Taf2, 'مانده اول دوره', A.Bed, A.Bes, 1
  FROM tbl_AvalDore AS A
  ORDER BY A.ID;

  -- The opening checks of every year, received on the received-documents
  -- account (debit), issued on the issued-documents account (credit).
  FOR vRole IN
    SELECT * FROM (VALUES (1, 'RecDoc', 'اسناد دریافتنی اول دوره'),
                          (2, 'PayDoc', 'اسناد پرداختتنی اول دوره'))
      AS R (iKind, KindCode, LineComment)
  LOOP
    SELECT COALESCE(SUM(C.Check_Money), 0) INTO vSum FROM tbl_Check AS C
     WHERE C.PayID IS NULL AND C.Check_Kind = vRole.iKind;
    SELECT S.KolCode, S.MoeenCode, S.FirstTafasiliCode, S.SecondTafsiliCode INTO vAcc
      FROM tbl_AccSetting AS S WHERE S.KindCode = vRole.KindCode;
    IF NOT FOUND OR COALESCE(vAcc.KolCode, 0) = 0 THEN
      -- without the system account a line could only go to no account at all
      IF vSum <> 0 THEN
        RAISE EXCEPTION '%', FUN_SAL_SystemRoleRefusal(vRole.KindCode, 0, 0, 0, 0)
          USING ERRCODE = 'foreign_key_violation';
      END IF;
      CONTINUE;
    END IF;
    INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Comment, Bed, Bes, RizGardesh)
    VALUES (iYearCode, vID, vAcc.KolCode, vAcc.MoeenCode, vAcc.FirstTafasiliCode, vAcc.SecondTafsiliCode,
            vRole.LineComment, CASE WHEN vRole.iKind = 1 THEN vSum ELSE 0 END,
            CASE WHEN vRole.iKind = 2 THEN vSum ELSE 0 END, 1);
  END LOOP;

  SELECT COALESCE(SUM(D.Bed), 0) - COALESCE(SUM(D.Bes), 0) INTO vDiff
    FROM tbl_Document_Detail AS D WHERE D.SanadID = vID;
  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Comment, Bed, Bes, RizGardesh)
  VALUES (iYearCode, vID, TarazK, COALESCE(TarazM, 0), COALESCE(TarazT1, 0), COALESCE(TarazT2, 0), 'تراز افتتاحیه',
          CASE WHEN vDiff > 0 THEN 0 ELSE abs(vDiff) END, CASE WHEN vDiff > 0 THEN vDiff ELSE 0 END, 1);
  RETURN vID;
END
$$;
