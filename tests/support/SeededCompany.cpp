/*
 * Fills a test's company database with one fixed, linked data set and makes its first year the
 * working year. A single SQL script holds the rows, and parents come before the rows that refer to
 * them: years, chart of accounts, parties, goods, invoices, receipts, checks, then vouchers.
 * seedCompany runs that script over the connection it is given and reports a failure to the
 * running test. SeededDbTest first lets DbTest build the database and connect, then seeds through
 * the fixture connection and sets the year fields of the data module by hand. Those literals
 * repeat values of the script, so both must change together.
 */
#include "SeededCompany.h"


#include "db/TADOConnection.h"
#include "db/TDMMain.h"

namespace testsupport {

namespace {

// Every row of the shared test company; constants only. Ids that tests name
// are fixed here and the sequences behind them moved past them.
const char* const kSeedSql = R"SQL(
INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) VALUES
  (1, 1403, 'سال مالی 1403', '1403/01/01', '1403/12/30', ''),
  (2, 1404, 'سال مالی 1404', '1404/01/01', '1404/12/29', '$00FFE0C0');

UPDATE tbl_Company SET CompanyName = 'شرکت نمونه کلوارو', PersonType = 'حقوقی', Adderss = 'تهران، خیابان آزادی، پلاک 10',
  Mobile = '09120000000', Tel = '02166000000', CodePosti = '1345678901', CodeMeli = '',
  ShenaseMeli = '10100000001';

INSERT INTO tbl_Kol (Code, CName, iType) VALUES
  (101, 'موجودی نقد و بانک', 0), (103, 'حساب های دریافتنی', 0), (201, 'حساب های پرداختنی', 0),
  (301, 'سرمایه', 0), (401, 'فروش', 1), (501, 'خرید', 1), (601, 'هزینه ها', 1), (901, 'تراز افتتاحیه', 0);

INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES
  (101, 1, 'صندوق'), (101, 2, 'بانک ها'),
  (103, 1, 'بدهکاران تجاری'), (103, 2, 'اسناد دریافتنی'), (103, 3, 'اسناد در جریان وصول'),
  (201, 1, 'بستانکاران تجاری'), (201, 2, 'اسناد پرداختنی'),
  (301, 1, 'سرمایه اولیه'),
  (401, 1, 'فروش کالا'), (401, 2, 'برگشت از فروش'),
  (501, 1, 'خرید کالا'), (501, 2, 'برگشت از خرید'),
  (601, 1, 'هزینه ضایعات'), (601, 2, 'هزینه های اداری'),
  (901, 1, 'تراز افتتاحیه');

INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName, iLinkShenavar) VALUES
  (101, 2, 1, 'حساب های جاری', 1),
  (103, 1, 1, 'اشخاص', 1),
  (201, 1, 1, 'اشخاص', 1),
  (601, 2, 1, 'اجاره', 0),
  (601, 2, 2, 'آب و برق', 0);

INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) VALUES
  (1, 'مشتریان و فروشندگان', 1), (2, 'بانک ها', 2), (3, 'سایر', 3);

INSERT INTO tbl_Manategh (ID, Ostan, Shahr, Mantaghe) VALUES (1, 'تهران', 'تهران', 'منطقه یک');

INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Etebar, Mobile, Telephone, Address, Comment,
    TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, MantagheID, PriceNumber) VALUES
  (1, 1, 'علی رضایی', 50000000, '09121234567', '02188776655', 'تهران، خیابان ولیعصر', 'مشتری قدیمی',
   1, '0012345678', NULL, '1234567890', NULL, 1, 1),
  (2, 1, 'شرکت آلفا', 0, '09351112233', '02144556677', 'کرج، بلوار جمهوری', NULL,
   2, NULL, '10101234567', '3134567890', '0001', NULL, 2);
INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Bank_AccountNumber, Bank_Terminal, Bank_Address, Bank_SortPos) VALUES
  (3, 2, 'بانک ملت', '1234-5678', '90011', 'شعبه آزادی', 0),
  (4, 2, 'بانک ملی', '8765-4321', '90022', 'شعبه انقلاب', 1);
INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName) VALUES (5, 3, 'حساب متفرقه');

INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) VALUES
  (101, 2, 1, 2), (103, 1, 1, 1), (201, 1, 1, 1);

INSERT INTO tbl_AccSetting (KindCode, KindName, KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode) VALUES
  ('Cash', 'صندوق', 101, 1, 0, 0),
  ('Bank', 'بانک ها', 101, 2, 0, 0),
  ('Bedehkar', 'بدهکاران', 103, 1, 0, 0),
  ('Bestankar', 'بستانکاران', 201, 1, 0, 0),
  ('RecDoc', 'اسناد دریافتنی', 103, 2, 0, 0),
  ('PayDoc', 'اسناد پرداختنی', 201, 2, 0, 0),
  ('Sale', 'فروش', 401, 1, 0, 0),
  ('BackSale', 'برگشت از فروش', 401, 2, 0, 0),
  ('Buy', 'خرید', 501, 1, 0, 0),
  ('BackBuy', 'برگشت از خرید', 501, 2, 0, 0),
  ('TarazAvalDore', 'تراز افتتاحیه', 901, 1, 0, 0),
  ('JaryanVosol', 'اسناد در جریان وصول', 103, 3, 0, 0),
  ('CostZayeat', 'هزینه ضایعات', 601, 1, 0, 0)
ON CONFLICT (KindCode) DO UPDATE SET KolCode = EXCLUDED.KolCode, MoeenCode = EXCLUDED.MoeenCode,
  FirstTafasiliCode = EXCLUDED.FirstTafasiliCode, SecondTafsiliCode = EXCLUDED.SecondTafsiliCode;

INSERT INTO tbl_CostCenter (Code, CName) VALUES (1, 'دفتر مرکزی'), (2, 'کارگاه');

INSERT INTO tbl_StoreHouse (Code, CName) VALUES (1, 'انبار مرکزی') ON CONFLICT (Code) DO NOTHING;
INSERT INTO tbl_StoreHouse (Code, CName) VALUES (2, 'انبار فروشگاه');

INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (1, 'عدد', 1627) ON CONFLICT (Code) DO NOTHING;
INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (2, 'کارتن', 0);

INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES
  (1, 0, 0, 'مواد غذایی', 0), (1, 1, 0, 'لبنیات', 0), (2, 0, 0, 'خدمات', 1);

INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, Unit2Code, UnitFormul, IsUnitFormulVar,
    FaniNum, Tax, Price_1, Price_2, OrderPoint_Min, IsService, isACTIVE) VALUES
  ('1001', 'شیر پاستوریزه', 1, 1, 0, 2, 1, 12, 0, 'M-1', 10, 600000, 580000, 2, 0, 0),
  ('1002', 'ماست', 1, 1, 0, 1, NULL, NULL, 0, 'Y-1', 10, 220000, NULL, 5, 0, 0),
  ('S01', 'حمل و نقل', 2, 0, 0, 1, NULL, NULL, 0, NULL, 0, 300000, NULL, NULL, 1, 0);

INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode,
    Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, Taraf_K, Taraf_M, Taraf_T1, Taraf_T2, TotalDiscont, UserID_REG) VALUES
  (101, 1, 1, '1403/01/08', 2, 201, 1, 1, 2, 501, 1, 0, 0, 0, 1),
  (102, 1, 1, '1403/01/10', 1, 103, 1, 1, 1, 401, 1, 0, 0, 0, 1),
  (103, 1, 2, '1403/01/15', 1, 103, 1, 1, 2, 401, 1, 0, 0, 0, 1),
  (104, 1, 3, '1403/01/20', 1, 103, 1, 1, 2, 401, 1, 0, 0, 0, 1);
SELECT setval('seq_FactorID', GREATEST(104, (SELECT last_value FROM seq_FactorID)));

INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, TedadFari, Tedad, Price,
    GoodsDiscont, TAXGoods) VALUES
  (101, 1, 1, 0, '1001', 1, 0, 10, 400000, 0, 400000),
  (101, 1, 1, 0, '1002', 1, 0, 20, 150000, 0, 300000),
  (102, 1, 1, 0, '1001', 2, 36, 3, 550000, 0, 165000),
  (103, 1, 1, 0, '1002', 2, 0, 5, 210000, 0, 105000),
  (104, 1, 2, 0, '1001', 2, 12, 1, 600000, 0, 60000);

