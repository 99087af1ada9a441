// The inventory kinds over known movements of one goods item (buy 10 at 1,000,
// sell 5, buy 10 at 1,300): the rows and totals each kind shows, the stock
// values of the three valuations, the chosen goods, the number range, the
// store columns, the level drill-down and the warehouse card.
#include <random>

#include "KeptAverages.h"
#include "PictureCheck.h"
#include "ReportsFixture.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"
#include "filter/TData.h"

using namespace reportstest;

namespace {

class InventoryKindsTest : public ReportsTest {};

struct KindCase {
  const char* name;
  TReportKind kind;
  int radio;  // -1: the kind's default
  std::function<void(TData&)> values;
  QStringList fields;
  QStringList expected;  // every row shown, totals last
};

TEST_F(InventoryKindsTest, EveryKindShowsItsRowsAndTotals) {
  const auto group3 = [](TData& d) {
    d[dkG1Code] = "3";
    d[dkG1Name] = "آزمون";
  };
  const QList<KindCase> cases = {
      {"turnover, quantities", rk_INV_GardeshMojodyGoods, 0, group3,
       {"ID", "GoodsCode", "PreviousMondeh", "Varedeh", "Sadereh", "Mondeh"},
       {"1|V1|0|20|5|15", "||0|20|5|15"}},
      {"turnover from a start date", rk_INV_GardeshMojodyGoods, 0,
       [&](TData& d) {
         group3(d);
         d[dkSFactDate] = "1403/02/02";
       },
       {"GoodsCode", "PreviousMondeh", "Varedeh", "Sadereh", "Mondeh"},
       {"V1|10|10|5|15", "|10|10|5|15"}},
      {"turnover, quantities and value", rk_INV_GardeshMojodyGoods, 1, group3,
       {"GoodsCode", "PreviousMondehMoney", "SumVaredehMoney", "SumSaderehMoney", "MondehTedad", "MondehMoney"},
       {"V1|0|23,000|5,000|15|18,000", "|0|23,000|5,000|15|18,000"}},
      {"net purchases and sales", rk_INV_GardeshMojodyGoods, 2, group3,
       {"GoodsCode", "Varedeh", "Sadereh", "LastPurchasePrice", "AvgPricePurchase", "SumPricePurchaseBSale",
        "SumPriceSaleBPurchase"},
       {"V1|20|5|1,300|1,150|23,000|7,500", "|20|5|||23,000|7,500"}},
      {"level 4: the goods of group 3", rk_INV_GoodsMojody_InLevels_4, -1,
       [&](TData& d) {
         group3(d);
         d[dkG2Code] = "1";
       },
       {"GoodsCode", "MojodyTedad"}, {"V1|15", "|15"}},
      {"zero stock in store 2", rk_INV_GoodsWithMojodyZero, -1,
       [&](TData& d) {
         group3(d);
         d[dkStoreCode] = "2";
       },
       {"GoodsCode", "Mojody"}, {"V1|0"}},
      {"negative stock in store 2", rk_INV_ListMojodyManfi, -1, [](TData& d) { d[dkStoreCode] = "2"; },
       {"GoodsCode", "Mojody"}, {QStringLiteral("1001|\u200E-1"), QStringLiteral("|\u200E-1")}},  // the minus held in front
      {"stock in every store", rk_INV_MojodyGoodsInEachStore, -1, group3, {"GoodsCode", "Store_1", "Store_2"},
       {"V1|15|0", "|15|0"}},
      {"perpetual weighted average", rk_INV_MojodyRialy, 0, group3,
       {"GoodsCode", "MojoodiTedad", "AVGPrice", "MojoodiPriceTotal"}, {"V1|15|1,200|18,000", "|15||18,000"}},
      {"periodic weighted average", rk_INV_MojodyRialy, 1, group3,
       {"GoodsCode", "Mojody", "Price_AVGMozonAdvary", "TotalMoney"}, {"V1|15|1,150|17,250", "|15||17,250"}},
      {"last price", rk_INV_MojodyRialy, 2, group3, {"GoodsCode", "Mojody", "LastPrice", "TotalMoney"},
       {"V1|15|1,300|19,500", "|15||19,500"}},
      {"under the order point", rk_INV_MojodyUnderOrderPoint, -1, group3, {"GoodsCode", "Mojody", "OrderPoint_Min"},
       {"V1|15|20"}},
      {"stock in store", rk_INV_MojodyGoodsInStore, -1, group3, {"GoodsCode", "Mojody"}, {"V1|15"}},
      {"warehouse card: running stock and average", rk_INV_WarehouseCard, -1,
       [](TData& d) {
         d[dkGoodsCode] = "V1";
         d[dkGoodsName] = "کالای آزمون";
       },
       {"FactorNumber", "IO_Name", "Tedad", "MojoodiTedad", "AVGPrice", "MojoodiPriceTotal"},
       {"11|ورود|10|10|1,000|10,000", "11|خروج|5|5|1,000|5,000", "12|ورود|10|15|1,200|18,000"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    TData d = data();
    if (c.values) c.values(d);
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      if (c.radio >= 0) {
        r.FFilter_OBJ->SetRadioFirst(c.radio);
        r.FillADOQuery(*r.FADOQList, true);
      }
      EXPECT_EQ(shown(w, c.fields), c.expected);
      EXPECT_TRUE(CodeColumnHoldsThirteenDigits(w));
    });
  }
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// Rows are numbered as they are shown, whatever the goods' own ids: in the
// value turnover and the stock value of three goods whose ids run against
// their codes, the rows of the query (which the workbook takes too) and the
// grid's, after a sort by a column's title and after a search.
TEST_F(InventoryKindsTest, RowsAreNumberedAsShown) {
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) VALUES "
       "('V2', 'کالای دوم', 3, 1, 0, 1), ('V0', 'کالای صفر', 3, 1, 0, 1)");
  ASSERT_EQ(rows("SELECT Code FROM tbl_Goods WHERE Code LIKE 'V_' ORDER BY ID"), (QStringList{"V1", "V2", "V0"}));
  TData d = data();
  d[dkG1Code] = "3";
  d[dkG1Name] = "آزمون";
  struct Case {
    TReportKind kind;
    int radio;
  };
  for (const Case& c : {Case{rk_INV_GardeshMojodyGoods, 0}, Case{rk_INV_GardeshMojodyGoods, 1},
                        Case{rk_INV_GardeshMojodyGoods, 2}, Case{rk_INV_MojodyRialy, 0}, Case{rk_INV_MojodyRialy, 1},
                        Case{rk_INV_MojodyRialy, 2}}) {
    SCOPED_TRACE(std::to_string(int(c.kind)) + "/" + std::to_string(c.radio));
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      const auto numbered = [w] { return shown(w, {"ID", "GoodsCode"}).join(" / ").toStdString(); };
      r.FFilter_OBJ->SetRadioFirst(c.radio);
      r.FillADOQuery(*r.FADOQList, true);
      EXPECT_EQ(numbered(), "1|V0 / 2|V1 / 3|V2 / |");
      QStringList ids;
      const int id = r.FADOQList->FieldIndex("ID");
      for (int i = 0; i < r.FADOQList->RecordCount(); ++i) ids << r.FADOQList->Value(i, id).toString();
      EXPECT_EQ(ids.join(' ').toStdString(), "1 2 3 0");
      // sorted by the code's title, descending: numbered down the rows again
      const int code = w->GridModel->columnOfField("GoodsCode");
      w->DBGridListTitleClick(code);
      w->DBGridListTitleClick(code);
      EXPECT_EQ(numbered(), "1|V2 / 2|V1 / 3|V0 / |");
      // a search leaves one row: it is the first
      w->SearchBox->setText(QStringLiteral("صفر"));
      w->Timer_SearchInTableTimer();
      EXPECT_EQ(numbered(), "1|V0");
    });
  }
}

