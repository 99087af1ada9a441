// The detailed turnover: its server function against the voucher lines, the
// brought-forward row, and the window's ticks, totals, export and print.
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmRizGardeshHesab.h"
#include "ReportFakes.h"

namespace {

using ledgertest::LedgerTest;

// Renders whatever would be previewed or designed. calls grows with each request, while texts and
// pages describe the last report alone.
struct RecordingPresenter : IReportPresenter {
  QStringList calls, texts;
  int pages = 0;
  void preview(TReport& r, QWidget*) override { keep("preview", r); }
  void design(TReport& r, QWidget*) override { keep("design", r); }
  void keep(const char* what, TReport& r) {
    calls << what;
    auto p = r.PrepareReport();
    pages = p->pageCount();
    texts.clear();
    for (int i = 0; i < p->pageCount(); ++i)
      for (const auto& item : p->pages[i].items) texts << item.text;
  }
};

using testsupport::FakeExcelUi;

class TurnoverTest : public LedgerTest {
 protected:
  // The base set-up runs first; the presenter is a member of the fixture, so all tests of this
  // class print into it.
  void SetUp() override {
    LedgerTest::SetUp();
    hooks.install(&ReportUi::setPresenter, &presenter);
  }
  void TearDown() override {
    LedgerTest::TearDown();
  }
  // Builds filter data for one account. Each kind first gets its empty value, so that no key is
  // missing, and then the account and dates are laid over it. Dates left out don't limit the
  // range.
  static TData account(const QString& k, const QString& m, const QString& t1, const QString& t2, const QString& name,
                       const QString& sDate = QString(), const QString& eDate = QString()) {
    TData d;
    for (int i = 0; i < kDataKindCount; ++i) d[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
    d[dkAccKCode] = k, d[dkAccMCode] = m, d[dkAccT1Code] = t1, d[dkAccT2Code] = t2, d[dkAccountName] = name;
    d[dkSDocDate] = sDate, d[dkEDocDate] = eDate;
    return d;
  }
  RecordingPresenter presenter;
};

// Every voucher line of the account appears once, as its own row, with the
// same amounts; the detail rows behind invoices and receipts carry no amount;
// ids are distinct and the last balance is the account's balance.
TEST_F(TurnoverTest, RowsHoldEveryVoucherLineOfTheAccount) {
  // A code of 0 means "any": 103, 0, 0, 0 covers the whole Kol account, and cost 0 applies no cost
  // centre.
  struct Case {
    int k, m, t1, t2, cost;
  };
  const Case cases[] = {{103, 1, 1, 1, 0}, {103, 1, 1, 2, 0}, {103, 0, 0, 0, 0}, {101, 1, 0, 0, 0},
                        {101, 1, 0, 0, 1}, {401, 1, 0, 0, 0}, {201, 1, 1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1.%2.%3.%4 cost %5").arg(c.k).arg(c.m).arg(c.t1).arg(c.t2).arg(c.cost).toStdString());
    const SqlParams p{{"k", c.k}, {"m", c.m}, {"t1", c.t1}, {"t2", c.t2}, {"c", c.cost}};
    // The expected rows, straight from the voucher lines. The lists are compared in order, so this
    // ORDER BY is also the order the function has to number its rows in.
    const QStringList lines = rows(
        "SELECT Sanad_Num, Comment, Bed, Bes FROM VW_Document WHERE YearCode = 1 AND (:k = 0 OR Kol = :k) "
        "AND (:m = 0 OR Moeen = :m) AND (:t1 = 0 OR FirstTaf = :t1) AND (:t2 = 0 OR SecondTaf = :t2) "
        "AND (:c = 0 OR CostCode = :c) ORDER BY Sanad_Date, Sanad_Num, ID", p);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(lines.isEmpty());
    // A unit price marks a detail row and ID 0 the brought-forward row; leaving out both keeps the
    // rows that stand for voucher lines.
    const QStringList turnover = rows(
        "SELECT Sanad_Num, Comment_Goods, Bed, Bes FROM FUN_ACC_RizGardeshHesab(1, '', '', :k, :m, :t1, :t2, :c) "
        "WHERE UnitPrice IS NULL AND ID <> 0 ORDER BY ID", p);
    EXPECT_EQ(turnover, lines);
    // detail rows only explain: no amounts of their own
    EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_RizGardeshHesab(1, '', '', :k, :m, :t1, :t2, :c) "
                    "WHERE UnitPrice IS NOT NULL AND (Bed <> 0 OR Bes <> 0)", p), "0");
    // Distinct ids with minimum 1 and maximum equal to the count can only be 1..n without a gap,
    // for example 1, 2, 3 for three rows. Detail rows are numbered along with the others.
    EXPECT_EQ(value("SELECT COUNT(*) = COUNT(DISTINCT ID) AND MIN(ID) = 1 AND MAX(ID) = COUNT(*) "
                    "FROM FUN_ACC_RizGardeshHesab(1, '', '', :k, :m, :t1, :t2, :c)", p), "true");
    // FUN_GETHesabMande takes no cost centre, so its balance can be compared only when the
    // turnover isn't narrowed by one.
    if (c.cost == 0) {
      EXPECT_EQ(value("SELECT Mondeh = FUN_GETHesabMande(1, :k, :m, :t1, :t2) FROM "
                      "FUN_ACC_RizGardeshHesab(1, '', '', :k, :m, :t1, :t2, 0) ORDER BY ID DESC LIMIT 1", p), "true");
    }
  }
  // the sale to Ali shows its goods row, the cheque receipt from Alpha its cheque
  EXPECT_EQ(rows("SELECT KindNum, Comment_Goods, Tedad, UnitName, UnitPrice, Tax FROM "
                 "FUN_ACC_RizGardeshHesab(1, '', '', 103, 1, 1, 1, 0) WHERE UnitPrice IS NOT NULL"),
            QStringList{"2|شیر پاستوریزه|3.000|کارتن|550000.00|165000"});
  // For a cheque the unit price column holds the cheque's amount, and PayID names the receipt it
  // belongs to.
  EXPECT_EQ(rows("SELECT KindNum, Kind, Comment_Goods, UnitPrice, PayID FROM "
                 "FUN_ACC_RizGardeshHesab(1, '', '', 103, 1, 1, 2, 0) WHERE UnitPrice IS NOT NULL"),
            QStringList{"3|دریافت|چک 123456 سررسید 1403/02/15|900000|2"});
}

TEST_F(TurnoverTest, LinesBeforeTheRangeFormTheBroughtForwardRow) {
  // The range starts after the sale and takes in its settlement, so the sale has to come back as a
  // balance brought forward.
  const QStringList r = rows(
      "SELECT ID, XDate, Comment_Goods, Bed, Bes, Mondeh, SanadID FROM "
      "FUN_ACC_RizGardeshHesab(1, '1403/01/11', '1403/01/20', 103, 0, 0, 0, 0) ORDER BY ID");
  ASSERT_EQ(r.size(), 2);
  // The brought-forward row has ID 0, sorts first, carries the start date of the range and belongs
  // to no voucher (SanadID 0).
  EXPECT_EQ(r[0], "0|1403/01/11|مانده از قبل|1650000|0|1650000|0");
  // The running balance starts from the brought-forward row: 1,650,000 - 1,650,000 = 0.
  EXPECT_TRUE(r[1].startsWith("1|1403/01/12|تسویه فاکتور|0|1650000|0|")) << r[1].toStdString();
  // nothing before the start: no brought-forward row
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_RizGardeshHesab(1, '1403/01/01', '', 103, 0, 0, 0, 0) WHERE ID = 0"),
            "0");
  // a credit balance brought forward goes to the credit side
  EXPECT_EQ(rows("SELECT Bed, Bes, Mondeh FROM FUN_ACC_RizGardeshHesab(1, '1403/02/01', '', 301, 1, 0, 0, 0)"),
            QStringList{"0|600000000|-600000000"});
}

