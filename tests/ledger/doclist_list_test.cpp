// The voucher list: rows and totals against the voucher lines, the filter and
// the number search, opening a voucher and coming back, Excel and print.
#include <QFile>
#include "TestFiles.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <zip.h>

#include "LedgerFixture.h"
#include "controls/TEditBox.h"
#include "doclist/TDocumentList.h"
#include "forms/TPagedListModel.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "ReportFakes.h"

using ledgertest::LedgerTest;

namespace {

using testsupport::FakeExcelUi;

using testsupport::zipMember;

// The first sheet's cells by reference ("A1" -> text).

using testsupport::RecordingPresenter;

class DocListTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت آزمایشی");
    ledgertest::makeScratchTables(*dm);  // the voucher window works on this computer's voucher scratch table
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
  }
  void TearDown() override {
    LedgerTest::TearDown();
  }
  // A list read with the given filter values (year of the seeded company).
  std::unique_ptr<TDocumentList> readList(const QString& sNum = "0", const QString& eNum = "0",
                                          const QString& sDate = {}, const QString& eDate = {},
                                          const QString& year = "1") {
    auto l = std::make_unique<TDocumentList>(nullptr, dm.get());
    l->FData[dkYearCode] = year;
    l->FData[dkSDocNum] = sNum;
    l->FData[dkEDocNum] = eNum;
    l->FData[dkSDocDate] = sDate;
    l->FData[dkEDocDate] = eDate;
    l->ReadDocumentList();
    return l;
  }
  static QStringList numbers(const TDocumentList& l) {
    QStringList out;
    const TPagedListModel* m = l.FForm_DocumentList->Model;
    for (int r = 0; r < m->rowCount(); ++r) out << m->Field(r, "Sanad_Num").toString();
    return out;
  }
  // Every row of the list as the grid shows its columns, joined by "|".
  static QStringList shown(const TDocumentList& l, const QStringList& fields) {
    QStringList out;
    const TPagedListModel* m = l.FForm_DocumentList->Model;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (const QString& f : fields) cells << m->index(r, m->ColumnOfField(f)).data().toString();
      out << cells.join('|');
    }
    return out;
  }

  RecordingPresenter presenter;
  FakeExcelUi excelUi;
};

TEST_F(DocListTest, RowsAndTotalsAreTheVoucherLines) {
  auto l = readList();
  // the same figures straight from the tables
  const QStringList expected = rows(
      "SELECT H.Sanad_Num, H.Sanad_Date, SUM(D.Bed) AS sb, SUM(D.Bes) AS ss, K.KindName, COALESCE(H.SanadComment, '') AS c, "
      "COALESCE(U.UserName, '') AS u FROM tbl_Document_Header H JOIN tbl_Document_Detail D ON D.SanadID = H.SanadID "
      "JOIN tbl_DocKind K ON K.iKind = H.SanadKind LEFT JOIN tbl_Users U ON U.UserID = H.UserID_REG "
      "WHERE H.YearCode = 1 GROUP BY H.SanadID, K.KindName, U.UserName ORDER BY H.Sanad_Num");
  ASSERT_EQ(expected.size(), 5);
  QStringList got;
  const TPagedListModel* m = l->FForm_DocumentList->Model;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList f;
    for (const char* n : {"Sanad_Num", "Sanad_Date", "SBed", "SBes", "DocKindName", "SanadComment", "UserREG"})
      f << m->Field(r, n).toString();
    got << f.join('|');
  }
  EXPECT_EQ(got.join("\n").toStdString(), expected.join("\n").toStdString());
  // the grid's columns: amounts with separators, invoice title with its number
  const QStringList grid = shown(*l, {"Sanad_Num", "SBed", "SBes", "FactorTitle", "DocKindName"});
  EXPECT_EQ(grid[0], "1|620,000,000|620,000,000| |عمومی");
  EXPECT_EQ(grid[1].section('|', 0, 2), "2|7,000,000|7,000,000");
  EXPECT_TRUE(grid[1].section('|', 3, 3).endsWith(" 1")) << grid[1].toStdString();
  EXPECT_NE(grid[1].section('|', 3, 3).trimmed(), "1");  // the invoice title is there
  // the cursor stands on the last voucher
  EXPECT_EQ(l->CurrentField("Sanad_Num"), "5");
}

