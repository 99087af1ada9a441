-- Sales reports: movements per goods, daily sales and their settlements, goods
-- per party, consignments, a party's goods and documents, net sales per party
-- and per goods, parties without invoices, prices in invoices, goods bought
-- from a party, a party's goods and the party statement.
--
-- Shared contract (see database/README.md, "Sales reports"):
-- - The first argument is the year code; 0 means every year (the charts), and
--   then every detail row belongs to one year (its YearCode).
-- - Codes of 0 restrict nothing; an account part of 0 means every account under
--   the other parts; empty dates leave that side open; an invoice-number bound
--   of 0 leaves that side open.
-- - Detail rows have RecType 0 and an ID other than 0; the total row has ID 0
--   and RecType 1. Grouping rows (a party's or a goods item's sums) have ID -1.
-- - Amounts are whole Rials: a row's gross G = trunc(quantity x price), its
--   discount R, its taxes T (TAXGoods + OtherTAX); an invoice's own discount D.

-- ---------------------------------------------------------------- helpers

-- Whether an account matches the chosen parts (0: any).
CREATE OR REPLACE FUNCTION FUN_SAL_AccountIn(K bigint, M bigint, T1 bigint, T2 bigint,
                                              iK bigint, iM bigint, iT1 bigint, iT2 bigint)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (COALESCE(iK, 0) = 0 OR K = iK) AND (COALESCE(iM, 0) = 0 OR M = iM)
      AND (COALESCE(iT1, 0) = 0 OR T1 = iT1) AND (COALESCE(iT2, 0) = 0 OR T2 = iT2) $$;

-- The four-part code of an account as the lists show it.
CREATE OR REPLACE FUNCTION FUN_SAL_HesabCode(K bigint, M bigint, T1 bigint, T2 bigint)
RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (K || '-' || M || CASE WHEN COALESCE(T1, 0) <> 0 OR COALESCE(T2, 0) <> 0 THEN '-' || COALESCE(T1, 0) ELSE '' END
           || CASE WHEN COALESCE(T2, 0) <> 0 THEN '-' || T2 ELSE '' END)::varchar $$;

-- Invoice rows with their header, title's base kind and amounts.
CREATE OR REPLACE VIEW VW_SAL_Row AS
SELECT D.ID, D.FactorID, H.YearCode, H.Factor_Num, H.Factor_Date, H.TitleCode, K.FactorName, K.FactorKind,
       H.Hesab_K, H.Hesab_M, COALESCE(H.Hesab_T1, 0) AS Hesab_T1, COALESCE(H.Hesab_T2, 0) AS Hesab_T2,
       H.UserID_REG, D.GoodsCode, D.StoreCode, D.CostCode, D.IO, D.Tedad, COALESCE(D.TedadFari, 0) AS TedadFari,
       D.Price, trunc(D.Tedad * D.Price) AS G, COALESCE(D.GoodsDiscont, 0) AS R,
       COALESCE(D.TAXGoods, 0) + COALESCE(D.OtherTAX, 0) AS T, COALESCE(D.TAXGoods, 0) AS TaxGoods
FROM tbl_Factor_Detail AS D
JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode;

-- One row per invoice: its header, base kind and sums (G, R, T over its rows,
-- as the header keeps them; D its own discount).
CREATE OR REPLACE VIEW VW_SAL_Head AS
SELECT H.FactorID, H.YearCode, H.Factor_Num, H.Factor_Date, H.TitleCode, K.FactorName, K.FactorKind,
       H.Hesab_K, H.Hesab_M, COALESCE(H.Hesab_T1, 0) AS Hesab_T1, COALESCE(H.Hesab_T2, 0) AS Hesab_T2,
       H.UserID_REG, COALESCE(H.TotalDiscont, 0) AS D,
       H.Rows_BefDis::numeric AS G, H.Rows_Dis::numeric AS R, H.Rows_Tax::numeric AS T
FROM tbl_Factor_Header AS H
JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode;

-- What the receipts and payments tied to each invoice settled: cash, card
-- reader, and the count and sum of the checks.
CREATE OR REPLACE VIEW VW_SAL_FactorSettlement AS
SELECT P.FactorID,
       SUM(CASE WHEN L.CashKind = 1 THEN L.Cash_Money ELSE 0 END) AS Cash,
       SUM(CASE WHEN L.CashKind = 2 THEN L.Cash_Money ELSE 0 END) AS POS,
       0::numeric AS NumCheck, 0::numeric AS Chk
FROM tbl_Payment_Header AS P
JOIN tbl_Payment_Detail AS L ON L.PayID = P.PayID
WHERE P.FactorID IS NOT NULL
GROUP BY P.FactorID
UNION ALL
SELECT P.FactorID, 0, 0, count(*), SUM(COALESCE(C.Check_Money, 0))
FROM tbl_Payment_Header AS P
JOIN tbl_Check AS C ON C.PayID = P.PayID
WHERE P.FactorID IS NOT NULL
GROUP BY P.FactorID;

-- ---------------------------------------------------------------- kind 12

-- Sales, purchases and other movements per goods item for a title: quantities,
-- sub-unit quantities, taxes, discounts and the net (G - R + T). bBarCode 1
-- shows the goods' bar code in GoodsCode where it has one (Code keeps the code).
CREATE OR REPLACE FUNCTION FUN_SAL_Forosh_Kharid_etc_Goods(iYearCode bigint, iSDate varchar, iEDate varchar,
    iSFactNum bigint, iEFactNum bigint, iHesabK bigint, iHesabM bigint, iHesabT1 bigint, iHesabT2 bigint,
    iG1Code bigint, iG2Code bigint, iG3Code bigint, iStoreCode bigint, iTitleCode bigint, bBarCode integer)
