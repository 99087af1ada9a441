-- Trial balance: the turnover and balance of every account of one level of the
-- chart over a range of vouchers, for the level windows, the Excel export and
-- the printed trial balances.
--
-- Every function aggregates the year's voucher lines first and joins the
-- account names to the few resulting rows afterwards. The voucher headers are
-- joined only when the voucher-number or date range actually leaves some
-- voucher of the year out; a range that covers the whole year restricts
-- nothing. Rows whose account has no line in the range never appear; with the
-- without-zero flag 1 accounts without turnover in the range (no debit and no
-- credit, such as a line of 0) are left out too, and are not counted as
-- children. An account whose debits and credits settle to a balance of 0 has
-- turnover and stays. A row whose
-- code is 0 holds the lines posted on its parent account itself (it carries the
-- parent's name), so every level adds up to the same totals.

-- The sums behind every trial balance. Depth 1..4: the rows are Kol,
-- Kol+Moeen, ... down to the second detail account (the deeper code columns are
-- 0). Parents 0 mean every parent. CountChildren: accounts one level down with
-- lines in the range (with turnover under the flag; 0 at depth 4).
CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_Rows(p_year bigint, p_cost bigint, p_without_zero bigint, p_kol bigint,
                                                p_moeen bigint, p_first_taf bigint, p_s_sanad bigint,
                                                p_e_sanad bigint, p_s_date text, p_e_date text, p_depth integer)
RETURNS TABLE (Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint, Bed numeric, Bes numeric,
               CountChildren bigint)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  s_num bigint := COALESCE(p_s_sanad, 0);
  e_num bigint := COALESCE(p_e_sanad, 0);
  s_date text := COALESCE(rtrim(p_s_date), '');
  e_date text := COALESCE(rtrim(p_e_date), '');
  min_num bigint;
  max_num bigint;
  min_date text;
  max_date text;
  undated boolean;
  cond text := '';
  hdr text := '';
  cols text[] := ARRAY['D.Kol', 'D.Moeen', 'D.FirstTaf', 'D.SecondTaf'];
  zero text[] := ARRAY['0', '0', '0::bigint', '0::bigint'];
  keys text := '';
  outer_cols text := '';
  inner_sql text;
  sql text;
  i integer;
BEGIN
  IF p_depth < 1 OR p_depth > 4 THEN
    RAISE EXCEPTION 'سطح تراز نامعتبر است: %', p_depth;
  END IF;

  -- Which sides of the ranges leave a voucher of the year out.
  IF s_num <> 0 OR e_num <> 0 OR s_date <> '' OR e_date <> '' THEN
    EXECUTE 'SELECT (SELECT min(Sanad_Num) FROM tbl_Document_Header WHERE YearCode = $1),'
            '       (SELECT max(Sanad_Num) FROM tbl_Document_Header WHERE YearCode = $1),'
            '       (SELECT rtrim(min(Sanad_Date)) FROM tbl_Document_Header WHERE YearCode = $1),'
            '       (SELECT rtrim(max(Sanad_Date)) FROM tbl_Document_Header WHERE YearCode = $1),'
            '       EXISTS (SELECT 1 FROM tbl_Document_Header WHERE YearCode = $1 AND Sanad_Date IS NULL)'
      INTO min_num, max_num, min_date, max_date, undated
      USING p_year;
    IF s_num <> 0 AND (min_num IS NULL OR s_num > min_num) THEN hdr := hdr || ' AND H.Sanad_Num >= $7'; END IF;
    IF e_num <> 0 AND (max_num IS NULL OR e_num < max_num) THEN hdr := hdr || ' AND H.Sanad_Num <= $8'; END IF;
    IF s_date <> '' AND (undated OR min_date IS NULL OR s_date > min_date) THEN
      hdr := hdr || ' AND H.Sanad_Date >= $9::char(10)';
    END IF;
    IF e_date <> '' AND (undated OR max_date IS NULL OR e_date < max_date) THEN
      hdr := hdr || ' AND H.Sanad_Date <= $10::char(10)';
    END IF;
  END IF;

  IF COALESCE(p_cost, 0) <> 0 THEN cond := cond || ' AND D.CostCode = $2'; END IF;
  IF COALESCE(p_kol, 0) <> 0 THEN cond := cond || ' AND D.Kol = $4'; END IF;
  IF COALESCE(p_moeen, 0) <> 0 THEN cond := cond || ' AND D.Moeen = $5'; END IF;
  IF COALESCE(p_first_taf, 0) <> 0 THEN cond := cond || ' AND D.FirstTaf = $6'; END IF;
  IF hdr <> '' THEN
    cond := cond || ' AND D.SanadID IN (SELECT H.SanadID FROM tbl_Document_Header AS H WHERE H.YearCode = $1'
                 || hdr || ')';
  END IF;

  IF p_depth = 3 AND hdr = '' AND COALESCE(p_cost, 0) = 0 AND COALESCE(p_without_zero, 0) <> 1 THEN
    -- Nothing but the year and the parents restricts the lines, so the
    -- accounts with lines are exactly the keys of the account index: the
    -- children are counted from one probe of it per account, and the sums are
    -- taken per first detail account (a sixteenth of the deepest level's groups).
    sql := 'WITH RECURSIVE T (Kol, Moeen, FirstTaf, SecondTaf) AS ('
        || ' (SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf FROM tbl_Document_Detail AS D WHERE D.YearCode = $1'
        || cond || ' ORDER BY D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf LIMIT 1)'
        || ' UNION ALL'
        || ' SELECT N.Kol, N.Moeen, N.FirstTaf, N.SecondTaf FROM T CROSS JOIN LATERAL'
        || ' (SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf FROM tbl_Document_Detail AS D WHERE D.YearCode = $1'
        || cond || ' AND (D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf) > (T.Kol, T.Moeen, T.FirstTaf, T.SecondTaf)'
        || ' ORDER BY D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf LIMIT 1) AS N),'
        || ' C AS (SELECT T.Kol, T.Moeen, T.FirstTaf, count(*) FILTER (WHERE T.SecondTaf <> 0) AS N'
        || ' FROM T GROUP BY T.Kol, T.Moeen, T.FirstTaf)'
        || ' SELECT S.Kol, S.Moeen, S.FirstTaf, 0::bigint, S.Bed, S.Bes, COALESCE(C.N, 0)'
        || ' FROM (SELECT D.Kol, D.Moeen, D.FirstTaf, sum(D.Bed) AS Bed, sum(D.Bes) AS Bes'
        || ' FROM tbl_Document_Detail AS D WHERE D.YearCode = $1' || cond
        || ' GROUP BY D.Kol, D.Moeen, D.FirstTaf) AS S'
        || ' LEFT JOIN C ON C.Kol = S.Kol AND C.Moeen = S.Moeen AND C.FirstTaf = S.FirstTaf';
    RETURN QUERY EXECUTE sql
      USING p_year, p_cost, p_without_zero, p_kol, p_moeen, p_first_taf, s_num, e_num, s_date, e_date;
    RETURN;
  END IF;

  IF p_depth IN (1, 4) THEN
    -- No children to count (the Kol level always opens its Moeen level, the
    -- second detail level has none): one aggregate, the shape of a plain sum.
    FOR i IN 1 .. p_depth LOOP
      keys := keys || CASE WHEN i > 1 THEN ', ' ELSE '' END || cols[i];
    END LOOP;
    FOR i IN 1 .. 4 LOOP
      outer_cols := outer_cols || CASE WHEN i > 1 THEN ', ' ELSE '' END
                 || CASE WHEN i <= p_depth THEN cols[i] ELSE zero[i] END;
    END LOOP;
    sql := 'SELECT ' || outer_cols || ', sum(D.Bed), sum(D.Bes), 0::bigint'
        || ' FROM tbl_Document_Detail AS D WHERE D.YearCode = $1' || cond || ' GROUP BY ' || keys;
    IF p_without_zero = 1 THEN sql := sql || ' HAVING sum(D.Bed) <> 0 OR sum(D.Bes) <> 0'; END IF;
  ELSE
    -- Sums one level deeper first, so the children are counted from a few rows.
    FOR i IN 1 .. p_depth + 1 LOOP
      keys := keys || CASE WHEN i > 1 THEN ', ' ELSE '' END || cols[i];
    END LOOP;
    inner_sql := 'SELECT ' || keys || ', sum(D.Bed) AS Bed, sum(D.Bes) AS Bes'
              || ' FROM tbl_Document_Detail AS D WHERE D.YearCode = $1' || cond || ' GROUP BY ' || keys;
    FOR i IN 1 .. 4 LOOP
      outer_cols := outer_cols || CASE WHEN i > 1 THEN ', ' ELSE '' END
                 || CASE WHEN i <= p_depth THEN 'A.' || substr(cols[i], 3) ELSE zero[i] END;
    END LOOP;
    sql := 'SELECT ' || outer_cols || ', sum(A.Bed), sum(A.Bes), count(*) FILTER (WHERE A.'
        || substr(cols[p_depth + 1], 3) || ' <> 0'
        || CASE WHEN p_without_zero = 1 THEN ' AND (A.Bed <> 0 OR A.Bes <> 0)' ELSE '' END || ')'
        || ' FROM (' || inner_sql || ') AS A GROUP BY '
        || array_to_string(ARRAY(SELECT 'A.' || substr(cols[j], 3) FROM generate_series(1, p_depth) AS j), ', ');
    IF p_without_zero = 1 THEN sql := sql || ' HAVING sum(A.Bed) <> 0 OR sum(A.Bes) <> 0'; END IF;
  END IF;

  RETURN QUERY EXECUTE sql
    USING p_year, p_cost, p_without_zero, p_kol, p_moeen, p_first_taf, s_num, e_num, s_date, e_date;
END;
$$;

-- ---------------------------------------------------------------- level windows

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_Kol(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                               SSanad bigint, ESanad bigint, SDate text, EDate text)
RETURNS TABLE (KolCode integer, KolName varchar, Bed numeric, Bes numeric, MondehBed numeric, MondehBes numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.Kol, K.CName::varchar, R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0)
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, 0, 0, 0, $4, $5, $6, $7, 1) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_Moeen(YearCode bigint, CostCode bigint, WithoutZero bigint, Kol bigint,
                                                 SSanad bigint, ESanad bigint, SDate text, EDate text)
RETURNS TABLE (MoeenCode integer, KolCode integer, MoeenName varchar, Bed numeric, Bes numeric,
               MondehBed numeric, MondehBes numeric, CountChildren bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.Moeen, R.Kol, (CASE WHEN R.Moeen = 0 THEN K.CName ELSE M.CName END)::varchar,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0), R.CountChildren
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, $4, 0, 0, $5, $6, $7, $8, 2) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_FirstTaf(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                                    Kol bigint, Moeen bigint, SSanad bigint, ESanad bigint,
                                                    SDate text, EDate text)
