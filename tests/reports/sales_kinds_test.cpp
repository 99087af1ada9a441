// The sales kinds over invoices of two years: the rows and totals each kind
// shows, the sort choices of kind 12, the columns the filter's check boxes
// show, the grey grouping rows and the server search of kind 19.
#include <QLineEdit>

#include "SalesFixture.h"

using namespace reportstest;

namespace {

// Runs sales report kinds through the fixture and compares the texts their windows show with
// literal rows. Each test starts from data(), lets helpers such as sales, group4 or levels adjust
// that TData, and hands it to run with a callback that receives the report and its window. Where a
// callback changes the filter, it calls FillADOQuery before reading the grid again. One
// table-driven test covers the rows and totals of kinds 12 to 24; the others look at the financial
// year, column visibility, row colour, search and window settings.
class SalesKindsTest : public SalesReportsTest {};

// One run of a report kind; a kind may appear several times with different sort choices, as kind
// 12 does.
struct KindCase {
  const char* name;
  TReportKind kind;
  int radio;  // -1: the kind's default
  // Adjusts the TData copy of this case in place before the run.
  std::function<void(TData&)> values;
  // Field names in the order their texts appear in an expected row, where "|" separates the cells.
  QStringList fields;
  QStringList expected;  // every row shown, totals last
};

TEST_F(SalesKindsTest, EveryKindShowsItsRowsAndTotals) {
  // The figures of a row can be checked against each other. In kind 17, 143,000 less 3,000
  // discount and 3,000 returns leaves 137,000, and 2 sales less 1 return leave 1. In kind 20 the
  // S1 rows 5 and 30 give the grouping row 35, and 8,000 + 48,000 give 56,000. Changing one amount
  // in the test data therefore moves several cells, and often several kinds.
  const QList<KindCase> cases = {
      {"12: movements per goods, by code", rk_SAL_Forosh_Kharid_etc_Goods, 0,
       [](TData& d) { sales(d), group4(d); }, {"GoodsCode", "SumTedad", "SumTotalDiscount", "SumTotal_AfterDisTax"},
       {"S1|35|1,000|56,000", "S2|10|0|90,000", "|45|1,000|146,000"}},
      {"12: by net amount, largest first, totals last", rk_SAL_Forosh_Kharid_etc_Goods, 3,
       [](TData& d) { sales(d), group4(d); }, {"GoodsCode", "SumTotal_AfterDisTax"},
       {"S2|90,000", "S1|56,000", "|146,000"}},
      {"12: by quantity", rk_SAL_Forosh_Kharid_etc_Goods, 2, [](TData& d) { sales(d), group4(d); },
       {"GoodsCode", "SumTedad"}, {"S1|35", "S2|10", "|45"}},
      {"13: daily sales with sub-units", rk_SAL_Forosh_Rozaneh, -1, group4,
       {"GoodsCode", "Tedad", "TedadFari_WithoutFormul", "TedadFari_Main", "TedadFari_Khordeh", "SumPrice"},
       {"S1|35|3|2|11|53,000", "S2|10|0|0|10|90,000", "|45|3|2|21|143,000"}},
      {"14: goods per party", rk_SAL_Goods_GroupForPeople, -1, [](TData& d) { sales(d), group4(d), levels(d); },
       {"HesabCode", "SumTedad", "SumMoneyAfterDis"}, {"103-1-1-6|45|142,000", "|45|142,000"}},
      {"15: consignment balances", rk_SAL_ListAmaniGoods, -1, [](TData& d) { account(d, 103); },
       {"ID", "GoodsCode", "TedadDaryaft", "TedadPardakht", "ResultTedad", "TedadDescription"},
       {QStringLiteral("1|S2|3|7|\u200E-4|پرداختی"), QStringLiteral("||3|7|\u200E-4|"), QStringLiteral("||3|7|\u200E-4|")}},
      {"16: a party's goods and documents", rk_SAL_ListGoodsDocumensOfPeople, 0, [](TData& d) { account(d, 103); },
       {"XDate", "Kind", "Tedad", "Bed", "Bes"},
       {"1403/05/02|1|30|48,000|0", "1403/05/02|1|10|90,000|0", "1403/05/02|1|5|8,000|0",
        "1403/05/02|2||0|45,000", "1403/05/03|1|2|0|3,000", "1403/05/04|1|7|0|0", "1403/05/05|1|3|0|0",
        "||57|146,000|48,000"}},
      {"17: net sale per party: sales less discounts and returns", rk_SAL_NetSaleFactorPeople, -1, levels,
       {"HesabCode", "SumUnNetSale", "SumAllDiscount", "SumBackSale", "NetSale", "CountSale", "CountBackSale",
        "CountNet"},
       {"103-1-1-6|143,000|3,000|3,000|137,000|2|1|1", "|143,000|3,000|3,000|137,000|2|1|1"}},
      {"18: net sales and purchases per goods", rk_SAL_NetSalesPurchase, -1, group4,
       {"GoodsCode", "SaleNumber", "ReturnNumber_Sale", "NetNum_Sale", "NetMoney_Sale", "PurchesNumber",
        "NetMoney_Purch"},
       {"S1|35|2|33|49,000|100|100,000", "S2|10|0|10|90,000|50|100,000", "|45|2|43|139,000|150|200,000"}},
      {"19: parties without sales in the month", rk_SAL_PersonNoFactor, -1, [](TData& d) { sales(d), may(d); },
       {"HesabCode"}, {"103-1-1-1", "103-1-1-2", "201-1-1-1", "201-1-1-2", "201-1-1-6"}},
      {"20: prices in invoices, goods sums grey", rk_SAL_PriceOf_Goods_InFactor, -1,
       [](TData& d) { sales(d), group4(d); }, {"ID", "GoodsCode", "TotalTedad", "Price", "TotalRow_AfterDisTax"},
       {"1|S1|5|1,600|8,000", "2|S1|30|1,500|48,000", "|S1|35||56,000", "3|S2|10|9,000|90,000",
        "|S2|10||90,000", "||45||146,000"}},
      {"21: goods bought from a party", rk_SAL_PurchasedGoods_ByPerson, -1, [](TData& d) { account(d, 201); },
       {"GoodsCode", "NetBuy", "NetSale", "Mondeh"}, {"S1|100|33|67", "S2|50|10|40", "|150|43|107"}},
      {"22: a party's goods", rk_SAL_ReportPersonGoods, -1, [](TData& d) { sales(d), group4(d), account(d, 103); },
       {"GoodsCode", "SumTedad", "SumTedadFari_Formul", "Khordeh", "SumTedadFari_WithoutFormul", "SumMoney"},
       {"S1|35|2|11|3|52,000", "S2|10|0|10|0|90,000", "|45|2|21|3|142,000"}},
      {"23: daily sales with cash, card and check sums", rk_SAL_RizForosh_Rozaneh, -1,
       [](TData& d) { sales(d), may(d); },
       {"Factor_Date", "FTedad", "UnNetPrice", "SumDisCount", "SumMoneyCash", "SumMoneyPOS", "NumCheck",
        "SumMoneyChk"},
       {"1403/05/02|2|143,000|3,000|20,000|15,000|1|10,000", "جمع کل|2|143,000|3,000|20,000|15,000|1|10,000"}},
      {"24: party statement", rk_SAL_SoratVasiatPeopleInFactor, -1, [](TData& d) { sales(d), levels(d); },
       {"HesabCode", "Mobile", "CountFactor", "UnNetPrice", "Discount_TotalAndRow", "NetPrice"},
       {"103-1-1-6|0935|2|143,000|3,000|144,000", "||2|143,000|3,000|144,000"}},
  };
  // Every case gets its own TData, so values set for one kind cannot reach the next.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    TData d = data();
    // Calling an empty std::function throws, so a case that needs only the plain data may leave
    // its values empty.
    if (c.values) c.values(d);
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      // With -1 the rows of the first fill are compared. Choice 0 counts as an explicit choice, so
      // it too is set and followed by a refill.
      if (c.radio >= 0) {
        r.FFilter_OBJ->SetRadioFirst(c.radio);
        r.FillADOQuery(*r.FADOQList, true);
      }
      // Joining the rows into one text checks their number and order along with the cells, and a
      // failure prints the whole table.
      EXPECT_EQ(shown(w, c.fields).join("\n").toStdString(), c.expected.join("\n").toStdString());
      EXPECT_TRUE(CodeColumnHoldsThirteenDigits(w));
      // Optional pictures for looking at by eye. The variable holds the target folder, which must
      // already exist because save does not create it.
      if (qEnvironmentVariableIsSet("KELVARO_PICTURES")) {
        w->resize(1600, 1000);
        w->grab().save(qEnvironmentVariable("KELVARO_PICTURES") + QString("/sales_kind_%1.png").arg(int(c.kind)));
      }
    });
  }
  // Checked once after the loop, outside the trace scope, so a failure here lists the texts but
  // not the case they came from.
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