// Forty goods items moved by thirty invoices of March: sales, purchases and,
// every fifth invoice, a transfer from store 1 into store 2.
class InventoryKindsManyGoodsTest : public InventoryKindsTest {
 protected:
  void SetUp() override {
    InventoryKindsTest::SetUp();
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) "
         "SELECT 'P' || g, 'کالای ' || g, 3, 1, 0, 1 FROM generate_series(1, 40) AS g");
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2, StoreMaghsad) SELECT 600 + n, 1, 600 + n, '1403/03/' || lpad((n % 28 + 1)::text, 2, '0'), "
         "CASE WHEN n % 5 = 0 THEN (SELECT min(Code) FROM tbl_FactorKind WHERE FactorKind = 9) "
         "WHEN n % 3 = 0 THEN 1 ELSE 2 END, 103, 1, 1, 1, CASE WHEN n % 5 = 0 THEN 2 END "
         "FROM generate_series(1, 30) AS n");
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
         "SELECT H.FactorID, 1, 1 + (H.FactorID + g) % 2 * (1 - (K.FactorKind = 9)::int), 0, 'P' || g, K.IO, "
         "(H.FactorID * g) % 7 + 1, 1000 + 37 * ((H.FactorID * g) % 11) "
         "FROM tbl_Factor_Header AS H JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode "
         "CROSS JOIN generate_series(1, 40) AS g WHERE H.FactorID > 600 AND (H.FactorID + g) % 3 <> 0");
  }
};

// The stock value at the perpetual average walks the goods in shares side by
// side, each reading its range of codes straight from the rows; over forty
// goods bought, sold (some past their stock), moved between stores and bought
// again at changing prices, every item's value in every store and in all of
// them is the end of its walk move by move.
TEST_F(InventoryKindsManyGoodsTest, PerpetualAverageOfManyGoodsIsTheEndOfEachWalk) {
  // the fixture reaches every share, and moves stock between stores
  EXPECT_EQ(value("SELECT count(DISTINCT CASE WHEN G.Code COLLATE \"C\" < C.Cut[1] THEN 1 "
                  "WHEN G.Code COLLATE \"C\" < C.Cut[2] THEN 2 ELSE 3 END) "
                  "FROM tbl_Goods AS G CROSS JOIN FUN_INV_GoodsCuts(3) AS C(Cut) "
                  "WHERE G.Code IN (SELECT GoodsCode FROM tbl_Factor_Detail)"),
            "3");
  EXPECT_NE(value("SELECT count(*) FROM tbl_Factor_Detail WHERE Factor_Kind = 9"), "0");
  for (int store : {0, 1, 2}) {
    SCOPED_TRACE(store);
    const QStringList valued =
        rows("SELECT GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal "
             "FROM SP_INV_MojodyRialy_AVGDaemi(1, :s, 0, 0, 0, NULL, 0) WHERE RecType = 0 AND GoodsCode IN "
             "(SELECT GoodsCode FROM FUN_INV_StockMoves(1, :s, NULL, NULL)) ORDER BY GoodsCode",
             {{"s", store}});
    const QStringList walked =
        rows("SELECT DISTINCT ON (W.GoodsCode) W.GoodsCode || '|' || W.MojoodiTedad || '|' || W.AVGPrice || '|' || "
             "W.MojoodiPriceTotal FROM FUN_INV_AvgMoves(1, :s, NULL, NULL) WITH ORDINALITY AS W "
             "ORDER BY W.GoodsCode, W.ordinality DESC",
             {{"s", store}});
    EXPECT_GE(valued.size(), 40);
    EXPECT_EQ(valued.join('\n').toStdString(), walked.join('\n').toStdString());
  }
}

