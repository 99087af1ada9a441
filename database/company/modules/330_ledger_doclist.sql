-- The article search: every voucher line of a year with its voucher, account,
-- cost centre, invoice, check and registering user.
--
-- A plain SQL function of one statement, so the planner inlines it into the
-- calling query: the conditions the search window adds (account, number and
-- date range, amounts, description) reach the line and header indexes instead
-- of filtering a year's lines after they were all built. ID is the line's own
-- id: callers order by voucher number and ID (the lines in entry order) and
-- read a screenful of lines by it.

CREATE OR REPLACE FUNCTION FUN_ACC_ArticleOfDocuments(iYearCode bigint)
RETURNS TABLE (Sanad_Num bigint, Sanad_Date char(10), SanadTaraz_Farsi varchar, Tik_Farsi varchar,
               SecondTaf bigint, FirstTaf bigint, Moeen integer, Kol integer, HesabName varchar,
               Bed numeric, Bes numeric, Comment varchar, CostCode integer, CostName varchar,
               FactorNum bigint, Check_Number varchar, Editable smallint, YearCode integer, FactorID bigint,
               CheckGUID bigint, UserID_REG integer, DateTime_REG char(10), UserTime varchar,
               SanadTaraz smallint, TIK smallint, ID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT H.Sanad_Num, H.Sanad_Date,
       (CASE WHEN H.SanadTaraz = 1 THEN 'تراز' ELSE 'یادداشت' END)::varchar,
       (CASE WHEN D.TIK = 1 THEN 'تیک خورده' ELSE 'تیک نخورده' END)::varchar,
       D.SecondTaf, D.FirstTaf, D.Moeen, D.Kol, N.HesabName,
       D.Bed, D.Bes, D.Comment, D.CostCode, C.CName,
       F.Factor_Num, CH.Check_Number, H.Editable, D.YearCode, H.FactorID,
       D.CheckGUID, H.UserID_REG, H.DateTime_REG,
       concat_ws(' ', NULLIF(btrim(U.UserName), ''), NULLIF(btrim(H.DateTime_REG), ''),
                 NULLIF(btrim(H.Time_REG), ''))::varchar,
       H.SanadTaraz, COALESCE(D.TIK, 0)::smallint, D.ID
FROM tbl_Document_Detail AS D
JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
LEFT JOIN VW_HCodeTotal AS N
       ON N.Kol = D.Kol AND N.Moeen = D.Moeen AND N.FirstTafsili = D.FirstTaf AND N.SecondTafsili = D.SecondTaf
LEFT JOIN tbl_CostCenter AS C ON C.Code = D.CostCode
LEFT JOIN tbl_Factor_Header AS F ON F.FactorID = H.FactorID
LEFT JOIN tbl_Check AS CH ON CH.CheckGUID = D.CheckGUID
LEFT JOIN tbl_Users AS U ON U.UserID = H.UserID_REG
WHERE D.YearCode = iYearCode AND H.YearCode = iYearCode
$$;

-- The same lines with only the voucher's and the line's own columns: what the
-- search filters on and usually sorts by. Without the name and lookup joins
-- the keys and totals of a whole year come from two tables.
CREATE OR REPLACE FUNCTION FUN_ACC_ArticleLines(iYearCode bigint)
RETURNS TABLE (Sanad_Num bigint, Sanad_Date char(10), Kol integer, Moeen integer, FirstTaf bigint,
               SecondTaf bigint, Bed numeric, Bes numeric, Comment varchar, CostCode integer,
               SanadTaraz smallint, TIK smallint, ID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT H.Sanad_Num, H.Sanad_Date, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Bed, D.Bes, D.Comment, D.CostCode,
       H.SanadTaraz, COALESCE(D.TIK, 0)::smallint, D.ID
FROM tbl_Document_Detail AS D
JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
WHERE D.YearCode = iYearCode AND H.YearCode = iYearCode
$$;
