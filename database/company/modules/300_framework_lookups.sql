-- Views and functions behind the program's shared lookups, and the ones other
-- subsystems read directly (accounts, voucher lines, goods, invoice rows,
-- checks, stock and purchase prices). Every object is created or replaced.

-- ---------------------------------------------------------------- account names

-- The full name of an account joins the names of the levels it has, from the
-- general account down. Declared STABLE like concat_ws itself, so the planner
-- inlines it into the views (an IMMUTABLE declaration would stop that and cost
-- a function call per row).
CREATE OR REPLACE FUNCTION FUN_ACC_FullHesabName(KolName text, MoeenName text, FirstTafName text, SecondTafName text)
RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT concat_ws(' - ', NULLIF(btrim(KolName), ''), NULLIF(btrim(MoeenName), ''),
                          NULLIF(btrim(FirstTafName), ''), NULLIF(btrim(SecondTafName), ''))::varchar $$;

-- The account's own name: that of the deepest level it has (a party's name,
-- where the account is a party's), as a list of customers shows it.
CREATE OR REPLACE FUNCTION FUN_ACC_OwnHesabName(KolName text, MoeenName text, FirstTafName text, SecondTafName text)
RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(NULLIF(btrim(SecondTafName), ''), NULLIF(btrim(FirstTafName), ''), NULLIF(btrim(MoeenName), ''),
                   NULLIF(btrim(KolName), ''))::varchar $$;

-- The accounts a second detail account may be posted under: every first detail
-- account linked to the account's detail group.
CREATE OR REPLACE VIEW VW_HesabRelation AS
SELECT R.KolCode, R.MoeenCode, R.Taf1Code, S.Code AS Taf2Code, R.TafGroupCode, S.CName AS Taf2Name
FROM tbl_HesabRelation AS R
JOIN tbl_Second_Tafsili AS S ON S.GroupCode = R.TafGroupCode;

-- Every account of the chart, one row per four-part code (0 for the levels an
-- account does not have): general, subsidiary and first detail accounts, and
-- each second detail account under every first detail account its group is
-- linked to. HLevel is the account's level (0 general .. 3 second detail).
CREATE OR REPLACE VIEW VW_HCodeTotal AS
-- Every branch gives each column the same type, so conditions on any column
-- reach the tables' indexes.
SELECT K.Code AS Kol, 0 AS Moeen, 0::bigint AS FirstTafsili, 0::bigint AS SecondTafsili, 0 AS HLevel,
       K.Code::varchar AS HCode,
       FUN_ACC_FullHesabName(K.CName, NULL, NULL, NULL) AS HesabName, K.CName::varchar AS RealName,
       NULL::integer AS GroupCode, NULL::varchar AS Mobile, NULL::varchar AS Telephone, NULL::varchar AS Address,
       NULL::varchar AS Comment, NULL::varchar AS Email, NULL::integer AS Bank_SortPos,
       NULL::varchar AS Bank_AccountNumber, NULL::varchar AS Bank_Terminal, NULL::varchar AS Bank_Address,
       NULL::integer AS MantagheID, NULL::numeric AS Etebar, NULL::numeric AS EtebarCheck,
       NULL::numeric AS PorsantPercent, NULL::integer AS PriceNumber, NULL::integer AS TAXPersonType,
       NULL::varchar AS TAXCodeMeli, NULL::varchar AS TAXShenaseMeli, NULL::varchar AS TAXCodePosti,
       NULL::varchar AS TAXCodeShobe
FROM tbl_Kol AS K
UNION ALL
SELECT M.KolCode, M.Code, 0::bigint, 0::bigint, 1,
       (M.KolCode || '-' || M.Code)::varchar,
       FUN_ACC_FullHesabName(K.CName, M.CName, NULL, NULL), M.CName::varchar,
       NULL::integer, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::integer,
       NULL::varchar, NULL::varchar, NULL::varchar, NULL::integer, NULL::numeric, NULL::numeric, NULL::numeric,
       NULL::integer, NULL::integer, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar
