// Stock policy 3 ("no negative stock") at every change that moves stock, and
// storehouses that cannot go while an invoice is being saved into them.
#include <functional>

#include "KeptAverages.h"
#include "SalesFixture.h"
#include "db/Transaction.h"

using namespace salestest;

namespace {

class StockPolicyTest : public SalesTest {
 protected:
  void newGoods(const QString& code) {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax) VALUES (:c, 'کالای ' || :c, 1, 1, 1, 0)",
         {{"c", code}});
  }
  void policy3(bool on) { exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE Code = 1", {{"p", on ? 3 : 1}}); }
  static Header purchase() {
    Header h;
    h.title = 2;
    h.hk = 201, h.hm = 1, h.ht1 = 1, h.ht2 = 2, h.tk = 501, h.tm = 1;
    return h;
  }
  // The save's or delete's refusal, or "" when it went through.
  static QString refusal(const std::function<void()>& change) {
    try {
      change();
      return {};
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "23514") << e.message().toStdString();
      return e.message();
    }
  }
  // Edits saved invoice n of the title: its rows become `rows`.
  void edit(qint64 n, Header h, const QList<Row>& rows) {
    put(rows);
    h.number = n;
    save(h, 1);
  }
};

TEST_F(StockPolicyTest, StockThatWasSoldCannotBeTakenBackUnderPolicyThree) {
  struct Case {
    const char* name;
    // what becomes of purchase n of 5 of the goods item g into store 1
    std::function<void(qint64 n, const QString& g)> change;
    const char* refused;  // the store and stock the message names
  } cases[] = {
      {"the purchase deleted", [this](qint64 n, const QString&) { remove(n, 2); },
       "حذف این فاکتور موجودی کالای %1 - کالای %1 در انبار 1 - انبار مرکزی را منفی می کند (موجودی 0، پس از حذف -5)"},
      {"the purchase saved with 3",
       [this](qint64 n, const QString& g) { edit(n, purchase(), {{g, "3", "1000"}}); },
       "این فاکتور موجودی کالای %1 - کالای %1 در انبار 1 - انبار مرکزی را منفی می کند (موجودی 0، پس از ثبت -2)"},
      {"the purchase moved to store 2",
       [this](qint64 n, const QString& g) { edit(n, purchase(), {{g, "5", "1000", "0", "0", "0", 2}}); },
       "این فاکتور موجودی کالای %1 - کالای %1 در انبار 1 - انبار مرکزی را منفی می کند (موجودی 0، پس از ثبت -5)"},
      {"the purchase made another goods item",
       [this](qint64 n, const QString&) { edit(n, purchase(), {{"1002", "5", "1000"}}); },
       "این فاکتور موجودی کالای %1 - کالای %1 در انبار 1 - انبار مرکزی را منفی می کند (موجودی 0، پس از ثبت -5)"},
  };
  int item = 0;
  // the same in a year whose perpetual averages are kept: the check reads the
  // stock its states keep
  for (const bool kept : {false, true})
  for (const bool on : {true, false}) {
    if (kept) exec("SELECT FUN_INV_AvgKeepYear(1)");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (on ? " under policy 3" : " without policy 3") + (kept ? ", year kept" : ""));
      const QString g = QStringLiteral("P%1").arg(++item);
      newGoods(g);
      policy3(on);
      // buy 5, sell 5
      put({{g, "5", "1000"}});
      const qint64 n = save(purchase());
      put({{g, "5", "2000"}});
      save(Header{});
      ASSERT_EQ(stock(g, 1), "0");
      const QString before = footprint();
      const QString message = refusal([&] { c.change(n, g); });
      if (on) {
        EXPECT_EQ(message, QString::fromUtf8(c.refused).arg(g));
        EXPECT_EQ(stock(g, 1), "0");
        EXPECT_EQ(footprint(), before);
      } else {
        EXPECT_EQ(message, "");
        EXPECT_NE(stock(g, 1), "0");
      }
    }
  }
}

TEST_F(StockPolicyTest, OnlyWhatAChangeTakesAwayIsHeldToThePolicy) {
  newGoods("N1");
  // sold beyond stock while the sale allowed it: -2
  put({{"N1", "5", "1000"}});
  const qint64 n = save(purchase());
  put({{"N1", "7", "2000"}});
  const qint64 sale = save(Header{});
  policy3(true);
  ASSERT_EQ(stock("N1", 1), "-2");
  // the purchase saved again as it was, or with more, takes nothing away
  Header h = purchase();
  h.comment = "اصلاح شرح";
  EXPECT_EQ(refusal([&] { edit(n, h, {{"N1", "5", "1000"}}); }), "");
  EXPECT_EQ(refusal([&] { edit(n, h, {{"N1", "6", "1000"}}); }), "");
  EXPECT_EQ(stock("N1", 1), "-1");
  // less is refused, and so is a sale that takes more
  EXPECT_NE(refusal([&] { edit(n, h, {{"N1", "5", "1000"}}); }), "");
  EXPECT_NE(refusal([&] { edit(sale, Header{}, {{"N1", "8", "2000"}}); }), "");
  // deleting the sale gives the stock back
  EXPECT_EQ(refusal([&] { remove(sale, 1); }), "");
  EXPECT_EQ(stock("N1", 1), "6");
}

