// The value of stock at the perpetual average as the reports show it, over
// invoices saved as the invoice window saves them, under the titles a company
// starts with: goods sold before their first purchase of the year, and goods
// moved between stores. Every value report (the value turnover, the stock
// value, the warehouse card and the states kept for the year) tells the same
// figures, and the turnover's rows add up.
#include "KeptAverages.h"
#include "ReportsFixture.h"
#include "sales/SalesFixture.h"

using namespace reportstest;

namespace {

// The invoice save as the window calls it, from the sales tests.
struct InvoiceSave : salestest::SalesTest {
  using SalesTest::putRows;
  using SalesTest::saveOn;
};

// Year 3 (1405), of no invoice yet, and a goods item W1, alone in group 5.
class InventoryValuationTest : public ReportsTest {
 protected:
  static constexpr int kYear = 3;

  void SetUp() override {
    ReportsTest::SetUp();
    if (HasFatalFailure()) return;
    temp = std::make_unique<TMakeTempTable>(dm.get());
    exec("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
         "VALUES (3, 1405, 'سال مالی 1405', '1405/01/01', '1405/12/29', '')");
    dm->sFinancialYear_Code = QString::number(kYear);  // the reports run in the working year
    exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES (5, 0, 0, 'ارزش', 0)");
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, Tax) "
         "VALUES ('W1', 'کالای ارزش', 5, 0, 0, 1, 0)");
  }
  void TearDown() override {
    temp.reset();
    ReportsTest::TearDown();
  }

  // One invoice of W1 in 1405 saved through the invoice save: a sale (title
  // 1), a purchase (2) or a transfer (10) from a store into another.
  void save(int title, const QString& date, const QString& tedad, const QString& price, int store = 1,
            int destination = 0) {
    const QString table = TMakeTempTable::SqlName(temp->sTEMPFactorTableName);
    exec("DELETE FROM " + table);
    InvoiceSave::putRows(dm->MainADOConnection, table, {{"W1", tedad, price}});
    salestest::Header h;
    h.year = kYear;
    h.title = title;
    h.date = date;
    h.store = store;
    h.storeMaghsad = destination;
    if (title == 2) h.hk = 201, h.ht2 = 2, h.tk = 501;
    InvoiceSave::saveOn(dm->MainADOConnection, h, 0, temp->sTEMPFactorTableName, temp->sTEMPDealer);
  }

  TData yearData() const {
    TData d = data();
    d[dkG1Code] = "5";
    d[dkG1Name] = "ارزش";
    return d;
  }

  static const inline QStringList kTurnover = {"GoodsCode",       "PreviousMondehTedad", "PreviousMondehMoney",
                                               "SumVaredehTedad", "SumVaredehMoney",     "SumSaderehTedad",
                                               "SumSaderehMoney", "MondehTedad",         "MondehMoney"};

  // The value turnover's rows as shown, totals last, each checked to add up:
  // brought forward + in - out = what remains, quantities and values.
  QStringList turnover(TData d, int store) {
    d[dkStoreCode] = QString::number(store);
    QStringList shownRows;
    run(rk_INV_GardeshMojodyGoods, d, [&](TFactoreReport& r, TfrmReportView* w) {
      r.FFilter_OBJ->SetRadioFirst(1);
      r.FillADOQuery(*r.FADOQList, true);
      shownRows = shown(w, kTurnover);
      TADOQuery& q = *r.FADOQList;
      const auto at = [&](int row, const char* f) { return q.Value(row, q.FieldIndex(f)).toString().toDouble(); };
      for (int i = 0; i < q.RecordCount(); ++i) {
        SCOPED_TRACE(shownRows.value(i).toStdString());
        EXPECT_EQ(at(i, "PreviousMondehTedad") + at(i, "SumVaredehTedad") - at(i, "SumSaderehTedad"),
                  at(i, "MondehTedad"));
        EXPECT_EQ(at(i, "PreviousMondehMoney") + at(i, "SumVaredehMoney") - at(i, "SumSaderehMoney"),
                  at(i, "MondehMoney"));
      }
    });
    return shownRows;
  }

  // The stock value at the perpetual average as shown, totals last.
  QStringList stockValue(int store) {
    TData d = yearData();
    d[dkStoreCode] = QString::number(store);
    QStringList shownRows;
    run(rk_INV_MojodyRialy, d, [&](TFactoreReport& r, TfrmReportView* w) {
      r.FFilter_OBJ->SetRadioFirst(0);
      r.FillADOQuery(*r.FADOQList, true);
      shownRows = shown(w, {"GoodsCode", "MojoodiTedad", "AVGPrice", "MojoodiPriceTotal"});
    });
    return shownRows;
  }

  // The warehouse card of W1 as shown.
  QStringList card(int store) {
    TData d = yearData();
    d[dkGoodsCode] = "W1";
    d[dkGoodsName] = "کالای ارزش";
    d[dkStoreCode] = QString::number(store);
    QStringList shownRows;
    run(rk_INV_WarehouseCard, d, [&](TFactoreReport&, TfrmReportView* w) {
      shownRows = shown(w, {"FactorNumber", "IO_Name", "Tedad", "MojoodiTedad", "AVGPrice", "MojoodiPriceTotal"});
    });
    return shownRows;
  }

  QString keptAgainstWalk() { return rows(testsupport::KeptAgainstWalkSql({0, 1, 2}, kYear)).join('\n'); }

  std::unique_ptr<TMakeTempTable> temp;
};

