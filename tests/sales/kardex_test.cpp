// The stock cards: the server functions against the stock the inventory
// reports count, the brought-forward row and the sub-unit remainder, the
// party card's columns, the search, the tick files, the row actions, Excel and
// the printed templates.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include "ReportFakes.h"
#include "SalesFixture.h"
#include "PictureCheck.h"
#include "TestFiles.h"
#include "controls/TEditBox.h"
#include "core/AppPaths.h"
#include "excel/TExcelOprations_Thread.h"
#include "factorlist/FactorListEntries.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "invoice/TfrmFactor_Detail.h"
#include "kardex/KardexTicks.h"
#include "kardex/TKardexGoodsPerson.h"
#include "kardex/TfrmKardexGoodsPerson.h"
#include "launcher/TMainClass.h"
#include "report/ReportUi.h"
#include "turnover/TKarkardHesab.h"
#include "turnover/TfrmKarkardHesab.h"

namespace {

using salestest::SalesTest;

// Each test drives the stock card through TKardexGoodsPerson and compares its rows, sums and files
// with fixed numbers or with FUN_SAL_KardexGoods queried directly. Most work goes through open(),
// which reads a card from a value set without showing it; tests of dialogs, keys and closing use
// whenShown handlers around a running window. The expected numbers rest on the seeded movements of
// item 1001 in store 1, 10 in and 3 out, so changing the seed data breaks many tests at once.
class KardexTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // A fatal assertion inside the base SetUp leaves just that function, so this check is what
    // stops the hooks from being installed on a half-built fixture.
    if (HasFatalFailure()) return;
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
    // A zoom of 1.0 and a main window of fixed size keep the filter's geometry independent of the
    // screen the tests run on.
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
  }

  // The values stand for what a user would pick in the filter. Store "0" means no single store, so
  // both stores count. A goods code other than 1001 gets the yoghurt's name, so a further item
  // needs its own branch here. The wide date range leaves nothing before the start date, which is
  // why the brought-forward row shows 0 with these defaults.
  static TData goodsValues(const QString& goods = "1001", const QString& store = "0") {
    TData d;
    d[dkYearCode] = "1";
    d[dkGoodsCode] = goods;
    d[dkGoodsName] = goods == "1001" ? "شیر پاستوریزه" : "ماست";
    d[dkStoreCode] = store;
    d[dkSFactDate] = "1403/01/01";
    d[dkEFactDate] = "1403/12/30";
    return d;
  }
  // The party is account 103-1-1-2. Goods "0" means no item chosen, and the card then lists the
  // party's rows for its different goods and hides the balance.
  static TData partyValues(const QString& t2 = "2", const QString& goods = "0") {
    TData d;
    d[dkYearCode] = "1";
    d[dkAccKCode] = "103", d[dkAccMCode] = "1", d[dkAccT1Code] = "1", d[dkAccT2Code] = t2;
    d[dkAccountName] = "شرکت آلفا";
    d[dkGoodsCode] = goods;
    d[dkSFactDate] = "1403/01/01";
    d[dkEFactDate] = "1403/12/30";
    return d;
  }

  // A card read with the values (options ticked as given), not shown.
  std::unique_ptr<TKardexGoodsPerson> open(TKindKardex kind, const TData& d, bool dontCalc = false, bool fari = false,
                                           const QString& unit = {}, const QString& unitFari = {}) {
    // The unit names and the kind go in before OrgenizeFields_Filter, and the option ticks before
    // OpenKardex, so the read already works with them. The sub-unit tick is set for the goods card
    // alone, so fari has no effect on a party card. A failed read is reported but the card is
    // still returned.
    auto c = std::make_unique<TKardexGoodsPerson>(nullptr, dm.get());
    c->sUniName = unit;
    c->sUniNameFari = unitFari;
    c->kkKind = kind;
    c->OrgenizeFields_Filter();
    c->FFilter_OBJ->SetCheckBox(dontCalc ? "1" : "0", 0);
    if (kind == kkGoods) c->FFilter_OBJ->SetCheckBox(fari ? "1" : "0", 1);
    EXPECT_TRUE(c->OpenKardex(kind, &d));
    return c;
  }
  // Returns one text for each row the model reports, top to bottom. A NULL field becomes an empty
  // string, so an expected "" also matches the brought-forward row's missing invoice number.
  static QStringList column(const TKardexGoodsPerson& c, const char* field) {
    QStringList out;
    const TPagedListModel* m = c.frmKardex->Model;
    for (int r = 0; r < m->rowCount(); ++r) {
      const QVariant v = m->Field(r, field);
      out << (v.isNull() ? QString() : v.toString());
    }
    return out;
  }
  // FUN_SAL_KardexGoods's last balance, called as the card calls it.
  QString lastMondeh(const QString& store, const QString& sdate = "1403/01/01") {
    // The closing balance is the Mondeh of the row with the highest RowNum. The last argument '0'
    // asks for the balance before the start date to be carried in; with '1' a later start date
    // would give just the change since that date.
    return value("SELECT trim_scale(Mondeh) FROM FUN_SAL_KardexGoods(1, :s, '1403/12/30', '1001', :st, 0, '0', '', '', "
                 "'0') ORDER BY RowNum DESC LIMIT 1",
                 {{"s", sdate}, {"st", store.toLongLong()}});
  }

  // SetUp hands out the addresses of these two fakes, so they are members and not locals of SetUp.
  // The tests read the prepared report and set the Excel file name through them.
  testsupport::RecordingPresenter presenter;
  testsupport::FakeExcelUi excelUi;
};