FROM tbl_Moeen AS M
JOIN tbl_Kol AS K ON K.Code = M.KolCode
UNION ALL
SELECT F.KolCode, F.MoeenCode, F.Code, 0::bigint, 2,
       (F.KolCode || '-' || F.MoeenCode || '-' || F.Code)::varchar,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, NULL), F.CName::varchar,
       NULL::integer, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::integer,
       NULL::varchar, NULL::varchar, NULL::varchar, NULL::integer, NULL::numeric, NULL::numeric, NULL::numeric,
       NULL::integer, NULL::integer, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar
FROM tbl_First_Tafsili AS F
JOIN tbl_Moeen AS M ON M.KolCode = F.KolCode AND M.Code = F.MoeenCode
JOIN tbl_Kol AS K ON K.Code = F.KolCode
UNION ALL
SELECT F.KolCode, F.MoeenCode, F.Code, S.Code, 3,
       (F.KolCode || '-' || F.MoeenCode || '-' || F.Code || '-' || S.Code)::varchar,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName), S.CName::varchar,
       S.GroupCode::integer, S.Mobile::varchar, S.Telephone::varchar, S.Address::varchar, S.Comment::varchar,
       S.Email::varchar, S.Bank_SortPos::integer, S.Bank_AccountNumber::varchar, S.Bank_Terminal::varchar,
       S.Bank_Address::varchar, S.MantagheID::integer, S.Etebar::numeric, S.EtebarCheck::numeric,
       S.PorsantPercent::numeric, S.PriceNumber::integer, S.TAXPersonType::integer,
       S.TAXCodeMeli::varchar, S.TAXShenaseMeli::varchar, S.TAXCodePosti::varchar, S.TAXCodeShobe::varchar
FROM tbl_First_Tafsili AS F
JOIN tbl_Moeen AS M ON M.KolCode = F.KolCode AND M.Code = F.MoeenCode
JOIN tbl_Kol AS K ON K.Code = F.KolCode
JOIN tbl_Second_Tafsili AS S
  ON EXISTS (SELECT 1 FROM tbl_HesabRelation AS R
             WHERE R.KolCode = F.KolCode AND R.MoeenCode = F.MoeenCode AND R.Taf1Code = F.Code
               AND R.TafGroupCode = S.GroupCode);

-- The accounts a line may be posted to: a subsidiary account without first
-- detail accounts, a first detail account under which no second detail account
-- may be used, and every second detail account under each first detail account
-- it may be used under.
CREATE OR REPLACE VIEW VW_HCode AS
SELECT M.KolCode AS Kol, M.Code AS Moeen, 0::bigint AS FirstTafsili, 0::bigint AS SecondTafsili,
       (M.KolCode || '-' || M.Code)::varchar AS HCode,
       FUN_ACC_FullHesabName(K.CName, M.CName, NULL, NULL) AS HesabName, M.CName::varchar AS RealName
FROM tbl_Moeen AS M
JOIN tbl_Kol AS K ON K.Code = M.KolCode
WHERE NOT EXISTS (SELECT 1 FROM tbl_First_Tafsili AS F WHERE F.KolCode = M.KolCode AND F.MoeenCode = M.Code)
UNION ALL
SELECT F.KolCode, F.MoeenCode, F.Code, 0::bigint,
       (F.KolCode || '-' || F.MoeenCode || '-' || F.Code)::varchar,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, NULL), F.CName::varchar
FROM tbl_First_Tafsili AS F
JOIN tbl_Moeen AS M ON M.KolCode = F.KolCode AND M.Code = F.MoeenCode
JOIN tbl_Kol AS K ON K.Code = F.KolCode
WHERE NOT EXISTS (SELECT 1 FROM VW_HesabRelation AS R
                  WHERE R.KolCode = F.KolCode AND R.MoeenCode = F.MoeenCode AND R.Taf1Code = F.Code)
UNION ALL
SELECT Kol, Moeen, FirstTafsili, SecondTafsili, HCode, HesabName, RealName
FROM VW_HCodeTotal
WHERE HLevel = 3;

-- ---------------------------------------------------------------- balances

-- Balance of an account (debit positive) over the lines of a year; 0 for the
-- year means every year. A 0 part means every account under the other parts,
-- so (year, 101, 0, 0, 0) is the balance of general account 101 as a whole.
CREATE OR REPLACE FUNCTION FUN_GETHesabMande(YearCode bigint, Kol bigint, Moeen bigint, FirstTaf bigint,
                                             SecondTaf bigint)
