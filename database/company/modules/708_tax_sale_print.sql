-- Tax submission: what a sale's packets say of the catalogue and the buyer,
-- kept as the sale was saved and sent (tbl_MovadianSaleRow,
-- tbl_MovadianSaleParty), so that a goods item renamed, its tax id or VAT
-- rate changed, a unit's tax code or the buyer's codes edited afterwards
-- change no packet of it. FUN_SAL_MovadianFactor reads it in place of the
-- catalogue's and the party's.

-- ---------------------------------------------------------------- accepted

-- Whether the authority accepted a main packet of invoice iFactorID (a main
-- record accepted, or a main packet): from then on its packets carry the
-- catalogue and the buyer as the sale was last saved or sent.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaleAccepted(iFactorID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S')
    OR EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.FactorID = iFactorID AND M.Mozo = 1 AND FUN_MOVADIAN_Accepted(M.Status))
$$;

-- ---------------------------------------------------------------- a sale as saved

-- Keeps what a sale's tax invoice says of the catalogue and the buyer as its
-- rows are written (every save writes them anew): the goods' names, tax ids,
-- VAT rates (those its VAT was reckoned with) and unit codes, and the buyer's
-- tax data. Other titles keep nothing.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSale()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  INSERT INTO tbl_MovadianSaleRow (RowID, GoodsName, ShenaseTAX, Tax, UnitTAXCode)
  SELECT N.ID, G.CName, G.ShenaseTAX, COALESCE(G.Tax, 0), NULLIF(U.CodeTax, 0)
    FROM NewRows AS N
    LEFT JOIN tbl_Goods AS G ON G.Code = N.GoodsCode
    LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
   WHERE N.Factor_Kind = 1;
  INSERT INTO tbl_MovadianSaleParty AS P (FactorID, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti,
                                          TAXCodeShobe)
  SELECT H.FactorID, ST.TAXPersonType, ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti, ST.TAXCodeShobe
    FROM tbl_Factor_Header AS H
    LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
   WHERE H.FactorID IN (SELECT N.FactorID FROM NewRows AS N WHERE N.Factor_Kind = 1)
  ON CONFLICT ON CONSTRAINT PK_tbl_MovadianSaleParty DO UPDATE
     SET TAXPersonType = EXCLUDED.TAXPersonType, TAXCodeMeli = EXCLUDED.TAXCodeMeli,
         TAXShenaseMeli = EXCLUDED.TAXShenaseMeli, TAXCodePosti = EXCLUDED.TAXCodePosti,
         TAXCodeShobe = EXCLUDED.TAXCodeShobe;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_KeepSale
  AFTER INSERT ON tbl_Factor_Detail REFERENCING NEW TABLE AS NewRows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_KeepSale();

-- What was kept of rows and invoices deleted goes with them.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_ForgetSaleRows()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    TRUNCATE tbl_MovadianSaleRow;
  ELSE
    DELETE FROM tbl_MovadianSaleRow AS R WHERE R.RowID IN (SELECT O.ID FROM OldRows AS O);
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_ForgetSaleParty()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    TRUNCATE tbl_MovadianSaleParty;
  ELSE
    DELETE FROM tbl_MovadianSaleParty AS P WHERE P.FactorID IN (SELECT O.FactorID FROM OldHeaders AS O);
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_ForgetSale
  AFTER DELETE ON tbl_Factor_Detail REFERENCING OLD TABLE AS OldRows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSaleRows();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_ForgetSaleAll
  AFTER TRUNCATE ON tbl_Factor_Detail
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSaleRows();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_ForgetSale
  AFTER DELETE ON tbl_Factor_Header REFERENCING OLD TABLE AS OldHeaders
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSaleParty();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_ForgetSaleAll
  AFTER TRUNCATE ON tbl_Factor_Header
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_MOVADIAN_ForgetSaleParty();