// Every report that shows a stock shows the same one: what the movements
// bring in and take out at the store (a transfer out of its store and into
// its destination, one without a destination into no store but into all of
// them), brought forward or not.
TEST_F(InventoryKindsManyGoodsTest, EveryStockFigureIsTheSumOfTheMovements) {
  const auto p1 = [&](int store) {
    return value("SELECT trim_scale(Mojody) FROM FUN_INV_MojodyGoodsInStore(1, :s, 0, 0, 0) WHERE GoodsCode = 'P1'",
                 {{"s", store}})
        .toDouble();
  };
  const double all = p1(0), one = p1(1);
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) SELECT 700, 1, 700, '1403/04/01', min(Code), 103, 1, 1, 1 FROM tbl_FactorKind "
       "WHERE FactorKind = 9");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (700, 1, 1, 0, 'P1', 2, 3, 0)");
  const QString moved = "SELECT M.GoodsCode, SUM(CASE M.IO WHEN 1 THEN M.Tedad ELSE -M.Tedad END) AS Q "
                        "FROM FUN_INV_StockMoves(1, :s, NULL, NULL) AS M GROUP BY M.GoodsCode";
  const struct {
    const char* name;
    const char* stock;  // the report's stock per goods item (RecType 0 rows)
  } reports[] = {
      {"turnover", "SELECT GoodsCode, Mondeh FROM FUN_INV_GardeshMojodyGoods_Tedad(1, '', '', :s, 0, 0, 0, 0)"},
      {"turnover from a date",
       "SELECT GoodsCode, Mondeh FROM FUN_INV_GardeshMojodyGoods_Tedad(1, '1403/03/15', '', :s, 0, 0, 0, 0)"},
      {"last price", "SELECT GoodsCode, Mojody FROM FUN_INV_MojodyRialy_LastPrice(1, :s, 0, 0, 0, 0)"},
      {"periodic average", "SELECT GoodsCode, Mojody FROM FUN_INV_MojodyRialy_AVGAdvary(1, :s, 0, 0, 0, 0)"},
      {"perpetual average",
       "SELECT GoodsCode, MojoodiTedad FROM SP_INV_MojodyRialy_AVGDaemi(1, :s, 0, 0, 0, NULL, 0) WHERE RecType = 0"},
      {"stock in store", "SELECT GoodsCode, Mojody FROM FUN_INV_MojodyGoodsInStore(1, :s, 0, 0, 0)"},
  };
  for (int store : {0, 1, 2, 3}) {
    const QStringList expected =
        rows("SELECT G.Code || '|' || trim_scale(COALESCE(M.Q, 0)) FROM tbl_Goods AS G LEFT JOIN (" + moved +
                 ") AS M ON M.GoodsCode = G.Code WHERE G.Code LIKE 'P%' ORDER BY G.Code",
             {{"s", store}});
    ASSERT_EQ(expected.size(), 40);
    for (const auto& r : reports) {
      SCOPED_TRACE(QStringLiteral("%1, store %2").arg(r.name).arg(store).toStdString());
      EXPECT_EQ(rows(QStringLiteral("SELECT R.GoodsCode || '|' || trim_scale(R.Q) FROM (%1) AS R(GoodsCode, Q) "
                                    "WHERE R.GoodsCode LIKE 'P%' ORDER BY R.GoodsCode")
                         .arg(r.stock),
                     {{"s", store}})
                    .join('\n')
                    .toStdString(),
                expected.join('\n').toStdString());
    }
  }
  // the transfer without a destination leaves store 1 and moves nothing over all of them
  EXPECT_EQ(p1(0), all);
  EXPECT_EQ(p1(1), one - 3);
}

