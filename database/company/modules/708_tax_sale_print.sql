-- Tax submission: what a sale's packets say of the catalogue and the buyer,
-- kept per goods item and per buyer of the invoice (tbl_MovadianSaleGoods,
-- tbl_MovadianSaleBuyer): what stays the same across the invoice's saves,
-- though each writes its rows anew, so a row that leaves the sale for one
-- save and comes back finds what was kept for it. A goods item's VAT rate is
-- the one its rows' VAT was reckoned with, read once by the save that
-- reckoned it; its name, tax id and unit's tax code, and the buyer's tax
-- data, are kept as its packets carry them once they are fixed
-- (FUN_MOVADIAN_SaleFixed), and from then on the save keeps what is kept: a
-- catalogue or party edit changes no packet of it. FUN_SAL_MovadianFactor
-- (loaded after this module) reads them in place of the catalogue's and the
-- party's.
--
-- Locks: none of its own. Everything here writes under the lock its caller
-- holds on the invoice: the save's (the header for update), the send's hold
-- of a packet (header and rows shared, the invoice's records for update). The
-- catalogue and the parties are only read, never locked: a rate changed by
-- another computer during a save reaches that save whole or not at all,
-- since the save reads each rate once and reckons and keeps with what it
-- read; and a packet is built from what its send kept, never from the
-- catalogue, so a name or a code saved during the send reaches neither the
-- packet nor what is kept of it.

-- ---------------------------------------------------------------- fixed

-- Whether what the packets of sale iFactorID say of the catalogue and the
-- buyer is fixed: from the mark of its first main packet while the authority
-- holds one or may yet take one (a main packet accepted or undecided, let go
-- or retired by hand too; a main record accepted, or awaiting its answer).
-- From then on its packets carry the catalogue and the buyer as kept, and a
-- main sent again carries what the first one did, whichever the authority
-- takes. Only when every main packet of it was refused does the next mark
-- take the catalogue again.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaleFixed(iFactorID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision IS DISTINCT FROM 'F')
    OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.FactorID = iFactorID AND M.Mozo = 1
                  AND (FUN_MOVADIAN_Accepted(M.Status) OR FUN_MOVADIAN_AwaitsAnswer(M.Status)))
$$;

-- ---------------------------------------------------------------- kept

