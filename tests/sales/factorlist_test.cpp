// The invoice list: the filter's table of conditions, the number search, ticks
// and their sums through filter changes, settlement by invoice kind, the row
// actions, Excel and print.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "ReportFakes.h"
#include "SalesFixture.h"
#include "PictureCheck.h"
#include "TestFiles.h"
#include "accountcard/TfrmAccountCard.h"
#include "controls/TEditBox.h"
#include "excel/TExcelOprations_Thread.h"
#include "factorlist/FactorListEntries.h"
#include "factorlist/TFactoreList.h"
#include "factorlist/TfrmFactorr_List.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "launcher/TMainClass.h"
#include "report/ReportUi.h"
#include "turnover/TfrmKarkardHesab.h"

namespace {

using salestest::SalesTest;

class FactorListTest : public SalesTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked here
  // before anything is built on the base.
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    // Printing ends in presenter and the workbook path comes from excelUi, so the tests inspect
    // the results without a user at a dialog.
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
    // Zoom and main window size are fixed, so the layout checks do not depend on the screen the
    // tests run on.
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
  }

  // The values a report or the dialog would give: title 1 over the whole year.
  static TData values(int title = 1) {
    TData d;
    d[dkYearCode] = "1";
    d[dkTitleCode] = QString::number(title);
    d[dkTitleName] = title == 1 ? "فاکتور فروش" : "فاکتور";
    d[dkSFactDate] = "1403/01/01";
    d[dkEFactDate] = "1403/12/30";
    // 0 to 0 means no limit on the number: with these values the whole-year case still lists
    // invoices 1, 2 and 3.
    d[dkSFactNum] = "0";
    d[dkEFactNum] = "0";
    return d;
  }

  // A list read with the values, its window built but not shown.
  std::unique_ptr<TFactoreList> open(const TData& d) {
    auto l = std::make_unique<TFactoreList>(nullptr, dm.get());
    l->SetValues(d);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns the list.
    EXPECT_TRUE(l->OpenList(false));
    l->FData = d;  // exactly these values, whatever the dialog made of them
    // The rows are read again because FData was replaced after OpenList.
    l->FillADOQuery();
    return l;
  }

  // Reads the numbers in the model's row order, so the result checks sorting as well as filtering.
  static QStringList numbers(const TFactoreList& l) {
    QStringList out;
    const TPagedListModel* m = l.FForm_FactoreList->Model;
    for (int r = 0; r < m->rowCount(); ++r) out << m->Field(r, "Factor_Num").toString();
    return out;
  }
  // Moves the cursor by invoice number, since row positions change with sort and filter. The check
  // catches a number that is not in the list, but a failed ASSERT leaves only this helper and the
  // calling test runs on.
  static void go(TFactoreList& l, const QString& number) {
    TfrmFactorr_List* f = l.FForm_FactoreList;
    f->GotoRow(f->Model->FindLocate(number));
    ASSERT_EQ(l.CurrentField("Factor_Num"), number);
  }
  // An invoice header of a title with one row, straight into the tables.
  void invoice(qint64 id, int title, qint64 number, const QString& date, const QString& qty = "1",
               const QString& price = "100000") {
    // The invoice always goes into year 1 and to party 103/1/1/1, with no header discount. The id
    // must not clash with the seeded invoices, such as 102 to 104.
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2, TotalDiscont, UserID_REG) VALUES (:id, 1, :n, :d, :t, 103, 1, 1, 1, 0, 1)",
         {{"id", id}, {"n", number}, {"d", date}, {"t", title}});
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
         "VALUES (:id, 1, 1, 0, '1002', 2, :q::numeric, :p::numeric)",
         {{"id", id}, {"q", qty}, {"p", price}});
  }

  // Members, not locals of SetUp, because the hooks keep their addresses for the whole test.
  testsupport::RecordingPresenter presenter;
  testsupport::FakeExcelUi excelUi;
};

// ---------------------------------------------------------------- the filter

