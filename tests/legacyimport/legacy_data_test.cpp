// The legacy import's goods, invoices, vouchers, checks and tax history.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "LegacyFixture.h"
#include "core/Exceptions.h"
#include "invoice/TFactors.h"
#include "temptables/TMakeTempTable.h"

using namespace legacytest;

namespace {

// Checks the data an import brings over by holding an older database, with its own open
// connection, beside the company. Some tests compute the same count or sum on both sides, and
// others compare exact rows for the unusual inputs. Two more run the import into a year with kept
// averages, one counting its locks and one racing it against an invoice save. The older side can
// be queried after the run because the import leaves it unchanged. SetUp must finish before a test
// uses old or oldConn, and TearDown releases them in reverse order.
class LegacyDataTest : public LegacyTest {
 protected:
  void SetUp() override {
    LegacyTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the set-up would go on with a half-prepared company.
    if (HasFatalFailure()) return;
    old = std::make_unique<LegacyDatabase>();
    oldConn = std::make_unique<TADOConnection>();
    TDbError err;
    // The reader connects to the same copy that the import will open, on a session separate from
    // the worker's.
    ASSERT_TRUE(oldConn->open(testsupport::legacyParams(old->name()), &err)) << err.text().toStdString();
  }
  void TearDown() override {
    // The connection goes before the database it is open on, because PostgreSQL by default refuses
    // to drop a database that still has sessions.
    oldConn.reset();
    old.reset();
    LegacyTest::TearDown();
  }
  QStringList oldRows(const QString& sql) { return testsupport::queryRows(*oldConn, sql); }
  QString oldValue(const QString& sql) {
    const QStringList r = oldRows(sql);
    // Gives the first row, or a null string when the query returns nothing. It suits queries with
    // a single result, such as counts and sums.
    return r.isEmpty() ? QString() : r.first();
  }

  std::unique_ptr<LegacyDatabase> old;
  std::unique_ptr<TADOConnection> oldConn;
};

// The voucher lines the import keeps: with both amounts and a whole account.
const char* const kKeptLines =
    "FROM tbl_document WHERE Bed IS NOT NULL AND Bes IS NOT NULL AND KolCode IS NOT NULL"
    " AND MoeenCode IS NOT NULL AND TafsiliCode IS NOT NULL";

}  // namespace

