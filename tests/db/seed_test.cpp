#include "QtPrint.h"
#include "TestEnv.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

using testsupport::DbTest;

class SeedTest : public DbTest {
 protected:
  TADOQuery open(const QString& sql, const SqlParams& params = {}) {
    TADOQuery q;
    q.Open(dm->MainADOConnection, sql, params);
    return q;
  }
};

TEST_F(SeedTest, EighteenSystemAccountRolesWithTheirLevels) {
  // The thirteen system-account kinds in their order, then the discount, fee
  // and tax roles. Codes start unset (0); the user assigns them.
  const struct {
    const char* key;
    int isKol;
    int isMoeen;
  } roles[] = {
      {"Cash", 0, 0},        {"Bank", 0, 1},          {"Bedehkar", 0, 1},   {"Bestankar", 0, 1},
      {"RecDoc", 0, 0},      {"PayDoc", 0, 0},        {"Sale", 0, 0},       {"BackSale", 0, 0},
      {"Buy", 0, 0},         {"BackBuy", 0, 0},       {"TarazAvalDore", 0, 0}, {"JaryanVosol", 1, 0},
      {"CostZayeat", 0, 0},  {"SaleDiscont", 0, 0},   {"BuyDiscont", 0, 0}, {"Karmozd", 0, 0},
      {"VAT_Sale", 0, 0},    {"VAT_Buy", 0, 0},
  };
  TADOQuery q = open("SELECT KindCode, KindName, IsKol, IsMoeen, KolCode, MoeenCode, FirstTafasiliCode, "
                     "SecondTafsiliCode FROM tbl_AccSetting ORDER BY ID");
  ASSERT_EQ(q.RecordCount(), int(std::size(roles)));
  for (const auto& r : roles) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(q.FieldByName("KindCode").AsString(), QString::fromLatin1(r.key));
    EXPECT_FALSE(q.FieldByName("KindName").AsString().trimmed().isEmpty());
    EXPECT_EQ(q.FieldByName("IsKol").AsInteger(), r.isKol);
    EXPECT_EQ(q.FieldByName("IsMoeen").AsInteger(), r.isMoeen);
    for (const char* f : {"KolCode", "MoeenCode", "FirstTafasiliCode", "SecondTafsiliCode"})
      EXPECT_EQ(q.FieldByName(f).AsString(), "0") << f;
    q.Next();
  }
}

TEST_F(SeedTest, SystemInvoiceTitlesWithTheirBaseKindsAndStockDirections) {
  // Every title the menus, the opening balance and the production invoice open.
  const struct {
    int code;
    int kind;
    int io;
    const char* name;
  } titles[] = {
      {1, 1, 2, "فاکتور فروش"},
      {2, 2, 1, "فاکتور خرید"},
      {3, 3, 2, "فاکتور برگشت از خرید"},
      {4, 4, 1, "فاکتور برگشت از فروش"},
      {5, 5, 1, "موجودی اول دوره کالـاها"},
      {6, 6, 1, "فاکتور اضافات"},
      {7, 7, 2, "فاکتور کسورات"},
      {8, 8, 0, "امانات پرداختنی"},
      {9, 88, 0, "امانات دریافتنی"},
      {10, 9, 2, "انتقال بین انبار ها"},
      {11, 10, 0, "پیش فاکتور"},
      {12, 12, 1, "فاکتور تولید"},
      {13, 11, 2, "فاکتور مصرف تولید"},
      {14, 7, 2, "حواله انبار"},
      {15, 6, 1, "رسید انبار"},
      {200, 7, 2, "حواله تجمیعی"},
      {273, 7, 2, "فاکتور ضایعات"},
  };
  TADOQuery q = open("SELECT Code, FactorKind, IO, FactorName, IsSystem, Active, IsONLYView "
                     "FROM tbl_FactorKind ORDER BY Code");
  ASSERT_EQ(q.RecordCount(), int(std::size(titles)));
  for (const auto& t : titles) {
    SCOPED_TRACE(t.code);
    EXPECT_EQ(q.FieldByName("Code").AsInteger(), t.code);
    EXPECT_EQ(q.FieldByName("FactorKind").AsInteger(), t.kind);
    EXPECT_EQ(q.FieldByName("IO").AsInteger(), t.io);
    EXPECT_EQ(q.FieldByName("FactorName").AsString(), QString::fromUtf8(t.name));
    EXPECT_EQ(q.FieldByName("IsSystem").AsInteger(), 1);
    // Only the consumption title is hidden from the picker and read-only.
    EXPECT_EQ(q.FieldByName("Active").AsInteger(), t.code == 13 ? 0 : 1);
    EXPECT_EQ(q.FieldByName("IsONLYView").AsInteger(), t.code == 13 ? 1 : 0);
    q.Next();
  }
  // Every printable title has exactly one default print format.
  TADOQuery p = open("SELECT count(*) AS n FROM tbl_FactorKind K WHERE K.Code <> 13 AND "
                     "(SELECT count(*) FROM tbl_FactorPrint P WHERE P.FactorTitleCode = K.Code AND P.IsDefault = 1) <> 1");
  EXPECT_EQ(p.FieldByName("n").AsInteger(), 0);
}