RETURNS TABLE (ID bigint, Code varchar, GoodsCode varchar, GoodsName varchar, SumTedad numeric, UnitName varchar,
               SumTedadFari numeric, UnitNameFari varchar, SumTaxGoods numeric, SumTotalDiscount numeric,
               SumTotal_AfterDisTax numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.GoodsCode, SUM(R.Tedad) AS Q, SUM(R.TedadFari) AS QF, SUM(R.T) AS T, SUM(R.R) AS Dis,
         SUM(R.G - R.R + R.T) AS Net
  FROM VW_SAL_Row AS R
  WHERE (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR R.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iSFactNum, 0) = 0 OR R.Factor_Num >= iSFactNum)
    AND (COALESCE(iEFactNum, 0) = 0 OR R.Factor_Num <= iEFactNum)
    AND (COALESCE(iStoreCode, 0) = 0 OR R.StoreCode = iStoreCode)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iHesabK, iHesabM, iHesabT1, iHesabT2)
  GROUP BY R.YearCode, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, G.Code) AS ID, G.Code::varchar AS Code,
         (CASE WHEN COALESCE(bBarCode, 0) = 1 AND COALESCE(G.BarCode, '') <> '' THEN G.BarCode ELSE G.Code END)::varchar
           AS GoodsCode,
         G.CName::varchar AS GoodsName, S.Q, G.UnitName::varchar AS UnitName, S.QF, G.UnitNameFari::varchar AS UF,
         S.T, S.Dis, S.Net, S.YearCode::bigint AS YearCode
  FROM S JOIN VW_Goods AS G ON G.Code = S.GoodsCode
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
)
SELECT D.ID, D.Code, D.GoodsCode, D.GoodsName, D.Q, D.UnitName, D.QF, D.UF, D.T, D.Dis, D.Net, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, NULL, 'جمع کل', SUM(D.Q), NULL, SUM(D.QF), NULL, SUM(D.T), SUM(D.Dis), SUM(D.Net), 1, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 13

-- Daily sales per goods item: quantity, the sub-unit quantity as entered and as
-- the unit formula gives it (whole sub-units and the main units left over), and
-- the gross amount.
CREATE OR REPLACE FUNCTION FUN_SAL_Forosh_Rozaneh(iYearCode bigint, iSDate varchar, iEDate varchar,
    iG1Code bigint, iG2Code bigint, iG3Code bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, Tedad numeric, TedadFari_WithoutFormul numeric,
               TedadFari_Main numeric, TedadFari_Khordeh numeric, SumPrice numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.GoodsCode, SUM(R.Tedad) AS Q, SUM(R.TedadFari) AS QF, SUM(R.G) AS Money
  FROM VW_SAL_Row AS R
  WHERE R.FactorKind = 1
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
  GROUP BY R.YearCode, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, G.Code) AS ID, G.Code::varchar AS GoodsCode,
         G.CName::varchar AS GoodsName, S.Q, S.QF,
         CASE WHEN COALESCE(G.UnitFormul, 0) > 0 THEN floor(S.Q / G.UnitFormul) ELSE 0 END AS Main,
         CASE WHEN COALESCE(G.UnitFormul, 0) > 0 THEN S.Q - floor(S.Q / G.UnitFormul) * G.UnitFormul ELSE S.Q END
           AS Khordeh,
         S.Money, S.YearCode::bigint AS YearCode
  FROM S JOIN tbl_Goods AS G ON G.Code = S.GoodsCode
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
)
SELECT D.ID, D.GoodsCode, D.GoodsName, D.Q, D.QF, D.Main, D.Khordeh, D.Money, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Q), SUM(D.QF), SUM(D.Main), SUM(D.Khordeh), SUM(D.Money), 1, iYearCode
FROM D HAVING count(*) > 0
$$;