TEST_F(LegacyDataTest, CountsAndSumsAgreeOnBothSides) {
  ASSERT_EQ(import(old->name()), "");
  // Where the chart is regrouped, the old side does the arithmetic. The three special accounts
  // 103, 104 and 203 each end with one subsidiary, hence the first + 3. In the first detail
  // accounts, + 3 stands for their three shared groups, added to one group for each subsidiary
  // with children.
  struct Count {
    const char* what;
    const char* oldSql;
    const char* newSql;
  } counts[] = {
      {"general accounts", "SELECT count(*) FROM tbl_kol", "SELECT count(*) FROM tbl_Kol"},
      {"subsidiary accounts (one per special account)",
       "SELECT count(*) + 3 FROM tbl_Moeen WHERE KolCode NOT IN (103, 104, 203)", "SELECT count(*) FROM tbl_Moeen"},
      {"first detail accounts and groups",
       "SELECT (SELECT count(*) FROM tbl_Tafsili WHERE KolCode NOT IN (103, 104, 203))"
       " + (SELECT count(*) FROM tbl_Moeen WHERE KolCode IN (103, 104, 203) AND HaveChild = 1) + 3",
       "SELECT count(*) FROM tbl_First_Tafsili"},
      {"floating accounts",
       "SELECT (SELECT count(*) FROM tbl_Tafsili WHERE KolCode IN (103, 104, 203))"
       " + (SELECT count(*) FROM tbl_Moeen WHERE KolCode IN (103, 104, 203) AND HaveChild = 0)",
       "SELECT count(*) FROM tbl_Second_Tafsili"},
      {"goods", "SELECT count(*) FROM tbl_Goods", "SELECT count(*) FROM tbl_Goods"},
      {"units", "SELECT count(*) FROM tbl_Unit", "SELECT count(*) FROM tbl_Units"},
      {"stores", "SELECT count(*) FROM tbl_Storehouse", "SELECT count(*) FROM tbl_StoreHouse"},
      {"cost centres", "SELECT count(*) FROM tbl_CostCenter", "SELECT count(*) FROM tbl_CostCenter"},
      {"titles", "SELECT count(*) FROM tbl_FactorKind", "SELECT count(*) FROM tbl_FactorKind"},
      {"invoice headers", "SELECT count(*) FROM VW_FactorList", "SELECT count(*) FROM tbl_Factor_Header"},
      {"invoice rows",
       "SELECT count(*) FROM tbl_Factor WHERE GoodsCode IS NOT NULL AND Tedad IS NOT NULL AND Price IS NOT NULL",
       "SELECT count(*) FROM tbl_Factor_Detail"},
      {"vouchers", "SELECT count(DISTINCT Sanad_Num) FROM tbl_document", "SELECT count(*) FROM tbl_Document_Header"},
      {"voucher lines", "SELECT count(*) FROM tbl_document WHERE Bed IS NOT NULL AND Bes IS NOT NULL"
                        " AND TafsiliCode IS NOT NULL",
       "SELECT count(*) FROM tbl_Document_Detail"},
      {"checks", "SELECT count(*) FROM tbl_check WHERE RecDate IS NOT NULL AND ExpDate IS NOT NULL"
                 " AND Chk_Num IS NOT NULL",
       "SELECT count(*) FROM tbl_Check"},
      {"history", "SELECT count(*) FROM tbl_NEWMovadian WHERE Status <> 'FAILED'", "SELECT count(*) FROM tbl_Movadian"},
  };
  for (const Count& c : counts) {
    const QString o = oldValue(QString::fromUtf8(c.oldSql));
    EXPECT_EQ(value(QString::fromUtf8(c.newSql)), o) << c.what;
    // Two empty tables would agree as well, so each count must also be above zero.
    EXPECT_NE(o, "0") << c.what;
  }
  // the data holds what the filters leave out
  EXPECT_EQ(oldValue("SELECT count(*) FROM tbl_check"), "6");
  EXPECT_EQ(oldValue("SELECT count(*) FROM tbl_Factor"), "11");
  // Nine of these 11 lines arrive: EdgeCases finds 3, 2, 2 and 2 lines in vouchers 1 to 4.
  EXPECT_EQ(oldValue("SELECT count(*) FROM tbl_document"), "11");

  // General account codes survive the import unchanged, so both sides can be grouped by them
  // directly, whatever happened to the levels below.
  EXPECT_EQ(rows("SELECT Kol, sum(Bed), sum(Bes) FROM tbl_Document_Detail GROUP BY Kol ORDER BY Kol"),
            oldRows(QStringLiteral("SELECT KolCode, sum(Bed), sum(Bes) ") + kKeptLines +
                    " GROUP BY KolCode ORDER BY KolCode"));
  // Pairs an old account path with its new floating code. Banks are numbered first, then debtors,
  // then creditors. Detail 2 of 103-2 gets 103 because detail 1 before it takes 102.
  struct Floating {
    const char* oldWhere;
    int code;
  } floating[] = {{"KolCode = 104 AND MoeenCode = 1", 100},
                  {"KolCode = 103 AND MoeenCode = 1", 101},
                  {"KolCode = 103 AND MoeenCode = 2 AND TafsiliCode = 2", 103},
                  {"KolCode = 203 AND MoeenCode = 1", 104}};
  for (const Floating& f : floating)
    EXPECT_EQ(value("SELECT sum(Bed) || '|' || sum(Bes) FROM tbl_Document_Detail WHERE SecondTaf = :c",
                    {{"c", f.code}}),
              oldValue(QStringLiteral("SELECT sum(Bed) || '|' || sum(Bes) ") + kKeptLines + " AND " + f.oldWhere))
        << f.oldWhere;
  EXPECT_EQ(value("SELECT sum(Check_Money) FROM tbl_Check"),
            oldValue("SELECT sum(Money) FROM tbl_check WHERE RecDate IS NOT NULL AND ExpDate IS NOT NULL"
                     " AND Chk_Num IS NOT NULL"));
  // Rows without a quantity or a price are not imported, yet the old side needs no filter for
  // them: their product is NULL and sum skips it. The cast to no decimals removes differences in
  // scale between the two texts.
  EXPECT_EQ(value("SELECT sum(Tedad * Price)::numeric(25,0) FROM tbl_Factor_Detail"),
            oldValue("SELECT sum(Tedad * Price)::numeric(25,0) FROM tbl_Factor WHERE GoodsCode IS NOT NULL"));
}