TEST_F(StockPolicyTest, ATransferCannotBeDeletedOnceItsGoodsAreSoldAtItsDestination) {
  newGoods("T1");
  policy3(true);
  put({{"T1", "5", "1000"}});
  save(purchase());
  // the transfer itself allows negative stock; the sale does not
  put({{"T1", "5", "0"}});
  Header transfer;
  transfer.title = 10;
  transfer.storeMaghsad = 2;
  const qint64 n = save(transfer);
  put({{"T1", "5", "2000", "0", "0", "0", 2}});
  save(Header{});
  EXPECT_EQ(refusal([&] { remove(n, 10); }),
            "حذف این فاکتور موجودی کالای T1 - کالای T1 در انبار 2 - انبار فروشگاه را منفی می کند "
            "(موجودی 0، پس از حذف -5)");
  EXPECT_EQ(stock("T1", 1), "0");
  EXPECT_EQ(stock("T1", 2), "0");
}

// A sale under policy 3 in a year whose perpetual averages are kept, on a
// computer that has been saving since the year held few rows, after many rows
// came in (an import, the other computers' invoices): its stock check reads
// the sold goods' own rows, not the year's for each of them, however the
// server planned it then; the kept states are the walk's after the save.
TEST_F(StockPolicyTest, ASaleUnderPolicyThreeInAKeptYearReadsOnlyItsGoodsRows) {
  policy3(true);
  QList<Row> sold;
  for (int i = 1; i <= 20; ++i) {
    const QString g = QStringLiteral("K%1").arg(i);
    newGoods(g);
    put({{g, "5", QString::number(1000 + 10 * i)}});
    save(purchase());
    sold << Row{g, "2", "2500"};
  }
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax) "
       "SELECT 'B' || g, 'کالای ' || g, 1, 1, 1, 0 FROM generate_series(1, 100) AS g");
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) SELECT 900000 + n, 1, 900000 + n, '1403/03/' || lpad((n % 28 + 1)::text, 2, '0'), 2, "
       "201, 1, 1, 2 FROM generate_series(1, 200) AS n");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "SELECT 900000 + n, 1, 1 + n % 2, 0, 'B' || g, 1, 1 + g % 3, 1000 + n FROM generate_series(1, 200) AS n "
       "CROSS JOIN generate_series(1, 100) AS g");
  exec("SELECT FUN_INV_AvgKeepYear(1)");

  put(sold);
  {
    TTransaction tr(dm->MainADOConnection);
    save(Header{});
    // the index entries and table rows of invoice rows the save read
    TADOQuery q;
    q.Open(dm->MainADOConnection,
           "SELECT pg_stat_get_xact_tuples_returned('tbl_Factor_Detail'::regclass) "
           "+ (SELECT sum(pg_stat_get_xact_tuples_returned(I.indexrelid)) FROM pg_index AS I "
           "   WHERE I.indrelid = 'tbl_Factor_Detail'::regclass) AS n");
    EXPECT_LT(q.FieldByName("n").AsInteger(), 2000) << "rows read by a sale of 20 goods among 20,000 rows";
    tr.Commit();
  }
  EXPECT_EQ(stock("K7", 1), "3");
  for (int store : {0, 1})
    EXPECT_EQ(rows("SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM "
                   "FUN_INV_AvgEnd(1, :s, NULL, NULL) ORDER BY 1",
                   {{"s", store}}),
              rows("SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM "
                   "FUN_INV_AvgMovesPart(1, :s, NULL, NULL, '', NULL) ORDER BY 1",
                   {{"s", store}}))
        << "store " << store;
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
}

