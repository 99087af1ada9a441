-- Year 1402 of the older program: three special general accounts (banks 104,
-- debtors 103, creditors 203), goods on three levels, invoices, vouchers,
-- checks and tax history with the cases the import must handle.

INSERT INTO tbl_Accsetting (Bed_K, Jary_K, Bank_K, OtherBed_K, OtherBes_K,
  Cash_K, Cash_M, Cash_T, Bank_M, Bank_T, RecDoc_K, RecDoc_M, RecDoc_T, DLDoc_K, DLDoc_M, DLDoc_T,
  Joint_K, Joint_M, Joint_T, Sell_K, Sell_M, Sell_T, BakSell_K, BakSell_M, BakSell_T,
  DisSell_K, DisSell_M, DisSell_T, Buy_K, Buy_M, Buy_T, BakBuy_K, BakBuy_M, BakBuy_T,
  DisBuy_K, DisBuy_M, DisBuy_T, Karmozd_K, Karmozd_M, Karmozd_T)
VALUES (103, 203, 104, 0, NULL,
  101, 1, 0, 1, 0, 102, 1, 0, 204, 1, 0,
  105, 1, 0, 401, 1, 0, 401, 2, 0,
  401, 3, 0, 501, 1, 0, 501, 2, 0,
  501, 3, 0, 601, 1, 0);
INSERT INTO tbl_VATSetting VALUES (205, 1, 0, 106, 1, 0);

INSERT INTO tbl_kol (Code, CName) VALUES
  (101, 'صندوق'), (102, 'اسناد دریافتنی'), (103, 'بدهكاران'), (104, 'بانكها'), (105, 'جاری'),
  (106, 'مالیات خرید'), (203, 'بستانکاران'), (204, 'اسناد پرداختنی'), (205, 'مالیات فروش'),
  (401, 'فروش'), (501, 'خرید'), (601, 'هزینه ها'), (901, 'افتتاحیه');
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild, MaxCredit) VALUES
  (101, 1, 'صندوق مرکزی', 0, NULL), (102, 1, 'اسناد دریافتنی', 0, NULL), (105, 1, 'جاری', 0, NULL),
  (106, 1, 'مالیات خرید', 0, NULL), (204, 1, 'اسناد پرداختنی', 0, NULL), (205, 1, 'مالیات فروش', 0, NULL),
  (103, 1, 'علي احمدي', 0, 5000000), (103, 2, 'مشتريان عمده', 1, NULL),
  (104, 1, 'بانک ملت', 0, NULL),
  (203, 1, 'شرکت الف', 0, 700),
  (401, 1, 'فروش كالا', 0, NULL), (401, 2, 'برگشت از فروش', 0, NULL), (401, 3, 'تخفیفات فروش', 0, NULL),
  (501, 1, 'خرید کالا', 0, NULL), (501, 2, 'برگشت از خرید', 0, NULL), (501, 3, 'تخفیفات خرید', 0, NULL),
  (601, 1, 'کارمزد', 1, NULL), (901, 1, 'سرمایه', 0, NULL);
INSERT INTO tbl_Tafsili (KolCode, MoeenCode, Code, CName, MaxCredit) VALUES
  (103, 2, 1, 'حسن', 100), (103, 2, 2, 'رضا ''کریمی''', 200),
  (601, 1, 5, 'کارمزد بانکی', NULL);
-- Two contacts of 103-1: only the newer one counts.
INSERT INTO tbl_Telephone (KolCode, MoeenCode, TafsiliCode, Mobile, Tel, Address, Other, HType, CodeNat, CodeEco,
  CodePost, CodeShobe, Email, Fd1, Fd10) VALUES
  (103, 1, 0, '09110000000', '011', 'قدیم', 'old', 1, '111', '222', '333', '444', 'old@x', 'a', 'j'),
  (103, 1, 0, '09120000000', '021', 'تهران', 'new', 2, '0012345678', '14000000001', '1234567890', '0001',
   'ali@x', 'f1', 'f10'),
  (103, 2, 2, '09130000000', NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, 'reza@x', NULL, NULL);

INSERT INTO tbl_Unit (ID, CName, Code) VALUES (1, 'عدد', 1627), (2, 'كارتن', 1628);
INSERT INTO tbl_GoodsGroup (Code, CName, IsService) VALUES
  (1, 'لبنيات', 0), (2, 'خدمات', 1), (3, 'نوشیدنی', 0);
