-- The check lists, the check history, the check flow report and the due-check
-- reminder. A check is open while it is active and, received, in hand or in
-- collection (status 1, 3, 7, 8) or, issued, not yet cleared (status 1).

-- ---------------------------------------------------------------- helpers

-- True for an open check (see above).
CREATE OR REPLACE FUNCTION FUN_PM_CheckIsOpen(Check_Kind integer, Check_Status integer, Active smallint)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(Active, 1) = 1
          AND ((Check_Kind = 1 AND COALESCE(Check_Status, 1) IN (1, 3, 7, 8))
               OR (Check_Kind = 2 AND COALESCE(Check_Status, 1) = 1)) $$;

-- The year a balance is taken in: the one given, else the newest year with vouchers.
CREATE OR REPLACE FUNCTION FUN_PM_BalanceYear(iYearCode bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN COALESCE(iYearCode, 0) <> 0 THEN iYearCode
               ELSE COALESCE((SELECT max(H.YearCode) FROM tbl_Document_Header AS H), 0) END::bigint $$;

-- ---------------------------------------------------------------- check lists

-- Every check of the register with the names and codes the lists show: the
-- owner or payee (HesabName) and the action's account (ActHesabName) by their
-- own names, the codes as paths. A plain SQL function, so the lists'
-- conditions and orderings reach the register's indexes and the names are
-- worked out only for the rows read.
DROP FUNCTION IF EXISTS FUN_PM_CheckLists();
CREATE FUNCTION FUN_PM_CheckLists()
RETURNS TABLE (CheckID bigint, CheckGUID bigint, YearCode integer, PayID bigint, PayID_Vagozary bigint,
               Check_ROW bigint, Check_Number varchar, Sayad_Number varchar, Check_Kind integer,
               Check_Status integer, Check_Money numeric, SarResid_Date varchar, Sodor_Date varchar,
               AccountNumber varchar, BankName varchar, Bank_K integer, Bank_M integer, Bank_Taf1 bigint,
               Bank_Taf2 bigint, Account_K integer, Account_M integer, Account_Taf1 bigint, Account_Taf2 bigint,
               TarafHesab_K integer, TarafHesab_M integer, TarafHesab_Taf1 bigint, TarafHesab_Taf2 bigint,
               ACT_K integer, ACT_M integer, ACT_T1 bigint, ACT_T2 bigint, ActionDate varchar, Comment varchar,
               IsSabt smallint, TIK smallint, Active smallint, HesabName varchar, Sanad_Num bigint,
               Actrive_Fars varchar, CheckHistory varchar, CodingHesab varchar, CodingActHesab varchar,
               ActHesabName varchar, CALCStatus varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT C.CheckID, C.CheckGUID, C.YearCode, C.PayID, C.PayID_Vagozary, C.Check_ROW, C.Check_Number::varchar,
       C.Sayad_Number::varchar, C.Check_Kind, C.Check_Status, C.Check_Money, C.SarResid_Date::varchar,
       C.Sodor_Date::varchar, C.AccountNumber::varchar, C.BankName::varchar, C.Bank_K, C.Bank_M, C.Bank_Taf1,
       C.Bank_Taf2, C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2, C.TarafHesab_K, C.TarafHesab_M,
       C.TarafHesab_Taf1, C.TarafHesab_Taf2, C.ACT_K, C.ACT_M, C.ACT_T1, C.ACT_T2, C.ActionDate::varchar,
       C.Comment::varchar, COALESCE(C.IsSabt, 0)::smallint, COALESCE(C.TIK, 0)::smallint,
       COALESCE(C.Active, 1)::smallint,
       FUN_PM_PartyName(C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2),
       (SELECT H.Sanad_Num FROM tbl_Document_Header AS H
        WHERE H.PayID = C.PayID AND H.YearCode = C.YearCode ORDER BY H.Sanad_Num LIMIT 1),
       (CASE WHEN COALESCE(C.Active, 1) = 1 THEN 'فعال' ELSE 'غیر فعال' END)::varchar,
       (FUN_PM_CheckStatusText(C.Check_Kind, C.Check_Status)
        || COALESCE(' - ' || NULLIF(btrim(C.ActionDate), ''), ''))::varchar,
       concat_ws('-', C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2)::varchar,
       (CASE WHEN COALESCE(C.ACT_K, 0) = 0 THEN ''
             ELSE concat_ws('-', C.ACT_K, C.ACT_M, C.ACT_T1, C.ACT_T2) END)::varchar,
       (CASE WHEN COALESCE(C.ACT_K, 0) = 0 THEN ''
             ELSE FUN_PM_PartyName(C.ACT_K, C.ACT_M, C.ACT_T1, C.ACT_T2) END)::varchar,
       FUN_PM_CheckStatusText(C.Check_Kind, C.Check_Status)
FROM tbl_Check AS C
$$;

-- ---------------------------------------------------------------- check history

-- One line per distinct voucher line of a check, in voucher date and number
-- order (within a voucher by action). Action is the description before " به شماره " and the number; Hesab
-- what follows the due date; either is empty where its text does not occur.
CREATE OR REPLACE FUNCTION FUN_PM_CheckHistory(iCheckGUID bigint)
RETURNS TABLE (Sanad_Date varchar, Sanad_Num bigint, Comment varchar, Hesab varchar, Action varchar, "ROW" bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH K AS (SELECT btrim(COALESCE(C.SarResid_Date, '')) AS D, btrim(COALESCE(C.Check_Number, '')) AS N
           FROM tbl_Check AS C WHERE C.CheckGUID = iCheckGUID LIMIT 1),
L AS (SELECT DISTINCT V.Sanad_Date::varchar AS Sanad_Date, V.Sanad_Num::bigint AS Sanad_Num,
             V.Comment::varchar AS Comment,
             (CASE WHEN K.D <> '' AND strpos(V.Comment, K.D) > 0
                   THEN btrim(substr(V.Comment, strpos(V.Comment, K.D) + length(K.D))) ELSE '' END)::varchar AS Hesab,
             (CASE WHEN strpos(V.Comment, ' به شماره ' || K.N) > 0
                   THEN btrim(left(V.Comment, strpos(V.Comment, ' به شماره ' || K.N) - 1)) ELSE '' END)::varchar
               AS Action
      FROM VW_Document AS V CROSS JOIN K
      WHERE V.CheckGUID = iCheckGUID)
SELECT L.Sanad_Date, L.Sanad_Num, L.Comment, L.Hesab, L.Action,
       rank() OVER (PARTITION BY L.Sanad_Num ORDER BY L.Sanad_Date, L.Sanad_Num)::bigint
FROM L
ORDER BY L.Sanad_Date, L.Sanad_Num, L.Action, L.Hesab
$$;

-- ---------------------------------------------------------------- check flow

-- The open checks due between SDate and EDate (an empty bound is open), each
-- received check bringing its amount in and each issued one taking it out, with
-- the balance running from the current balance of the banks' accounts (a 0 part
-- matches any) in the year (0: the newest), in due date, kind and id order.
DROP FUNCTION IF EXISTS FUN_PM_CycleCheck_DaryaftPardakht(bigint, bigint, bigint, bigint, text, text);
DROP FUNCTION IF EXISTS FUN_PM_CycleCheck_DaryaftPardakht(bigint, bigint, bigint, bigint, text, text, bigint);
CREATE FUNCTION FUN_PM_CycleCheck_DaryaftPardakht(Kol bigint, Moeen bigint, Taf1 bigint, Taf2 bigint,
                                                  SDate text, EDate text, iYearCode bigint DEFAULT 0)
RETURNS TABLE (ChkID bigint, ChkGUID bigint, YearCode integer, ChkROW bigint, SarResid varchar, ChkKind integer,
               ChkNumber varchar, ChkMoney numeric, BankName varchar, Daryaft numeric, Pardakht numeric,
               Mondeh numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH B AS (SELECT FUN_GETHesabMande(FUN_PM_BalanceYear(iYearCode), COALESCE(Kol, 0), COALESCE(Moeen, 0),
                                    COALESCE(Taf1, 0), COALESCE(Taf2, 0)) AS Balance)
SELECT C.CheckID, C.CheckGUID, C.YearCode, C.Check_ROW, C.SarResid_Date::varchar, C.Check_Kind,
       C.Check_Number::varchar, C.Check_Money, C.BankName::varchar,
       (CASE WHEN C.Check_Kind = 1 THEN C.Check_Money ELSE 0 END)::numeric,
       (CASE WHEN C.Check_Kind = 2 THEN C.Check_Money ELSE 0 END)::numeric,
       (B.Balance
        + SUM(CASE WHEN C.Check_Kind = 1 THEN C.Check_Money ELSE -C.Check_Money END)
            OVER (ORDER BY C.SarResid_Date, C.Check_Kind, C.CheckID ROWS UNBOUNDED PRECEDING))::numeric
FROM tbl_Check AS C CROSS JOIN B
WHERE FUN_PM_CheckIsOpen(C.Check_Kind, C.Check_Status, C.Active)
  AND (COALESCE(SDate, '') = '' OR C.SarResid_Date >= SDate)
  AND (COALESCE(EDate, '') = '' OR C.SarResid_Date <= EDate)
ORDER BY C.SarResid_Date, C.Check_Kind, C.CheckID
$$;

-- ---------------------------------------------------------------- due-check reminder

-- Open received checks due on or before LimitDate, overdue ones included.
DROP FUNCTION IF EXISTS FUN_PM_Daryaft_NextDayChecks(text);
CREATE FUNCTION FUN_PM_Daryaft_NextDayChecks(LimitDate text)
RETURNS TABLE (CheckID bigint, CheckGUID bigint, Check_Number varchar, SarResid_Date varchar, Check_Money numeric,
               HesabName varchar, Check_Status integer, Check_ROW bigint, Sayad_Number varchar, Sodor_Date varchar,
               Comment varchar, BankName varchar, AccountNumber varchar, TarafName varchar, TarafHesab_K integer,
               TarafHesab_M integer, TarafHesab_Taf1 bigint, TarafHesab_Taf2 bigint, SumTotal numeric,
               Account_K integer, Account_M integer, Account_Taf1 bigint, Account_Taf2 bigint, TAXCodeMeli varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT C.CheckID, C.CheckGUID, C.Check_Number::varchar, C.SarResid_Date::varchar, C.Check_Money,
       FUN_PM_PartyName(C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2), C.Check_Status, C.Check_ROW,
       C.Sayad_Number::varchar, C.Sodor_Date::varchar, C.Comment::varchar, C.BankName::varchar,
       C.AccountNumber::varchar,
       (CASE WHEN COALESCE(C.TarafHesab_K, 0) = 0 THEN ''
             ELSE FUN_PM_HesabName(C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2) END)::varchar,
       C.TarafHesab_K, C.TarafHesab_M, C.TarafHesab_Taf1, C.TarafHesab_Taf2,
       SUM(C.Check_Money) OVER (),
       C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2,
       (SELECT S.TAXCodeMeli FROM tbl_Second_Tafsili AS S
        WHERE COALESCE(C.Account_Taf2, 0) <> 0 AND S.Code = C.Account_Taf2)::varchar
FROM tbl_Check AS C
WHERE C.Check_Kind = 1 AND FUN_PM_CheckIsOpen(C.Check_Kind, C.Check_Status, C.Active)
  AND C.SarResid_Date <= LimitDate
ORDER BY C.SarResid_Date, C.CheckID
$$;

-- Open issued checks due on or before LimitDate, overdue ones included. Warrning
-- is the balance of the check's bank account in the year (0: the newest) less
-- the open issued checks on that account due up to and including this one (in
-- due date and id order); zero or below means the bank will not cover it.
DROP FUNCTION IF EXISTS FUN_PM_Pardakht_NextDayChecks(text);
DROP FUNCTION IF EXISTS FUN_PM_Pardakht_NextDayChecks(text, bigint);
CREATE FUNCTION FUN_PM_Pardakht_NextDayChecks(LimitDate text, iYearCode bigint DEFAULT 0)
RETURNS TABLE (CheckID bigint, CheckGUID bigint, Check_Number varchar, SarResid_Date varchar, Check_Money numeric,
               HesabName varchar, Check_Status integer, Check_ROW bigint, Sayad_Number varchar, Sodor_Date varchar,
               Comment varchar, BankName varchar, AccountNumber varchar, TarafName varchar, TarafHesab_K integer,
               TarafHesab_M integer, TarafHesab_Taf1 bigint, TarafHesab_Taf2 bigint, SumTotal numeric,
               Account_K integer, Account_M integer, Account_Taf1 bigint, Account_Taf2 bigint, TAXCodeMeli varchar,
               Warrning numeric, Bank_K integer, Bank_M integer, Bank_Taf1 bigint, Bank_Taf2 bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH O AS (
  SELECT C.*,
         SUM(C.Check_Money) OVER (PARTITION BY C.Bank_K, C.Bank_M, C.Bank_Taf1, C.Bank_Taf2
                                  ORDER BY C.SarResid_Date, C.CheckID ROWS UNBOUNDED PRECEDING) AS Running
  FROM tbl_Check AS C
  WHERE C.Check_Kind = 2 AND FUN_PM_CheckIsOpen(C.Check_Kind, C.Check_Status, C.Active)
),
B AS (
  SELECT DISTINCT O.Bank_K, O.Bank_M, O.Bank_Taf1, O.Bank_Taf2,
         (SELECT COALESCE(SUM(COALESCE(D.Bed, 0) - COALESCE(D.Bes, 0)), 0) FROM tbl_Document_Detail AS D
          WHERE D.YearCode = FUN_PM_BalanceYear(iYearCode) AND D.Kol = O.Bank_K
            AND D.Moeen = COALESCE(O.Bank_M, 0) AND D.FirstTaf = COALESCE(O.Bank_Taf1, 0)
            AND D.SecondTaf = COALESCE(O.Bank_Taf2, 0)) AS Balance
  FROM O
)
SELECT O.CheckID, O.CheckGUID, O.Check_Number::varchar, O.SarResid_Date::varchar, O.Check_Money,
       FUN_PM_PartyName(O.Account_K, O.Account_M, O.Account_Taf1, O.Account_Taf2), O.Check_Status, O.Check_ROW,
       O.Sayad_Number::varchar, O.Sodor_Date::varchar, O.Comment::varchar, O.BankName::varchar,
       O.AccountNumber::varchar,
       (CASE WHEN COALESCE(O.TarafHesab_K, 0) = 0 THEN ''
             ELSE FUN_PM_HesabName(O.TarafHesab_K, O.TarafHesab_M, O.TarafHesab_Taf1, O.TarafHesab_Taf2) END)::varchar,
       O.TarafHesab_K, O.TarafHesab_M, O.TarafHesab_Taf1, O.TarafHesab_Taf2,
       SUM(O.Check_Money) OVER (),
       O.Account_K, O.Account_M, O.Account_Taf1, O.Account_Taf2,
       (SELECT S.TAXCodeMeli FROM tbl_Second_Tafsili AS S
        WHERE COALESCE(O.Account_Taf2, 0) <> 0 AND S.Code = O.Account_Taf2)::varchar,
       (COALESCE(B.Balance, 0) - O.Running)::numeric,
       O.Bank_K, O.Bank_M, O.Bank_Taf1, O.Bank_Taf2
FROM O
LEFT JOIN B ON B.Bank_K IS NOT DISTINCT FROM O.Bank_K AND B.Bank_M IS NOT DISTINCT FROM O.Bank_M
           AND B.Bank_Taf1 IS NOT DISTINCT FROM O.Bank_Taf1 AND B.Bank_Taf2 IS NOT DISTINCT FROM O.Bank_Taf2
WHERE O.SarResid_Date <= LimitDate
ORDER BY O.SarResid_Date, O.CheckID
$$;