RETURNS TABLE (FirstTafCode bigint, MoeenCode integer, KolCode integer, FirstTafName varchar, Bed numeric,
               Bes numeric, MondehBed numeric, MondehBes numeric, CountChildren bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.FirstTaf, R.Moeen, R.Kol,
         (CASE WHEN R.FirstTaf <> 0 THEN F.CName WHEN R.Moeen <> 0 THEN M.CName ELSE K.CName END)::varchar,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0), R.CountChildren
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, $4, $5, 0, $6, $7, $8, $9, 3) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen
  LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = R.Kol AND F.MoeenCode = R.Moeen AND F.Code = R.FirstTaf;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_SecondTaf(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                                     Kol bigint, Moeen bigint, FirstTaf bigint, SSanad bigint,
                                                     ESanad bigint, SDate text, EDate text)
RETURNS TABLE (SecondTafCode bigint, FirstTafCode bigint, MoeenCode integer, KolCode integer,
               SecondTafName varchar, Bed numeric, Bes numeric, MondehBed numeric, MondehBes numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.SecondTaf, R.FirstTaf, R.Moeen, R.Kol,
         (CASE WHEN R.SecondTaf <> 0 THEN S.CName WHEN R.FirstTaf <> 0 THEN F.CName
               WHEN R.Moeen <> 0 THEN M.CName ELSE K.CName END)::varchar,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0)
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 4) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen
  LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = R.Kol AND F.MoeenCode = R.Moeen AND F.Code = R.FirstTaf
  LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = R.SecondTaf;