// ---------------------------------------------------------------- server functions

TEST_F(KardexTest, GoodsCardEndsOnTheStockTheInventoryCounts) {
  // a transfer of 2 from store 1 to store 2 moves nothing over both stores
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, StoreMaghsad) "
       "VALUES (150, 1, 1, '1403/01/25', 10, 2)");
  // IO 2 marks a row that leaves its StoreCode, here store 1. The receiving store is not on this
  // row but in the header's StoreMaghsad, so one detail row has to count for both stores.
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (150, 1, 1, 0, '1001', 2, 2, 0)");
  for (const char* store : {"0", "1", "2"}) {
    SCOPED_TRACE(store);
    const QString stock = value("SELECT trim_scale(Mojody) FROM FUN_INV_MojodyGoodsInStore(1, :s, 0, 0, 0) "
                                "WHERE GoodsCode = '1001'",
                                {{"s", QString(store).toLongLong()}});
    // Two separate server functions must agree here: the last running balance of the card and the
    // stock the inventory function counts for the same store.
    EXPECT_EQ(lastMondeh(store), stock);
    // a later start brings the earlier movements forward in the ID 0 row
    EXPECT_EQ(lastMondeh(store, "1403/01/16"), stock);
  }
  // Store 1 had 10 in and 3 out, and the transfer takes 2 more: 10 - 3 - 2 = 5. Over both stores
  // the transfer cancels out, which leaves 6, so store 2 holds 1.
  EXPECT_EQ(lastMondeh("1"), "5");
  EXPECT_EQ(lastMondeh("0"), "6");
  // rows by date then row; the brought-forward row first
  EXPECT_EQ(rows("SELECT (ID = 0)::int, Factor_Date, trim_scale(PurchTedad) AS i, trim_scale(SaleTedad) AS o, trim_scale(Mondeh) AS m "
                 "FROM FUN_SAL_KardexGoods(1, '1403/01/16', '', '1001', 1, 0, '0', '', '', '0') ORDER BY RowNum"),
            QStringList({"1|1403/01/16|7|0|7", "0|1403/01/25|0|2|5"}));
  // without the balance carried in there is no ID 0 row and the balance starts at 0
  EXPECT_EQ(rows("SELECT (ID = 0)::int, trim_scale(Mondeh) FROM FUN_SAL_KardexGoods(1, '1403/01/16', '', '1001', 1, 0, '0', "
                 "'', '', '1') ORDER BY RowNum"),
            QStringList({"0|-2"}));
  // every row has its own row number
  EXPECT_EQ(value("SELECT (count(DISTINCT RowNum) = count(*))::int FROM FUN_SAL_KardexGoods(1, '', '', '1001', 0, 0, "
                  "'0', '', '', '0')"),
            "1");
}

