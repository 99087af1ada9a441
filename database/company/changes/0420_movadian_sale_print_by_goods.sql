-- What a sale's packets say of the catalogue and the buyer, kept by what
-- stays the same across the invoice's saves (each writes its rows anew): the
-- goods item and the buyer, not the row. tbl_MovadianSaleGoods, one row per
-- goods item the sale holds or held: the VAT rate its rows' VAT was reckoned
-- with, and (Named) the name, tax id and unit's tax code fixed for its
-- packets. tbl_MovadianSaleBuyer, one row per buyer (the invoice's second
-- detail account, 0 for none): the buyer's tax data fixed for its packets.
-- Written by the invoice's save and the mark of its main packet
-- (modules/708_tax_sale_print.sql), in place of the copies kept per row by
-- triggers, which a row that left the invoice for one save lost. What those
-- copies held is taken over: each goods item's first row, and the buyer the
-- invoice names now.
DROP TRIGGER IF EXISTS TR_tbl_Factor_Detail_KeepSale ON tbl_Factor_Detail;
DROP TRIGGER IF EXISTS TR_tbl_Factor_Detail_ForgetSale ON tbl_Factor_Detail;
DROP TRIGGER IF EXISTS TR_tbl_Factor_Detail_ForgetSaleAll ON tbl_Factor_Detail;
DROP TRIGGER IF EXISTS TR_tbl_Factor_Header_ForgetSale ON tbl_Factor_Header;
DROP TRIGGER IF EXISTS TR_tbl_Factor_Header_ForgetSaleAll ON tbl_Factor_Header;
DROP FUNCTION IF EXISTS FUN_MOVADIAN_KeepSale();
DROP FUNCTION IF EXISTS FUN_MOVADIAN_ForgetSaleRows();
DROP FUNCTION IF EXISTS FUN_MOVADIAN_ForgetSaleParty();
DROP FUNCTION IF EXISTS FUN_MOVADIAN_SaleAsSent(bigint);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_RateAsSent(jsonb, text, numeric);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_KeepSaleAsSent(bigint, jsonb);
DROP FUNCTION IF EXISTS FUN_MOVADIAN_SaleAccepted(bigint);

CREATE TABLE tbl_MovadianSaleGoods (
  FactorID    bigint NOT NULL,
  GoodsCode   varchar(255) NOT NULL,
  Tax         numeric(5,2) NOT NULL DEFAULT 0,
  Named       boolean NOT NULL DEFAULT false,
  GoodsName   varchar(255),
  ShenaseTAX  varchar(255),
  UnitTAXCode integer,
  CONSTRAINT PK_tbl_MovadianSaleGoods PRIMARY KEY (FactorID, GoodsCode)
);
CREATE TABLE tbl_MovadianSaleBuyer (
  FactorID       bigint NOT NULL,
  PartyCode      bigint NOT NULL,
  TAXPersonType  smallint,
  TAXCodeMeli    varchar(50),
  TAXShenaseMeli varchar(50),
  TAXCodePosti   varchar(50),
  TAXCodeShobe   varchar(50),
  CONSTRAINT PK_tbl_MovadianSaleBuyer PRIMARY KEY (FactorID, PartyCode)
);

INSERT INTO tbl_MovadianSaleGoods (FactorID, GoodsCode, Tax, Named, GoodsName, ShenaseTAX, UnitTAXCode)
SELECT DISTINCT ON (D.FactorID, D.GoodsCode) D.FactorID, D.GoodsCode, COALESCE(R.Tax, 0), true, R.GoodsName,
       R.ShenaseTAX, R.UnitTAXCode
  FROM tbl_MovadianSaleRow AS R
  JOIN tbl_Factor_Detail AS D ON D.ID = R.RowID
 WHERE D.GoodsCode IS NOT NULL
 ORDER BY D.FactorID, D.GoodsCode, D.ID;
INSERT INTO tbl_MovadianSaleBuyer (FactorID, PartyCode, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti,
                                   TAXCodeShobe)
SELECT P.FactorID, COALESCE(H.Hesab_T2, 0), P.TAXPersonType, P.TAXCodeMeli, P.TAXShenaseMeli, P.TAXCodePosti,
       P.TAXCodeShobe
  FROM tbl_MovadianSaleParty AS P
  JOIN tbl_Factor_Header AS H ON H.FactorID = P.FactorID;

DROP TABLE tbl_MovadianSaleRow;
DROP TABLE tbl_MovadianSaleParty;