RETURNS numeric
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  cond text := '';
  result numeric;
BEGIN
  -- Only the parts that restrict take part, so the plan can use the line indexes.
  IF YearCode <> 0 THEN cond := cond || ' AND D.YearCode = $1'; END IF;
  IF Kol <> 0 THEN cond := cond || ' AND D.Kol = $2'; END IF;
  IF Moeen <> 0 THEN cond := cond || ' AND D.Moeen = $3'; END IF;
  IF FirstTaf <> 0 THEN cond := cond || ' AND D.FirstTaf = $4'; END IF;
  IF SecondTaf <> 0 THEN cond := cond || ' AND D.SecondTaf = $5'; END IF;
  EXECUTE 'SELECT COALESCE(SUM(COALESCE(D.Bed, 0) - COALESCE(D.Bes, 0)), 0) FROM tbl_Document_Detail AS D WHERE true'
          || cond
    INTO result
    USING YearCode, Kol, Moeen, FirstTaf, SecondTaf;
  RETURN result;
END;
$$;

-- ---------------------------------------------------------------- voucher lines

-- One row per voucher line with its voucher's number, date and kind, the full
-- name of its account and the detail group of its second detail account.
-- The line's own columns are named (not D.*): the date a line carries is the
-- header's, given once from the header below.
CREATE OR REPLACE VIEW VW_Document AS
SELECT D.ID, D.YearCode, D.SanadID, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.CostCode, D.Comment, D.Bed, D.Bes,
       D.TIK, D.RizGardesh, D.CheckGUID,
       H.Sanad_Num, H.Sanad_Date, H.SanadKind, H.SanadComment, H.SanadTaraz, H.Editable, H.FactorID, H.PayID,
       S.GroupCode AS GroupTafCode,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName) AS HesabName
FROM tbl_Document_Detail AS D
JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
LEFT JOIN tbl_Kol AS K ON K.Code = D.Kol
LEFT JOIN tbl_Moeen AS M ON M.KolCode = D.Kol AND M.Code = D.Moeen
LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = D.Kol AND F.MoeenCode = D.Moeen AND F.Code = D.FirstTaf
LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = D.SecondTaf;

-- ---------------------------------------------------------------- goods

-- One row per goods item or service with the names of its units and groups.
CREATE OR REPLACE VIEW VW_Goods AS
SELECT G.*,
       U1.CName AS UnitName, U2.CName AS UnitNameFari, U2.CName AS Unit2Name,
       G1.CName AS G1_Name, G2.CName AS G2_Name, G3.CName AS G3_Name
FROM tbl_Goods AS G
LEFT JOIN tbl_Units AS U1 ON U1.Code = G.UnitCode
LEFT JOIN tbl_Units AS U2 ON U2.Code = G.Unit2Code
LEFT JOIN tbl_GoodsGroup AS G1
  ON G1.G1Code = G.G1Code AND G1.G2Code = 0 AND G1.G3Code = 0 AND G1.IsService = G.IsService
LEFT JOIN tbl_GoodsGroup AS G2
  ON G2.G1Code = G.G1Code AND G2.G2Code = G.G2Code AND G2.G3Code = 0 AND G2.IsService = G.IsService
     AND G.G2Code <> 0
LEFT JOIN tbl_GoodsGroup AS G3
  ON G3.G1Code = G.G1Code AND G3.G2Code = G.G2Code AND G3.G3Code = G.G3Code AND G3.IsService = G.IsService
     AND G.G3Code <> 0;

-- ---------------------------------------------------------------- invoice rows

-- One row per invoice row with its invoice's header, title and base kind, the
-- party's account name and the goods' name and unit.
CREATE OR REPLACE VIEW VW_Factor AS
SELECT D.ID, H.FactorID, H.YearCode, H.Factor_Num, H.Factor_Date, H.TitleCode, FK.FactorName, FK.FactorKind,
       H.FactorComment, H.Number,
       H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName) AS HesabName,
       H.Taraf_K, H.Taraf_M, H.Taraf_T1, H.Taraf_T2,
       H.DiscontPercent, H.TotalDiscont, H.UserID_REG,
       D.IO, D.StoreCode, D.CostCode, D.GoodsCode, G.CName AS GoodsName, U.CName AS UnitName,
       D.Tedad, D.TedadFari, D.Price, D.PercentDiscont AS RowPercentDiscont, D.GoodsDiscont,
       D.TAXGoods AS TaxGoods, D.OtherTAX, D.GoodsComment,
       trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0)) AS TotRow_BeforDis,
       trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0)) - COALESCE(D.GoodsDiscont, 0) AS TotalRow_AfterDis