TEST_F(KardexTest, SubUnitRemainderFollowsTheItemsFormula) {
  // milk: cartons of 12; 2.5 more cartons bring store 1 to 9.5
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) VALUES (151, 1, 2, '1403/02/01', 2, 201, 1, 1, 2)");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (151, 1, 1, 0, '1001', 1, 2.5, 400000)");
  // The balance is 7 + 2.5 = 9.5 cartons. The remainder is the broken part of it in sub-units: 0.5
  // of a carton of 12 is 6 pieces.
  EXPECT_EQ(rows("SELECT trim_scale(Mondeh) AS m, trim_scale(Khordeh) AS k, UnitName, UnitNameFari FROM FUN_SAL_KardexGoods(1, "
                 "'', '', '1001', 1, 0, '1', '', '', '0') ORDER BY RowNum DESC LIMIT 1"),
            QStringList({"9.5|6|کارتن|عدد"}));
  // the main-unit card has no remainder
  EXPECT_EQ(value("SELECT trim_scale(Khordeh) FROM FUN_SAL_KardexGoods(1, '', '', '1001', 1, 0, '0', '', '', '0') "
                  "ORDER BY RowNum DESC LIMIT 1"),
            "0");

  // the window from the menu: no unit names given, the item picked in the filter brings its own
  auto menu = std::make_unique<TKardexGoodsPerson>(nullptr, dm.get());
  // The results are copied out through these variables while the window is open and checked after
  // ShowKardex has returned. Both handlers have to be registered before that call, because the
  // dialogs are answered while it runs.
  QStringList khordeh;
  bool fariShown = false;
  auto t1 = whenShown<TfrmMainFilter>([&](TfrmMainFilter* d) {
    menu->FFilter_OBJ->SetGoods("1001", "شیر پاستوریزه", "کارتن", "عدد");
    menu->FFilter_OBJ->SetStore("1", "انبار مرکزی");
    menu->FFilter_OBJ->SetCheckBox("1", 1);
    d->btnOK->click();
  });
  auto t2 = whenShown<TfrmKardexGoodsPerson>([&](TfrmKardexGoodsPerson* w) {
    fariShown = w->IsFieldVisible("Khordeh") && w->IsFieldVisible("UnitNameFari");
    EXPECT_EQ(w->pnlFlowHeader->BoxValue("pnlUnitKind"), "کاردکس براساس واحد فرعی");
    for (int r = 0; r < w->Model->rowCount(); ++r) khordeh << w->Model->Field(r, "Khordeh").toString();
  });
  // Passing no values makes the card ask for them with the filter dialog, which the first handler
  // fills in and confirms. The second handler then meets the card window itself.
  menu->ShowKardex(kkGoods, nullptr);
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('|').toStdString();
  EXPECT_TRUE(fariShown);
  ASSERT_FALSE(khordeh.isEmpty());
  EXPECT_EQ(khordeh.last(), "6");
  // an item without a sub-unit falls back to the main unit with the message
  auto y = open(kkGoods, goodsValues("1002", "1"), false, true);
  // Exactly one message is expected, which also shows that nothing was reported earlier in this
  // test. The fallback has to reach the calculation flag, the columns, the header box and the
  // filter's tick, or a later refresh could ask for the sub-unit again.
  EXPECT_EQ(answers.texts(), QStringList{"این کالا واحد فرعی ندارد!"});
  EXPECT_EQ(y->sCalcBy_UnitFari, "0");
  EXPECT_FALSE(y->frmKardex->IsFieldVisible("Khordeh"));
  EXPECT_EQ(y->frmKardex->pnlFlowHeader->BoxValue("pnlUnitKind"), "کاردکس براساس واحد اصلی");
  QString ticked;
  y->FFilter_OBJ->GetCheckBox(ticked, 1);
  EXPECT_EQ(ticked, "0");
}

// ---------------------------------------------------------------- windows

TEST_F(KardexTest, GoodsCardShowsRowsSumsAndNetStock) {
  auto c = open(kkGoods, goodsValues("1001", "1"));
  TfrmKardexGoodsPerson* w = c->frmKardex;
  EXPECT_EQ(column(*c, "ID").first(), "0");
  // The first entry is skipped because it belongs to the brought-forward row. Both remaining rows
  // carry number 1 since invoices are numbered per title: one is the purchase, the other the sale.
  EXPECT_EQ(column(*c, "Factor_Num").mid(1), QStringList({"1", "1"}));
  // Nothing moved before the start date, so the card begins at 0, rises to 10 with the purchase
  // and falls to 7 with the sale of 3.
  EXPECT_EQ(column(*c, "Mondeh"), QStringList({"0", "10", "7"}));
  EXPECT_EQ(w->edSumIn->text(), "10");
  EXPECT_EQ(w->edSumOut->text(), "3");
  EXPECT_EQ(w->edNetStock->text(), "7");
  EXPECT_EQ(c->CurrentField("Mondeh"), "7");  // on the last row
  EXPECT_TRUE(w->IsFieldVisible("HesabName"));
  EXPECT_FALSE(w->IsFieldVisible("GoodsName"));
  EXPECT_EQ(w->windowTitle(), "کاردکس کالا");
  // with the option there is no ID 0 row
  auto d = open(kkGoods, goodsValues("1001", "1"), true);
  EXPECT_FALSE(column(*d, "ID").contains("0"));
}

