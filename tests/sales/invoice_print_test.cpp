// Invoice visitors and invoice printing: commission amounts, the visitor work
// table through save and load, the print formats and the printed invoice.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "InvoiceFixture.h"
#include "ReportFakes.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "print/TPrintFactor.h"
#include "print/TfrmSearchPrintFactor.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "visitors/TDealer.h"

using namespace salestest;

namespace {

// Each test sets up documents through the fixture, drives the visitor, print or format-list code
// directly, and then checks the database rows, the recorded messages and the files on disk.
// Windows and outputs that would wait for a user are answered by callbacks and hooks, which have
// to be registered before the call that reaches them.
class InvoicePrintTest : public InvoiceTest {
 protected:
  // A saved sale of one row of 2,500,000 without tax; its FactorID.
  QString saleOf2500000() {
    // One unit at 2,500,000; with calcTax off below, the total stays 2,500,000, the figure the
    // print test looks for both in digits and in words.
    put({{"1001", "1", "2500000"}});
    Header h;
    h.calcTax = false;
    h.comment = QStringLiteral("یادداشت فاکتور");
    const qint64 n = save(h);
    return factorID(n, 1);
  }
};

TEST_F(InvoicePrintTest, VisitorsEarnTheirShareAndFollowTheInvoice) {
  TDealer d(nullptr, dm.get(), dealerTable);
  // The share is a percentage of this net amount: 2,500,000 × 2 / 100 = 50,000, and 2.5 percent
  // gives 62,500, so a fractional percentage must not be rounded first.
  d.cKhalesFator = Money(2500000);
  EXPECT_EQ(d.CalcDealerMoney(Money::parse("2")).toString(), "50000");
  EXPECT_EQ(d.CalcDealerMoney(Money::parse("2.5")).toString(), "62500");

  put({{"1001", "1", "2500000"}});
  open(1);  // continues the rows left in the work table
  ASSERT_EQ(model()->rowCount(), 1);
  // With tax off, the net amount handed to the visitor window is the row's plain 2,500,000, which
  // the callback below checks.
  form()->tglTAX->setChecked(false);
  form()->edHesabCoding->SetKolCode("103");
  form()->edHesabCoding->SetMoeenCode("1");
  form()->edHesabCoding->SetTaf1Code("1");
  form()->edHesabCoding->SetTaf2Code("1");
  bool shown = false;
  // Registered before Show_Vizitor, because the callback runs while that window is up. The shown
  // flag proves that it ran; without it the checks inside could be skipped unnoticed.
  whenShown<TfrmDealer>(
      [](TfrmDealer* w) {
        auto* dealer = static_cast<TDealer*>(w->Entity());
        EXPECT_EQ(dealer->cKhalesFator.toString(), "2500000");
        // a row without an account is refused
        w->popAddClick();
        // OK is pressed with no account entered: the panel has to stay in entry state, and the
        // message this raises is looked up after the window has closed.
        w->btnOKClick();
        EXPECT_TRUE(w->InEntryState());
        w->edHesabCoding->SetKolCode("103");
        w->edHesabCoding->SetMoeenCode("1");
        w->edHesabCoding->SetTaf1Code("1");
        w->edHesabCoding->SetTaf2Code("2");
        w->edPercent->SetValue("2");
        w->btnCalc->click();
        EXPECT_EQ(w->edMoney->Value(), "50000");
        // A second calculation replaces the first amount, so 62,500 and not 50,000 is what OK
        // records.
        w->edPercent->SetValue("2.5");
        w->btnCalc->click();
        EXPECT_EQ(w->edMoney->Value(), "62500");
        w->btnOKClick();
        w->btnCancelClick();  // the panel stays open for the next visitor
      },
      &shown);
  factor->Show_Vizitor();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(answers.texts().contains("ویزیتور را انتخاب نمایید"));
  // PRC holds the calculated amount, not the percentage. The single row also shows that the
  // refused attempt recorded nothing.
  EXPECT_EQ(rows("SELECT KolCode, MoeenCode, Taf1Code, Taf2Code, PRC FROM " + dealerSql), QStringList{"103|1|1|2|62500"});

  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* s) { s->btnCancel->click(); });
  form()->SaveCommand();
  // An empty FactorID means the save did not go through; the recorded messages then tell why.
  const QString id = factorID(4, 1);
  ASSERT_FALSE(id.isEmpty()) << answers.texts().join("\n").toStdString();
  EXPECT_EQ(rows("SELECT Taf2Code, PRC FROM tbl_Dealer WHERE FactorID = :f", {{"f", id}}), QStringList{"2|62500"});
  EXPECT_EQ(value("SELECT count(*) FROM " + dealerSql), "0");  // the next blank invoice has none
  // Loading the saved sale copies its visitors back into the work table, and starting a new
  // invoice empties it again, so one sale's visitors cannot pass to the next.
  factor->Fill_Factor("4");
  EXPECT_EQ(rows("SELECT Taf2Code, PRC FROM " + dealerSql), QStringList{"2|62500"});
  factor->NewFactor(true);
  EXPECT_EQ(value("SELECT count(*) FROM " + dealerSql), "0");

  // an invoice without rows has no visitors to record
  answers.entries.clear();
  factor->Show_Vizitor();
  EXPECT_EQ(answers.last(), "فاکتور خالی است!");
}