FROM tbl_Factor_Detail AS D
JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
LEFT JOIN tbl_FactorKind AS FK ON FK.Code = H.TitleCode
LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
LEFT JOIN tbl_Kol AS K ON K.Code = H.Hesab_K
LEFT JOIN tbl_Moeen AS M ON M.KolCode = H.Hesab_K AND M.Code = H.Hesab_M
LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = H.Hesab_K AND F.MoeenCode = H.Hesab_M AND F.Code = H.Hesab_T1
LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = H.Hesab_T2;

-- ---------------------------------------------------------------- checks

-- Kind-dependent status text of a check (at most 17 characters).
CREATE OR REPLACE FUNCTION FUN_PM_CheckStatusText(Check_Kind integer, Check_Status integer)
RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (CASE
             WHEN Check_Kind = 1 THEN
               CASE COALESCE(Check_Status, 1)
                 WHEN 0 THEN 'در صندوق' WHEN 1 THEN 'در صندوق' WHEN 2 THEN 'وصول' WHEN 3 THEN 'در جریان وصول'
                 WHEN 4 THEN 'واگذاری' WHEN 5 THEN 'برگشت دریافتنی' WHEN 6 THEN 'عودت دریافتی'
                 WHEN 7 THEN 'عودت جریان وصول' WHEN 8 THEN 'عودت واگذاری' ELSE 'نامشخص' END
             WHEN Check_Kind = 2 THEN
               CASE COALESCE(Check_Status, 1)
                 WHEN 0 THEN 'پاس نشده' WHEN 1 THEN 'پاس نشده' WHEN 2 THEN 'پاس' WHEN 3 THEN 'برگشت پرداختنی'
                 WHEN 4 THEN 'عودت پرداختی' ELSE 'نامشخص' END
             ELSE 'نامشخص'
           END)::varchar(17) $$;

-- The check register with the drawer's or payee's account name, the number of
-- the voucher of the check's document and the kind and status texts. The view
-- reads one table, so rows written through it (ticks, status, the action
-- columns) land in tbl_Check.
CREATE OR REPLACE VIEW VW_Check AS
SELECT C.*,
       (SELECT FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName)
        FROM tbl_Kol AS K
        LEFT JOIN tbl_Moeen AS M ON M.KolCode = K.Code AND M.Code = C.Account_M
        LEFT JOIN tbl_First_Tafsili AS F
          ON F.KolCode = K.Code AND F.MoeenCode = C.Account_M AND F.Code = C.Account_Taf1
        LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = C.Account_Taf2
        WHERE K.Code = C.Account_K) AS HesabName,
       (SELECT H.Sanad_Num FROM tbl_Document_Header AS H
        WHERE H.PayID = C.PayID AND H.YearCode = C.YearCode
        ORDER BY H.Sanad_Num LIMIT 1) AS Sanad_Num,
       (CASE C.Check_Kind WHEN 1 THEN 'دریافتی' WHEN 2 THEN 'پرداختی' ELSE 'نامشخص' END)::varchar(8) AS CALCKind,
       FUN_PM_CheckStatusText(C.Check_Kind, C.Check_Status) AS CALCStatus,
       (FUN_PM_CheckStatusText(C.Check_Kind, C.Check_Status)
        || COALESCE(' - ' || NULLIF(btrim(C.ActionDate), ''), ''))::varchar(255) AS CheckHistory
FROM tbl_Check AS C;

-- ---------------------------------------------------------------- stock

-- Every stock movement: each invoice row at its own store in its direction
-- (IO 1 in, 2 out, 0 none), and each row of a transfer between stores
-- (base kind 9) once more, coming in at the invoice's destination store.
CREATE OR REPLACE VIEW VW_INV_StockMove AS
SELECT D.ID, D.FactorID, D.YearCode, D.GoodsCode, D.StoreCode, D.IO, D.Tedad, D.TedadFari
FROM tbl_Factor_Detail AS D
UNION ALL
SELECT D.ID, D.FactorID, D.YearCode, D.GoodsCode, H.StoreMaghsad, 1::smallint, D.Tedad, D.TedadFari
FROM tbl_Factor_Detail AS D
JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
WHERE K.FactorKind = 9;

