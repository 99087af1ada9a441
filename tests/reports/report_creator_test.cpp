// The management report builder over the seeded company: the goods builder
// (every goods item, also one never invoiced, with its sums, stock, last
// prices and per-store stock), the storehouse rows of the column chooser, ticks
// that persist, a cancelled chooser, the filter's conditions and the columns
// a ticked row may name, the persons builder on a worked example, and the
// Excel export of the chosen columns.
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "ServerRefusal.h"
#include "TestFiles.h"
#include "creator/TReportCreator.h"
#include "tools/TfrmFilterChoosColumn.h"

using namespace reportstest;

namespace {

// "6.000" -> "6", "2250000" stays.
QString plain(QString v) {
  if (v.contains('.')) v.remove(QRegularExpression("\\.?0+$"));
  return v;
}

class ReportCreatorTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
    // after the seeded sale of milk on 1403/01/20: a purchase, a pre-invoice
    // (no stock move) and a transfer of yoghurt from store 1 to store 2; and a
    // sale of milk in the other year
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2, StoreMaghsad, UserID_REG) VALUES "
         "(801, 1, 2, '1403/01/25', 2, 201, 1, 1, 2, NULL, 1), (802, 1, 1, '1403/01/26', 11, 103, 1, 1, 1, NULL, 1), "
         "(803, 1, 1, '1403/01/27', 10, 0, 0, 0, 0, 2, 1), (804, 2, 1, '1404/01/10', 1, 103, 1, 1, 1, NULL, 1)");
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, TedadFari, Tedad, "
         "Price, GoodsDiscont) VALUES (801, 1, 1, 0, '1001', 1, 0, 2, 420000, 0), "
         "(802, 1, 1, 0, '1001', 0, 0, 50, 610000, 0), (803, 1, 1, 0, '1002', 2, 0, 4, 0, 0), "
         "(804, 2, 1, 0, '1001', 2, 0, 9, 700000, 0)");
  }

  void tick(int type, const QStringList& fields) {
    exec("UPDATE tbl_ReportCreatorFields SET Tik = CASE WHEN FieldName = ANY(:f::varchar[]) THEN 1 ELSE 0 END "
         "WHERE ReportType = :t",
         {{"f", fields}, {"t", type}});
  }

  // Runs the builder: the chooser's script, then (when it confirmed) the
  // window's script, before each closes.
  void run(TReportCreatorType type, const std::function<void(TfrmFilterChoosColumn*)>& chooser,
           const std::function<void(TReportCreator&, TfrmReportView*)>& window, bool confirm = true) {
    TReportCreator creator(nullptr, dm.get());
    bool choserRan = false, windowRan = false;
    QPointer<QTimer> waitWindow;
    whenShown<TfrmFilterChoosColumn>(
        [&](TfrmFilterChoosColumn* c) {
          if (chooser) chooser(c);
          if (!confirm) {
            c->btnBack->click();
            return;
          }
          waitWindow = whenShown<TfrmReportView>([&](TfrmReportView* w) { window(creator, w); }, &windowRan);
          c->btnConfirm->click();
        },
        &choserRan);
    creator.ShowReportCreator(type);
    EXPECT_TRUE(choserRan);
    EXPECT_EQ(windowRan, confirm);
    if (!confirm) cancel(waitWindow);
  }

  // The window's rows by a key field: field -> raw text.
  static QMap<QString, QMap<QString, QString>> rowsBy(TfrmReportView* w, const QString& key) {
    QMap<QString, QMap<QString, QString>> out;
    TADOQuery& q = w->ADOQList;
    const QStringList names = q.FieldNames();
    for (int r = 0; r < q.RecordCount(); ++r) {
      QMap<QString, QString> row;
      for (int f = 0; f < names.size(); ++f) row[names[f].toLower()] = plain(q.Value(r, f).toString());
      out[row.value(key.toLower())] = row;
    }
    return out;
  }
  static QStringList captions(TfrmReportView* w) {
    QStringList out;
    for (const TReportColumn& c : w->GridModel->columns()) out << c.caption;
    return out;
  }
};

