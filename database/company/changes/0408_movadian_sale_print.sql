-- What a sale's tax invoice says of the catalogue and of the buyer, as the
-- invoice was saved: a goods item renamed, its tax id or VAT rate changed, a
-- unit's tax code, or the buyer's codes edited after the sale change no
-- packet of it, sent or to be sent (a correction carries the books as saved,
-- and the rate its VAT was reckoned with). Kept by every write of a sale's
-- rows (modules/708_tax_invoice_rows.sql); read by FUN_SAL_MovadianFactor in
-- place of the catalogue's and the party's, and let go with the rows and the
-- invoice (no key refers to the invoice tables, which are emptied at once by
-- whole years). The sales in the books take them as the catalogue and the
-- parties stand now.
CREATE TABLE tbl_MovadianSaleRow (
  RowID       bigint NOT NULL,
  GoodsName   varchar(255),
  ShenaseTAX  varchar(255),
  Tax         numeric(5,2),
  UnitTAXCode integer,
  CONSTRAINT PK_tbl_MovadianSaleRow PRIMARY KEY (RowID)
);
CREATE TABLE tbl_MovadianSaleParty (
  FactorID       bigint NOT NULL,
  TAXPersonType  smallint,
  TAXCodeMeli    varchar(50),
  TAXShenaseMeli varchar(50),
  TAXCodePosti   varchar(50),
  TAXCodeShobe   varchar(50),
  CONSTRAINT PK_tbl_MovadianSaleParty PRIMARY KEY (FactorID)
);
INSERT INTO tbl_MovadianSaleRow (RowID, GoodsName, ShenaseTAX, Tax, UnitTAXCode)
SELECT D.ID, G.CName, G.ShenaseTAX, COALESCE(G.Tax, 0), NULLIF(U.CodeTax, 0)
  FROM tbl_Factor_Detail AS D
  JOIN tbl_FactorKind AS K ON K.FactorKind = 1
  JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID AND H.TitleCode = K.Code
  LEFT JOIN tbl_Goods AS G ON G.Code = D.GoodsCode
  LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode;
INSERT INTO tbl_MovadianSaleParty (FactorID, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe)
SELECT H.FactorID, ST.TAXPersonType, ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti, ST.TAXCodeShobe
  FROM tbl_Factor_Header AS H
  JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode AND K.FactorKind = 1
  LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0;