TEST_F(SalesKindsTest, TheSecondYearIsItsOwn) {
  // The year is switched both in the data module and in the filter values before the run. With the
  // same levels helper as the kind 17 case, the party then shows 46,400 from one sale instead of
  // 143,000 from two.
  dm->sFinancialYear_Code = "2";
  TData d = data();
  d[dkYearCode] = "2";
  levels(d);
  run(rk_SAL_NetSaleFactorPeople, d, [&](TFactoreReport&, TfrmReportView* w) {
    EXPECT_EQ(shown(w, {"HesabCode", "SumUnNetSale", "CountSale"}),
              (QStringList{"103-1-1-6|46,400|1", "|46,400|1"}));
  });
}

TEST_F(SalesKindsTest, CheckBoxesShowTheirColumns) {
  // Looks a column up by field name, so the checks do not depend on column positions.
  const auto visible = [](TfrmReportView* w, const char* f) {
    return !w->DBGridList->isColumnHidden(w->GridModel->columnOfField(QString::fromLatin1(f)));
  };
  TData d = data();
  group4(d);
  run(rk_SAL_Forosh_Rozaneh, d, [&](TFactoreReport& r, TfrmReportView* w) {
    // neither ticked: no sub-quantity column
    for (const char* f : {"TedadFari_Main", "TedadFari_Khordeh", "TedadFari_WithoutFormul"})
      EXPECT_FALSE(visible(w, f)) << f;
    // Box 0 brings in the main and remainder columns together, while the third sub-quantity column
    // must stay hidden.
    r.FFilter_OBJ->SetCheckBox("1", 0);
    r.FillADOQuery(*r.FADOQList, true);
    EXPECT_TRUE(visible(w, "TedadFari_Main"));
    EXPECT_TRUE(visible(w, "TedadFari_Khordeh"));
    EXPECT_FALSE(visible(w, "TedadFari_WithoutFormul"));
  });
  // Adds to the values group4 already set above, which gives the same mix as the kind 12 cases.
  sales(d);
  run(rk_SAL_Forosh_Kharid_etc_Goods, d, [&](TFactoreReport& r, TfrmReportView* w) {
    // Taken before any box is ticked, so that the hidden column further down is known to result
    // from the ticks.
    EXPECT_TRUE(visible(w, "SumTotal_AfterDisTax"));
    // "no price column" hides the three amounts; the bar code takes the code's place
    r.FFilter_OBJ->SetCheckBox("1", 0);
    r.FFilter_OBJ->SetCheckBox("1", 1);
    r.FillADOQuery(*r.FADOQList, true);
    for (const char* f : {"SumTaxGoods", "SumTotalDiscount", "SumTotal_AfterDisTax"}) EXPECT_FALSE(visible(w, f)) << f;
    EXPECT_TRUE(visible(w, "SumTedad"));
    // The field is still GoodsCode, only its text changes: S1 reads BC-S1, S2 keeps its code, and
    // the last, empty text belongs to the totals row.
    EXPECT_EQ(shown(w, {"GoodsCode"}), (QStringList{"BC-S1", "S2", ""}));
  });
}