TEST_F(KardexTest, GoodsCardWindowShowsTheFunctionsRowsAndSums) {
  // a transfer of 2 from store 1 to store 2: a row out of one store and into the other
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, StoreMaghsad) "
       "VALUES (150, 1, 1, '1403/01/25', 10, 2)");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (150, 1, 1, 0, '1001', 2, 2, 0)");
  struct Case {
    const char* store;
    const char* start;
    bool dontCarry;
  };
  // The cases mix both stores together, single stores, start dates before and after movements, and
  // the option not to carry the balance. For store 1 from 1403/01/16 without carrying, just the
  // transfer is left, so its balance is -2.
  for (const Case& k : {Case{"0", "1403/01/01", false}, Case{"0", "1403/01/16", false}, Case{"1", "1403/01/16", true},
                        Case{"2", "1403/01/01", false}, Case{"2", "1403/02/01", false}, Case{"0", "1403/02/01", true}}) {
    SCOPED_TRACE(std::string(k.store) + " " + k.start + (k.dontCarry ? " not carried" : ""));
    TData v = goodsValues("1001", k.store);
    v[dkSFactDate] = k.start;
    auto c = open(kkGoods, v, k.dontCarry);
    // the window's rows, read page by page by their row numbers
    QStringList shown;
    // These lists are joined by index below, so they must come from the same read of the same
    // card.
    const QStringList num = column(*c, "RowNum"), id = column(*c, "ID"), store = column(*c, "StoreCode"),
                      in = column(*c, "PurchTedad"), out = column(*c, "SaleTedad"), bal = column(*c, "Mondeh");
    for (int r = 0; r < num.size(); ++r) shown << QStringList{num[r], id[r], store[r], in[r], out[r], bal[r]}.join('|');
    const SqlParams p{{"s", QString(k.start)},
                      {"st", QString(k.store).toLongLong()},
                      {"d", QString(k.dontCarry ? "1" : "0")}};
    const QString card = "FUN_SAL_KardexGoods(1, :s, '1403/12/30', '1001', :st, 0, '0', '', '', :d)";
    // RowNum is compared as well as the amounts, so a row repeated, dropped or swapped between two
    // pages shows up. The StoreCode is turned into an empty text when NULL to match what column()
    // returns.
    EXPECT_EQ(shown, rows("SELECT RowNum, ID, COALESCE(StoreCode::text, '') AS st, trim_scale(PurchTedad) AS i, "
                          "trim_scale(SaleTedad) AS o, trim_scale(Mondeh) AS m FROM " + card + " ORDER BY RowNum",
                          p));
    // The sum includes the brought-forward row, whose carried quantity counts as incoming.
    // COALESCE is needed because SUM over no rows gives NULL while the box shows 0.
    EXPECT_EQ(c->frmKardex->edSumIn->text(),
              value("SELECT trim_scale(COALESCE(SUM(PurchTedad), 0)) FROM " + card, p));
    EXPECT_EQ(c->frmKardex->edSumOut->text(),
              value("SELECT trim_scale(COALESCE(SUM(SaleTedad), 0)) FROM " + card, p));
    // The card opens on its last row, so the current balance is the closing one. A card without
    // rows has no current balance, and an empty text is expected.
    EXPECT_EQ(c->CurrentField("Mondeh"), bal.isEmpty() ? QString() : bal.last());
  }
}

