// The server objects behind the shared lookups, read directly over the seeded
// test company.
#include <QSet>
#include <QStringList>

#include "SeededCompany.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"

using testsupport::SeededDbTest;

namespace {

// Queries the lookup views and functions with plain SQL on the data module's main connection and
// compares the rows with known values of the seeded company, or with sums worked out again from
// the base tables. open() returns a filled query, exec() changes data, and codes() reduces an
// account view to a set of joined codes for membership checks. Several tests first insert or
// update rows and then read the same object again, so within a test the order of statements
// matters. Expected values depend on the seed data, and a change there has to be carried over
// here.
class LookupObjectsTest : public SeededDbTest {
 protected:
  // Runs on the same connection as exec(), so a query sees the rows a test has just written. The
  // parameters in p are bound by name, as with :g in the stock test.
  TADOQuery open(const QString& sql, const SqlParams& p = {}) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, sql, dm->MainADOConnection, p);
    return q;
  }
  void exec(const QString& sql, const SqlParams& p = {}) {
    dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection, p);
  }
  // "K.M.T1.T2" of every row.
  QSet<QString> codes(const QString& sql) {
    // A set drops the row order and repeated rows, so it answers only whether a code is present.
    // Tests that care about the number of rows check RecordCount() instead.
    QSet<QString> out;
    TADOQuery q = open(sql);
    for (q.First(); !q.Eof(); q.Next())
      out << QStringList{q.FieldByName("Kol").AsString(), q.FieldByName("Moeen").AsString(),
                         q.FieldByName("FirstTafsili").AsString(), q.FieldByName("SecondTafsili").AsString()}
                 .join('.');
    return out;
  }
};