// A purchase saved again gets new row ids but keeps its invoice, so its place
// in the walk: buy 10 at 1,000, buy 10 at 3,000 and sell 15 on one day, the
// second purchase saved again unchanged. Every report that reads an end or a
// brought-forward state reads it after the sale: 5 units worth 10,000.
TEST_F(InventoryKindsTest, APurchaseSavedAgainKeepsItsPlaceBeforeTheSale) {
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) VALUES ('G', 'کالای G', 3, 1, 0, 1)");
  const auto invoice = [&](qint64 id, int title, const QString& date, const QString& tedad, const QString& price) {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2) VALUES (:id, 1, :id, :d, :t, 103, 1, 1, 1)",
         {{"id", id}, {"d", date}, {"t", title}});
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
         "SELECT :id, 1, 1, 0, 'G', IO, :q::numeric, :p::numeric FROM tbl_FactorKind WHERE Code = :t",
         {{"id", id}, {"q", tedad}, {"p", price}, {"t", title}});
  };
  invoice(521, 2, "1403/02/01", "10", "1000");
  invoice(522, 2, "1403/02/05", "10", "3000");
  invoice(523, 1, "1403/02/05", "15", "5000");
  // saved again as the invoice save does: its rows removed and written anew
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "SELECT FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price FROM tbl_Factor_Detail "
       "WHERE FactorID = 522");
  exec("DELETE FROM tbl_Factor_Detail WHERE FactorID = 522 AND ID = (SELECT min(ID) FROM tbl_Factor_Detail "
       "WHERE FactorID = 522)");
  const struct {
    const char* name;
    const char* state;  // "quantity|value" of G
  } reports[] = {
      {"value turnover, what remains",
       "SELECT trim_scale(MondehTedad) || '|' || MondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '', '', 0, 0, 0, 0, 0) WHERE GoodsCode = 'G'"},
      {"value turnover from the next day, brought forward",
       "SELECT trim_scale(PreviousMondehTedad) || '|' || PreviousMondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '1403/02/06', '', 0, 0, 0, 0, 0) WHERE GoodsCode = 'G'"},
      {"value turnover of store 1 up to the day, what remains",
       "SELECT trim_scale(MondehTedad) || '|' || MondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '1403/02/01', '1403/02/05', 1, 0, 0, 0, 0) WHERE GoodsCode = 'G'"},
      {"stock value", "SELECT trim_scale(MojoodiTedad) || '|' || MojoodiPriceTotal FROM "
                      "SP_INV_MojodyRialy_AVGDaemi(1, 0, 0, 0, 0, NULL, 0) WHERE GoodsCode = 'G'"},
      {"warehouse card, last row",
       "SELECT trim_scale(MojoodiTedad) || '|' || MojoodiPriceTotal FROM "
       "SP_INV_WarehouseCard(1, '', '', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0) ORDER BY ID DESC LIMIT 1"},
      {"quantity turnover",
       "SELECT trim_scale(Mondeh) || '|10000' FROM FUN_INV_GardeshMojodyGoods_Tedad(1, '', '', 0, 0, 0, 0, 0) "
       "WHERE GoodsCode = 'G'"},
  };
  for (const bool kept : {false, true}) {
    if (kept) exec("SELECT FUN_INV_AvgKeepYear(1)");
    for (const auto& r : reports) {
      SCOPED_TRACE(QStringLiteral("%1%2").arg(r.name, kept ? ", the year kept" : "").toStdString());
      EXPECT_EQ(value(r.state).toStdString(), "5|10000");
    }
  }
}

TEST_F(InventoryKindsTest, ChosenGoodsListOnlyTheirDetailRows) {
  run(rk_INV_GardeshMojodyGoods, data(), [&](TFactoreReport& r, TfrmReportView* w) {
    EXPECT_EQ(shown(w, {"GoodsCode"}).size(), 4);  // milk, yoghurt, V1 and the total
    QStringList* list = nullptr;
    r.FFilter_OBJ->GetGoodsList(list);
    *list = QStringList{"1001", "V1", "1002"};
    r.FillADOQuery(*r.FADOQList, true);
    EXPECT_EQ(shown(w, {"GoodsCode", "Mondeh"}), (QStringList{"1001|6", "1002|15", "V1|15"}));
    // a code holding a quote or a comma is a value like any other
    *list = QStringList{"V1", "x',')--"};
    r.FillADOQuery(*r.FADOQList, true);
    EXPECT_EQ(shown(w, {"GoodsCode"}), QStringList{"V1"});
  });
}

