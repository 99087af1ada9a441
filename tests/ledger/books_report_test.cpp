// The books controller: its filters and dialog, the prints with their template
// objects, the export that only a print makes possible, and a book as PDF.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "books/TAccountReport.h"
#include "books/TfrmFltRptDRozKolLevel.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "excel/TExcelOprations_Thread.h"
#include "LedgerLauncher.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "launcher/TMainClass.h"
#include "filter/TRadioGroup.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "ReportFakes.h"

namespace {

// What a preview showed: the laid-out pages and a copy of the template as the
// code left it.
struct RecordingPresenter : IReportPresenter {
  // One word per hand-over, in order, so a test can tell both how many prints ran and that a
  // refused print added none.
  QStringList calls;
  // Null until the first print. printed() and allTexts() dereference it unchecked, so a test has
  // to print before calling them.
  std::shared_ptr<TPreparedReport> prepared;
  // A copy, replaced at each print. A pointer got from findBand() or findObject() dies with the
  // next one, so the tests look objects up afresh after each print.
  std::unique_ptr<TReportTemplate> tpl;
  QStringList fields;
  QList<QStringList> rows;
  // Called for both preview and design. The lists are emptied before the data set is looked up, so
  // a report without RPT_DSList leaves no rows of an earlier print behind.
  void record(TReport& r) {
    prepared = r.PrepareReport();
    tpl = std::make_unique<TReportTemplate>(r.Template());
    fields.clear();
    rows.clear();
    if (IReportDataSet* ds = r.DataSet(QStringLiteral("RPT_DSList"))) {
      fields = ds->fieldNames();
      for (int i = 0; i < ds->rowCount(); ++i) {
        QStringList row;
        // Cells are kept as unformatted text, so tests compare strings such as "581750000" and
        // convert to numbers where they need sums.
        for (int c = 0; c < fields.size(); ++c) row << ds->value(i, c).toString();
        rows << row;
      }
    }
  }
  void preview(TReport& r, QWidget*) override {
    calls << "preview";
    record(r);
  }
  void design(TReport& r, QWidget*) override {
    calls << "design";
    record(r);
  }
  // The printed texts of the memos of one name.
  QStringList printed(const QString& name) const {
    // Collects in page order and ignores the case of the name. A memo that repeats per row or per
    // page gives one entry each time, and one that was not laid out gives an empty list.
    QStringList out;
    for (int p = 0; p < prepared->pageCount(); ++p)
      for (const auto& item : prepared->pages[p].items)
        if (item.object->Name.compare(name, Qt::CaseInsensitive) == 0) out << item.text;
    return out;
  }
  // The texts as laid out, with number formatting applied: a balance reads "581,750,000" here but
  // "581750000" through column().
  QStringList allTexts() const {
    QStringList out;
    for (int p = 0; p < prepared->pageCount(); ++p)
      for (const auto& item : prepared->pages[p].items) out << item.text;
    return out;
  }
  QStringList column(const QString& field) const {
    // The lower-case name is tried first, then the name as given. If neither is found the index is
    // -1, for which QStringList::value() gives an empty string, so an unknown field yields one
    // empty entry per row and not an empty list.
    const int c = fields.indexOf(field.toLower()) >= 0 ? fields.indexOf(field.toLower()) : fields.indexOf(field);
    QStringList out;
    for (const QStringList& r : rows) out << r.value(c);
    return out;
  }
  // An object that the template lacks counts as not visible. The template copy must exist, so this
  // too needs a print first.
  bool visible(const QString& name) const { return tpl->findObject(name) && tpl->findObject(name)->Visible; }
};

using testsupport::FakeExcelUi;

// Runs the books controller without a person at the screen: previews go to the recording
// presenter, the export's questions to a fake, and zoom, main window and design right are fixed,
// so results don't depend on the machine.
class BooksReportTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // Printed in the report title; the PDF test searches the extracted text for exactly this name.
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت آزمایشی");
    // The hooks receive the addresses of fixture members, which are valid only as long as the
    // fixture lives.
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
    // The export writes a real file here, which the tests look for on disk; QTemporaryDir deletes
    // the folder when the fixture goes.
    excelUi.fileName = dir.filePath("book.xlsx");
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    // The height of 1000 enters the check of the dialog's vertical position, so changing it here
    // means changing the expected value there.
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1400, 1000); });
    hooks.install(&ReportUi::setDesignAccessCheck, [] { return true; });
  }
  void TearDown() override {
    LedgerTest::TearDown();
  }
  // Looks the command up by object name and gives null when the menu has none of that name.
  static QAction* menuCommand(TMainFilter& f, const QString& name) {
    for (QAction* a : f.FForm_MainFilter->MenuCommands())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // The export has two ways in, the button and the menu command. Both must be enabled to count as
  // offered, and a missing command counts as not offered.
  static bool excelOffered(TMainFilter& f) {
    QAction* a = menuCommand(f, "popExcel");
    return f.FForm_MainFilter->btnHelp1->isEnabled() && a && a->isEnabled();
  }
  RecordingPresenter presenter;
  FakeExcelUi excelUi;
  QTemporaryDir dir;
};