const QString kMinus = QStringLiteral("\u200E-");

std::string joined(const QStringList& rows) { return rows.join(" / ").toStdString(); }

// Sold before the first purchase of the year, as the shipped sale title
// allows: 3 on 1405/09/20, 30 bought at 80,000 on 1405/09/24, 4 sold on
// 1405/09/25. The 3 went out of an empty stock at the last average (none yet:
// 0); the purchase values what it leaves (27) at its price, so the 3 are at
// last valued at the 80,000 that replaced them, counted out on its day: out 7
// worth 560,000, and 23 worth 1,840,000 remain in every report.
TEST_F(InventoryValuationTest, GoodsSoldBeforeTheirFirstPurchaseAreValuedAtThePriceThatReplacedThem) {
  save(1, "1405/09/20", "3", "100000");
  save(2, "1405/09/24", "30", "80000");
  save(1, "1405/09/25", "4", "100000");
  ASSERT_EQ(value("SELECT string_agg(Factor_Date || ' ' || IO || ' ' || trim_scale(Tedad), ', ' ORDER BY Factor_Date) "
                  "FROM tbl_Factor_Detail WHERE YearCode = 3 AND GoodsCode = 'W1'").toStdString(),
            "1405/09/20 2 3, 1405/09/24 1 30, 1405/09/25 2 4");
  const QString remains = "23|1,840,000";
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    QString w1;
  };
  const Case cases[] = {
      {"the year", "", "", "W1|0|0|30|2,400,000|7|560,000|" + remains},
      {"from after the early sale", "1405/09/22", "", "W1|" + kMinus + "3|0|30|2,400,000|4|560,000|" + remains},
      {"up to before the purchase", "", "1405/09/21", "W1|0|0|0|0|3|0|" + kMinus + "3|0"},
  };
  for (const bool kept : {false, true}) {
    if (kept) exec("SELECT FUN_INV_AvgKeepYear(3)");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kept ? ", the year kept" : ""));
      TData d = yearData();
      d[dkSFactDate] = c.from;
      d[dkEFactDate] = c.to;
      const QStringList shownRows = turnover(d, 0);
      // W1 is the year's only goods item: the totals are its row
      EXPECT_EQ(joined(shownRows), joined({c.w1, c.w1.mid(2)}));
    }
    // what remains is the stock value and the warehouse card's last state
    EXPECT_EQ(joined(stockValue(0)), joined({"W1|23|80,000|" + remains.section('|', 1), "|23||1,840,000"}));
    EXPECT_EQ(joined(card(0)), joined({"1|خروج|3|" + kMinus + "3|0|0", "1|ورود|30|27|80,000|2,160,000",
                                       "2|خروج|4|23|80,000|1,840,000"}));
    EXPECT_EQ(keptAgainstWalk().toStdString(), "");
  }
}

