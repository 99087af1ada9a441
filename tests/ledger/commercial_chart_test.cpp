// Printing the chart of accounts at four depths, and its export to a workbook.
#include <QComboBox>
#include "TestFiles.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <zip.h>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "commercial/TfrmPrintHesabs.h"
#include "excel/TExcelOprations_Thread.h"
#include "launcher/TMainClass.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"

using namespace ledgertest;

namespace {

// Stands in for the report presenter: a preview or design request leaves one word in calls and
// opens no window, so a test can compare the exact sequence of requests.
struct RecordingPresenter : IReportPresenter {
  QStringList calls;
  void preview(TReport&, QWidget*) override { calls << "preview"; }
  void design(TReport&, QWidget*) override { calls << "design"; }
};

// Answers the save dialog with a preset fileName and ignores progress. openFile notes the path and
// returns true, so the export takes the file as opened though no program starts.
struct FileExcelUi : IExcelExportUi {
  QString fileName;
  QStringList opened;
  QString askSaveFileName() override { return fileName; }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString& path) override {
    opened << path;
    return true;
  }
};

// Gives the program's full path, or an empty string when it is not found; the PDF test skips
// itself on the empty result.
QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

using testsupport::pdfText;

using testsupport::zipMember;

class ChartPrintTest : public LedgerTest {
 protected:
  // The base set-up comes first because hooks belongs to it. A fatal failure there leaves only the
  // base method, so it is checked here before anything else is installed.
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&ReportUi::setPresenter, &presenter);
  }
  void TearDown() override {
    LedgerTest::TearDown();
  }
  RecordingPresenter presenter;
};

}  // namespace