TEST_F(TurnoverTest, WindowTicksAddUpAndTotalsMatch) {
  TRizGardeshHesab riz(nullptr, dm.get());
  riz.SetValues(account("103", "1", "1", "1", "علی رضایی"));
  bool ran = false;
  whenShown<TfrmRizGardeshHesab>([&](TfrmRizGardeshHesab* f) {
    TDBGrid* g = f->DBGridList;
    // The sale, its goods row and the settlement. The goods row has no amounts, so each side adds
    // up to a single 1,650,000.
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(f->lblSumBed->text(), "1,650,000");
    EXPECT_EQ(f->lblSumBes->text(), "1,650,000");
    EXPECT_EQ(f->lblSumMondeh->text(), "0");
    EXPECT_EQ(g->CurrentViewRow(), 2);  // the list opens on its last row
    // isVisibleTo asks whether the panel would show within the window, whether or not the window
    // itself is on screen.
    EXPECT_FALSE(f->pnlTik->isVisibleTo(f));
    // the contact data of the party
    EXPECT_EQ(riz.sMobile, "09121234567");
    EXPECT_TRUE(f->pnlAccount->isVisibleTo(f));
    EXPECT_FALSE(f->pnlMobile->isVisibleTo(f));
    EXPECT_FALSE(f->pnlCost->isVisibleTo(f));

    // Ticks the goods row as well: it counts towards the 3 but adds nothing to either sum.
    riz.Pop_CheckAll(true);
    EXPECT_EQ(riz.lstCheckedRows.size(), 3);
    EXPECT_EQ(f->lblTikBed->text(), "1,650,000");
    EXPECT_EQ(f->lblTikBes->text(), "1,650,000");
    EXPECT_EQ(f->lblTikCount->text(), " 3 ) ");
    riz.Pop_CheckAll(false);
    EXPECT_TRUE(riz.lstCheckedRows.isEmpty());
    EXPECT_FALSE(f->pnlTik->isVisibleTo(f));

    // one row ticked and unticked again: the panel goes away
    g->GotoViewRow(0);
    // Toggles the tick of the current row; with true the list then moves on to the next row, with
    // false it stays. The calls below depend on that position.
    riz.Pop_SingleCheckOnRows(true);
    EXPECT_EQ(g->CurrentViewRow(), 1);
    EXPECT_TRUE(f->pnlTik->isVisibleTo(f));
    EXPECT_EQ(f->lblTikBed->text(), "1,650,000");
    // Debit less credit of the ticked rows: 1,650,000 - 0.
    EXPECT_EQ(f->lblTikDiff->text(), "1,650,000");
    EXPECT_TRUE(riz.IsRowTicked(0));
    EXPECT_FALSE(riz.IsRowTicked(1));
    // the goods row: nothing to add, but it is a tick of its own
    riz.Pop_SingleCheckOnRows(false);
    EXPECT_EQ(riz.lstCheckedRows.size(), 2);
    EXPECT_EQ(f->lblTikBed->text(), "1,650,000");
    // Still on the goods row, so this second call takes its tick away again.
    riz.Pop_SingleCheckOnRows(false);
    // Back to the first row, the one still ticked; toggling any other row would add a tick
    // instead.
    g->GotoViewRow(0);
    riz.Pop_SingleCheckOnRows(false);
    EXPECT_TRUE(riz.lstCheckedRows.isEmpty());
    EXPECT_FALSE(f->pnlTik->isVisibleTo(f));
    EXPECT_EQ(f->lblTikBed->text(), "0");

    // highlighting one row kind
    f->cmbRowKind->setCurrentIndex(2);
    // Picking a kind switches the highlighting on, and the index of the box is taken as the kind.
    EXPECT_TRUE(f->bSelectRow);
    EXPECT_EQ(f->iSelectKind, 2);
    ran = true;
  });
  riz.ShowRizGardeshHesab(false);
  EXPECT_TRUE(ran);
}