TEST_F(InvoicePrintTest, TheInvoicePrintsThroughItsTitlesFormat) {
  const QString id = saleOf2500000();
  TPrintFactor p(nullptr, dm.get());
  p.sFactorID = id;
  p.sFactorTitleCode = "1";
  QString fid, name;
  // The default is looked up for the title code set above; the ID it returns goes into sPrintID,
  // which selects the format LoadReport opens.
  p.GET_DefaultFactorFormat(fid, name);
  EXPECT_EQ(fid, "1");
  p.sPrintID = fid;
  TReport report;
  QString error;
  ASSERT_TRUE(p.LoadReport(report, &error)) << error.toStdString();
  EXPECT_EQ(p.sReportFileName, "Factor.fr3");
  const auto prepared = report.PrepareReport();
  ASSERT_GE(prepared->pageCount(), 1);
  const QString page = prepared->pageText(0);
  // The total written out in words: two million five hundred thousand.
  EXPECT_TRUE(page.contains("دو میلیون و پانصد هزار")) << page.toStdString();
  EXPECT_TRUE(page.contains("شیر پاستوریزه"));
  EXPECT_TRUE(page.contains("2,500,000"));
  EXPECT_TRUE(prepared->warnings.isEmpty()) << prepared->warnings.join("\n").toStdString();

  // "انتقال" writes a PDF to the chosen file
  QTemporaryDir out;
  const QString pdf = out.filePath("factor.pdf");
  hooks.set(TPrintFactor::PdfFileChooser, [pdf](QWidget*, const QString&) { return pdf; });
  ASSERT_TRUE(p.PrintFactor(acPDF));
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess text;
  text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
  // The text is checked only if pdftotext could be run and succeeded; otherwise the existence of
  // the PDF is the only check on it.
  if (text.waitForFinished(20000) && text.exitCode() == 0) {
    const QString body = QString::fromUtf8(text.readAllStandardOutput());
    // Extraction may return the letters as Arabic presentation forms instead of the base letters,
    // so either spelling of the word is accepted.
    EXPECT_TRUE(body.contains("میلیون") || body.contains("ﻣﯿﻠﯿﻮن")) << body.toStdString();
  }
  // "چاپ" goes to the chosen printer with the copies
  QString printer;
  int copies = 0;
  // The hook stands in for the printer and records the name and copy count that PrintFactor passes
  // on.
  hooks.set(TPrintFactor::PrinterOutput, [&](TReport&, const QString& name, int n) {
    printer = name;
    copies = n;
    return true;
  });
  p.sPrinterName = "office";
  p.iCopies = 3;
  EXPECT_TRUE(p.PrintFactor(acPrint));
  EXPECT_EQ(printer, "office");
  EXPECT_EQ(copies, 3);
  // the preview goes through the presenter
  testsupport::RecordingPresenter presenter;
  hooks.install(&ReportUi::setPresenter, &presenter);
  EXPECT_TRUE(p.PrintFactor(acPreview));
  EXPECT_EQ(presenter.calls, QStringList{"preview"});
  // a format naming a path is refused
  exec("UPDATE tbl_FactorPrint SET FileName = '../x.fr3' WHERE ID = 1");
  // Nothing in p has changed since the successful preview, so the refusal shows that PrintFactor
  // reads the file name from the table again on each call.
  EXPECT_FALSE(p.PrintFactor(acPreview));
  EXPECT_EQ(answers.last(), "نام فایل قالب معتبر نیست");
}