// ---------------------------------------------------------------- general ledger

TEST_F(BooksReportTest, GeneralLedgerPrintsTheKolWithItsBalanceAndOptionalNames) {
  TAccountReport rep(nullptr, dm.get());
  // PrepareFilter sets the filter up without waiting for the user, so the test can fill it in and
  // call PrintReport itself.
  rep.PrepareFilter(kfDKol);
  TMainFilter& f = *rep.MainFilter_OBJ;
  EXPECT_EQ(f.GetTitleCaption(), "دفتر کل");
  EXPECT_FALSE(f.bCloseFilterAfterOk);
  QAction* design = menuCommand(f, "popDesign");
  ASSERT_TRUE(design);
  EXPECT_TRUE(design->isEnabled());
  EXPECT_EQ(design->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  // without a general account nothing prints
  rep.PrintReport(nullptr);
  EXPECT_EQ(answers.texts(), QStringList({"لطفا ابتدا حساب کل را انتخاب کنید!"}));
  EXPECT_TRUE(presenter.calls.isEmpty());

  f.SetKol("101", "موجودی نقد و بانک");
  rep.PrintReport(nullptr);
  ASSERT_EQ(presenter.calls, QStringList({"preview"}));
  EXPECT_EQ(rep.sReportFileName, "ReportDaftarKolPrint.fr3");
  // The last running balance must equal the account's balance: 600,000,000 from the opening less
  // 20,000,000 rent, plus receipts of 1,650,000 and 100,000, makes 581,750,000.
  EXPECT_EQ(presenter.column("Mondeh").last(), value("SELECT FUN_GETHesabMande(1, 101, 0, 0, 0)"));
  EXPECT_EQ(presenter.printed("memoAccName"), QStringList({"موجودی نقد و بانک "}));
  EXPECT_EQ(presenter.printed("memoCode"), QStringList({"101"}));
  // No range was entered, so the number and date printed here come from the filter's own defaults.
  EXPECT_EQ(presenter.printed("memoSSanad"), QStringList({"1"}));
  EXPECT_EQ(presenter.printed("memoEDate"), QStringList({"1403/01/25"}));
  EXPECT_TRUE(presenter.allTexts().contains("581,750,000"));
  // without the tick the account names are hidden, and so is the cost centre
  EXPECT_FALSE(presenter.visible("memoHesabName"));
  EXPECT_TRUE(presenter.printed("memoHesabName").isEmpty());
  EXPECT_FALSE(presenter.visible("memoCostCenter"));
  EXPECT_FALSE(presenter.visible("lblCostCenter"));

  f.SetCheckBox("1", 0);
  f.SetCost("1", "دفتر مرکزی");
  rep.PrintReport(nullptr);
  EXPECT_TRUE(presenter.visible("memoHesabName"));
  EXPECT_TRUE(presenter.printed("memoHesabName").contains("موجودی نقد و بانک - صندوق"));
  EXPECT_EQ(presenter.printed("memoCostCenter"), QStringList({"دفتر مرکزی "}));
  // Cost centre 1 narrows account 101 to a single line, the rent paid in voucher 1.
  EXPECT_EQ(presenter.column("Comment"), QStringList({"پرداخت اجاره"}));

  // the hidden design command opens the designer over the same rows
  design->trigger();
  EXPECT_EQ(presenter.calls.last(), "design");
}

// ---------------------------------------------------------------- journal

TEST_F(BooksReportTest, JournalExportIsOfferedOnlyAfterAPrint) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDRoz);
  TMainFilter& f = *rep.MainFilter_OBJ;
  EXPECT_EQ(f.FForm_MainFilter->btnHelp1->text(), "انتقال به اکسل");
  EXPECT_TRUE(f.FForm_MainFilter->btnHelp1->isVisibleTo(f.FForm_MainFilter));
  // Checked before any print, because PrintReport is what enables the export.
  EXPECT_FALSE(excelOffered(f));
  EXPECT_EQ(menuCommand(f, "popExcel")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

  rep.PrintReport(nullptr);
  EXPECT_TRUE(excelOffered(f));
  EXPECT_EQ(rep.sReportFileName, "ReportDaftarRoznamePrint.fr3");
  // the journal's totals are the year's lines
  qint64 bed = 0, bes = 0;
  for (const QString& v : presenter.column("Bed")) bed += v.toLongLong();
  for (const QString& v : presenter.column("Bes")) bes += v.toLongLong();
  // Both sums are joined as "Bed|Bes" so that one comparison covers the two sides.
  EXPECT_EQ(QString::number(bed) + "|" + QString::number(bes),
            value("SELECT SUM(Bed) || '|' || SUM(Bes) FROM tbl_Document_Detail WHERE YearCode = 1"));
  // One row per voucher line of the year; the print neither merges nor drops lines.
  EXPECT_EQ(presenter.rows.size(), 14);
  EXPECT_TRUE(presenter.printed("memoHesabName").join("|").contains("بدهکاران تجاری - اشخاص - علی رضایی"));

  // only the general account's name, ordered by number
  f.SetRadioFirst(1);
  f.SetRadioSecond(1);
  rep.PrintReport(nullptr);
  EXPECT_TRUE(rep.sSQLReport.contains("ORDER BY Sanad_Num, Bed DESC"));
  EXPECT_TRUE(presenter.printed("memoHesabName").join("|").contains("حساب های دریافتنی"));
  EXPECT_FALSE(presenter.printed("memoHesabName").join("|").contains("اشخاص - علی رضایی"));

  // the export sends the last print's rows under the journal's captions
  f.FForm_MainFilter->btnHelp1->click();
  ASSERT_TRUE(rep.ExcelOBJ);
  EXPECT_EQ(rep.ExcelOBJ->sLastFileName, excelUi.fileName);
  EXPECT_TRUE(QFile::exists(excelUi.fileName));
  EXPECT_EQ(rep.ExcelCaptions().size(), 10);
  EXPECT_EQ(rep.ExcelSheetName(), "دفتر روزنامه");
}