$$;

-- ---------------------------------------------------------------- printed trial balances
-- Every account of the level with the names of its parents and the cost
-- centre asked for; the caller picks the general accounts it prints.

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_Moeen_RptPrint(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                                          SSanad bigint, ESanad bigint, SDate text, EDate text)
RETURNS TABLE (KolCode integer, MoeenCode integer, KolName varchar, MoeenName varchar, Bed numeric, Bes numeric,
               MondehBed numeric, MondehBes numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.Kol, R.Moeen, K.CName::varchar, (CASE WHEN R.Moeen = 0 THEN K.CName ELSE M.CName END)::varchar,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0)
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, 0, 0, 0, $4, $5, $6, $7, 2) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_FirstTaf_RptPrint(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                                             SSanad bigint, ESanad bigint, SDate text, EDate text)
RETURNS TABLE (KolCode integer, MoeenCode integer, FirstTafCode bigint, KolName varchar, MoeenName varchar,
               FirstTafName varchar, CostCode integer, Bed numeric, Bes numeric, MondehBed numeric,
               MondehBes numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.Kol, R.Moeen, R.FirstTaf, K.CName::varchar,
         (CASE WHEN R.Moeen = 0 THEN K.CName ELSE M.CName END)::varchar,
         (CASE WHEN R.FirstTaf <> 0 THEN F.CName WHEN R.Moeen <> 0 THEN M.CName ELSE K.CName END)::varchar,
         COALESCE($2, 0)::integer,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0)
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, 0, 0, 0, $4, $5, $6, $7, 3) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen
  LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = R.Kol AND F.MoeenCode = R.Moeen AND F.Code = R.FirstTaf;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_TarazAz_SecondTaf_RptPrint(YearCode bigint, CostCode bigint, WithoutZero bigint,
                                                              SSanad bigint, ESanad bigint, SDate text, EDate text)