TEST_F(LegacyDataTest, EdgeCases) {
  ASSERT_EQ(import(old->name()), "");
  // One import serves all the cases, which only read. An invoice id is the title code times
  // 1,000,000 plus the invoice number, so title 2 number 1 is 2000001 and title 263 number 5 is
  // 263000005. In the first case the goods tax is 9 % of 1900, which is 171, and the fixed 5
  // counts per unit, 2 x 5 = 10.
  struct Case {
    const char* name;
    const char* sql;
    QStringList expected;
  } cases[] = {
      {"no total tax gives no taxes; 2 x 1000 - 100 at 9 % with a fixed 5 gives 171 and 10",
       "SELECT FactorID, GoodsCode, TAXGoods, OtherTAX FROM tbl_Factor_Detail WHERE FactorID IN (1000001, 2000001)"
       " ORDER BY FactorID, GoodsCode",
       {"1000001|10|0|0", "1000001|11|171|10", "1000001|20|0|0", "2000001|11|0|0"}},
      {"the percentage duty; a blank total tax",
       "SELECT Tedad::int, TAXGoods, OtherTAX FROM tbl_Factor_Detail WHERE FactorID = 1000002 ORDER BY Tedad",
       {"1|0|0", "4|360|120"}},
      {"a row without a store goes to store 1",
       "SELECT StoreCode FROM tbl_Factor_Detail WHERE FactorID = 1000001 AND GoodsCode = '10'", {"1"}},
      {"an unbalanced voucher; a line without a debit is left out, its voucher kept",
       "SELECT h.Sanad_Num, h.SanadTaraz, count(d.ID) FROM tbl_Document_Header h"
       " LEFT JOIN tbl_Document_Detail d ON d.SanadID = h.SanadID GROUP BY 1, 2 ORDER BY 1",
       {"1|1|3", "2|1|2", "3|0|2", "4|1|2"}},
      {"voucher kinds, invoices and ids",
       "SELECT SanadID, Sanad_Num, SanadKind, Editable, COALESCE(FactorID, 0), YearCode FROM tbl_Document_Header"
       " ORDER BY 1",
       {"1|1|1|1|0|1", "2|2|2|0|1000001|1", "3|3|2|0|2000001|1", "4|4|1|1|0|1"}},
      {"outside the turnover; cost centres above 0",
       "SELECT Kol, RizGardesh, COALESCE(CostCode, -1), Comment FROM tbl_Document_Detail WHERE SanadID IN (1, 2)"
       " ORDER BY Kol",
       {"101|0|-1|افتتاحیه", "103|1|7|فروش به رضا", "104|1|-1|بانک", "401|1|-1|فروش", "901|1|-1|سرمایه"}},
      {"title 11 with goods in becomes 12, with goods out stays 11; transfers go out",
       "SELECT Code, FactorKind, IO FROM tbl_FactorKind WHERE Code IN (9, 11, 16) ORDER BY Code",
       {"9|9|2", "11|12|1", "16|11|2"}},
      {"title switches",
       "SELECT Code, ShowHesab, ShowTaraf, IsSystem, IsONLYView, Active, IsCalcTAX, AlarmMojody, FactorName"
       " FROM tbl_FactorKind WHERE Code IN (1, 2, 4, 16, 263) ORDER BY Code",
       {"1|0|1|1|0|1|1|2|فاکتور فروش", "2|0|1|1|0|1|1|0|فاکتور خرید", "4|1|1|1|0|1|0|0|برگشت از فروش",
        "16|1|1|0|0|0|0|0|مصرف تولید", "263|1|1|1|0|1|1|0|فروش سامانه"}},
      {"check statuses 25 and 0, kinds, accounts",
       "SELECT Check_Number, Check_Kind, Check_Status, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, Account_K, Account_M,"
       " Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M,"
       " ACT_T1, ACT_T2, IsSabt, TIK, Active, Comment, YearCode FROM tbl_Check ORDER BY Check_Number",
       {"1001|1|6|104|104|100|100|103|103|101|101|102|1|0|0|101|1|0|0|1|0|1|چک 'علی'|1",
        "1002|1|1|0|0|0|0|103|103|102|103|102|1|0|0|0|0|0|0|1|0|1||1",
        "2001|2|4|104|104|100|100|203|203|103|104|204|1|0|0|104|104|100|100|1|0|0||1"}},
      {"every check has its own new id",
       "SELECT count(DISTINCT CheckGUID) FROM tbl_Check WHERE CheckGUID IS NOT NULL", {"3"}},
      {"history goes to the title-1 invoice or to title 263, with the invoice's number; FAILED is left out",
       "SELECT Serial, FactorID, Factor_Num, TAXID, Marja_TAXID, REFID, Ersal_Date, Ersal_Time, Peyman_Num,"
       " Saderat_Parvaneh, Saderat_Gomrok, Saderat_KotajNum, Saderat_KotajDate, Belit_FlightKind, Belit_Passport,"
       " Bime_Num, Bime_Elhagh, Status, UID FROM tbl_Movadian ORDER BY Serial",
       {"1001|1000001|1|A1B2C3||ref'1|1402/01/11|10:20||||||||||SUCCESS|uid-1",
        "1005|263000005|5|A1B2C5|A1B2C0|ref5|1402/01/21|11:00|P-9|PN|GC|KN|KD|2|PS|BN|BE|SUCCESS|uid-5"}},
      {"goods under a parent, directly in a group, services",
       "SELECT Code, G1Code, G2Code, G3Code, IsService, isACTIVE, UnitCode, COALESCE(Unit2Code, 0), CName"
       " FROM tbl_Goods ORDER BY Code",
       {"10|1|1|0|0|1|1|0|شیر", "11|1|10|0|0|1|1|2|شیر کم چرب", "12|1|10|0|0|0|1|0|شیر پرچرب",
        "20|3|3|0|0|0|2|1|آب معدنی", "30|2|0|0|1|1|1|0|حمل"}},
      {"goods columns copied",
       "SELECT ShenaseTAX, Tax, Avarez, OtherTAXMoney, CLatin, BarCode, FaniNum, PhysicalAddress, Price_5,"
       " OrderPoint_Min, OrderPoint_Max, IsUnitFormulVar, UnitFormul, Darsad_1, Darsad_5, Takhfif_Forosh,"
       " Takhfif_Kharid, Naghd_Darsad, Porsant_Darsad, Vazn, Other_1, Other_5, Kol, Moeen, Taf1, Taf2"
       " FROM tbl_Goods WHERE Code = '11'",
       {"2720000000011|9.00|0.00|5|Milk|6260001|F-11|A1|1400|5|0|0|12.000|1.00|5.00|6.00|7.00|8.00|9.00|1.500|g1|"
        "g5|401|1|0|0"}},
      {"goods groups of three levels",
       "SELECT G1Code, G2Code, G3Code, IsService, CName FROM tbl_GoodsGroup ORDER BY 1, 2",
       {"1|0|0|0|لبنیات", "1|10|0|0|شیر", "2|0|0|1|خدمات", "3|0|0|0|نوشیدنی", "3|3|0|0|نوشیدنی"}},
      {"the goods level", "SELECT Value FROM tbl_Setting WHERE Title = 'iGoodsLevel'", {"3"}},
      {"units and stores replace the company's",
       "SELECT 'u', Code, CName, CodeTax::text FROM tbl_Units UNION ALL"
       " SELECT 's', Code, CName, Comment FROM tbl_StoreHouse ORDER BY 1, 2",
       {"s|1|انبار اصلی|قفسه 'الف'", "s|2|انبار دوم|", "u|1|عدد|1627", "u|2|کارتن|1628"}},
      {"invoice headers with translated accounts and texts with quotes",
       "SELECT FactorID, Factor_Num, TitleCode, Number, Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, Taraf_K, Taraf_M,"
       " Taraf_T1, Taraf_T2, TotalDiscont, FactorComment, COALESCE(MasrafFactorID, 0), CalcTAX, YearCode"
       " FROM tbl_Factor_Header ORDER BY FactorID",
       {"1000001|1|1|A-1|103|103|102|103|401|1|0|0|50|تحویل 'فوری'|0|1|1",
        "1000002|2|1||101|1|0|0|401|1|0|0|0||0|1|1", "2000001|1|2||203|203|103|104|501|1|0|0|0||0|1|1",
        "11000001|1|11||0|0|0|0|0|0|0|0|0||1|0|1", "16000001|1|16||0|0|0|0|0|0|0|0|0||0|0|1"}},
  };
  // The lists are compared in order, so a query that can return several rows needs its ORDER BY.
  for (const Case& c : cases) EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.expected) << c.name;
}