// This account has no lines. The totals must read "0" rather than stay blank, and the commands
// must cope with a list that has no current row.
TEST_F(TurnoverTest, EmptyResultLeavesZeroTotals) {
  TRizGardeshHesab riz(nullptr, dm.get());
  riz.SetValues(account("601", "2", "2", "0", "آب و برق"));
  bool ran = false;
  whenShown<TfrmRizGardeshHesab>([&](TfrmRizGardeshHesab* f) {
    EXPECT_EQ(f->DBGridList->RowCount(), 0);
    EXPECT_EQ(f->lblSumMondeh->text(), "0");
    riz.Pop_OpenOtherForms(true);  // nothing to open
    riz.Pop_CheckAll(true);
    EXPECT_EQ(f->lblTikBed->text(), "0");
    ran = true;
  });
  riz.ShowRizGardeshHesab(false);
  EXPECT_TRUE(ran);
}

TEST_F(TurnoverTest, ExportAndPrintCarryTheRows) {
  QTemporaryDir dir;
  FakeExcelUi ui;
  // The export takes its target file from this object, so the test can look for the file
  // afterwards.
  ui.fileName = dir.filePath("riz.xlsx");
  testsupport::HookGuard scoped;
  scoped.install(&ExcelExportUi::setUi, &ui);
  TRizGardeshHesab riz(nullptr, dm.get());
  // Dates are given here so that the print has a start date to show.
  riz.SetValues(account("103", "1", "1", "2", "شرکت آلفا", "1403/01/01", "1403/12/30"));
  bool ran = false;
  whenShown<TfrmRizGardeshHesab>([&](TfrmRizGardeshHesab* f) {
    EXPECT_EQ(f->DBGridList->RowCount(), 2);
    EXPECT_TRUE(riz.Pop_ExportTableToExcel());
    EXPECT_TRUE(QFile::exists(ui.fileName));
    riz.Pop_Print(true);
    // Exactly one entry: true asks for the preview, not the designer, and the export before it did
    // not go through the presenter.
    ASSERT_EQ(presenter.calls, QStringList{"preview"});
    EXPECT_TRUE(presenter.texts.contains("شرکت آلفا"));
    EXPECT_TRUE(presenter.texts.contains("1403/01/01"));
    EXPECT_TRUE(presenter.texts.contains("09351112233"));
    // The text of a detail row, so the print carries the explaining rows as well as the voucher
    // lines.
    EXPECT_TRUE(presenter.texts.contains("چک 123456 سررسید 1403/02/15"));
    EXPECT_TRUE(presenter.texts.contains("1,000,000")) << presenter.texts.join(" | ").toStdString();
    ran = true;
  });
  riz.ShowRizGardeshHesab(false);
  EXPECT_TRUE(ran);
  EXPECT_EQ(TRizGardeshHesab::ExcelCaptions().size(), 11);
}