RETURNS TABLE (KolCode integer, MoeenCode integer, FirstTafCode bigint, SecondTafCode bigint, KolName varchar,
               MoeenName varchar, FirstTafName varchar, SecondTafName varchar, CostCode integer, Bed numeric,
               Bes numeric, MondehBed numeric, MondehBes numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT R.Kol, R.Moeen, R.FirstTaf, R.SecondTaf, K.CName::varchar,
         (CASE WHEN R.Moeen = 0 THEN K.CName ELSE M.CName END)::varchar,
         (CASE WHEN R.FirstTaf <> 0 THEN F.CName WHEN R.Moeen <> 0 THEN M.CName ELSE K.CName END)::varchar,
         (CASE WHEN R.SecondTaf <> 0 THEN S.CName WHEN R.FirstTaf <> 0 THEN F.CName
               WHEN R.Moeen <> 0 THEN M.CName ELSE K.CName END)::varchar,
         COALESCE($2, 0)::integer,
         R.Bed, R.Bes, GREATEST(R.Bed - R.Bes, 0), GREATEST(R.Bes - R.Bed, 0)
  FROM FUN_ACC_TarazAz_Rows($1, $2, $3, 0, 0, 0, $4, $5, $6, $7, 4) AS R
  LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol
  LEFT JOIN tbl_Moeen AS M ON M.KolCode = R.Kol AND M.Code = R.Moeen
  LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = R.Kol AND F.MoeenCode = R.Moeen AND F.Code = R.FirstTaf
  LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = R.SecondTaf;
$$;