TEST_F(DocListTest, FilterValuesChooseTheVouchers) {
  struct Case {
    const char *s, *e, *sd, *ed, *year, *expected;
  };
  const Case cases[] = {
      {"0", "0", "", "", "1", "1,2,3,4,5"},
      {"2", "0", "", "", "1", "2,3,4,5"},
      {"0", "3", "", "", "1", "1,2,3"},
      {"2", "4", "", "", "1", "2,3,4"},
      {"0", "0", "1403/01/08", "", "1", "2,3,4,5"},
      {"0", "0", "", "1403/01/10", "1", "1,2,3"},
      {"0", "0", "1403/01/10", "1403/01/12", "1", "3,4"},
      {"3", "3", "1403/01/01", "1403/12/30", "1", "3"},
      {"0", "0", "", "", "2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2 %3-%4 y%5").arg(c.s, c.e, c.sd, c.ed, c.year).toStdString());
    auto l = readList(c.s, c.e, c.sd, c.ed, c.year);
    EXPECT_EQ(numbers(*l).join(','), c.expected);
  }
  // removing the filter lists the whole year again
  auto removed = readList("2", "3");
  EXPECT_EQ(numbers(*removed).join(','), "2,3");
  removed->RemoveFilter();
  EXPECT_EQ(numbers(*removed).join(','), "1,2,3,4,5");
  EXPECT_EQ(removed->FData[dkYearCode], "1");
  // year 0 lists the vouchers of every year
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) "
       "VALUES (2, 1, '1404/01/02', 'سال بعد')");
  auto all = readList("0", "0", "", "", "0");
  EXPECT_EQ(numbers(*all).join(','), "1,2,3,4,5,1");
  EXPECT_EQ(all->CurrentField("YearCode"), "2");
  // a voucher without lines shows zero totals
  EXPECT_EQ(all->CurrentField("SBed"), "0");
}

// A long list shows its first screen from a page of rows: the rest are read
// only when the grid reaches them.
TEST_F(DocListTest, LongListReadsOnlyWhatItShows) {
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) "
       "SELECT 1, g, '1403/05/01', 'انبوه' FROM generate_series(6, 3005) AS g");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed, Bes) "
       "SELECT 1, SanadID, 101, 1, Sanad_Num, 0 FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num > 5");
  auto l = readList();
  TfrmDocument_List* f = l->FForm_DocumentList;
  EXPECT_EQ(f->Model->rowCount(), 3005);
  f->show();
  QApplication::processEvents();
  EXPECT_LE(f->Model->PagesRead(), 2);
  EXPECT_EQ(l->CurrentField("Sanad_Num"), "3005");
  EXPECT_EQ(l->CurrentField("SBed"), "3005");
  // scrolling to the top reads the top's page
  f->GotoRow(0);
  QApplication::processEvents();
  EXPECT_EQ(l->CurrentField("SBed"), "620000000");
  EXPECT_LE(f->Model->PagesRead(), 4);
  f->close();
}

TEST_F(DocListTest, TitleClickSortsOnTheServerKeepingTheVoucher) {
  auto l = readList();
  TfrmDocument_List* f = l->FForm_DocumentList;
  const int bed = f->Model->ColumnOfField("SBed");
  f->GotoRow(f->Model->FindLocate("3"));
  l->TitleClick(bed);
  EXPECT_EQ(numbers(*l).join(','), "5,3,4,2,1");  // equal totals by number
  EXPECT_EQ(l->CurrentField("Sanad_Num"), "3");
  EXPECT_EQ(f->Model->MarkedColumn(), bed);
  l->TitleClick(bed);
  EXPECT_EQ(numbers(*l).join(','), "1,2,3,4,5");
  l->TitleClick(f->Model->ColumnOfField("Sanad_Num"));
  EXPECT_EQ(numbers(*l).join(','), "1,2,3,4,5");
}