TEST_F(FactorListTest, FilterValuesChooseTheInvoices) {
  // sale 2 is on the workshop's cost centre; sale 3 registered by another user
  exec("UPDATE tbl_Factor_Detail SET CostCode = 2 WHERE FactorID = 103");
  exec("INSERT INTO tbl_Users (UserID, UserName, IsAdmin) VALUES (7, 'clerk', 0)");
  exec("UPDATE tbl_Factor_Header SET UserID_REG = 7 WHERE FactorID = 104");
  // Each case changes the default values through set; expected is the invoice numbers in list
  // order, joined by commas, and empty when no row may match.
  struct Case {
    const char* what;
    std::function<void(TData&)> set;
    const char* expected;
  };
  // Conditions add up: centre 2 alone finds invoice 2, but its 1,050,000 lies above an upper
  // amount of 1,000,000, so both together find nothing. A party whose first two codes are 0 does
  // not filter, even with detail codes set.
  const Case cases[] = {
      {"the whole year", [](TData&) {}, "1,2,3"},
      {"dates", [](TData& d) { d[dkSFactDate] = "1403/01/12", d[dkEFactDate] = "1403/01/31"; }, "2,3"},
      {"one day", [](TData& d) { d[dkSFactDate] = d[dkEFactDate] = "1403/01/15"; }, "2"},
      {"numbers", [](TData& d) { d[dkSFactNum] = "2", d[dkEFactNum] = "3"; }, "2,3"},
      {"amount before discount",
       [](TData& d) { d[dkSMoney] = "1000000", d[dkEMoney] = "5000000"; }, "1,2"},
      {"upper amount 0 ignored", [](TData& d) { d[dkSMoney] = "700000", d[dkEMoney] = "0"; }, "1,2,3"},
      {"party", [](TData& d) { d[dkAccKCode] = "103", d[dkAccMCode] = "1", d[dkAccT1Code] = "1", d[dkAccT2Code] = "2"; },
       "2,3"},
      {"only a first detail part",
       [](TData& d) { d[dkAccKCode] = "0", d[dkAccMCode] = "0", d[dkAccT1Code] = "1", d[dkAccT2Code] = "2"; },
       "1,2,3"},
      {"user", [](TData& d) { d[dkUserID] = "7"; }, "3"},
      {"cost centre", [](TData& d) { d[dkCostCode] = "2"; }, "2"},
      {"cost centre and amount", [](TData& d) { d[dkCostCode] = "2", d[dkSMoney] = "0", d[dkEMoney] = "1000000"; }, ""},
      {"another title", [](TData& d) { d[dkTitleCode] = "2"; }, "1"},
      {"another year", [](TData& d) { d[dkYearCode] = "2"; }, ""},
  };
  // A new list for each case, so no condition carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TData d = values();
    c.set(d);
    auto l = open(d);
    EXPECT_EQ(numbers(*l).join(','), c.expected);
  }
}

TEST_F(FactorListTest, RowsCarryTheViewsSumsAndTheDerivedColumns) {
  // One discount is on the header and the other on the goods row, so the total of 150,000 proves
  // that both are counted.
  exec("UPDATE tbl_Factor_Header SET TotalDiscont = 50000 WHERE FactorID = 102");
  exec("UPDATE tbl_Factor_Detail SET GoodsDiscont = 100000 WHERE FactorID = 102");
  auto l = open(values());
  go(*l, "1");
  // 3 x 550,000 less 100,000 + 50,000, tax 165,000; settled in cash by receipt 1
  EXPECT_EQ(l->CurrentField("Sum_BefDis"), "1650000");
  EXPECT_EQ(l->CurrentField("Sum_TotalDiscont"), "150000");
  EXPECT_EQ(l->CurrentField("Sum_AfterTotalDis"), "1500000");
  // Net is the amount after discount plus tax: 1,500,000 + 165,000 = 1,665,000.
  EXPECT_EQ(l->CurrentField("Net_Factor"), "1665000");
  EXPECT_EQ(l->CurrentField("PayID"), "1");
  TfrmFactorr_List* f = l->FForm_FactoreList;
  const int net = f->Model->ColumnOfField("Net_Factor");
  // The field holds plain digits, while the cell's display text has thousands separators.
  EXPECT_EQ(f->Model->index(f->CurrentRow(), net).data().toString(), "1,665,000");
  // the cursor starts on the last invoice
  auto again = open(values());
  EXPECT_EQ(again->CurrentField("Factor_Num"), "3");
}