TEST_F(SeedTest, RoleTreeHoldsEveryProtectedTag) {
  // Top-level menu entries have no parent; entries and invoice windows hang
  // under their menu. IsModify: roles with separate new, edit, delete rights.
  const struct {
    int tag;
    int parent;  // 0: top level
    int isModify;
  } tags[] = {
      {1, 0, 0},       {2, 0, 0},       {3, 0, 0},       {4, 0, 0},       {5, 0, 0},       {6, 0, 0},
      {9, 0, 0},       {10, 0, 0},      {1001, 1, 1},    {1002, 1, 1},    {1003, 1, 1},    {1004, 1, 1},
      {1005, 1, 1},    {1006, 1, 0},    {1007, 1, 0},    {1008, 1, 0},    {1009, 1, 0},    {1010, 1, 0},
      {1011, 1, 0},    {1012, 1, 0},    {1013, 1, 1},    {3002, 3, 1},    {3003, 3, 1},    {3004, 3, 1},
      {3005, 3, 1},    {3006, 3, 1},    {3007, 3, 1},    {3008, 3, 1},    {3009, 3, 1},    {3010, 3, 1},
      {4001, 4, 1},    {4002, 4, 0},    {4003, 4, 0},    {4004, 4, 0},    {4005, 4, 0},    {4006, 4, 0},
      {4007, 4, 0},    {4008, 4, 0},    {4009, 4, 0},    {4010, 4, 0},    {4011, 4, 0},    {4012, 4, 0},
      {4013, 4, 0},    {4014, 4, 0},    {4015, 4, 0},    {5001, 5, 0},    {5002, 5, 0},    {5003, 5, 0},
      {5004, 5, 0},    {6001, 6, 1},    {6002, 6, 1},    {6003, 6, 0},    {6004, 6, 0},    {6005, 6, 0},
      {6006, 6, 0},    {6007, 6, 0},    {6008, 6, 1},    {7, 0, 0},       {7001, 7, 0},    {7002, 7, 0},
      {7003, 7, 0},    {7004, 7, 0},    {7005, 7, 0},    {8, 0, 0},       {8001, 8, 0},    {8002, 8, 1},
      {8003, 8, 0},    {9002, 9, 1},
  };
  TADOQuery q = open("SELECT TagID FROM tbl_Roles");
  ASSERT_EQ(q.RecordCount(), int(std::size(tags)));
  for (const auto& t : tags) {
    SCOPED_TRACE(t.tag);
    TADOQuery r = open("SELECT COALESCE(ParentTagID, 0) AS P, IsModify, RoleName FROM tbl_Roles WHERE TagID = :t",
                       {{":t", t.tag}});
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("P").AsInteger(), t.parent);
    EXPECT_EQ(r.FieldByName("IsModify").AsInteger(), t.isModify);
    EXPECT_FALSE(r.FieldByName("RoleName").AsString().trimmed().isEmpty());
  }
  // The top-level entries keep the menu's order.
  TADOQuery top = open("SELECT string_agg(TagID::text, ',' ORDER BY Sort, TagID) AS s FROM tbl_Roles WHERE ParentTagID IS NULL");
  EXPECT_EQ(top.FieldByName("s").AsString(), "1,2,3,4,7,5,6,9,10,8");
  TADOQuery name = open("SELECT RoleName FROM tbl_Roles WHERE TagID = 6");
  EXPECT_EQ(name.FieldByName("RoleName").AsString(), QString::fromUtf8("اطلـاعات پایه"));
}