INSERT INTO tbl_Goods (Code, CName, GroupCode, ParentID, Other, VATPercent, AvarezPercent, OtherTAX, CLatin,
  Barcode, FaniNum, PhysicalAddress, Price_1, Price_2, Price_3, Price_4, Price_5, UnitName_1, UnitName_2,
  IsActive, OrderPoint, Equal, Perc1, Perc2, Perc3, Perc4, Perc5, DiscontPer, DiscontPer_BUY, CashPercent,
  DealerPercent, Weight, G_FLD1, G_FLD2, G_FLD3, G_FLD4, G_FLD5, Acc_K, Acc_M, Acc_T) VALUES
  (10, 'شير', 1, NULL, NULL, 9, 0, 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 'عدد', NULL,
   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (11, 'شير کم چرب', 1, 10, '2720000000011', 9, 0, 5, 'Milk', '6260001', 'F-11', 'A1', 1000, 1100, 1200, 1300, 1400,
   'عدد', 'كارتن', 1, 5, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1.5, 'g1', 'g2', 'g3', 'g4', 'g5', 401, 1, 0),
  (12, 'شير پرچرب', 1, 10, NULL, 9, 3, 0, NULL, NULL, NULL, NULL, 1000, 0, 0, 0, 0, 'عدد', NULL,
   NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (20, 'آب معدني', 3, NULL, NULL, 9, 0, 0, NULL, NULL, NULL, NULL, 500, 0, 0, 0, 0, 'كارتن', 'عدد',
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (30, 'حمل', 2, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, 300, 0, 0, 0, 0, 'عدد', NULL,
   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbl_Storehouse (Code, CName, Comment) VALUES (1, 'انبار اصلي', 'قفسه ''الف'''), (2, 'انبار دوم', NULL);
INSERT INTO tbl_CostCenter (Code, CName) VALUES (7, 'اداري'), (8, 'کارگاه');

INSERT INTO tbl_FactorKind (Code, FactorKind, CName, "I/O", Bed_K, Bes_K, HaveDocument, HaveDealer, HaveDocForDealer,
  HaveSubTedad, ShowNum, ShowBarCode, ShowStore, ShowRowStore, ShowCostCenter, iAlarmGoods, IsCalcVAT, Visible) VALUES
  (1, 1, 'فاكتور فروش', 2, 103, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 2, 1, 1),
  (2, 2, 'فاکتور خرید', 1, 0, 203, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1),
  (4, 4, 'برگشت از فروش', 1, 103, 401, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
  (9, 9, 'انتقال بین انبارها', 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
  (11, 11, 'تولید', 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
  (13, 5, 'موجودی اول دوره', 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
  (16, 11, 'مصرف تولید', 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0),
  (200, 1, 'فروش اقساطی', 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1),
  (263, 1, 'فروش سامانه', 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1);

-- Sale 1 (voucher 2) to 103-2-2: a taxed row (2 x 1000 - 100, 9 %, fixed 5),
-- an untaxed one (no total tax), one without a store, and three incomplete rows.
INSERT INTO tbl_Factor (Factor_Num, TitleCode, Factor_Date, Number, Acc_K, Acc_M, Acc_T, Taraf_K, Taraf_M, Taraf_T,
  ConsumFkCode, FactorDicsont, FactorComment, Sanad_Num, GoodsCode, StrhCode, "I/O", Tedad, Price, GoodsDiscont,
  GoodsComment, TruckNum) VALUES
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, 11, 1, 2, 2, 1000, 100, 'ردیف ۱', '171'),
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, 20, 2, 2, 3, 500, 0, NULL, NULL),
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, 10, NULL, 2, 1, 700, 0, NULL, ''),
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, NULL, 1, 2, 1, 700, 0, NULL, '5'),
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, 10, 1, 2, NULL, 700, 0, NULL, '5'),
  (1, 1, '1402/01/10', 'A-1', 103, 2, 2, 401, 1, 0, NULL, 50, 'تحویل ''فوری''', 2, 10, 1, 2, 1, NULL, 0, NULL, '5');
-- Sale 2 to the cash box: the goods' percentage duty (3 %) and a blank total tax.
INSERT INTO tbl_Factor (Factor_Num, TitleCode, Factor_Date, Number, Acc_K, Acc_M, Acc_T, Taraf_K, Taraf_M, Taraf_T,
  FactorDicsont, Sanad_Num, GoodsCode, StrhCode, "I/O", Tedad, Price, GoodsDiscont, TruckNum) VALUES
  (2, 1, '1402/01/12', NULL, 101, 1, 0, 401, 1, 0, 0, NULL, 12, 1, 2, 4, 1000, 0, '1'),
  (2, 1, '1402/01/12', NULL, 101, 1, 0, 401, 1, 0, 0, NULL, 12, 1, 2, 1, 1000, 0, '   ');
-- Purchase 1 (voucher 3) from 203-1, production 1 (title 11) and a consumption (title 16).
INSERT INTO tbl_Factor (Factor_Num, TitleCode, Factor_Date, Acc_K, Acc_M, Acc_T, Taraf_K, Taraf_M, Taraf_T,
  ConsumFkCode, FactorDicsont, Sanad_Num, GoodsCode, StrhCode, "I/O", Tedad, Price, GoodsDiscont, TruckNum) VALUES
  (1, 2, '1402/01/05', 203, 1, 0, 501, 1, 0, NULL, 0, 3, 11, 1, 1, 10, 800, 0, '0'),
  (1, 11, '1402/01/06', 0, 0, 0, 0, 0, 0, 1, 0, NULL, 12, 1, 1, 5, 900, 0, NULL),
  (1, 16, '1402/01/06', 0, 0, 0, 0, 0, 0, NULL, 0, NULL, 11, 1, 2, 5, 800, 0, NULL);

-- Vouchers: 1 opening (one line outside the turnover), 2 the sale, 3 unbalanced
-- with a line without a debit, 4 with a line whose detail account is missing.
INSERT INTO tbl_document (Sanad_Num, SanadDate, KolCode, MoeenCode, TafsiliCode, Comment, Bed, Bes, Remain,
  Factor_Num, SanadComment, ChkNum, CostCenterCode) VALUES
  (1, '1402/01/01', 101, 1, 0, 'افتتاحيه', 5000, 0, 10, NULL, NULL, NULL, 0),
  (1, '1402/01/01', 104, 1, 0, 'بانك', 3000, 0, 1, NULL, NULL, NULL, NULL),
  (1, '1402/01/01', 901, 1, 0, 'سرمايه', 0, 8000, 1, NULL, NULL, NULL, 0),
  (2, '1402/01/10', 103, 2, 2, 'فروش به رضا', 1900, 0, 1, 1, NULL, NULL, 7),
  (2, '1402/01/10', 401, 1, 0, 'فروش', 0, 1900, 1, 1, NULL, NULL, 0),
  (3, '1402/01/05', 501, 1, 0, 'خرید', 8000, 0, 1, 1, NULL, NULL, 8),
  (3, '1402/01/05', 203, 1, 0, 'خرید از الف', 0, 7500, 1, 1, NULL, NULL, NULL),
  (3, '1402/01/05', 203, 1, 0, 'بی مبلغ', NULL, 300, 1, 1, NULL, NULL, NULL),
  (4, '1402/02/01', 103, 1, 0, 'دریافت از علی', 0, 1200, 1, NULL, NULL, '1001', NULL),
  (4, '1402/02/01', 102, 1, 0, 'چک', 1200, 0, 1, NULL, NULL, '1001', NULL),
  (4, '1402/02/01', 601, 1, NULL, 'بدون تفصیلی', 10, 10, 1, NULL, NULL, NULL, NULL);

-- Checks: 25 and 0 among the statuses; three without a date or a number.
INSERT INTO tbl_check (Row, Chk_Num, Sayad, Chk_Kind, Vos_Pas, Money, RecDate, ExpDate, Acc_Num, Bank,
  Bank_K, Bank_M, Bank_T, ACC_K, ACC_M, ACC_T, Taraf_K, Taraf_M, Taraf_T, VP_K, VP_M, VP_T, Giv_Date, Comment,
  IsREG, IsActive) VALUES
  (1, '1001', '1234567890123456', 0, 25, 1200, '1402/03/01', '1402/02/01', '100-1', 'ملت',
   104, 1, 0, 103, 1, 0, 102, 1, 0, 101, 1, 0, '1402/02/15', 'چک ''علی''', 1, 1),
  (2, '1002', NULL, 0, 0, 3300, '1402/04/01', '1402/02/02', NULL, 'ملی',
   0, 0, 0, 103, 2, 2, 102, 1, 0, 0, 0, 0, NULL, NULL, 1, 1),
  (1, '2001', NULL, 1, 3, 700, '1402/05/01', '1402/02/03', '200-1', 'تجارت',
   104, 1, 0, 203, 1, 0, 204, 1, 0, 104, 1, 0, '1402/05/02', NULL, 1, 0),
  (3, '1003', NULL, 0, 0, 10, NULL, '1402/02/02', NULL, NULL, 0, 0, 0, 103, 1, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, 0, 1),
  (4, NULL, NULL, 0, 0, 20, '1402/04/01', '1402/02/02', NULL, NULL, 0, 0, 0, 103, 1, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, 0, 1),
  (5, '1005', NULL, 0, 0, 30, '1402/04/01', NULL, NULL, NULL, 0, 0, 0, 103, 1, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, 0, 1);

-- Tax history: sale 1 exists as title 1; number 5 does not; a failed one.
INSERT INTO tbl_NEWMovadian (Num, Status, Factor_Date, Serial, Mozo, KindSorat, Olgo, Tasvieh, UID, TaxID, IrTaxId,
  RefId, SDate, STime, Peyman, ParvanehNum, GomrokCode, KotajNum, KotajDate, FlightKind, PassportNum, BimeNumber,
  BimeElhagh) VALUES
  (1, 'SUCCESS', '1402/01/10', 1001, 1, 1, 1, 1, 'uid-1', 'A1B2C3', NULL, 'ref''1', '1402/01/11', '10:20', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (5, 'SUCCESS', '1402/01/20', 1005, 1, 1, 1, 1, 'uid-5', 'A1B2C5', 'A1B2C0', 'ref5', '1402/01/21', '11:00', 'P-9',
   'PN', 'GC', 'KN', 'KD', 2, 'PS', 'BN', 'BE'),
  (2, 'FAILED', '1402/01/12', 1002, 1, 1, 1, 1, 'uid-2', 'A1B2C4', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL);
