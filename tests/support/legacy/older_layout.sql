-- The layout of a financial-year database of the older program, as far as the
-- import reads it: tables, the invoice-list view and their columns. Bit columns
-- are smallint. Made by the test server's start-up (pgtest) in a template
-- "tpl_legacy_empty"; the data scripts beside it fill the copies.

CREATE TABLE tbl_kol (Code integer PRIMARY KEY, CName varchar(255));
CREATE TABLE tbl_Moeen (KolCode integer NOT NULL, Code integer NOT NULL, CName varchar(255),
  HaveChild smallint, MaxCredit numeric(18,0), PRIMARY KEY (KolCode, Code));
CREATE TABLE tbl_Tafsili (KolCode integer NOT NULL, MoeenCode integer NOT NULL, Code integer NOT NULL,
  CName varchar(255), MaxCredit numeric(18,0), PRIMARY KEY (KolCode, MoeenCode, Code));
CREATE TABLE tbl_Telephone (ID serial PRIMARY KEY, KolCode integer, MoeenCode integer, TafsiliCode integer,
  Mobile varchar(50), Tel varchar(50), Address varchar(255), Other varchar(255), HType smallint,
  CodeNat varchar(50), CodeEco varchar(50), CodePost varchar(50), CodeShobe varchar(50), Email varchar(255),
  Fd1 varchar(250), Fd2 varchar(250), Fd3 varchar(250), Fd4 varchar(250), Fd5 varchar(250),
  Fd6 varchar(250), Fd7 varchar(250), Fd8 varchar(250), Fd9 varchar(250), Fd10 varchar(250));

CREATE TABLE tbl_Accsetting (
  Bed_K integer, Jary_K integer, Bank_K integer, OtherBed_K integer, OtherBes_K integer,
  Cash_K integer, Cash_M integer, Cash_T integer,
  Bank_M integer, Bank_T integer,
  RecDoc_K integer, RecDoc_M integer, RecDoc_T integer,
  DLDoc_K integer, DLDoc_M integer, DLDoc_T integer,
  Joint_K integer, Joint_M integer, Joint_T integer,
  Sell_K integer, Sell_M integer, Sell_T integer,
  BakSell_K integer, BakSell_M integer, BakSell_T integer,
  DisSell_K integer, DisSell_M integer, DisSell_T integer,
  Buy_K integer, Buy_M integer, Buy_T integer,
  BakBuy_K integer, BakBuy_M integer, BakBuy_T integer,
  DisBuy_K integer, DisBuy_M integer, DisBuy_T integer,
  Karmozd_K integer, Karmozd_M integer, Karmozd_T integer);
CREATE TABLE tbl_VATSetting (VATSale_K integer, VATSale_M integer, VATSale_T integer,
  VATBuy_K integer, VATBuy_M integer, VATBuy_T integer);

CREATE TABLE tbl_Unit (ID integer PRIMARY KEY, CName varchar(100), Code integer);
CREATE TABLE tbl_GoodsGroup (Code integer PRIMARY KEY, CName varchar(255), IsService smallint);
CREATE TABLE tbl_Goods (Code integer PRIMARY KEY, CName varchar(255), GroupCode integer, ParentID integer,
  Other varchar(255), VATPercent numeric(5,2), AvarezPercent numeric(5,2), OtherTAX numeric(18,0),
  CLatin varchar(255), Barcode varchar(255), FaniNum varchar(255), PhysicalAddress varchar(255),
  Price_1 numeric(18,0), Price_2 numeric(18,0), Price_3 numeric(18,0), Price_4 numeric(18,0), Price_5 numeric(18,0),
  UnitName_1 varchar(100), UnitName_2 varchar(100), IsActive smallint, OrderPoint integer, Equal numeric(10,3),
  Perc1 numeric(4,2), Perc2 numeric(4,2), Perc3 numeric(4,2), Perc4 numeric(4,2), Perc5 numeric(4,2),
  DiscontPer numeric(4,2), DiscontPer_BUY numeric(4,2), CashPercent numeric(4,2), DealerPercent numeric(4,2),
  Weight numeric(18,3),
  G_FLD1 varchar(255), G_FLD2 varchar(255), G_FLD3 varchar(255), G_FLD4 varchar(255), G_FLD5 varchar(255),
  Acc_K integer, Acc_M integer, Acc_T integer);