TEST_F(FactorListTest, NumberSearchComparesTheNumberAsText) {
  // Ids become 212, 312, 320 and 205, clear of the seeded ones. Number 5 is there to be filtered
  // out.
  for (qint64 n : {12, 112, 120, 5}) invoice(200 + n, 1, n, "1403/02/01");
  auto l = open(values());
  // The search changes the query held in tsql; FillADOQuery then reads the rows. The text may
  // stand anywhere in the number, so 12, 112 and 120 match while 1, 2, 3 and 5 do not.
  l->NumberSearch(l->tsql, "12");
  l->FillADOQuery();
  EXPECT_EQ(numbers(*l).join(','), "12,112,120");
  // wildcards are typed text
  l->NumberSearch(l->tsql, "%");
  l->FillADOQuery();
  // As a wildcard % would match every invoice; as typed text it matches none, since no number
  // contains it.
  EXPECT_EQ(numbers(*l).join(','), "");
  // the print and Excel leave the search out
  l->NumberSearch(l->tsql, "12");
  // Invoice 1 does not contain 12, so its amount on the page shows that the search was not
  // applied.
  ASSERT_TRUE(l->PrintList(true));
  const QString page = presenter.prepared->pageText(0);
  EXPECT_TRUE(page.contains("1,650,000")) << page.toStdString();  // invoice 1
}

TEST_F(FactorListTest, TitleClickSortsOnTheServerKeepingTheInvoice) {
  auto l = open(values());
  TfrmFactorr_List* f = l->FForm_FactoreList;
  go(*l, "2");
  l->TitleClick(f->Model->ColumnOfField("Net_Factor"));
  // The first click sorts ascending: invoice 2 has a net of 1,155,000 and invoice 1 has 1,815,000,
  // so 1 comes last. A second click on the same column reverses the order.
  EXPECT_EQ(numbers(*l).join(','), "3,2,1");
  // The cursor follows the invoice through the new read instead of staying at a row position.
  EXPECT_EQ(l->CurrentField("Factor_Num"), "2");
  l->TitleClick(f->Model->ColumnOfField("Net_Factor"));
  EXPECT_EQ(numbers(*l).join(','), "1,2,3");
  l->TitleClick(f->Model->ColumnOfField("HesabName"));
  EXPECT_EQ(numbers(*l).first(), "2");  // the Alpha invoices sort together
  l->TitleClick(0);                     // the tick column does not sort
  EXPECT_EQ(numbers(*l).first(), "2");
}

// ---------------------------------------------------------------- ticks