-- The money side of the daily sales: taxes and discounts (row discounts and the
-- invoices' own) of the sales invoices holding goods of the groups, and the
-- cash and card-reader amounts of the receipts tied to those invoices. One row.
CREATE OR REPLACE FUNCTION FUN_SAL_Forosh_Rozaneh_SumMoney(iYearCode bigint, iSDate varchar, iEDate varchar,
    iG1Code bigint, iG2Code bigint, iG3Code bigint)
RETURNS TABLE (Sum_Cash numeric, Sum_Dis numeric, Sum_POS numeric, Sum_Tax numeric, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH F AS MATERIALIZED (
  SELECT R.FactorID, SUM(R.T) AS T, SUM(R.R) AS Dis
  FROM VW_SAL_Row AS R
  JOIN tbl_Goods AS G ON G.Code = R.GoodsCode
  WHERE R.FactorKind = 1
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
  GROUP BY R.FactorID
)
SELECT COALESCE((SELECT SUM(S.Cash) FROM VW_SAL_FactorSettlement AS S WHERE S.FactorID IN (SELECT FactorID FROM F)), 0),
       COALESCE((SELECT SUM(F.Dis) FROM F), 0)
         + COALESCE((SELECT SUM(COALESCE(H.TotalDiscont, 0)) FROM tbl_Factor_Header AS H
                     WHERE H.FactorID IN (SELECT FactorID FROM F)), 0),
       COALESCE((SELECT SUM(S.POS) FROM VW_SAL_FactorSettlement AS S WHERE S.FactorID IN (SELECT FactorID FROM F)), 0),
       COALESCE((SELECT SUM(F.T) FROM F), 0),
       0
$$;

-- ---------------------------------------------------------------- kind 14

-- Goods (of the chosen list or groups) per party of a title: quantity and the
-- amount after row discounts. iGoodsCodes NULL or empty: every goods item.
CREATE OR REPLACE FUNCTION FUN_SAL_Goods_GroupForPeople(iYearCode bigint, iSDate varchar, iEDate varchar,
    iHesabK bigint, iHesabM bigint, iHesabT1 bigint, iHesabT2 bigint, iTitleCode bigint,
    iG1Code bigint, iG2Code bigint, iG3Code bigint, iGoodsCodes varchar[])
RETURNS TABLE (ID bigint, HesabCode varchar, HesabName varchar, SumTedad numeric, SumMoneyAfterDis numeric,
               KolCode bigint, MoeenCode bigint, Taf1Code bigint, Taf2Code bigint, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, SUM(R.Tedad) AS Q, SUM(R.G - R.R) AS Money
  FROM VW_SAL_Row AS R
  JOIN tbl_Goods AS G ON G.Code = R.GoodsCode
  WHERE (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR R.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iHesabK, iHesabM, iHesabT1, iHesabT2)
    AND (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(cardinality(iGoodsCodes), 0) = 0 OR R.GoodsCode = ANY (iGoodsCodes))
  GROUP BY R.YearCode, R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS ID,
         FUN_SAL_HesabCode(S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS HesabCode,
         COALESCE(A.HesabName, '')::varchar AS HesabName, S.Q, S.Money,
         S.Hesab_K::bigint AS K, S.Hesab_M::bigint AS M, S.Hesab_T1::bigint AS T1, S.Hesab_T2::bigint AS T2,
         S.YearCode::bigint AS YearCode
  FROM S LEFT JOIN VW_HCodeTotal AS A
    ON A.Kol = S.Hesab_K AND A.Moeen = S.Hesab_M AND A.FirstTafsili = S.Hesab_T1 AND A.SecondTafsili = S.Hesab_T2
)
SELECT D.ID, D.HesabCode, D.HesabName, D.Q, D.Money, D.K, D.M, D.T1, D.T2, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Q), SUM(D.Money), NULL, NULL, NULL, NULL, 1, iYearCode FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 15

-- Consignment goods per party: received (consignment in, base kind 88) and
-- given (consignment out, 8), and what remains (received - given). Each
-- party's goods are followed by a row of its sums (ID -1); GroupingID keeps a
-- party's rows together.
CREATE OR REPLACE FUNCTION FUN_INV_ListAmaniGoods(iYearCode bigint, iSDate varchar, iEDate varchar,
    iStoreCode bigint, iAccK bigint, iAccM bigint, iAccT1 bigint, iAccT2 bigint,
    iG1Code bigint, iG2Code bigint, iG3Code bigint)
RETURNS TABLE (ID bigint, HCode varchar, HesabName varchar, GoodsCode varchar, GoodsName varchar,
               TedadDaryaft numeric, TedadPardakht numeric, ResultTedad numeric, TedadDescription varchar,
               G1Code bigint, G2Code bigint, G3Code bigint, RecType integer, GroupingID bigint, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, R.GoodsCode,
         SUM(CASE WHEN R.FactorKind = 88 THEN R.Tedad ELSE 0 END) AS InQ,
         SUM(CASE WHEN R.FactorKind = 8 THEN R.Tedad ELSE 0 END) AS OutQ
  FROM VW_SAL_Row AS R
  WHERE R.FactorKind IN (8, 88)
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iStoreCode, 0) = 0 OR R.StoreCode = iStoreCode)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  GROUP BY R.YearCode, R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2, G.Code) AS ID,
         dense_rank() OVER (ORDER BY S.YearCode, S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS GroupingID,
         FUN_SAL_HesabCode(S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS HCode,
         COALESCE(A.HesabName, '')::varchar AS HesabName, G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         S.InQ, S.OutQ, S.InQ - S.OutQ AS Rest,
         G.G1Code::bigint AS G1, G.G2Code::bigint AS G2, G.G3Code::bigint AS G3, S.YearCode::bigint AS YearCode
  FROM S
  JOIN tbl_Goods AS G ON G.Code = S.GoodsCode
  LEFT JOIN VW_HCodeTotal AS A
    ON A.Kol = S.Hesab_K AND A.Moeen = S.Hesab_M AND A.FirstTafsili = S.Hesab_T1 AND A.SecondTafsili = S.Hesab_T2
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
)
SELECT D.ID, D.HCode, D.HesabName, D.GoodsCode, D.GoodsName, D.InQ, D.OutQ, D.Rest,
       (CASE WHEN D.Rest > 0 THEN 'دریافتی' WHEN D.Rest < 0 THEN 'پرداختی' ELSE 'تسویه' END)::varchar,
       D.G1, D.G2, D.G3, 0, D.GroupingID, D.YearCode
FROM D
UNION ALL
SELECT -1, MIN(D.HCode), MIN(D.HesabName), NULL, 'جمع ' || MIN(D.HesabName), SUM(D.InQ), SUM(D.OutQ), SUM(D.Rest),
       NULL, NULL, NULL, NULL, 0, D.GroupingID, MIN(D.YearCode)
FROM D GROUP BY D.GroupingID
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, NULL, SUM(D.InQ), SUM(D.OutQ), SUM(D.Rest), NULL, NULL, NULL, NULL, 1, NULL, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 16

-- A party's invoice rows (Kind 1) and receipts and payments (Kind 2) in date
-- order. An invoice row is debited to the party when the goods go to it (sale,
-- purchase return, consignment out...) and credited when they come from it,
-- at its net (G - R + T); a receipt credits the party with its cash, card and
-- check lines, a payment debits it.
CREATE OR REPLACE FUNCTION FUN_SAL_ListGoodsDocumensOfPeople(iYearCode bigint, iSDate varchar, iEDate varchar,
    iAccK bigint, iAccM bigint, iAccT1 bigint, iAccT2 bigint, iCostCode bigint)
RETURNS TABLE (ID bigint, XDate varchar, XNumber varchar, XComment varchar, HesabName varchar, Tedad numeric,
               UnitPrice numeric, Bed numeric, Bes numeric, Comment_Goods varchar, KolCode bigint, MoeenCode bigint,
               Taf1Code bigint, Taf2Code bigint, Kind integer, XID bigint, RecType integer, YearCode bigint,
               SanadID bigint, FactorID bigint, PayID bigint, Sanad_Num bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH X AS (
  SELECT R.Factor_Date::varchar AS XDate, R.Factor_Num::varchar AS XNumber, G.CName::varchar AS XComment,
         R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, R.Tedad, R.Price,
         CASE WHEN R.FactorKind IN (1, 3, 7, 8, 9) THEN R.G - R.R + R.T ELSE 0 END AS Bed,
         CASE WHEN R.FactorKind IN (1, 3, 7, 8, 9) THEN 0 ELSE R.G - R.R + R.T END AS Bes,
         (R.FactorName || ' شماره ' || R.Factor_Num)::varchar AS Comment_Goods, 1 AS Kind, R.ID AS XID,
         R.YearCode, R.FactorID, NULL::bigint AS PayID
  FROM VW_SAL_Row AS R
  LEFT JOIN tbl_Goods AS G ON G.Code = R.GoodsCode
  WHERE R.FactorKind NOT IN (10, 11)
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iCostCode, 0) = 0 OR R.CostCode = iCostCode)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  UNION ALL
  SELECT P.PayDate::varchar, P.PayID::varchar, P.SanadComment::varchar, P.Kol, P.Moeen, COALESCE(P.Taf1, 0),
         COALESCE(P.Taf2, 0), NULL::numeric, NULL::numeric,
         CASE WHEN P.PayKind = 2 THEN A.Total ELSE 0 END, CASE WHEN P.PayKind = 2 THEN 0 ELSE A.Total END,
         (CASE WHEN P.PayKind = 2 THEN 'پرداخت' ELSE 'دریافت' END)::varchar, 2, P.PayID, P.YearCode, P.FactorID,
         P.PayID
  FROM tbl_Payment_Header AS P
  CROSS JOIN LATERAL (
    SELECT COALESCE((SELECT SUM(L.Cash_Money) FROM tbl_Payment_Detail AS L WHERE L.PayID = P.PayID), 0)
         + COALESCE((SELECT SUM(C.Check_Money) FROM tbl_Check AS C WHERE C.PayID = P.PayID), 0) AS Total) AS A
  WHERE (iYearCode = 0 OR P.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR P.PayDate >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR P.PayDate <= iEDate)
    AND (COALESCE(iCostCode, 0) = 0 OR P.CostCode = iCostCode)
    AND FUN_SAL_AccountIn(P.Kol, P.Moeen, COALESCE(P.Taf1, 0), COALESCE(P.Taf2, 0), iAccK, iAccM, iAccT1, iAccT2)
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY X.YearCode, X.XDate, X.Kind, X.XID) AS ID, X.*,
         COALESCE(A.HesabName, '')::varchar AS HesabName,
         (SELECT S.SanadID FROM tbl_Document_Header AS S
          WHERE (X.Kind = 1 AND S.FactorID = X.FactorID) OR (X.Kind = 2 AND S.PayID = X.PayID) LIMIT 1) AS SanadID
  FROM X LEFT JOIN VW_HCodeTotal AS A
    ON A.Kol = X.Hesab_K AND A.Moeen = X.Hesab_M AND A.FirstTafsili = X.Hesab_T1 AND A.SecondTafsili = X.Hesab_T2
)
SELECT D.ID, D.XDate, D.XNumber, D.XComment, D.HesabName, D.Tedad, D.Price, D.Bed, D.Bes, D.Comment_Goods,
       D.Hesab_K::bigint, D.Hesab_M::bigint, D.Hesab_T1::bigint, D.Hesab_T2::bigint, D.Kind, D.XID, 0,
       D.YearCode::bigint, D.SanadID, D.FactorID, D.PayID,
       (SELECT S.Sanad_Num FROM tbl_Document_Header AS S WHERE S.SanadID = D.SanadID)::bigint