// A sale dated before later movements of its goods, in a year whose perpetual
// averages are kept: the save neither walks each goods item's year for the
// kept values nor sums its movements for the stock check; what the reports
// read is the walk's all the same, and so is what the stock check reads, so a
// second sale that takes more than is left is refused with the stock there is.
TEST_F(StockPolicyTest, ABackDatedSaleInAKeptYearReadsNoYearOfItsGoods) {
  policy3(true);
  QList<Row> sold;
  for (int i = 1; i <= 20; ++i) sold << Row{QStringLiteral("M%1").arg(i), "2", "2500"};
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax) "
       "SELECT 'M' || g, 'کالای ' || g, 1, 1, 1, 0 FROM generate_series(1, 20) AS g");
  // each item bought a little on every one of 200 days after the sale's date
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) SELECT 900000 + n, 1, 900000 + n, '1403/' || lpad((3 + n / 28)::text, 2, '0') || '/' "
       "|| lpad((n % 28 + 1)::text, 2, '0'), 2, 201, 1, 1, 2 FROM generate_series(1, 200) AS n");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "SELECT 900000 + n, 1, 1, 0, 'M' || g, 1, 1, 1000 + n FROM generate_series(1, 200) AS n "
       "CROSS JOIN generate_series(1, 20) AS g");
  exec("SELECT FUN_INV_AvgKeepYear(1)");

  put(sold);
  Header sale;
  sale.date = QStringLiteral("1403/02/10");
  {
    TTransaction tr(dm->MainADOConnection);
    save(sale);
    TADOQuery q;
    q.Open(dm->MainADOConnection,
           "SELECT pg_stat_get_xact_tuples_returned('tbl_Factor_Detail'::regclass) "
           "+ (SELECT sum(pg_stat_get_xact_tuples_returned(I.indexrelid)) FROM pg_index AS I "
           "   WHERE I.indrelid = 'tbl_Factor_Detail'::regclass) AS n");
    EXPECT_LT(q.FieldByName("n").AsInteger(), 1000) << "invoice rows read by a sale of 20 goods of 200 rows each";
    tr.Commit();
  }
  const QString walked =
      "SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM "
      "FUN_INV_AvgMovesPart(1, :s, NULL, NULL, '', NULL) ORDER BY 1";
  const QString read = "SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal FROM "
                       "FUN_INV_AvgEnd(1, :s, NULL, NULL) ORDER BY 1";
  for (int store : {0, 1}) EXPECT_EQ(rows(read, {{"s", store}}), rows(walked, {{"s", store}})) << "store " << store;
  EXPECT_EQ(stock("M7", 1), "198");

  put({{"M7", "199", "2500"}});
  EXPECT_EQ(refusal([&] { save(sale); }),
            "تعداد وارد شده بیشتر از موجودی می باشد: کالای M7 - کالای 7 در انبار 1 - انبار مرکزی (موجودی 198، تعداد 199)");
  // the report's first reading keeps the values again
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  for (int store : {0, 1}) EXPECT_EQ(rows(read, {{"s", store}}), rows(walked, {{"s", store}})) << "store " << store;
  EXPECT_EQ(rows(testsupport::KeptAgainstWalkSql({0, 1})), QStringList());
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
}

TEST_F(StockPolicyTest, AStorehouseDeletionAndASaveIntoItWaitForEachOther) {
  const QString orphans =
      "SELECT count(*) FROM tbl_Factor_Detail AS D WHERE D.StoreCode <> 0 "
      "AND NOT EXISTS (SELECT 1 FROM tbl_StoreHouse AS S WHERE S.Code = D.StoreCode)";
  // the storehouse list's deletion of store `code`, on a connection
  auto deleteStore = [](int code) {
    return [code](TADOConnection& conn) {
      TServerCall call(conn, QStringLiteral("SP_SAL_DeleteStoreHouse"));
      call.Arg("iCode", code, "integer");
      call.Exec();
    };
  };

  // The save first: the deletion waits for it, then finds its rows.
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (3, 'انبار موقت')");
  {
    put({{"1001", "1", "1000", "0", "0", "0", 3}});
    TTransaction tr(dm->MainADOConnection);
    save(purchase());
    const OtherComputer other = otherComputer({}, deleteStore(3), [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the deletion did not wait for the save";
    EXPECT_EQ(other.error, "برای این انبار فاکتور ثبت شده است، نمی توانید پاک کنید.");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_StoreHouse WHERE Code = 3"), "1");
  }

  // The deletion first: the save waits for it, then finds no store.
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (4, 'انبار خالی')");
  {
    const QString before = footprint();
    TTransaction tr(dm->MainADOConnection);
    deleteStore(4)(dm->MainADOConnection);
    const OtherComputer other = otherComputer(
        {{"1001", "1", "1000", "0", "0", "0", 4}},
        [](TADOConnection& conn) { saveOn(conn, purchase(), 0, "[PC2Factor]", "[PC2Dealer]"); }, [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the save did not wait for the deletion";
    EXPECT_EQ(other.error, "انبار 4 وجود ندارد");
    EXPECT_EQ(footprint(), before);
  }
  EXPECT_EQ(value(orphans), "0");

  // a service carries no stock and needs no store; a goods row does
  put({{"S01", "1", "300000"}});
  Header service;
  service.store = 0;
  const qint64 n = save(service);
  EXPECT_EQ(rows("SELECT D.StoreCode FROM tbl_Factor_Detail AS D JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID "
                 "WHERE H.TitleCode = 1 AND H.Factor_Num = :n",
                 {{"n", n}}),
            QStringList{"0"});
  put({{"S01", "1", "300000"}, {"1002", "1", "5000"}});
  try {
    save(service);
    ADD_FAILURE() << "a goods row without a store was saved";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "انبار ردیف 2 مشخص نشده است");
  }

  // a destination store is held the same way
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (5, 'انبار مقصد')");
  {
    put({{"1001", "1", "0"}});
    Header transfer;
    transfer.title = 10;
    transfer.storeMaghsad = 5;
    TTransaction tr(dm->MainADOConnection);
    save(transfer);
    const OtherComputer other = otherComputer({}, deleteStore(5), [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease);
    EXPECT_EQ(other.error, "برای این انبار فاکتور ثبت شده است، نمی توانید پاک کنید.");
  }
}

}  // namespace