TEST_F(SalesKindsTest, GroupingRowsAreGreyInEveryColumn) {
  TData d = data();
  sales(d);
  group4(d);
  run(rk_SAL_PriceOf_Goods_InFactor, d, [&](TFactoreReport&, TfrmReportView* w) {
    TReportGridModel* m = w->GridModel;
    int grey = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
      // Grouping rows are recognised by the ID -1 in the model, although the kind 20 case expects
      // a blank ID cell for them.
      if (m->fieldText(r, "ID") != "-1") continue;
      ++grey;
      for (int c = 1; c < m->columnCount(); ++c)
        EXPECT_EQ(m->index(r, c).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0)) << r << " " << c;
    }
    // Without this count the test would pass when no row has the ID -1, since the colour check
    // would never run. The two rows are the sums of S1 and S2.
    EXPECT_EQ(grey, 2);
  });
}

TEST_F(SalesKindsTest, PersonSearchRunsOnTheServerWithAQuote) {
  TData d = data();
  sales(d);
  may(d);
  run(rk_SAL_PersonNoFactor, d, [&](TFactoreReport& r, TfrmReportView* w) {
    EXPECT_TRUE(w->Setting->FSearchByFillADOQ);
    // The apostrophe would end a quoted SQL literal if the text were pasted into the statement, so
    // finding the one matching account shows that it arrives as a value.
    r.SearchInFactor("O'Brien", w->Setting->FFieldSearch);
    EXPECT_EQ(shown(w, {"HesabCode"}), QStringList{"201-1-1-6"});
    // the filter's values stay: the customer account has sales this month
    r.SearchInFactor("", w->Setting->FFieldSearch);
    // An empty search text brings back the five accounts listed in the kind 19 case.
    EXPECT_EQ(shown(w, {"HesabCode"}).size(), 5);
  });
}

TEST_F(SalesKindsTest, DailySalesHaveNoSearchBox) {
  TData d = data();
  sales(d);
  run(rk_SAL_RizForosh_Rozaneh, d, [&](TFactoreReport&, TfrmReportView* w) {
    EXPECT_FALSE(w->pnlFooter->isVisible());
    EXPECT_EQ(w->Setting->FPressEnter, opFactorList);
    // The same field gives the day in the first column of the kind 23 case.
    EXPECT_EQ(w->Setting->FFactorFieldName_Info.FDate, "Factor_Date");
  });
}

}  // namespace