TEST_F(BooksReportTest, AFailedPrintStillOffersTheExportAndLeavesTheFilterOpen) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDRoz);
  // A template folder that doesn't exist makes PrintReport throw before the presenter is reached.
  dm->sReportFielPath = dir.filePath("nowhere") + "/";
  EXPECT_THROW(rep.PrintReport(nullptr), Exception);
  EXPECT_TRUE(presenter.calls.isEmpty());
  // The export is already enabled when the template fails to load, and the exception doesn't take
  // that back.
  EXPECT_TRUE(excelOffered(*rep.MainFilter_OBJ));
  // the template is read before the query, so there is nothing to send yet
  EXPECT_TRUE(rep.sSQLReport.isEmpty());
  // With no query stored, the click must end before the file dialog, hence the count of zero.
  rep.MainFilter_OBJ->FForm_MainFilter->btnHelp1->click();
  EXPECT_EQ(excelUi.dialogs, 0);
}

TEST_F(BooksReportTest, JournalAsPdfCarriesRightToLeftPersianText) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDRoz);
  rep.PrintReport(nullptr);
  ASSERT_TRUE(presenter.prepared);
  const QString pdf = dir.filePath("journal.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  QProcess p;
  // pdftotext has to be on the search path. "-layout" keeps the columns of a line in their places,
  // which the order check below relies on, and "-" sends the text to standard output.
  p.start("pdftotext", {"-layout", pdf, "-"});
  // Also false when the program can't be started, so a machine without pdftotext fails here and
  // not at the text checks.
  ASSERT_TRUE(p.waitForFinished(30000));
  // the extracted text holds the shaped letter forms between direction marks
  QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  // Takes out the direction marks and the embedding and override characters. Left in, they could
  // stand inside a phrase and make contains() miss it.
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
  EXPECT_TRUE(text.contains("شرکت آزمایشی")) << text.toStdString();
  EXPECT_TRUE(text.contains("دفتر روزنامه"));
  EXPECT_TRUE(text.contains("صندوق"));
  // right to left: on the header line the voucher-number title is right of the amounts' titles
  for (const QString& line : text.split('\n')) {
    // The two words together pick out the header line; the loop stops after the first such line.
    if (!line.contains("بستانکار") || !line.contains("سند")) continue;
    EXPECT_GT(line.indexOf("سند"), line.indexOf("بستانکار")) << line.toStdString();
    break;
  }
}

