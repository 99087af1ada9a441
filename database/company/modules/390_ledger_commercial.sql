-- The commercial books (the journal sent to the commercial-books system) and
-- the chart of accounts as printed and exported.

-- ---------------------------------------------------------------- commercial books

-- The rows of one book: per voucher of the year inside the date range (an
-- empty date leaves that side open), one row per subsidiary account and side,
-- with the debit lines and the credit lines summed apart. The description is
-- the voucher's, or its first line's when the voucher has none. Lines of 0 are
-- left out. The caller orders the rows.
CREATE OR REPLACE FUNCTION FUN_ACC_DaftarTejary(iYearCode bigint, iSDate varchar, iEDate varchar)
RETURNS TABLE (Sanad_Num bigint, Sanad_Date varchar, Kol integer, KolName varchar, Moeen integer,
               MoeenName varchar, Comment varchar, Bed numeric, Bes numeric)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  cond text := '';
BEGIN
  -- Only the bounds that restrict take part, so the plan uses the date index.
  IF COALESCE(btrim(iSDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date >= $2'; END IF;
  IF COALESCE(btrim(iEDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date <= $3'; END IF;
  RETURN QUERY EXECUTE format(
    'SELECT H.Sanad_Num, H.Sanad_Date::varchar, D.Kol, K.CName::varchar, D.Moeen, M.CName::varchar,
            LEFT(COALESCE(NULLIF(btrim(H.SanadComment), ''''),
                          (array_agg(D.Comment ORDER BY D.ID) FILTER (WHERE btrim(D.Comment) <> ''''))[1]),
                 255)::varchar,
            SUM(D.Bed), SUM(D.Bes)
       FROM tbl_Document_Header AS H
       JOIN tbl_Document_Detail AS D ON D.SanadID = H.SanadID
       LEFT JOIN tbl_Kol AS K ON K.Code = D.Kol
       LEFT JOIN tbl_Moeen AS M ON M.KolCode = D.Kol AND M.Code = D.Moeen
      WHERE H.YearCode = $1 AND D.YearCode = $1 AND (D.Bed <> 0 OR D.Bes <> 0) %s
      GROUP BY H.SanadID, H.Sanad_Num, H.Sanad_Date, H.SanadComment, D.Kol, K.CName, D.Moeen, M.CName,
               (D.Bed <> 0)', cond)
  USING iYearCode::integer, btrim(iSDate), btrim(iEDate);
END
$$;

-- ---------------------------------------------------------------- chart printing

-- Subsidiary accounts with their general account's name.
CREATE OR REPLACE FUNCTION FUN_ACC_PrintMoeen()
RETURNS TABLE (KolCode integer, KolName varchar, Code integer, CName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.KolCode, K.CName::varchar, M.Code, M.CName::varchar
FROM tbl_Moeen AS M
JOIN tbl_Kol AS K ON K.Code = M.KolCode
$$;

-- First detail accounts with the names of their general and subsidiary accounts.
CREATE OR REPLACE FUNCTION FUN_ACC_PrintFirstTafisili()
RETURNS TABLE (KolCode integer, KolName varchar, MoeenCode integer, MoeenName varchar, Code bigint, CName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT F.KolCode, K.CName::varchar, F.MoeenCode, M.CName::varchar, F.Code::bigint, F.CName::varchar
FROM tbl_First_Tafsili AS F
JOIN tbl_Moeen AS M ON M.KolCode = F.KolCode AND M.Code = F.MoeenCode
JOIN tbl_Kol AS K ON K.Code = F.KolCode
$$;

-- Second detail accounts under every first detail account their group is
-- linked to, with the names of the levels above and the party's contacts.
CREATE OR REPLACE FUNCTION FUN_ACC_PrintSecondTafisili()
RETURNS TABLE (KolCode integer, KolName varchar, MoeenCode integer, MoeenName varchar, FirstTafCode bigint,
               FirstTafName varchar, Code bigint, HesabName varchar, Mobile varchar, Telephone varchar,
               Address varchar, Comment varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT F.KolCode, K.CName::varchar, F.MoeenCode, M.CName::varchar, F.Code::bigint, F.CName::varchar,
       S.Code::bigint, S.CName::varchar, S.Mobile::varchar, S.Telephone::varchar, S.Address::varchar,
       S.Comment::varchar
FROM tbl_HesabRelation AS R
JOIN tbl_First_Tafsili AS F ON F.KolCode = R.KolCode AND F.MoeenCode = R.MoeenCode AND F.Code = R.Taf1Code
JOIN tbl_Moeen AS M ON M.KolCode = F.KolCode AND M.Code = F.MoeenCode
JOIN tbl_Kol AS K ON K.Code = F.KolCode
JOIN tbl_Second_Tafsili AS S ON S.GroupCode = R.TafGroupCode
$$;

-- ---------------------------------------------------------------- every account

-- One row per account of every level, the parts below its level NULL: general,
-- subsidiary and first detail accounts, each second detail account under every
-- first detail account its group is linked to, and the second detail accounts
-- linked nowhere (only their own code).
CREATE OR REPLACE VIEW VW_AllHesabs AS
SELECT V.Kol AS KolCode,
       CASE WHEN V.HLevel >= 1 THEN V.Moeen END AS MoeenCode,
       CASE WHEN V.HLevel >= 2 THEN V.FirstTafsili END AS FirstTafCode,
       CASE WHEN V.HLevel = 3 THEN V.SecondTafsili END AS SecondTafCode,
       V.HesabName
FROM VW_HCodeTotal AS V
UNION ALL
SELECT NULL::integer, NULL::integer, NULL::bigint, S.Code::bigint, S.CName::varchar
FROM tbl_Second_Tafsili AS S
WHERE NOT EXISTS (SELECT 1 FROM tbl_HesabRelation AS R WHERE R.TafGroupCode = S.GroupCode);
