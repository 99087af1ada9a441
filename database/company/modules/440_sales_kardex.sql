-- Stock cards: every movement of one goods item (the goods card) or every goods
-- movement on the invoices of one party (the party card), with a running
-- balance. See "Stock cards" in database/README.md.
--
-- A movement is an invoice row at its store in its title's direction (IO 1 in,
-- 2 out; rows of IO 0 move nothing and are left out), and each row of a
-- transfer (base kind 9) once more, coming in at the destination store, as in
-- VW_INV_StockMove. ID is the invoice row's id (a transfer's two legs share it);
-- RowNum numbers the rows in the card's order and is unique, so a caller reads
-- the rows a page at a time by it. The brought-forward row has ID 0 and
-- RowNum 0.

-- ---------------------------------------------------------------- goods card

-- The goods card is three plain SQL functions a caller's plan takes in, so a
-- caller makes only what it reads: the movements of the item (in no order),
-- the card's rows in its order with their balance (narrow), and the card's
-- rows with the invoice's columns. The rows' dates are their invoices'.

-- Every movement of the card's item up to the end date, with Early 1 for those
-- before the start date (the brought-forward balance's). Read from the rows
-- alone (they carry their invoice's date, kind and destination store),
-- through the item's dated index and the transfers' own.
DROP FUNCTION IF EXISTS FUN_SAL_KardexGoodsMovements(bigint, varchar, varchar, varchar, bigint, bigint, varchar);
CREATE OR REPLACE FUNCTION FUN_SAL_KardexGoodsMovements(iYearCode bigint, sSDate varchar, sEDate varchar,
                                                        sGoodsCode varchar, iStoreCode bigint, iCostCode bigint,
                                                        sDontCalcMondeh varchar)
RETURNS TABLE (ID bigint, Leg integer, Factor_Date varchar, StoreCode integer, IO smallint, PurchTedad numeric,
               SaleTedad numeric, Early integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
-- each row at its store in its title's direction; a transfer's row once more
-- (leg 1), into its destination store
SELECT D.ID, 0, D.Factor_Date::varchar, D.StoreCode, D.IO,
       CASE WHEN D.IO = 1 THEN D.Tedad ELSE 0 END,
       CASE WHEN D.IO = 2 THEN D.Tedad ELSE 0 END,
       CASE WHEN COALESCE(sSDate, '') <> '' AND D.Factor_Date::varchar < sSDate THEN 1 ELSE 0 END
FROM tbl_Factor_Detail AS D
WHERE D.YearCode = iYearCode
  -- byte-wise, as the rows' dated index compares codes (the same rows)
  AND D.GoodsCode COLLATE "C" = sGoodsCode
  AND D.IO IN (1, 2)
  AND (COALESCE(iStoreCode, 0) = 0 OR D.StoreCode = iStoreCode)
  AND (COALESCE(iCostCode, 0) = 0 OR D.CostCode = iCostCode)
  AND (COALESCE(sEDate, '') = '' OR D.Factor_Date <= sEDate)
  -- with a start date a row without a date is neither carried nor shown
  AND (COALESCE(sSDate, '') = '' OR D.Factor_Date IS NOT NULL)
  -- "do not carry" has no use for the earlier movements
  AND (COALESCE(sDontCalcMondeh, '0') <> '1' OR COALESCE(sSDate, '') = '' OR D.Factor_Date::varchar >= sSDate)
UNION ALL
SELECT D.ID, 1, D.Factor_Date::varchar, D.Factor_StoreMaghsad, 1::smallint, D.Tedad, 0,
       CASE WHEN COALESCE(sSDate, '') <> '' AND D.Factor_Date::varchar < sSDate THEN 1 ELSE 0 END
FROM tbl_Factor_Detail AS D
WHERE D.Factor_Kind = 9
  AND D.YearCode = iYearCode
  AND D.GoodsCode COLLATE "C" = sGoodsCode
  AND (COALESCE(iStoreCode, 0) = 0 OR D.Factor_StoreMaghsad = iStoreCode)
  AND (COALESCE(iCostCode, 0) = 0 OR D.CostCode = iCostCode)
  AND (COALESCE(sEDate, '') = '' OR D.Factor_Date <= sEDate)
  AND (COALESCE(sSDate, '') = '' OR D.Factor_Date IS NOT NULL)
  AND (COALESCE(sDontCalcMondeh, '0') <> '1' OR COALESCE(sSDate, '') = '' OR D.Factor_Date::varchar >= sSDate)
$$;

-- The card's size and totals without ordering its rows: its row count (the
-- brought-forward row included) and the sums of in and out the card's footer
-- shows, the brought-forward row's quantity counted as on the card.
CREATE OR REPLACE FUNCTION FUN_SAL_KardexGoodsTotals(iYearCode bigint, sSDate varchar, sEDate varchar,
                                                     sGoodsCode varchar, iStoreCode bigint, iCostCode bigint,
                                                     sDontCalcMondeh varchar)
RETURNS TABLE (RowCount bigint, SumIn numeric, SumOut numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT T.Period + T.Carry,
       COALESCE(T.PeriodIn, 0) + CASE WHEN T.Carry = 1 THEN GREATEST(T.Carried, 0) ELSE 0 END,
       COALESCE(T.PeriodOut, 0) + CASE WHEN T.Carry = 1 THEN GREATEST(-T.Carried, 0) ELSE 0 END
FROM (SELECT count(*) FILTER (WHERE M.Early = 0) AS Period,
             CASE WHEN COALESCE(sDontCalcMondeh, '0') <> '1' THEN 1 ELSE 0 END AS Carry,
             SUM(M.PurchTedad) FILTER (WHERE M.Early = 0) AS PeriodIn,
             SUM(M.SaleTedad) FILTER (WHERE M.Early = 0) AS PeriodOut,
             COALESCE(SUM(M.PurchTedad - M.SaleTedad) FILTER (WHERE M.Early = 1), 0) AS Carried
      FROM FUN_SAL_KardexGoodsMovements(iYearCode, sSDate, sEDate, sGoodsCode, iStoreCode, iCostCode,
                                        sDontCalcMondeh) AS M) AS T
$$;

-- The card's rows in its order, RowNum and the running balance, and no more:
-- only what orders a row and its quantity is sorted, the rest of a row is
-- joined by its id afterwards. The earlier movements sort ahead of a marker
-- row (ID 0 at the start date) in the same pass; the marker becomes the
-- brought-forward row with their balance.
CREATE OR REPLACE FUNCTION FUN_SAL_KardexGoodsMoves(iYearCode bigint, sSDate varchar, sEDate varchar,
                                                    sGoodsCode varchar, iStoreCode bigint, iCostCode bigint,
                                                    sDontCalcMondeh varchar)
RETURNS TABLE (ID bigint, Leg integer, RowNum bigint, Factor_Date varchar, Mondeh numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT R.ID, R.Leg, R.RowNum, R.Factor_Date, R.Mondeh
FROM (
  SELECT A.ID, A.Leg, A.Factor_Date, A.Early,
         row_number() OVER w - SUM(A.Early) OVER w - CASE WHEN COALESCE(sDontCalcMondeh, '0') <> '1' THEN 1 ELSE 0 END
           AS RowNum,
         SUM(A.Qty) OVER w AS Mondeh
  FROM (
    SELECT M.ID, M.Leg, M.Factor_Date, M.PurchTedad - M.SaleTedad AS Qty, M.Early
    FROM FUN_SAL_KardexGoodsMovements(iYearCode, sSDate, sEDate, sGoodsCode, iStoreCode, iCostCode,
                                      sDontCalcMondeh) AS M
    UNION ALL
    SELECT 0::bigint, 0, COALESCE(sSDate, '')::varchar, 0::numeric - 0::numeric, 0
    WHERE COALESCE(sDontCalcMondeh, '0') <> '1'
  ) AS A
  -- by date, then invoice row, then leg; the marker first on its date
  WINDOW w AS (ORDER BY A.Factor_Date, (A.ID <> 0), A.ID, A.Leg ROWS UNBOUNDED PRECEDING)
) AS R
WHERE R.Early = 0
$$;

-- The goods card's rows with the invoice's columns. With iRowNums NULL every
-- row, in the card's order from FUN_SAL_KardexGoodsMoves; else the rows of
-- iRowNums, for a card whose totals (FUN_SAL_KardexGoodsTotals) gave its last
-- RowNum and its sums of in and out. The window's pages read these (it calls
-- this function with the card's arguments and the page's): a row's
-- balance is the last balance less what comes after it, so only the rows from
-- the page to the end are ordered (the last screen, which the card opens on,
-- keeps just its own rows while the movements stream by). A caller's plan
-- takes the function in with iRowNums as a constant and keeps one of the two.
CREATE OR REPLACE FUNCTION FUN_SAL_KardexGoodsRows(iYearCode bigint, sSDate varchar, sEDate varchar,
                                                   sGoodsCode varchar, iStoreCode bigint, iCostCode bigint,
                                                   sCalcBy_UnitFari varchar, sUnitName varchar,
                                                   sUnitNameFari varchar, sDontCalcMondeh varchar,
                                                   iRowNums bigint[], iLastRowNum bigint, nSumIn numeric,
                                                   nSumOut numeric)
RETURNS TABLE (ID bigint, RowNum bigint, FactorID bigint, Factor_Date varchar, Factor_Num bigint, FactorKind integer,
               TitleCode integer, FactorName varchar, HesabName varchar, Hesab_K integer, Hesab_M integer,
               Hesab_T1 bigint, Hesab_T2 bigint, PurchTedad numeric, SaleTedad numeric, Price numeric,
               Mondeh numeric, Khordeh numeric, UnitName varchar, UnitNameFari varchar, StoreCode integer,
               IO smallint, FactorComment varchar, GoodsComment varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT C.ID, C.RowNum, C.FactorID, C.Factor_Date, C.Factor_Num, C.FactorKind, C.TitleCode, C.FactorName,
       C.HesabName, C.Hesab_K, C.Hesab_M, C.Hesab_T1, C.Hesab_T2,
       CASE WHEN C.ID = 0 THEN GREATEST(C.Mondeh, 0) WHEN C.IO = 1 THEN C.Tedad ELSE 0 END,
       CASE WHEN C.ID = 0 THEN GREATEST(-C.Mondeh, 0) WHEN C.IO = 2 THEN C.Tedad ELSE 0 END,
       C.Price, C.Mondeh,
       CASE WHEN sCalcBy_UnitFari = '1' AND COALESCE(C.IsUnitFormulVar, 0) = 0 AND COALESCE(C.UnitFormul, 0) > 0
            THEN round((C.Mondeh - trunc(C.Mondeh)) * C.UnitFormul, 3) ELSE 0 END,
       COALESCE(NULLIF(btrim(sUnitName), ''), C.UnitName)::varchar,
       COALESCE(NULLIF(btrim(sUnitNameFari), ''), C.UnitNameFari)::varchar,
       C.StoreCode, C.IO, C.FactorComment, C.GoodsComment
FROM (
  SELECT M.ID, M.RowNum, H.FactorID, M.Factor_Date, H.Factor_Num, K.FactorKind, H.TitleCode, K.FactorName,
         CASE WHEN M.ID = 0 THEN 'مانده از قبل'
              -- the party by its own name (its deepest level), not the chart path
              ELSE COALESCE(NULLIF(btrim(SA.CName), ''), NULLIF(btrim(FA.CName), ''), NULLIF(btrim(MA.CName), ''),
                            btrim(KA.CName)) END::varchar AS HesabName,
         H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2, D.Tedad,
         CASE WHEN M.ID = 0 THEN 0::numeric ELSE D.Price END AS Price, M.Mondeh,
         CASE WHEN M.ID = 0 THEN NULLIF(iStoreCode, 0)::integer WHEN M.Leg = 0 THEN D.StoreCode
              ELSE H.StoreMaghsad END AS StoreCode,
         CASE WHEN M.ID = 0 THEN NULL WHEN M.Leg = 0 THEN D.IO ELSE 1::smallint END AS IO,
         CASE WHEN M.ID = 0 THEN 'مانده از قبل' ELSE H.FactorComment END::varchar AS FactorComment,
         D.GoodsComment, G.IsUnitFormulVar, G.UnitFormul, G.UnitName, G.UnitNameFari
  FROM (
    SELECT W.ID, W.Leg, W.RowNum, W.Factor_Date, W.Mondeh
    FROM FUN_SAL_KardexGoodsMoves(iYearCode, sSDate, sEDate, sGoodsCode, iStoreCode, iCostCode,
                                  sDontCalcMondeh) AS W
    WHERE iRowNums IS NULL
    UNION ALL
    SELECT T.ID, T.Leg, iLastRowNum + 1 - row_number() OVER b, T.Factor_Date,
           (nSumIn - nSumOut) - COALESCE(SUM(T.Qty) OVER (b ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0)
    FROM (
      SELECT A.ID, A.Leg, A.Factor_Date, A.Later, A.Qty
      FROM (
        SELECT M.ID, M.Leg, M.Factor_Date, true AS Later, M.PurchTedad - M.SaleTedad AS Qty
        FROM FUN_SAL_KardexGoodsMovements(iYearCode, sSDate, sEDate, sGoodsCode, iStoreCode, iCostCode,
                                          sDontCalcMondeh) AS M
        -- Early = 0 said as the date range the planner can estimate
        WHERE COALESCE(sSDate, '') = '' OR M.Factor_Date >= sSDate
        UNION ALL
        SELECT 0::bigint, 0, COALESCE(sSDate, '')::varchar, false, 0::numeric
        WHERE COALESCE(sDontCalcMondeh, '0') <> '1'
      ) AS A
      -- the card's order backwards, as far back as the page
      ORDER BY A.Factor_Date DESC, A.Later DESC, A.ID DESC, A.Leg DESC
      LIMIT GREATEST(iLastRowNum + 1 - (SELECT min(N) FROM unnest(iRowNums) AS N), 0)
    ) AS T
    WHERE iRowNums IS NOT NULL
    WINDOW b AS (ORDER BY T.Factor_Date DESC, T.Later DESC, T.ID DESC, T.Leg DESC)
  ) AS M
  LEFT JOIN tbl_Factor_Detail AS D ON D.ID = M.ID AND M.ID <> 0
  LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
  LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  LEFT JOIN tbl_Kol AS KA ON KA.Code = H.Hesab_K
  LEFT JOIN tbl_Moeen AS MA ON MA.KolCode = H.Hesab_K AND MA.Code = H.Hesab_M
  LEFT JOIN tbl_First_Tafsili AS FA ON FA.KolCode = H.Hesab_K AND FA.MoeenCode = H.Hesab_M AND FA.Code = H.Hesab_T1
  LEFT JOIN tbl_Second_Tafsili AS SA ON SA.Code = H.Hesab_T2 AND COALESCE(H.Hesab_T2, 0) <> 0
  LEFT JOIN VW_Goods AS G ON G.Code = sGoodsCode
  WHERE iRowNums IS NULL OR M.RowNum = ANY (iRowNums)
) AS C
$$;

CREATE OR REPLACE FUNCTION FUN_SAL_KardexGoods(iYearCode bigint, sSDate varchar, sEDate varchar, sGoodsCode varchar,
                                               iStoreCode bigint, iCostCode bigint, sCalcBy_UnitFari varchar,
                                               sUnitName varchar, sUnitNameFari varchar, sDontCalcMondeh varchar)
RETURNS TABLE (ID bigint, RowNum bigint, FactorID bigint, Factor_Date varchar, Factor_Num bigint, FactorKind integer,
               TitleCode integer, FactorName varchar, HesabName varchar, Hesab_K integer, Hesab_M integer,
               Hesab_T1 bigint, Hesab_T2 bigint, PurchTedad numeric, SaleTedad numeric, Price numeric,
               Mondeh numeric, Khordeh numeric, UnitName varchar, UnitNameFari varchar, StoreCode integer,
               IO smallint, FactorComment varchar, GoodsComment varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT * FROM FUN_SAL_KardexGoodsRows(iYearCode, sSDate, sEDate, sGoodsCode, iStoreCode, iCostCode, sCalcBy_UnitFari,
                                      sUnitName, sUnitNameFari, sDontCalcMondeh, NULL, NULL, NULL, NULL)
$$;

-- ---------------------------------------------------------------- party card

CREATE OR REPLACE FUNCTION FUN_SAL_KardexPerson(iYearCode bigint, iKol bigint, iMoeen bigint, iTaf1 bigint,
                                                iTaf2 bigint, sGoodsCode varchar, iG1Code bigint, iG2Code bigint,
                                                iG3Code bigint, iStoreCode bigint, iCostCode bigint,
                                                iTitleCode bigint, sSDate varchar, sEDate varchar,
                                                sDontCalcMondeh varchar)
RETURNS TABLE (ID bigint, RowNum bigint, FactorID bigint, Factor_Date varchar, Factor_Num bigint, FactorKind integer,
               TitleCode integer, FactorName varchar, GoodsCode varchar, GoodsName varchar, PurchTedad numeric,
               SaleTedad numeric, Price numeric, Mondeh numeric, StoreCode integer, IO smallint,
               FactorComment varchar, GoodsComment varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH Mv AS (
  SELECT D.ID, L.Leg, H.FactorID, H.Factor_Date::varchar AS Factor_Date, H.Factor_Num, K.FactorKind, H.TitleCode,
         K.FactorName, D.GoodsCode, G.CName AS GoodsName, L.StoreCode, L.IO,
         CASE WHEN L.IO = 1 THEN D.Tedad ELSE 0 END AS PurchTedad,
         CASE WHEN L.IO = 2 THEN D.Tedad ELSE 0 END AS SaleTedad,
         D.Price, H.FactorComment, D.GoodsComment
  FROM tbl_Factor_Header AS H
  JOIN tbl_Factor_Detail AS D ON D.FactorID = H.FactorID
  JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
  CROSS JOIN LATERAL (VALUES (0, D.StoreCode, D.IO), (1, H.StoreMaghsad, 1::smallint)) AS L (Leg, StoreCode, IO)
  WHERE H.YearCode = iYearCode
    AND (COALESCE(iKol, 0) = 0 OR H.Hesab_K = iKol)
    AND (COALESCE(iMoeen, 0) = 0 OR H.Hesab_M = iMoeen)
    AND (COALESCE(iTaf1, 0) = 0 OR H.Hesab_T1 = iTaf1)
    AND (COALESCE(iTaf2, 0) = 0 OR H.Hesab_T2 = iTaf2)
    AND (COALESCE(NULLIF(btrim(sGoodsCode), ''), '0') = '0' OR D.GoodsCode = btrim(sGoodsCode))
    AND (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(iTitleCode, 0) = 0 OR H.TitleCode = iTitleCode)
    AND (L.Leg = 0 OR K.FactorKind = 9)
    AND L.IO IN (1, 2)
    AND (COALESCE(iStoreCode, 0) = 0 OR L.StoreCode = iStoreCode)
    AND (COALESCE(iCostCode, 0) = 0 OR D.CostCode = iCostCode)
    AND (COALESCE(sEDate, '') = '' OR H.Factor_Date <= sEDate)
),
Carried AS (
  SELECT COALESCE(SUM(Mv.PurchTedad - Mv.SaleTedad), 0) AS Qty
  FROM Mv
  WHERE COALESCE(sSDate, '') <> '' AND Mv.Factor_Date < sSDate
),
Card AS (
  SELECT 0::bigint AS ID, 0 AS Leg, NULL::bigint AS FactorID, COALESCE(sSDate, '')::varchar AS Factor_Date,
         NULL::bigint AS Factor_Num, NULL::integer AS FactorKind, NULL::integer AS TitleCode,
         NULL::varchar AS FactorName, NULL::varchar AS GoodsCode, 'مانده از قبل'::varchar AS GoodsName,
         NULLIF(iStoreCode, 0)::integer AS StoreCode, NULL::smallint AS IO,
         GREATEST(C.Qty, 0) AS PurchTedad, GREATEST(-C.Qty, 0) AS SaleTedad, 0::numeric AS Price,
         'مانده از قبل'::varchar AS FactorComment, NULL::varchar AS GoodsComment
  FROM Carried AS C
  WHERE COALESCE(sDontCalcMondeh, '0') <> '1'
  UNION ALL
  SELECT Mv.ID, Mv.Leg, Mv.FactorID, Mv.Factor_Date, Mv.Factor_Num, Mv.FactorKind, Mv.TitleCode, Mv.FactorName,
         Mv.GoodsCode, Mv.GoodsName, Mv.StoreCode, Mv.IO, Mv.PurchTedad, Mv.SaleTedad, Mv.Price, Mv.FactorComment,
         Mv.GoodsComment
  FROM Mv
  WHERE COALESCE(sSDate, '') = '' OR Mv.Factor_Date >= sSDate
)
SELECT Card.ID,
       row_number() OVER w - CASE WHEN COALESCE(sDontCalcMondeh, '0') <> '1' THEN 1 ELSE 0 END,
       Card.FactorID, Card.Factor_Date, Card.Factor_Num, Card.FactorKind, Card.TitleCode, Card.FactorName,
       Card.GoodsCode, Card.GoodsName, Card.PurchTedad, Card.SaleTedad, Card.Price,
       SUM(Card.PurchTedad - Card.SaleTedad) OVER w,
       Card.StoreCode, Card.IO, Card.FactorComment, Card.GoodsComment
FROM Card
WINDOW w AS (ORDER BY (Card.ID <> 0), Card.Factor_Date, Card.ID, Card.Leg ROWS UNBOUNDED PRECEDING)
$$;