TEST_F(InventoryKindsTest, StockInStoreNumberRange) {
  struct Case {
    const char* s;
    const char* e;
    QStringList codes;
    bool between;
  };
  const QList<Case> cases = {
      {"0", "0", {"1001", "1002", "V1"}, false},   // both 0: no condition
      {"", "", {"1001", "1002", "V1"}, false},     // empty counts as 0
      {"0", "10", {"1001"}, true},                  // only the upper bound: from 0
      {"10", "20", {"1002", "V1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + ".." + c.e);
    TData d = data();
    d[dkSNumber] = c.s;
    d[dkENumber] = c.e;
    run(rk_INV_MojodyGoodsInStore, d, [&](TFactoreReport& r, TfrmReportView* w) {
      EXPECT_EQ(shown(w, {"GoodsCode"}), c.codes);
      EXPECT_EQ(r.FSQL.FFilter.contains("BETWEEN"), c.between);
    });
  }
}

TEST_F(InventoryKindsTest, StoreAddedBetweenTwoRunsGetsItsColumn) {
  const auto captions = [](TfrmReportView* w) {
    QStringList out;
    for (const auto& c : w->GridModel->columns())
      if (c.field.startsWith("Store_")) out << c.caption;
    return out;
  };
  run(rk_INV_MojodyGoodsInEachStore, data(), [&](TFactoreReport&, TfrmReportView* w) {
    EXPECT_EQ(captions(w), (QStringList{"انبار مرکزی", "انبار فروشگاه"}));
  });
  // a name with blanks and a quote, and one shared with another store
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (7, '  انبار \"ب\" و ''الف''  '), (8, 'انبار مرکزی')");
  move(504, 15, 1, "1403/02/04", "3", "0", 7);
  run(rk_INV_MojodyGoodsInEachStore, data(), [&](TFactoreReport&, TfrmReportView* w) {
    EXPECT_EQ(captions(w), (QStringList{"انبار مرکزی", "انبار فروشگاه", "انبار \"ب\" و 'الف'", "انبار مرکزی"}));
    const QStringList v1 = shown(w, {"GoodsCode", "Store_1", "Store_7", "Store_8"}).filter(QRegularExpression("^V1"));
    EXPECT_EQ(v1, QStringList{"V1|15|3|0"});
  });
}

TEST_F(InventoryKindsTest, LevelDrillDownFollowsTheCompanysGoodsLevels) {
  struct Case {
    int levels;
    TReportKind from;
    TReportKind next;
  };
  const QList<Case> cases = {
      {2, rk_INV_GoodsMojody_InLevels_1, rk_INV_GoodsMojody_InLevels_4},
      {3, rk_INV_GoodsMojody_InLevels_1, rk_INV_GoodsMojody_InLevels_2},
      {3, rk_INV_GoodsMojody_InLevels_2, rk_INV_GoodsMojody_InLevels_4},
      {4, rk_INV_GoodsMojody_InLevels_2, rk_INV_GoodsMojody_InLevels_3},
      {4, rk_INV_GoodsMojody_InLevels_3, rk_INV_GoodsMojody_InLevels_4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    exec("UPDATE tbl_Setting SET Value = :v WHERE Title = 'iGoodsLevel'", {{"v", QString::number(c.levels)}});
    QList<QPair<TReportKind, QString>> opened;
    hooks.set(TFactoreReport::DrillDown,
              [&](TReportKind k, const TData& d) { opened << qMakePair(k, d[dkG1Code] + "/" + d[dkG1Name]); });
    TData d = data();
    d[dkG1Code] = "3";
    d[dkG1Name] = "آزمون";
    d[dkG2Code] = "1";
    d[dkG2Name] = "زیرگروه آزمون";
    run(c.from, d, [&](TFactoreReport& r, TfrmReportView* w) {
      EXPECT_EQ(r.FGoodsLevel, c.levels);
      const int row = w->GridModel->viewRow(0);
      ASSERT_GE(row, 0);
      // the total row does nothing
      w->DBGridList->setCurrentIndex(w->GridModel->index(w->GridModel->rowCount() - 1, 1));
      w->PressEnterAction();
      EXPECT_TRUE(opened.isEmpty());
      w->DBGridList->setCurrentIndex(w->GridModel->index(0, 1));
      w->PressEnterAction();
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, c.next);
  }
  // a two-level company: the goods of group 3 straight from level 1
  exec("UPDATE tbl_Setting SET Value = '2' WHERE Title = 'iGoodsLevel'");
  TData d = data();
  d[dkG1Code] = "3";
  d[dkG1Name] = "آزمون";
  run(rk_INV_GoodsMojody_InLevels_4, d, [&](TFactoreReport&, TfrmReportView* w) {
    EXPECT_EQ(shown(w, {"GoodsCode", "MojodyTedad"}), (QStringList{"V1|15", "|15"}));
  });
}

}  // namespace

namespace {

// The window at 1600x1000 with the report's header boxes, the grid's amounts
// in view and the totals last; KELVARO_SHOT_DIR keeps a picture of it.
// The stock value of a goods item with a thirteen-digit code, at every
// valuation, at full size: the code whole in its column, the total row
// without a number.
TEST_F(InventoryKindsTest, StockValueShowsAThirteenDigitCodeWhole) {
  const QString code = QStringLiteral("1001000123456");
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) VALUES (:c, 'کالای کد بلند', 3, 1, 0, 1)",
       {{"c", code}});
  move(504, 2, 13, "1403/02/04", "4", "2500", 1, code);
  TData d = data();
  d[dkG1Code] = "3";
  d[dkG1Name] = "آزمون";
  for (int radio : {0, 1, 2}) {
    SCOPED_TRACE(radio);
    run(rk_INV_MojodyRialy, d, [&](TFactoreReport& r, TfrmReportView* w) {
      r.FFilter_OBJ->SetRadioFirst(radio);
      r.FillADOQuery(*r.FADOQList, true);
      const QStringList rows = shown(w, {"ID", "GoodsCode"});
      ASSERT_EQ(rows.size(), 3) << rows.join(" / ").toStdString();
      EXPECT_EQ(rows.last(), "|");
      EXPECT_TRUE(CodeColumnHoldsThirteenDigits(w));

      testsupport::PictureCheck pic(w, QSize(1600, 1000));
      if (radio == 0) pic.save("stock_value_long_code");
      QTableView* grid = w->DBGridList;
      auto cell = [&](int row, const char* field) {
        return grid->visualRect(w->GridModel->index(row, w->GridModel->columnOfField(QString::fromLatin1(field))))
            .translated(grid->viewport()->mapTo(w, QPoint(0, 0)))
            .adjusted(2, 2, -2, -2);
      };
      const int row = int(rows.indexOf(QRegularExpression(".*\\|" + code)));
      ASSERT_GE(row, 0);
      const QRect box = cell(row, "GoodsCode");
      const QRect ink = testsupport::PictureCheck::InkBounds(pic.Image(), box);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_GT(ink.width(), QFontMetrics(grid->font()).horizontalAdvance(code) * 8 / 10) << "the code is cut short";
      EXPECT_GT(ink.left(), box.left() + 1);
      EXPECT_LT(ink.right(), box.right() - 1);
      EXPECT_TRUE(testsupport::PictureCheck::InkBounds(pic.Image(), cell(2, "ID")).isEmpty()) << "the total row is numbered";
    });
  }
}

TEST_F(InventoryKindsTest, WindowAtFullSize) {
  struct Case {
    TReportKind kind;
    const char* file;
  };
  for (const Case& c : {Case{rk_INV_WarehouseCard, "warehouse_card.png"}, Case{rk_INV_MojodyRialy, "stock_value.png"},
                        Case{rk_INV_GardeshMojodyGoods, "turnover.png"}}) {
    TData d = data();
    d[dkGoodsCode] = kGoods;
    d[dkGoodsName] = "کالای آزمون";
    d[dkStoreCode] = "1";
    d[dkStoreName] = "انبار مرکزی";
    d[dkSFactDate] = "1403/01/01";
    d[dkEFactDate] = "1403/12/29";
    run(c.kind, d, [&](TFactoreReport&, TfrmReportView* w) {
      w->resize(1600, 1000);
      QTest::qWait(50);
      EXPECT_GE(w->FNumberOfVisibleHeaderElemnts, 1);
      // every visible column fits: the amounts need no scrolling
      int width = 0;
      for (int i = 0; i < w->GridModel->columnCount(); ++i)
        if (!w->DBGridList->isColumnHidden(i)) width += w->DBGridList->columnWidth(i);
      EXPECT_LE(width, 1600 + 150);
      const QImage img = w->grab().toImage();
      EXPECT_EQ(img.size(), QSize(1600, 1000));
      const QString dir = qEnvironmentVariable("KELVARO_SHOT_DIR");
      if (!dir.isEmpty()) img.save(dir + "/" + c.file);
    });
  }
}

// The perpetual average's kept states against the walk: every goods item's
// state in every store and in all of them, as text (so the scale too).
class InventoryAverageKeptTest : public InventoryKindsManyGoodsTest {
 protected:
  // The goods items whose kept state differs from the walk's, in any store.
  QString keptAgainstWalk() { return rows(testsupport::KeptAgainstWalkSql({0, 1, 2, 3})).join('\n'); }

  // A new invoice of the base kind with rows of the given goods at a store.
  void invoice(qint64 id, int kind, const QVariant& date, const QStringList& goods, int store, int destination = 0) {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2, StoreMaghsad) SELECT :id, 1, :id, :d, min(Code), 103, 1, 1, 1, NULLIF(:m, 0) "
         "FROM tbl_FactorKind WHERE FactorKind = :k",
         {{"id", id}, {"d", date}, {"k", kind}, {"m", destination}});
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
         "SELECT H.FactorID, 1, :s, 0, G.Code, K.IO, 1 + (H.FactorID + G.n) % 9, 900 + 53 * ((H.FactorID * G.n) % 13) "
         "FROM tbl_Factor_Header AS H JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode "
         "CROSS JOIN unnest(:g::varchar[]) WITH ORDINALITY AS G(Code, n) WHERE H.FactorID = :id",
         {{"id", id}, {"s", store}, {"g", goods}});
  }
};