TEST_F(ReportCreatorTest, GoodsBuilderListsEveryGoodsWithItsFigures) {
  tick(1, {"GoodsCode", "GoodsName", "SUM_AfterDis_Sale", "SUM_AfterDis_Purchase", "Total_Mojody", "Last_Price_Sale",
           "Last_Date_Sale", "Last_Price_Purchase", "Last_Date_Purchase"});
  run(
      rctFactorGoods,
      [](TfrmFilterChoosColumn* c) {
        // the per-store stock of store 2, ticked in the chooser
        for (int r = 0; r < c->ADOQList.RecordCount(); ++r)
          if (c->ADOQList.Value(r, c->ADOQList.FieldIndex("Title")).toString() == "موجودی در انبار فروشگاه (بدون فیلتر)") {
            c->GotoRecord(r);
            c->ChangeCheckColumn();
          }
      },
      [&](TReportCreator& creator, TfrmReportView* w) {
        EXPECT_EQ(captions(w), (QStringList{"", "کد کالا", "نام کالا", "فروش بعد از تخفیف", "خرید بعد از تخفیف",
                                            "موجودی کل", "آخرین قیمت فروش", "آخرین تاریخ فروش", "آخرین قیمت خرید",
                                            "آخرین تاریخ خرید", "موجودی در انبار فروشگاه (بدون فیلتر)"}));
        EXPECT_EQ(creator.FStoreHouseName, QStringList{"2"});
        const auto rows = rowsBy(w, "GoodsCode");
        ASSERT_EQ(rows.keys(), (QStringList{"1001", "1002", "S01"}));
        struct Expect {
          const char* goods;
          QStringList values;  // sale, purchase, stock, last sale price and date, last purchase price and date, store 2
        };
        const QStringList fields = {"SUM_AfterDis_Sale", "SUM_AfterDis_Purchase", "Total_Mojody", "Last_Price_Sale",
                                    "Last_Date_Sale", "Last_Price_Purchase", "Last_Date_Purchase", "2"};
        for (const Expect& e : {
                 // milk: sales 3 x 550,000 and 1 x 600,000; purchases 10 x 400,000 and 2 x 420,000; the
                 // pre-invoice moves nothing; the sale of 1404 is another year's, but the newest sale of
                 // any year; the purchase after the last sale leaves the sale's price as it was
                 Expect{"1001", {"2250000", "4840000", "8", "700000", "1404/01/10", "420000", "1403/01/25", "-1"}},
                 // yoghurt: the transfer moves 4 to store 2 and nothing in total
                 Expect{"1002", {"1050000", "3000000", "15", "210000", "1403/01/15", "150000", "1403/01/08", "4"}},
                 Expect{"S01", {"0", "0", "0", "0", "-", "0", "-", "0"}},
             }) {
          SCOPED_TRACE(e.goods);
          QStringList got;
          for (const QString& f : fields) got << rows[e.goods].value(f.toLower());
          EXPECT_EQ(got, e.values);
        }
        if (qEnvironmentVariableIsSet("KELVARO_PICTURES")) {
          w->resize(1600, 1000);
          QTest::qWait(300);
          w->grab().save(qEnvironmentVariable("KELVARO_PICTURES") + "/report_creator_goods.png");
        }
      });
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

TEST_F(ReportCreatorTest, StoreRowsFollowTheStoresAndTicksPersist) {
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (7, 'انبار جدید')");
  QStringList offered;
  // first run: store rows made; "Barcode" ticked in the chooser
  run(
      rctFactorGoods,
      [&](TfrmFilterChoosColumn* c) {
        const int title = c->ADOQList.FieldIndex("Title"), tik = c->ADOQList.FieldIndex("Tik");
        for (int r = 0; r < c->ADOQList.RecordCount(); ++r) {
          const QString t = c->ADOQList.Value(r, title).toString();
          if (t.startsWith("موجودی در ")) offered << t + "=" + c->ADOQList.Value(r, tik).toString();
          if (t == "بارکد") {
            c->GotoRecord(r);
            c->ChangeCheckColumn();
          }
        }
      },
      [](TReportCreator&, TfrmReportView* w) { EXPECT_TRUE(captions(w).contains("بارکد")); });
  EXPECT_EQ(offered, (QStringList{"موجودی در انبار مرکزی (بدون فیلتر)=0", "موجودی در انبار فروشگاه (بدون فیلتر)=0",
                                  "موجودی در انبار جدید (بدون فیلتر)=0"}));
  // the store goes; the next run offers the tick already chosen and no row of the store
  exec("DELETE FROM tbl_StoreHouse WHERE Code = 7");
  QStringList chosen;
  offered.clear();
  run(
      rctFactorGoods,
      [&](TfrmFilterChoosColumn* c) {
        chosen = c->ChosenTitles();
        for (int r = 0; r < c->ADOQList.RecordCount(); ++r) {
          const QString t = c->ADOQList.Value(r, c->ADOQList.FieldIndex("Title")).toString();
          if (t.startsWith("موجودی در ")) offered << t;
        }
      },
      [](TReportCreator&, TfrmReportView*) {});
  EXPECT_TRUE(chosen.contains("بارکد"));
  EXPECT_EQ(offered, (QStringList{"موجودی در انبار مرکزی (بدون فیلتر)", "موجودی در انبار فروشگاه (بدون فیلتر)"}));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_ReportCreatorFields WHERE FieldName = '7'"), "0");
  // a cancelled chooser shows no window
  run(rctFactorGoods, nullptr, nullptr, false);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// The server refusing the store rows made as the goods builder opens, for
// another's work at the same moment or a full lock table: the user reads that
// the report was not made, no chooser or window opens, and the rows stay.
TEST_F(ReportCreatorTest, RefusedStoreRowsSayTheReportWasNotMade) {
  testsupport::ServerRefusal server(*fixture);
  // the insert after the delete: the delete written alone would show
  server.onWrites("tbl_ReportCreatorFields", "INSERT");
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (7, 'انبار جدید')");
  // a store gone since the rows were made (the goods builder's rows are of type 1)
  exec("INSERT INTO tbl_ReportCreatorFields (FieldName, Title, Tik, ReportType, IsStore) "
       "VALUES ('99', 'موجودی در انبار رفته (بدون فیلتر)', 0, 1, 1)");
  const QString stored = "SELECT FieldName FROM tbl_ReportCreatorFields WHERE IsStore = 1 AND ReportType = 1 "
                         "ORDER BY 1";
  ASSERT_TRUE(rows(stored).contains("99"));
  ASSERT_FALSE(rows(stored).contains("7"));
  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"the goods builder opened", testsupport::refusedReport,
           [&] {
             bool chooserShown = false;
             auto waiting = whenShown<TfrmFilterChoosColumn>([](TfrmFilterChoosColumn* c) { c->btnBack->click(); },
                                                             &chooserShown);
             TReportCreator(nullptr, dm.get()).ShowReportCreator(rctFactorGoods);
             cancel(waiting);
             return chooserShown ? QStringLiteral("columns offered") : QStringLiteral("nothing opened");
           },
           "nothing opened", [&] { return rows(stored); }},
      });
  // the rows follow the stores at last
  EXPECT_TRUE(rows(stored).contains("7"));
  EXPECT_FALSE(rows(stored).contains("99"));
}

