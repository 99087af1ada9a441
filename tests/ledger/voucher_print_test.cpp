// The voucher print dialog and its three layouts, printed to PDF.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "VoucherFixture.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"
#include "vouchers/TfrmFltDocumentPrint.h"
#include "ReportFakes.h"

namespace {

using testsupport::RecordingPresenter;

// Gathers the text of the memo items on all pages into one list, page by page, skipping other
// kinds of object. A count over the result therefore spans the whole report, and contains()
// matches a memo's entire text, not a part of it.
QStringList texts(const TPreparedReport& p) {
  QStringList out;
  for (int i = 0; i < p.pageCount(); ++i)
    for (const auto& item : p.pages[i].items)
      if (item.object->kind() == TReportObjectKind::Memo) out << item.text;
  return out;
}

class VoucherPrintTest : public VoucherTest {
 protected:
  void SetUp() override {
    VoucherTest::SetUp();
    // Set after the base SetUp, since dm comes from the base fixture. The trailing slash lets a
    // template's file name be appended directly.
    dm->sReportFielPath = QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/");
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت آزمایشی");
    // The tests read the prepared report back from this presenter after a print.
    hooks.install(&ReportUi::setPresenter, &presenter);
  }
  void TearDown() override {
    VoucherTest::TearDown();
  }
  RecordingPresenter presenter;
};

TEST_F(VoucherPrintTest, ThreeLayoutsOfANumberRangeAsPdf) {
  TfrmFltDocumentPrint d(nullptr, dm.get());
  // Zero asks for the full range, here 1 to 5, while a real number such as 4 fills both ends with
  // it (4-4).
  d.FillDocNumber(0);
  EXPECT_EQ(d.edSSanadNum->text(), "1");
  EXPECT_EQ(d.edESanadNum->text(), "5");
  // Narrowing 1-5 to 1-3 is what gives three pages below and keeps voucher 5's check line out.
  d.edESanadNum->setText("3");
  QTemporaryDir dir;
  struct Case {
    int layout;
    bool a5;
    const char* file;
    bool comments;
  };
  // The summary layout stands last because choosing it clears the line comment option, and going
  // back to layout 0 leaves it cleared. A case expecting comments after it would start without
  // them.
  const Case cases[] = {{0, false, "PrintDocument_Complete.fr3", true},
                        {1, false, "PrintDocument_Tanzim.fr3", true},
                        {1, true, "PrintDocument_TanzimA5.fr3", true},
                        {2, false, "PrintDocument_Summary.fr3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The layout goes first because it decides whether the A5 box is enabled.
    d.SetLayout(c.layout);
    d.chkBox_PrintA5->setChecked(c.a5);
    ASSERT_TRUE(d.PrintReport(true));
    ASSERT_TRUE(presenter.prepared);
    EXPECT_EQ(d.LastPrint()->sReportFileName, c.file);
    // One voucher a page: numbers 1 to 3.
    EXPECT_EQ(presenter.prepared->pageCount(), 3);
    const QStringList t = texts(*presenter.prepared);
    EXPECT_TRUE(t.contains("شرکت آزمایشی"));
    EXPECT_TRUE(t.contains("600,000,000")) << t.join(" | ").toStdString();
    // Each voucher's own totals under it: 620,000,000 for voucher 1, 7,000,000 for voucher 2.
    EXPECT_TRUE(t.contains("620,000,000"));
    EXPECT_EQ(t.count("7,000,000"), 4);  // voucher 2: its two lines and its two totals
    EXPECT_EQ(t.contains("آورده نقدی"), c.comments);
    EXPECT_FALSE(t.contains("دریافت چک"));  // voucher 5 is outside the range
    const QString pdf = dir.filePath(QString::fromLatin1(c.file) + ".pdf");
    ASSERT_TRUE(d.LastPrint()->frxReportMain.ExportToPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the file signature is checked, not what the pages look like.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
  }
  // Without the page number option the page number is not printed.
  d.SetLayout(0);
  d.chkBox_SanadNumber->setChecked(false);
  ASSERT_TRUE(d.PrintReport(true));
  // Searched by object name, because a bare number could also be some other memo's text.
  for (const auto& item : presenter.prepared->pages[0].items)
    EXPECT_NE(item.object->Name, "memoSanadNum");
}

TEST_F(VoucherPrintTest, LayoutChoiceSetsTheOptions) {
  TfrmFltDocumentPrint d(nullptr, dm.get());
  EXPECT_FALSE(d.chkBox_PrintA5->isEnabled());
  d.SetLayout(2);
  EXPECT_FALSE(d.chkBox_ArticleComment->isChecked());
  EXPECT_FALSE(d.chkBox_ArticleComment->isEnabled());
  EXPECT_FALSE(d.chkBox_CostName->isChecked());
  d.SetLayout(0);
  EXPECT_TRUE(d.chkBox_ArticleComment->isEnabled());
  // Returning from the summary layout enables the option again but does not restore its tick.
  EXPECT_FALSE(d.chkBox_ArticleComment->isChecked());
  EXPECT_FALSE(d.chkBox_PrintA5->isEnabled());
  d.SetLayout(1);
  EXPECT_TRUE(d.chkBox_PrintA5->isEnabled());
  d.FillDocNumber(4);
  EXPECT_EQ(d.edSSanadNum->text() + "-" + d.edESanadNum->text(), "4-4");
  d.SetLayout(2);
  // TemplateOf is static and works from its arguments alone, so the dialog standing at layout 2
  // has no effect.
  EXPECT_EQ(TfrmFltDocumentPrint::TemplateOf(1, true), "PrintDocument_TanzimA5.fr3");
}

}  // namespace