-- The stock movements of VW_INV_StockMove one invoice row at a time, for the
-- grouped passes of the stock reports, in a year (0: every year) and a store
-- (0: every store): whether the row brings its quantity in at its own store
-- (InHere), takes it out there (OutHere) or, as a transfer's row, brings it in
-- at the destination (InDest), and whether it is a priced goods-in there
-- (purchase 2, opening stock 5, production 12: its price sets the cost). A
-- row's stock is FUN_INV_Net of the three sums. Flags instead of a signed
-- quantity per row, so a grouped pass adds each quantity once into a filtered
-- sum and works out no quantity per row. It reads the
-- rows table alone (each row carries its invoice's date, kind and destination
-- store), so the planner knows how many goods a grouping yields and no invoice
-- is looked up.
DROP FUNCTION IF EXISTS FUN_INV_StockQty(bigint, bigint, boolean);
DROP FUNCTION IF EXISTS FUN_INV_StockQty(bigint, bigint);
DROP FUNCTION IF EXISTS FUN_INV_StockRows(bigint, bigint);
CREATE OR REPLACE FUNCTION FUN_INV_StockRows(iYearCode bigint, iStoreCode bigint)
RETURNS TABLE (GoodsCode varchar, Tedad numeric, TedadFari numeric, Price numeric, Factor_Date bpchar,
               FactorID bigint, ID bigint, InHere boolean, OutHere boolean, InDest boolean, PricedIn boolean)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT D.GoodsCode, D.Tedad, D.TedadFari, D.Price, D.Factor_Date, D.FactorID, D.ID,
       D.IO = 1 AND (iStoreCode = 0 OR D.StoreCode = iStoreCode),
       D.IO = 2 AND (iStoreCode = 0 OR D.StoreCode = iStoreCode),
       D.Factor_Kind = 9 AND (iStoreCode = 0 OR D.Factor_StoreMaghsad = iStoreCode),
       COALESCE(D.Factor_Kind IN (2, 5, 12) AND D.IO = 1 AND (iStoreCode = 0 OR D.StoreCode = iStoreCode), false)
FROM tbl_Factor_Detail AS D
WHERE (iYearCode = 0 OR D.YearCode = iYearCode)
  AND ((D.IO IN (1, 2) AND (iStoreCode = 0 OR D.StoreCode = iStoreCode))
       OR (D.Factor_Kind = 9 AND (iStoreCode = 0 OR D.Factor_StoreMaghsad = iStoreCode)))
$$;