// Columns that the callers read, object by object; a later change of a view
// may add columns but must keep these.
TEST_F(LookupObjectsTest, EveryObjectOffersTheColumnsItsCallersRead) {
  // The from text goes into the statement as it is, so it can be a view name or a function call
  // with its arguments.
  struct Case {
    const char* from;
    const char* columns;
  } cases[] = {
      {"VW_HCode", "Kol, Moeen, FirstTafsili, SecondTafsili, HesabName, RealName, HCode"},
      {"VW_HCodeTotal",
       "Kol, Moeen, FirstTafsili, SecondTafsili, HCode, HesabName, RealName, GroupCode, Mobile, Telephone, Comment, "
       "Address, Email, Bank_SortPos, MantagheID, Etebar, EtebarCheck, PorsantPercent, PriceNumber, TAXPersonType, "
       "TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe"},
      {"VW_HesabRelation", "KolCode, MoeenCode, Taf1Code, Taf2Code"},
      {"VW_Document",
       "ID, SanadID, YearCode, Sanad_Num, Sanad_Date, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Hesabname, Comment, "
       "Bed, Bes, GroupTafCode, CheckGUID"},
      {"VW_Goods",
       "ID, Code, CName, G1Code, G2Code, G3Code, UnitCode, Unit2Code, UnitName, UnitNameFari, IsUnitFormulVar, "
       "UnitFormul, CLatin, PhysicalAddress, FaniNum, OrderPoint_Min, OrderPoint_Max, IsService, Tax, Price_1, Price_2, "
       "Price_3, Price_4, Price_5, G1_Name, G2_Name, G3_Name, IsActive"},
      {"VW_Factor",
       "ID, FactorID, YearCode, Factor_Num, Factor_Date, FactorName, TitleCode, FactorKind, GoodsCode, GoodsName, "
       "UnitName, Price, Tedad, TedadFari, RowPercentDiscont, GoodsDiscont, TaxGoods, GoodsComment, HesabName, Hesab_K, "
       "Hesab_M, Hesab_T1, Hesab_T2, IO, StoreCode, CostCode, UserID_REG, TotRow_BeforDis, TotalRow_AfterDis, "
       "TotalDiscont"},
      {"VW_Check",
       "CheckID, CheckGUID, YearCode, PayID, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status, "
       "Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, HesabName, Account_K, Account_M, Account_Taf1, "
       "Account_Taf2, Active, TIK, IsSabt, Sanad_Num, CheckHistory, CALCKind, CALCStatus, ACT_K, ACT_M, ACT_T1, ACT_T2, "
       "ActionDate"},
      {"FUN_INV_MojodyGoodsInStore(1, 0, 0, 0, 0)",
       "ID, GoodsCode, GoodsName, Mojody, UnitName, MojodyFari_Stored, MojodyFari_ByFormul, Khordeh, FaniNum, G1Code, "
       "G1_Name, G2Code, G2_Name, G3Code, G3_Name, IsUnitFormulVar, Tax, UnitCode, Unit2Code, UnitNameFari, "
       "OrderPoint_Min, OrderPoint_Max, RecType, YearCode"},
      {"FUN_SAL_GoodsPrice(1, '', '')", "GoodsCode, LastPrice, LastPriceDate, AVGPrice_Advari"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // LIMIT 0 makes the server resolve every column name without fetching rows, so a missing
    // column raises an error even where the object holds no data. Because this is an EXPECT, the
    // loop goes on to the other objects, and the trace above names the one that failed.
    EXPECT_NO_THROW(open(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(c.columns, c.from)));
  }
}

TEST_F(LookupObjectsTest, PostingAccountsAreTheLeavesOfTheChart) {
  const QSet<QString> usable = codes("SELECT * FROM VW_HCode");
  // a subsidiary account without detail accounts, a first detail account under
  // which no second detail account may be used, second detail accounts under
  // every first detail account their group is linked to
  for (const char* c : {"101.1.0.0", "601.2.1.0", "103.1.1.1", "103.1.1.2", "201.1.1.2", "101.2.1.3", "101.2.1.4"})
    EXPECT_TRUE(usable.contains(c)) << c;
  // general accounts, subsidiary accounts with detail accounts, linked first
  // detail accounts, accounts of an unlinked group, second detail accounts
  // under accounts their group is not linked to
  for (const char* c : {"101.0.0.0", "103.1.0.0", "103.1.1.0", "0.0.0.5", "103.1.1.3", "101.2.1.1"})
    EXPECT_FALSE(usable.contains(c)) << c;

  const QSet<QString> all = codes("SELECT * FROM VW_HCodeTotal");
  // Taking all codes away from the usable ones must leave nothing, which means that each posting
  // account is also found in the total view.
  EXPECT_TRUE(QSet<QString>(usable).subtract(all).isEmpty());
  for (const char* c : {"101.0.0.0", "103.1.0.0", "103.1.1.0", "103.1.1.1", "201.1.1.1"}) EXPECT_TRUE(all.contains(c)) << c;

  // a party row carries its group, contact and tax columns; the full name runs
  // from the general account down and the plain name is the party's own
  TADOQuery q = open("SELECT * FROM VW_HCodeTotal WHERE Kol = 103 AND Moeen = 1 AND FirstTafsili = 1 AND SecondTafsili = 1");
  // An ASSERT, since the field checks below make sense only on exactly one row; a join that
  // doubled the account would stop the test here.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("GroupCode").AsString(), "1");
  EXPECT_EQ(q.FieldByName("Mobile").AsString(), "09121234567");
  EXPECT_EQ(q.FieldByName("TAXCodeMeli").AsString(), "0012345678");
  EXPECT_EQ(q.FieldByName("HCode").AsString(), "103-1-1-1");
  EXPECT_EQ(q.FieldByName("HesabName").AsString(), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - علی رضایی");
  EXPECT_EQ(q.FieldByName("RealName").AsString(), "علی رضایی");
  q = open("SELECT * FROM VW_HCodeTotal WHERE Bank_SortPos = 1");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("SecondTafsili").AsString(), "4");

  // linking a group makes its accounts usable at once; the first detail
  // account itself then stops being a posting account
  exec("INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) VALUES (601, 2, 1, 3)");
  const QSet<QString> after = codes("SELECT * FROM VW_HCode");
  EXPECT_TRUE(after.contains("601.2.1.5"));
  EXPECT_FALSE(after.contains("601.2.1.0"));
}

TEST_F(LookupObjectsTest, BalanceFunctionSumsTheLinesUnderTheGivenParts) {
  // another year's line must not count in year 1, but counts for "every year"
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (2, 1, '1404/01/05')");
  // The SELECT fetches the SanadID of the header inserted just above, so the header has to come
  // first and the test need not know the number.
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
       "SELECT 2, SanadID, 103, 1, 1, 1, 777, 0 FROM tbl_Document_Header WHERE YearCode = 2");

  struct Line {
    int year, k, m;
    qint64 t1, t2, bed, bes;
  };
  // Read after the insert, so the 777 of year 2 is among the lines that the expected sums are
  // built from.
  QList<Line> lines;
  TADOQuery q = open("SELECT YearCode, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes FROM tbl_Document_Detail");
  for (q.First(); !q.Eof(); q.Next())
    lines.append({int(q.FieldByName("YearCode").AsInteger()), int(q.FieldByName("Kol").AsInteger()),
                  int(q.FieldByName("Moeen").AsInteger()), q.FieldByName("FirstTaf").AsInteger(),
                  q.FieldByName("SecondTaf").AsInteger(), q.FieldByName("Bed").AsInteger(),
                  q.FieldByName("Bes").AsInteger()});

  // A 0 in any part, the year included, means no restriction on it. {1, 0, 0, 0, 2} therefore sums
  // one second detail account across all general accounts of year 1, and {1, 999, 0, 0, 0} matches
  // no line and expects 0.
  struct Case {
    int year, k, m;
    qint64 t1, t2;
  } cases[] = {{1, 101, 0, 0, 0}, {1, 103, 1, 0, 0}, {1, 103, 1, 1, 1}, {1, 103, 1, 1, 2}, {1, 0, 0, 0, 2},
               {1, 601, 2, 1, 0}, {0, 103, 1, 1, 1}, {2, 103, 0, 0, 0}, {1, 999, 0, 0, 0}, {1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Works out the balance independently of the database function, as debit minus credit over the
    // matching lines. The added line gives 777 - 0 = 777 to the cases {0, 103, 1, 1, 1} and {2,
    // 103, 0, 0, 0}, and nothing to the cases of year 1.
    qint64 expected = 0;
    for (const Line& l : lines)
      if ((c.year == 0 || l.year == c.year) && (c.k == 0 || l.k == c.k) && (c.m == 0 || l.m == c.m) &&
          (c.t1 == 0 || l.t1 == c.t1) && (c.t2 == 0 || l.t2 == c.t2))
        expected += l.bed - l.bes;
    SCOPED_TRACE(QStringLiteral("%1: %2.%3.%4.%5").arg(c.year).arg(c.k).arg(c.m).arg(c.t1).arg(c.t2).toStdString());
    TADOQuery r = open("SELECT FUN_GETHesabMande(:y, :k, :m, :t1, :t2) AS Mande",
                       {{"y", c.year}, {"k", c.k}, {"m", c.m}, {"t1", c.t1}, {"t2", c.t2}});
    EXPECT_EQ(r.FieldByName("Mande").AsInteger(), expected);
  }
  // the sums are not all trivial: a debtor and a creditor balance exist
  EXPECT_GT(open("SELECT FUN_GETHesabMande(1, 101, 0, 0, 0) AS M").FieldByName("M").AsInteger(), 0);
  EXPECT_LT(open("SELECT FUN_GETHesabMande(1, 301, 0, 0, 0) AS M").FieldByName("M").AsInteger(), 0);
}

TEST_F(LookupObjectsTest, CheckViewNamesTheAccountAndVoucherAndTakesWritesOfItsFlags) {
  // The order is essential: the checks below walk through the three rows with Next() and expect
  // each check at its place.
  TADOQuery q = open("SELECT * FROM VW_Check ORDER BY CheckID");
  ASSERT_EQ(q.RecordCount(), 3);
  // received check of receipt 2, posted in voucher 5
  EXPECT_EQ(q.FieldByName("Sanad_Num").AsString(), "5");
  EXPECT_EQ(q.FieldByName("HesabName").AsString(), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا");
  EXPECT_EQ(q.FieldByName("CALCKind").AsString(), "دریافتی");
  EXPECT_EQ(q.FieldByName("CALCStatus").AsString(), "در صندوق");
  q.Next();  // the opening check in collection, with its action date
  // This check has no voucher number, and the view must still list it, with a null in that column.
  EXPECT_TRUE(q.FieldByName("Sanad_Num").IsNull());
  EXPECT_EQ(q.FieldByName("CheckHistory").AsString(), "در جریان وصول - 1403/01/28");
  q.Next();
  EXPECT_EQ(q.FieldByName("CALCKind").AsString(), "پرداختی");
  EXPECT_EQ(q.FieldByName("CALCStatus").AsString(), "پاس نشده");

  // every status text of both kinds fits the lists' 17 characters
  TADOQuery t = open("SELECT max(length(FUN_PM_CheckStatusText(k, s))) AS L "
                     "FROM generate_series(0, 3) AS k, generate_series(0, 9) AS s");
  EXPECT_LE(t.FieldByName("L").AsInteger(), 17);

  // the lists write their ticks, status and action columns through the view
  exec("UPDATE VW_Check SET TIK = 1, Check_Status = 2, Active = 0, ACT_K = 101, ACT_M = 1, ActionDate = '1403/02/16' "
       "WHERE Check_ROW = 1");
  // Read from the table itself, which shows that the values were stored and not merely returned by
  // the view.
  TADOQuery c = open("SELECT TIK, Check_Status, Active, ACT_K, ActionDate FROM tbl_Check WHERE Check_ROW = 1");
  EXPECT_EQ(c.FieldByName("TIK").AsInteger(), 1);
  EXPECT_EQ(c.FieldByName("Check_Status").AsInteger(), 2);
  EXPECT_EQ(c.FieldByName("Active").AsInteger(), 0);
  EXPECT_EQ(c.FieldByName("ActionDate").AsString(), "1403/02/16");
}

TEST_F(LookupObjectsTest, StockFunctionFollowsYearStoreAndGroup) {
  // The first two arguments are the year and the store, with 0 for all of them. Goods 1001 have 7
  // in store 1 and -1 in store 2, so store 0 gives 7 - 1 = 6. The third and fourth arguments
  // narrow by goods group: 1, 1 keeps goods 1001 and 2 leaves them out.
  struct Case {
    const char* args;
    const char* goods;
    const char* mojody;  // empty: no row
  } cases[] = {
      {"1, 1, 0, 0, 0", "1001", "7"},   {"1, 2, 0, 0, 0", "1001", "-1"}, {"1, 0, 0, 0, 0", "1001", "6"},
      {"1, 0, 0, 0, 0", "1002", "15"},  {"2, 0, 0, 0, 0", "1001", "0"},  {"0, 0, 0, 0, 0", "1001", "6"},
      {"1, 0, 1, 1, 0", "1001", "6"},   {"1, 0, 2, 0, 0", "1001", ""},   {"1, 0, 0, 0, 0", "S01", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.args, c.goods).toStdString());
    // The argument list is put into the text because it holds several values at once, while the
    // goods code is bound as a parameter.
    TADOQuery q = open(QStringLiteral("SELECT Mojody FROM FUN_INV_MojodyGoodsInStore(%1) WHERE GoodsCode = :g").arg(c.args),
                       {{"g", c.goods}});
    // No row and a stock of zero are different results: year 2 must return a row with 0 for goods
    // 1001, while S01 must return no row at all.
    if (QString(c.mojody).isEmpty()) {
      EXPECT_TRUE(q.IsEmpty());
    } else {
      ASSERT_EQ(q.RecordCount(), 1);
      // An exact comparison of doubles works here because the expected quantities are whole
      // numbers.
      EXPECT_EQ(q.FieldByName("Mojody").AsFloat(), QString(c.mojody).toDouble());
    }
  }
  // 7 cartons of 12 in store 1: 84 units by the formula; sub-units as stored on
  // the rows: 36 out on sale 1
  TADOQuery q = open("SELECT * FROM FUN_INV_MojodyGoodsInStore(1, 1, 0, 0, 0) WHERE GoodsCode = '1001'");
  EXPECT_EQ(q.FieldByName("MojodyFari_ByFormul").AsFloat(), 84.0);
  EXPECT_EQ(q.FieldByName("Khordeh").AsFloat(), 0.0);
  EXPECT_EQ(q.FieldByName("MojodyFari_Stored").AsFloat(), -36.0);
  EXPECT_EQ(q.FieldByName("UnitName").AsString(), "کارتن");
  EXPECT_EQ(q.FieldByName("G2_Name").AsString(), "لبنیات");
  EXPECT_EQ(q.FieldByName("RecType").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("YearCode").AsInteger(), 1);
}

TEST_F(LookupObjectsTest, PurchasePriceFunctionGivesTheNewestPurchaseAndTheAverage) {
  // a second, later purchase of milk at another price
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode) "
       "VALUES (900, 1, 2, '1403/02/01', 2)");
  // Uses the FactorID 900 of the header above, which ties the line to its date. The date decides
  // whether this purchase counts as the newest and whether it falls within the asked period.
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (900, 1, 1, '1001', 1, 30, 480000)");
  // The arguments are the year, the first date and the last date. An end of 1403/01/31 leaves out
  // the purchase of 1403/02/01, so price and average are both 400000; a start of 1403/01/09 leaves
  // out the one of 1403/01/08, so both are 480000.
  struct Case {
    const char* args;
    const char* last;
    const char* date;
    const char* avg;
  } cases[] = {
      {"1, '', ''", "480000", "1403/02/01", "460000"},          // (10 x 400000 + 30 x 480000) / 40
      {"1, '', '1403/01/31'", "400000", "1403/01/08", "400000"},
      {"1, '1403/01/09', ''", "480000", "1403/02/01", "480000"},
      {"2, '', ''", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TADOQuery q = open(QStringLiteral("SELECT * FROM FUN_SAL_GoodsPrice(%1) WHERE GoodsCode = '1001'").arg(c.args));
    if (QString(c.last).isEmpty()) {
      EXPECT_TRUE(q.IsEmpty());
      // Without a row there are no fields to compare, so the case ends here.
      continue;
    }
    EXPECT_EQ(q.FieldByName("LastPrice").AsFloat(), QString(c.last).toDouble());
    EXPECT_EQ(q.FieldByName("LastPriceDate").AsString(), c.date);
    EXPECT_EQ(q.FieldByName("AVGPrice_Advari").AsFloat(), QString(c.avg).toDouble());
  }
  // sales are no purchases
  EXPECT_TRUE(open("SELECT * FROM FUN_SAL_GoodsPrice(1, '', '') WHERE GoodsCode = 'S01'").IsEmpty());
}