// Once a year's states are kept, every way of writing invoice rows keeps
// them equal to the walk: invoices added at the end and back-dated (sales,
// purchases, opening stock, production, consumption, transfers), rows edited
// in quantity, price, goods and store, rows and invoices deleted, headers
// moved in date or given another destination, a date taken away.
TEST_F(InventoryAverageKeptTest, KeptStatesFollowEveryEditAsTheWalk) {
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear"), "0");
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  exec("SELECT FUN_INV_AvgKeepYear(1)");  // once is enough
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
  EXPECT_NE(value("SELECT count(*) FROM tbl_INV_AvgKept WHERE YearCode = 1 AND StoreCode = 2"), "0");
  ASSERT_EQ(keptAgainstWalk(), QString());

  std::mt19937 random(1403);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const auto date = [&] {
    return QStringLiteral("1403/%1/%2").arg(1 + pick(12), 2, 10, QChar('0')).arg(1 + pick(29), 2, 10, QChar('0'));
  };
  const auto someGoods = [&] {
    QStringList g;
    for (int i = 0, n = 1 + pick(4); i < n; ++i) g << QStringLiteral("P%1").arg(1 + pick(40));
    return g;
  };
  const int kinds[] = {1, 2, 5, 12, 11, 6, 7, 9};
  qint64 next = 800;
  for (int step = 0; step < 60; ++step) {
    QString what;
    switch (pick(8)) {
      case 0:  // at the end of the year: walked on from the kept state
        what = "an invoice at the year's end";
        invoice(++next, kinds[pick(8)], QStringLiteral("1403/12/29"), someGoods(), 1 + pick(3), 2);
        break;
      case 1: {
        const int kind = kinds[pick(8)];
        what = QStringLiteral("a back-dated invoice of kind %1").arg(kind);
        invoice(++next, kind, date(), someGoods(), 1 + pick(3), kind == 9 ? 1 + pick(3) : 0);
        break;
      }
      case 2:
        what = "a row's quantity and price";
        exec("UPDATE tbl_Factor_Detail SET Tedad = Tedad + :q, Price = Price + 7 WHERE ID = "
             "(SELECT ID FROM tbl_Factor_Detail ORDER BY ID OFFSET :o LIMIT 1)",
             {{"q", 1 + pick(5)}, {"o", pick(100)}});
        break;
      case 3:
        what = "a row's goods and store";
        exec("UPDATE tbl_Factor_Detail SET GoodsCode = :g, StoreCode = :s WHERE ID = "
             "(SELECT ID FROM tbl_Factor_Detail ORDER BY ID OFFSET :o LIMIT 1)",
             {{"g", QStringLiteral("P%1").arg(1 + pick(40))}, {"s", 1 + pick(3)}, {"o", pick(100)}});
        break;
      case 4:
        what = "a row deleted";
        exec("DELETE FROM tbl_Factor_Detail WHERE ID = (SELECT ID FROM tbl_Factor_Detail ORDER BY ID OFFSET :o "
             "LIMIT 1)",
             {{"o", pick(100)}});
        break;
      case 5:
        what = "an invoice moved in date";
        exec("UPDATE tbl_Factor_Header SET Factor_Date = :d WHERE FactorID = (SELECT FactorID FROM "
             "tbl_Factor_Header WHERE FactorID >= 600 ORDER BY FactorID OFFSET :o LIMIT 1)",
             {{"d", pick(10) == 0 ? QVariant() : QVariant(date())}, {"o", pick(30)}});
        break;
      case 6:
        what = "a transfer's destination";
        exec("UPDATE tbl_Factor_Header SET StoreMaghsad = :m WHERE FactorID = (SELECT min(H.FactorID) FROM "
             "tbl_Factor_Header AS H JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode WHERE K.FactorKind = 9 "
             "AND H.FactorID >= 600 + :o)",
             {{"m", 1 + pick(3)}, {"o", pick(200)}});
        break;
      default:
        what = "an invoice deleted";
        exec("DELETE FROM tbl_Factor_Header WHERE FactorID = (SELECT FactorID FROM tbl_Factor_Header "
             "WHERE FactorID >= 600 ORDER BY FactorID OFFSET :o LIMIT 1)",
             {{"o", pick(40)}});
    }
    SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
    ASSERT_EQ(keptAgainstWalk(), QString());
  }
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"), "1");
}