TEST_F(KardexTest, SearchKeepsTheBroughtForwardRow) {
  TData v = goodsValues("1001", "0");
  v[dkSFactDate] = "1403/01/09";
  auto c = open(kkGoods, v);
  EXPECT_EQ(column(*c, "ID").size(), 3);  // brought forward, sale 1, sale 3
  c->frmKardex->edSearch->setText("آلفا");
  // The search is started by calling its handler here, so the checks below do not depend on the
  // edit box to trigger it.
  c->SearchTextChanged();
  // The brought-forward row stays although it does not match the search text; without it the net
  // stock below would be -1 and not 9. Its missing invoice number appears as the empty first
  // entry.
  EXPECT_EQ(column(*c, "Factor_Num"), QStringList({"", "3"}));
  EXPECT_EQ(c->frmKardex->edSumOut->text(), "1");
  EXPECT_EQ(c->frmKardex->edNetStock->text(), "9");  // 10 carried in, 1 out
  // the search stays for print and Excel until the filter is removed
  EXPECT_FALSE(c->tsql.FSearchBoxWhere.isEmpty());
  c->RemoveFilter();
  EXPECT_TRUE(c->tsql.FSearchBoxWhere.isEmpty());
  EXPECT_TRUE(c->frmKardex->edSearch->text().isEmpty());
  EXPECT_EQ(c->FData[dkGoodsCode], "1001");  // the goods stays
}

// With one item the running balance is shown. Without an item the rows mix milk and yoghurt, so
// the Mondeh column is hidden and its width goes to GoodsName.
TEST_F(KardexTest, PartyCardWithoutGoodsHidesTheBalanceAndWidensTheGoods) {
  auto one = open(kkPerson, partyValues("2", "1001"));
  TfrmKardexGoodsPerson* w1 = one->frmKardex;
  EXPECT_TRUE(w1->IsFieldVisible("Mondeh"));
  EXPECT_FALSE(w1->IsFieldVisible("HesabName"));
  EXPECT_FALSE(w1->pnlNetStock->isVisibleTo(w1));
  EXPECT_EQ(column(*one, "GoodsName").mid(1), QStringList({"شیر پاستوریزه"}));
  EXPECT_EQ(w1->windowTitle(), "کاردکس شخص");
  EXPECT_TRUE(w1->pnlFlowHeader->IsBoxShown("pnlAccount"));
  EXPECT_TRUE(w1->pnlFlowHeader->IsBoxShown("pnlMondeh"));

  auto all = open(kkPerson, partyValues("2", "0"));
  TfrmKardexGoodsPerson* w = all->frmKardex;
  EXPECT_FALSE(w->IsFieldVisible("Mondeh"));
  EXPECT_EQ(column(*all, "GoodsName").mid(1), QStringList({"ماست", "شیر پاستوریزه"}));
  // the same window gains the balance column's width once an item is chosen
  const int wide = w->FieldWidth("GoodsName");
  // The item is set both in the card's data and in the filter object, so the two agree when
  // RefreshKardex reads the rows again in the same window.
  all->FData[dkGoodsCode] = "1001";
  all->FFilter_OBJ->SetGoods("1001", "شیر پاستوریزه", {}, {});
  all->RefreshKardex();
  EXPECT_TRUE(w->IsFieldVisible("Mondeh"));
  EXPECT_EQ(w->FieldWidth("GoodsName"), wide - w->FieldWidth("Mondeh"));
}