// An import of many goods into a year whose perpetual averages are kept (the
// stock value report opened on the empty company first). The invoice rows go
// in a few hundred at a time, and the stock locks a statement's upkeep takes
// stay until the import commits. A server with the default settings
// (max_connections 100, max_locks_per_transaction 64) has 6,400 lock slots for
// every session together; the test server's are more, so the locks the
// import's transaction holds are counted instead.
TEST_F(LegacyDataTest, ManyGoodsIntoAKeptYearStayWithinTheDefaultLockTable) {
  // More goods than the 6,400 lock slots, so one lock for each of them would push the count over
  // the limit.
  const int goods = 12000;
  // Spreads the goods over 40 purchase invoices, 2 to 41, with 300 rows each. Number 1 of title 2
  // is already taken by the sample data. For i = 1 the row is goods 100001 on invoice 3, store 2,
  // quantity 2, price 1001. The ANALYZE gives the planner statistics for the newly filled tables.
  old->exec(QStringLiteral(
                "INSERT INTO tbl_Goods (Code, CName, GroupCode, VATPercent, AvarezPercent, OtherTAX, Price_1,"
                " UnitName_1, IsActive) SELECT 100000 + i, 'كالا ' || i, 1, 9, 0, 0, 1000, 'عدد', 1"
                " FROM generate_series(1, %1) AS i;"
                "INSERT INTO tbl_Factor (Factor_Num, TitleCode, Factor_Date, Acc_K, Acc_M, Acc_T, Taraf_K, Taraf_M,"
                " Taraf_T, FactorDicsont, GoodsCode, StrhCode, \"I/O\", Tedad, Price, GoodsDiscont, TruckNum)"
                " SELECT 2 + i % 40, 2, '1402/02/' || lpad((1 + i % 28)::text, 2, '0'), 203, 1, 0, 501, 1, 0, 0,"
                " 100000 + i, 1 + i % 2, 1, 1 + i % 5, 1000 + i % 300, 0, '0' FROM generate_series(1, %1) AS i;"
                "ANALYZE tbl_Goods; ANALYZE tbl_Factor")
                .arg(goods));
  // Done before the import, so that its invoice rows have kept averages to maintain.
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  // Fatal, because in a year that is not kept the lock count below would say nothing about the
  // upkeep.
  ASSERT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");

  qint64 most = 0;
  ASSERT_EQ(import(old->name(),
                   [&](TEnteghalData& w) {
                     // The query runs on the import's own connection, so pg_backend_pid() is the
                     // importing session and the locks counted are its own. The largest value seen
                     // after any step is kept.
                     w.AfterStep = [&](int) {
                       TADOQuery q;
                       q.Open(w.CompanyConnection(),
                              QStringLiteral("SELECT count(*) AS n FROM pg_locks WHERE pid = pg_backend_pid()"));
                       most = std::max(most, q.FieldByName(QStringLiteral("n")).AsInteger());
                     };
                   })
                .toStdString(),
            "");
  // Shows that the many goods really arrived. A low lock count would mean little if their rows had
  // been dropped.
  EXPECT_EQ(value("SELECT count(DISTINCT GoodsCode) FROM tbl_Factor_Detail"),
            oldValue("SELECT count(DISTINCT GoodsCode) FROM tbl_Factor WHERE Tedad IS NOT NULL AND Price IS NOT NULL"));
  // The bound is 64 locks for each of 100 connections, the 6,400 slots of a default server.
  EXPECT_LT(most, 64 * 100) << "locks held by the import's transaction";

  // The stock value at the perpetual average, kept again, is the walk's.
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
  // Compares the ends read from the kept averages with those from walking the moves, for store 0
  // and for both stores the goods were spread over.
  for (int store : {0, 1, 2})
    EXPECT_EQ(rows("SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM"
                   " FUN_INV_AvgEnd(1, :s, NULL, NULL) ORDER BY 1",
                   {{"s", store}}),
              rows("SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM"
                   " FUN_INV_AvgMovesPart(1, :s, NULL, NULL, '', NULL) ORDER BY 1",
                   {{"s", store}}))
        << "store " << store;
}

