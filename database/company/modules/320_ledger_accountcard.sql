-- The account card: the voucher lines of one account between two dates, after
-- one row carrying the balance brought forward. The card window adds the row
-- number and the running balance over the rows it shows.

-- Lines of an account (a 0 part covers every account under the others) of a
-- year (0: every year) and cost centre (0: every line) dated within the range
-- (an empty date leaves that side open). When a start date is given and lines
-- lie before it, one row comes first: no voucher (SanadID and ID 0), the start
-- date, "مانده از قبل" and their balance in Bed (positive) or Bes (negative).
--
-- A plain SQL function, so the planner takes it into the caller's query: the
-- card window's row number and running balance then sort the rows once, as
-- they come from the join, with no result of the function stored in between.
-- The arguments arrive as constants of the caller's plan, so a 0 part or an
-- empty date drops its condition and the rest reach the line and header
-- indexes; callers that run the card's text again and again ask for such plans
-- (plan_cache_mode), since one plan for every account would read every line.
-- The lines come sorted by date (byte-order collation), voucher and line,
-- sorted in a subquery of their own with their cost centre's name, so the sort
-- can be shared among parallel workers, and the account names are added after
-- it (cached look-ups that keep its order). A caller that orders by Sanad_Date
-- COLLATE "C", SanadID, ID (the card window does) then merges the
-- brought-forward row in front of them instead of sorting every row again;
-- dates written as 1405/01/02 sort alike in every collation.
-- The full account name costs more than reading a line, so it is built once
-- per account: the name is a lateral lookup by the line's account parts, which
-- the planner caches per account (Memoize) as the lines stream by. The lookup
-- is an aggregate, one row whatever it finds, so a caller that does not ask for
-- the name (the card window) has the join left out. A join to the distinct
-- accounts of the lines instead read the account's index a second time and was
-- planned as a merge join that sorted every line by its second detail before
-- the card's own sort.
CREATE OR REPLACE FUNCTION FUN_ACC_AccoutnCard(iYearCode bigint, iKol bigint, iMoeen bigint, iTaf1 bigint,
                                               iTaf2 bigint, iCostCode bigint, iSDate varchar, iEDate varchar)
RETURNS TABLE (Sanad_Date varchar, Sanad_Num bigint, Comment varchar, Bed numeric, Bes numeric,
               FactorNumber bigint, PayID bigint, CostName varchar, Kol integer, Moeen integer,
               FirstTaf bigint, SecondTaf bigint, HesabName varchar, SanadComment varchar, CostCode integer,
               TIK smallint, FactorID bigint, YearCode integer, ID bigint, SanadID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT btrim(iSDate)::varchar COLLATE "C", 0::bigint, 'مانده از قبل'::varchar,
         GREATEST(B.M, 0), GREATEST(-B.M, 0), NULL::bigint, NULL::bigint, NULL::varchar,
         iKol::integer, iMoeen::integer, iTaf1, iTaf2, NULL::varchar, NULL::varchar, NULLIF(iCostCode, 0)::integer,
         0::smallint, NULL::bigint, iYearCode::integer, 0::bigint, 0::bigint
    FROM (SELECT sum(D.Bed - D.Bes) AS M, count(*) AS N
            FROM tbl_Document_Detail AS D
            JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
           WHERE H.Sanad_Date < NULLIF(btrim(iSDate), '')::char(10)
             AND (COALESCE(iYearCode, 0) = 0 OR D.YearCode = iYearCode)
             AND (COALESCE(iKol, 0) = 0 OR D.Kol = iKol) AND (COALESCE(iMoeen, 0) = 0 OR D.Moeen = iMoeen)
             AND (COALESCE(iTaf1, 0) = 0 OR D.FirstTaf = iTaf1) AND (COALESCE(iTaf2, 0) = 0 OR D.SecondTaf = iTaf2)
             AND (COALESCE(iCostCode, 0) = 0 OR D.CostCode = iCostCode)) AS B
   WHERE B.N > 0
  UNION ALL
  (SELECT L.Sanad_Date, L.Sanad_Num, L.Comment, L.Bed, L.Bes, L.Factor_Num, L.PayID, L.CostName,
          L.Kol, L.Moeen, L.FirstTaf, L.SecondTaf, A.HesabName, L.SanadComment, L.CostCode, L.TIK, L.FactorID,
          L.YearCode, L.ID, L.SanadID
     FROM (SELECT H.Sanad_Date::varchar COLLATE "C" AS Sanad_Date, H.Sanad_Num, D.Comment::varchar AS Comment,
                  D.Bed, D.Bes, FH.Factor_Num, H.PayID, C.CName::varchar AS CostName,
                  D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf,
                  H.SanadComment::varchar AS SanadComment, D.CostCode,
                  (CASE WHEN COALESCE(D.TIK, 0) = 0 THEN 0 ELSE 1 END)::smallint AS TIK, H.FactorID, D.YearCode,
                  D.ID, D.SanadID
             FROM tbl_Document_Detail AS D
             JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
             LEFT JOIN tbl_Factor_Header AS FH ON FH.FactorID = H.FactorID
             LEFT JOIN tbl_CostCenter AS C ON C.Code = D.CostCode
            WHERE (COALESCE(iYearCode, 0) = 0 OR D.YearCode = iYearCode)
              AND (COALESCE(iKol, 0) = 0 OR D.Kol = iKol) AND (COALESCE(iMoeen, 0) = 0 OR D.Moeen = iMoeen)
              AND (COALESCE(iTaf1, 0) = 0 OR D.FirstTaf = iTaf1) AND (COALESCE(iTaf2, 0) = 0 OR D.SecondTaf = iTaf2)
              AND (COALESCE(iCostCode, 0) = 0 OR D.CostCode = iCostCode)
              AND (NULLIF(btrim(iSDate), '') IS NULL OR H.Sanad_Date >= btrim(iSDate)::char(10))
              AND (NULLIF(btrim(iEDate), '') IS NULL OR H.Sanad_Date <= btrim(iEDate)::char(10))
            ORDER BY 1, D.SanadID, D.ID) AS L
     LEFT JOIN LATERAL (SELECT min(FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName))::varchar AS HesabName
                          FROM (SELECT L.Kol, L.Moeen, L.FirstTaf, L.SecondTaf) AS X
                          LEFT JOIN tbl_Kol AS K ON K.Code = X.Kol
                          LEFT JOIN tbl_Moeen AS M ON M.KolCode = X.Kol AND M.Code = X.Moeen
                          LEFT JOIN tbl_First_Tafsili AS F
                                 ON F.KolCode = X.Kol AND F.MoeenCode = X.Moeen AND F.Code = X.FirstTaf
                          LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = X.SecondTaf) AS A ON true
    ORDER BY L.Sanad_Date, L.SanadID, L.ID)
$$;
