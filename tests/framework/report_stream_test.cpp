// A report over rows read forward: the first page is laid out before the last
// row is read, the rows held stay few, early pages go to the spool file, and
// the pages are the same as when every row is read first.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "TestEnv.h"
#include "core/Exceptions.h"
#include "report/ReportXml.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"
#include "report/TfrmReportPreview.h"

using testsupport::DbTest;

namespace {

// A list with a group per thousand rows (header, footer sum), page sums and
// the page count in the footer, a running sum per row and a grand total.
const char* kTemplate = R"XML(<report><page paper="A4" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
 <band type="reportTitle" name="Title" height="30"><memo name="memoTitle" left="0" top="0" width="400" height="20"><text>فهرست</text></memo></band>
 <band type="pageHeader" name="Head" height="24"><memo name="memoHead" left="0" top="0" width="400" height="20"><text>سرصفحه</text></memo></band>
 <band type="groupHeader" name="Group" height="24" condition="&lt;RPT_DSList.&quot;grp&quot;&gt;"><memo name="memoGroup" left="0" top="0" width="400" height="20"><text>گروه [RPT_DSList."grp"]</text></memo></band>
 <band type="masterData" name="Data" height="20" dataSet="RPT_DSList"><memo name="memoRow" left="0" top="0" width="600" height="20"><text>[RPT_DSList."t"] | [RPT_DSList."amount"] | [SUM(&lt;RPT_DSList."amount"&gt;)]</text></memo></band>
 <band type="groupFooter" name="GroupFoot" height="24"><memo name="memoGroupSum" left="0" top="0" width="400" height="20"><text>جمع گروه [SUM(&lt;RPT_DSList."amount"&gt;)]</text></memo></band>
 <band type="summary" name="Sum" height="24"><memo name="memoTotal" left="0" top="0" width="400" height="20"><text>جمع کل [SUM(&lt;RPT_DSList."amount"&gt;)] در [COUNT(&lt;RPT_DSList."n"&gt;)] ردیف</text></memo></band>
 <band type="pageFooter" name="Foot" height="40" printOnFirstPage="true" printOnLastPage="true"><memo name="memoPageSum" left="0" top="0" width="400" height="18"><text>جمع صفحه [SUM(&lt;RPT_DSList."amount"&gt;)]</text></memo><memo name="memoPage" left="0" top="20" width="400" height="18"><text>صفحه [Page#] از [TotalPages#]</text></memo></band>
</report>)XML";

const QString kRows = QStringLiteral(
    "SELECT g AS n, (g - 1) / 1000 AS grp, 'ردیف ' || g AS t, (g * 1000)::numeric(25,0) AS amount "
    "FROM generate_series(1, :last) AS g ORDER BY g");

TReportTemplate listTemplate() {
  TReportTemplate t;
  QString err;
  EXPECT_TRUE(ReportXml::fromXml(QByteArray(kTemplate), t, &err)) << err.toStdString();
  return t;
}

}  // namespace

class ReportStreamTest : public DbTest {};