TEST_F(ReportCreatorTest, FilterValuesBecomeBoundConditionsAndZeroAddsNone) {
  tick(1, {"GoodsCode", "SUM_AfterDis_Sale"});
  TReportCreator creator(nullptr, dm.get());
  creator.FType = rctFactorGoods;
  creator.FForm_ChooseColumn_Filter = new TfrmFilterChoosColumn;
  creator.FForm_ChooseColumn_Filter->OpenColumns(dm->MainADOConnection, 1);
  struct Case {
    const char* name;
    QList<QPair<TDataKind, QString>> values;
    QString fragment;  // the condition it adds ("" none)
    QStringList sale;  // milk, yoghurt, service
  };
  const QList<Case> cases = {
      {"nothing chosen", {}, "", {"2250000", "1050000", "0"}},
      {"zeros and blanks",
       {{dkStoreCode, "0"}, {dkSFactDate, ""}, {dkCostCode, "0"}, {dkUserID, "0"}, {dkSMoney, "0"}, {dkGoodsCode, "0"}},
       "",
       {"2250000", "1050000", "0"}},
      {"from a date", {{dkSFactDate, "1403/01/12"}}, "F.Factor_Date >= :SFactDate", {"600000", "1050000", "0"}},
      {"one store", {{dkStoreCode, "2"}}, "F.StoreCode = :StoreCode", {"600000", "0", "0"}},
      {"invoice numbers", {{dkSFactNum, "2"}, {dkEFactNum, "3"}}, "F.Factor_Num <= :EFactNum", {"600000", "1050000", "0"}},
      {"amount from", {{dkSMoney, "1,000,000"}}, "F.TotalRow_AfterDis >= :SMoney", {"1650000", "1050000", "0"}},
      {"one goods item", {{dkGoodsCode, "1002"}}, "G.Code = :GoodsCode", {"", "1050000", ""}},
      {"a group", {{dkG1Code, "2"}}, "G.G1Code = :G1Code", {"", "", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kDataKindCount; ++i) creator.FData[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
    creator.FData[dkYearCode] = "1";
    for (const auto& [k, v] : c.values) creator.FData[k] = v;
    const TSQLStatement st = creator.BuildStatement();
    for (const char* absent : {":StoreCode", ":SFactDate", ":CostCode", ":UserID", ":SMoney", ":GoodsCode", ":G1Code"})
      if (!c.fragment.contains(QString::fromLatin1(absent))) { EXPECT_FALSE(st.sql.contains(absent)) << absent; }
    if (!c.fragment.isEmpty()) { EXPECT_TRUE(st.sql.contains(c.fragment)) << st.sql.toStdString(); }
    // no value of the filter is in the text
    for (const auto& [k, v] : c.values)
      if (v.size() > 1) { EXPECT_FALSE(st.sql.contains(v)) << v.toStdString(); }
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, st.sql, dm->MainADOConnection, st.params);
    QMap<QString, QString> sale;
    for (q.First(); !q.Eof(); q.Next())
      sale[q.FieldByName("GoodsCode").AsString()] = plain(q.FieldByName("SUM_AfterDis_Sale").AsString());
    EXPECT_EQ((QStringList{sale.value("1001"), sale.value("1002"), sale.value("S01")}), c.sale);
  }
  // a text that is not a number stops with a message, not a broken statement
  creator.FData[dkStoreCode] = "1 OR 1=1";
  EXPECT_THROW(creator.BuildStatement(), EConvertError);
}

TEST_F(ReportCreatorTest, OnlyTheBuildersOwnColumnsAreComposed) {
  exec("INSERT INTO tbl_ReportCreatorFields (FieldName, Title, Tik, ReportType, IsStore) VALUES "
       "('G.Code; DROP TABLE tbl_Goods', 'ستون ناشناس', 1, 1, 0), ('pg_sleep(5)', 'ستون دیگر', 1, 1, 0)");
  tick(1, {"GoodsName", "G.Code; DROP TABLE tbl_Goods", "pg_sleep(5)"});
  run(rctFactorGoods, nullptr, [&](TReportCreator& creator, TfrmReportView* w) {
    EXPECT_EQ(captions(w), (QStringList{"", "نام کالا"}));
    EXPECT_FALSE(creator.FSQL.GetSQL(1, false).contains("DROP"));
    EXPECT_FALSE(creator.FSQL.GetSQL(1, false).contains("pg_sleep"));
    EXPECT_EQ(w->ADOQList.RecordCount(), 3);
  });
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Goods"), "3");
}

TEST_F(ReportCreatorTest, PersonsBuilderOnAWorkedExample) {
  // Ali (103-1-1-1): a later, smaller debit and a later credit; a visitor's
  // commission on two invoices for 201-1-1-1
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, "
       "Editable, UserID_REG) VALUES (1, 6, '1403/02/01', 'فروش دوم', 1, 1, 1, 1), "
       "(1, 7, '1403/02/05', 'دریافت', 1, 1, 1, 1)");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Bed, Bes) "
       "SELECT 1, H.SanadID, L.K, L.M, L.T1, L.T2, 0, L.Bed, L.Bes FROM (VALUES "
       "(6, 103, 1, 1::bigint, 1::bigint, 300000::numeric, 0::numeric), (6, 401, 1, 0, 0, 0, 300000), "
       "(7, 101, 1, 0, 0, 100000, 0), (7, 103, 1, 1, 1, 0, 100000)) AS L(N, K, M, T1, T2, Bed, Bes) "
       "JOIN tbl_Document_Header AS H ON H.YearCode = 1 AND H.Sanad_Num = L.N");
  exec("INSERT INTO tbl_Dealer (FactorID, YearCode, KolCode, MoeenCode, Taf1Code, Taf2Code, PRC) VALUES "
       "(102, 1, 201, 1, 1, 1, 50000), (103, 1, 201, 1, 1, 1, 25000)");
  tick(2, {"HCode", "HesabName", "Gardesh_Bed", "Gardesh_Bes", "LastDate_Bed", "LastMoney_Bed", "LastDate_Bes",
           "LastMoney_Bes", "LastFactor", "SumCheckDaryaftMoney", "SumCheckPardakhtMoney", "SumDeler"});
  run(rctDocumentAccount, nullptr, [&](TReportCreator&, TfrmReportView* w) {
    const auto rows = rowsBy(w, "HCode");
    const QStringList fields = {"Gardesh_Bed", "Gardesh_Bes", "LastDate_Bed", "LastMoney_Bed", "LastDate_Bes",
                                "LastMoney_Bes", "LastFactor", "SumCheckDaryaftMoney", "SumCheckPardakhtMoney",
                                "SumDeler"};
    struct Expect {
      const char* account;
      QStringList values;
    };
    for (const Expect& e : {
             Expect{"103-1-1-1",
                    {"1950000", "1750000", "1403/02/01", "300000", "1403/02/05", "100000", "1404/01/10 - (1) فاکتور فروش",
                     "2500000", "0", "0"}},
             Expect{"103-1-1-2",
                    {"0", "1000000", "-", "0", "1403/01/25", "1000000", "1403/01/20 - (3) فاکتور فروش", "900000", "0",
                     "0"}},
             Expect{"201-1-1-2",
                    {"0", "7000000", "-", "0", "1403/01/08", "7000000", "1403/01/25 - (2) فاکتور خرید", "0", "3000000",
                     "0"}},
             Expect{"201-1-1-1", {"0", "0", "-", "0", "-", "0", "", "0", "0", "75000"}},
         }) {
      SCOPED_TRACE(e.account);
      ASSERT_TRUE(rows.contains(e.account));
      QStringList got;
      for (const QString& f : fields) got << rows[e.account].value(f.toLower());
      EXPECT_EQ(got, e.values);
    }
    EXPECT_EQ(rows["103-1-1-1"].value("hesabname"), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - علی رضایی");
    if (qEnvironmentVariableIsSet("KELVARO_PICTURES")) {
      w->resize(1600, 1000);
      QTest::qWait(300);
      w->grab().save(qEnvironmentVariable("KELVARO_PICTURES") + "/report_creator_persons.png");
    }
  });
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

TEST_F(ReportCreatorTest, ExcelTakesTheChosenColumns) {
  QTemporaryDir dir;
  testsupport::FakeExcelUi ui;
  hooks.install(&ExcelExportUi::setUi, &ui);
  ui.fileName = dir.filePath("creator.xlsx");
  tick(1, {"GoodsName", "Total_Mojody", "GoodsCode"});
  run(rctFactorGoods, nullptr, [&](TReportCreator& creator, TfrmReportView*) { creator.ExportToExcel(); });
  ASSERT_TRUE(QFile::exists(ui.fileName));
  const auto cells = testsupport::sheetCells(ui.fileName);
  // the chosen columns in the chooser's order, one row per goods item
  EXPECT_EQ((QStringList{cells.value("A1"), cells.value("B1"), cells.value("C1"), cells.value("D1")}),
            (QStringList{"کد کالا", "نام کالا", "موجودی کل", ""}));
  EXPECT_EQ((QStringList{cells.value("A2"), cells.value("B2"), plain(cells.value("C2"))}),
            (QStringList{"1001", "شیر پاستوریزه", "8"}));
  EXPECT_EQ(cells.value("A4"), "S01");
  // nothing chosen: nothing to write
  answers.entries.clear();
  tick(1, {});
  ui.fileName = dir.filePath("none.xlsx");
  run(rctFactorGoods, nullptr, [&](TReportCreator& creator, TfrmReportView*) { creator.ExportToExcel(); });
  EXPECT_FALSE(QFile::exists(ui.fileName));
  EXPECT_EQ(answers.texts(), QStringList{"ستونی برای ذخیره وجود ندارد!"});
}

}  // namespace

