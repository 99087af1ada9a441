-- Tax submission: what a sale's packets say of the catalogue and the buyer,
-- kept per goods item and per buyer of the invoice (tbl_MovadianSaleGoods,
-- tbl_MovadianSaleBuyer): what stays the same across the invoice's saves,
-- though each writes its rows anew, so a row that leaves the sale for one
-- save and comes back finds what was kept for it. A goods item's VAT rate is
-- the one its rows' VAT was reckoned with, read once by the save that
-- reckoned it; its name, tax id and unit's tax code, and the buyer's tax
-- data, are kept as its packets carry them once they are fixed
-- (FUN_MOVADIAN_SaleFixed), and from then on the save keeps what is kept: a
-- catalogue or party edit changes no packet of it. FUN_SAL_MovadianFactor (loaded after this module) reads them
-- in place of the catalogue's and the party's.
--
-- Locks: none of its own. Everything here writes under the lock its caller
-- holds on the invoice: the save's (the header for update), the mark's of a
-- packet (header and rows shared, the invoice's records for update). The
-- catalogue and the parties are only read, never locked: a rate changed by
-- another computer during a save reaches that save whole or not at all,
-- since the save reads each rate once and reckons and keeps with what it
-- read.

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
  IF FUN_MOVADIAN_SaleFixed(iFactorID) THEN
    INSERT INTO tbl_MovadianSaleGoods (FactorID, GoodsCode, Tax, Named, GoodsName, ShenaseTAX, UnitTAXCode)
    SELECT iFactorID, X.Code, X.Rate, true, G.CName, G.ShenaseTAX, NULLIF(U.CodeTax, 0)
      FROM (SELECT DISTINCT ON (C.Code) C.Code, COALESCE(C.Rate, 0) AS Rate
              FROM unnest(sGoods, nRates) AS C (Code, Rate) ORDER BY C.Code) AS X
      LEFT JOIN tbl_Goods AS G ON G.Code = X.Code
      LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
    ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleGoods DO NOTHING;
    PERFORM FUN_MOVADIAN_KeepBuyer(iFactorID, false);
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

-- The first main packet of invoice iFactorID marked sent (or the first since
-- every one before was refused): what it carries of the catalogue and the
-- buyer is kept as the sale's, so the packet the authority accepts is the
-- books whatever the catalogue says by then. A main sent again while one
-- may still be taken keeps nothing again: it carries what is kept. Kept:
-- each goods item's name and codes as the catalogue has them, its rate the
-- one its VAT was reckoned with (the catalogue's where none was kept, as the
-- packet carries it), and the buyer's data.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSaleSent(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF iFactorID IS NULL OR FUN_MOVADIAN_SaleFixed(iFactorID) THEN
    RETURN;
  END IF;
  DELETE FROM tbl_MovadianSaleGoods AS K
   WHERE K.FactorID = iFactorID
     AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID AND D.GoodsCode = K.GoodsCode);
  INSERT INTO tbl_MovadianSaleGoods (FactorID, GoodsCode, Tax, Named, GoodsName, ShenaseTAX, UnitTAXCode)
  SELECT DISTINCT ON (D.GoodsCode) iFactorID, D.GoodsCode, COALESCE(G.Tax, 0), true, G.CName, G.ShenaseTAX,
         NULLIF(U.CodeTax, 0)
    FROM tbl_Factor_Detail AS D
    LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
    LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
   WHERE D.FactorID = iFactorID AND D.GoodsCode IS NOT NULL
   ORDER BY D.GoodsCode, D.ID
  ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleGoods DO UPDATE
     SET Named = true, GoodsName = EXCLUDED.GoodsName, ShenaseTAX = EXCLUDED.ShenaseTAX,
         UnitTAXCode = EXCLUDED.UnitTAXCode;
  PERFORM FUN_MOVADIAN_KeepBuyer(iFactorID, true);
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
