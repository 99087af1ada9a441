-- The account activity (ledger) with its check panels counted by the check
-- register's statuses; loads after the ledger's module and replaces its function.

-- ---------------------------------------------------------------- account activity

-- The account activity's check panels count the account's received checks by
-- the register's statuses, so that each panel equals a check list over the
-- same account: to collect = in the cash box (status 1, 7, 8, active); not yet
-- cashed = still with the company (in the cash box or in collection: 1, 3, 7,
-- 8, active); handed over and not cashed = endorsed (4); bounced = 5. This
-- replaces the ledger's first version, written before checks had statuses.
-- Like the lists, the panels take the checks of every year: a check still in
-- hand from an earlier year is still to be collected.
CREATE OR REPLACE FUNCTION FUN_ACC_KarkerdHesab(YearCode bigint, Kol bigint, Moeen bigint, Taf1 bigint, Taf2 bigint)
RETURNS TABLE (ChkDaryaftani_Co bigint, ChkDaryaftani_Pr numeric, ChkVosolNashode_Co bigint,
               ChkVosolNashode_Pr numeric, ChkVagozarShode_Co bigint, ChkVagozarShode_Pr numeric,
               ChkBargashtani_Co bigint, ChkBargashtani_Pr numeric, Telephone varchar, Mobile varchar,
               Address varchar, Mondeh numeric, Credit numeric, Profit numeric)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  chk text := '';
  fac text := '';
  c record;
  s record;
  vprofit numeric;
BEGIN
  IF Kol <> 0 THEN chk := chk || ' AND C.Account_K = $2'; fac := fac || ' AND H.Hesab_K = $2'; END IF;
  IF Moeen <> 0 THEN chk := chk || ' AND C.Account_M = $3'; fac := fac || ' AND H.Hesab_M = $3'; END IF;
  IF Taf1 <> 0 THEN chk := chk || ' AND C.Account_Taf1 = $4'; fac := fac || ' AND H.Hesab_T1 = $4'; END IF;
  IF Taf2 <> 0 THEN chk := chk || ' AND C.Account_Taf2 = $5'; fac := fac || ' AND H.Hesab_T2 = $5'; END IF;

  EXECUTE
  'SELECT COUNT(*) FILTER (WHERE C.Check_Status IN (1, 7, 8) AND COALESCE(C.Active, 1) = 1) AS c1,
          COALESCE(SUM(C.Check_Money) FILTER (WHERE C.Check_Status IN (1, 7, 8) AND COALESCE(C.Active, 1) = 1),
                   0) AS p1,
          COUNT(*) FILTER (WHERE C.Check_Status IN (1, 3, 7, 8) AND COALESCE(C.Active, 1) = 1) AS c2,
          COALESCE(SUM(C.Check_Money) FILTER (WHERE C.Check_Status IN (1, 3, 7, 8) AND COALESCE(C.Active, 1) = 1),
                   0) AS p2,
          COUNT(*) FILTER (WHERE C.Check_Status = 4) AS c3,
          COALESCE(SUM(C.Check_Money) FILTER (WHERE C.Check_Status = 4), 0) AS p3,
          COUNT(*) FILTER (WHERE C.Check_Status = 5) AS c4,
          COALESCE(SUM(C.Check_Money) FILTER (WHERE C.Check_Status = 5), 0) AS p4
   FROM tbl_Check AS C
   WHERE C.Check_Kind = 1' || chk
    INTO c
    USING YearCode, Kol, Moeen, Taf1, Taf2;

  EXECUTE
  'WITH P AS (SELECT GoodsCode, AVGPrice_Advari AS Cost FROM FUN_SAL_GoodsPrice($1, '''', ''''))
   SELECT COALESCE(SUM(CASE WHEN K.FactorKind = 4 THEN -1 ELSE 1 END
                       * (trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0)
                          - round(D.Tedad * COALESCE(P.Cost, 0)))), 0)
   FROM tbl_Factor_Header AS H
   JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
   JOIN tbl_Factor_Detail AS D ON D.FactorID = H.FactorID
   LEFT JOIN P ON P.GoodsCode = D.GoodsCode
   WHERE H.YearCode = $1 AND K.FactorKind IN (1, 4)' || fac
    INTO vprofit
    USING YearCode, Kol, Moeen, Taf1, Taf2;

  SELECT T.Telephone, T.Mobile, T.Address, T.Etebar INTO s
  FROM tbl_Second_Tafsili AS T WHERE Taf2 <> 0 AND T.Code = Taf2;

  RETURN QUERY SELECT c.c1, c.p1, c.c2, c.p2, c.c3, c.p3, c.c4, c.p4,
                      s.Telephone::varchar, s.Mobile::varchar, s.Address::varchar,
                      FUN_GETHesabMande(YearCode, Kol, Moeen, Taf1, Taf2), s.Etebar::numeric, vprofit;
END;
$$;