FROM D
UNION ALL
SELECT 0, NULL, NULL, NULL, 'جمع کل', SUM(D.Tedad), NULL, SUM(D.Bed), SUM(D.Bes), NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, 1, iYearCode, NULL, NULL, NULL, NULL
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 17

-- Net sales per party: gross sales (G of the sales invoices), their discounts
-- (rows' and invoices' own), returns (the net G - R - D of the sales returns)
-- and what is left, with the invoice counts. Taxes are not sales.
CREATE OR REPLACE FUNCTION FUN_SAL_NetSaleFactorPeople(iYearCode bigint, iSDate varchar, iEDate varchar,
    iHesabK bigint, iHesabM bigint, iHesabT1 bigint, iHesabT2 bigint)
RETURNS TABLE (ID bigint, HesabCode varchar, HesabName varchar, SumUnNetSale numeric, SumAllDiscount numeric,
               SumBackSale numeric, NetSale numeric, CountSale bigint, CountBackSale bigint, CountNet bigint,
               KolCode bigint, MoeenCode bigint, Taf1Code bigint, Taf2Code bigint, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT F.YearCode, F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2,
         SUM(CASE WHEN F.FactorKind = 1 THEN F.G ELSE 0 END) AS Gross,
         SUM(CASE WHEN F.FactorKind = 1 THEN F.R + F.D ELSE 0 END) AS Dis,
         SUM(CASE WHEN F.FactorKind = 4 THEN F.G - F.R - F.D ELSE 0 END) AS Back,
         count(*) FILTER (WHERE F.FactorKind = 1) AS CS, count(*) FILTER (WHERE F.FactorKind = 4) AS CB
  FROM VW_SAL_Head AS F
  WHERE F.FactorKind IN (1, 4)
    AND (iYearCode = 0 OR F.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR F.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR F.Factor_Date <= iEDate)
    AND FUN_SAL_AccountIn(F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2, iHesabK, iHesabM, iHesabT1, iHesabT2)
  GROUP BY F.YearCode, F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS ID,
         FUN_SAL_HesabCode(S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS HesabCode,
         COALESCE(A.HesabName, '')::varchar AS HesabName, S.Gross, S.Dis, S.Back, S.Gross - S.Dis - S.Back AS Net,
         S.CS, S.CB, S.CS - S.CB AS CN,
         S.Hesab_K::bigint AS K, S.Hesab_M::bigint AS M, S.Hesab_T1::bigint AS T1, S.Hesab_T2::bigint AS T2,
         S.YearCode::bigint AS YearCode
  FROM S LEFT JOIN VW_HCodeTotal AS A
    ON A.Kol = S.Hesab_K AND A.Moeen = S.Hesab_M AND A.FirstTafsili = S.Hesab_T1 AND A.SecondTafsili = S.Hesab_T2
)
SELECT D.ID, D.HesabCode, D.HesabName, D.Gross, D.Dis, D.Back, D.Net, D.CS, D.CB, D.CN, D.K, D.M, D.T1, D.T2, 0,
       D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Gross), SUM(D.Dis), SUM(D.Back), SUM(D.Net), SUM(D.CS)::bigint, SUM(D.CB)::bigint,
       SUM(D.CN)::bigint, NULL, NULL, NULL, NULL, 1, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 18