-- Stock from the three filtered sums of FUN_INV_StockRows (a sum over no row
-- is NULL): what came in at the store and at the destination less what went out.
CREATE OR REPLACE FUNCTION FUN_INV_Net(iIn numeric, iDest numeric, iOut numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(iIn, 0) + COALESCE(iDest, 0) - COALESCE(iOut, 0) $$;

-- Stock of every goods item (services have none) in a year (0: every year) and
-- a store (0: every store), optionally within a goods group; goods without
-- movement show 0. Stock is what came in minus what went out over the stock
-- movements (FUN_INV_StockRows). The sub-unit figures: as stored on the rows, and
-- by the item's fixed conversion (the whole stock in sub-units, and the part of
-- it below one main unit). One grouped pass over the movements joined to the
-- goods; a plain SQL function, so a condition on GoodsCode reaches the grouped
-- movements (the planner carries it through the join) and the row index
-- instead of computing every item.
CREATE OR REPLACE FUNCTION FUN_INV_MojodyGoodsInStore(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
                                                      iG2Code bigint, iG3Code bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, Mojody numeric, UnitName varchar,
               MojodyFari_Stored numeric, MojodyFari_ByFormul numeric, Khordeh numeric, FaniNum varchar,
               G1Code integer, G1_Name varchar, G2Code integer, G2_Name varchar, G3Code integer, G3_Name varchar,
               IsUnitFormulVar smallint, Tax numeric, UnitCode integer, Unit2Code integer, UnitNameFari varchar,
               OrderPoint_Min integer, OrderPoint_Max integer, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT G.ID::bigint, G.Code::varchar, G.CName::varchar, COALESCE(S.Mojody, 0), G.UnitName::varchar,
       COALESCE(S.MojodyFari, 0),
       CASE WHEN COALESCE(G.IsUnitFormulVar, 0) = 0 AND COALESCE(G.UnitFormul, 0) > 0
            THEN round(COALESCE(S.Mojody, 0) * G.UnitFormul, 3) ELSE 0 END,
       CASE WHEN COALESCE(G.IsUnitFormulVar, 0) = 0 AND COALESCE(G.UnitFormul, 0) > 0
            THEN round((COALESCE(S.Mojody, 0) - trunc(COALESCE(S.Mojody, 0))) * G.UnitFormul, 3) ELSE 0 END,
       G.FaniNum::varchar,
       G.G1Code::integer, G.G1_Name::varchar, G.G2Code::integer, G.G2_Name::varchar, G.G3Code::integer,
       G.G3_Name::varchar, G.IsUnitFormulVar::smallint, G.Tax::numeric, G.UnitCode::integer, G.Unit2Code::integer,
       G.UnitNameFari::varchar, G.OrderPoint_Min::integer, G.OrderPoint_Max::integer, 0, iYearCode
FROM VW_Goods AS G
LEFT JOIN (
  SELECT M.GoodsCode,
         FUN_INV_Net(SUM(M.Tedad) FILTER (WHERE M.InHere), SUM(M.Tedad) FILTER (WHERE M.InDest),
                     SUM(M.Tedad) FILTER (WHERE M.OutHere)) AS Mojody,
         FUN_INV_Net(SUM(M.TedadFari) FILTER (WHERE M.InHere), SUM(M.TedadFari) FILTER (WHERE M.InDest),
                     SUM(M.TedadFari) FILTER (WHERE M.OutHere)) AS MojodyFari
  FROM FUN_INV_StockRows(iYearCode, iStoreCode) AS M
  GROUP BY M.GoodsCode
) AS S ON S.GoodsCode = G.Code
WHERE COALESCE(G.IsService, 0) = 0
  AND (iG1Code = 0 OR G.G1Code = iG1Code)
  AND (iG2Code = 0 OR G.G2Code = iG2Code)
  AND (iG3Code = 0 OR G.G3Code = iG3Code)
$$;

-- ---------------------------------------------------------------- purchase prices

-- Purchase prices of every goods item bought in a year (0: every year) between
-- two dates (empty: no bound): the price and date of the newest purchase row
-- (of one date, the later row wins) and the average price over the purchases
-- (amount over quantity).
CREATE OR REPLACE FUNCTION FUN_SAL_GoodsPrice(iYearCode bigint, iSDate varchar, iEDate varchar)
RETURNS TABLE (GoodsCode varchar, LastPrice numeric, LastPriceDate varchar, LastFactorID bigint,
               AVGPrice_Advari numeric, SumTedad numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH P AS NOT MATERIALIZED (
  SELECT D.ID, D.GoodsCode, D.Tedad, D.Price, H.Factor_Date, H.FactorID
  FROM tbl_Factor_Detail AS D
  JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
  JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  WHERE K.FactorKind = 2
    AND (iYearCode = 0 OR H.YearCode = iYearCode)
    AND (COALESCE(iSDate, '') = '' OR H.Factor_Date >= iSDate)
    AND (COALESCE(iEDate, '') = '' OR H.Factor_Date <= iEDate)
)
SELECT L.GoodsCode::varchar, L.Price, L.Factor_Date::varchar, L.FactorID::bigint, A.AvgPrice, A.SumTedad
FROM (SELECT DISTINCT ON (P.GoodsCode) P.GoodsCode, P.Price, P.Factor_Date, P.FactorID
      FROM P ORDER BY P.GoodsCode, P.Factor_Date DESC, P.ID DESC) AS L
JOIN (SELECT P.GoodsCode, SUM(P.Tedad) AS SumTedad,
             round(SUM(P.Tedad * P.Price) / NULLIF(SUM(P.Tedad), 0), 2) AS AvgPrice
      FROM P GROUP BY P.GoodsCode) AS A ON A.GoodsCode = L.GoodsCode
$$;