// Two computers add rows of one goods item at the year's end at once: the
// second waits for the first's states before it walks on from them, so
// neither leaves a state that misses the other's row.
TEST_F(InventoryAverageKeptTest, TwoComputersKeepOneItemInTurn) {
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  TTransaction tr(*fixture);
  invoice(900, 1, QStringLiteral("1403/12/29"), {"P1"}, 1);
  const OtherComputer b = anotherComputer(
      [](TADOConnection& conn) {
        TADO ado;
        ado.ExecuteSQLCmd("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, "
                          "Hesab_K, Hesab_M, Hesab_T1, Hesab_T2) VALUES (901, 1, 901, '1403/12/29', 2, 103, 1, 1, 1)",
                          conn);
        ado.ExecuteSQLCmd("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, "
                          "Tedad, Price) VALUES (901, 1, 1, 0, 'P1', 1, 4, 2500)",
                          conn);
      },
      [&] { tr.Commit(); });
  EXPECT_FALSE(b.finishedBeforeRelease) << "the second computer did not wait for the first";
  EXPECT_EQ(b.error, QString());
  EXPECT_EQ(keptAgainstWalk(), QString());
}

// Every state a stock or value report reads, what remains or what is brought
// forward, is the walk's after invoices are saved again (their rows written
// anew under new ids) and moved onto a day other invoices share, in a year
// walked and then kept: the value and quantity turnovers, the stock value and
// the warehouse card's last row, in every store and in all of them.
TEST_F(InventoryAverageKeptTest, EveryStateAReportReadsIsTheWalks) {
  // "code|quantity|value" of every P item, 0 where the query has no row.
  const auto states = [&](const QString& query, int store) {
    return rows("WITH R(GoodsCode, Q, V) AS MATERIALIZED (" + query + ") "
                "SELECT G.Code || '|' || trim_scale(COALESCE(R.Q, 0)) || '|' || COALESCE(R.V, 0) "
                "FROM tbl_Goods AS G LEFT JOIN R ON R.GoodsCode = G.Code WHERE G.Code LIKE 'P%' ORDER BY G.Code",
                {{"s", store}})
        .join('\n')
        .toStdString();
  };
  // the walk up to a date (empty: the year's end), in shares straight from the rows
  const auto walk = [](const QString& to) {
    return "SELECT GoodsCode, MojoodiTedad, MojoodiPriceTotal FROM FUN_INV_AvgEndWalk(1, :s, NULL, '" + to + "')";
  };
  const struct {
    const char* name;
    QString state;
    QString walked;
  } reports[] = {
      {"value turnover, what remains",
       "SELECT GoodsCode, MondehTedad, MondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '', '', :s, 0, 0, 0, 0) WHERE RecType = 0",
       walk("")},
      {"value turnover from a shared day, brought forward",
       "SELECT GoodsCode, PreviousMondehTedad, PreviousMondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '1403/03/10', '', :s, 0, 0, 0, 0) WHERE RecType = 0",
       walk("1403/03/09")},
      {"value turnover to a shared day, what remains",
       "SELECT GoodsCode, MondehTedad, MondehMoney FROM "
       "FUN_INV_GardeshMojodyGoods_TedadRial(1, '1403/03/02', '1403/03/10', :s, 0, 0, 0, 0) WHERE RecType = 0",
       walk("1403/03/10")},
      {"quantity turnover from a shared day, brought forward and what remains",
       "SELECT GoodsCode, PreviousMondeh, Mondeh FROM "
       "FUN_INV_GardeshMojodyGoods_Tedad(1, '1403/03/10', '', :s, 0, 0, 0, 0) WHERE RecType = 0",
       "SELECT B.GoodsCode, B.MojoodiTedad, E.MojoodiTedad FROM FUN_INV_AvgEndWalk(1, :s, NULL, '1403/03/09') AS B "
       "FULL JOIN FUN_INV_AvgEndWalk(1, :s, NULL, '') AS E USING (GoodsCode)"},
      {"stock value",
       "SELECT GoodsCode, MojoodiTedad, MojoodiPriceTotal FROM SP_INV_MojodyRialy_AVGDaemi(1, :s, 0, 0, 0, NULL, 0) "
       "WHERE RecType = 0",
       walk("")},
      {"warehouse card, last row",
       "SELECT G.Code, C.MojoodiTedad, C.MojoodiPriceTotal FROM tbl_Goods AS G CROSS JOIN LATERAL ("
       "SELECT * FROM SP_INV_WarehouseCard(1, '', '', G.Code, 0, 0, 0, :s, 0, 0, 0, 0, 0) ORDER BY ID DESC LIMIT 1) "
       "AS C",
       walk("")},
  };
  const auto expectTheWalks = [&] {
    for (int store : {0, 1, 2, 3}) {
      for (const auto& r : reports) {
        SCOPED_TRACE(QStringLiteral("%1, store %2").arg(r.name).arg(store).toStdString());
        EXPECT_EQ(states(r.state, store), states(r.walked, store));
      }
    }
  };
  // several invoices on one day, then some of them saved again: each one's
  // rows written anew and the old ones removed, as the invoice save does
  // (a purchase and a later sale on the last day before the start date, on the
  // end date and on the last day of the year)
  exec("UPDATE tbl_Factor_Header SET Factor_Date = CASE FactorID WHEN 609 THEN '1403/03/09' WHEN 626 THEN "
       "'1403/03/28' ELSE '1403/03/10' END WHERE FactorID IN (602, 603, 604, 606, 607, 609, 611, 612, 613, 615, 626)");
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "walked");
    if (kept) exec("SELECT FUN_INV_AvgKeepYear(1)");
    for (const char* ids : {"602", "604, 607", "608", "611, 613", "626"}) {
      const QString before = value("SELECT max(ID) FROM tbl_Factor_Detail");
      exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
           "SELECT FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price FROM tbl_Factor_Detail "
           "WHERE FactorID IN (" + QString(ids) + ") ORDER BY ID");
      exec("DELETE FROM tbl_Factor_Detail WHERE FactorID IN (" + QString(ids) + ") AND ID <= :b", {{"b", before}});
    }
    expectTheWalks();
  }
}