-- The buyer invoice iFactorID names now (its second detail account, 0 for
-- none) kept with the party's tax data as they stand: in place of every
-- other buyer kept (bOnly), or beside them when it has none kept yet.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepBuyer(iFactorID bigint, bOnly boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF bOnly THEN
    DELETE FROM tbl_MovadianSaleBuyer AS B WHERE B.FactorID = iFactorID;
  END IF;
  INSERT INTO tbl_MovadianSaleBuyer (FactorID, PartyCode, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti,
                                     TAXCodeShobe)
  SELECT H.FactorID, COALESCE(H.Hesab_T2, 0), ST.TAXPersonType, ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti,
         ST.TAXCodeShobe
    FROM tbl_Factor_Header AS H
    LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
   WHERE H.FactorID = iFactorID
  ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleBuyer DO NOTHING;
END
$$;

-- Sale iFactorID was just saved holding goods items sGoods, each row's VAT
-- reckoned at nRates (in step with sGoods, one per row): kept as the sale's.
-- Before its print is fixed (FUN_MOVADIAN_SaleFixed), its rates are what the
-- save reckoned and nothing else is kept (what it says of names and codes is
-- the catalogue's until then); goods items it no longer holds are let go.
-- Once fixed, what is kept stays, for goods items it no longer holds too:
-- only a goods item new to it is kept (the rate its rows were reckoned at,
-- its name and codes as the catalogue has them now), and a buyer new to it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSale(iFactorID bigint, sGoods text[], nRates numeric[])
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  -- only goods items the sale's rows hold are kept, each code as its row has
  -- it: nothing kept is longer than its column, whatever a caller passes
  SELECT array_agg(C.Code ORDER BY C.N), array_agg(C.Rate ORDER BY C.N) INTO sGoods, nRates
    FROM unnest(sGoods, nRates) WITH ORDINALITY AS C (Code, Rate, N)
   WHERE EXISTS (SELECT 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID AND D.GoodsCode = C.Code);
  sGoods := COALESCE(sGoods, ARRAY[]::text[]);
  nRates := COALESCE(nRates, ARRAY[]::numeric[]);
  IF FUN_MOVADIAN_SaleFixed(iFactorID) THEN
    INSERT INTO tbl_MovadianSaleGoods (FactorID, GoodsCode, Tax, Named, GoodsName, ShenaseTAX, UnitTAXCode)
    SELECT iFactorID, X.Code, X.Rate, true, G.CName, G.ShenaseTAX, NULLIF(U.CodeTax, 0)
      FROM (SELECT DISTINCT ON (C.Code) C.Code, COALESCE(C.Rate, 0) AS Rate
              FROM unnest(sGoods, nRates) AS C (Code, Rate) ORDER BY C.Code) AS X
      LEFT JOIN tbl_Goods AS G ON G.Code = X.Code
      LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
     WHERE NOT EXISTS (SELECT 1 FROM tbl_MovadianSaleGoods AS K WHERE K.FactorID = iFactorID AND K.GoodsCode = X.Code)
    ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleGoods DO NOTHING;
    PERFORM FUN_MOVADIAN_KeepBuyer(iFactorID, false);
    RETURN;
  END IF;
  -- nothing kept yet (a new sale): its rates go in as they are, with nothing
  -- to weigh them against or let go
  IF NOT EXISTS (SELECT 1 FROM tbl_MovadianSaleGoods AS K WHERE K.FactorID = iFactorID) THEN
    INSERT INTO tbl_MovadianSaleGoods (FactorID, GoodsCode, Tax)
    SELECT DISTINCT ON (C.Code) iFactorID, C.Code, COALESCE(C.Rate, 0)
      FROM unnest(sGoods, nRates) AS C (Code, Rate) ORDER BY C.Code;
    RETURN;
  END IF;
  -- a save that changes no goods item nor rate (a description, a quantity) writes nothing
  IF NOT EXISTS (
       SELECT 1 FROM (SELECT DISTINCT ON (C.Code) C.Code, COALESCE(C.Rate, 0) AS Rate
                        FROM unnest(sGoods, nRates) AS C (Code, Rate) ORDER BY C.Code) AS X
       FULL JOIN (SELECT K.GoodsCode, K.Tax, K.Named FROM tbl_MovadianSaleGoods AS K WHERE K.FactorID = iFactorID) AS K
         ON K.GoodsCode = X.Code
      WHERE X.Code IS NULL OR K.GoodsCode IS NULL OR K.Tax <> X.Rate OR K.Named) THEN
    RETURN;
  END IF;
  DELETE FROM tbl_MovadianSaleGoods AS K WHERE K.FactorID = iFactorID AND K.GoodsCode <> ALL (sGoods);
  INSERT INTO tbl_MovadianSaleGoods AS K (FactorID, GoodsCode, Tax)
  SELECT DISTINCT ON (C.Code) iFactorID, C.Code, COALESCE(C.Rate, 0)
    FROM unnest(sGoods, nRates) AS C (Code, Rate) ORDER BY C.Code
  ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleGoods DO UPDATE SET Tax = EXCLUDED.Tax, Named = false
   WHERE (K.Tax, K.Named) IS DISTINCT FROM (EXCLUDED.Tax, false);
END
$$;

-- A packet of invoice iFactorID about to be built (a main or a correction,
-- held by its send): what it carries of the catalogue and the buyer is kept
-- as the sale's, and the packet is then built from what is kept, so the
-- packet the authority accepts is the books whatever the catalogue says by
-- then. For the first main packet (or the first since every one before was
-- refused) that is the catalogue and the party as they stand. A main sent
-- again while one may still be taken keeps nothing again: it carries what is
-- kept; only what nothing kept yet is kept now (a sale fixed by a packet the
-- books know by its uid alone, which an older version sent). Kept: each
-- goods item's name and codes as the catalogue has them, its rate the one
-- its VAT was reckoned with (the catalogue's where none was kept, as the
-- packet carries it), and the buyer's data.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSaleSent(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vFixed boolean := FUN_MOVADIAN_SaleFixed(iFactorID);
BEGIN
  IF iFactorID IS NULL THEN
    RETURN;
  END IF;
  IF NOT vFixed THEN
    DELETE FROM tbl_MovadianSaleGoods AS K
     WHERE K.FactorID = iFactorID
       AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID AND D.GoodsCode = K.GoodsCode);
  END IF;
  INSERT INTO tbl_MovadianSaleGoods AS K (FactorID, GoodsCode, Tax, Named, GoodsName, ShenaseTAX, UnitTAXCode)
  SELECT DISTINCT ON (D.GoodsCode) iFactorID, D.GoodsCode, COALESCE(G.Tax, 0), true, G.CName, G.ShenaseTAX,
         NULLIF(U.CodeTax, 0)
    FROM tbl_Factor_Detail AS D
    LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
    LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
   WHERE D.FactorID = iFactorID AND D.GoodsCode IS NOT NULL
   ORDER BY D.GoodsCode, D.ID
  ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleGoods DO UPDATE
     SET Named = true, GoodsName = EXCLUDED.GoodsName, ShenaseTAX = EXCLUDED.ShenaseTAX,
         UnitTAXCode = EXCLUDED.UnitTAXCode
   WHERE NOT vFixed OR NOT K.Named;
  PERFORM FUN_MOVADIAN_KeepBuyer(iFactorID, NOT vFixed);
END
$$;

-- ---------------------------------------------------------------- let go

-- What was kept of invoices deleted goes with them (no key refers to the
-- invoice tables, which are emptied at once by whole years).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_ForgetSale()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    TRUNCATE tbl_MovadianSaleGoods, tbl_MovadianSaleBuyer;
  ELSE
    DELETE FROM tbl_MovadianSaleGoods AS K WHERE K.FactorID IN (SELECT O.FactorID FROM OldHeaders AS O);
    DELETE FROM tbl_MovadianSaleBuyer AS B WHERE B.FactorID IN (SELECT O.FactorID FROM OldHeaders AS O);
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_ForgetSale
  AFTER DELETE ON tbl_Factor_Header REFERENCING OLD TABLE AS OldHeaders
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSale();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_ForgetSaleAll
  AFTER TRUNCATE ON tbl_Factor_Header
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSale();

-- ---------------------------------------------------------------- what the invoice window shows

-- What the invoice window reckons and names the goods rows of sale iFactorID
-- with, as its save and its packets do once its print is fixed: each goods
-- item kept, with the VAT rate its rows are reckoned at and the name its
-- packets carry (NULL where only the rate is kept). No row while the print
-- is not fixed: the catalogue's, as the save's.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaleGoodsKept(iFactorID bigint)
RETURNS TABLE (GoodsCode text, Tax numeric, GoodsName text)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT K.GoodsCode, K.Tax, CASE WHEN K.Named THEN K.GoodsName END
  FROM (SELECT FUN_MOVADIAN_SaleFixed(iFactorID) AS Fixed) AS A
  JOIN tbl_MovadianSaleGoods AS K ON K.FactorID = iFactorID
 WHERE A.Fixed
$$;

-- What the invoice window tells of sale iFactorID once its print is fixed,
-- when the catalogue or the party book changed since in something it keeps:
-- that the invoice and its corrections carry what was sent, then what
-- changed, goods item by goods item (its row's name first; three, then how
-- many more) and the buyer. NULL when nothing it holds differs.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SalePrintNotice(iFactorID bigint)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH Goods AS (
  SELECT format('«%s»: %s', COALESCE(CASE WHEN K.Named THEN K.GoodsName END, G.CName, K.GoodsCode),
                concat_ws('، ',
                  CASE WHEN K.Named AND K.GoodsName IS DISTINCT FROM G.CName
                       THEN format('در فهرست کالاها اکنون «%s» نام دارد', G.CName) END,
                  CASE WHEN K.Named AND K.ShenaseTAX IS DISTINCT FROM G.ShenaseTAX
                       THEN format('شناسه مالیاتی آن اکنون %s است (در این فاکتور %s)', COALESCE(G.ShenaseTAX, '-'),
                                   COALESCE(K.ShenaseTAX, '-')) END,
                  CASE WHEN K.Tax IS DISTINCT FROM COALESCE(G.Tax, 0)
                       THEN format('نرخ مالیات ارزش افزوده آن اکنون %s است (در این فاکتور %s)',
                                   trim_scale(COALESCE(G.Tax, 0)), trim_scale(K.Tax)) END,
                  CASE WHEN K.Named AND K.UnitTAXCode IS DISTINCT FROM NULLIF(U.CodeTax, 0)
                       THEN format('کد مالیاتی واحد آن اکنون %s است (در این فاکتور %s)', COALESCE(NULLIF(U.CodeTax, 0)::text, '-'),
                                   COALESCE(K.UnitTAXCode::text, '-')) END)) AS Line,
         row_number() OVER (ORDER BY min(D.ID)) AS N
    FROM tbl_MovadianSaleGoods AS K
    JOIN tbl_Factor_Detail AS D ON D.FactorID = K.FactorID AND D.GoodsCode = K.GoodsCode
    LEFT JOIN tbl_Goods AS G ON G.Code = K.GoodsCode
    LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
   WHERE K.FactorID = iFactorID
     AND ((K.Named AND (K.GoodsName IS DISTINCT FROM G.CName OR K.ShenaseTAX IS DISTINCT FROM G.ShenaseTAX
                        OR K.UnitTAXCode IS DISTINCT FROM NULLIF(U.CodeTax, 0)))
          OR K.Tax IS DISTINCT FROM COALESCE(G.Tax, 0))
   GROUP BY K.GoodsCode, K.GoodsName, K.Named, K.ShenaseTAX, K.Tax, K.UnitTAXCode, G.CName, G.ShenaseTAX, G.Tax,
            U.CodeTax
), Buyer AS (
  SELECT 'اطلاعات مالیاتی خریدار (نوع شخص، کد ملی، شناسه ملی، کد پستی یا کد شعبه) در دفتر اشخاص تغییر کرده است'::text
           AS Line
    FROM tbl_Factor_Header AS H
    JOIN tbl_MovadianSaleBuyer AS B ON B.FactorID = H.FactorID AND B.PartyCode = COALESCE(H.Hesab_T2, 0)
    LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
   WHERE H.FactorID = iFactorID
     AND (B.TAXPersonType, B.TAXCodeMeli, B.TAXShenaseMeli, B.TAXCodePosti, B.TAXCodeShobe)
         IS DISTINCT FROM (ST.TAXPersonType, ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti, ST.TAXCodeShobe)
), Said AS (
  SELECT string_agg(G.Line, '؛ ' ORDER BY G.N) FILTER (WHERE G.N <= 3)
         || CASE WHEN count(*) > 3 THEN format('؛ و %s کالای دیگر', count(*) - 3) ELSE '' END AS Line, 1 AS Ord
    FROM Goods AS G HAVING count(*) > 0
  UNION ALL SELECT B.Line, 2 FROM Buyer AS B
)
SELECT 'این فاکتور به سامانه مودیان فرستاده شده است؛ کالاها و خریدار در آن و در صورت حساب اصلاحی آن همان می مانند '
       'که فرستاده شد و تغییرهای بعدی فهرست کالاها و دفتر اشخاص در آن نمی آید. '
       || string_agg(S.Line, '؛ ' ORDER BY S.Ord)
  FROM Said AS S
 WHERE FUN_MOVADIAN_SaleFixed(iFactorID)
HAVING count(*) > 0
$$;