INSERT INTO tbl_Payment_Header (PayID, YearCode, PayKind, FactorID, CostCode, SanadComment, PayDate, Discont,
    Kol, Moeen, Taf1, Taf2, UserID_REG) VALUES
  (1, 1, 1, 102, 0, 'تسویه فاکتور فروش 1', '1403/01/12', 0, 103, 1, 1, 1, 1),
  (2, 1, 1, NULL, 0, 'دریافت چک', '1403/01/25', 0, 103, 1, 1, 2, 1);
SELECT setval(pg_get_serial_sequence('tbl_payment_header', 'payid'), 2);

INSERT INTO tbl_Check (CheckGUID, YearCode, PayID, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status,
    Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName,
    Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2,
    TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, ActionDate, Comment) VALUES
  (nextval('seq_CheckGUID'), 1, 2, 1, '123456', '1234567890123456', 1, 1, 900000, '1403/02/15', '1403/01/25',
   '1111', 'ملت شعبه آزادی', 0, 0, 0, 0, 103, 1, 1, 2, 103, 2, 0, 0, 0, 0, 0, 0, NULL, NULL),
  (nextval('seq_CheckGUID'), 1, NULL, 2, '654321', '6543210987654321', 1, 3, 2500000, '1403/03/01', '1403/01/06',
   '2222', 'ملی شعبه انقلاب', 0, 0, 0, 0, 103, 1, 1, 1, 103, 2, 0, 0, 103, 3, 0, 0, '1403/01/28', 'چک افتتاحیه'),
  (nextval('seq_CheckGUID'), 1, NULL, NULL, '777001', '7770010000000001', 2, 1, 3000000, '1403/02/20', '1403/01/06',
   '1234-5678', 'بانک ملت', 101, 2, 1, 3, 201, 1, 1, 2, 201, 2, 0, 0, 0, 0, 0, 0, NULL, NULL);
SELECT setval('SQN_CheckRowNumber', GREATEST(2, (SELECT last_value FROM SQN_CheckRowNumber)));

INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable,
    FactorID, PayID, UserID_REG) VALUES
  (1, 1, '1403/01/05', 'سند افتتاحیه', 1, 1, 1, NULL, NULL, 1),
  (1, 2, '1403/01/08', 'فاکتور خرید 1', 2, 1, 0, 101, NULL, 1),
  (1, 3, '1403/01/10', 'فاکتور فروش 1', 2, 1, 0, 102, NULL, 1),
  (1, 4, '1403/01/12', 'دریافت وجه فاکتور فروش 1', 3, 1, 0, NULL, 1, 1),
  (1, 5, '1403/01/25', 'دریافت چک', 3, 1, 0, NULL, 2, 1);

INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes,
    CheckGUID)
SELECT 1, H.SanadID, L.Kol, L.Moeen, L.FirstTaf, L.SecondTaf, L.CostCode, L.Comment, L.Bed, L.Bes,
       (SELECT C.CheckGUID FROM tbl_Check AS C WHERE C.Check_ROW = L.CheckRow AND C.Check_Kind = 1)
FROM (VALUES
  (1, 101, 1, 0::bigint, 0::bigint, 0, 'آورده نقدی', 500000000::numeric, 0::numeric, NULL::bigint),
  (1, 101, 2, 1, 3, 0, 'آورده بانکی', 100000000, 0, NULL),
  (1, 301, 1, 0, 0, 0, 'سرمایه اولیه', 0, 600000000, NULL),
  (1, 601, 2, 1, 0, 1, 'اجاره فروردین', 20000000, 0, NULL),
  (1, 101, 1, 0, 0, 1, 'پرداخت اجاره', 0, 20000000, NULL),
  (2, 501, 1, 0, 0, 0, 'خرید کالا', 7000000, 0, NULL),
  (2, 201, 1, 1, 2, 0, 'خرید از شرکت آلفا', 0, 7000000, NULL),
  (3, 103, 1, 1, 1, 0, 'فروش به علی رضایی', 1650000, 0, NULL),
  (3, 401, 1, 0, 0, 0, 'فروش کالا', 0, 1650000, NULL),
  (4, 101, 1, 0, 0, 0, 'دریافت نقدی', 1650000, 0, NULL),
  (4, 103, 1, 1, 1, 0, 'تسویه فاکتور', 0, 1650000, NULL),
  (5, 103, 2, 0, 0, 0, 'چک به شماره 123456', 900000, 0, 1),
  (5, 101, 1, 0, 0, 0, 'دریافت نقدی', 100000, 0, NULL),
  (5, 103, 1, 1, 2, 0, 'دریافت از شرکت آلفا', 0, 1000000, NULL)
) AS L (Num, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes, CheckRow)
JOIN tbl_Document_Header AS H ON H.YearCode = 1 AND H.Sanad_Num = L.Num
ORDER BY L.Num;
)SQL";

}  // namespace

