-- Invoices: numbering, loading into and saving from this computer's two work
-- tables (goods rows and visitors), deleting, and what a save makes beside
-- the invoice: the stock movement (the rows themselves, see VW_INV_StockMove),
-- the production consumption invoice and the accounting voucher (posting rule
-- in database/README.md). Every save and delete runs inside the caller's
-- statement, so it is all or nothing.

-- ---------------------------------------------------------------- numbering

-- Serialises everything that takes a number of one title in one year, until
-- the end of the calling transaction.
CREATE OR REPLACE FUNCTION FUN_SAL_LockFactorNumber(iYearCode bigint, iTitleCode bigint)
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.FactorNumber'), hashtext(iYearCode::text || '/' || iTitleCode::text)) $$;

-- The number the invoice window proposes for a new invoice of the title: one
-- above the largest of the year.
CREATE OR REPLACE FUNCTION FUN_GETMAX_FactorNum(iYearCode bigint, iTitleCode bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT COALESCE(MAX(Factor_Num), 0) + 1 FROM tbl_Factor_Header
   WHERE YearCode = iYearCode AND TitleCode = iTitleCode $$;

-- The number a new invoice takes: the wanted one when it is free, else the
-- first free number above it (the largest + 1 when nothing was wanted).
-- Called under FUN_SAL_LockFactorNumber.
CREATE OR REPLACE FUNCTION FUN_SAL_FreeFactorNum(iYearCode bigint, iTitleCode bigint, iWanted bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT CASE
  WHEN COALESCE(iWanted, 0) <= 0 THEN FUN_GETMAX_FactorNum(iYearCode, iTitleCode)
  WHEN NOT EXISTS (SELECT 1 FROM tbl_Factor_Header
                   WHERE YearCode = iYearCode AND TitleCode = iTitleCode AND Factor_Num = iWanted) THEN iWanted
  ELSE (SELECT MIN(H.Factor_Num) + 1 FROM tbl_Factor_Header AS H
        WHERE H.YearCode = iYearCode AND H.TitleCode = iTitleCode AND H.Factor_Num >= iWanted
          AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS N
                          WHERE N.YearCode = iYearCode AND N.TitleCode = iTitleCode
                            AND N.Factor_Num = H.Factor_Num + 1))
END
$$;

-- ---------------------------------------------------------------- base kinds

-- True when the party of an invoice of the base kind is debited: the goods go
-- to the party (sale, purchase return, store issue, consignment out, transfer);
-- false when they come from it.
CREATE OR REPLACE FUNCTION FUN_SAL_PartyIsDebtor(iFactorKind integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT iFactorKind IN (1, 3, 7, 8, 9, 11) $$;

-- The system accounts of discounts and taxes: the sale's for a sale, a sales
-- return and the other kinds that send goods out; the purchase's for the rest.
CREATE OR REPLACE FUNCTION FUN_SAL_IsSaleSide(iFactorKind integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT iFactorKind IN (1, 4) OR (iFactorKind NOT IN (2, 3) AND FUN_SAL_PartyIsDebtor(iFactorKind)) $$;

-- The system role whose account the invoice window sends as the counter-account
-- of a title without the counter-account box: sale, sales return, purchase and
-- purchase return; no role for the other kinds (they send 0-0-0-0).
CREATE OR REPLACE FUNCTION FUN_SAL_DefaultTarafRole(iFactorKind integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE iFactorKind WHEN 1 THEN 'Sale' WHEN 4 THEN 'BackSale' WHEN 2 THEN 'Buy' WHEN 3 THEN 'BackBuy' END $$;

-- ---------------------------------------------------------------- system accounts

-- The Persian title of a system-account role (a KindCode of tbl_AccSetting) as
-- the system-accounts window shows it; the key itself only when the role has
-- no row or no title.
CREATE OR REPLACE FUNCTION FUN_SAL_SystemRoleTitle(sKindCode text)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT COALESCE((SELECT NULLIF(btrim(S.KindName), '') FROM tbl_AccSetting AS S WHERE S.KindCode = sKindCode),
                   sKindCode) $$;

-- The refusal of a save that needs the account of a system role: the role is
-- not set (K 0), or it names an account the chart does not have. It names the
-- role by its title and the window where roles are set.
CREATE OR REPLACE FUNCTION FUN_SAL_SystemRoleRefusal(sKindCode text, K bigint, M bigint, T1 bigint, T2 bigint)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN COALESCE(K, 0) = 0
  THEN format('حساب سیستمی «%s» تعیین نشده است؛ آن را در منوی تنظیمات، پنجره «تنظیم کدهای حسابداری» تعیین کنید',
              FUN_SAL_SystemRoleTitle(sKindCode))
  ELSE format('حساب سیستمی «%s» (%s-%s-%s-%s) در سرفصل حساب ها وجود ندارد؛ آن را در منوی تنظیمات، پنجره «تنظیم کدهای حسابداری» اصلاح کنید',
              FUN_SAL_SystemRoleTitle(sKindCode), K, COALESCE(M, 0), COALESCE(T1, 0), COALESCE(T2, 0))
END
$$;

-- The account of a system role of tbl_AccSetting; refuses (naming the role and
-- its window) when the role has no account or one the chart does not have.
CREATE OR REPLACE FUNCTION FUN_SAL_SystemHesab(sKindCode text, OUT K bigint, OUT M bigint, OUT T1 bigint, OUT T2 bigint)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  SELECT S.KolCode, S.MoeenCode, S.FirstTafasiliCode, S.SecondTafsiliCode INTO K, M, T1, T2
    FROM tbl_AccSetting AS S WHERE S.KindCode = sKindCode;
  K := COALESCE(K, 0); M := COALESCE(M, 0); T1 := COALESCE(T1, 0); T2 := COALESCE(T2, 0);
  IF NOT FUN_ACC_HesabExists(K, M, T1, T2) THEN
    RAISE EXCEPTION '%', FUN_SAL_SystemRoleRefusal(sKindCode, K, M, T1, T2) USING ERRCODE = 'foreign_key_violation';
  END IF;
END
$$;

-- ---------------------------------------------------------------- row amounts

-- A row's value-added tax and other tax by the rule the invoice window uses:
-- after discount A = trunc(quantity x price) - row discount; with the tax
-- switch on, tax = A x the goods' tax percent / 100 and other tax = A x its
-- levy percent / 100, or its fixed other tax per unit x quantity when it has
-- no levy; both 0 with the switch off. Whole Rials, halves away from zero, as
-- the window's rows store them (the column's own rounding).
CREATE OR REPLACE FUNCTION FUN_SAL_RowTax(bOn boolean, nTaxPercent numeric, nAvarez numeric, nOtherTAXMoney numeric,
                                          nTedad numeric, nPrice numeric, nDiscont numeric)
RETURNS TABLE (TAXGoods numeric, OtherTAX numeric)
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1 AS
$$
SELECT CASE WHEN bOn THEN round(COALESCE(nTaxPercent, 0) * X.A / 100) ELSE 0 END,
       CASE WHEN NOT bOn THEN 0
            WHEN COALESCE(nAvarez, 0) * X.A / 100 > 0 THEN round(nAvarez * X.A / 100)
            ELSE round(COALESCE(nOtherTAXMoney, 0) * COALESCE(nTedad, 0)) END
  FROM (SELECT trunc(COALESCE(nTedad, 0) * COALESCE(nPrice, 0)) - COALESCE(nDiscont, 0) AS A) AS X
$$;

-- ---------------------------------------------------------------- stock

-- The stock locks: every goods item falls to one of a fixed number of slots
-- (by its code's hash), and a slot's lock stands for the stock of all its
-- goods. A transaction holds at most this many of them however many goods it
-- touches, so the server's lock table, shared by every session and sized for
-- a few dozen locks each, holds a dozen saves of a thousand goods at once.
CREATE OR REPLACE FUNCTION FUN_SAL_GoodsLockSlots()
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT 64 $$;

-- Takes the stock lock of the slot of each goods code whose slot the
-- transaction does not hold yet, in slot order. The invoice save and delete
-- take every slot they need in one call before their first write; a later
-- call (the averages' upkeep after a statement outside those) finds them
-- held, or takes the slots it still needs as it meets them. The order holds
-- within one call only: a transaction that saves or deletes a second invoice
-- takes the second's slots after the first's, so it may wait for a slot below
-- one it holds, and two such transactions can deadlock. The program saves or
-- deletes one invoice per transaction (a production's consumption invoice is
-- part of its invoice's save).
DROP FUNCTION IF EXISTS FUN_SAL_LockGoodsStock(text[]);
CREATE OR REPLACE FUNCTION FUN_SAL_LockGoodsStock(Codes text[])
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  n integer := FUN_SAL_GoodsLockSlots();
  held integer[] := COALESCE(NULLIF(current_setting('kelvaro.goods_stock_slots', true), ''), '{}')::integer[];
  wanted integer[];
  k integer;
BEGIN
  -- every slot held already (a save of many goods takes them all): nothing to hash
  IF cardinality(held) >= n THEN
    RETURN;
  END IF;
  wanted := ARRAY(SELECT DISTINCT S.Slot
                    FROM (SELECT mod(mod(hashtext(u), n) + n, n) AS Slot FROM unnest(Codes) AS u
                           WHERE u IS NOT NULL) AS S
                   WHERE S.Slot <> ALL (held) ORDER BY 1);
  IF cardinality(wanted) = 0 THEN
    RETURN;
  END IF;
  FOREACH k IN ARRAY wanted LOOP
    PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.GoodsStock'), k);
  END LOOP;
  PERFORM set_config('kelvaro.goods_stock_slots', (held || wanted)::text, true);
END
$$;

-- The goods codes of the rows of the given invoices. Planned when asked: a
-- plan kept from when the year held few rows would read every row.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorGoods(iFactorIDs bigint[])
RETURNS text[]
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  codes text[];
BEGIN
  IF cardinality(array_remove(iFactorIDs, NULL)) = 0 THEN
    RETURN '{}';
  END IF;
  EXECUTE 'SELECT ARRAY(SELECT D.GoodsCode::text FROM tbl_Factor_Detail AS D WHERE D.FactorID = ANY ($1))'
     INTO codes
    USING iFactorIDs;
  RETURN codes;
END
$$;

-- Every stock lock an invoice save or delete needs, taken before its first
-- write, in the one order every save and delete takes them, so two never wait
-- for each other in a circle: the year's lock shared (FUN_INV_AvgLockYears;
-- the save and delete take it first of all, this finds it held), then the
-- slots of every goods item the change touches, old rows and new, when stock
-- policy 3 guards it (bPolicy3) or the year's averages are kept (module 601:
-- their upkeep locks the goods a statement writes, and then finds them held).
CREATE OR REPLACE FUNCTION FUN_SAL_LockStock(iYearCode integer, Codes text[], bPolicy3 boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode], true);
  -- a year is made kept under its lock whole, so it is read after the lock
  IF bPolicy3 OR EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    PERFORM FUN_SAL_LockGoodsStock(Codes);
  END IF;
END
$$;

-- What an invoice moves, per goods item and store: what it brings in ("i") and
-- takes out ("o"), over its stock movements (VW_INV_StockMove, so a transfer's
-- way in at its destination counts). '[]' for an invoice that is not there.
-- A save or delete reads it before and after the change.
CREATE OR REPLACE FUNCTION FUN_SAL_StockMoves(iFactorID bigint)
RETURNS jsonb
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE(jsonb_agg(jsonb_build_object('g', M.GoodsCode, 's', M.StoreCode, 'i', M.InQty, 'o', M.OutQty)
                          ORDER BY M.GoodsCode, M.StoreCode), '[]'::jsonb)
  FROM (SELECT V.GoodsCode, COALESCE(V.StoreCode, 0) AS StoreCode,
               SUM(CASE WHEN V.IO = 1 THEN V.Tedad ELSE 0 END) AS InQty,
               SUM(CASE WHEN V.IO = 2 THEN V.Tedad ELSE 0 END) AS OutQty
          FROM VW_INV_StockMove AS V
         WHERE V.FactorID = iFactorID AND V.IO IN (1, 2)
         GROUP BY V.GoodsCode, COALESCE(V.StoreCode, 0)) AS M
$$;

-- The goods codes of a FUN_SAL_StockMoves reading.
CREATE OR REPLACE FUNCTION FUN_SAL_StockMoveCodes(Moves jsonb)
RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT ARRAY(SELECT E->>'g' FROM jsonb_array_elements(COALESCE(Moves, '[]'::jsonb)) AS E) $$;

-- Whether stock policy 3 ("عدم ثبت با موجودی منفی") guards a change of an
-- invoice of the title. What the change takes out more is held to the title's
-- own policy (a goods-out title's); what it brings in less (an invoice
-- deleted, a goods-in invoice made smaller or moved to another store or item,
-- a transfer's destination) is held to policy 3 when any goods-out title has it.
CREATE OR REPLACE FUNCTION FUN_SAL_StockPolicy3(iTitleCode integer, OUT bOwn boolean, OUT bAny boolean)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE((SELECT K.IO = 2 AND K.AlarmMojody = 3 FROM tbl_FactorKind AS K WHERE K.Code = iTitleCode), false),
       EXISTS (SELECT 1 FROM tbl_FactorKind AS K WHERE K.IO = 2 AND K.AlarmMojody = 3)
$$;

-- The one stock rule of every invoice save and delete. Before and After are
-- FUN_SAL_StockMoves of the invoice before and after the change (already
-- written); a goods item and store whose stock the change lowers is refused,
-- naming both, when its stock of the year (the same end-of-year reading for
-- every change) is now below zero and policy 3 guards that part of the change
-- (FUN_SAL_StockPolicy3). Services carry no stock. Called under
-- FUN_SAL_LockStock of every code of Before and After. In a year whose
-- perpetual averages are kept, a store's stock is its kept state's quantity
-- (module 601), which the change's own statements brought up to date: one
-- row by key instead of every movement of the item at the store.
DROP FUNCTION IF EXISTS FUN_SAL_CheckStock(bigint, bigint);
CREATE OR REPLACE FUNCTION FUN_SAL_CheckStock(iYearCode bigint, iTitleCode integer, Before jsonb, After jsonb,
                                              bDelete boolean DEFAULT false)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  p record;
  r record;
  vKept boolean;
BEGIN
  p := FUN_SAL_StockPolicy3(iTitleCode);
  IF NOT (p.bOwn OR p.bAny) THEN
    RETURN;
  END IF;
  vKept := EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode);
  -- the goods items and stores the change lowers and policy 3 guards, first;
  -- then their stock, read by goods, store and year (the rows' index). The
  -- code compared byte by byte as well bounds the reading to the item's rows
  -- in the rows' dated index too, whatever plan a session kept from when the
  -- year held few rows.
  WITH D AS MATERIALIZED (
    SELECT X.*
      FROM (SELECT COALESCE(A.g, B.g) AS g, COALESCE(A.s, B.s) AS s,
                   COALESCE(A.i, 0) - COALESCE(B.i, 0) AS dIn, COALESCE(A.o, 0) - COALESCE(B.o, 0) AS dOut,
                   COALESCE(A.i, 0) AS NewIn, COALESCE(A.o, 0) AS NewOut
              FROM jsonb_to_recordset(COALESCE(After, '[]'::jsonb)) AS A (g text, s integer, i numeric, o numeric)
              FULL JOIN jsonb_to_recordset(COALESCE(Before, '[]'::jsonb)) AS B (g text, s integer, i numeric, o numeric)
                ON B.g = A.g AND B.s = A.s) AS X
     WHERE X.dIn - X.dOut < 0 AND ((X.dOut > 0 AND p.bOwn) OR (X.dIn < 0 AND p.bAny)))
  SELECT D.g, G.CName, D.s, btrim(S.CName) AS StoreName, D.dIn, D.dOut, D.NewIn, D.NewOut, M.Mojody INTO r
    FROM D
    JOIN tbl_Goods AS G ON G.Code = D.g AND COALESCE(G.IsService, 0) = 0
    LEFT JOIN tbl_StoreHouse AS S ON S.Code = D.s
    CROSS JOIN LATERAL (
      SELECT CASE WHEN vKept AND D.s > 0
                  -- no state: nothing moved there
                  THEN COALESCE((SELECT K.MojoodiTedad FROM tbl_INV_AvgKept AS K
                                  WHERE K.YearCode = iYearCode AND K.StoreCode = D.s AND K.GoodsCode = D.g), 0)
                  ELSE (SELECT COALESCE(SUM(CASE V.IO WHEN 1 THEN V.Tedad WHEN 2 THEN -V.Tedad ELSE 0 END), 0)
                          FROM VW_INV_StockMove AS V
                         WHERE V.GoodsCode = D.g AND V.GoodsCode COLLATE "C" = D.g AND V.StoreCode = D.s
                           AND V.YearCode = iYearCode) END AS Mojody) AS M
   WHERE M.Mojody < 0
   ORDER BY D.g, D.s
   LIMIT 1;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF r.dOut > 0 AND p.bOwn AND NOT bDelete THEN
    -- more taken out than there is: the stock without this invoice, and what it takes
    RAISE EXCEPTION 'تعداد وارد شده بیشتر از موجودی می باشد: کالای % - % در انبار % - % (موجودی %، تعداد %)',
      r.g, r.CName, r.s, COALESCE(r.StoreName, ''), trim_scale(r.Mojody + r.NewOut - r.NewIn), trim_scale(r.NewOut)
      USING ERRCODE = 'check_violation';
  END IF;
  RAISE EXCEPTION '% موجودی کالای % - % در انبار % - % را منفی می کند (موجودی %، پس از % %)',
    CASE WHEN bDelete THEN 'حذف این فاکتور' ELSE 'این فاکتور' END,
    r.g, r.CName, r.s, COALESCE(r.StoreName, ''), trim_scale(r.Mojody - r.dIn + r.dOut),
    CASE WHEN bDelete THEN 'حذف' ELSE 'ثبت' END, trim_scale(r.Mojody)
    USING ERRCODE = 'check_violation';
END
$$;

-- The goods items and stores whose stock of the year a delete of the invoice
-- would leave below zero (Mojody: the stock after the delete), when the stock
-- policies warn of it: a goods-out title has policy 1 ("هشدار موجودی منفی")
-- and none has policy 3, under which the delete is refused instead
-- (FUN_SAL_CheckStock). The same reading as the delete's check, in one pass,
-- for the question the invoice window asks before it deletes. Services carry
-- no stock.
CREATE OR REPLACE FUNCTION FUN_SAL_DeleteStockWarning(iYearCode bigint, iFactorID bigint)
RETURNS TABLE (GoodsCode text, GoodsName text, StoreCode integer, StoreName text, Mojody numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT D.g, G.CName::text, D.s, btrim(S.CName)::text, M.Mojody - (D.i - D.o)
  FROM jsonb_to_recordset(FUN_SAL_StockMoves(iFactorID)) AS D (g text, s integer, i numeric, o numeric)
  JOIN tbl_Goods AS G ON G.Code = D.g AND COALESCE(G.IsService, 0) = 0
  LEFT JOIN tbl_StoreHouse AS S ON S.Code = D.s
  CROSS JOIN LATERAL (
    SELECT COALESCE(SUM(CASE V.IO WHEN 1 THEN V.Tedad WHEN 2 THEN -V.Tedad ELSE 0 END), 0) AS Mojody
      FROM VW_INV_StockMove AS V
     WHERE V.GoodsCode = D.g AND V.StoreCode = D.s AND V.YearCode = iYearCode) AS M
 WHERE D.i - D.o > 0
   AND M.Mojody - (D.i - D.o) < 0
   AND EXISTS (SELECT 1 FROM tbl_FactorKind AS K WHERE K.IO = 2 AND K.AlarmMojody = 1)
   AND NOT (FUN_SAL_StockPolicy3(0)).bAny
 ORDER BY D.g, D.s
$$;

-- ---------------------------------------------------------------- load

-- A fingerprint of a saved invoice as it stands (header, rows, visitors):
-- equal fingerprints taken at two moments mean nobody changed it in between.
-- NULL for an invoice that does not exist.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorStamp(FactorID bigint)
RETURNS text
LANGUAGE sql STABLE AS
$$
SELECT md5(ROW(H.YearCode, H.TitleCode, H.Factor_Num, H.Factor_Date, H.Number, H.Hesab_K, H.Hesab_M, H.Hesab_T1,
               H.Hesab_T2, H.Taraf_K, H.Taraf_M, H.Taraf_T1, H.Taraf_T2, H.StoreMaghsad, H.DiscontPercent,
               H.TotalDiscont, H.FactorComment, H.CalcTAX)::text ||
           COALESCE((SELECT string_agg(ROW(D.StoreCode, D.CostCode, D.GoodsCode, D.TedadFari, D.Tedad, D.Price,
                                           D.PercentDiscont, D.GoodsDiscont, D.TAXGoods, D.OtherTAX,
                                           D.GoodsComment)::text, ';' ORDER BY D.ID)
                       FROM tbl_Factor_Detail AS D WHERE D.FactorID = H.FactorID), '') || '|' ||
           COALESCE((SELECT string_agg(ROW(V.KolCode, V.MoeenCode, V.Taf1Code, V.Taf2Code, V.PRCT, V.PRC)::text, ';'
                                       ORDER BY V.ID)
                       FROM tbl_Dealer AS V WHERE V.FactorID = H.FactorID), ''))
  FROM tbl_Factor_Header AS H
 WHERE H.FactorID = FUN_SAL_FactorStamp.FactorID
$$;

-- The work tables' rule (modules/305_framework_work_tables.sql) on invoices:
-- where invoice FactorID stands now; its scope is its title.
CREATE OR REPLACE FUNCTION FUN_SAL_WorkNow(FactorID bigint,
  OUT DocNum bigint, OUT YearCode bigint, OUT Scope text, OUT Stamp text)
LANGUAGE sql STABLE AS
$$
SELECT H.Factor_Num, H.YearCode::bigint, H.TitleCode::text, FUN_SAL_FactorStamp(H.FactorID)
  FROM tbl_Factor_Header AS H
 WHERE H.FactorID = FUN_SAL_WorkNow.FactorID
$$;

-- The saved invoice whose goods rows the work table (Tables[1]) holds exactly,
-- as its save stores them (empty rows left out; goods, quantities, prices,
-- discounts and descriptions), looked for among the invoices holding the
-- first row; NULL for none.
CREATE OR REPLACE FUNCTION FUN_SAL_WorkMatch(Tables text[])
RETURNS bigint
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vRows text[];
  vGoods text;
  vTedad numeric;
BEGIN
  EXECUTE format(
    'SELECT array_agg(ROW(GoodsCode, Tedad, Price, GoodsDiscont, GoodsComment)::text ORDER BY ID),
            (array_agg(GoodsCode ORDER BY ID))[1], (array_agg(Tedad ORDER BY ID))[1]
       FROM (SELECT ID, btrim(GoodsCode) AS GoodsCode, trim_scale(COALESCE(Tedad, 0)) AS Tedad,
                    trim_scale(COALESCE(Price, 0)) AS Price, trim_scale(COALESCE(GoodsDiscont, 0)) AS GoodsDiscont,
                    COALESCE(GoodsComment, '''') AS GoodsComment, COALESCE(TAXGoods, 0) + COALESCE(OtherTAX, 0) AS Tax
               FROM %s) AS L
      WHERE NOT (NULLIF(GoodsCode, '''') IS NULL AND Tedad = 0 AND Price = 0 AND GoodsDiscont = 0 AND Tax = 0)',
    FUN_QuoteTempTable(Tables[1]))
    INTO vRows, vGoods, vTedad;
  IF vRows IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT C.FactorID
            FROM (SELECT DISTINCT F.FactorID FROM tbl_Factor_Detail AS F
                   WHERE F.GoodsCode = vGoods AND F.Tedad = vTedad) AS C
           WHERE ARRAY(SELECT ROW(D.GoodsCode, trim_scale(D.Tedad), trim_scale(COALESCE(D.Price, 0)),
                                  trim_scale(COALESCE(D.GoodsDiscont, 0)), COALESCE(D.GoodsComment, ''))::text
                         FROM tbl_Factor_Detail AS D WHERE D.FactorID = C.FactorID ORDER BY D.ID) = vRows
           ORDER BY C.FactorID
           LIMIT 1);
END
$$;

-- Leaves in the two work tables exactly the rows and visitors of invoice
-- Factor_NUM of the title and year (nothing when there is no such invoice), as
-- that invoice's (FUN_WorkOriginSet). Rows the user typed and did not save go
-- only when bDropUnsaved says the user dropped them (FUN_WorkLoadGuard);
-- otherwise the load is refused. A goods row of a sale whose packets' print is
-- fixed is named as its packets name it (FUN_MOVADIAN_SaleGoodsKept).
DROP FUNCTION IF EXISTS SP_SAL_FillFactor(bigint, integer, bigint, text, text);
CREATE OR REPLACE FUNCTION SP_SAL_FillFactor(Factor_NUM bigint, TitleCode integer, iYearCode bigint,
                                             TEMPFactorTable text, TEMPDealer text,
                                             bDropUnsaved boolean DEFAULT false)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  ft text := FUN_QuoteTempTable(TEMPFactorTable);
  dt text := FUN_QuoteTempTable(TEMPDealer);
  vID bigint;
BEGIN
  PERFORM FUN_WorkLoadGuard('sal', ARRAY[TEMPFactorTable, TEMPDealer], bDropUnsaved);
  PERFORM FUN_WorkClear(ARRAY[TEMPFactorTable, TEMPDealer]);
  SELECT H.FactorID INTO vID FROM tbl_Factor_Header AS H
   WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_FillFactor.TitleCode
     AND H.Factor_Num = SP_SAL_FillFactor.Factor_NUM;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  EXECUTE format(
    'INSERT INTO %s (StoreCode, CostCode, GoodsCode, GoodsName, GoodsUnit, TedadFari, Tedad, Price, PercentDiscont,
                     GoodsDiscont, TAXGoods, OtherTAX, GoodsComment, Width, Length, Thickness, Area,
                     SADERAT_Vazn, SADERAT_Arz, SADERAT_ArzKind, SADERAT_ArzRate, SADERAT_ArzeshRiali,
                     SADERAT_ArzeshArzi, GOLD_Ojrat, GOLD_Sod, GOLD_Amalkary, GOLD_Sum, GOLD_TAXOjrat)
     SELECT D.StoreCode, D.CostCode, D.GoodsCode, COALESCE(K.GoodsName, G.CName), U.CName, D.TedadFari, D.Tedad, D.Price,
            D.PercentDiscont,
            D.GoodsDiscont, D.TAXGoods, D.OtherTAX, D.GoodsComment, D.Width, D.Length, D.Thickness, D.Area,
            D.SADERAT_Vazn, D.SADERAT_Arz, D.SADERAT_ArzKind, D.SADERAT_ArzRate, D.SADERAT_ArzeshRiali,
            D.SADERAT_ArzeshArzi, D.GOLD_Ojrat, D.GOLD_Sod, D.GOLD_Amalkary, D.GOLD_Sum, D.GOLD_TAXOjrat
       FROM tbl_Factor_Detail AS D
       LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
       LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
       LEFT JOIN FUN_MOVADIAN_SaleGoodsKept($1) AS K ON K.GoodsCode = D.GoodsCode
      WHERE D.FactorID = $1
      ORDER BY D.ID', ft)
  USING vID;
  EXECUTE format(
    'INSERT INTO %s (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC)
     SELECT V.KolCode, V.MoeenCode, V.Taf1Code, V.Taf2Code, V.HesabName, V.PRCT, V.PRC
       FROM tbl_Dealer AS V WHERE V.FactorID = $1 ORDER BY V.ID', dt)
  USING vID;
  PERFORM FUN_WorkOriginSet(ARRAY[TEMPFactorTable, TEMPDealer], vID, Factor_NUM, FUN_SAL_FactorStamp(vID),
                            TitleCode::text);
END
$$;

-- ---------------------------------------------------------------- voucher

-- Writes, replaces or removes the voucher of invoice iFactorID from its saved
-- header, rows and visitors, by the posting rule of database/README.md. The
-- voucher keeps its number on an edit; a new one takes the year's next number
-- under the ledger's voucher lock. Refuses a line whose account does not exist,
-- naming the box it came from, or the system role and the window that sets it.
CREATE OR REPLACE FUNCTION FUN_SAL_PostFactor(iFactorID bigint, bPost boolean, bPostDealer boolean,
                                              UserID integer, sDate text, sTime text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  h record;
  vKind integer;
  vName text;
  vText text;
  s integer;          -- +1: the party is debited
  vDisc text;
  vVat text;
  a record;
  vDocID bigint;
  vDocNum bigint;
  vBad record;
BEGIN
  SELECT F.*, K.FactorKind, K.FactorName, K.ShowTaraf INTO h
    FROM tbl_Factor_Header AS F JOIN tbl_FactorKind AS K ON K.Code = F.TitleCode
   WHERE F.FactorID = iFactorID;
  vKind := h.FactorKind;
  vName := COALESCE(h.FactorName, '');
  vText := vName || ' شماره ' || h.Factor_Num;
  s := CASE WHEN FUN_SAL_PartyIsDebtor(vKind) THEN 1 ELSE -1 END;
  IF FUN_SAL_IsSaleSide(vKind) THEN
    vDisc := 'SaleDiscont'; vVat := 'VAT_Sale';
  ELSE
    vDisc := 'BuyDiscont'; vVat := 'VAT_Buy';
  END IF;

  -- signed amounts: positive goes to Bed, negative to Bes. Role: the box a line's
  -- account comes from; KindCode: the system role it comes from, if any.
  CREATE TEMP TABLE IF NOT EXISTS tmp_SalePost (
    RowNo serial, Role text, KindCode text, Kol bigint, Moeen bigint, FirstTaf bigint, SecondTaf bigint,
    CostCode integer, Comment text, Amount numeric
  ) ON COMMIT DROP;
  TRUNCATE tmp_SalePost;

  IF bPost THEN
    -- the sums of the rows, as the header keeps them
    SELECT F.Rows_BefDis AS Gross, F.Rows_Dis AS RowDisc, F.Rows_Tax AS Tax
      INTO a
      FROM tbl_Factor_Header AS F WHERE F.FactorID = iFactorID;

    -- the party: the net amount
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    VALUES (CASE WHEN vKind IN (1, 4) THEN 'حساب مشتری' WHEN vKind IN (2, 3) THEN 'حساب خریدار' ELSE 'حساب شخص' END,
            COALESCE(h.Hesab_K, 0), COALESCE(h.Hesab_M, 0), COALESCE(h.Hesab_T1, 0),
            COALESCE(h.Hesab_T2, 0), NULL, vText,
            s * (a.Gross - a.RowDisc - COALESCE(h.TotalDiscont, 0) + a.Tax));

    -- the goods: each row's amount on the goods' own account, else on the
    -- counter-account, summed per account and cost centre (a title without the
    -- counter-account box sends its base kind's system role)
    INSERT INTO tmp_SalePost (Role, KindCode, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT CASE WHEN G.Linked THEN 'حساب کالا' ELSE 'طرف حساب' END,
           CASE WHEN NOT G.Linked AND COALESCE(h.ShowTaraf, 0) = 0 THEN FUN_SAL_DefaultTarafRole(vKind) END,
           G.K, G.M, G.T1, G.T2, G.CostCode, vText, -s * SUM(G.Amount)
      FROM (SELECT COALESCE(GD.Kol, 0) <> 0 AS Linked,
                   CASE WHEN COALESCE(GD.Kol, 0) <> 0 THEN GD.Kol ELSE COALESCE(h.Taraf_K, 0) END AS K,
                   CASE WHEN COALESCE(GD.Kol, 0) <> 0 THEN COALESCE(GD.Moeen, 0) ELSE COALESCE(h.Taraf_M, 0) END AS M,
                   CASE WHEN COALESCE(GD.Kol, 0) <> 0 THEN COALESCE(GD.Taf1, 0) ELSE COALESCE(h.Taraf_T1, 0) END AS T1,
                   CASE WHEN COALESCE(GD.Kol, 0) <> 0 THEN COALESCE(GD.Taf2, 0) ELSE COALESCE(h.Taraf_T2, 0) END AS T2,
                   NULLIF(D.CostCode, 0) AS CostCode, D.ID, trunc(D.Tedad * D.Price) AS Amount
              FROM tbl_Factor_Detail AS D
              LEFT JOIN tbl_Goods AS GD ON GD.Code = D.GoodsCode
             WHERE D.FactorID = iFactorID) AS G
     GROUP BY G.Linked, G.K, G.M, G.T1, G.T2, G.CostCode
     ORDER BY MIN(G.ID);

    IF a.RowDisc + COALESCE(h.TotalDiscont, 0) <> 0 THEN
      INSERT INTO tmp_SalePost (Role, KindCode, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
      SELECT 'تخفیف', vDisc, X.K, X.M, X.T1, X.T2, NULL, 'تخفیف ' || vText, s * (a.RowDisc + COALESCE(h.TotalDiscont, 0))
        FROM FUN_SAL_SystemHesab(vDisc) AS X;
    END IF;
    IF a.Tax <> 0 THEN
      INSERT INTO tmp_SalePost (Role, KindCode, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
      SELECT 'مالیات', vVat, X.K, X.M, X.T1, X.T2, NULL, 'مالیات و عوارض ' || vText, -s * a.Tax
        FROM FUN_SAL_SystemHesab(vVat) AS X;
    END IF;
  END IF;

  IF bPostDealer AND EXISTS (SELECT 1 FROM tbl_Dealer WHERE FactorID = iFactorID AND PRC <> 0) THEN
    -- each visitor's commission: the expense against the visitor
    INSERT INTO tmp_SalePost (Role, KindCode, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT 'کارمزد ویزیتور', 'Karmozd', X.K, X.M, X.T1, X.T2, NULL, 'کارمزد ویزیتور ' || vText, s * V.PRC
      FROM tbl_Dealer AS V CROSS JOIN FUN_SAL_SystemHesab('Karmozd') AS X
     WHERE V.FactorID = iFactorID AND V.PRC <> 0
     ORDER BY V.ID;
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT 'حساب ویزیتور', V.KolCode, V.MoeenCode, V.Taf1Code, V.Taf2Code, NULL,
           'کارمزد ویزیتور ' || vText, -s * V.PRC
      FROM tbl_Dealer AS V
     WHERE V.FactorID = iFactorID AND V.PRC <> 0
     ORDER BY V.ID;
  END IF;

  DELETE FROM tmp_SalePost WHERE Amount = 0;

  SELECT P.* INTO vBad FROM tmp_SalePost AS P
   WHERE NOT FUN_ACC_HesabExists(P.Kol, P.Moeen, P.FirstTaf, P.SecondTaf)
   ORDER BY P.RowNo LIMIT 1;
  IF FOUND THEN
    IF vBad.KindCode IS NOT NULL THEN
      RAISE EXCEPTION '%', FUN_SAL_SystemRoleRefusal(vBad.KindCode, vBad.Kol, vBad.Moeen, vBad.FirstTaf, vBad.SecondTaf)
        USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF COALESCE(vBad.Kol, 0) = 0 THEN
      RAISE EXCEPTION '% تعیین نشده است', vBad.Role USING ERRCODE = 'foreign_key_violation';
    END IF;
    RAISE EXCEPTION 'حساب %-%-%-% (%) وجود ندارد', vBad.Kol, COALESCE(vBad.Moeen, 0), COALESCE(vBad.FirstTaf, 0),
      COALESCE(vBad.SecondTaf, 0), vBad.Role USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF (SELECT COALESCE(SUM(Amount), 0) FROM tmp_SalePost) <> 0 THEN
    RAISE EXCEPTION 'سند فاکتور % تراز نیست', vText USING ERRCODE = 'check_violation';
  END IF;

  SELECT D.SanadID, D.Sanad_Num INTO vDocID, vDocNum FROM tbl_Document_Header AS D
   WHERE D.FactorID = iFactorID ORDER BY D.SanadID LIMIT 1 FOR UPDATE;

  IF NOT EXISTS (SELECT 1 FROM tmp_SalePost) THEN
    -- nothing to post (any more)
    DELETE FROM tbl_Document_Header WHERE FactorID = iFactorID;
    RETURN;
  END IF;

  IF vDocID IS NULL THEN
    PERFORM FUN_ACC_LockSanadNumber(h.YearCode);
    vDocNum := FUN_GETMAX_SanadNumber(h.YearCode);
    INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable,
                                     FactorID, UserID_REG, DateTime_REG, Time_REG, UserID_Edit, DateTime_Edit, Time_EDIT)
    VALUES (h.YearCode, vDocNum, h.Factor_Date, LEFT(vText, 500), 2, 1, 0,
            iFactorID, UserID, sDate, sTime, UserID, sDate, sTime)
    RETURNING SanadID INTO vDocID;
  ELSE
    UPDATE tbl_Document_Header
       SET Sanad_Date = h.Factor_Date, SanadComment = LEFT(vText, 500), SanadKind = 2, SanadTaraz = 1, Editable = 0,
           UserID_Edit = UserID, DateTime_Edit = sDate, Time_EDIT = sTime
     WHERE SanadID = vDocID;
    DELETE FROM tbl_Document_Detail WHERE SanadID = vDocID;
    -- one voucher per invoice
    DELETE FROM tbl_Document_Header WHERE FactorID = iFactorID AND SanadID <> vDocID;
  END IF;

  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment,
                                   Bed, Bes, TIK, RizGardesh)
  SELECT h.YearCode, vDocID, P.Kol, P.Moeen, P.FirstTaf, P.SecondTaf, P.CostCode, LEFT(P.Comment, 255),
         GREATEST(P.Amount, 0), GREATEST(-P.Amount, 0), 0, 1
    FROM tmp_SalePost AS P ORDER BY P.RowNo;
END
$$;

-- The title of production's consumption invoices: the system title 13,
-- another consumption title only when it is gone; NULL when there is none.
CREATE OR REPLACE FUNCTION FUN_SAL_MasrafTitle()
RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT K.Code FROM tbl_FactorKind AS K WHERE K.FactorKind = 11 ORDER BY K.Code <> 13, K.Code LIMIT 1 $$;

-- ---------------------------------------------------------------- save

-- Stores a new invoice (iNEW_EDIT 0) or replaces a saved one (1) from the two
-- work tables, with its stock movement, its production consumption invoice and
-- its voucher. The title's row decides the rows' stock direction (IO), the
-- stock policy, whether tax is charged, whether visitors are kept and what
-- posts; the @IO argument is not read. Each row's tax is worked out again here
-- (FUN_SAL_RowTax), whatever the work table holds: at the catalogue's rate, or
-- for a sale whose packets' print is fixed (FUN_MOVADIAN_SaleFixed), at the
-- rate kept for the goods item (tbl_MovadianSaleGoods). Each rate is read once, and a sale keeps the rate
-- its rows were reckoned at (FUN_MOVADIAN_KeepSale): a rate changed meanwhile
-- by another computer's goods save reaches the save whole or not at all
-- (the catalogue is not locked). A new invoice keeps the
-- number sent when it is free, else takes the first free one above it; the
-- final number comes back in Return_FactorNumber. Refused, with nothing
-- written and a Persian message naming the box and the row as the grid counts
-- it: an unknown title or year, a date that is not a whole Solar date inside
-- the year, an edit of an invoice that is not there (any more), no rows, a row
-- without goods code or of an unknown goods item, a quantity not above zero, a
-- negative price, discount or percent, a row discount above its row's amount,
-- an invoice discount below zero or above the total after row discounts, a
-- text or an amount too large for its column, a stock-moving goods row (not a
-- service) without a store, a store that does not exist, a transfer or production without its
-- second store, stock taken below zero under stock policy 3, a voucher line on
-- an account that does not exist. Rows without store or cost centre take the
-- header's. The stores the invoice names are held until the commit, so a
-- storehouse deletion waits for the save (and then refuses) or the save waits
-- for the deletion (and then refuses). Visitors are kept only on titles that
-- record them; the visitor work table is emptied and the goods rows left in
-- theirs are then the saved invoice's (FUN_WorkOriginSet). The tax submission: an
-- edit is refused while a submission record of the invoice awaits the
-- authority's answer (FUN_MOVADIAN_AnswerAwaited), and an edit of an invoice
-- the authority accepted adds its correction record when what its packet
-- carries changed (FUN_MOVADIAN_InvoiceSaved), whose notice comes back in
-- Return_TaxNotice.
DROP FUNCTION IF EXISTS SP_SAL_SaveFactor(integer, bigint, bigint, text, integer, text, bigint, bigint, bigint, bigint,
                                          bigint, bigint, bigint, bigint, bigint, bigint, bigint, integer, numeric,
                                          numeric, text, integer, text, text, integer, text, text, integer, text, text);
CREATE OR REPLACE FUNCTION SP_SAL_SaveFactor(
  iNEW_EDIT integer, iYearCode bigint, Factor_Num bigint, Factor_Date text, TitleCode integer, Number text,
  Hesab_K bigint, Hesab_M bigint, Hesab_T1 bigint, Hesab_T2 bigint,
  Taraf_K bigint, Taraf_M bigint, Taraf_T1 bigint, Taraf_T2 bigint,
  Store bigint, StoreMaghsad bigint, Cost bigint, IO integer, DiscontPercent numeric, TotalDiscont numeric,
  FactorComment text, UserID_REG integer, Date_REG text, Time_REG text,
  UserID_Edit integer, Date_Edit text, Time_Edit text, CalcTAX integer,
  TEMPFactorTable text, TEMPDealer text,
  OUT Return_FactorNumber bigint, OUT Return_TaxNotice text)
LANGUAGE plpgsql AS
$$
DECLARE
  ft text := FUN_QuoteTempTable(TEMPFactorTable);
  dt text := FUN_QuoteTempTable(TEMPDealer);
  vTitle tbl_FactorKind%ROWTYPE;
  vID bigint;
  vNum bigint;
  vOldMasraf bigint;
  vMoves boolean;
  vTaxOn boolean;
  vDisc numeric;
  vSum record;
  vRow record;
  vBad record;
  vBefore jsonb := '[]';
  vBeforeMasraf jsonb := '[]';
  vMasrafTitle tbl_FactorKind%ROWTYPE;
  vMasrafID bigint;
  vMasrafNum bigint;
  vRefusal text;
  vPrintBefore text;
BEGIN
  -- the work tables first, held until the commit, so what is emptied and
  -- marked below is what was saved (FUN_WorkGuard)
  PERFORM FUN_WorkGuard('sal', ARRAY[TEMPFactorTable, TEMPDealer], true);
  -- the year's stock lock shared, then the title (and a production's
  -- consumption title) shared before it is read: the save writes rows that
  -- take their title's kind, and a change of that kind locks the title, then
  -- the headers of its invoices and their rows (FUN_SAL_TitleGivesKind). So
  -- either waits for the other whole, and the save reads the kind as it is.
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode::integer], true);
  SELECT K.* INTO vTitle FROM tbl_FactorKind AS K WHERE K.Code = SP_SAL_SaveFactor.TitleCode FOR SHARE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'عنوان فاکتور % وجود ندارد', TitleCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF vTitle.FactorKind = 12 THEN
    PERFORM 1 FROM tbl_FactorKind AS K WHERE K.Code = FUN_SAL_MasrafTitle() FOR SHARE;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tbl_FinancialYears WHERE Code = iYearCode) THEN
    RAISE EXCEPTION 'سال مالی % وجود ندارد', iYearCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  vMoves := COALESCE(vTitle.IO, 0) IN (1, 2) OR vTitle.FactorKind IN (9, 12);
  -- tax is charged when the invoice's switch is on and its title calculates tax
  vTaxOn := COALESCE(CalcTAX, 0) <> 0 AND COALESCE(vTitle.IsCalcTAX, 0) = 1;

  -- the header's boxes, named as the invoice window labels them
  PERFORM FUN_CheckYearDate(iYearCode, Factor_Date, 'تاریخ فاکتور');
  PERFORM FUN_CheckText(Number, 'شماره', 100);
  PERFORM FUN_CheckText(FactorComment, 'توضیحات', 500);
  PERFORM FUN_CheckNumber(DiscontPercent, 'درصد تخفیف کلی', 5, 2);
  IF DiscontPercent > 100 THEN
    RAISE EXCEPTION 'درصد تخفیف کلی نمی تواند بیشتر از 100 باشد' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckAmount(TotalDiscont, 'تخفیف کلی');

  -- the rows as typed, numbered as the grid numbers them; a row left empty by
  -- the grid is dropped. Columns without limits, so a value too large for its
  -- column is refused below by name rather than by the cast.
  CREATE TEMP TABLE IF NOT EXISTS tmp_SaveFactorRows (
    RowNo bigint, StoreCode bigint, CostCode bigint, GoodsCode text, TedadFari numeric, Tedad numeric,
    Price numeric, PercentDiscont numeric, GoodsDiscont numeric, TAXGoods numeric, OtherTAX numeric,
    GoodsComment text, Width numeric, Length numeric, Thickness numeric, Area numeric,
    SADERAT_Vazn numeric, SADERAT_Arz numeric, SADERAT_ArzKind text, SADERAT_ArzRate numeric,
    SADERAT_ArzeshRiali numeric, SADERAT_ArzeshArzi numeric, GOLD_Ojrat numeric, GOLD_Sod numeric,
    GOLD_Amalkary numeric, GOLD_Sum numeric, GOLD_TAXOjrat numeric,
    Rate numeric  -- the VAT rate the row's VAT is reckoned at
  ) ON COMMIT DROP;
  TRUNCATE tmp_SaveFactorRows;
  EXECUTE format(
    'INSERT INTO tmp_SaveFactorRows
     SELECT W.* FROM (
       SELECT row_number() OVER (ORDER BY ID), NULLIF(StoreCode, 0), NULLIF(CostCode, 0),
              NULLIF(btrim(GoodsCode), ''''), TedadFari, COALESCE(Tedad, 0), COALESCE(Price, 0), PercentDiscont,
              COALESCE(GoodsDiscont, 0), COALESCE(TAXGoods, 0), COALESCE(OtherTAX, 0), GoodsComment, Width, Length,
              Thickness, Area, SADERAT_Vazn, SADERAT_Arz, SADERAT_ArzKind, SADERAT_ArzRate, SADERAT_ArzeshRiali,
              SADERAT_ArzeshArzi, GOLD_Ojrat, GOLD_Sod, GOLD_Amalkary, GOLD_Sum, GOLD_TAXOjrat
         FROM %s) AS W (RowNo, StoreCode, CostCode, GoodsCode, TedadFari, Tedad, Price, PercentDiscont,
                        GoodsDiscont, TAXGoods, OtherTAX)
      WHERE NOT (W.GoodsCode IS NULL AND W.Tedad = 0 AND W.Price = 0 AND W.GoodsDiscont = 0 AND W.TAXGoods = 0
                 AND W.OtherTAX = 0)', ft);
  UPDATE tmp_SaveFactorRows SET StoreCode = NULLIF(Store, 0) WHERE StoreCode IS NULL;
  UPDATE tmp_SaveFactorRows SET CostCode = NULLIF(Cost, 0) WHERE CostCode IS NULL;

  IF NOT EXISTS (SELECT 1 FROM tmp_SaveFactorRows) THEN
    RAISE EXCEPTION 'فاکتور خالی می باشد' USING ERRCODE = 'check_violation';
  END IF;
  SELECT R.RowNo INTO vBad FROM tmp_SaveFactorRows AS R WHERE R.GoodsCode IS NULL ORDER BY R.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'کد کالای ردیف % وارد نشده است', vBad.RowNo USING ERRCODE = 'check_violation';
  END IF;
  SELECT R.GoodsCode INTO vBad FROM tmp_SaveFactorRows AS R
   WHERE NOT EXISTS (SELECT 1 FROM tbl_Goods AS G WHERE G.Code = R.GoodsCode)
   ORDER BY R.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'کالایی با کد «%» وجود ندارد', vBad.GoodsCode USING ERRCODE = 'foreign_key_violation';
  END IF;

  -- each row's tax by the title's rule, whatever the window sent, at the
  -- catalogue's rate read once: the rate kept is the one reckoned with
  UPDATE tmp_SaveFactorRows AS R
     SET Rate = COALESCE(G.Tax, 0),
         (TAXGoods, OtherTAX) = (SELECT T.TAXGoods, T.OtherTAX
                                   FROM FUN_SAL_RowTax(vTaxOn, COALESCE(G.Tax, 0), G.Avarez, G.OtherTAXMoney, R.Tedad,
                                                       R.Price, R.GoodsDiscont) AS T)
    FROM tbl_Goods AS G
   WHERE G.Code = R.GoodsCode;

  -- each row, in the grid's order, named by the grid's column titles. One
  -- statement finds the rows that may break a rule below (each check's own
  -- bounds), and only they are checked box by box: eight statements a row made
  -- a 500-row save run 4,000 of them
  FOR vRow IN SELECT R.* FROM (SELECT R.*, trunc(R.Tedad * R.Price) AS Amount FROM tmp_SaveFactorRows AS R) AS R
               WHERE R.Tedad <= 0 OR round(R.Tedad, 3) >= 10::numeric ^ 15
                  OR R.TedadFari < 0 OR round(R.TedadFari, 3) >= 10::numeric ^ 15
                  OR R.Price < 0 OR round(R.Price, 2) >= 10::numeric ^ 23
                  OR R.PercentDiscont < 0 OR R.PercentDiscont > 100
                  OR R.GoodsDiscont < 0 OR round(R.GoodsDiscont) >= 10::numeric ^ 25
                  OR R.Amount < 0 OR R.Amount >= 10::numeric ^ 25 OR R.GoodsDiscont > R.Amount
                  OR R.TAXGoods < 0 OR round(R.TAXGoods) >= 10::numeric ^ 25
                  OR R.OtherTAX < 0 OR round(R.OtherTAX) >= 10::numeric ^ 25
                  OR char_length(R.GoodsComment) > 255
               ORDER BY R.RowNo LOOP
    PERFORM FUN_CheckNumber(vRow.Tedad, 'تعداد', 18, 3, false, vRow.RowNo::integer);
    PERFORM FUN_CheckNumber(vRow.TedadFari, 'تعداد فرعی', 18, 3, true, vRow.RowNo::integer);
    PERFORM FUN_CheckNumber(vRow.Price, 'قیمت', 25, 2, true, vRow.RowNo::integer);
    PERFORM FUN_CheckNumber(vRow.PercentDiscont, 'درصد تخفیف', 5, 2, true, vRow.RowNo::integer);
    IF vRow.PercentDiscont > 100 THEN
      RAISE EXCEPTION 'درصد تخفیف ردیف % نمی تواند بیشتر از 100 باشد', vRow.RowNo USING ERRCODE = 'check_violation';
    END IF;
    PERFORM FUN_CheckAmount(vRow.GoodsDiscont, 'تخفیف', true, vRow.RowNo::integer);
    PERFORM FUN_CheckAmount(vRow.Amount, 'مبلغ قبل از تخفیف', true, vRow.RowNo::integer);
    IF vRow.GoodsDiscont > vRow.Amount THEN
      RAISE EXCEPTION 'تخفیف ردیف % بیشتر از مبلغ قبل از تخفیف آن (%) است', vRow.RowNo, vRow.Amount
        USING ERRCODE = 'check_violation';
    END IF;
    PERFORM FUN_CheckAmount(vRow.TAXGoods, 'مالیات', true, vRow.RowNo::integer);
    PERFORM FUN_CheckAmount(vRow.OtherTAX, 'سایر مالیات', true, vRow.RowNo::integer);
    PERFORM FUN_CheckText(vRow.GoodsComment, 'شرح', 255, vRow.RowNo::integer);
  END LOOP;

  -- the invoice's own discount lies between 0 and what the rows come to after
  -- their own discounts; the whole invoice fits an amount
  SELECT SUM(trunc(R.Tedad * R.Price)) AS Gross, SUM(R.GoodsDiscont) AS RowDisc,
         SUM(R.TAXGoods + R.OtherTAX) AS Tax
    INTO vSum FROM tmp_SaveFactorRows AS R;
  PERFORM FUN_CheckAmount(vSum.Gross, 'جمع کل');
  vDisc := round(COALESCE(TotalDiscont, 0));
  IF vDisc > vSum.Gross - vSum.RowDisc THEN
    RAISE EXCEPTION 'تخفیف کلی (%) نمی تواند بیشتر از جمع کل پس از تخفیف ردیفی (%) باشد', vDisc,
      vSum.Gross - vSum.RowDisc USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckAmount(vSum.Gross - vSum.RowDisc - vDisc + vSum.Tax, 'خالص فاکتور');

  -- every lock the save needs before its first write, in the order every save
  -- and delete takes them, so two transactions that each save or delete one
  -- invoice never wait for each other in a circle (one that goes on to save
  -- another invoice may: see FUN_SAL_LockGoodsStock): the year's stock lock
  -- shared and the titles (taken above); the numbers of the title and, for
  -- production, of its consumption title, in code order; the invoice and its
  -- consumption invoice; the stock; the stores; the tax records' serial
  FOR vRow IN SELECT T.Code FROM (SELECT SP_SAL_SaveFactor.TitleCode AS Code
                                  UNION SELECT FUN_SAL_MasrafTitle() WHERE vTitle.FactorKind = 12) AS T
               WHERE T.Code IS NOT NULL ORDER BY T.Code LOOP
    PERFORM FUN_SAL_LockFactorNumber(iYearCode, vRow.Code);
  END LOOP;
  IF iNEW_EDIT = 1 THEN
    SELECT H.FactorID, H.Factor_Num, H.MasrafFactorID INTO vID, vNum, vOldMasraf FROM tbl_Factor_Header AS H
     WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_SaveFactor.TitleCode
       AND H.Factor_Num = SP_SAL_SaveFactor.Factor_Num
     FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'فاکتور شماره % در این سال مالی وجود ندارد (ممکن است حذف شده باشد)', Factor_Num
        USING ERRCODE = 'no_data_found';
    END IF;
    PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vOldMasraf FOR UPDATE;
    -- a send holds the invoice until its packet is marked, so what it sent is
    -- seen here
    vRefusal := FUN_MOVADIAN_AnswerAwaited(ARRAY[vID, vOldMasraf], false);
    IF vRefusal IS NOT NULL THEN
      RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'object_not_in_prerequisite_state';
    END IF;
    -- a sale whose print is fixed (FUN_MOVADIAN_SaleFixed) keeps the VAT
    -- rate kept for each goods item it holds or held (a row that left it and
    -- came back too): a catalogue rate changed after it changes none of it
    IF vTitle.FactorKind = 1 AND FUN_MOVADIAN_SaleFixed(vID) THEN
      UPDATE tmp_SaveFactorRows AS R
         SET Rate = K.Tax,
             (TAXGoods, OtherTAX) = (SELECT T.TAXGoods, T.OtherTAX
                                       FROM FUN_SAL_RowTax(vTaxOn, K.Tax, G.Avarez, G.OtherTAXMoney, R.Tedad, R.Price,
                                                           R.GoodsDiscont) AS T)
        FROM tbl_MovadianSaleGoods AS K, tbl_Goods AS G
       WHERE K.FactorID = vID AND K.GoodsCode = R.GoodsCode AND G.Code = R.GoodsCode;
      SELECT SUM(R.TAXGoods + R.OtherTAX) INTO vSum.Tax FROM tmp_SaveFactorRows AS R;
      PERFORM FUN_CheckAmount(vSum.Gross - vSum.RowDisc - vDisc + vSum.Tax, 'خالص فاکتور');
    END IF;
    vBefore := FUN_SAL_StockMoves(vID);
    IF vOldMasraf IS NOT NULL THEN
      vBeforeMasraf := FUN_SAL_StockMoves(vOldMasraf);
    END IF;
  END IF;
  -- every goods item the change touches, old rows and new, the production's
  -- materials too, in one call
  PERFORM FUN_SAL_LockStock(iYearCode::integer,
                            FUN_SAL_FactorGoods(ARRAY[vID, vOldMasraf])
                            || ARRAY(SELECT R.GoodsCode FROM tmp_SaveFactorRows AS R)
                            || ARRAY(SELECT F.MasrafGoods::text FROM tmp_SaveFactorRows AS R
                                       JOIN tbl_FormolTolid AS F ON F.TolidGoods = R.GoodsCode
                                      WHERE vTitle.FactorKind = 12),
                            (FUN_SAL_StockPolicy3(TitleCode)).bAny);

  -- the stores, held until the commit; a store deleted meanwhile is not found
  PERFORM 1 FROM tbl_StoreHouse AS S
   WHERE S.Code IN (SELECT R.StoreCode FROM tmp_SaveFactorRows AS R UNION SELECT NULLIF(StoreMaghsad, 0))
   ORDER BY S.Code
     FOR KEY SHARE;
  IF vMoves THEN
    -- a service carries no stock, so it needs no store
    SELECT R.RowNo INTO vBad FROM tmp_SaveFactorRows AS R
      JOIN tbl_Goods AS G ON G.Code = R.GoodsCode AND COALESCE(G.IsService, 0) = 0
     WHERE R.StoreCode IS NULL ORDER BY R.RowNo LIMIT 1;
    IF FOUND THEN
      RAISE EXCEPTION 'انبار ردیف % مشخص نشده است', vBad.RowNo USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  SELECT X.StoreCode INTO vBad
    FROM (SELECT R.RowNo, R.StoreCode FROM tmp_SaveFactorRows AS R
          UNION ALL SELECT 0, NULLIF(StoreMaghsad, 0)) AS X
   WHERE X.StoreCode IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tbl_StoreHouse AS S WHERE S.Code = X.StoreCode)
   ORDER BY X.RowNo = 0, X.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'انبار % وجود ندارد', vBad.StoreCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF vTitle.FactorKind = 9 AND COALESCE(StoreMaghsad, 0) = 0 THEN
    RAISE EXCEPTION 'انبار مقصد را  مشخص نمایید' USING ERRCODE = 'check_violation';
  END IF;
  IF iNEW_EDIT = 1 AND EXISTS (SELECT 1 FROM tbl_Movadian AS M WHERE M.FactorID = vID) THEN
    -- what its packet carried before the save, to tell an edit that changes it
    vPrintBefore := FUN_MOVADIAN_BooksPrint(vID);
  END IF;

  IF iNEW_EDIT = 1 THEN
    UPDATE tbl_Factor_Header AS H
       SET Factor_Date = SP_SAL_SaveFactor.Factor_Date, Number = SP_SAL_SaveFactor.Number,
           Hesab_K = SP_SAL_SaveFactor.Hesab_K, Hesab_M = SP_SAL_SaveFactor.Hesab_M,
           Hesab_T1 = SP_SAL_SaveFactor.Hesab_T1, Hesab_T2 = SP_SAL_SaveFactor.Hesab_T2,
           Taraf_K = SP_SAL_SaveFactor.Taraf_K, Taraf_M = SP_SAL_SaveFactor.Taraf_M,
           Taraf_T1 = SP_SAL_SaveFactor.Taraf_T1, Taraf_T2 = SP_SAL_SaveFactor.Taraf_T2,
           StoreMaghsad = SP_SAL_SaveFactor.StoreMaghsad, DiscontPercent = SP_SAL_SaveFactor.DiscontPercent,
           TotalDiscont = COALESCE(SP_SAL_SaveFactor.TotalDiscont, 0), FactorComment = SP_SAL_SaveFactor.FactorComment,
           CalcTAX = CASE WHEN vTaxOn THEN 1 ELSE 0 END, UserID_Edit = SP_SAL_SaveFactor.UserID_Edit,
           Date_Edit = SP_SAL_SaveFactor.Date_Edit, Time_Edit = SP_SAL_SaveFactor.Time_Edit
     WHERE H.FactorID = vID;
    DELETE FROM tbl_Factor_Detail WHERE FactorID = vID;
    DELETE FROM tbl_Dealer WHERE FactorID = vID;
  ELSE
    vNum := FUN_SAL_FreeFactorNum(iYearCode, TitleCode, Factor_Num);
    INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, Factor_Date, TitleCode, Number,
                                   Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, Taraf_K, Taraf_M, Taraf_T1, Taraf_T2,
                                   StoreMaghsad, DiscontPercent, TotalDiscont, FactorComment, CalcTAX,
                                   UserID_REG, Date_REG, Time_REG, UserID_Edit, Date_Edit, Time_Edit)
    VALUES (iYearCode, vNum, SP_SAL_SaveFactor.Factor_Date, SP_SAL_SaveFactor.TitleCode, SP_SAL_SaveFactor.Number,
            SP_SAL_SaveFactor.Hesab_K, SP_SAL_SaveFactor.Hesab_M, SP_SAL_SaveFactor.Hesab_T1, SP_SAL_SaveFactor.Hesab_T2,
            SP_SAL_SaveFactor.Taraf_K, SP_SAL_SaveFactor.Taraf_M, SP_SAL_SaveFactor.Taraf_T1, SP_SAL_SaveFactor.Taraf_T2,
            SP_SAL_SaveFactor.StoreMaghsad, SP_SAL_SaveFactor.DiscontPercent,
            COALESCE(SP_SAL_SaveFactor.TotalDiscont, 0), SP_SAL_SaveFactor.FactorComment,
            CASE WHEN vTaxOn THEN 1 ELSE 0 END,
            SP_SAL_SaveFactor.UserID_REG, SP_SAL_SaveFactor.Date_REG, SP_SAL_SaveFactor.Time_REG,
            SP_SAL_SaveFactor.UserID_Edit, SP_SAL_SaveFactor.Date_Edit, SP_SAL_SaveFactor.Time_Edit)
    RETURNING FactorID INTO vID;
  END IF;

  INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, TedadFari, Tedad, Price,
                                 PercentDiscont, GoodsDiscont, TAXGoods, OtherTAX, GoodsComment, Width, Length,
                                 Thickness, Area, SADERAT_Vazn, SADERAT_Arz, SADERAT_ArzKind, SADERAT_ArzRate,
                                 SADERAT_ArzeshRiali, SADERAT_ArzeshArzi, GOLD_Ojrat, GOLD_Sod, GOLD_Amalkary,
                                 GOLD_Sum, GOLD_TAXOjrat)
  SELECT vID, iYearCode, COALESCE(R.StoreCode, 0), COALESCE(R.CostCode, 0), R.GoodsCode, COALESCE(vTitle.IO, 0),
         R.TedadFari, R.Tedad, R.Price, R.PercentDiscont, R.GoodsDiscont, R.TAXGoods, R.OtherTAX, R.GoodsComment,
         R.Width, R.Length, R.Thickness, R.Area, R.SADERAT_Vazn, R.SADERAT_Arz, R.SADERAT_ArzKind, R.SADERAT_ArzRate,
         R.SADERAT_ArzeshRiali, R.SADERAT_ArzeshArzi, R.GOLD_Ojrat, R.GOLD_Sod, R.GOLD_Amalkary, R.GOLD_Sum,
         R.GOLD_TAXOjrat
    FROM tmp_SaveFactorRows AS R ORDER BY R.RowNo;
  IF vTitle.FactorKind = 1 THEN
    PERFORM FUN_MOVADIAN_KeepSale(vID, ARRAY(SELECT R.GoodsCode FROM tmp_SaveFactorRows AS R ORDER BY R.RowNo),
                                  ARRAY(SELECT R.Rate FROM tmp_SaveFactorRows AS R ORDER BY R.RowNo));
  END IF;
  IF iNEW_EDIT = 1 THEN
    Return_TaxNotice := FUN_MOVADIAN_InvoiceSaved(vID, vPrintBefore, iYearCode::integer);
  END IF;

  IF vTitle.SabtDealer = 1 THEN
    EXECUTE format(
      'INSERT INTO tbl_Dealer (FactorID, YearCode, KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC)
       SELECT $1, $2, KolCode, COALESCE(MoeenCode, 0), COALESCE(Taf1Code, 0), COALESCE(Taf2Code, 0), HesabName,
              PRCT, COALESCE(PRC, 0)
         FROM %s WHERE COALESCE(KolCode, 0) <> 0 ORDER BY ID', dt)
    USING vID, iYearCode;
  END IF;

  PERFORM FUN_SAL_CheckStock(iYearCode, TitleCode, vBefore, FUN_SAL_StockMoves(vID));

  -- production: the materials of the products' formulas leave the consumption
  -- store on a consumption invoice of its own, which keeps its number
  IF vTitle.FactorKind = 12 THEN
    IF vOldMasraf IS NOT NULL THEN
      SELECT H.Factor_Num INTO vMasrafNum FROM tbl_Factor_Header AS H WHERE H.FactorID = vOldMasraf;
    END IF;
    IF EXISTS (SELECT 1 FROM tmp_SaveFactorRows AS R JOIN tbl_FormolTolid AS F ON F.TolidGoods = R.GoodsCode) THEN
      SELECT K.* INTO vMasrafTitle FROM tbl_FactorKind AS K WHERE K.Code = FUN_SAL_MasrafTitle();
      IF NOT FOUND THEN
        RAISE EXCEPTION 'عنوان فاکتور مصرف تولید وجود ندارد' USING ERRCODE = 'foreign_key_violation';
      END IF;
      IF NOT EXISTS (SELECT 1 FROM tbl_StoreHouse WHERE Code = StoreMaghsad) THEN
        RAISE EXCEPTION 'انبار مصرف را مشخص نمایید' USING ERRCODE = 'check_violation';
      END IF;
      PERFORM FUN_SAL_LockFactorNumber(iYearCode, vMasrafTitle.Code);
      IF vOldMasraf IS NOT NULL THEN
        DELETE FROM tbl_Document_Header WHERE FactorID = vOldMasraf;
        DELETE FROM tbl_Factor_Header WHERE FactorID = vOldMasraf;
      END IF;
      IF vMasrafNum IS NULL
         OR EXISTS (SELECT 1 FROM tbl_Factor_Header AS X
                     WHERE X.YearCode = iYearCode AND X.TitleCode = vMasrafTitle.Code AND X.Factor_Num = vMasrafNum) THEN
        vMasrafNum := FUN_SAL_FreeFactorNum(iYearCode, vMasrafTitle.Code, vMasrafNum);
      END IF;
      INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, Factor_Date, TitleCode, FactorComment, StoreMaghsad,
                                     TotalDiscont, CalcTAX, UserID_REG, Date_REG, Time_REG,
                                     UserID_Edit, Date_Edit, Time_Edit)
      VALUES (iYearCode, vMasrafNum, SP_SAL_SaveFactor.Factor_Date, vMasrafTitle.Code,
              'مصرف ' || COALESCE(vTitle.FactorName, '') || ' شماره ' || vNum, NULL, 0, 0,
              SP_SAL_SaveFactor.UserID_REG, SP_SAL_SaveFactor.Date_REG, SP_SAL_SaveFactor.Time_REG,
              SP_SAL_SaveFactor.UserID_Edit, SP_SAL_SaveFactor.Date_Edit, SP_SAL_SaveFactor.Time_Edit)
      RETURNING FactorID INTO vMasrafID;
      -- material per product row: its quantity for one production run, times
      -- the runs the row produces
      INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price,
                                     GoodsDiscont, TAXGoods, OtherTAX)
      SELECT vMasrafID, iYearCode, StoreMaghsad, COALESCE(R.CostCode, 0), F.MasrafGoods, COALESCE(vMasrafTitle.IO, 0),
             round(R.Tedad * F.Tedad / NULLIF(F.TedadTolid, 0), 3), F.Price, 0, 0, 0
        FROM tmp_SaveFactorRows AS R
        JOIN tbl_FormolTolid AS F ON F.TolidGoods = R.GoodsCode
       WHERE COALESCE(F.TedadTolid, 0) <> 0
       ORDER BY R.RowNo, F.ID;
      UPDATE tbl_Factor_Header SET MasrafFactorID = vMasrafID WHERE FactorID = vID;
      PERFORM FUN_SAL_CheckStock(iYearCode, vMasrafTitle.Code, vBeforeMasraf, FUN_SAL_StockMoves(vMasrafID));
    ELSIF vOldMasraf IS NOT NULL THEN
      DELETE FROM tbl_Document_Header WHERE FactorID = vOldMasraf;
      DELETE FROM tbl_Factor_Header WHERE FactorID = vOldMasraf;
      UPDATE tbl_Factor_Header SET MasrafFactorID = NULL WHERE FactorID = vID;
    END IF;
  END IF;

  PERFORM FUN_SAL_PostFactor(vID, vTitle.SabtSanad = 1 AND vTitle.FactorKind NOT IN (10, 11),
                             vTitle.SabtSanadDealer = 1 AND vTitle.SabtDealer = 1,
                             CASE WHEN iNEW_EDIT = 1 THEN UserID_Edit ELSE UserID_REG END,
                             CASE WHEN iNEW_EDIT = 1 THEN Date_Edit ELSE Date_REG END,
                             CASE WHEN iNEW_EDIT = 1 THEN Time_Edit ELSE Time_REG END);

  -- the next invoice starts without this one's visitors; with the invoice, its
  -- rows in the work table are its own: an end of the program before the
  -- window starts the next invoice offers them nowhere
  PERFORM FUN_WorkClear(ARRAY[TEMPDealer]);
  PERFORM FUN_WorkOriginSet(ARRAY[TEMPFactorTable, TEMPDealer], vID, vNum, FUN_SAL_FactorStamp(vID),
                            TitleCode::text);
  Return_FactorNumber := vNum;
END
$$;

-- ---------------------------------------------------------------- delete

-- Removes invoice Factor_Num of the title and year with everything its save
-- made (rows, visitors, voucher, consumption invoice and its voucher) and its
-- submission records the tax authority never accepted. The work tables are
-- emptied when they hold the invoice's own rows or nothing of the user's;
-- another invoice's unsaved rows stay (FUN_WorkGuard). An invoice the authority accepted keeps its main record and
-- gets its cancellation (FUN_MOVADIAN_InvoiceDeleted; notice in Return_TaxNotice);
-- a cancellation stays. TEMPDealer defaults to this computer's visitor table
-- beside TEMPFactorTable. Refused when the invoice is not there, while a
-- submission record of it awaits the authority's answer
-- (FUN_MOVADIAN_AnswerAwaited), and under stock policy 3 when the stock it
-- brought in is needed (FUN_SAL_CheckStock).
DROP FUNCTION IF EXISTS SP_SAL_DeleteFactor(bigint, bigint, integer, integer, text, text, text, text);
CREATE OR REPLACE FUNCTION SP_SAL_DeleteFactor(iYearCode bigint, Factor_Num bigint, TitleCode integer,
                                               UserID_Delete integer, Date_Delete text, Time_Delete text,
                                               TEMPFactorTable text, TEMPDealer text DEFAULT NULL,
                                               OUT Return_TaxNotice text)
LANGUAGE plpgsql AS
$$
DECLARE
  vDealer text := COALESCE(TEMPDealer,
                           regexp_replace(replace(replace(TEMPFactorTable, '[', ''), ']', ''), 'Factor$', 'Dealer'));
  vID bigint;
  vMasraf bigint;
  vBefore jsonb;
  vRefusal text;
  vOwnRows boolean;
BEGIN
  -- every lock before the first write, in the save's order: the work tables,
  -- the year's stock lock shared, the invoice and its consumption invoice,
  -- the stock of every goods item of both, the tax records' serial
  vOwnRows := FUN_WorkGuard('sal', ARRAY[TEMPFactorTable, vDealer], false,
                            (SELECT H.FactorID FROM tbl_Factor_Header AS H
                              WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_DeleteFactor.TitleCode
                                AND H.Factor_Num = SP_SAL_DeleteFactor.Factor_Num),
                            iYearCode);
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode::integer], true);
  SELECT H.FactorID, H.MasrafFactorID INTO vID, vMasraf FROM tbl_Factor_Header AS H
   WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_DeleteFactor.TitleCode
     AND H.Factor_Num = SP_SAL_DeleteFactor.Factor_Num
   FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'فاکتور شماره % در این سال مالی وجود ندارد', Factor_Num USING ERRCODE = 'no_data_found';
  END IF;
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = vMasraf FOR UPDATE;
  -- a send holds the invoice until its packet is marked, so what it sent is
  -- seen here
  vRefusal := FUN_MOVADIAN_AnswerAwaited(ARRAY[vID, vMasraf], true);
  IF vRefusal IS NOT NULL THEN
    RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'object_not_in_prerequisite_state';
  END IF;
  PERFORM FUN_SAL_LockStock(iYearCode::integer, FUN_SAL_FactorGoods(ARRAY[vID, vMasraf]),
                            (FUN_SAL_StockPolicy3(TitleCode)).bAny);
  Return_TaxNotice := FUN_MOVADIAN_InvoiceDeleted(vID, iYearCode::integer);
  -- what it moved; its consumption invoice only gives its materials back
  vBefore := FUN_SAL_StockMoves(vID);

  -- its submission records the tax authority neither accepted nor may hold,
  -- which would otherwise fail at every send without an invoice
  DELETE FROM tbl_Movadian AS M
   WHERE M.FactorID IN (vID, vMasraf) AND FUN_MOVADIAN_GoesWithInvoice(M.Mozo, M.Status);

  DELETE FROM tbl_Document_Header WHERE FactorID IN (vID, vMasraf);
  IF vMasraf IS NOT NULL THEN
    DELETE FROM tbl_Factor_Header WHERE FactorID = vMasraf;
  END IF;
  DELETE FROM tbl_Factor_Header WHERE FactorID = vID;
  PERFORM FUN_SAL_CheckStock(iYearCode, TitleCode, vBefore, '[]', true);
  IF vOwnRows THEN
    PERFORM FUN_WorkClear(ARRAY[TEMPFactorTable, vDealer]);
  END IF;
END
$$;

-- ---------------------------------------------------------------- the stock a row is held to

-- The stock the invoice window holds a row's quantity to: the goods item's
-- stock of the year in the store (0: every store), without what the invoice
-- being edited (iFactorID, 0 for a new one) moved there, so that its own saved
-- quantity does not count against it. NULL for a service or a code the catalog
-- lacks: there is no stock to hold to. One call per check. The invoice's own
-- moves are read for the goods item alone, per store as FUN_SAL_StockMoves
-- sums them: all of a 500-row invoice's moves cost each call about 9 ms.
CREATE OR REPLACE FUNCTION FUN_SAL_RowStock(iYearCode bigint, iStoreCode bigint, sGoodsCode text, iFactorID bigint)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT S.Mojody + COALESCE((SELECT SUM(M.o - M.i)
                              FROM (SELECT SUM(CASE WHEN V.IO = 1 THEN V.Tedad ELSE 0 END) AS i,
                                           SUM(CASE WHEN V.IO = 2 THEN V.Tedad ELSE 0 END) AS o
                                      FROM VW_INV_StockMove AS V
                                     WHERE V.FactorID = iFactorID AND V.IO IN (1, 2) AND V.GoodsCode = sGoodsCode
                                       AND (iStoreCode = 0 OR COALESCE(V.StoreCode, 0) = iStoreCode)
                                     GROUP BY COALESCE(V.StoreCode, 0)) AS M), 0)
  FROM FUN_INV_MojodyGoodsInStore(iYearCode, iStoreCode, 0, 0, 0) AS S
 WHERE S.GoodsCode = sGoodsCode
$$;
