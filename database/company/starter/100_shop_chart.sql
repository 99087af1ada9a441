-- The standard chart of a shop that a company made by the program starts
-- with, and the system accounts the invoice, receipt, payment and check saves
-- post to. Everything here is the user's to change afterwards.
--
-- General accounts (iType 0 balance sheet, 1 profit and loss), their
-- subsidiary accounts, and the detail accounts that carry the parties and the
-- banks: a party is a floating account of the group "اشخاص", usable under the
-- receivables 102-1-1 and the payables 201-1-1; a bank account one of the
-- group "بانک ها", usable under 101-2-1 (the subsidiary account of the system
-- role "Bank").

INSERT INTO tbl_Kol (Code, CName, iType) VALUES
  (101, 'موجودی نقد و بانک', 0),
  (102, 'حساب ها و اسناد دریافتنی تجاری', 0),
  (103, 'اسناد دریافتنی در جریان وصول', 0),
  (104, 'موجودی کالا', 0),
  (105, 'مالیات و عوارض ارزش افزوده خرید', 0),
  (106, 'دارایی های ثابت', 0),
  (201, 'حساب ها و اسناد پرداختنی تجاری', 0),
  (202, 'مالیات و عوارض ارزش افزوده فروش', 0),
  (203, 'سایر حساب های پرداختنی', 0),
  (301, 'سرمایه', 0),
  (302, 'سود و زیان انباشته', 0),
  (401, 'فروش', 1),
  (501, 'خرید', 1),
  (601, 'هزینه ها', 1),
  (901, 'تراز افتتاحیه', 0);

INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES
  (101, 1, 'صندوق'),
  (101, 2, 'بانک ها'),
  (101, 3, 'تنخواه گردان'),
  (102, 1, 'حساب های دریافتنی'),
  (102, 2, 'اسناد دریافتنی'),
  (103, 1, 'اسناد در جریان وصول'),
  (104, 1, 'موجودی کالا'),
  (105, 1, 'مالیات و عوارض ارزش افزوده خرید'),
  (106, 1, 'اثاثه و منصوبات'),
  (106, 2, 'وسایط نقلیه'),
  (106, 3, 'ساختمان'),
  (201, 1, 'حساب های پرداختنی'),
  (201, 2, 'اسناد پرداختنی'),
  (202, 1, 'مالیات و عوارض ارزش افزوده فروش'),
  (203, 1, 'حقوق و دستمزد پرداختنی'),
  (203, 2, 'سایر پرداختنی ها'),
  (301, 1, 'سرمایه'),
  (302, 1, 'سود و زیان انباشته'),
  (302, 2, 'سود و زیان جاری'),
  (401, 1, 'فروش کالا'),
  (401, 2, 'برگشت از فروش'),
  (401, 3, 'تخفیفات فروش'),
  (501, 1, 'خرید کالا'),
  (501, 2, 'برگشت از خرید'),
  (501, 3, 'تخفیفات خرید'),
  (601, 1, 'هزینه ضایعات کالا'),
  (601, 2, 'هزینه کارمزد'),
  (601, 3, 'هزینه حقوق و دستمزد'),
  (601, 4, 'هزینه اجاره'),
  (601, 5, 'هزینه آب، برق، گاز و تلفن'),
  (601, 6, 'سایر هزینه ها'),
  (901, 1, 'تراز افتتاحیه');

INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName, iLinkShenavar) VALUES
  (101, 2, 1, 'حساب های بانکی', 1),
  (102, 1, 1, 'اشخاص', 1),
  (201, 1, 1, 'اشخاص', 1);

INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) VALUES
  (1, 'اشخاص', 1),
  (2, 'بانک ها', 2);

INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) VALUES
  (101, 2, 1, 2),
  (102, 1, 1, 1),
  (201, 1, 1, 1);

-- Walk-in customers and occasional suppliers, so that a cash sale or purchase
-- needs no party of its own.
INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName) VALUES
  (1, 1, 'مشتری متفرقه'),
  (2, 1, 'فروشنده متفرقه');

-- One bank account (101-2-1-3), so that a check can be cashed and a card
-- reader paid into from the first day: the card reader's first bank.
INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Bank_SortPos) VALUES
  (3, 2, 'حساب جاری بانک', 0);

-- Every system role gets its account. "Bank", "Bedehkar" and "Bestankar" take
-- a subsidiary account (their detail accounts hang under it), "JaryanVosol" a
-- general account only, every other role a whole account.
UPDATE tbl_AccSetting AS S
   SET KolCode = R.K, MoeenCode = R.M, FirstTafasiliCode = 0, SecondTafsiliCode = 0
  FROM (VALUES
    ('Cash', 101, 1),
    ('Bank', 101, 2),
    ('Bedehkar', 102, 1),
    ('Bestankar', 201, 1),
    ('RecDoc', 102, 2),
    ('PayDoc', 201, 2),
    ('Sale', 401, 1),
    ('BackSale', 401, 2),
    ('Buy', 501, 1),
    ('BackBuy', 501, 2),
    ('TarazAvalDore', 901, 1),
    ('JaryanVosol', 103, 0),
    ('CostZayeat', 601, 1),
    ('SaleDiscont', 401, 3),
    ('BuyDiscont', 501, 3),
    ('Karmozd', 601, 2),
    ('VAT_Sale', 202, 1),
    ('VAT_Buy', 105, 1)
  ) AS R (KindCode, K, M)
 WHERE S.KindCode = R.KindCode;