-- A main packet of invoice iFactorID marked sent while the authority has
-- accepted none: what it carries of the catalogue and the buyer is kept as
-- the sale's (the VAT rates stay those of its save), so the packet the
-- authority accepts is the books, whatever the catalogue says by then.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSaleSent(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF iFactorID IS NULL OR FUN_MOVADIAN_SaleAccepted(iFactorID) THEN
    RETURN;
  END IF;
  UPDATE tbl_MovadianSaleRow AS R SET GoodsName = G.CName, ShenaseTAX = G.ShenaseTAX, UnitTAXCode = NULLIF(U.CodeTax, 0)
    FROM tbl_Factor_Detail AS D
    LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
    LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
   WHERE D.FactorID = iFactorID AND R.RowID = D.ID;
  UPDATE tbl_MovadianSaleParty AS P
     SET TAXPersonType = ST.TAXPersonType, TAXCodeMeli = ST.TAXCodeMeli, TAXShenaseMeli = ST.TAXShenaseMeli,
         TAXCodePosti = ST.TAXCodePosti, TAXCodeShobe = ST.TAXCodeShobe
    FROM tbl_Factor_Header AS H
    LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
   WHERE H.FactorID = iFactorID AND P.FactorID = H.FactorID;
END
$$;

-- What an accepted sale said of the catalogue and the buyer when it was last
-- saved, for its next save to say again (NULL for any other invoice): each
-- goods item's kept name, tax id, VAT rate and unit code (its first row's),
-- and the buyer's codes with the party they were kept for. A save rewrites
-- the rows, so without this a catalogue or party edit after the sale would
-- reach the sent invoice through a save that changed nothing of it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaleAsSent(iFactorID bigint)
RETURNS jsonb
LANGUAGE sql STABLE AS
$$
SELECT CASE WHEN FUN_MOVADIAN_SaleAccepted(iFactorID) THEN
  jsonb_build_object(
    'rows', COALESCE((SELECT jsonb_object_agg(K.GoodsCode, to_jsonb(K) - 'goodscode')
                        FROM (SELECT DISTINCT ON (D.GoodsCode) D.GoodsCode, SR.GoodsName, SR.ShenaseTAX, SR.Tax,
                                     SR.UnitTAXCode
                                FROM tbl_Factor_Detail AS D
                                JOIN tbl_MovadianSaleRow AS SR ON SR.RowID = D.ID
                               WHERE D.FactorID = iFactorID AND D.GoodsCode IS NOT NULL
                               ORDER BY D.GoodsCode, D.ID) AS K), '{}'::jsonb),
    'party', (SELECT to_jsonb(SP) || jsonb_build_object('hesab_t2', H.Hesab_T2)
                FROM tbl_Factor_Header AS H
                JOIN tbl_MovadianSaleParty AS SP ON SP.FactorID = H.FactorID
               WHERE H.FactorID = iFactorID))
END
$$;

-- The VAT rate goods item sGoodsCode was sent with in vAsSent
-- (FUN_MOVADIAN_SaleAsSent), else the catalogue's nCatalogue.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RateAsSent(vAsSent jsonb, sGoodsCode text, nCatalogue numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS
$$
SELECT COALESCE((vAsSent -> 'rows' -> sGoodsCode ->> 'tax')::numeric, nCatalogue)
$$;

-- After accepted sale iFactorID's rows were written again: what it said
-- before (vAsSent) is kept again for the goods items it still has, and the
-- buyer's codes when the buyer is the same party.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepSaleAsSent(iFactorID bigint, vAsSent jsonb)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF vAsSent IS NULL THEN
    RETURN;
  END IF;
  UPDATE tbl_MovadianSaleRow AS SR
     SET GoodsName = K.GoodsName, ShenaseTAX = K.ShenaseTAX, Tax = K.Tax, UnitTAXCode = K.UnitTAXCode
    FROM tbl_Factor_Detail AS D,
         jsonb_each(vAsSent -> 'rows') AS E,
         jsonb_to_record(E.value) AS K (GoodsName varchar(255), ShenaseTAX varchar(255), Tax numeric(5, 2),
                                        UnitTAXCode integer)
   WHERE D.FactorID = iFactorID AND SR.RowID = D.ID AND E.key = D.GoodsCode;
  UPDATE tbl_MovadianSaleParty AS SP
     SET TAXPersonType = K.TAXPersonType, TAXCodeMeli = K.TAXCodeMeli, TAXShenaseMeli = K.TAXShenaseMeli,
         TAXCodePosti = K.TAXCodePosti, TAXCodeShobe = K.TAXCodeShobe
    FROM tbl_Factor_Header AS H,
         jsonb_to_record(vAsSent -> 'party') AS K (TAXPersonType smallint, TAXCodeMeli varchar(50),
                                                   TAXShenaseMeli varchar(50), TAXCodePosti varchar(50),
                                                   TAXCodeShobe varchar(50), Hesab_T2 bigint)
   WHERE SP.FactorID = iFactorID AND H.FactorID = iFactorID AND H.Hesab_T2 IS NOT DISTINCT FROM K.Hesab_T2;
END
$$;