// An import beside an invoice save, into a year whose averages are kept. The
// import holds the stock of every year whole before it locks its tables, as a
// save takes its year's stock before anything else: a save that comes while
// the import runs waits holding nothing, the import's rows need no goods
// locks, and the save goes once the import ends (stopped here after its
// invoices, so the company is as the save expects it).
TEST_F(LegacyDataTest, AnInvoiceSaveBesideAnImportIntoAKeptYearWaitsForIt) {
  // The save needs this goods in the company. The import is stopped and rolled back, so the older
  // database's own goods 10 never takes its place.
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode) VALUES ('10', 'کالای 10', 1, 1, 1)");
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  // The table is filled here but read by the save on another connection, so it cannot be a
  // PostgreSQL TEMP table, which other sessions do not see.
  TMakeTempTable temp(dm.get());
  exec("INSERT INTO " + TMakeTempTable::SqlName(temp.sTEMPFactorTableName) +
       " (GoodsCode, Tedad, Price) VALUES ('10', 3, 1000)");
  // Written by the save's thread while the import's thread polls it, hence atomic. Until it is
  // set, 0 matches no session and the polling simply goes on.
  std::atomic<qint64> savePid{0};
  // Needs no lock of its own: the save's thread writes it and the test reads it after the join.
  QString saved;
  // Lives outside the hook because the save has to outlast the step that starts it. It must be
  // joined before it is destroyed, or the program terminates.
  std::thread save;
  auto waiting = [&] {
    // the save's connection waits for a lock
    for (int i = 0; i < 500; ++i) {
      // Asked on the test's own connection, since the save's is busy with its blocked statement.
      if (value("SELECT count(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = 'Lock'",
                {{"p", savePid.load()}}) == "1")
        return true;
      // 500 tries of 20 ms wait about 10 seconds, plus the time of the queries, before giving up.
      QThread::msleep(20);
    }
    return false;
  };
  const QString result = import(old->name(), [&](TEnteghalData& w) {
    w.AfterStep = [&](int step) {
      if (step == 2) {
        // the import holds its tables and is about to write its invoices
        save = std::thread([&] {
          // An exception that left the thread function would end the whole program. Its text goes
          // into saved instead, where the final comparison shows it.
          try {
            TADOConnection conn;
            // The save needs its own session. On the import's connection it would share that
            // transaction's locks and never wait for them.
            if (!conn.open(testsupport::TestServer::get().params(database->name())))
              throw Exception(QStringLiteral("no connection"));
            TADOQuery pid;
            pid.Open(conn, QStringLiteral("SELECT pg_backend_pid() AS p"));
            // Published before SaveOn, because once the save is blocked this thread can report
            // nothing more.
            savePid = pid.FieldByName(QStringLiteral("p")).AsInteger();
            TFactorCall c;
            c.sYear = QStringLiteral("1");
            c.TitleCode = 5;
            c.IO = 1;
            c.User = 1;
            c.Day = QStringLiteral("1402/02/01");
            c.Time = QStringLiteral("10:00");
            c.FactorTable = temp.sTEMPFactorTableName;
            c.DealerTable = temp.sTEMPDealer;
            TFactorSaveValues v;
            v.sFactor_Number = QStringLiteral("1");
            v.sFactorDate = QStringLiteral("1402/02/01");
            v.Anbar = QStringLiteral("1");
            QString notice;
            // Returns only after the import has let go of its locks. The number it gives is
            // compared with "1" at the end.
            saved = QString::number(TFactors::SaveOn(conn, c, false, v, notice));
          } catch (const Exception& e) {
            saved = e.message();
          }
        });
        EXPECT_TRUE(waiting()) << "the save waits for the import";
      }
      if (step == 3) {
        EXPECT_TRUE(waiting()) << "the save still waits, the import's invoices written";
        // Makes Import() return false without an error text, which the fixture reports as
        // "(stopped)". The rollback frees the locks and leaves the goods, store and averages the
        // save relies on.
        w.requestStop();
      }
    };
  });
  // If the import failed before step 2, no thread was started, and joining it would throw.
  if (save.joinable()) save.join();
  EXPECT_EQ(result, "(stopped)");
  EXPECT_EQ(saved, "1");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode = 5"), "1");
  // The year is still marked as kept after the stopped import and the save.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
  // The save put 3 units into store 1, and they are read here under StoreCode 0. The import's own
  // invoices were rolled back, so they add nothing to the 3.
  EXPECT_EQ(value("SELECT trim_scale(MojoodiTedad) FROM tbl_INV_AvgKept WHERE YearCode = 1 AND StoreCode = 0 "
                  "AND GoodsCode = '10'"),
            "3");
}

