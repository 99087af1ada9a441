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
WITH Mv AS (
  SELECT D.ID, L.Leg, H.FactorID, H.Factor_Date::varchar AS Factor_Date, H.Factor_Num, K.FactorKind, H.TitleCode,
         K.FactorName, H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2, L.StoreCode, L.IO,
         CASE WHEN L.IO = 1 THEN D.Tedad ELSE 0 END AS PurchTedad,
         CASE WHEN L.IO = 2 THEN D.Tedad ELSE 0 END AS SaleTedad,
         D.Price, H.FactorComment, D.GoodsComment
  FROM tbl_Factor_Detail AS D
  JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
  JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  CROSS JOIN LATERAL (VALUES (0, D.StoreCode, D.IO), (1, H.StoreMaghsad, 1::smallint)) AS L (Leg, StoreCode, IO)
  WHERE D.YearCode = iYearCode
    AND D.GoodsCode = sGoodsCode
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
         NULL::varchar AS FactorName, 'مانده از قبل'::varchar AS HesabName, NULL::integer AS Hesab_K,
         NULL::integer AS Hesab_M, NULL::bigint AS Hesab_T1, NULL::bigint AS Hesab_T2,
         NULLIF(iStoreCode, 0)::integer AS StoreCode, NULL::smallint AS IO,
         GREATEST(C.Qty, 0) AS PurchTedad, GREATEST(-C.Qty, 0) AS SaleTedad, 0::numeric AS Price,
         'مانده از قبل'::varchar AS FactorComment, NULL::varchar AS GoodsComment
  FROM Carried AS C
  WHERE COALESCE(sDontCalcMondeh, '0') <> '1'
  UNION ALL
  SELECT Mv.ID, Mv.Leg, Mv.FactorID, Mv.Factor_Date, Mv.Factor_Num, Mv.FactorKind, Mv.TitleCode, Mv.FactorName,
         -- the party by its own name (its deepest level), not the chart path
         COALESCE(NULLIF(btrim(SA.CName), ''), NULLIF(btrim(FA.CName), ''), NULLIF(btrim(MA.CName), ''),
                  btrim(KA.CName))::varchar, Mv.Hesab_K, Mv.Hesab_M, Mv.Hesab_T1,
         Mv.Hesab_T2, Mv.StoreCode, Mv.IO, Mv.PurchTedad, Mv.SaleTedad, Mv.Price, Mv.FactorComment, Mv.GoodsComment
  FROM Mv
  LEFT JOIN tbl_Kol AS KA ON KA.Code = Mv.Hesab_K
  LEFT JOIN tbl_Moeen AS MA ON MA.KolCode = Mv.Hesab_K AND MA.Code = Mv.Hesab_M
  LEFT JOIN tbl_First_Tafsili AS FA ON FA.KolCode = Mv.Hesab_K AND FA.MoeenCode = Mv.Hesab_M AND FA.Code = Mv.Hesab_T1
  LEFT JOIN tbl_Second_Tafsili AS SA ON SA.Code = Mv.Hesab_T2 AND COALESCE(Mv.Hesab_T2, 0) <> 0
  WHERE COALESCE(sSDate, '') = '' OR Mv.Factor_Date >= sSDate
),
Run AS (
  SELECT Card.*,
         row_number() OVER w - CASE WHEN COALESCE(sDontCalcMondeh, '0') <> '1' THEN 1 ELSE 0 END AS RowNum,
         SUM(Card.PurchTedad - Card.SaleTedad) OVER w AS Mondeh
  FROM Card
  WINDOW w AS (ORDER BY (Card.ID <> 0), Card.Factor_Date, Card.ID, Card.Leg ROWS UNBOUNDED PRECEDING)
)
SELECT R.ID, R.RowNum, R.FactorID, R.Factor_Date, R.Factor_Num, R.FactorKind, R.TitleCode, R.FactorName, R.HesabName,
       R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, R.PurchTedad, R.SaleTedad, R.Price, R.Mondeh,
       CASE WHEN sCalcBy_UnitFari = '1' AND COALESCE(G.IsUnitFormulVar, 0) = 0 AND COALESCE(G.UnitFormul, 0) > 0
            THEN round((R.Mondeh - trunc(R.Mondeh)) * G.UnitFormul, 3) ELSE 0 END,
       COALESCE(NULLIF(btrim(sUnitName), ''), G.UnitName)::varchar,
       COALESCE(NULLIF(btrim(sUnitNameFari), ''), G.UnitNameFari)::varchar,
       R.StoreCode, R.IO, R.FactorComment, R.GoodsComment
FROM Run AS R
LEFT JOIN VW_Goods AS G ON G.Code = sGoodsCode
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