-- Net sales and purchases per goods item: quantities and amounts after row
-- discounts of sales, sales returns, purchases and purchase returns, and the
-- gross totals with taxes. bWithoutZeroStock 1 leaves out goods whose stock in
-- the year is 0; bWithoutZeroMove 1 goods with neither sales nor purchases.
CREATE OR REPLACE FUNCTION FUN_SAL_NetSalesPurchases(iYearCode bigint, iCostCode bigint, iAccK bigint, iAccM bigint,
    iAccT1 bigint, iAccT2 bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint, iSDate varchar, iEDate varchar,
    bWithoutZeroStock integer, bWithoutZeroMove integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, GroupName varchar, SaleNumber numeric,
               SumMoney_Sale numeric, ReturnNumber_Sale numeric, NetNum_Sale numeric, NetMoney_Sale numeric,
               PurchesNumber numeric, SumMoney_Purch numeric, ReturnNumber_Purch numeric, NetNum_Purch numeric,
               NetMoney_Purch numeric, TotalSum_Sale numeric, TotalSum_Purch numeric, RecType integer,
               YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.GoodsCode,
         SUM(CASE WHEN R.FactorKind = 1 THEN R.Tedad ELSE 0 END) AS SQ,
         SUM(CASE WHEN R.FactorKind = 1 THEN R.G - R.R ELSE 0 END) AS SM,
         SUM(CASE WHEN R.FactorKind = 4 THEN R.Tedad ELSE 0 END) AS SRQ,
         SUM(CASE WHEN R.FactorKind = 4 THEN R.G - R.R ELSE 0 END) AS SRM,
         SUM(CASE WHEN R.FactorKind = 2 THEN R.Tedad ELSE 0 END) AS PQ,
         SUM(CASE WHEN R.FactorKind = 2 THEN R.G - R.R ELSE 0 END) AS PM,
         SUM(CASE WHEN R.FactorKind = 3 THEN R.Tedad ELSE 0 END) AS PRQ,
         SUM(CASE WHEN R.FactorKind = 3 THEN R.G - R.R ELSE 0 END) AS PRM,
         SUM(CASE WHEN R.FactorKind = 1 THEN R.G - R.R + R.T ELSE 0 END) AS ST,
         SUM(CASE WHEN R.FactorKind = 2 THEN R.G - R.R + R.T ELSE 0 END) AS PT
  FROM VW_SAL_Row AS R
  WHERE R.FactorKind IN (1, 2, 3, 4)
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iCostCode, 0) = 0 OR R.CostCode = iCostCode)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  GROUP BY R.YearCode, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, G.Code) AS ID, G.Code::varchar AS GoodsCode,
         G.CName::varchar AS GoodsName, COALESCE(G.G1_Name, '')::varchar AS GroupName,
         S.SQ, S.SM, S.SRQ, S.SQ - S.SRQ AS NSQ, S.SM - S.SRM AS NSM, S.PQ, S.PM, S.PRQ, S.PQ - S.PRQ AS NPQ,
         S.PM - S.PRM AS NPM, S.ST, S.PT, S.YearCode::bigint AS YearCode
  FROM S JOIN VW_Goods AS G ON G.Code = S.GoodsCode
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZeroMove, 0) = 0 OR S.SQ <> 0 OR S.PQ <> 0)
    AND (COALESCE(bWithoutZeroStock, 0) = 0
         OR COALESCE((SELECT K.Mojody FROM FUN_INV_GoodsStock(S.YearCode, 0) AS K WHERE K.GoodsCode = G.Code), 0) <> 0)
)
SELECT D.ID, D.GoodsCode, D.GoodsName, D.GroupName, D.SQ, D.SM, D.SRQ, D.NSQ, D.NSM, D.PQ, D.PM, D.PRQ, D.NPQ,
       D.NPM, D.ST, D.PT, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, SUM(D.SQ), SUM(D.SM), SUM(D.SRQ), SUM(D.NSQ), SUM(D.NSM), SUM(D.PQ), SUM(D.PM),
       SUM(D.PRQ), SUM(D.NPQ), SUM(D.NPM), SUM(D.ST), SUM(D.PT), 1, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 19