// One transaction writing rows of many goods a statement at a time: the
// stock locks of the upkeep stay until the commit, and they are a fixed set
// of slots, each standing for its goods, so the transaction holds the same
// few locks however many goods it writes, and the year stays kept. Rolled
// back or committed, every kept state is the walk's.
TEST_F(InventoryAverageKeptTest, ManyGoodsInOneTransactionKeepTheYearWithAFewLocks) {
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) "
       "SELECT 'Q' || g, 'کالای ' || g, 3, 1, 0, 1 FROM generate_series(1, 1500) AS g");
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  const QString advisoryLocks =
      "SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory'";
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "rolled back");
    TTransaction tr(*fixture);
    for (int first = 1; first <= 1500; first += 100) {
      QStringList goods;
      for (int g = first; g < first + 100; ++g) goods << QStringLiteral("Q%1").arg(g);
      invoice(2000 + first, 2, QStringLiteral("1403/12/29"), goods, 1 + first % 2);
    }
    // the stock locks' slots, and the year's
    EXPECT_LE(value(advisoryLocks).toInt(), value("SELECT FUN_SAL_GoodsLockSlots()").toInt() + 1);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear"), "1");
    if (commit) {
      tr.Commit();
    } else {
      tr.Rollback();
    }
    EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear"), "1");
    EXPECT_EQ(keptAgainstWalk(), QString());
  }
  EXPECT_EQ(value("SELECT count(DISTINCT GoodsCode) FROM tbl_Factor_Detail WHERE GoodsCode LIKE 'Q%'"), "1500");
}

// Outside READ COMMITTED a writer cannot see what others committed after it
// began: the year is no longer kept, and the report walks.
TEST_F(InventoryAverageKeptTest, AWriterAtAnotherIsolationLevelStopsKeepingTheYear) {
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  TTransaction tr(*fixture);
  exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
  exec("DELETE FROM tbl_Factor_Detail WHERE GoodsCode = 'P2'");
  tr.Commit();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear"), "0");
  EXPECT_EQ(keptAgainstWalk(), QString());
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_INV_AvgKeptYear"), "1");
  EXPECT_EQ(keptAgainstWalk(), QString());
}

// A session of another program (psql, a report tool) has the server's jit on;
// the upkeep's walk is costed as a year's, so it would be compiled at every
// save. The upkeep carries its own setting, which a module reload keeps.
TEST_F(InventoryAverageKeptTest, TheUpkeepWalksWithoutJitWhateverTheSessionSays) {
  EXPECT_EQ(value("SELECT array_to_string(proconfig, ',') FROM pg_proc WHERE proname = 'fun_inv_avgkeepgoods'"),
            "jit=off");
}

}  // namespace