TEST_F(InvoicePrintTest, PrintFormatsAreCopiedRenamedChosenAndDeleted) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The trailing slash is needed because file names are appended to dir by plain concatenation.
  const QString dir = folder.path() + "/";
  for (const char* f : {"A.fr3", "Factor.fr3"}) {
    QFile file(dir + f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("template ") + f);
  }
  dm->sReportFielPath = dir;
  // Clearing the IDs from 6 up makes the inserted row 6 the highest, so the copies' IDs, and the
  // file names built from them, are predictable.
  exec("DELETE FROM tbl_FactorPrint WHERE ID >= 6");
  exec("INSERT INTO tbl_FactorPrint (ID, CName, FileName, FactorTitleCode, IsSystem, IsDefault) "
       "VALUES (6, 'قالب الف', 'A.fr3', 1, 0, 0)");
  TPrintFactor p(nullptr, dm.get());
  p.sFactorTitleCode = "1";
  TfrmSearchPrintFactor list(&p);
  list.Requery();
  // AddFormat copies the format the grid stands on, so the row has to be located first.
  ASSERT_TRUE(list.DBGridSearch->Locate("ID", "6"));
  ASSERT_TRUE(list.AddFormat("قالب ب"));
  // The copy's file name is the source's base name plus the new ID: A.fr3 copied as format 7
  // becomes A_7.fr3.
  EXPECT_TRUE(QFile::exists(dir + "A_7.fr3"));
  EXPECT_EQ(value("SELECT CName || '|' || FileName || '|' || IsSystem || '|' || IsDefault || '|' || FactorTitleCode "
                  "FROM tbl_FactorPrint WHERE ID = 7"),
            "قالب ب|A_7.fr3|0|0|1");
  // a copy never overwrites a file that is there
  QFile stray(dir + "A_8.fr3");
  // The next ID would be 8, so this file occupies the very name the next copy needs.
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("keep");
  stray.close();
  ASSERT_TRUE(list.DBGridSearch->Locate("ID", "6"));
  EXPECT_FALSE(list.AddFormat("قالب ج"));
  // A failed copy must leave no row behind, or the list would offer a format whose file is not its
  // own.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_FactorPrint WHERE ID = 8"), "0");
  QFile kept(dir + "A_8.fr3");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));

  // a chosen format becomes the title's only default
  p.SET_DefaultFactorFormat("7");
  // A single result means that setting the new default also clears the flag on the title's other
  // formats.
  EXPECT_EQ(rows("SELECT ID FROM tbl_FactorPrint WHERE FactorTitleCode = 1 AND IsDefault = 1"), QStringList{"7"});

  // system formats stay; a deleted one takes its own file only
  ASSERT_TRUE(list.DBGridSearch->Locate("ID", "1"));
  EXPECT_FALSE(list.DeleteFormat());
  EXPECT_EQ(answers.last(), "امکان حذف  قالب سیستمی وجود ندارد");
  ASSERT_TRUE(list.DBGridSearch->Locate("ID", "7"));
  // Queues a yes for the confirmation that DeleteFormat asks. Format 7 is the default by now,
  // which does not protect it as the system flag protects format 1.
  answers.answers = {true};
  EXPECT_TRUE(list.DeleteFormat());
  EXPECT_FALSE(QFile::exists(dir + "A_7.fr3"));
  EXPECT_TRUE(QFile::exists(dir + "A.fr3"));
  EXPECT_TRUE(QFile::exists(dir + "Factor.fr3"));
  // a file another format still names stays
  exec("INSERT INTO tbl_FactorPrint (ID, CName, FileName, FactorTitleCode, IsSystem, IsDefault) "
       "VALUES (9, 'قالب د', 'A.fr3', 2, 0, 0)");
  // Format 9 was inserted by SQL behind the list's back, so the list is reloaded before a row is
  // located.
  list.Requery();
  ASSERT_TRUE(list.DBGridSearch->Locate("ID", "6"));
  answers.answers = {true};
  EXPECT_TRUE(list.DeleteFormat());
  // Format 9 belongs to title 2, so the search for other users of a file has to cover all titles,
  // not just the one being listed.
  EXPECT_TRUE(QFile::exists(dir + "A.fr3"));
}

}  // namespace