-- Parties (second detail accounts of the customers-and-suppliers groups) that
-- have no invoice of the title between the dates.
CREATE OR REPLACE FUNCTION FUN_SAL_PersonNoFactor(iYearCode bigint, iSDate varchar, iEDate varchar,
    iTitleCode bigint)
RETURNS TABLE (ID bigint, HesabCode varchar, HesabName varchar, Mobile varchar, Telephone varchar,
               TAXCodeMeli varchar, Address varchar, KolCode bigint, MoeenCode bigint, Taf1Code bigint,
               Taf2Code bigint, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT row_number() OVER (ORDER BY A.Kol, A.Moeen, A.FirstTafsili, A.SecondTafsili), A.HCode, A.HesabName,
       A.Mobile, A.Telephone, A.TAXCodeMeli, A.Address, A.Kol::bigint, A.Moeen::bigint, A.FirstTafsili,
       A.SecondTafsili, 0, iYearCode
FROM VW_HCodeTotal AS A
JOIN tbl_Second_Tafsili_Group AS T ON T.Code = A.GroupCode AND T.iType = 1
WHERE A.HLevel = 3
  AND NOT EXISTS (
    SELECT 1 FROM tbl_Factor_Header AS H
    WHERE H.Hesab_K = A.Kol AND H.Hesab_M = A.Moeen AND COALESCE(H.Hesab_T1, 0) = A.FirstTafsili
      AND COALESCE(H.Hesab_T2, 0) = A.SecondTafsili
      AND (iYearCode = 0 OR H.YearCode = iYearCode)
      AND (COALESCE(iTitleCode, 0) = 0 OR H.TitleCode = iTitleCode)
      AND (COALESCE(iSDate, '') = '' OR H.Factor_Date >= iSDate)
      AND (COALESCE(iEDate, '') = '' OR H.Factor_Date <= iEDate))
$$;

-- ---------------------------------------------------------------- kind 20

-- Prices of goods in the invoices of a title: one row per goods item and price
-- (quantity, discounts, taxes, net G - R + T), then the goods item's sums
-- (ID -1); GroupingID keeps a goods item's rows together.
CREATE OR REPLACE FUNCTION FUN_SAL_PriceOf_Goods_InFactor(iYearCode bigint, iSDate varchar, iEDate varchar,
    iAccK bigint, iAccM bigint, iAccT1 bigint, iAccT2 bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint,
    iGoodsCode varchar, iTitleCode bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, TotalTedad numeric, Price numeric,
               TotalDiscount numeric, TotalTax numeric, TotalRow_AfterDisTax numeric, RecType integer,
               GroupingID bigint, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.GoodsCode, R.Price, SUM(R.Tedad) AS Q, SUM(R.R) AS Dis, SUM(R.T) AS T,
         SUM(R.G - R.R + R.T) AS Net
  FROM VW_SAL_Row AS R
  WHERE (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR R.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND (COALESCE(iGoodsCode, '') = '' OR R.GoodsCode = iGoodsCode)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  GROUP BY R.YearCode, R.GoodsCode, R.Price
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, G.Code, S.Price) AS ID,
         dense_rank() OVER (ORDER BY S.YearCode, G.Code) AS GroupingID,
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName, S.Q, S.Price, S.Dis, S.T, S.Net,
         S.YearCode::bigint AS YearCode
  FROM S JOIN tbl_Goods AS G ON G.Code = S.GoodsCode
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
)
SELECT D.ID, D.GoodsCode, D.GoodsName, D.Q, D.Price, D.Dis, D.T, D.Net, 0, D.GroupingID, D.YearCode FROM D
UNION ALL
SELECT -1, MIN(D.GoodsCode), 'جمع ' || MIN(D.GoodsName), SUM(D.Q), NULL, SUM(D.Dis), SUM(D.T), SUM(D.Net), 0,
       D.GroupingID, MIN(D.YearCode)
FROM D GROUP BY D.GroupingID
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Q), NULL, SUM(D.Dis), SUM(D.T), SUM(D.Net), 1, NULL, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 21