TEST_F(ChartPrintTest, FourDepthsPrintToPdfWithPersianNames) {
  if (tool("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
  TfrmPrintHesabs d(nullptr, dm.get());
  EXPECT_EQ(d.ComboPrintKind->count(), 4);
  EXPECT_EQ(d.ComboPrintKind->currentIndex(), 0);
  // One pass per print depth: the combo index, the template it must pick, the number of records,
  // and names that tell this depth from the next one down.
  struct Case {
    int index;
    const char* file;
    int rows;
    QStringList names;     // printed
    QStringList notNames;  // of a deeper level, not printed
  };
  const Case cases[] = {
      {0, "PrintHesabs_Kol.fr3", 8, {"موجودی نقد و بانک", "تراز افتتاحیه"}, {"صندوق"}},
      {1, "PrintHesabs_Moeen.fr3", 15, {"بدهکاران تجاری", "هزینه های اداری"}, {"آب و برق"}},
      {2, "PrintHesabs_FirstTaf.fr3", 5, {"حساب های جاری", "آب و برق"}, {"علی رضایی"}},
      {3, "PrintHesabs_SecondTaf.fr3", 6, {"علی رضایی", "بانک ملت", "09121234567"}, {"حساب متفرقه"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    d.ComboPrintKind->setCurrentIndex(c.index);
    // Cleared on each pass, so the comparison after the click proves exactly one preview for this
    // depth.
    presenter.calls.clear();
    d.btnOK->click();
    EXPECT_EQ(presenter.calls, QStringList{"preview"});
    EXPECT_TRUE(d.isHidden() || d.result() == 0);  // OK does not close the dialog
    TfrmPrintReports* p = d.LastPrint();
    // Fatal, because p is dereferenced in the checks that follow.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sReportFileName, c.file);
    EXPECT_EQ(p->ADOQList.RecordCount(), c.rows);
    EXPECT_TRUE(p->frxReportMain.FindMemo("memoReportName")->Text.contains(TfrmPrintHesabs::TitleOf(c.index)));
    const QString pdf = dir.filePath(QString::fromLatin1(c.file) + ".pdf");
    ASSERT_TRUE(p->frxReportMain.ExportToPdf(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(TfrmPrintHesabs::TitleOf(c.index).trimmed())) << text.left(300).toStdString();
    for (const QString& n : c.names) EXPECT_TRUE(text.contains(n)) << n.toStdString() << "\n" << text.toStdString();
    for (const QString& n : c.notNames) EXPECT_FALSE(text.contains(n)) << n.toStdString();
  }
  // general accounts in code order
  d.ComboPrintKind->setCurrentIndex(0);
  ASSERT_TRUE(d.ShowReport(true));
  TADOQuery& q = d.LastPrint()->ADOQList;
  QStringList codes;
  for (q.First(); !q.Eof(); q.Next()) codes << q.FieldByName("Code").AsString();
  EXPECT_EQ(codes, (QStringList{"101", "103", "201", "301", "401", "501", "601", "901"}));
  // Ctrl+D: the designer
  presenter.calls.clear();
  d.popDesign->trigger();
  // Adds the presenter's calls to the recorded messages: either one design request or one message
  // passes, while both together or neither fails.
  EXPECT_EQ(presenter.calls.size() + answers.entries.size(), 1);
}

TEST_F(ChartPrintTest, ExportListsEveryAccountWithItsContacts) {
  QTemporaryDir dir;
  FileExcelUi ui;
  ui.fileName = dir.filePath("accounts.xlsx");
  // Declared after ui, so on any early return the guard is destroyed before the object its hook
  // points to.
  testsupport::HookGuard scoped;
  scoped.install(&ExcelExportUi::setUi, &ui);
  TMainClass main(nullptr, dm.get());
  LedgerLauncher::RegisterCommercialEntries(main);
  main.Show_ExportExcelHesabs();  // no dialog shows
  scoped.Restore();
  // Fatal, since the checks below read this file; the list also shows it was opened exactly once.
  ASSERT_EQ(ui.opened, QStringList{ui.fileName});
  const QString sheet = QString::fromUtf8(zipMember(ui.fileName, "xl/worksheets/sheet1.xml"));
  const QString strings = QString::fromUtf8(zipMember(ui.fileName, "xl/sharedStrings.xml"));
  // A workbook can keep a cell's text in the shared strings or in the sheet itself, so both are
  // searched as one string.
  const QString all = sheet + strings;
  for (const QString& s : {QStringLiteral("کد حساب"), QStringLiteral("سایر"), QStringLiteral("101-0-0-0"),
                           QStringLiteral("101-1-0-0"), QStringLiteral("103-1-1-1"), QStringLiteral("09121234567"),
                           QStringLiteral("تهران، خیابان ولیعصر"), QStringLiteral("0-0-0-5")})
    EXPECT_TRUE(all.contains(s)) << s.toStdString();

  // the rows as the query gives them: an account without contacts has empty ones
  TADOQuery q;
  q.Open(dm->MainADOConnection, TfrmPrintHesabs::ExportQuery());
  QStringList got;
  for (q.First(); !q.Eof(); q.Next())
    if (q.FieldByName("Code").AsString() == "101-1-0-0" || q.FieldByName("Code").AsString() == "103-1-1-1")
      got << q.FieldByName("Code").AsString() + "|" + q.FieldByName("Mobile").AsString() + "|" +
                 q.FieldByName("Address").AsString() + "|" + q.FieldByName("Comment").AsString();
  // Each entry reads code|mobile|address|comment, so an account without contacts ends in three
  // bare bars.
  EXPECT_EQ(got, (QStringList{"101-1-0-0|||", "103-1-1-1|09121234567|تهران، خیابان ولیعصر|مشتری قدیمی"}));
  // one row per account of every level: 8 + 15 + 5 + 6 linked + 1 linked nowhere
  EXPECT_EQ(q.RecordCount(), 35);
  // an account comes before the accounts under it
  QStringList codes;
  for (q.First(); !q.Eof() && codes.size() < 7; q.Next()) codes << q.FieldByName("Code").AsString();
  // A parent has 0 where its children have a number, which puts 101-2-0-0 before 101-2-1-0, and
  // that before 101-2-1-3. The code with zeros in its first three parts leads the list.
  EXPECT_EQ(codes, (QStringList{"0-0-0-5", "101-0-0-0", "101-1-0-0", "101-2-0-0", "101-2-1-0", "101-2-1-3",
                                "101-2-1-4"}));
}