// ---------------------------------------------------------------- general accounts book

TEST_F(BooksReportTest, GeneralAccountsBookByVoucherDayAndMonth) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDAccountsKol);
  TMainFilter& f = *rep.MainFilter_OBJ;
  EXPECT_EQ(f.GetTitleCaption(), "چاپ دفتر حساب های کل");
  // the export needs the Kol, even before a print
  rep.ExportTableToExcel(nullptr);
  // Two messages come for one attempt: first the one naming the missing account, then the general
  // one about incomplete values.
  EXPECT_EQ(answers.texts(), QStringList({"لطفا ابتدا حساب کل را انتخاب کنید!", "لطفا مقادیر را کامل کنید!"}));
  EXPECT_EQ(excelUi.dialogs, 0);
  EXPECT_FALSE(excelOffered(f));

  f.SetKol("101", "موجودی نقد و بانک");
  struct Case {
    // kind goes to the first radio group and rows to the second. In the table rows 0 goes with
    // memoCLine "26" and rows 1 with "27".
    int kind, rows;
    const char* function;
    const char* group;
    const char* title;
    const char* line;
    QStringList captions;
  } cases[] = {
      {0, 0, "FUN_ACC_DAccountsKol_Doc", "<RPT_DSList.\"Sanad_Num\">", "تاریخ", "26",
       {"شماره سند", "تاریخ سند", "کد کل", "بدهکار", "بستانکار"}},
      {1, 1, "FUN_ACC_DAccountsKol_Daily", "<RPT_DSList.\"Sanad_Date\">", "تاریخ", "27",
       {"تاریخ سند", "کد کل", "بدهکار", "بستانکار"}},
      {2, 0, "FUN_ACC_DAccountsKol_Monthly", "<RPT_DSList.\"SanadMonth\">", "ماه", "26",
       {"ماه", "کد کل", "بدهکار", "بستانکار"}},
  };
  // One report object prints all three kinds in turn, so a setting left over from one print would
  // show in the next: memoCLine must go from 26 to 27 and back to 26.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    f.SetRadioFirst(c.kind);
    f.SetRadioSecond(c.rows);
    rep.PrintReport(nullptr);
    EXPECT_TRUE(rep.sSQLReport.contains(c.function));
    EXPECT_EQ(presenter.tpl->findBand("GroupHeader1")->Condition, c.group);
    EXPECT_EQ(presenter.printed("MemoDataTitle2").value(0), c.title);
    EXPECT_EQ(static_cast<TReportMemo*>(presenter.tpl->findObject("memoCLine"))->Text, c.line);
    // However the lines are grouped, the book must close on the same balance.
    EXPECT_EQ(presenter.column("Mondeh").last(), "581750000");
    EXPECT_EQ(rep.ExcelCaptions(), c.captions);
    EXPECT_TRUE(excelOffered(f));
  }
  // the monthly book passes neither dates nor numbers
  EXPECT_EQ(rep.SQLParams.values().size(), 2);
  // The monthly case ran last, so this is its template copy; the voucher number memo is blanked
  // there.
  EXPECT_EQ(static_cast<TReportMemo*>(presenter.tpl->findObject("memoSanad_Num"))->Text, "");

  rep.ExportTableToExcel(nullptr);
  ASSERT_TRUE(rep.ExcelOBJ);
  EXPECT_EQ(rep.ExcelSheetName(), "دفتر حساب های کل");
  EXPECT_TRUE(QFile::exists(excelUi.fileName));
}

// ---------------------------------------------------------------- journal at general-account level