TEST_F(LookupObjectsTest, InvoiceAndVoucherViewsJoinTheirHeadersAndNames) {
  // The view gives one row for each invoice line, and invoice 102 has a single one.
  TADOQuery f = open("SELECT * FROM VW_Factor WHERE FactorID = 102");
  ASSERT_EQ(f.RecordCount(), 1);
  EXPECT_EQ(f.FieldByName("FactorName").AsString(), "فاکتور فروش");
  EXPECT_EQ(f.FieldByName("FactorKind").AsInteger(), 1);
  EXPECT_EQ(f.FieldByName("GoodsName").AsString(), "شیر پاستوریزه");
  EXPECT_EQ(f.FieldByName("HesabName").AsString(), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - علی رضایی");
  EXPECT_EQ(f.FieldByName("TotRow_BeforDis").AsInteger(), 1650000);
  EXPECT_EQ(f.FieldByName("IO").AsInteger(), 2);

  // Voucher numbers start again in each year, so the year is part of the condition; the second
  // detail account then picks one line of the voucher.
  TADOQuery d = open("SELECT * FROM VW_Document WHERE Sanad_Num = 5 AND YearCode = 1 AND SecondTaf = 2");
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("GroupTafCode").AsString(), "1");
  EXPECT_EQ(d.FieldByName("Sanad_Date").AsString(), "1403/01/25");
  EXPECT_EQ(d.FieldByName("Hesabname").AsString(), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا");
  // the check's voucher line carries its identity
  EXPECT_FALSE(open("SELECT * FROM VW_Document WHERE CheckGUID = (SELECT CheckGUID FROM tbl_Check WHERE Check_ROW = 1)")
                   .IsEmpty());

  // Goods carry two units, and each name must come from its own code: the carton as the main unit
  // and the single piece as the sub-unit.
  TADOQuery g = open("SELECT * FROM VW_Goods WHERE Code = '1001'");
  EXPECT_EQ(g.FieldByName("UnitName").AsString(), "کارتن");
  EXPECT_EQ(g.FieldByName("UnitNameFari").AsString(), "عدد");
  EXPECT_EQ(g.FieldByName("G1_Name").AsString(), "مواد غذایی");
  EXPECT_EQ(g.FieldByName("G3_Name").AsString(), "");
}

}  // namespace
