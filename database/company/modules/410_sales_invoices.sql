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

-- ---------------------------------------------------------------- stock

-- Takes the stock lock of each goods code, in code order so two saves never
-- wait for each other in a circle.
CREATE OR REPLACE FUNCTION FUN_SAL_LockGoodsStock(Codes text[])
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  c text;
BEGIN
  FOR c IN SELECT DISTINCT u FROM unnest(Codes) AS u WHERE u IS NOT NULL ORDER BY u LOOP
    PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.GoodsStock'), hashtext(c));
  END LOOP;
END
$$;

-- Refuses an invoice that takes a goods item below zero in a store: its rows,
-- summed per goods and store, against the stock of the year with them (the
-- invoice's own rows are written first, so an edit counts its old rows back).
-- Services carry no stock. Called under FUN_SAL_LockGoodsStock.
CREATE OR REPLACE FUNCTION FUN_SAL_CheckStock(iFactorID bigint, iYearCode bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  r record;
BEGIN
  SELECT P.GoodsCode, G.CName, P.StoreCode, P.Taken, S.Mojody INTO r
    FROM (SELECT D.GoodsCode, D.StoreCode, SUM(D.Tedad) AS Taken
            FROM tbl_Factor_Detail AS D
           WHERE D.FactorID = iFactorID AND D.IO = 2
           GROUP BY D.GoodsCode, D.StoreCode) AS P
    JOIN tbl_Goods AS G ON G.Code = P.GoodsCode AND COALESCE(G.IsService, 0) = 0
    CROSS JOIN LATERAL (
      SELECT COALESCE(SUM(CASE M.IO WHEN 1 THEN M.Tedad WHEN 2 THEN -M.Tedad ELSE 0 END), 0) AS Mojody
        FROM VW_INV_StockMove AS M
       WHERE M.GoodsCode = P.GoodsCode AND M.StoreCode = P.StoreCode AND M.YearCode = iYearCode) AS S
   WHERE S.Mojody < 0
   ORDER BY P.GoodsCode, P.StoreCode
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'تعداد وارد شده بیشتر از موجودی می باشد: کالای % - % در انبار % (موجودی %، تعداد %)',
      r.GoodsCode, r.CName, r.StoreCode, trim_scale(r.Mojody + r.Taken), trim_scale(r.Taken)
      USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- ---------------------------------------------------------------- load

-- Leaves in the two work tables exactly the rows and visitors of invoice
-- Factor_NUM of the title and year (nothing when there is no such invoice).
CREATE OR REPLACE FUNCTION SP_SAL_FillFactor(Factor_NUM bigint, TitleCode integer, iYearCode bigint,
                                             TEMPFactorTable text, TEMPDealer text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  ft text := FUN_QuoteTempTable(TEMPFactorTable);
  dt text := FUN_QuoteTempTable(TEMPDealer);
  vID bigint;
BEGIN
  EXECUTE format('DELETE FROM %s', ft);
  EXECUTE format('DELETE FROM %s', dt);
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
     SELECT D.StoreCode, D.CostCode, D.GoodsCode, G.CName, U.CName, D.TedadFari, D.Tedad, D.Price, D.PercentDiscont,
            D.GoodsDiscont, D.TAXGoods, D.OtherTAX, D.GoodsComment, D.Width, D.Length, D.Thickness, D.Area,
            D.SADERAT_Vazn, D.SADERAT_Arz, D.SADERAT_ArzKind, D.SADERAT_ArzRate, D.SADERAT_ArzeshRiali,
            D.SADERAT_ArzeshArzi, D.GOLD_Ojrat, D.GOLD_Sod, D.GOLD_Amalkary, D.GOLD_Sum, D.GOLD_TAXOjrat
       FROM tbl_Factor_Detail AS D
       LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
       LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
      WHERE D.FactorID = $1
      ORDER BY D.ID', ft)
  USING vID;
  EXECUTE format(
    'INSERT INTO %s (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC)
     SELECT V.KolCode, V.MoeenCode, V.Taf1Code, V.Taf2Code, V.HesabName, V.PRCT, V.PRC
       FROM tbl_Dealer AS V WHERE V.FactorID = $1 ORDER BY V.ID', dt)
  USING vID;
END
$$;

-- ---------------------------------------------------------------- voucher

-- The account of a system role of tbl_AccSetting; refuses when the role has no
-- account (its codes left at 0).
CREATE OR REPLACE FUNCTION FUN_SAL_SystemHesab(sKindCode text, OUT K bigint, OUT M bigint, OUT T1 bigint, OUT T2 bigint)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  SELECT S.KolCode, S.MoeenCode, S.FirstTafasiliCode, S.SecondTafsiliCode INTO K, M, T1, T2
    FROM tbl_AccSetting AS S WHERE S.KindCode = sKindCode;
  IF COALESCE(K, 0) = 0 THEN
    RAISE EXCEPTION 'حساب سیستمی «%» تعیین نشده است', sKindCode USING ERRCODE = 'foreign_key_violation';
  END IF;
END
$$;

-- Writes, replaces or removes the voucher of invoice iFactorID from its saved
-- header, rows and visitors, by the posting rule of database/README.md. The
-- voucher keeps its number on an edit; a new one takes the year's next number
-- under the ledger's voucher lock. Refuses a line whose account does not exist.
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
  SELECT F.*, K.FactorKind, K.FactorName INTO h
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

  -- signed amounts: positive goes to Bed, negative to Bes
  CREATE TEMP TABLE IF NOT EXISTS tmp_SalePost (
    RowNo serial, Role text, Kol bigint, Moeen bigint, FirstTaf bigint, SecondTaf bigint, CostCode integer,
    Comment text, Amount numeric
  ) ON COMMIT DROP;
  TRUNCATE tmp_SalePost;

  IF bPost THEN
    SELECT COALESCE(SUM(trunc(D.Tedad * D.Price)), 0) AS Gross,
           COALESCE(SUM(D.GoodsDiscont), 0) AS RowDisc,
           COALESCE(SUM(COALESCE(D.TAXGoods, 0) + COALESCE(D.OtherTAX, 0)), 0) AS Tax
      INTO a
      FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID;

    -- the party: the net amount
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    VALUES ('حساب شخص', COALESCE(h.Hesab_K, 0), COALESCE(h.Hesab_M, 0), COALESCE(h.Hesab_T1, 0),
            COALESCE(h.Hesab_T2, 0), NULL, vText,
            s * (a.Gross - a.RowDisc - COALESCE(h.TotalDiscont, 0) + a.Tax));

    -- the goods: each row's amount on the goods' own account, else on the
    -- counter-account, summed per account and cost centre
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT CASE WHEN G.Linked THEN 'حساب کالا' ELSE 'طرف حساب' END,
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
      INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
      SELECT vDisc, X.K, X.M, X.T1, X.T2, NULL, 'تخفیف ' || vText, s * (a.RowDisc + COALESCE(h.TotalDiscont, 0))
        FROM FUN_SAL_SystemHesab(vDisc) AS X;
    END IF;
    IF a.Tax <> 0 THEN
      INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
      SELECT vVat, X.K, X.M, X.T1, X.T2, NULL, 'مالیات و عوارض ' || vText, -s * a.Tax
        FROM FUN_SAL_SystemHesab(vVat) AS X;
    END IF;
  END IF;

  IF bPostDealer AND EXISTS (SELECT 1 FROM tbl_Dealer WHERE FactorID = iFactorID AND PRC <> 0) THEN
    -- each visitor's commission: the expense against the visitor
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT 'Karmozd', X.K, X.M, X.T1, X.T2, NULL, 'کارمزد ویزیتور ' || vText, s * V.PRC
      FROM tbl_Dealer AS V CROSS JOIN FUN_SAL_SystemHesab('Karmozd') AS X
     WHERE V.FactorID = iFactorID AND V.PRC <> 0
     ORDER BY V.ID;
    INSERT INTO tmp_SalePost (Role, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Amount)
    SELECT 'ویزیتور', V.KolCode, V.MoeenCode, V.Taf1Code, V.Taf2Code, NULL,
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
    RAISE EXCEPTION 'حساب %-%-%-% (%) وجود ندارد', vBad.Kol, vBad.Moeen, vBad.FirstTaf, vBad.SecondTaf, vBad.Role
      USING ERRCODE = 'foreign_key_violation';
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

-- ---------------------------------------------------------------- save

-- Stores a new invoice (iNEW_EDIT 0) or replaces a saved one (1) from the two
-- work tables, with its stock movement, its production consumption invoice and
-- its voucher. The title's row decides the rows' stock direction (IO), the
-- stock policy, whether visitors are kept and what posts; the @IO argument is
-- not read. A new invoice keeps the number sent when it is free, else takes
-- the first free one above it; the final number comes back in
-- Return_FactorNumber. Refused, with nothing written: an unknown title or
-- year, an edit of an invoice that is not there (any more), no rows, a row
-- without goods code or of an unknown goods item, a stock-moving row without
-- an existing store, a transfer or production without its second store, a
-- goods item taken below zero under stock policy 3, a voucher line on an
-- account that does not exist. Rows without store or cost centre take the
-- header's. Visitors are kept only on titles that record them; the visitor work
-- table is emptied.
CREATE OR REPLACE FUNCTION SP_SAL_SaveFactor(
  iNEW_EDIT integer, iYearCode bigint, Factor_Num bigint, Factor_Date text, TitleCode integer, Number text,
  Hesab_K bigint, Hesab_M bigint, Hesab_T1 bigint, Hesab_T2 bigint,
  Taraf_K bigint, Taraf_M bigint, Taraf_T1 bigint, Taraf_T2 bigint,
  Store bigint, StoreMaghsad bigint, Cost bigint, IO integer, DiscontPercent numeric, TotalDiscont numeric,
  FactorComment text, UserID_REG integer, Date_REG text, Time_REG text,
  UserID_Edit integer, Date_Edit text, Time_Edit text, CalcTAX integer,
  TEMPFactorTable text, TEMPDealer text,
  OUT Return_FactorNumber bigint)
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
  vBad record;
  vMasrafTitle tbl_FactorKind%ROWTYPE;
  vMasrafID bigint;
  vMasrafNum bigint;
BEGIN
  SELECT K.* INTO vTitle FROM tbl_FactorKind AS K WHERE K.Code = SP_SAL_SaveFactor.TitleCode;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'عنوان فاکتور % وجود ندارد', TitleCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tbl_FinancialYears WHERE Code = iYearCode) THEN
    RAISE EXCEPTION 'سال مالی % وجود ندارد', iYearCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  vMoves := COALESCE(vTitle.IO, 0) IN (1, 2) OR vTitle.FactorKind IN (9, 12);

  -- the rows as typed; a row left empty by the grid is dropped
  CREATE TEMP TABLE IF NOT EXISTS tmp_SaveFactorRows (
    RowNo bigint, StoreCode integer, CostCode integer, GoodsCode varchar(255), TedadFari numeric(18,3),
    Tedad numeric(18,3), Price numeric(25,2), PercentDiscont numeric(5,2), GoodsDiscont numeric(25,0),
    TAXGoods numeric(25,0), OtherTAX numeric(25,0), GoodsComment varchar(255),
    Width numeric(10,2), Length numeric(10,2), Thickness numeric(10,2), Area numeric(10,2),
    SADERAT_Vazn numeric(18,3), SADERAT_Arz numeric(25,2), SADERAT_ArzKind varchar(50),
    SADERAT_ArzRate numeric(25,0), SADERAT_ArzeshRiali numeric(25,0), SADERAT_ArzeshArzi numeric(25,2),
    GOLD_Ojrat numeric(25,0), GOLD_Sod numeric(25,0), GOLD_Amalkary numeric(25,0), GOLD_Sum numeric(25,0),
    GOLD_TAXOjrat numeric(25,0)
  ) ON COMMIT DROP;
  TRUNCATE tmp_SaveFactorRows;
  EXECUTE format(
    'INSERT INTO tmp_SaveFactorRows
     SELECT ID, NULLIF(StoreCode, 0), NULLIF(CostCode, 0), NULLIF(btrim(GoodsCode), ''''), TedadFari,
            COALESCE(Tedad, 0), COALESCE(Price, 0), PercentDiscont, COALESCE(GoodsDiscont, 0), COALESCE(TAXGoods, 0),
            COALESCE(OtherTAX, 0), GoodsComment, Width, Length, Thickness, Area, SADERAT_Vazn, SADERAT_Arz,
            SADERAT_ArzKind, SADERAT_ArzRate, SADERAT_ArzeshRiali, SADERAT_ArzeshArzi, GOLD_Ojrat, GOLD_Sod,
            GOLD_Amalkary, GOLD_Sum, GOLD_TAXOjrat
       FROM %s
      WHERE NOT (COALESCE(btrim(GoodsCode), '''') = '''' AND COALESCE(Tedad, 0) = 0 AND COALESCE(Price, 0) = 0
                 AND COALESCE(GoodsDiscont, 0) = 0 AND COALESCE(TAXGoods, 0) = 0 AND COALESCE(OtherTAX, 0) = 0)', ft);
  UPDATE tmp_SaveFactorRows SET StoreCode = NULLIF(Store, 0) WHERE StoreCode IS NULL;
  UPDATE tmp_SaveFactorRows SET CostCode = NULLIF(Cost, 0) WHERE CostCode IS NULL;

  IF NOT EXISTS (SELECT 1 FROM tmp_SaveFactorRows) THEN
    RAISE EXCEPTION 'فاکتور خالی می باشد' USING ERRCODE = 'check_violation';
  END IF;
  SELECT R.RowNo INTO vBad FROM tmp_SaveFactorRows AS R WHERE R.GoodsCode IS NULL ORDER BY R.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'کد کالای ردیف % وارد نشده است',
      (SELECT count(*) FROM tmp_SaveFactorRows WHERE RowNo <= vBad.RowNo) USING ERRCODE = 'check_violation';
  END IF;
  SELECT R.GoodsCode INTO vBad FROM tmp_SaveFactorRows AS R
   WHERE NOT EXISTS (SELECT 1 FROM tbl_Goods AS G WHERE G.Code = R.GoodsCode)
   ORDER BY R.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'کالایی با کد «%» وجود ندارد', vBad.GoodsCode USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF vMoves THEN
    SELECT R.RowNo, R.StoreCode INTO vBad FROM tmp_SaveFactorRows AS R
     WHERE R.StoreCode IS NULL OR NOT EXISTS (SELECT 1 FROM tbl_StoreHouse AS S WHERE S.Code = R.StoreCode)
     ORDER BY R.RowNo LIMIT 1;
    IF FOUND THEN
      IF vBad.StoreCode IS NULL THEN
        RAISE EXCEPTION 'انبار ردیف % مشخص نشده است',
          (SELECT count(*) FROM tmp_SaveFactorRows WHERE RowNo <= vBad.RowNo) USING ERRCODE = 'check_violation';
      END IF;
      RAISE EXCEPTION 'انبار % وجود ندارد', vBad.StoreCode USING ERRCODE = 'foreign_key_violation';
    END IF;
  END IF;
  IF vTitle.FactorKind = 9 AND NOT EXISTS (SELECT 1 FROM tbl_StoreHouse WHERE Code = StoreMaghsad) THEN
    RAISE EXCEPTION 'انبار مقصد را  مشخص نمایید' USING ERRCODE = 'check_violation';
  END IF;

  PERFORM FUN_SAL_LockFactorNumber(iYearCode, TitleCode);
  IF COALESCE(vTitle.IO, 0) = 2 AND vTitle.AlarmMojody = 3 THEN
    PERFORM FUN_SAL_LockGoodsStock(ARRAY(SELECT GoodsCode::text FROM tmp_SaveFactorRows));
  END IF;

  IF iNEW_EDIT = 1 THEN
    SELECT H.FactorID, H.Factor_Num, H.MasrafFactorID INTO vID, vNum, vOldMasraf FROM tbl_Factor_Header AS H
     WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_SaveFactor.TitleCode
       AND H.Factor_Num = SP_SAL_SaveFactor.Factor_Num
     FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'فاکتور شماره % در این سال مالی وجود ندارد (ممکن است حذف شده باشد)', Factor_Num
        USING ERRCODE = 'no_data_found';
    END IF;
    UPDATE tbl_Factor_Header AS H
       SET Factor_Date = SP_SAL_SaveFactor.Factor_Date, Number = SP_SAL_SaveFactor.Number,
           Hesab_K = SP_SAL_SaveFactor.Hesab_K, Hesab_M = SP_SAL_SaveFactor.Hesab_M,
           Hesab_T1 = SP_SAL_SaveFactor.Hesab_T1, Hesab_T2 = SP_SAL_SaveFactor.Hesab_T2,
           Taraf_K = SP_SAL_SaveFactor.Taraf_K, Taraf_M = SP_SAL_SaveFactor.Taraf_M,
           Taraf_T1 = SP_SAL_SaveFactor.Taraf_T1, Taraf_T2 = SP_SAL_SaveFactor.Taraf_T2,
           StoreMaghsad = SP_SAL_SaveFactor.StoreMaghsad, DiscontPercent = SP_SAL_SaveFactor.DiscontPercent,
           TotalDiscont = COALESCE(SP_SAL_SaveFactor.TotalDiscont, 0), FactorComment = SP_SAL_SaveFactor.FactorComment,
           CalcTAX = SP_SAL_SaveFactor.CalcTAX, UserID_Edit = SP_SAL_SaveFactor.UserID_Edit,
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
            COALESCE(SP_SAL_SaveFactor.TotalDiscont, 0), SP_SAL_SaveFactor.FactorComment, SP_SAL_SaveFactor.CalcTAX,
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

  IF vTitle.SabtDealer = 1 THEN
    EXECUTE format(
      'INSERT INTO tbl_Dealer (FactorID, YearCode, KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC)
       SELECT $1, $2, KolCode, COALESCE(MoeenCode, 0), COALESCE(Taf1Code, 0), COALESCE(Taf2Code, 0), HesabName,
              PRCT, COALESCE(PRC, 0)
         FROM %s WHERE COALESCE(KolCode, 0) <> 0 ORDER BY ID', dt)
    USING vID, iYearCode;
  END IF;

  IF COALESCE(vTitle.IO, 0) = 2 AND vTitle.AlarmMojody = 3 THEN
    PERFORM FUN_SAL_CheckStock(vID, iYearCode);
  END IF;

  -- production: the materials of the products' formulas leave the consumption
  -- store on a consumption invoice of its own, which keeps its number
  IF vTitle.FactorKind = 12 THEN
    IF vOldMasraf IS NOT NULL THEN
      SELECT H.Factor_Num INTO vMasrafNum FROM tbl_Factor_Header AS H WHERE H.FactorID = vOldMasraf;
    END IF;
    IF EXISTS (SELECT 1 FROM tmp_SaveFactorRows AS R JOIN tbl_FormolTolid AS F ON F.TolidGoods = R.GoodsCode) THEN
      -- the system title 13 holds them; another consumption title only when it is gone
      SELECT K.* INTO vMasrafTitle FROM tbl_FactorKind AS K WHERE K.FactorKind = 11 ORDER BY K.Code <> 13, K.Code LIMIT 1;
      IF NOT FOUND THEN
        RAISE EXCEPTION 'عنوان فاکتور مصرف تولید وجود ندارد' USING ERRCODE = 'foreign_key_violation';
      END IF;
      IF NOT EXISTS (SELECT 1 FROM tbl_StoreHouse WHERE Code = StoreMaghsad) THEN
        RAISE EXCEPTION 'انبار مصرف را مشخص نمایید' USING ERRCODE = 'check_violation';
      END IF;
      PERFORM FUN_SAL_LockFactorNumber(iYearCode, vMasrafTitle.Code);
      IF COALESCE(vMasrafTitle.IO, 0) = 2 AND vMasrafTitle.AlarmMojody = 3 THEN
        PERFORM FUN_SAL_LockGoodsStock(ARRAY(
          SELECT F.MasrafGoods::text FROM tmp_SaveFactorRows AS R JOIN tbl_FormolTolid AS F ON F.TolidGoods = R.GoodsCode));
      END IF;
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
      IF COALESCE(vMasrafTitle.IO, 0) = 2 AND vMasrafTitle.AlarmMojody = 3 THEN
        PERFORM FUN_SAL_CheckStock(vMasrafID, iYearCode);
      END IF;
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

  -- the next invoice starts without this one's visitors
  EXECUTE format('DELETE FROM %s', dt);
  Return_FactorNumber := vNum;
END
$$;

-- ---------------------------------------------------------------- delete

-- Removes invoice Factor_Num of the title and year with everything its save
-- made (rows, visitors, voucher, consumption invoice and its voucher) and
-- empties the work tables. TEMPDealer defaults to this computer's visitor table
-- beside TEMPFactorTable. Refused when the invoice is not there.
CREATE OR REPLACE FUNCTION SP_SAL_DeleteFactor(iYearCode bigint, Factor_Num bigint, TitleCode integer,
                                               UserID_Delete integer, Date_Delete text, Time_Delete text,
                                               TEMPFactorTable text, TEMPDealer text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  ft text := FUN_QuoteTempTable(TEMPFactorTable);
  dt text := FUN_QuoteTempTable(COALESCE(TEMPDealer,
               regexp_replace(replace(replace(TEMPFactorTable, '[', ''), ']', ''), 'Factor$', 'Dealer')));
  vID bigint;
  vMasraf bigint;
BEGIN
  SELECT H.FactorID, H.MasrafFactorID INTO vID, vMasraf FROM tbl_Factor_Header AS H
   WHERE H.YearCode = iYearCode AND H.TitleCode = SP_SAL_DeleteFactor.TitleCode
     AND H.Factor_Num = SP_SAL_DeleteFactor.Factor_Num
   FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'فاکتور شماره % در این سال مالی وجود ندارد', Factor_Num USING ERRCODE = 'no_data_found';
  END IF;
  DELETE FROM tbl_Document_Header WHERE FactorID IN (vID, vMasraf);
  IF vMasraf IS NOT NULL THEN
    DELETE FROM tbl_Factor_Header WHERE FactorID = vMasraf;
  END IF;
  DELETE FROM tbl_Factor_Header WHERE FactorID = vID;
  EXECUTE format('DELETE FROM %s', ft);
  EXECUTE format('DELETE FROM %s', dt);
END
$$;