TEST_F(BooksReportTest, GeneralLevelJournalDialogLocksAndResetsTheRange) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDRozKolLvl);
  // This book has its own dialog in place of the main filter, so the test works with its controls
  // directly.
  TfrmFltRptDRozKolLevel* d = rep.frmDRozKolLevel;
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "چاپ دفتر روزنامه در سطح کل");
  EXPECT_EQ(QStringList({d->edSSanad->Value(), d->edESanad->Value(), d->edSDate->GetDateValue(),
                         d->edEDate->GetDateValue()}),
            QStringList({"1", "5", "1403/01/05", "1403/01/25"}));
  EXPECT_FALSE(d->btnExport->isEnabled());
  EXPECT_FALSE(d->popExcel->isEnabled());

  // Moves the start off its default, so that the reset to 1 by the daily kind can be seen.
  d->edSSanad->SetValue("2");
  d->radgReportKind->Button(1)->click();  // daily
  EXPECT_EQ(d->edSSanad->Value() + "-" + d->edESanad->Value(), "1-5");
  EXPECT_FALSE(d->edSSanad->isEnabled());
  EXPECT_TRUE(d->pnlSetMonthlyTitle->isHidden());
  d->radgReportKind->Button(0)->click();  // per voucher: unlocked, not reset
  EXPECT_TRUE(d->edSSanad->isEnabled());
  d->edSSanad->SetValue("3");
  d->radgReportKind->Button(0)->click();
  EXPECT_EQ(d->edSSanad->Value(), "3");
  d->radgReportKind->Button(2)->click();  // monthly: the options show, closed
  EXPECT_FALSE(d->pnlSetMonthlyTitle->isHidden());
  EXPECT_TRUE(d->pnlSetMonthly->isHidden());
  // Opens the option panel. The image index follows its state: 0 while open, 1 once the title
  // click below has closed it.
  d->btnOpenOption->click();
  EXPECT_FALSE(d->pnlSetMonthly->isHidden());
  EXPECT_EQ(d->iOptionImageIndex, 0);
  // Option 1 narrows the range to the first voucher and option 2 to the last. Options 3 and 0 both
  // show the full range 1-5, so the range alone doesn't tell them apart.
  struct Case {
    int option;
    const char* range;
  } cases[] = {{1, "1-1"}, {2, "5-5"}, {3, "1-5"}, {0, "1-5"}};
  for (const Case& c : cases) {
    d->radgSetMonthly->Button(c.option)->click();
    EXPECT_EQ(d->edSSanad->Value() + "-" + d->edESanad->Value(), c.range) << c.option;
    EXPECT_FALSE(d->edESanad->isEnabled());
  }
  d->lblOptionTitle->click();
  EXPECT_TRUE(d->pnlSetMonthly->isHidden());
  EXPECT_EQ(d->iOptionImageIndex, 1);
  // centred on the main window's height
  EXPECT_EQ(d->y(), (1000 - d->height() + 1) / 2);
}

