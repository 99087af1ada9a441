-- Detailed turnover, account activity and the group account card.
-- Every function builds its statement with only the predicates that restrict
-- and takes every value through USING.

-- ---------------------------------------------------------------- detailed turnover

-- Every voucher line of the account in the date range (and cost centre), in
-- voucher-date order with its running balance. A line of an invoice voucher is
-- followed by the invoice's goods rows, a line of a receipt/payment voucher by
-- the document's cash, card-reader and check lines (once per voucher, after
-- the account's first line in it); those rows carry no amount, so the debit and
-- credit of the list are exactly the account card's. Lines dated before the
-- start date form the brought-forward row (ID 0). Every other row has its own
-- ID (1, 2, ... in list order); XID numbers the rows of one voucher.
CREATE OR REPLACE FUNCTION FUN_ACC_RizGardeshHesab(YearCode bigint, SDate varchar, EDate varchar, Kol bigint,
                                                   Moeen bigint, FirstTaf bigint, SecondTaf bigint,
                                                   CostCode bigint)
RETURNS TABLE (XNumber bigint, XDate varchar, Kind varchar, KindNum integer, Comment_Goods varchar,
               Tedad numeric, UnitName varchar, UnitPrice numeric, Tax numeric, RowDiscount numeric,
               Bed numeric, Bes numeric, Mondeh numeric, ID bigint, XID bigint, SanadID bigint,
               FactorID bigint, PayID bigint, Sanad_Num bigint, FactorKind integer, XComment varchar)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  acc text := '';
  rng text := '';
  bf numeric := 0;
  has_bf boolean := false;
