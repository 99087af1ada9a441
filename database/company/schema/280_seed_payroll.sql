-- Payroll reference data and shipped elements.

INSERT INTO tbl_WGharardadKind (ID, CName) VALUES
  (1, 'دائم'),
  (2, 'موقت'),
  (3, 'پاره وقت'),
  (4, 'ساعتی'),
  (5, 'پیمانی');

-- Shipped elements (IsDefault: they cannot be deleted). 1-2 work-time items,
-- 3-6 contract-fixed benefits paid by days worked, 7-8 the computed insurance
-- and income-tax deductions.
INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, Taxable, IncuranceCov, TaxType,
    UnrelatedToWorkTime, Zarib, FixMoney, MakhrajType, Makhraj, IsDefault, KarkerdType) VALUES
  (1, 'کارکرد روزانه',   3, NULL, 0, 0, NULL, 0, 1, 0, NULL, NULL, 1, 1),
  (2, 'اضافه کاری',      3, NULL, 0, 0, NULL, 0, 1, 0, NULL, NULL, 1, 2),
  (3, 'حقوق پایه',       1, 1,    1, 1, 1,    0, 1, 0, 2,    0,    1, NULL),
  (4, 'حق مسکن',         1, 1,    1, 1, 1,    0, 1, 0, 2,    0,    1, NULL),
  (5, 'بن خواربار',      1, 1,    1, 1, 1,    0, 1, 0, 2,    0,    1, NULL),
  (6, 'حق اولاد',        1, 1,    1, 0, 1,    0, 1, 0, 2,    0,    1, NULL),
  (7, 'بیمه سهم کارگر',  2, 2,    0, 0, 1,    0, 1, 0, 1,    30,   1, NULL),
  (8, 'مالیات حقوق',     2, 2,    0, 0, 1,    0, 1, 0, 1,    30,   1, NULL);

-- The contract-fixed benefits follow the days worked.
INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID, Zarib) VALUES
  (3, 1, 1),
  (4, 1, 1),
  (5, 1, 1),
  (6, 1, 1);