CREATE TABLE tbl_Storehouse (Code integer PRIMARY KEY, CName varchar(255), Comment varchar(255));
CREATE TABLE tbl_CostCenter (Code integer PRIMARY KEY, CName varchar(255));

CREATE TABLE tbl_FactorKind (Code integer PRIMARY KEY, FactorKind integer, CName varchar(255), "I/O" smallint,
  Bed_K integer, Bes_K integer, HaveDocument smallint, HaveDealer smallint, HaveDocForDealer smallint,
  HaveSubTedad smallint, ShowNum smallint, ShowBarCode smallint, ShowStore smallint, ShowRowStore smallint,
  ShowCostCenter smallint, iAlarmGoods integer, IsCalcVAT smallint, Visible smallint);
-- One row per invoice row; the header's fields repeat on each.
CREATE TABLE tbl_Factor (ID serial PRIMARY KEY, Factor_Num integer, TitleCode integer, Factor_Date char(10),
  Number varchar(100), Acc_K integer, Acc_M integer, Acc_T integer, Taraf_K integer, Taraf_M integer,
  Taraf_T integer, ConsumFkCode integer, FactorDicsont numeric(18,0), FactorComment varchar(500),
  Sanad_Num integer, GoodsCode integer, StrhCode integer, "I/O" smallint, Tedad numeric(18,3),
  Price numeric(18,0), GoodsDiscont numeric(18,0), GoodsComment varchar(255), TruckNum varchar(50));
CREATE VIEW VW_FactorList AS
  SELECT Factor_Num, TitleCode, min(Factor_Date) AS Factor_Date, min(Acc_K) AS Acc_K, min(Acc_M) AS Acc_M,
         min(Acc_T) AS Acc_T, min(FactorDicsont) AS FactorDicsont, min(FactorComment) AS FactorComment,
         min(Sanad_Num) AS Sanad_Num
  FROM tbl_Factor GROUP BY Factor_Num, TitleCode;

CREATE TABLE tbl_document (ID serial PRIMARY KEY, Sanad_Num integer, SanadDate char(10), KolCode integer,
  MoeenCode integer, TafsiliCode integer, Comment varchar(255), Bed numeric(18,0), Bes numeric(18,0),
  Remain integer, Factor_Num integer, SanadComment varchar(255), ChkNum varchar(50), CostCenterCode integer);

CREATE TABLE tbl_check (ID serial PRIMARY KEY, Row integer, Chk_Num varchar(50), Sayad varchar(50),
  Chk_Kind integer, Vos_Pas integer, Money numeric(18,0), RecDate char(10), ExpDate char(10),
  Acc_Num varchar(50), Bank varchar(100), Bank_K integer, Bank_M integer, Bank_T integer,
  ACC_K integer, ACC_M integer, ACC_T integer, Taraf_K integer, Taraf_M integer, Taraf_T integer,
  VP_K integer, VP_M integer, VP_T integer, Giv_Date char(10), Comment varchar(255), IsREG smallint,
  IsActive smallint);

CREATE TABLE tbl_NEWMovadian (ID serial PRIMARY KEY, Num integer, Status varchar(50), Factor_Date char(10),
  Serial bigint, Mozo smallint, KindSorat smallint, Olgo smallint, Tasvieh smallint, UID varchar(255),
  TaxID varchar(100), IrTaxId varchar(100), RefId varchar(255), SDate char(10), STime varchar(10),
  Peyman varchar(50), ParvanehNum varchar(50), GomrokCode varchar(50), KotajNum varchar(50),
  KotajDate varchar(50), FlightKind smallint, PassportNum varchar(50), BimeNumber varchar(50),
  BimeElhagh varchar(50));

-- The import's login reads, nothing more.
GRANT SELECT ON ALL TABLES IN SCHEMA public TO "TolvaneUser";