TEST_F(KardexTest, TicksAreWrittenOnCloseAndReadAtTheNextOpening) {
  const QString folder = KardexTicks::folder();
  // The test starts from a missing folder; if one were left over, the check that opening the card
  // creates the folder and file would prove nothing.
  ASSERT_FALSE(QDir(folder).exists());
  const QString goodsFile = KardexTicks::filePath("lstKardexGoods_Chk.dat");
  {
    auto c = open(kkGoods, goodsValues("1001", "1"));
    // a missing folder and file are made, empty
    EXPECT_TRUE(QFile::exists(goodsFile));
    EXPECT_EQ(QFileInfo(goodsFile).size(), 0);
    TfrmKardexGoodsPerson* w = c->frmKardex;
    w->GotoRow(1);
    // Pop_Tik ticks the current row and steps down, from row 1 to row 2. The call with false then
    // ticks row 2, the last of the three rows.
    c->Pop_Tik();
    EXPECT_EQ(w->CurrentRow(), 2);
    c->Pop_Tik(false);
    // The card was never shown through ShowKardex, which writes the ticks when its window closes,
    // so the test has to write them itself.
    c->WriteTicks();
  }
  const QByteArray bytes = [&] {
    QFile f(goodsFile);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The file is a plain run of 32-bit little-endian row IDs without a header, in the order they
  // were ticked: two ticks make 2 x 4 = 8 bytes.
  ASSERT_EQ(bytes.size(), 8);
  const QStringList ids = rows("SELECT ID FROM tbl_Factor_Detail WHERE GoodsCode = '1001' AND StoreCode = 1 ORDER BY ID");
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), ids[0].toInt());
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 4), ids[1].toInt());
  auto again = open(kkGoods, goodsValues("1001", "1"));
  EXPECT_EQ(again->lstCheckedRows, QList<qint32>({ids[0].toInt(), ids[1].toInt()}));
  EXPECT_FALSE(again->frmKardex->Model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  // the party card has its own file
  auto party = open(kkPerson, partyValues());
  // The goods card's file holds two ticks at this point, so an empty list shows that the party
  // card does not read that file.
  EXPECT_TRUE(party->lstCheckedRows.isEmpty());

  // a damaged file is read up to its last whole entry
  struct Case {
    QByteArray content;
    QList<qint32> expected;
  };
  // Three bytes are less than one entry and give an empty list. Six bytes hold one whole entry, 5,
  // and the two bytes left over are dropped.
  const Case cases[] = {{QByteArray("\x01\x02\x03", 3), {}},
                        {QByteArray("\x05\x00\x00\x00\x07\x00", 6), {5}},
                        {QByteArray(), {}}};
  for (const Case& k : cases) {
    QFile f(goodsFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(k.content);
    f.close();
    EXPECT_EQ(KardexTicks::Read(goodsFile), k.expected);
  }
  // an empty list writes an empty file
  KardexTicks::Write(goodsFile, {});
  EXPECT_EQ(QFileInfo(goodsFile).size(), 0);
}

TEST_F(KardexTest, ShowKardexWritesTheTicksWhenTheWindowCloses) {
  auto c = std::make_unique<TKardexGoodsPerson>(nullptr, dm.get());
  TData d = goodsValues("1001", "1");
  auto t = whenShown<TfrmKardexGoodsPerson>([&](TfrmKardexGoodsPerson* w) {
    w->GotoRow(2);
    // The key press goes to the widget with the focus, so the grid must have it before Space can
    // tick the row.
    w->GridList->setFocus();
    key(Qt::Key_Space);
  });
  c->ShowKardex(kkGoods, &d);
  // One ticked row makes one entry of 4 bytes. The test never calls WriteTicks, so the file can
  // have come only from ShowKardex.
  EXPECT_EQ(QFileInfo(KardexTicks::filePath("lstKardexGoods_Chk.dat")).size(), 4);
}

TEST_F(KardexTest, EnterOpensTheRowsInvoiceButNotTheBroughtForwardRow) {
  auto c = open(kkGoods, goodsValues("1001", "1"));
  TfrmKardexGoodsPerson* w = c->frmKardex;
  QString seen;
  auto t = whenShown<TfrmKardexGoodsPerson>([&](TfrmKardexGoodsPerson*) {
    w->GotoRow(0);
    w->GridList->setFocus();
    key(Qt::Key_Return);  // ID 0: nothing opens
    QApplication::processEvents();
    // The card itself must still be the active modal window; an opened invoice would have taken
    // its place.
    EXPECT_EQ(QApplication::activeModalWidget(), w);
    w->GotoRow(2);
    // The handler is registered before the key press because the invoice window opens in answer to
    // it. Row 2 is the sale, so the title must name a sale; if no invoice opens, seen stays empty
    // and the check after exec fails.
    auto inner = whenShown<TfrmFactor_Detail>([&](TfrmFactor_Detail* f) { seen = f->windowTitle(); });
    key(Qt::Key_Return);
  });
  w->exec();
  EXPECT_TRUE(seen.contains("فروش")) << seen.toStdString();
}

TEST_F(KardexTest, AccountActivityButtonOpensThePartyCard) {
  TMainClass launcher(nullptr, dm.get());
  {
    TKarkardHesab k(nullptr, dm.get());
    // Creating the window object is not enough to offer the card. The answer is static, shared by
    // TKarkardHesab objects, and changes with FactorListEntries::Register, so this check has to
    // come before that call.
    EXPECT_FALSE(TKarkardHesab::KardexPersonOffered());
  }
  FactorListEntries::Register(launcher);
  ASSERT_TRUE(TKarkardHesab::KardexPersonOffered());
  TKarkardHesab karkard(nullptr, dm.get());
  karkard.SetValues("103", "1", "1", "2", "شرکت آلفا");
  QStringList goods;
  bool buttonShown = false;
  auto t = whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* w) {
    buttonShown = w->btnKardex->isVisible();
    auto inner = whenShown<TfrmKardexGoodsPerson>([&](TfrmKardexGoodsPerson* card) {
      for (int r = 0; r < card->Model->rowCount(); ++r) goods << card->Model->Field(r, "GoodsName").toString();
    });
    w->btnKardex->click();
  });
  karkard.ShowKarkard(false);
  EXPECT_TRUE(buttonShown);
  // The brought-forward row carries its caption in the GoodsName column, which is why it appears
  // here as the first item ahead of the two goods.
  EXPECT_EQ(goods, QStringList({"مانده از قبل", "ماست", "شیر پاستوریزه"}));
}