TEST_F(LegacyDataTest, GoodsWithoutParentsMakeTwoLevels) {
  // Without parents no goods can act as a second-level group, so goods 11, which is 1|10|0 in
  // EdgeCases, becomes 1|0|0 here.
  old->exec("UPDATE tbl_Goods SET ParentID = NULL");
  ASSERT_EQ(import(old->name()), "");
  EXPECT_EQ(value("SELECT Value FROM tbl_Setting WHERE Title = 'iGoodsLevel'"), "2");
  EXPECT_EQ(rows("SELECT Code, G1Code, G2Code, G3Code FROM tbl_Goods ORDER BY Code"),
            QStringList({"10|1|0|0", "11|1|0|0", "12|1|0|0", "20|3|0|0", "30|2|0|0"}));
  // A group row with a second-level code would contradict the level of 2 set above.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_GoodsGroup WHERE G2Code <> 0"), "0");
}

TEST_F(LegacyDataTest, AfterTheImport) {
  const QString dumpBefore = old->dump();
  ASSERT_EQ(import(old->name()), "");
  EXPECT_EQ(old->dump().toStdString(), dumpBefore.toStdString());
  // New invoices and vouchers number after the imported ones.
  EXPECT_EQ(value("SELECT nextval('seq_FactorID')"), "16000002");
  // The four imported vouchers have ids 1 to 4. Calling nextval moves both sequences on, so the
  // fingerprint for the second import is taken after these two checks.
  EXPECT_EQ(value("SELECT nextval('seq_DocumentID')"), "5");
  // The print formats of titles that came back are there again.
  EXPECT_EQ(rows("SELECT DISTINCT FactorTitleCode FROM tbl_FactorPrint WHERE FactorTitleCode IN (1, 2, 3) ORDER BY 1"),
            QStringList({"1", "2"}));

  // An imported sale loads through the invoice document with its rows and taxes.
  TMakeTempTable temp(dm.get());
  {
    TFactors f(nullptr, dm.get(), temp.sTEMPFactorTableName, temp.sTEMPDealer);
    // The title is set before the invoice is loaded, because an invoice number is unique only
    // within its title. Title 1 with number 1 leads to id 1000001, while title 2 has a number 1 of
    // its own.
    f.FactorTitleCode = 1;
    f.SET_FactorVariable();
    f.Fill_Factor(QStringLiteral("1"));
    EXPECT_EQ(f.sFactorID, "1000001");
    EXPECT_EQ(rows(QStringLiteral("SELECT GoodsCode, Tedad::int, Price::bigint, TAXGoods, OtherTAX FROM %1"
                                  " ORDER BY GoodsCode")
                       .arg(TMakeTempTable::SqlName(temp.sTEMPFactorTableName))),
              QStringList({"10|1|700|0|0", "11|2|1000|171|10", "20|3|500|0|0"}));
  }

  // A second import is refused and changes nothing.
  const QStringList before = fingerprint();
  // The vouchers of the first import now block the second, so the message names year 1402, the
  // company's working year.
  EXPECT_EQ(import(old->name()), "در سال مالی 1402 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد");
  EXPECT_EQ(fingerprint(), before);
}