// The goods builder's chooser lists more columns than its grid shows at once:
// the tick and the whole title of a row stay in sight, with no sideways scroll,
// and the Persian title stands at the right of its cell.
TEST_F(ReportCreatorTest, ChooserGridShowsTickAndTitleWithAVerticalScrollBar) {
  run(rctFactorGoods,
      [](TfrmFilterChoosColumn* c) {
        QApplication::processEvents();
        QTableView* g = c->DBGridColumns;
        ASSERT_TRUE(g->verticalScrollBar()->isVisible());  // the case that went wrong
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        const QRect view = g->viewport()->rect();
        for (int col : {0, 1}) {
          const QRect cell = g->visualRect(g->model()->index(0, col));
          EXPECT_TRUE(view.contains(cell)) << "column " << col;
        }
        const QString title = g->model()->index(0, 1).data().toString();
        EXPECT_LE(g->fontMetrics().horizontalAdvance(title) + 8, g->visualRect(g->model()->index(0, 1)).width());
        // a title's text sits at the right of its cell, beside the tick
        const QImage img = g->viewport()->grab().toImage();
        const QRect cell = g->visualRect(g->model()->index(2, 1));
        int leftmostInk = cell.right();
        for (int x = cell.left(); x <= cell.right(); ++x)
          for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 100) leftmostInk = qMin(leftmostInk, x);
        EXPECT_GT(leftmostInk, cell.center().x());
      },
      [](TReportCreator&, TfrmReportView*) {}, false);
}
