-- The accounting books (general ledger of a general account, the journal at
-- line level and at general-account level, the book of the general accounts)
-- and the short balances per cost centre and per detail group.
--
-- Every function reads the voucher lines of one year and takes the same
-- positional values in its statement: $1 year, $2 general account, $3 cost
-- centre, $4 and $5 the voucher-number range, $6 and $7 the date range. Only
-- the predicates that restrict are written into the statement (0 or an empty
-- date leaves that side open), and every value arrives through USING.

-- The restricting predicates over D (lines) and H (headers). Only fixed text
-- comes out of here; the values stay in the USING list of the caller.
CREATE OR REPLACE FUNCTION FUN_ACC_BookCond(Kol bigint, CostCode bigint, SNum bigint, ENum bigint,
                                            SDate text, EDate text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  cond text := ' AND D.YearCode = $1';
BEGIN
  IF COALESCE(Kol, 0) <> 0 THEN cond := cond || ' AND D.Kol = $2'; END IF;
  IF COALESCE(CostCode, 0) <> 0 THEN cond := cond || ' AND D.CostCode = $3'; END IF;
  IF COALESCE(SNum, 0) <> 0 THEN cond := cond || ' AND H.Sanad_Num >= $4'; END IF;
  IF COALESCE(ENum, 0) <> 0 THEN cond := cond || ' AND H.Sanad_Num <= $5'; END IF;
  IF COALESCE(btrim(SDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date >= $6'; END IF;
  IF COALESCE(btrim(EDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date <= $7'; END IF;
  RETURN cond;
END;
$$;

-- The lines of the same year, account and cost centre dated before the start
-- date: what the running balance of a book starts from.
CREATE OR REPLACE FUNCTION FUN_ACC_BookBroughtCond(Kol bigint, CostCode bigint, SDate text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  cond text := ' AND D.YearCode = $1 AND H.Sanad_Date < $6';
BEGIN
  IF COALESCE(Kol, 0) <> 0 THEN cond := cond || ' AND D.Kol = $2'; END IF;
  IF COALESCE(CostCode, 0) <> 0 THEN cond := cond || ' AND D.CostCode = $3'; END IF;
  RETURN cond;
END;
$$;

-- ---------------------------------------------------------------- general ledger

-- The lines of one general account (0: every one) in date and number order with
-- the running balance; ID is the line's id, 0 for the brought-forward row.
CREATE OR REPLACE FUNCTION FUN_ACC_DKol(YearCode bigint, Kol bigint, CostCode bigint, SNum bigint, ENum bigint,
                                        SDate text, EDate text)
RETURNS TABLE (ID bigint, SanadID bigint, Sanad_Num bigint, Sanad_Date char(10), KolCode integer, Moeen integer,
               FirstTaf bigint, SecondTaf bigint, HesabName varchar, Comment varchar, Bed numeric, Bes numeric,
               Mondeh numeric)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  bf text := 'SELECT NULL::bigint, NULL::bigint, NULL::bigint, NULL::char(10), NULL::integer, NULL::integer,
                     NULL::bigint, NULL::bigint, NULL::varchar, NULL::varchar, NULL::numeric, NULL::numeric
              WHERE false';
BEGIN
  IF COALESCE(btrim(SDate), '') <> '' THEN
    bf := format(
      'SELECT 0::bigint, 0::bigint, 0::bigint, $6::char(10), $2::integer, 0, 0::bigint, 0::bigint,
              (SELECT K.CName FROM tbl_Kol AS K WHERE K.Code = $2)::varchar, %L::varchar,
              CASE WHEN S.M > 0 THEN S.M ELSE 0 END, CASE WHEN S.M < 0 THEN -S.M ELSE 0 END
         FROM (SELECT SUM(D.Bed - D.Bes) AS M, COUNT(*) AS N
                 FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
                WHERE true %s) AS S
        WHERE S.N > 0', 'مانده از قبل', FUN_ACC_BookBroughtCond(Kol, CostCode, SDate));
  END IF;
  RETURN QUERY EXECUTE format(
    'WITH R AS (
       %s
       UNION ALL
       SELECT D.ID, D.SanadID, H.Sanad_Num, H.Sanad_Date, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf,
              FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, T.CName), D.Comment, D.Bed, D.Bes
         FROM tbl_Document_Detail AS D
         JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
         LEFT JOIN tbl_Kol AS K ON K.Code = D.Kol
         LEFT JOIN tbl_Moeen AS M ON M.KolCode = D.Kol AND M.Code = D.Moeen
         LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = D.Kol AND F.MoeenCode = D.Moeen AND F.Code = D.FirstTaf
         LEFT JOIN tbl_Second_Tafsili AS T ON T.Code = D.SecondTaf
        WHERE true %s)
     SELECT R.*, SUM(R.b - R.c) OVER (ORDER BY R.d, R.n, R.i ROWS UNBOUNDED PRECEDING)
       FROM R AS R (i, s, n, d, k, m, f1, f2, h, cm, b, c)',
    bf, FUN_ACC_BookCond(Kol, CostCode, SNum, ENum, SDate, EDate))
  USING YearCode, Kol, CostCode, SNum, ENum, SDate, EDate;
END;
$$;

-- ---------------------------------------------------------------- journal

-- The journal at line level: every line of the vouchers in range with its
-- account's full name and its general account's name.
CREATE OR REPLACE FUNCTION FUN_ACC_DRoozname(YearCode bigint, SNum bigint, ENum bigint, SDate text, EDate text)
RETURNS TABLE (ID bigint, SanadID bigint, Sanad_Num bigint, Sanad_Date char(10), Kol integer, Moeen integer,
               FirstTaf bigint, SecondTaf bigint, HesabName varchar, Bed numeric, Bes numeric, Comment varchar,
               KolName varchar, CostCode integer)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY EXECUTE format(
    'SELECT D.ID, D.SanadID, H.Sanad_Num, H.Sanad_Date, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf,
            FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, T.CName), D.Bed, D.Bes, D.Comment,
            K.CName::varchar, D.CostCode
       FROM tbl_Document_Detail AS D
       JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
       LEFT JOIN tbl_Kol AS K ON K.Code = D.Kol
       LEFT JOIN tbl_Moeen AS M ON M.KolCode = D.Kol AND M.Code = D.Moeen
       LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = D.Kol AND F.MoeenCode = D.Moeen AND F.Code = D.FirstTaf
       LEFT JOIN tbl_Second_Tafsili AS T ON T.Code = D.SecondTaf
      WHERE true %s', FUN_ACC_BookCond(0, 0, SNum, ENum, SDate, EDate))
  USING YearCode, 0::bigint, 0::bigint, SNum, ENum, SDate, EDate;
END;
$$;

-- The journal at general-account level: per voucher, per day or per month, one
-- debit row per general account with its debits and one credit row with its
-- credits (debits first by the reports' order). Per voucher, a row with
-- isComment 1 closes each voucher with its description (no account, no
-- amounts); the other rows have isComment 0.
--
-- Per voucher it is a plain SQL function: the vouchers come in number order
-- and each sums its own lines, so a report that reads it in voucher order gets
-- its first page at once instead of after the whole year is summed and sorted.
-- ID is unique: the voucher's SanadID, then the row's place inside it.
CREATE OR REPLACE FUNCTION FUN_ACC_DRooznameKolLvl_Doc(YearCode bigint, SNum bigint, ENum bigint, SDate text,
                                                       EDate text)
RETURNS TABLE (ID bigint, Sanad_Num bigint, Sanad_Date char(10), KolCode integer, KolName varchar, Bed numeric,
               Bes numeric, isComment smallint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT H.SanadID * 1048576 + R.N, H.Sanad_Num, H.Sanad_Date, R.Kol, R.T, R.B, R.C, R.IC
    FROM tbl_Document_Header AS H
   CROSS JOIN LATERAL (
     SELECT row_number() OVER () AS N, U.*
       FROM (SELECT G.Kol, (SELECT K.CName FROM tbl_Kol AS K WHERE K.Code = G.Kol)::varchar AS T,
                    S.B, S.C, 0::smallint AS IC
               FROM (SELECT D.Kol, sum(D.Bed) AS B, sum(D.Bes) AS C, bool_or(D.Bed <> 0) AS HB,
                            bool_or(D.Bes <> 0) AS HC
                       FROM tbl_Document_Detail AS D
                      WHERE D.SanadID = H.SanadID AND D.YearCode = $1
                      GROUP BY D.Kol) AS G
              CROSS JOIN LATERAL (VALUES (G.B, 0::numeric, G.HB), (0::numeric, G.C, G.HC)) AS S (B, C, Has)
              WHERE S.Has
             UNION ALL
             SELECT 0, H.SanadComment::varchar, 0::numeric, 0::numeric, 1::smallint
              WHERE COALESCE(btrim(H.SanadComment), '') <> ''
                AND EXISTS (SELECT 1 FROM tbl_Document_Detail AS E WHERE E.SanadID = H.SanadID AND E.YearCode = $1)
            ) AS U
   ) AS R
   WHERE H.YearCode = $1
     AND (COALESCE($2, 0) = 0 OR H.Sanad_Num >= $2) AND (COALESCE($3, 0) = 0 OR H.Sanad_Num <= $3)
     AND (COALESCE(btrim($4), '') = '' OR H.Sanad_Date >= $4::char(10))
     AND (COALESCE(btrim($5), '') = '' OR H.Sanad_Date <= $5::char(10))
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_DRooznameKolLvl_Daily(YearCode bigint, SDate text, EDate text)
RETURNS TABLE (ID bigint, Sanad_Date char(10), KolCode integer, KolName varchar, Bed numeric, Bes numeric,
               isComment smallint)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
BEGIN
  RETURN QUERY EXECUTE format(
    'WITH L AS (
       SELECT H.Sanad_Date, D.Kol,
              SUM(D.Bed) AS B, SUM(D.Bes) AS C, bool_or(D.Bed <> 0) AS HB, bool_or(D.Bes <> 0) AS HC
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s
        GROUP BY H.Sanad_Date, D.Kol),
     R AS (
       SELECT L.Sanad_Date, L.Kol, L.B, 0::numeric AS C FROM L WHERE L.HB
       UNION ALL
       SELECT L.Sanad_Date, L.Kol, 0::numeric, L.C FROM L WHERE L.HC)
     SELECT row_number() OVER (),
            R.Sanad_Date, R.Kol, K.CName::varchar, R.B, R.C, 0::smallint
       FROM R LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol',
    FUN_ACC_BookCond(0, 0, 0, 0, SDate, EDate))
  USING YearCode, 0::bigint, 0::bigint, 0::bigint, 0::bigint, SDate, EDate;
END;
$$;

-- Per month (SanadMonth 1 to 12, the month of the Solar date). The year's
-- opening voucher is its first by number and the closing voucher its last:
-- MonthKind 0 leaves both out, 1 takes only the opening voucher, 2 only the
-- closing voucher, 3 every voucher. Sanad_Num is that voucher's number with 1
-- and 2, 0 otherwise.
CREATE OR REPLACE FUNCTION FUN_ACC_DRooznameKolLvl_Monthly(YearCode bigint, SDate text, EDate text,
                                                           MonthKind integer)
RETURNS TABLE (ID bigint, SanadMonth integer, KolCode integer, KolName varchar, Bed numeric, Bes numeric,
               Sanad_Num bigint, isComment smallint)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
DECLARE
  cond text := FUN_ACC_BookCond(0, 0, 0, 0, SDate, EDate);
  firstNum bigint;
  lastNum bigint;
BEGIN
  SELECT MIN(H.Sanad_Num), MAX(H.Sanad_Num) INTO firstNum, lastNum
    FROM tbl_Document_Header AS H WHERE H.YearCode = FUN_ACC_DRooznameKolLvl_Monthly.YearCode;
  CASE COALESCE(MonthKind, 0)
    WHEN 1 THEN cond := cond || ' AND H.Sanad_Num = $4';
    WHEN 2 THEN cond := cond || ' AND H.Sanad_Num = $5';
    WHEN 3 THEN NULL;
    ELSE cond := cond || ' AND H.Sanad_Num <> $4 AND H.Sanad_Num <> $5';
  END CASE;
  RETURN QUERY EXECUTE format(
    'WITH L AS (
       SELECT substr(H.Sanad_Date, 6, 2)::integer AS Mon, D.Kol,
              SUM(D.Bed) AS B, SUM(D.Bes) AS C, bool_or(D.Bed <> 0) AS HB, bool_or(D.Bes <> 0) AS HC
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s
        GROUP BY 1, D.Kol),
     R AS (
       SELECT L.Mon, L.Kol, L.B, 0::numeric AS C FROM L WHERE L.HB
       UNION ALL
       SELECT L.Mon, L.Kol, 0::numeric, L.C FROM L WHERE L.HC)
     SELECT row_number() OVER (),
            R.Mon, R.Kol, K.CName::varchar, R.B, R.C,
            CASE $8 WHEN 1 THEN $4 WHEN 2 THEN $5 ELSE 0 END::bigint, 0::smallint
       FROM R LEFT JOIN tbl_Kol AS K ON K.Code = R.Kol', cond)
  USING YearCode, 0::bigint, 0::bigint, COALESCE(firstNum, 0), COALESCE(lastNum, 0), SDate, EDate,
        COALESCE(MonthKind, 0);
END;
$$;

-- ---------------------------------------------------------------- book of the general accounts

-- One row per voucher, day or month of a general account (0: of every one, each
-- with its own balance), its debits, credits and running balance. The balance
-- runs in the order the book prints: date (or month), voucher number, debits and
-- credits descending, then ID. The per-voucher and per-day books start with the
-- brought-forward row when a start date leaves earlier lines out.
CREATE OR REPLACE FUNCTION FUN_ACC_DAccountsKol_Doc(YearCode bigint, Kol bigint, SNum bigint, ENum bigint,
                                                    SDate text, EDate text)
RETURNS TABLE (ID bigint, Sanad_Num bigint, Sanad_Date char(10), KolCode integer, KolName varchar, Bed numeric,
               Bes numeric, Mondeh numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
DECLARE
  bf text := 'SELECT NULL::bigint, NULL::char(10), NULL::integer, NULL::numeric, NULL::numeric, 0 WHERE false';
BEGIN
  IF COALESCE(btrim(SDate), '') <> '' THEN
    bf := format(
      'SELECT 0::bigint, $6::char(10), D.Kol, SUM(D.Bed - D.Bes), 0::numeric, 0
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s GROUP BY D.Kol', FUN_ACC_BookBroughtCond(Kol, 0, SDate));
  END IF;
  RETURN QUERY EXECUTE format(
    'WITH R0 AS (
       %s
       UNION ALL
       SELECT H.Sanad_Num, H.Sanad_Date, D.Kol, SUM(D.Bed), SUM(D.Bes), 1
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s
        GROUP BY H.Sanad_Num, H.Sanad_Date, D.Kol),
     R AS (
       SELECT R0.n, R0.d, R0.k,
              CASE WHEN R0.w = 0 THEN GREATEST(R0.b, 0) ELSE R0.b END AS b,
              CASE WHEN R0.w = 0 THEN GREATEST(-R0.b, 0) ELSE R0.c END AS c, R0.w,
              row_number() OVER (ORDER BY R0.w, R0.k, R0.d, R0.n) AS i
         FROM R0 AS R0 (n, d, k, b, c, w))
     SELECT R.i, R.n, R.d, R.k, K.CName::varchar, R.b, R.c,
            SUM(R.b - R.c) OVER (PARTITION BY R.k ORDER BY R.d, R.n, R.b DESC, R.c DESC, R.i
                                 ROWS UNBOUNDED PRECEDING)
       FROM R LEFT JOIN tbl_Kol AS K ON K.Code = R.k',
    bf, FUN_ACC_BookCond(Kol, 0, SNum, ENum, SDate, EDate))
  USING YearCode, Kol, 0::bigint, SNum, ENum, SDate, EDate;
END;
$$;

CREATE OR REPLACE FUNCTION FUN_ACC_DAccountsKol_Daily(YearCode bigint, Kol bigint, SDate text, EDate text)
RETURNS TABLE (ID bigint, Sanad_Date char(10), KolCode integer, KolName varchar, Bed numeric, Bes numeric,
               Mondeh numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
DECLARE
  bf text := 'SELECT NULL::char(10), NULL::integer, NULL::numeric, NULL::numeric, 0 WHERE false';
BEGIN
  IF COALESCE(btrim(SDate), '') <> '' THEN
    bf := format(
      'SELECT $6::char(10), D.Kol, SUM(D.Bed - D.Bes), 0::numeric, 0
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s GROUP BY D.Kol', FUN_ACC_BookBroughtCond(Kol, 0, SDate));
  END IF;
  RETURN QUERY EXECUTE format(
    'WITH R0 AS (
       %s
       UNION ALL
       SELECT H.Sanad_Date, D.Kol, SUM(D.Bed), SUM(D.Bes), 1
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s
        GROUP BY H.Sanad_Date, D.Kol),
     R AS (
       SELECT R0.d, R0.k,
              CASE WHEN R0.w = 0 THEN GREATEST(R0.b, 0) ELSE R0.b END AS b,
              CASE WHEN R0.w = 0 THEN GREATEST(-R0.b, 0) ELSE R0.c END AS c,
              row_number() OVER (ORDER BY R0.w, R0.k, R0.d) AS i
         FROM R0 AS R0 (d, k, b, c, w))
     SELECT R.i, R.d, R.k, K.CName::varchar, R.b, R.c,
            SUM(R.b - R.c) OVER (PARTITION BY R.k ORDER BY R.d, R.b DESC, R.c DESC, R.i ROWS UNBOUNDED PRECEDING)
       FROM R LEFT JOIN tbl_Kol AS K ON K.Code = R.k',
    bf, FUN_ACC_BookCond(Kol, 0, 0, 0, SDate, EDate))
  USING YearCode, Kol, 0::bigint, 0::bigint, 0::bigint, SDate, EDate;
END;
$$;

-- The whole year per month (SanadMonth 1 to 12, the month of the Solar date).
CREATE OR REPLACE FUNCTION FUN_ACC_DAccountsKol_Monthly(YearCode bigint, Kol bigint)
RETURNS TABLE (ID bigint, SanadMonth integer, KolCode integer, KolName varchar, Bed numeric, Bes numeric,
               Mondeh numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
BEGIN
  RETURN QUERY EXECUTE format(
    'WITH R AS (
       SELECT substr(H.Sanad_Date, 6, 2)::integer AS m, D.Kol AS k, SUM(D.Bed) AS b, SUM(D.Bes) AS c
         FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE true %s
        GROUP BY 1, D.Kol)
     SELECT row_number() OVER (ORDER BY R.k, R.m), R.m, R.k, K.CName::varchar, R.b, R.c,
            SUM(R.b - R.c) OVER (PARTITION BY R.k ORDER BY R.m ROWS UNBOUNDED PRECEDING)
       FROM R LEFT JOIN tbl_Kol AS K ON K.Code = R.k',
    FUN_ACC_BookCond(Kol, 0, 0, 0, '', ''))
  USING YearCode, Kol, 0::bigint, 0::bigint, 0::bigint, ''::text, ''::text;
END;
$$;

-- ---------------------------------------------------------------- balances

-- Debits and credits per cost centre over the vouchers in range; lines without
-- a cost centre (NULL or 0) form the row of cost centre 0.
CREATE OR REPLACE FUNCTION FUN_ACC_TarazCostCenter(YearCode bigint, SNum bigint, ENum bigint, SDate text,
                                                   EDate text)
RETURNS TABLE (CostCode integer, CostName varchar, SumBed numeric, SumBes numeric, Mondeh numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
BEGIN
  RETURN QUERY EXECUTE format(
    'SELECT R.c, C.CName::varchar, R.b, R.s, R.b - R.s
       FROM (SELECT COALESCE(D.CostCode, 0) AS c, SUM(D.Bed) AS b, SUM(D.Bes) AS s
               FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
              WHERE true %s
              GROUP BY 1) AS R
       LEFT JOIN tbl_CostCenter AS C ON C.Code = R.c',
    FUN_ACC_BookCond(0, 0, SNum, ENum, SDate, EDate))
  USING YearCode, 0::bigint, 0::bigint, SNum, ENum, SDate, EDate;
END;
$$;

-- Turnover and balance per detail group: the lines whose second detail account
-- belongs to the group (lines without one, or whose account has no group, are
-- in no group). Cost centre 0 takes every line.
CREATE OR REPLACE FUNCTION FUN_ACC_TarazHesabGroup(YearCode bigint, CostCode bigint, SNum bigint, ENum bigint,
                                                   SDate text, EDate text)
RETURNS TABLE (GroupCode integer, GroupName varchar, Bed numeric, Bes numeric, MondehBed numeric,
               MondehBes numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
BEGIN
  RETURN QUERY EXECUTE format(
    'SELECT R.g, G.CName::varchar, R.b, R.s,
            CASE WHEN R.b - R.s > 0 THEN R.b - R.s ELSE 0 END,
            CASE WHEN R.b - R.s < 0 THEN R.s - R.b ELSE 0 END
       FROM (SELECT T.GroupCode AS g, SUM(D.Bed) AS b, SUM(D.Bes) AS s
               FROM tbl_Document_Detail AS D
               JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
               JOIN tbl_Second_Tafsili AS T ON T.Code = D.SecondTaf
              WHERE D.SecondTaf <> 0 AND T.GroupCode IS NOT NULL %s
              GROUP BY T.GroupCode) AS R
       LEFT JOIN tbl_Second_Tafsili_Group AS G ON G.Code = R.g
      ORDER BY R.g',
    FUN_ACC_BookCond(0, CostCode, SNum, ENum, SDate, EDate))
  USING YearCode, 0::bigint, CostCode, SNum, ENum, SDate, EDate;
END;
$$;