TEST_F(DocListTest, NumberSearchWaitsForAPauseAndTakesTextLiterally) {
  // vouchers 10 to 13 besides 1 to 5
  for (int n = 10; n <= 13; ++n)
    exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (1, :n, '1403/02/01')", {{"n", n}});
  auto l = readList();
  TfrmDocument_List* f = l->FForm_DocumentList;
  f->show();
  f->edSearch->setFocus();
  type(f->edSearch, "1");
  EXPECT_TRUE(f->tmrSearch->isActive());
  type(f->edSearch, "2");
  EXPECT_EQ(numbers(*l).size(), 9);  // not read yet
  QTest::qWait(400);
  EXPECT_EQ(numbers(*l).size(), 9);  // the pause restarted with the second key
  for (int i = 0; i < 200 && numbers(*l).size() != 1; ++i) QTest::qWait(10);
  EXPECT_EQ(numbers(*l).join(','), "12");
  // the search text is a value, never SQL: a quote, % and _ find nothing and break nothing
  for (const QString& text : {QStringLiteral("'"), QStringLiteral("1' OR '1'='1"), QStringLiteral("%"),
                              QStringLiteral("_")}) {
    SCOPED_TRACE(text.toStdString());
    TDocumentList::NumberSearch(l->tsql64, text);
    l->ReadDocumentList();
    EXPECT_TRUE(numbers(*l).isEmpty());
  }
  TDocumentList::NumberSearch(l->tsql64, "1");
  l->ReadDocumentList();
  EXPECT_EQ(numbers(*l).join(','), "1,10,11,12,13");
  // Enter in the search box goes to the voucher of that number
  f->edSearch->setText("11");
  l->SearchEnter();
  EXPECT_EQ(l->CurrentField("Sanad_Num"), "11");
  f->close();
}

TEST_F(DocListTest, OpensTheVoucherAndShowsItsNewTotalsOnReturn) {
  auto l = readList();
  TfrmDocument_List* f = l->FForm_DocumentList;
  f->GotoRow(f->Model->FindLocate("3"));
  l->ShowDocument();
  ASSERT_NE(l->Document(), nullptr);
  ASSERT_TRUE(l->Document()->frmDoc_Detail);
  EXPECT_EQ(l->Document()->Header.sNumber, "3");
  EXPECT_EQ(l->Document()->parent(), l.get());
  EXPECT_EQ(l->Document()->Lines()->rowCount(), 2);
  // the voucher changes while the list waits; back in the list the totals follow
  exec("UPDATE tbl_Document_Detail SET Bed = Bed + 5 WHERE SanadID = (SELECT SanadID FROM tbl_Document_Header "
       "WHERE YearCode = 1 AND Sanad_Num = 3) AND Bed > 0");
  l->Document()->frmDoc_Detail->close();
  f->GotoRow(f->Model->FindLocate("3"));
  l->FormActivated();  // the first activation after a read is the read itself
  l->FormActivated();
  EXPECT_EQ(l->CurrentField("Sanad_Num"), "3");
  EXPECT_EQ(l->CurrentField("SBed"), "1650005");
  // an empty list opens nothing
  auto empty = readList("0", "0", "", "", "2");
  empty->ShowDocument();
  EXPECT_EQ(empty->Document(), nullptr);
}

TEST_F(DocListTest, InvoiceAndPaymentOnlyWithTheirWindows) {
  ASSERT_FALSE(TDocument::ShowFactorHook);
  auto l = readList();
  TfrmDocument_List* f = l->FForm_DocumentList;
  EXPECT_FALSE(f->btnShowFactor->isVisibleTo(f));
  EXPECT_FALSE(f->popShowFactor->isVisible());
  EXPECT_FALSE(f->btnShowPayment->isVisibleTo(f));
  l->ShowFactor();  // not offered: nothing happens
  // with a receipt-or-payment window installed, a row with a receipt opens it
  QStringList opened;
  testsupport::HookGuard scoped;
  scoped.set(TDocumentList::ShowPaymentHook,
             [&](int kind, const QString& id) { opened << QStringLiteral("%1:%2").arg(kind).arg(id); });
  auto p = readList();
  EXPECT_TRUE(p->FForm_DocumentList->btnShowPayment->isVisibleTo(p->FForm_DocumentList));
  p->FForm_DocumentList->GotoRow(p->FForm_DocumentList->Model->FindLocate("1"));
  p->ShowPayment();  // no receipt on this voucher
  EXPECT_TRUE(opened.isEmpty());
  p->FForm_DocumentList->GotoRow(p->FForm_DocumentList->Model->FindLocate("4"));
  p->ShowPayment();
  EXPECT_EQ(opened, QStringList{"1:1"});
  EXPECT_EQ(p->CurrentField("Sanad_Num"), "4");
}