// 6 units worth 353,021 in store 1 (1 at 53,021, 5 at 60,000) and 3 of them
// moved into store 2: the 176,511 that leave store 1 (3/6 of its value,
// rounded) arrive in store 2 as they are, whatever the average's division
// leaves, so the company's value stays 353,021 and the stores' values add up
// to it; store 2 then buys one of its own at 70,000. A purchase dated before
// the transfer changes what it carries into store 2, and the kept states
// follow.
TEST_F(InventoryValuationTest, ATransferMovesTheSameValueOutOfOneStoreAndIntoTheOther) {
  save(2, "1405/02/01", "1", "53021");
  save(2, "1405/02/02", "5", "60000");
  exec("SELECT FUN_INV_AvgKeepYear(3)");
  save(10, "1405/02/04", "3", "0", 1, 2);
  save(2, "1405/02/05", "1", "70000", 2);
  struct Expected {
    int store;
    QString turnover;  // W1's row of the year's value turnover
    QString value;     // W1's row of the stock value
  };
  const auto expectStores = [&](const std::vector<Expected>& stores) {
    for (const Expected& e : stores) {
      SCOPED_TRACE(e.store);
      EXPECT_EQ(turnover(yearData(), e.store).value(0).toStdString(), e.turnover.toStdString());
      EXPECT_EQ(stockValue(e.store).value(0).toStdString(), e.value.toStdString());
    }
  };
  expectStores({
      {0, "W1|0|0|10|599,532|3|176,511|7|423,021", "W1|7|60,431.57|423,021"},
      {1, "W1|0|0|6|353,021|3|176,511|3|176,510", "W1|3|58,836.83|176,510"},
      {2, "W1|0|0|4|246,511|0|0|4|246,511", "W1|4|61,627.75|246,511"},
  });
  EXPECT_EQ(joined(card(2)), joined({"1|ورود|3|3|58,837|176,511", "3|ورود|1|4|61,627.75|246,511"}));
  EXPECT_EQ(keptAgainstWalk().toStdString(), "");

  // one more bought into store 1 before the transfer, at 67,000: store 1 then
  // holds 7 worth 420,021 and gives 3/7 of it (180,009) to store 2
  save(2, "1405/02/03", "1", "67000");
  EXPECT_EQ(keptAgainstWalk().toStdString(), "");
  expectStores({
      {0, "W1|0|0|11|670,030|3|180,009|8|490,021", "W1|8|61,252.63|490,021"},
      {1, "W1|0|0|7|420,021|3|180,009|4|240,012", "W1|4|60,003|240,012"},
      {2, "W1|0|0|4|250,009|0|0|4|250,009", "W1|4|62,502.25|250,009"},
  });
}

// Store 2 sells 3 before anything reaches it (out of an empty stock, at 0),
// then 5 of store 1's 10 bought at 100,000 arrive by a transfer: the arrival
// covers the shortage at the price it brings, as a purchase would, so store 2
// counts the 3 out at 300,000 on the transfer's day and keeps 2 worth
// 200,000; each store's row adds up. Here the stores' values also add up to
// the company's, which valued the sale at its average when it left; they need
// not after a transfer out of a store's shortage, whose cover is counted out
// at the store that sent it while the goods stay at the price the transfer
// carried (database/README.md).
TEST_F(InventoryValuationTest, ATransferIntoAStoreThatSoldFromEmptyCoversTheShortage) {
  save(2, "1405/03/01", "10", "100000");
  save(1, "1405/03/02", "3", "150000", 2);
  save(10, "1405/03/03", "5", "0", 1, 2);
  const struct {
    int store;
    const char* turnover;
    const char* value;
  } stores[] = {
      {0, "W1|0|0|15|1,500,000|8|800,000|7|700,000", "W1|7|100,000|700,000"},
      {1, "W1|0|0|10|1,000,000|5|500,000|5|500,000", "W1|5|100,000|500,000"},
      {2, "W1|0|0|5|500,000|3|300,000|2|200,000", "W1|2|100,000|200,000"},
  };
  for (const bool kept : {false, true}) {
    if (kept) exec("SELECT FUN_INV_AvgKeepYear(3)");
    for (const auto& e : stores) {
      SCOPED_TRACE(std::to_string(e.store) + (kept ? ", the year kept" : ""));
      EXPECT_EQ(turnover(yearData(), e.store).value(0).toStdString(), e.turnover);
      EXPECT_EQ(stockValue(e.store).value(0).toStdString(), e.value);
    }
    EXPECT_EQ(joined(card(2)), joined({"1|خروج|3|" + kMinus + "3|0|0", "1|ورود|5|2|100,000|200,000"}));
    EXPECT_EQ(keptAgainstWalk().toStdString(), "");
  }
}

}  // namespace
