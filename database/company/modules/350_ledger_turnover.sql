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
--
-- A plain SQL function, so the caller's plan takes it in with the arguments
-- as constants (a 0 part or an empty date drops its condition, as in the
-- account card): the account's lines then come from the account index in the
-- date order each line carries, the vouchers and documents are looked up as
-- they pass, and the list's own order only sorts the lines of one day. The
-- account's first line in a voucher is the one whose previous line, in that
-- order, belongs to another voucher. The rows come in the list's order, the
-- brought-forward row first, and the window reads them so without sorting
-- them again. The arguments are read by position: their names are the lines'
-- column names.
CREATE OR REPLACE FUNCTION FUN_ACC_RizGardeshHesab(YearCode bigint, SDate varchar, EDate varchar, Kol bigint,
                                                   Moeen bigint, FirstTaf bigint, SecondTaf bigint,
                                                   CostCode bigint)
RETURNS TABLE (XNumber bigint, XDate varchar, Kind varchar, KindNum integer, Comment_Goods varchar,
               Tedad numeric, UnitName varchar, UnitPrice numeric, Tax numeric, RowDiscount numeric,
               Bed numeric, Bes numeric, Mondeh numeric, ID bigint, XID bigint, SanadID bigint,
               FactorID bigint, PayID bigint, Sanad_Num bigint, FactorKind integer, XComment varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  WITH BF AS (
    SELECT COALESCE(sum(D.Bed - D.Bes), 0) AS M, count(*) > 0 AS Has
      FROM tbl_Document_Detail AS D
     WHERE COALESCE($2, '') <> '' AND D.Sanad_Date COLLATE "C" < $2::bpchar
       AND D.YearCode = $1
       AND ($4 = 0 OR D.Kol = $4) AND ($5 = 0 OR D.Moeen = $5)
       AND ($6 = 0 OR D.FirstTaf = $6) AND ($7 = 0 OR D.SecondTaf = $7)
       AND ($8 = 0 OR D.CostCode = $8)
  )
  SELECT 0::bigint, $2::varchar, ''::varchar, 0, 'مانده از قبل'::varchar,
         NULL::numeric, NULL::varchar, NULL::numeric, NULL::numeric, NULL::numeric,
         GREATEST(BF.M, 0), GREATEST(-BF.M, 0), BF.M, 0::bigint, 0::bigint, 0::bigint,
         0::bigint, 0::bigint, 0::bigint, 0, ''::varchar
    FROM BF WHERE BF.Has
  UNION ALL
  (SELECT R.XNumber, L.Sanad_Date::varchar, R.Kind, R.KindNum, R.Txt, R.Tedad, R.UnitName,
          R.UnitPrice, R.Tax, R.RowDiscount, R.Bed, R.Bes,
          (SELECT BF.M FROM BF) + sum(R.Bed - R.Bes) OVER w,
          row_number() OVER w,
          row_number() OVER (PARTITION BY L.Sanad_Date, R.XNumber, L.SanadID ORDER BY R.Parent, R.Sub, R.Own),
          L.SanadID, R.FactorID, R.PayID, L.Sanad_Num, R.FactorKind, R.XComment
     FROM (SELECT D.ID AS LineID, D.SanadID, D.Sanad_Date COLLATE "C" AS Sanad_Date, D.Comment, D.Bed, D.Bes,
                  H.Sanad_Num, H.FactorID, H.PayID,
                  lag(D.SanadID) OVER (ORDER BY D.Sanad_Date COLLATE "C", D.SanadID, D.ID)
                    IS DISTINCT FROM D.SanadID AS FirstInVoucher,
                  -- what an invoice or receipt/payment voucher shows for its document
                  CASE WHEN H.FactorID IS NOT NULL THEN FH.Factor_Num ELSE H.PayID END AS DocNumber,
                  (CASE WHEN H.FactorID IS NOT NULL THEN COALESCE(FK.FactorName, 'فاکتور')
                        WHEN H.PayID IS NULL THEN 'سند'
                        WHEN PH.PayKind = 2 THEN 'پرداخت' ELSE 'دریافت' END)::varchar AS Kind,
                  CASE WHEN H.FactorID IS NOT NULL THEN 2 WHEN H.PayID IS NOT NULL THEN 3 ELSE 1 END AS KindNum,
                  COALESCE(NULLIF(btrim(FH.FactorComment), ''), NULLIF(btrim(PH.SanadComment), ''),
                           H.SanadComment)::varchar AS XComment,
                  FH.TitleCode AS FactorKind
             FROM tbl_Document_Detail AS D
             JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
             LEFT JOIN tbl_Factor_Header AS FH ON FH.FactorID = H.FactorID
             LEFT JOIN tbl_FactorKind AS FK ON FK.Code = FH.TitleCode
             LEFT JOIN tbl_Payment_Header AS PH ON PH.PayID = H.PayID
            WHERE D.YearCode = $1
              AND ($4 = 0 OR D.Kol = $4) AND ($5 = 0 OR D.Moeen = $5)
              AND ($6 = 0 OR D.FirstTaf = $6) AND ($7 = 0 OR D.SecondTaf = $7)
              AND ($8 = 0 OR D.CostCode = $8)
              AND (COALESCE($2, '') = '' OR D.Sanad_Date COLLATE "C" >= $2::bpchar)
              AND (COALESCE($3, '') = '' OR D.Sanad_Date COLLATE "C" <= $3::bpchar)) AS L
     CROSS JOIN LATERAL (
       SELECT L.LineID AS Parent, 0 AS Sub, L.LineID AS Own, L.Comment::varchar AS Txt, NULL::numeric AS Tedad,
              NULL::varchar AS UnitName, NULL::numeric AS UnitPrice, NULL::numeric AS Tax,
              NULL::numeric AS RowDiscount, L.Bed, L.Bes, COALESCE(L.DocNumber, L.Sanad_Num) AS XNumber,
              L.Kind, L.KindNum, L.XComment, L.FactorKind, COALESCE(L.FactorID, 0) AS FactorID,
              COALESCE(L.PayID, 0) AS PayID
       UNION ALL
       SELECT L.LineID, 1, F.ID, COALESCE(G.CName, F.GoodsCode)::varchar, F.Tedad, U.CName::varchar, F.Price,
              COALESCE(F.TAXGoods, 0) + COALESCE(F.OtherTAX, 0), COALESCE(F.GoodsDiscont, 0), 0, 0,
              L.DocNumber, L.Kind, L.KindNum, L.XComment, L.FactorKind, L.FactorID, 0
         FROM tbl_Factor_Detail AS F
         LEFT JOIN tbl_Goods AS G ON G.Code = F.GoodsCode
         LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
        WHERE L.FirstInVoucher AND F.FactorID = L.FactorID
       UNION ALL
       SELECT L.LineID, 2, P.ID,
              concat_ws(' - ', CASE WHEN P.CashKind = 2 THEN 'کارتخوان' ELSE 'نقد' END,
                        NULLIF(btrim(P.Comment), ''))::varchar,
              NULL::numeric, NULL::varchar, P.Cash_Money, NULL::numeric, NULL::numeric, 0, 0,
              L.DocNumber, L.Kind, L.KindNum, L.XComment, NULL::integer, 0, L.PayID
         FROM tbl_Payment_Detail AS P
        WHERE L.FirstInVoucher AND P.PayID = L.PayID
       UNION ALL
       SELECT L.LineID, 3, C.CheckID,
              concat_ws(' ', 'چک', NULLIF(btrim(C.Check_Number), ''), 'سررسید', C.SarResid_Date)::varchar,
              NULL::numeric, NULL::varchar, C.Check_Money, NULL::numeric, NULL::numeric, 0, 0,
              L.DocNumber, L.Kind, L.KindNum, L.XComment, NULL::integer, 0, L.PayID
         FROM tbl_Check AS C
        WHERE L.FirstInVoucher AND C.PayID = L.PayID) AS R
   WINDOW w AS (ORDER BY L.Sanad_Date, R.XNumber, L.SanadID, R.Parent, R.Sub, R.Own ROWS UNBOUNDED PRECEDING)
   ORDER BY L.Sanad_Date, R.XNumber, L.SanadID, R.Parent, R.Sub, R.Own)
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

-- Whether a line's account is in the group card's range at its level (the
-- arguments as SP_ACC_AccountCardGroup's). A plain SQL expression: taken into
-- the card's statement with the level as a constant, only that level's
-- conditions stay and reach the account index.
CREATE OR REPLACE FUNCTION FUN_ACC_GroupCardTakes(iLevel integer, nMoeen integer, nFirstTaf bigint,
                                                  nSecondTaf bigint, iA1 bigint, iA2 bigint, iA3 bigint,
                                                  iA4 bigint, iA5 bigint, iA6 bigint)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE iLevel
         WHEN 1 THEN nMoeen BETWEEN iA1 AND iA2
         WHEN 2 THEN nMoeen = iA1 AND nFirstTaf BETWEEN iA3 AND iA4
         WHEN 3 THEN nMoeen = iA1 AND nFirstTaf = iA3 AND nSecondTaf BETWEEN iA5 AND iA6
         ELSE false END
$$;

-- The account cards of a range of accounts at one level, over the whole year:
--   level 1: Kol, first Moeen, last Moeen
--   level 2: Kol, Moeen, 0, first first detail, last first detail
--   level 3: Kol, Moeen, 0, first detail, 0, first second detail, last second detail
-- One row per voucher line, grouped by account (HesabKey), with the running
-- balance inside the account and the account's totals. With iNoZero 1 accounts
-- whose balance is 0 are left out; accounts without lines never appear; any
-- other level has no rows.
--
-- A plain SQL function, so the caller's plan takes it in with the level and
-- the codes as constants: only the level's own conditions stay, and the lines
-- come from an index in the card's order (the subsidiary account, or the
-- varying detail part, then the date each line carries), so the preview's
-- first page is sent before the last line is read. The parts that do not vary
-- at a level are constants there and drop out of the order. Each account's
-- totals are a grouped pass over its lines in the same order, merged in: one
-- such join per level, grouped by that level's varying part alone, so the
-- planner knows each line meets one total and computes the next account's
-- only when the lines reach it (the other levels' joins are empty). They are
-- outer joins kept by a test that is not strict, so the planner keeps the
-- lines as the outer side, whose order the result keeps.
CREATE OR REPLACE FUNCTION SP_ACC_AccountCardGroup(iYearCode bigint, iNoZero integer, iLevel integer,
                                        iKol bigint, iA1 bigint, iA2 bigint, iA3 bigint DEFAULT 0,
                                        iA4 bigint DEFAULT 0, iA5 bigint DEFAULT 0,
                                        iA6 bigint DEFAULT 0)
RETURNS TABLE (ID bigint, HesabKey varchar, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint,
               HesabName varchar, Radif bigint, SanadID bigint, Sanad_Num bigint, Sanad_Date varchar,
               Comment varchar, Bed numeric, Bes numeric, Mondeh numeric, SumBed numeric, SumBes numeric,
               HesabMondeh numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT row_number() OVER (ORDER BY D.Moeen, L.T1, L.T2, D.Sanad_Date COLLATE "C", H.Sanad_Num, D.ID),
         concat_ws('-', D.Kol, D.Moeen, NULLIF(L.T1, 0), NULLIF(L.T2, 0))::varchar,
         D.Kol, D.Moeen, L.T1, L.T2,
         COALESCE(N.HesabName, concat_ws('-', D.Kol, D.Moeen, NULLIF(L.T1, 0), NULLIF(L.T2, 0)))::varchar,
         row_number() OVER w, D.SanadID, H.Sanad_Num, D.Sanad_Date::varchar, D.Comment::varchar, D.Bed, D.Bes,
         sum(D.Bed - D.Bes) OVER w, COALESCE(T1x.SB, T2x.SB, T3x.SB), COALESCE(T1x.SS, T2x.SS, T3x.SS),
         COALESCE(T1x.SB, T2x.SB, T3x.SB) - COALESCE(T1x.SS, T2x.SS, T3x.SS)
    FROM tbl_Document_Detail AS D
    JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
    CROSS JOIN LATERAL (SELECT CASE WHEN iLevel = 1 THEN 0::bigint ELSE D.FirstTaf END AS T1,
                               CASE WHEN iLevel = 3 THEN D.SecondTaf ELSE 0::bigint END AS T2) AS L
    LEFT JOIN (SELECT D.Moeen AS Acc, sum(D.Bed) AS SB, sum(D.Bes) AS SS
                 FROM tbl_Document_Detail AS D
                WHERE iLevel = 1 AND D.YearCode = iYearCode AND D.Kol = iKol
                  AND FUN_ACC_GroupCardTakes(iLevel, D.Moeen, D.FirstTaf, D.SecondTaf, iA1, iA2, iA3, iA4, iA5, iA6)
                GROUP BY 1
               HAVING iNoZero = 0 OR sum(D.Bed) <> sum(D.Bes)) AS T1x ON T1x.Acc = D.Moeen
    LEFT JOIN (SELECT D.FirstTaf AS Acc, sum(D.Bed) AS SB, sum(D.Bes) AS SS
                 FROM tbl_Document_Detail AS D
                WHERE iLevel = 2 AND D.YearCode = iYearCode AND D.Kol = iKol
                  AND FUN_ACC_GroupCardTakes(iLevel, D.Moeen, D.FirstTaf, D.SecondTaf, iA1, iA2, iA3, iA4, iA5, iA6)
                GROUP BY 1
               HAVING iNoZero = 0 OR sum(D.Bed) <> sum(D.Bes)) AS T2x ON T2x.Acc = D.FirstTaf
    LEFT JOIN (SELECT D.SecondTaf AS Acc, sum(D.Bed) AS SB, sum(D.Bes) AS SS
                 FROM tbl_Document_Detail AS D
                WHERE iLevel = 3 AND D.YearCode = iYearCode AND D.Kol = iKol
                  AND FUN_ACC_GroupCardTakes(iLevel, D.Moeen, D.FirstTaf, D.SecondTaf, iA1, iA2, iA3, iA4, iA5, iA6)
                GROUP BY 1
               HAVING iNoZero = 0 OR sum(D.Bed) <> sum(D.Bes)) AS T3x ON T3x.Acc = D.SecondTaf
    LEFT JOIN (SELECT V.Moeen AS M, V.FirstTafsili AS T1, V.SecondTafsili AS T2, V.HesabName
                 FROM VW_HCodeTotal AS V
                WHERE V.Kol = iKol
                  AND CASE iLevel
                        WHEN 1 THEN V.FirstTafsili = 0 AND V.SecondTafsili = 0
                        WHEN 2 THEN V.Moeen = iA1 AND V.SecondTafsili = 0
                        ELSE V.Moeen = iA1 AND V.FirstTafsili = iA3 END) AS N
      ON CASE iLevel WHEN 1 THEN N.M = D.Moeen WHEN 2 THEN N.T1 = D.FirstTaf ELSE N.T2 = D.SecondTaf END
   WHERE D.YearCode = iYearCode AND D.Kol = iKol
     AND FUN_ACC_GroupCardTakes(iLevel, D.Moeen, D.FirstTaf, D.SecondTaf, iA1, iA2, iA3, iA4, iA5, iA6)
     AND COALESCE(T1x.Acc, T2x.Acc, T3x.Acc) IS NOT NULL
  WINDOW w AS (PARTITION BY D.Moeen, L.T1, L.T2 ORDER BY D.Sanad_Date COLLATE "C", H.Sanad_Num, D.ID
               ROWS UNBOUNDED PRECEDING)
   ORDER BY D.Moeen, L.T1, L.T2, D.Sanad_Date COLLATE "C", H.Sanad_Num, D.ID
$$;