TEST_F(DocListTest, ExcelGetsTheListWithItsCaptions) {
  QTemporaryDir dir;
  excelUi.fileName = dir.filePath("list.xlsx");
  auto l = readList("2", "4");
  ASSERT_TRUE(l->ExportToExcel());
  EXPECT_EQ(l->Excel()->parent(), l.get());
  const auto cells = testsupport::sheetCells(excelUi.fileName);
  EXPECT_EQ(cells.value("A1"), "نوع سند");
  EXPECT_EQ(cells.value("D1"), "جمع بدهکار");
  EXPECT_EQ(cells.value("M1"), "زمان اصلاح");
  EXPECT_FALSE(cells.contains("N1"));
  EXPECT_EQ(cells.value("B2"), "2");
  EXPECT_EQ(cells.value("D2"), "7000000");
  // the invoice's number under "شماره فاکتور", not its title's name
  EXPECT_EQ(cells.value("F1"), "شماره فاکتور");
  EXPECT_EQ(cells.value("F2"), "1");
  EXPECT_EQ(cells.value("F3"), "1");
  EXPECT_EQ(cells.value("F4"), "");
  EXPECT_EQ(cells.value("G2"), "فاکتور خرید 1");
  EXPECT_EQ(cells.value("B4"), "4");
  EXPECT_FALSE(cells.contains("B5"));
}

TEST_F(DocListTest, PrintPreviewsTheListTemplate) {
  auto l = readList("1", "3");
  ASSERT_TRUE(l->PrintList(true));
  ASSERT_EQ(presenter.calls, QStringList{"preview"});
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  QString all;
  for (int i = 0; i < presenter.prepared->pageCount(); ++i) all += presenter.prepared->pageText(i) + "\n";
  EXPECT_TRUE(all.contains("شرکت آزمایشی"));
  EXPECT_TRUE(all.contains("سند افتتاحیه"));
  EXPECT_TRUE(all.contains("620,000,000"));
  EXPECT_FALSE(all.contains("دریافت چک"));  // voucher 5 is outside the filter
}

// The launcher's path: rights, the filter dialog, the window.
TEST_F(DocListTest, OpensThroughTheFilterAndNeedsItsRight) {
  {
    TDocumentList l(nullptr, dm.get());
    bool shown = false;
    auto t1 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnOK->click(); });
    auto t2 = whenShown<TfrmDocument_List>([&](TfrmDocument_List* w) {
      shown = true;
      EXPECT_EQ(w->edSDocNum->text(), "1");
      EXPECT_EQ(w->edEDocNum->text(), "5");
      EXPECT_EQ(w->edSDocDate->text(), "1403/01/05");
      EXPECT_EQ(w->Model->rowCount(), 5);
      EXPECT_EQ(w->Model->LocateValue(w->CurrentRow()), "5");
      w->close();
    });
    l.ShowDocumentList(true);
    EXPECT_TRUE(shown);
  }
  {
    // a cancelled filter opens nothing
    TDocumentList l(nullptr, dm.get());
    auto t1 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnCancel->click(); });
    l.ShowDocumentList(true);
    EXPECT_FALSE(l.FForm_DocumentList->Model->Active());
  }
  {
    restrictUser("(7, 4002, 0, NULL, NULL, NULL)");
    TDocumentList l(nullptr, dm.get());
    l.ShowDocumentList(false);
    EXPECT_FALSE(l.FForm_DocumentList->Model->Active());
    EXPECT_FALSE(answers.entries.isEmpty());
  }
}

}  // namespace