TEST_F(FactorListTest, TicksAndSumsSurviveFilterRemoveFilterAndRefresh) {
  // Gives invoice 1 a row discount, so that the discount sum is not zero and a lost tick would
  // show in it.
  exec("UPDATE tbl_Factor_Detail SET GoodsDiscont = 50000 WHERE FactorID = 102");
  auto l = open(values());
  TfrmFactorr_List* f = l->FForm_FactoreList;
  EXPECT_TRUE(f->pnlTik->isHidden());
  go(*l, "1");
  // Without an argument the tick also moves the cursor to the next row, so two calls in a row tick
  // invoices 1 and 2.
  l->Pop_SingleCheckOnRows();
  EXPECT_EQ(l->CurrentField("Factor_Num"), "2");  // moved on
  l->Pop_SingleCheckOnRows();
  EXPECT_FALSE(f->pnlTik->isHidden());
  // Reads the labels anew at each call, so one expected text can be compared after every change of
  // the list.
  auto sums = [&] {
    return QStringList{f->lblSumAllDis_Tik->text(), f->lblSumTaxs_Tik->text(), f->lblSumAfterDis_Tik->text(),
                       f->lblCountTik->text()}
        .join('|');
  };
  // Invoice 1 gives 50,000 discount, 165,000 tax and 1,600,000 after discount; invoice 2 gives 0,
  // 105,000 and 1,050,000. The last sum leaves tax out: 1,600,000 + 1,050,000 = 2,650,000.
  const QString both = "50,000|270,000|2,650,000| تیک خورده ها ( 2 ) ";
  EXPECT_EQ(sums(), both);
  // The tick is drawn as the icon of column 0; an unticked row has a null icon.
  EXPECT_FALSE(f->Model->index(f->Model->FindLocate("1"), 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(f->Model->index(f->Model->FindLocate("3"), 0).data(Qt::DecorationRole).value<QIcon>().isNull());

  // a filter that leaves invoice 1 out: its tick still counts
  auto t = whenShown<TfrmMainFilter>([l = l.get()](TfrmMainFilter* d) {
    // This runs while the dialog is open, so it has to be set up before FilterAgain is called.
    l->FFilter_OBJ->SetFactNumber("2", "3");
    d->btnOK->click();
  });
  l->FilterAgain();
  EXPECT_EQ(numbers(*l).join(','), "2,3");
  // Invoice 1 is no longer among the rows, so the sums cannot come from the visible rows alone.
  EXPECT_EQ(sums(), both);
  l->RemoveFilter();
  EXPECT_EQ(numbers(*l).join(','), "1,2,3");
  EXPECT_EQ(sums(), both);
  l->Refresh();
  EXPECT_EQ(sums(), both);
  EXPECT_FALSE(f->Model->index(f->Model->FindLocate("2"), 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  // the same invoice twice: back to what it was
  go(*l, "2");
  // With false the cursor stays where it is, so the next call acts on invoice 2 again and restores
  // the tick.
  l->Pop_SingleCheckOnRows(false);
  EXPECT_EQ(sums(), "50,000|165,000|1,600,000| تیک خورده ها ( 1 ) ");
  l->Pop_SingleCheckOnRows(false);
  EXPECT_EQ(sums(), both);
  // Clearing must empty the list of ticked rows, set the sums back to 0 and hide the panel.
  l->ClearAllTicks();
  EXPECT_TRUE(f->pnlTik->isHidden());
  EXPECT_TRUE(l->lstCheckedRows.isEmpty());
  EXPECT_EQ(f->lblSumAfterDis_Tik->text(), "0");
}

// ---------------------------------------------------------------- settlement

TEST_F(FactorListTest, SettlementByInvoiceKind) {
  std::vector<TFactorSettlement> calls;
  // The hook takes the place of the settlement itself: it records what the list passes on and
  // reports success.
  hooks.set(TFactors::SettlementHook, [&](const TFactorSettlement& s) {
    calls.push_back(s);
    return true;
  });
  invoice(301, 3, 1, "1403/02/01");  // purchase return
  invoice(302, 4, 1, "1403/02/01");  // sales return
  invoice(303, 6, 1, "1403/02/01");  // store addition: no settlement
  struct Case {
    int title;
    const char* number;
    int payment;  // 1 payment, 0 receipt, -1 refused
    const char* payID;
  };
  // Titles 1 and 3 bring money in and give a receipt; 2 and 4 give a payment. Sale 1 already has
  // receipt 1, so its id is passed on, while an unsettled invoice passes an empty one.
  const Case cases[] = {{1, "1", 0, "1"}, {1, "2", 0, ""}, {2, "1", 1, ""}, {3, "1", 0, ""}, {4, "1", 1, ""},
                        {6, "1", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Calls and messages outlive a case, so both are cleared before the next one is counted.
    calls.clear();
    answers.entries.clear();
    auto l = open(values(c.title));
    go(*l, c.number);
    l->Settlement();
    if (c.payment < 0) {
      // An unknown kind must stop before the hook is reached and leave just the error message.
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(answers.texts(), QStringList{"در یافتن نوع فاکتور خطایی رخ داده است!"});
      continue;
    }
    // Fatal, because the lines below read calls[0], which does not exist if nothing was called.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bPayment, c.payment == 1);
    EXPECT_EQ(calls[0].sPAYID, c.payID);
    EXPECT_EQ(calls[0].FactorID, l->CurrentField("FactorID"));
    // The amount to settle is the net one, tax included.
    EXPECT_EQ(calls[0].currMoneyShouldPayRec.toString(), l->CurrentField("Net_Factor"));
    EXPECT_EQ(calls[0].sDefault_K, l->CurrentField("Hesab_K"));
    EXPECT_EQ(calls[0].sDefault_T2, l->CurrentField("Hesab_T2"));
  }
}

// ---------------------------------------------------------------- row actions

TEST_F(FactorListTest, EnterOpensTheInvoiceAndShiftKeysTheAccount) {
  auto l = open(values());
  TfrmFactorr_List* f = l->FForm_FactoreList;
  QString seen;
  // exec blocks until the window closes, so the key presses are prepared here and run once it is
  // shown.
  auto t = whenShown<TfrmFactorr_List>([&](TfrmFactorr_List* w) {
    go(*l, "2");
    // The keys are meant for the grid, so it needs the focus first.
    w->DBGridList->setFocus();
    auto inner = whenShown<TfrmFactor_Detail>([&](TfrmFactor_Detail* d) { seen = d->windowTitle(); });
    key(Qt::Key_Return);
    EXPECT_FALSE(seen.isEmpty());
    bool karkard = false;
    auto k = whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* d) {
      karkard = true;
      EXPECT_TRUE(d->isModal());
    });
    key(Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_TRUE(karkard);
    key(Qt::Key_F4, Qt::ShiftModifier);
    bool card = false;
    // The account card is looked for among the open top-level windows after the key returns, and
    // closed so that it does not stay open behind the test.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<TfrmAccountCard*>(top); c && c->isVisible()) {
        card = true;
        c->close();
      }
    EXPECT_TRUE(card);
  });
  f->exec();
  EXPECT_TRUE(seen.contains("فروش")) << seen.toStdString();
}

// ---------------------------------------------------------------- header, Excel, print

TEST_F(FactorListTest, HeaderShowsTheSetValuesAndGrowsWithThem) {
  TData d = values();
  auto l = open(d);
  THeaderBoxPanel* h = l->FForm_FactoreList->pnlFlowHeader;
  // The header is built from FData when this is called, so it must be called again after FData
  // changes.
  l->OrgenizeFields_View();
  EXPECT_EQ(l->iNumShowDataPanel, 3);  // the two ranges and the title
  EXPECT_TRUE(h->IsBoxShown("pnlTitle"));
  EXPECT_FALSE(h->IsBoxShown("pnlAccount"));
  EXPECT_FALSE(h->IsBoxShown("pnlMoney"));
  // Kept to compare with the height once more boxes are shown in a 700 pixel wide window.
  const int low = h->height();
  l->FData[dkAccKCode] = "103", l->FData[dkAccMCode] = "1", l->FData[dkAccountName] = "علی رضایی";
  l->FData[dkSMoney] = "1", l->FData[dkEMoney] = "9";
  l->FData[dkCostCode] = "1", l->FData[dkCostName] = "دفتر";
  l->FData[dkUserID] = "1", l->FData[dkUserName] = "admin";
  l->FForm_FactoreList->resize(700, 600);
  l->OrgenizeFields_View();
  EXPECT_EQ(l->iNumShowDataPanel, 8);
  EXPECT_EQ(h->BoxValue("pnlAccount"), "علی رضایی");
  EXPECT_GT(h->height(), low);
}

TEST_F(FactorListTest, ExcelHasTheEighteenCaptionsInOrder) {
  QTemporaryDir dir;
  excelUi.fileName = dir.filePath("list.xlsx");
  auto l = open(values());
  // The search is set but the rows are not read again; invoice 1 in A2 below shows that the export
  // does not use it.
  l->NumberSearch(l->tsql, "3");  // the workbook leaves the search out
  ASSERT_TRUE(l->ExportToExcel());
  const QMap<QString, QString> cells = testsupport::sheetCells(excelUi.fileName);
  const QStringList captions{"شماره فاکتور", "تاریخ فاکتور", "نام حساب", "مجموع قبل از تخفیف",
                             "مجموع تخفیف(ردیفی+کلی)", "مجموع بعد از تخفیف", "مالیات", "مجموع نقدی",
                             "مجموع کارتخوان", "مجموع چک", "شماره", "شرح فاکتور", "کاربر صادر کننده",
                             "تاریخ ثبت", "زمان ثبت", "کاربر اصلاح کننده", "تاریخ اصلاح", "زمان اصلاح"};
  // Column numbers start at 1, so c = 0 is A1 and the eighteenth caption is R1. Column 19 must
  // have no caption.
  for (int c = 0; c < captions.size(); ++c)
    EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(c + 1) + "1"), captions[c]) << c;
  EXPECT_FALSE(cells.contains(TExcelOprations_Thread::ColumnLetters(19) + "1"));
  EXPECT_EQ(cells.value("A2"), "1");
  // Row 1 holds the captions, so the three invoices fill rows 2 to 4.
  EXPECT_EQ(cells.value("A4"), "3");
  // The amount is written as plain digits, without the separators shown in the grid.
  EXPECT_EQ(cells.value("D2"), "1650000");
  const QString workbook = QString::fromUtf8(testsupport::zipMember(excelUi.fileName, "xl/workbook.xml"));
  EXPECT_TRUE(workbook.contains("name=\"لیست فاکتور فروش\"")) << workbook.toStdString();
}

TEST_F(FactorListTest, PrintsTheListTemplateAsPdf) {
  // Set before printing, since the company name is expected in the finished page.
  dm->sCompamy_Name_ReportTitle = "شرکت آزمایشی";
  auto l = open(values());
  ASSERT_TRUE(l->PrintList(true));
  // Checked before the report is used through the pointer.
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("FactoreList.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  const QString text = testsupport::pdfText(pdf);
  // The text is read back from the PDF itself: 1,650,000 and 1,050,000 are the amounts of invoices
  // 1 and 2.
  for (const char* s : {"لیست فاکتورها", "شرکت آزمایشی", "1403/01/01", "1,650,000", "1,050,000", "3,300,000"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// ---------------------------------------------------------------- launcher

TEST_F(FactorListTest, ReportRowActionListsThatDaysInvoicesOfItsTitle) {
  TMainClass launcher(nullptr, dm.get());
  // Registers the list's entries with the launcher before they are called below.
  FactorListEntries::Register(launcher);
  TData d;
  d[dkYearCode] = "1";
  // The same day at both ends is a range of one day, which holds only invoice 2.
  d[dkSFactDate] = d[dkEFactDate] = "1403/01/15";
  d[dkTitleCode] = "1";
  d[dkTitleName] = "فاکتور فروش";
  QStringList seen;
  auto t = whenShown<TfrmFactorr_List>([&](TfrmFactorr_List* w) {
    for (int r = 0; r < w->Model->rowCount(); ++r) seen << w->Model->Field(r, "Factor_Num").toString();
  });
  launcher.Entries.Show_FactorList_ByData(d);
  EXPECT_EQ(seen.join(','), "2");
  // the menu entry needs an invoice title: the dialog refuses to close without one
  bool refused = false;
  auto f = whenShown<TfrmMainFilter>([&](TfrmMainFilter* dialog) {
    dialog->btnOK->click();
    // Noted while the dialog is still open: it must stay visible after OK and have given a
    // message.
    refused = dialog->isVisible() && !answers.entries.isEmpty();
    // Cancel ends the refused dialog, so that Show_FactorList can return.
    dialog->btnCancel->click();
  });
  launcher.Show_FactorList();
  EXPECT_TRUE(refused);
}

}  // namespace

namespace {

TEST_F(FactorListTest, WindowPictureShowsTheAmountsAndTheTicks) {
  exec("UPDATE tbl_Factor_Header SET FactorComment = 'تحویل در محل' WHERE FactorID = 103");
  TData d = values();
  // Account code 0 means no party, so all the invoices stay in the list.
  d[dkAccKCode] = "0";
  auto l = open(d);
  go(*l, "2");
  // Ticks invoice 2 without moving on, so that the panel with the sums is visible in the picture.
  l->Pop_SingleCheckOnRows(false);
  testsupport::PictureCheck pic(l->FForm_FactoreList, QSize(1600, 1000));
  pic.save("sales_factorlist");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(l->FForm_FactoreList->DBGridList,
                                 {"شماره فاکتور", "حساب", "قبل از تخفیف", "مالیات", "خالص فاکتور", "نقدی"}));
  EXPECT_TRUE(pic.RightAligned(l->FForm_FactoreList->DBGridList, "حساب"));
  EXPECT_TRUE(pic.Visible(l->FForm_FactoreList->pnlTik));
  EXPECT_TRUE(pic.Readable(l->FForm_FactoreList->lblSumAfterDis_Tik));
  l->FForm_FactoreList->close();
}

}  // namespace
