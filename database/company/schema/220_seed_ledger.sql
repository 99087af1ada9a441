-- System accounts: one row per role, in the order of the system-account kinds,
-- then the discount, fee and tax roles. The user assigns the codes. IsKol: the
-- role takes a general account only; IsMoeen: a general and a subsidiary
-- account (detail accounts hang under it); neither: a full account code.
INSERT INTO tbl_AccSetting (KindCode, KindName, IsKol, IsMoeen) VALUES
  ('Cash',          'صندوق',                           0, 0),
  ('Bank',          'بانک ها',                         0, 1),
  ('Bedehkar',      'بدهکاران',                        0, 1),
  ('Bestankar',     'بستانکاران',                      0, 1),
  ('RecDoc',        'اسناد دریافتنی',                  0, 0),
  ('PayDoc',        'اسناد پرداختنی',                  0, 0),
  ('Sale',          'فروش',                            0, 0),
  ('BackSale',      'برگشت از فروش',                   0, 0),
  ('Buy',           'خرید',                            0, 0),
  ('BackBuy',       'برگشت از خرید',                   0, 0),
  ('TarazAvalDore', 'تراز افتتاحیه',                   0, 0),
  ('JaryanVosol',   'اسناد در جریان وصول',             1, 0),
  ('CostZayeat',    'هزینه ضایعات',                    0, 0),
  ('SaleDiscont',   'تخفیفات فروش',                    0, 0),
  ('BuyDiscont',    'تخفیفات خرید',                    0, 0),
  ('Karmozd',       'کارمزد بانکی',                    0, 0),
  ('VAT_Sale',      'مالیات و عوارض ارزش افزوده فروش', 0, 0),
  ('VAT_Buy',       'مالیات و عوارض ارزش افزوده خرید', 0, 0);

-- Voucher kinds.
INSERT INTO tbl_DocKind (iKind, KindName) VALUES
  (1, 'عمومی'),
  (2, 'فاکتور'),
  (3, 'دریافت و پرداخت'),
  (4, 'عملیات چک'),
  (5, 'افتتاحیه'),
  (6, 'حقوق و دستمزد');