-- The goods bought from one party: net quantity bought from it (purchases less
-- purchase returns to it), net quantity sold of those goods to anyone (sales
-- less sales returns) and what remains of them.
CREATE OR REPLACE FUNCTION FUN_SAL_PurchasedGoods_ByPerson(iYearCode bigint, iSDate varchar, iEDate varchar,
    iAccK bigint, iAccM bigint, iAccT1 bigint, iAccT2 bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, NetBuy numeric, NetSale numeric, Mondeh numeric,
               RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS MATERIALIZED (
  SELECT R.* FROM VW_SAL_Row AS R
  WHERE R.FactorKind IN (1, 2, 3, 4)
    AND (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
), B AS (
  SELECT R.YearCode, R.GoodsCode,
         SUM(CASE WHEN R.FactorKind = 2 THEN R.Tedad WHEN R.FactorKind = 3 THEN -R.Tedad ELSE 0 END) AS Buy
  FROM R
  WHERE R.FactorKind IN (2, 3)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  GROUP BY R.YearCode, R.GoodsCode
), S AS (
  SELECT R.YearCode, R.GoodsCode,
         SUM(CASE WHEN R.FactorKind = 1 THEN R.Tedad WHEN R.FactorKind = 4 THEN -R.Tedad ELSE 0 END) AS Sale
  FROM R WHERE R.FactorKind IN (1, 4) GROUP BY R.YearCode, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY B.YearCode, G.Code) AS ID, G.Code::varchar AS GoodsCode,
         G.CName::varchar AS GoodsName, B.Buy, COALESCE(S.Sale, 0) AS Sale, B.Buy - COALESCE(S.Sale, 0) AS Rest,
         B.YearCode::bigint AS YearCode
  FROM B
  JOIN tbl_Goods AS G ON G.Code = B.GoodsCode
  LEFT JOIN S ON S.YearCode = B.YearCode AND S.GoodsCode = B.GoodsCode
)
SELECT D.ID, D.GoodsCode, D.GoodsName, D.Buy, D.Sale, D.Rest, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Buy), SUM(D.Sale), SUM(D.Rest), 1, iYearCode FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 22

-- One party's goods in the invoices of a title: quantity, sub-units by the
-- unit formula (whole sub-units and main units left over) and as entered, and
-- the amount after row discounts.
CREATE OR REPLACE FUNCTION FUN_SAL_ReportPersonGoods(iYearCode bigint, iAccK bigint, iAccM bigint, iAccT1 bigint,
    iAccT2 bigint, iTitleCode bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint, iSDate varchar,
    iEDate varchar)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, SumTedad numeric, SumTedadFari_Formul numeric,
               Khordeh numeric, SumTedadFari_WithoutFormul numeric, SumMoney numeric, RecType integer,
               YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT R.YearCode, R.GoodsCode, SUM(R.Tedad) AS Q, SUM(R.TedadFari) AS QF, SUM(R.G - R.R) AS Money
  FROM VW_SAL_Row AS R
  WHERE (iYearCode = 0 OR R.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR R.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR R.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR R.Factor_Date <= iEDate)
    AND FUN_SAL_AccountIn(R.Hesab_K, R.Hesab_M, R.Hesab_T1, R.Hesab_T2, iAccK, iAccM, iAccT1, iAccT2)
  GROUP BY R.YearCode, R.GoodsCode
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, G.Code) AS ID, G.Code::varchar AS GoodsCode,
         G.CName::varchar AS GoodsName, S.Q,
         CASE WHEN COALESCE(G.UnitFormul, 0) > 0 THEN floor(S.Q / G.UnitFormul) ELSE 0 END AS Main,
         CASE WHEN COALESCE(G.UnitFormul, 0) > 0 THEN S.Q - floor(S.Q / G.UnitFormul) * G.UnitFormul ELSE S.Q END
           AS Khordeh,
         S.QF, S.Money, S.YearCode::bigint AS YearCode
  FROM S JOIN tbl_Goods AS G ON G.Code = S.GoodsCode
  WHERE (COALESCE(iG1Code, 0) = 0 OR G.G1Code = iG1Code)
    AND (COALESCE(iG2Code, 0) = 0 OR G.G2Code = iG2Code)
    AND (COALESCE(iG3Code, 0) = 0 OR G.G3Code = iG3Code)
)
SELECT D.ID, D.GoodsCode, D.GoodsName, D.Q, D.Main, D.Khordeh, D.QF, D.Money, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(D.Q), SUM(D.Main), SUM(D.Khordeh), SUM(D.QF), SUM(D.Money), 1, iYearCode
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 23

-- Sales of a title per day: invoice count, gross (G), discounts (R + D), and
-- what the receipts tied to the day's invoices settled in cash, by card reader
-- and by checks (count and sum). iUserID 0: every user's invoices.
CREATE OR REPLACE FUNCTION FUN_SAL_RizForosh_Rozaneh(iYearCode bigint, iTitleCode bigint, iSDate varchar,
    iEDate varchar, iUserID bigint)