// A cost centre narrows the rows; removing the filter keeps the account and
// drops the cost centre.
TEST_F(TurnoverTest, RemovingTheFilterKeepsTheAccount) {
  TRizGardeshHesab riz(nullptr, dm.get());
  TData d = account("101", "1", "0", "0", "صندوق");
  // Added on top of the account, so that there is a filter to remove.
  d[dkCostCode] = "1", d[dkCostName] = "دفتر مرکزی";
  riz.SetValues(d);
  bool ran = false;
  whenShown<TfrmRizGardeshHesab>([&](TfrmRizGardeshHesab* f) {
    // One of the account's lines belongs to this cost centre, and the window shows its name in a
    // panel of its own.
    EXPECT_EQ(gridColumn(f->DBGridList, "Comment_Goods"), QStringList{"پرداخت اجاره"});
    EXPECT_TRUE(f->pnlCost->isVisibleTo(f));
    EXPECT_EQ(f->lblCost->text(), "دفتر مرکزی");
    // Reloads the open window: the checks below find the new data, the hidden panel and the longer
    // list in the same form.
    riz.Pop_RemoveFilter();
    EXPECT_EQ(riz.FData[dkCostCode], "0");
    EXPECT_EQ(riz.FData[dkAccKCode], "101");
    EXPECT_EQ(riz.FData[dkAccMCode], "1");
    EXPECT_FALSE(f->pnlCost->isVisibleTo(f));
    // the four lines of the cash box, and the cheque of the receipt behind voucher 5
    EXPECT_EQ(f->DBGridList->RowCount(), 5);
    EXPECT_EQ(f->lblSumMondeh->text(), "481,750,000");
    ran = true;
  });
  riz.ShowRizGardeshHesab(false);
  EXPECT_TRUE(ran);
}

TEST_F(TurnoverTest, WithoutTheRightNothingOpens) {
  // Comes before the turnover is created and shown, so that the narrowed rights are in force when
  // it is asked to open.
  restrictUser("(7, 4006, 0, NULL, NULL, NULL)");
  TRizGardeshHesab riz(nullptr, dm.get());
  riz.SetValues(account("103", "1", "1", "1", "علی رضایی"));
  // Here the callback is the failure: it runs only if the window opens in spite of the missing
  // right.
  auto t = whenShown<TfrmRizGardeshHesab>([](TfrmRizGardeshHesab*) { ADD_FAILURE() << "the window opened"; });
  riz.ShowRizGardeshHesab(false);
  // The awaited window never came, so the pending watch has to be withdrawn by hand.
  cancel(t);
  // The refusal must not be silent: the user gets a message.
  EXPECT_FALSE(answers.entries.isEmpty());
}

}  // namespace