TEST_F(BooksReportTest, GeneralLevelJournalPrintsEachKindAndOffersExportUntilAChange) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDRozKolLvl);
  TfrmFltRptDRozKolLevel* d = rep.frmDRozKolLevel;
  ASSERT_TRUE(d);
  const QString yearTotals = value("SELECT SUM(Bed) || '|' || SUM(Bes) FROM tbl_Document_Detail WHERE YearCode = 1");
  struct Case {
    // option is used for the monthly kind alone; the other rows carry 0 as a filler.
    int kind, option;
    const char* tpl;
    const char* group;
    bool monthKind;
    const char* number;  // memoSanad_Num's text after the code ("-" as the template has it)
    // Six captions where the print shows a voucher number, five where it doesn't. The monthly
    // print has six for the opening voucher alone and five for all vouchers.
    int captions;
  } cases[] = {
      {0, 0, "DRoznameKolLevel_Doc.fr3", "<RPT_DSList.\"Sanad_Num\">", false, "[RPT_DSList.\"Sanad_Num\"]", 6},
      {1, 0, "DRoznameKolLevel_Day.fr3", "<RPT_DSList.\"Sanad_Date\">", false, "-", 5},
      {2, 3, "DRoznameKolLevel_Month.fr3", "<RPT_DSList.\"SanadMonth\">", true, "", 5},
      {2, 1, "DRoznameKolLevel_Month.fr3", "<RPT_DSList.\"SanadMonth\">", true, "[RPT_DSList.\"Sanad_Num\"]", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpl);
    d->radgReportKind->Button(c.kind)->click();
    if (c.kind == 2) d->radgSetMonthly->Button(c.option)->click();
    // Holds in every pass: before the first print nothing was offered, and later the clicks just
    // made must withdraw what the previous print had enabled.
    EXPECT_FALSE(d->btnExport->isEnabled());
    d->btnOK->click();
    EXPECT_TRUE(d->btnExport->isEnabled());
    EXPECT_TRUE(d->popExcel->isEnabled());
    EXPECT_EQ(rep.sReportFileName, c.tpl);
    EXPECT_EQ(presenter.tpl->findBand("GroupHeader1")->Condition, c.group);
    EXPECT_EQ(presenter.visible("memoMonthKind"), c.monthKind);
    if (QString(c.number) != "-") {
      EXPECT_EQ(static_cast<TReportMemo*>(presenter.tpl->findObject("memoSanad_Num"))->Text, c.number);
    }
    EXPECT_EQ(rep.ExcelCaptions().size(), c.captions);
    qint64 bed = 0, bes = 0;
    for (const QString& v : presenter.column("Bed")) bed += v.toLongLong();
    for (const QString& v : presenter.column("Bes")) bes += v.toLongLong();
    // The monthly kind is left out because its option can drop vouchers: the opening voucher alone
    // comes to 620,000,000 a side, not the year's 631,300,000.
    if (c.kind != 2) {
      EXPECT_EQ(QString::number(bed) + "|" + QString::number(bes), yearTotals);
    }
    if (c.option == 1) {
      EXPECT_EQ(presenter.printed("memoMonthKind"), QStringList({" فقط سند افتتاحیه"}));
    }
  }
  // the export writes the last print's rows; a change of the range takes it away
  d->btnExport->click();
  ASSERT_TRUE(rep.ExcelOBJ);
  EXPECT_TRUE(QFile::exists(excelUi.fileName));
  EXPECT_EQ(rep.ExcelSheetName(), "دفتر روزنامه - درسطح کل");
  // Editing just the day part of the end date is enough to count as a change of the range.
  d->edEDate->edDay->setText("20");
  EXPECT_FALSE(d->btnExport->isEnabled());
  EXPECT_FALSE(d->popExcel->isEnabled());
  // rows per page
  d->radgRowNum->Button(1)->click();
  d->btnOK->click();
  EXPECT_EQ(static_cast<TReportMemo*>(presenter.tpl->findObject("memoCLine"))->Text, "27");
  // an empty number is refused before anything runs
  const int prints = presenter.calls.size();
  // The monthly kind left by the loop keeps the number fields locked, so the dialog goes back to
  // per voucher before the field is emptied.
  d->radgReportKind->Button(0)->click();
  d->edESanad->setText("");
  d->btnOK->click();
  EXPECT_EQ(answers.last(), "لطفا مقادیر را به درستی وارد کنید!");
  // The count was taken before the click, so an equal count shows that the refused OK reached no
  // preview.
  EXPECT_EQ(presenter.calls.size(), prints);
}

// ---------------------------------------------------------------- balances

TEST_F(BooksReportTest, CostCentreBalanceLeavesCostCentreZeroOut) {
  // Makes some lines carry no cost centre at all, so the balance has a group zero for the print to
  // leave out.
  exec("UPDATE tbl_Document_Detail SET CostCode = NULL WHERE Comment = 'خرید کالا'");
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfTarazCostCenter);
  EXPECT_EQ(rep.MainFilter_OBJ->GetTitleCaption(), "تراز مراکز هزینه");
  rep.PrintReport(nullptr);
  EXPECT_EQ(rep.sReportFileName, "TarazCostPrint.fr3");
  EXPECT_EQ(presenter.column("CostCode"), QStringList({"1"}));
  EXPECT_EQ(presenter.column("SumBed"), QStringList({"20000000"}));
}

TEST_F(BooksReportTest, DetailGroupBalanceTitleGrowsWithACostCentre) {
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfTarazHesabGroup);
  rep.PrintReport(nullptr);
  EXPECT_EQ(presenter.column("GroupCode"), QStringList({"1", "2"}));
  // The title band and its frame change together: 145 and 130 without a cost centre, 185 and 170
  // with one, 40 more each to hold the extra line.
  EXPECT_EQ(presenter.tpl->findBand("rptTitle_Main")->Height, 145);
  EXPECT_EQ(presenter.tpl->findObject("shpTitle_Main")->Height, 130);
  EXPECT_FALSE(presenter.visible("memoCostCenter"));
  EXPECT_FALSE(presenter.visible("lblCostCenter"));
  rep.MainFilter_OBJ->SetCost("1", "دفتر مرکزی");
  rep.PrintReport(nullptr);
  EXPECT_EQ(presenter.tpl->findBand("rptTitle_Main")->Height, 185);
  EXPECT_EQ(presenter.tpl->findObject("shpTitle_Main")->Height, 170);
  EXPECT_EQ(presenter.printed("memoCostCenter"), QStringList({" دفتر مرکزی "}));
  EXPECT_TRUE(presenter.rows.isEmpty());  // no line of cost centre 1 carries a second detail account
}