TEST_F(ReportStreamTest, FirstPageComesBeforeTheLastRowAndThePagesMatchAWholeRead) {
  const int rows = 12000;
  TADOConnection own;
  ASSERT_TRUE(own.open(dm->MainADOConnection.params()));
  TADOQuery forward;
  forward.OpenForward(own, kRows, {{"last", rows}}, 500);
  TReport streamed;
  streamed.SetTemplate(listTemplate());
  streamed.SetDataSet(kReportMainDataSet, forward);

  TReportPreparation prep(streamed);
  while (prep.FinishedPages() < 1) ASSERT_FALSE(prep.Step(20));
  EXPECT_FALSE(forward.AllRead());
  EXPECT_LE(forward.RecordCount(), 1500);  // the first group (its end is looked for) and a block
  auto report = prep.Report();
  const QString first = report->pageText(0);
  EXPECT_TRUE(first.contains(QStringLiteral("ردیف 1 | 1000 | 1000"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("صفحه 1 از …"))) << first.toStdString();  // not known yet

  int mostHeld = 0;
  while (!prep.Step(200)) mostHeld = qMax(mostHeld, forward.RecordCount() - forward.FirstHeldRow());
  EXPECT_TRUE(forward.AllRead());
  EXPECT_LE(mostHeld, 2000);  // a group, a block and a little, never the whole list
  ASSERT_GT(report->pageCount(), TPreparedReport::kPagesInMemory);
  EXPECT_GE(report->pages[0].spoolOffset, 0);  // early pages went to the spool file
  EXPECT_LT(report->pages.back().spoolOffset, 0);

  TADOQuery all;
  all.Open(dm->MainADOConnection, kRows, {{"last", rows}});
  TReport whole;
  whole.SetTemplate(listTemplate());
  whole.SetDataSet(kReportMainDataSet, static_cast<const TADOQuery&>(all));
  const auto expected = whole.PrepareReport();
  ASSERT_EQ(report->pageCount(), expected->pageCount());
  for (int p : {0, 1, report->pageCount() / 2, report->pageCount() - 1}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(report->pageText(p), expected->pageText(p));
  }
  const QString last = report->pageText(report->pageCount() - 1);
  EXPECT_TRUE(last.contains(QStringLiteral("جمع کل 72006000000 در 12000 ردیف"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("صفحه %1 از %1").arg(report->pageCount()))) << last.toStdString();
  EXPECT_TRUE(report->pageText(1).contains(QStringLiteral("از %1").arg(report->pageCount())));
  // a page read back from the spool paints like one that stayed in memory
  EXPECT_EQ(report->renderPage(0, 48), expected->renderPage(0, 48));

  // laid out again (an export after the preview): the query is read again
  EXPECT_EQ(streamed.PrepareReport()->pageText(0), expected->pageText(0));
}

TEST_F(ReportStreamTest, PreviewWindowShowsPagesWhileTheRowsAreStillRead) {
  TfrmPrintReports print;
  print.sSQLReport = kRows;
  print.SQLParams = SqlParams{{"last", 8000}};
  print.OpenReportRows(true);
  print.frxReportMain.SetTemplate(listTemplate());
  ASSERT_TRUE(print.ADOQList.IsForward());

  TfrmReportPreview preview(print.frxReportMain);
  preview.resize(1600, 1000);
  preview.show();
  QElapsedTimer t;
  t.start();
  while (preview.ShownPages() == 0 && t.elapsed() < 20000) QApplication::processEvents();
  ASSERT_GT(preview.ShownPages(), 0);
  EXPECT_FALSE(print.ADOQList.AllRead());
  EXPECT_FALSE(preview.PreparationDone());
  EXPECT_TRUE(preview.PageCounterText().endsWith(QStringLiteral("…"))) << preview.PageCounterText().toStdString();
  const QImage early = preview.grab().toImage();
  early.save(QStringLiteral("/tmp/kelvaro-preview-streaming.png"));

  while (!preview.PreparationDone() && t.elapsed() < 60000) QApplication::processEvents();
  ASSERT_TRUE(preview.PreparationDone());
  EXPECT_TRUE(print.ADOQList.AllRead());
  const int pages = preview.Prepared()->pageCount();
  EXPECT_EQ(preview.ShownPages(), pages);
  EXPECT_EQ(preview.PageCounterText(), QStringLiteral("1 / %1").arg(pages));
  preview.PageView()->showPage(pages - 1);
  EXPECT_EQ(preview.PageView()->currentPage(), pages - 1);
  preview.grab().toImage().save(QStringLiteral("/tmp/kelvaro-preview-done.png"));
  // the painted pages are not blank
  const QImage img = preview.PageView()->viewport()->grab().toImage();
  int dark = 0;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3)
      if (qGray(img.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50);
}