RETURNS TABLE (ID bigint, Factor_Date varchar, FTedad bigint, UnNetPrice numeric, SumDisCount numeric,
               SumMoneyCash numeric, SumMoneyPOS numeric, NumCheck bigint, SumMoneyChk numeric, RecType integer,
               YearCode bigint, TitleCode bigint, FactorName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH F AS (
  SELECT F.*, COALESCE(P.Cash, 0) AS Cash, COALESCE(P.POS, 0) AS POS, COALESCE(P.NumCheck, 0) AS NC,
         COALESCE(P.Chk, 0) AS Chk
  FROM VW_SAL_Head AS F
  LEFT JOIN (SELECT S.FactorID, SUM(S.Cash) AS Cash, SUM(S.POS) AS POS, SUM(S.NumCheck) AS NumCheck,
                    SUM(S.Chk) AS Chk
             FROM VW_SAL_FactorSettlement AS S GROUP BY S.FactorID) AS P ON P.FactorID = F.FactorID
  WHERE (iYearCode = 0 OR F.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR F.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR F.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR F.Factor_Date <= iEDate)
    AND (COALESCE(iUserID, 0) = 0 OR F.UserID_REG = iUserID)
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY F.YearCode, F.Factor_Date, F.TitleCode) AS ID, F.Factor_Date::varchar AS FDate,
         count(*) AS N, SUM(F.G) AS Gross, SUM(F.R + F.D) AS Dis, SUM(F.Cash) AS Cash, SUM(F.POS) AS POS,
         SUM(F.NC)::bigint AS NC, SUM(F.Chk) AS Chk, F.YearCode::bigint AS YearCode, F.TitleCode::bigint AS TitleCode,
         MIN(F.FactorName)::varchar AS FactorName
  FROM F GROUP BY F.YearCode, F.Factor_Date, F.TitleCode
)
SELECT D.ID, D.FDate, D.N, D.Gross, D.Dis, D.Cash, D.POS, D.NC, D.Chk, 0, D.YearCode, D.TitleCode, D.FactorName
FROM D
UNION ALL
SELECT 0, 'جمع کل', SUM(D.N)::bigint, SUM(D.Gross), SUM(D.Dis), SUM(D.Cash), SUM(D.POS), SUM(D.NC)::bigint,
       SUM(D.Chk), 1, iYearCode, NULL, NULL
FROM D HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 24

-- The statement of each party over the invoices of a title: invoice count,
-- gross (G), discounts (R + D) and net (G - R - D + T), with its contact and
-- national code.
CREATE OR REPLACE FUNCTION FUN_SAL_SoratVasiatPeopleInFactor(iYearCode bigint, iSDate varchar, iEDate varchar,
    iTitleCode bigint, iHesabK bigint, iHesabM bigint, iHesabT1 bigint, iHesabT2 bigint)
RETURNS TABLE (ID bigint, HesabCode varchar, HesabName varchar, Mobile varchar, CountFactor bigint,
               UnNetPrice numeric, Discount_TotalAndRow numeric, NetPrice numeric, TAXCodeMeli varchar,
               Address varchar, KolCode bigint, MoeenCode bigint, Taf1Code bigint, Taf2Code bigint, RecType integer,
               YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT F.YearCode, F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2, count(*) AS N, SUM(F.G) AS Gross,
         SUM(F.R + F.D) AS Dis, SUM(F.G - F.R - F.D + F.T) AS Net
  FROM VW_SAL_Head AS F
  WHERE (iYearCode = 0 OR F.YearCode = iYearCode)
    AND (COALESCE(iTitleCode, 0) = 0 OR F.TitleCode = iTitleCode)
    AND (COALESCE(iSDate, '') = '' OR F.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR F.Factor_Date <= iEDate)
    AND FUN_SAL_AccountIn(F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2, iHesabK, iHesabM, iHesabT1, iHesabT2)
  GROUP BY F.YearCode, F.Hesab_K, F.Hesab_M, F.Hesab_T1, F.Hesab_T2
), D AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY S.YearCode, S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS ID,
         FUN_SAL_HesabCode(S.Hesab_K, S.Hesab_M, S.Hesab_T1, S.Hesab_T2) AS HesabCode,
         COALESCE(A.HesabName, '')::varchar AS HesabName, A.Mobile, S.N, S.Gross, S.Dis, S.Net, A.TAXCodeMeli,
         A.Address, S.Hesab_K::bigint AS K, S.Hesab_M::bigint AS M, S.Hesab_T1::bigint AS T1,
         S.Hesab_T2::bigint AS T2, S.YearCode::bigint AS YearCode
  FROM S LEFT JOIN VW_HCodeTotal AS A
    ON A.Kol = S.Hesab_K AND A.Moeen = S.Hesab_M AND A.FirstTafsili = S.Hesab_T1 AND A.SecondTafsili = S.Hesab_T2
)
SELECT D.ID, D.HesabCode, D.HesabName, D.Mobile, D.N, D.Gross, D.Dis, D.Net, D.TAXCodeMeli, D.Address, D.K, D.M,
       D.T1, D.T2, 0, D.YearCode FROM D
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, SUM(D.N)::bigint, SUM(D.Gross), SUM(D.Dis), SUM(D.Net), NULL, NULL, NULL, NULL,
       NULL, NULL, 1, iYearCode
FROM D HAVING count(*) > 0
$$;