// Ids that the script fixes are followed by a setval, so rows added later do not collide:
// seq_FactorID becomes at least 104, and the next invoice gets 105 or more. Voucher and check ids
// are left to the server instead. Voucher lines therefore find their header by Sanad_Num within
// year 1, and a line of a received check finds its CheckGUID by Check_ROW and Check_Kind 1. A line
// whose CheckRow is null matches no check and keeps a null CheckGUID. Two received checks with one
// row number would make that subquery fail.
void seedCompany(TADOConnection& conn) {
  // The amounts are tied together and must be changed as a set. Purchase 101 is 10 x 400000 + 20 x
  // 150000 = 7000000, the two sides of voucher 2. Sale 102 is 3 x 550000 = 1650000, which voucher
  // 3 posts and voucher 4 settles; its tax of 165000 stands on the invoice row alone. Its 36 in
  // TedadFari are 3 cartons of 12. In voucher 5 the check of 900000 and cash of 100000 meet the
  // credit of 1000000. Unit 1 and store 1 may exist already, hence ON CONFLICT DO NOTHING there.
  const QString failure = tryExec(conn, QString::fromUtf8(kSeedSql));
  // ADD_FAILURE marks the test failed but does not stop it, so the caller carries on after a
  // failed seeding. The server's message printed here is then the first thing to read, since later
  // mismatches may merely follow from missing rows.
  if (!failure.isEmpty()) ADD_FAILURE() << "seeding the test company failed: " << failure.toStdString();
}

// The order matters: the base set-up creates the database and opens the fixture, the seeding
// writes through that fixture, and the year fields come last. A derived fixture that overrides
// SetUp must call this one first, and must check HasFatalFailure itself before it uses the
// connection.
void SeededDbTest::SetUp() {
  DbTest::SetUp();
  // A failed ASSERT in the base set-up returns from that function alone, not from this one. When
  // the company could not be connected, fixture was never opened, and dereferencing it below would
  // crash the test program instead of reporting the failure.
  if (HasFatalFailure()) return;
  seedCompany(*fixture);
  // The code is the key of the year's row, not its name: the field holds "1", while the name below
  // holds "1403". Rows of the script refer to the year by this code in YearCode.
  dm->sFinancialYear_Code = QString::number(seeded::kYear);
  dm->sFinancialYear_Name = QStringLiteral("1403");
  dm->sFinancailYear_Title = QStringLiteral("سال مالی 1403");
  // The first and last day repeat the row of year 1 in the script. The year ends on 1403/12/30
  // because 1403 is a leap year of the Persian calendar; 1404 in the same script ends on
  // 1404/12/29. Dates are kept as zero-padded text, so comparing them as text gives their order in
  // time.
  dm->sFinancailYear_StartDATE = QStringLiteral("1403/01/01");
  dm->sFinancailYear_EndDATE = QStringLiteral("1403/12/30");
  // The colour is a literal of this set-up and is not read from the year's row.
  dm->sFinancialYear_Color = QStringLiteral("$00D2D2D2");
  // This is the same name that the script's UPDATE writes into tbl_Company, so a test can compare
  // a report's title with the stored company name. That UPDATE has no INSERT beside it: it relies
  // on the template already holding a company row, and would change nothing in an empty table.
  dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت نمونه کلوارو");
}

}  // namespace testsupport
