-- The account card: the voucher lines of one account between two dates, after
-- one row carrying the balance brought forward. The card window adds the row
-- number and the running balance over the rows it shows.

-- Lines of an account (a 0 part covers every account under the others) of a
-- year (0: every year) and cost centre (0: every line) dated within the range
-- (an empty date leaves that side open). When a start date is given and lines
-- lie before it, one row comes first: no voucher (SanadID and ID 0), the start
-- date, "مانده از قبل" and their balance in Bed (positive) or Bes (negative).
-- Only the restricting predicates reach the statements, so the plans use the
-- line indexes; the larger work_mem keeps the join with the headers and the
-- result of a busy account in memory.
CREATE OR REPLACE FUNCTION FUN_ACC_AccoutnCard(iYearCode bigint, iKol bigint, iMoeen bigint, iTaf1 bigint,
                                               iTaf2 bigint, iCostCode bigint, iSDate varchar, iEDate varchar)
RETURNS TABLE (Sanad_Date varchar, Sanad_Num bigint, Comment varchar, Bed numeric, Bes numeric,
               FactorNumber bigint, PayID bigint, CostName varchar, Kol integer, Moeen integer,
               FirstTaf bigint, SecondTaf bigint, HesabName varchar, SanadComment varchar, CostCode integer,
               TIK smallint, FactorID bigint, YearCode integer, ID bigint, SanadID bigint)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB'
AS
$$
DECLARE
  acc text := '';
  accountOnly text;
  sDate varchar := NULLIF(btrim(COALESCE(iSDate, '')), '');
  eDate varchar := NULLIF(btrim(COALESCE(iEDate, '')), '');
  rng text := '';
  bf numeric;
  hasBf boolean;
BEGIN
  IF COALESCE(iYearCode, 0) <> 0 THEN acc := acc || ' AND D.YearCode = $1'; END IF;
  IF COALESCE(iKol, 0) <> 0 THEN acc := acc || ' AND D.Kol = $2'; END IF;
  IF COALESCE(iMoeen, 0) <> 0 THEN acc := acc || ' AND D.Moeen = $3'; END IF;
  IF COALESCE(iTaf1, 0) <> 0 THEN acc := acc || ' AND D.FirstTaf = $4'; END IF;
  IF COALESCE(iTaf2, 0) <> 0 THEN acc := acc || ' AND D.SecondTaf = $5'; END IF;
  accountOnly := acc;
  IF COALESCE(iCostCode, 0) <> 0 THEN acc := acc || ' AND D.CostCode = $6'; END IF;
  IF sDate IS NOT NULL THEN rng := rng || ' AND H.Sanad_Date >= $7'; END IF;
  IF eDate IS NOT NULL THEN rng := rng || ' AND H.Sanad_Date <= $8'; END IF;

  IF sDate IS NOT NULL THEN
    EXECUTE 'SELECT COALESCE(SUM(D.Bed - D.Bes), 0), COUNT(*) > 0
               FROM tbl_Document_Detail AS D
               JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
              WHERE H.Sanad_Date < $7' || acc
      INTO bf, hasBf
      USING iYearCode, iKol, iMoeen, iTaf1, iTaf2, iCostCode, sDate, eDate;
    IF hasBf THEN
      Sanad_Date := sDate;
      Sanad_Num := 0;
      Comment := 'مانده از قبل';
      Bed := CASE WHEN bf > 0 THEN bf ELSE 0 END;
      Bes := CASE WHEN bf < 0 THEN -bf ELSE 0 END;
      FactorNumber := NULL;
      PayID := NULL;
      CostName := NULL;
      Kol := iKol;
      Moeen := iMoeen;
      FirstTaf := iTaf1;
      SecondTaf := iTaf2;
      HesabName := NULL;
      SanadComment := NULL;
      CostCode := NULLIF(iCostCode, 0);
      TIK := 0;
      FactorID := NULL;
      YearCode := iYearCode;
      ID := 0;
      SanadID := 0;
      RETURN NEXT;
    END IF;
  END IF;

  -- The full account name costs more than reading a line, so it is built once
  -- per account (the accounts come from the account index alone) and joined by
  -- hash; the other small tables are hashed once as well.
  RETURN QUERY EXECUTE
    'WITH A AS MATERIALIZED (
       SELECT X.Kol, X.Moeen, X.FirstTaf, X.SecondTaf,
              FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName)::varchar AS HesabName
         FROM (SELECT DISTINCT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf
                 FROM tbl_Document_Detail AS D WHERE true' || accountOnly || ') AS X
         LEFT JOIN tbl_Kol AS K ON K.Code = X.Kol
         LEFT JOIN tbl_Moeen AS M ON M.KolCode = X.Kol AND M.Code = X.Moeen
         LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = X.Kol AND F.MoeenCode = X.Moeen AND F.Code = X.FirstTaf
         LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = X.SecondTaf
     )
     SELECT H.Sanad_Date::varchar, H.Sanad_Num, D.Comment::varchar, D.Bed, D.Bes, FH.Factor_Num, H.PayID,
            C.CName::varchar, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, A.HesabName,
            H.SanadComment::varchar, D.CostCode,
            (CASE WHEN COALESCE(D.TIK, 0) = 0 THEN 0 ELSE 1 END)::smallint,
            H.FactorID, D.YearCode, D.ID, D.SanadID
       FROM tbl_Document_Detail AS D
       JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
       LEFT JOIN A ON A.Kol = D.Kol AND A.Moeen = D.Moeen AND A.FirstTaf = D.FirstTaf AND A.SecondTaf = D.SecondTaf
       LEFT JOIN tbl_Factor_Header AS FH ON FH.FactorID = H.FactorID
       LEFT JOIN tbl_CostCenter AS C ON C.Code = D.CostCode
      WHERE true' || acc || rng
    USING iYearCode, iKol, iMoeen, iTaf1, iTaf2, iCostCode, sDate, eDate;
END;
$$;