TEST_F(BooksReportTest, LinesWithoutCostCentreIncludeThoseWithNone) {
  // Gives the purchase lines a NULL cost code; the list must show them alongside the other lines
  // without a cost centre.
  exec("UPDATE tbl_Document_Detail SET CostCode = NULL WHERE Comment = 'خرید کالا'");
  TAccountReport rep(nullptr, dm.get());
  rep.PrepareFilter(kfDocListNoCost);
  rep.MainFilter_OBJ->SetDocNumber("2", "3");
  rep.PrintReport(nullptr);
  EXPECT_EQ(rep.sReportFileName, "DocListNoCostCenter.fr3");
  EXPECT_EQ(presenter.column("Comment"),
            QStringList({"خرید کالا", "خرید از شرکت آلفا", "فروش به علی رضایی", "فروش کالا"}));
  EXPECT_EQ(presenter.printed("memoSSanad"), QStringList({"2"}));
}

TEST_F(BooksReportTest, FilterStaysOpenAcrossPrintsUntilClosed) {
  TAccountReport rep(nullptr, dm.get());
  bool ran = false;
  // ShowFilterReport returns only once the filter is closed, so the clicks are queued beforehand
  // and run from inside its event loop.
  QTimer::singleShot(0, [&] {
    TfrmMainFilter* w = rep.MainFilter_OBJ->FForm_MainFilter;
    ran = true;
    w->btnOK->click();
    w->btnOK->click();
    EXPECT_TRUE(w->isVisible());
    // Ends the wait. OK leaves the filter open, so without this click ShowFilterReport would not
    // return.
    w->btnCancel->click();
  });
  rep.ShowFilterReport(kfTarazCostCenter);
  EXPECT_TRUE(ran);
  EXPECT_EQ(presenter.calls, QStringList({"preview", "preview"}));
  // The filter is gone after closing, so its window may be used only inside the queued function.
  EXPECT_EQ(rep.MainFilter_OBJ, nullptr);
}

TEST_F(BooksReportTest, LauncherEntriesOpenEachBook) {
  TMainClass launcher;
  LedgerLauncher::RegisterBookEntries(launcher);
  struct Case {
    // A pointer to member lets one loop call each entry on the same launcher.
    void (TMainClass::*entry)();
    const char* title;
  } cases[] = {
      {&TMainClass::Show_Report_DKol, "دفتر کل"},
      {&TMainClass::Show_Report_DRoz, "چاپ دفتر روزنامه"},
      {&TMainClass::Show_Report_DAccountsKol, "چاپ دفتر حساب های کل"},
      {&TMainClass::Show_TarazCostCenter, "تراز مراکز هزینه"},
      {&TMainClass::Show_TarazHesabGroup, "تراز گروه حساب"},
      {&TMainClass::Show_DocListNoCostCenter, "لیست اسناد بدون مرکز هزینه"},
  };
  for (const Case& c : cases) {
    bool shown = false;
    // Set up before the entry is called, because the window has to be caught while it is showing.
    whenShown<TfrmMainFilter>([&](TfrmMainFilter* f) { EXPECT_EQ(f->pnlHeader->text(), c.title); }, &shown);
    (launcher.*c.entry)();
    // The title is compared inside the callback, so this flag is what fails the test when no
    // window appears.
    EXPECT_TRUE(shown) << c.title;
  }
  bool shown = false;
  // This entry opens a different dialog class, so it stays out of the table. The 5 is the last
  // voucher number of the seeded year, the default end of the range.
  whenShown<TfrmFltRptDRozKolLevel>([](TfrmFltRptDRozKolLevel* d) { EXPECT_EQ(d->edESanad->Value(), "5"); }, &shown);
  launcher.Show_Report_DRozKolLevel();
  EXPECT_TRUE(shown);
}

}  // namespace