BEGIN
  IF Kol <> 0 THEN acc := acc || ' AND D.Kol = $4'; END IF;
  IF Moeen <> 0 THEN acc := acc || ' AND D.Moeen = $5'; END IF;
  IF FirstTaf <> 0 THEN acc := acc || ' AND D.FirstTaf = $6'; END IF;
  IF SecondTaf <> 0 THEN acc := acc || ' AND D.SecondTaf = $7'; END IF;
  IF CostCode <> 0 THEN acc := acc || ' AND D.CostCode = $8'; END IF;
  IF COALESCE(SDate, '') <> '' THEN
    rng := rng || ' AND H.Sanad_Date >= $2';
    EXECUTE 'SELECT COUNT(*) > 0, COALESCE(SUM(D.Bed - D.Bes), 0) FROM tbl_Document_Detail AS D'
            || ' JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID'
            || ' WHERE D.YearCode = $1 AND H.Sanad_Date < $2' || acc
      INTO has_bf, bf
      USING YearCode, SDate, EDate, Kol, Moeen, FirstTaf, SecondTaf, CostCode;
  END IF;
  IF COALESCE(EDate, '') <> '' THEN rng := rng || ' AND H.Sanad_Date <= $3'; END IF;

  IF has_bf THEN
    RETURN QUERY SELECT 0::bigint, SDate::varchar, ''::varchar, 0, 'مانده از قبل'::varchar,
                        NULL::numeric, NULL::varchar, NULL::numeric, NULL::numeric, NULL::numeric,
                        GREATEST(bf, 0), GREATEST(-bf, 0), bf, 0::bigint, 0::bigint, 0::bigint,
                        0::bigint, 0::bigint, 0::bigint, 0, ''::varchar;
  END IF;

  RETURN QUERY EXECUTE
  'WITH L AS MATERIALIZED (
     SELECT D.ID AS LineID, D.SanadID, D.Comment, D.Bed, D.Bes, H.Sanad_Num, H.Sanad_Date, H.SanadComment,
            H.FactorID, H.PayID
     FROM tbl_Document_Detail AS D
     JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
     WHERE D.YearCode = $1' || acc || rng || '
   ), Doc AS MATERIALIZED (
     -- invoice and receipt/payment vouchers: their number, kind and comment, and
     -- the account''s first line in them, which the detail rows follow
     SELECT G.SanadID, G.LineID, G.FactorID, G.PayID,
            CASE WHEN G.FactorID IS NOT NULL THEN FH.Factor_Num ELSE G.PayID END AS XNumber,
            CASE WHEN G.FactorID IS NOT NULL THEN COALESCE(FK.FactorName, ''فاکتور'')
                 WHEN PH.PayKind = 2 THEN ''پرداخت'' ELSE ''دریافت'' END::varchar AS Kind,
            CASE WHEN G.FactorID IS NOT NULL THEN 2 ELSE 3 END AS KindNum,
            COALESCE(NULLIF(btrim(FH.FactorComment), ''''), NULLIF(btrim(PH.SanadComment), ''''),
                     G.SanadComment)::varchar AS XComment,
            FH.TitleCode AS FactorKind
     FROM (SELECT L.SanadID, MIN(L.LineID) AS LineID, MIN(L.FactorID) AS FactorID, MIN(L.PayID) AS PayID,
                  MIN(L.SanadComment) AS SanadComment
           FROM L WHERE L.FactorID IS NOT NULL OR L.PayID IS NOT NULL GROUP BY L.SanadID) AS G
     LEFT JOIN tbl_Factor_Header AS FH ON FH.FactorID = G.FactorID
     LEFT JOIN tbl_FactorKind AS FK ON FK.Code = FH.TitleCode
     LEFT JOIN tbl_Payment_Header AS PH ON PH.PayID = G.PayID
   ), R AS (
     SELECT L.SanadID, L.LineID AS Parent, 0 AS Sub, L.LineID AS Own, L.Sanad_Num, L.Sanad_Date,
            L.Comment::varchar AS Txt, NULL::numeric AS Tedad, NULL::varchar AS UnitName,
            NULL::numeric AS UnitPrice, NULL::numeric AS Tax, NULL::numeric AS RowDiscount, L.Bed, L.Bes,
            COALESCE(Doc.XNumber, L.Sanad_Num) AS XNumber, COALESCE(Doc.Kind, ''سند'') AS Kind,
            COALESCE(Doc.KindNum, 1) AS KindNum, COALESCE(Doc.XComment, L.SanadComment::varchar) AS XComment,
            Doc.FactorKind, COALESCE(L.FactorID, 0) AS FactorID, COALESCE(L.PayID, 0) AS PayID
     FROM L LEFT JOIN Doc ON Doc.SanadID = L.SanadID
     UNION ALL
     SELECT Doc.SanadID, Doc.LineID, 1, F.ID, L.Sanad_Num, L.Sanad_Date,
            COALESCE(G.CName, F.GoodsCode)::varchar, F.Tedad, U.CName::varchar, F.Price,
            COALESCE(F.TAXGoods, 0) + COALESCE(F.OtherTAX, 0), COALESCE(F.GoodsDiscont, 0), 0, 0,
            Doc.XNumber, Doc.Kind, Doc.KindNum, Doc.XComment, Doc.FactorKind, Doc.FactorID, 0
     FROM Doc
     JOIN L ON L.LineID = Doc.LineID
     JOIN tbl_Factor_Detail AS F ON F.FactorID = Doc.FactorID
     LEFT JOIN tbl_Goods AS G ON G.Code = F.GoodsCode
     LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
     UNION ALL
     SELECT Doc.SanadID, Doc.LineID, 2, P.ID, L.Sanad_Num, L.Sanad_Date,
            concat_ws('' - '', CASE WHEN P.CashKind = 2 THEN ''کارتخوان'' ELSE ''نقد'' END,
                      NULLIF(btrim(P.Comment), ''''))::varchar,
            NULL::numeric, NULL::varchar, P.Cash_Money, NULL::numeric, NULL::numeric, 0, 0,
            Doc.XNumber, Doc.Kind, Doc.KindNum, Doc.XComment, NULL::integer, 0, Doc.PayID
     FROM Doc
     JOIN L ON L.LineID = Doc.LineID
     JOIN tbl_Payment_Detail AS P ON P.PayID = Doc.PayID
     UNION ALL
     SELECT Doc.SanadID, Doc.LineID, 3, C.CheckID, L.Sanad_Num, L.Sanad_Date,
            concat_ws('' '', ''چک'', NULLIF(btrim(C.Check_Number), ''''),
                      ''سررسید'', C.SarResid_Date)::varchar,
            NULL::numeric, NULL::varchar, C.Check_Money, NULL::numeric, NULL::numeric, 0, 0,
            Doc.XNumber, Doc.Kind, Doc.KindNum, Doc.XComment, NULL::integer, 0, Doc.PayID
     FROM Doc
     JOIN L ON L.LineID = Doc.LineID
     JOIN tbl_Check AS C ON C.PayID = Doc.PayID
   )
   -- one sort serves the row ids, the numbering inside a voucher and the balance
   SELECT R.XNumber::bigint, R.Sanad_Date::varchar, R.Kind, R.KindNum, R.Txt, R.Tedad, R.UnitName,
          R.UnitPrice, R.Tax, R.RowDiscount, R.Bed, R.Bes,
          $9 + SUM(R.Bed - R.Bes) OVER w,
          row_number() OVER w,
          row_number() OVER (PARTITION BY R.Sanad_Date, R.XNumber, R.SanadID ORDER BY R.Parent, R.Sub, R.Own),
          R.SanadID, R.FactorID::bigint, R.PayID::bigint, R.Sanad_Num, R.FactorKind, R.XComment
   FROM R
   WINDOW w AS (ORDER BY R.Sanad_Date, R.XNumber, R.SanadID, R.Parent, R.Sub, R.Own ROWS UNBOUNDED PRECEDING)
   ORDER BY R.Sanad_Date, R.XNumber, R.SanadID, R.Parent, R.Sub, R.Own'
  USING YearCode, SDate, EDate, Kol, Moeen, FirstTaf, SecondTaf, CostCode, bf;
END;
$$;

-- ---------------------------------------------------------------- account activity

-- One row: the account's received checks by state, its contact data and credit
-- ceiling (second detail account), its balance in the year and the profit made
-- on its sales (net sale value less returns, at the year's average purchase
-- price). Each check panel equals a check list over the same account: to
-- collect = in the cash box (status 1, 7, 8, active); not yet cashed = still
-- with the company (in the cash box or in collection: 1, 3, 7, 8, active);
-- handed over and not cashed = endorsed (4); bounced = 5. Like the lists, the
-- panels take the checks of every year: a check still in hand from an earlier
-- year is still to be collected.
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

-- ---------------------------------------------------------------- group account card

-- The account cards of a range of accounts at one level, over the whole year:
--   level 1: Kol, first Moeen, last Moeen
--   level 2: Kol, Moeen, 0, first first detail, last first detail
--   level 3: Kol, Moeen, 0, first detail, 0, first second detail, last second detail
-- One row per voucher line, grouped by account (HesabKey), with the running
-- balance inside the account and the account's totals. With iNoZero 1 accounts
-- whose balance is 0 are left out; accounts without lines never appear.
CREATE OR REPLACE FUNCTION SP_ACC_AccountCardGroup(iYearCode bigint, iNoZero integer, iLevel integer,
                                                   iKol bigint, iA1 bigint, iA2 bigint, iA3 bigint DEFAULT 0,
                                                   iA4 bigint DEFAULT 0, iA5 bigint DEFAULT 0,
                                                   iA6 bigint DEFAULT 0)
RETURNS TABLE (ID bigint, HesabKey varchar, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint,
               HesabName varchar, Radif bigint, SanadID bigint, Sanad_Num bigint, Sanad_Date varchar,
               Comment varchar, Bed numeric, Bes numeric, Mondeh numeric, SumBed numeric, SumBes numeric,
               HesabMondeh numeric)
LANGUAGE plpgsql STABLE
SET work_mem = '64MB' AS
$$
DECLARE
  cond text;
  kM text := 'D.Moeen';
  kT1 text := '0::bigint';
  kT2 text := '0::bigint';
  acc text;
  part text;
  nm text;
BEGIN
  -- acc: the one part of the account that varies inside the group (the others
  -- are fixed by the condition), so the order below is the windows' own sort;
  -- part: the same part of a line
  IF iLevel = 1 THEN
    cond := ' AND D.Moeen BETWEEN $5 AND $6';
    acc := 'A.M';
    part := 'D.Moeen';
    nm := 'V.Moeen AS Acc, V.HesabName FROM VW_HCodeTotal AS V
           WHERE V.Kol = $4 AND V.FirstTafsili = 0 AND V.SecondTafsili = 0';
  ELSIF iLevel = 2 THEN
    cond := ' AND D.Moeen = $5 AND D.FirstTaf BETWEEN $7 AND $8';
    kT1 := 'D.FirstTaf';
    acc := 'A.T1';
    part := 'D.FirstTaf';
    nm := 'V.FirstTafsili AS Acc, V.HesabName FROM VW_HCodeTotal AS V
           WHERE V.Kol = $4 AND V.Moeen = $5 AND V.SecondTafsili = 0';
  ELSIF iLevel = 3 THEN
    cond := ' AND D.Moeen = $5 AND D.FirstTaf = $7 AND D.SecondTaf BETWEEN $9 AND $10';
    kT1 := 'D.FirstTaf';
    kT2 := 'D.SecondTaf';
    acc := 'A.T2';
    part := 'D.SecondTaf';
    nm := 'V.SecondTafsili AS Acc, V.HesabName FROM VW_HCodeTotal AS V
           WHERE V.Kol = $4 AND V.Moeen = $5 AND V.FirstTafsili = $7';
  ELSE
    RAISE EXCEPTION 'سطح حساب نامعتبر است';
  END IF;

  -- One sort serves every window and the order of the result: the row number
  -- and running balance in the account's order, then the row ids over the
  -- rows kept, which arrive in that order. The account's totals (summed from
  -- the account index alone: every line has its voucher) and its name join
  -- after the sort by the one varying part, so the sort moves narrow rows, the
  -- joins keep their order and the settled accounts drop out there.
  RETURN QUERY EXECUTE
  'SELECT row_number() OVER (ORDER BY ' || acc || ', A.Sanad_Date, A.Sanad_Num, A.LineID),
          concat_ws(''-'', A.K, A.M, NULLIF(A.T1, 0), NULLIF(A.T2, 0))::varchar,
          A.K, A.M, A.T1, A.T2,
          COALESCE(N.HesabName, concat_ws(''-'', A.K, A.M, NULLIF(A.T1, 0), NULLIF(A.T2, 0)))::varchar,
          A.Radif, A.SanadID, A.Sanad_Num, A.Sanad_Date::varchar, A.Comment::varchar, A.Bed, A.Bes, A.Mondeh,
          T.SB, T.SS, T.SB - T.SS
   FROM (SELECT L.*,
                row_number() OVER w AS Radif, SUM(L.Bed - L.Bes) OVER w AS Mondeh
         FROM (SELECT D.ID AS LineID, D.Kol AS K, ' || kM || ' AS M, ' || kT1 || ' AS T1, ' || kT2 || ' AS T2,
                      D.SanadID, H.Sanad_Num, H.Sanad_Date, D.Comment, D.Bed, D.Bes
               FROM tbl_Document_Detail AS D
               JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
               WHERE D.YearCode = $1 AND D.Kol = $4' || cond || ') AS L
         WINDOW w AS (PARTITION BY L.K, L.M, L.T1, L.T2 ORDER BY L.Sanad_Date, L.Sanad_Num, L.LineID
                      ROWS UNBOUNDED PRECEDING)) AS A
   JOIN (SELECT ' || part || ' AS Acc, SUM(D.Bed) AS SB, SUM(D.Bes) AS SS
         FROM tbl_Document_Detail AS D
         WHERE D.YearCode = $1 AND D.Kol = $4' || cond || '
         GROUP BY 1
         HAVING $2 = 0 OR SUM(D.Bed) <> SUM(D.Bes)) AS T ON T.Acc = ' || acc || '
   LEFT JOIN (SELECT ' || nm || ') AS N ON N.Acc = ' || acc || '
   ORDER BY ' || acc || ', A.Sanad_Date, A.Sanad_Num, A.LineID'
  USING iYearCode, iNoZero, iLevel, iKol, iA1, iA2, iA3, iA4, iA5, iA6;
END;
$$;