TEST_F(SeedTest, SettingsDefaultsAndTheOtherRowsANewCompanyNeeds) {
  const struct {
    const char* title;
    const char* value;
  } settings[] = {{"iGoodsLevel", "3"},
                  {"frmSearchHesabShowMande", "0"},
                  {"bStartupAlarmCheck", "1"},
                  {"iDaryaftCheckAlarm", "7"},
                  {"iPardakhtCheckAlarm", "7"}};
  for (const auto& s : settings) {
    SCOPED_TRACE(s.title);
    TADOQuery q = open("SELECT Value FROM tbl_Setting WHERE Title = :t", {{":t", QString::fromLatin1(s.title)}});
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Value").AsString(), s.value);
  }

  const struct {
    const char* sql;
    const char* expected;
  } rows[] = {
      // the default main unit of new goods and the default store
      {"SELECT string_agg(CName, ',') AS s FROM tbl_Units", "عدد"},
      {"SELECT Code::text || ' ' || CName AS s FROM tbl_StoreHouse ORDER BY Code LIMIT 1", "1 انبار مرکزی"},
      // voucher kinds: ordinary, invoice, check action and opening vouchers at least
      {"SELECT string_agg(iKind::text, ',' ORDER BY iKind) AS s FROM tbl_DocKind", "1,2,3,4,5,6"},
      // price titles and the parties book's field titles
      {"SELECT F1 || ',' || F5 AS s FROM tbl_Labels WHERE CType = 'G'", "قیمت 1,قیمت 5"},
      {"SELECT F1 || ',' || F10 AS s FROM tbl_Labels WHERE CType = 'T'", "فیلد 1,فیلد 10"},
      // one administrator, without a password until the first start sets it
      {"SELECT UserName || ' ' || ISADMIN || ' ' || COALESCE(Password, '-') AS s FROM tbl_Users", "admin 1 -"},
      // one own-company row without a name; start-up names it
      {"SELECT count(*) || ' ' || string_agg(CompanyName, ',') AS s FROM tbl_Company", "1 "},
      // one settings row each for the tax system and the web service
      {"SELECT count(*)::text AS s FROM tbl_MovadianSetting", "1"},
      {"SELECT count(*)::text AS s FROM tbl_MobileSetting", "1"},
      // no financial year: the first start asks for it
      {"SELECT count(*)::text AS s FROM tbl_FinancialYears", "0"},
      // every province of the region pickers has its cities
      {"SELECT count(DISTINCT Ostan)::text AS s FROM tbl_Zone", "31"},
      // report builder columns of both kinds, none of them a storehouse column
      {"SELECT string_agg(DISTINCT ReportType::text || ':' || IsStore, ',') AS s FROM tbl_ReportCreatorFields",
       "1:0,2:0"},
      // shipped payroll elements cannot be deleted
      {"SELECT count(*)::text AS s FROM tbl_WElement WHERE IsDefault = 1 AND Kind IN (1, 2, 3)", "8"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.sql);
    TADOQuery q = open(QString::fromUtf8(r.sql));
    EXPECT_EQ(q.FieldByName("s").AsString(), QString::fromUtf8(r.expected));
  }
}