// ---------------------------------------------------------------- Excel and print

TEST_F(KardexTest, ExcelCaptionsAndPrintedTemplates) {
  struct Case {
    TKindKardex kind;
    TData values;
    QStringList captions;
    QString template_, third;
  };
  const Case cases[] = {
      {kkGoods, goodsValues("1001", "1"),
       {"تاریخ", "شماره فاکتور", "شرح", "حساب", "وارده", "صادره", "فی", "مانده", "کد انبار"}, "KardexGoods.fr3",
       "فاکتور خرید"},
      {kkPerson, partyValues(),
       {"تاریخ", "شماره فاکتور", "کالا", "نوع فاکتور", "وارده", "صادره", "فی", "مانده", "کد انبار"},
       "KardexPerson.fr3", "ماست"},
  };
  QTemporaryDir dir;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.template_.toStdString());
    auto c = open(k.kind, k.values);
    // Each case writes to its own file, so the second one cannot read back the workbook of the
    // first.
    excelUi.fileName = dir.filePath(k.template_ + ".xlsx");
    ASSERT_TRUE(c->ExportToExcel());
    const QMap<QString, QString> cells = testsupport::sheetCells(excelUi.fileName);
    // Captions are in sheet row 1 and column numbers start at 1, so i = 0 checks A1 and i = 8
    // checks I1. Nine captions end at column I, and the check on J1 below catches a hidden column
    // that slipped into the export.
    for (int i = 0; i < k.captions.size(); ++i)
      EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(i + 1) + "1"), k.captions[i]) << i;
    EXPECT_FALSE(cells.contains("J1"));
    // Sheet row 2 is the brought-forward row, so C3 is the third column of the first real
    // movement: the purchase's description on the goods card, the yoghurt's name on the party
    // card.
    EXPECT_TRUE(cells.value("C3").contains(k.third)) << cells.value("C3").toStdString();

    ASSERT_TRUE(c->PrintKardex(true));
    // The report is looked into through this pointer on the next lines, so the test must stop here
    // if nothing was prepared.
    ASSERT_TRUE(presenter.prepared);
    EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
    const QString pdf = dir.filePath(k.template_ + ".pdf");
    ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
    const QString text = testsupport::pdfText(pdf);
    for (const QString& s : {QString(k.kind == kkGoods ? "کاردکس کالا" : "کاردکس شخص"), QString("1403/01/01"),
                             QString("مانده از قبل")})
      EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
  }
}

}  // namespace

namespace {

TEST_F(KardexTest, WindowPicturesOfBothCards) {
  auto c = open(kkGoods, goodsValues("1001", "0"));
  // The details panel is opened and filled before the picture is taken, so that the saved image
  // shows it with the current row's data.
  c->frmKardex->pnlDetails->show();
  c->frmKardex->ShowDetailsOfCurrentRow();
  testsupport::PictureCheck pic(c->frmKardex, QSize(1600, 1000));
  pic.save("sales_kardex_goods");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(c->frmKardex->GridList, {"تاریخ", " حساب", "وارده", "صادره", "فی", "مانده"}));
  EXPECT_TRUE(pic.RightAligned(c->frmKardex->GridList, " حساب"));
  EXPECT_TRUE(pic.Readable(c->frmKardex->edNetStock));
  c->frmKardex->close();
  auto p = open(kkPerson, partyValues());
  testsupport::PictureCheck party(p->frmKardex, QSize(1600, 1000));
  party.save("sales_kardex_person");
  // The balance column is left out of this list on purpose: no item is chosen, and the party card
  // hides it then.
  EXPECT_TRUE(party.ColumnsVisible(p->frmKardex->GridList, {" نام کالا", "نوع فاکتور", "وارده", "صادره", "فی"}));
  p->frmKardex->close();
}

}  // namespace
