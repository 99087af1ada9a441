// The commercial books: the register of periods, the book's rows, and its CSV
// file and workbook.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "commercial/DaftarFiles.h"
#include "commercial/TfrmDafatrTejary.h"
#include "commercial/TfrmDaftarTejary_Insert.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "commercial/TfrmDaftarTejary_Report.h"
#include "core/AppPaths.h"
#include "date/DateClock.h"
#include "excel/TExcelOprations_Thread.h"

using namespace ledgertest;

namespace {

// Stands in for the desktop during the Excel export: progress is ignored, and a file to be opened
// is only noted in `opened` and reported as opened, so no outside program starts.
struct QuietDesktop : IExcelExportUi {
  QStringList opened;
  QString askSaveFileName() override { return QString(); }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString& path) override {
    opened << path;
    return true;
  }
};

// Runs the register of periods on the test database, with the book files going to a temporary
// folder and the day held fixed.
class CommercialBooksTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    // Sends the books to the temporary folder instead of the user's documents. The path is read
    // when the hook is called, through `this`.
    hooks.set(TfrmDaftarTejary_Report::DocumentsDir, [this] { return docs.path(); });
    hooks.install(&ExcelExportUi::setUi, &desktop);
    // The files are named after the current day, so a fixed day makes the name predictable:
    // 1404-3-7.
    hooks.install(&DateClock::setToday, QDate(2025, 5, 28));  // 1404/03/07
    form = std::make_unique<TfrmDafatrTejary>(nullptr, dm.get());
    form->OpenList();
  }
  void TearDown() override {
    // The form works on the fixture's `dm`, so it goes before the base `TearDown`. Left to the
    // member's destructor, it would outlive that step.
    form.reset();
    LedgerTest::TearDown();
  }
  // Writes the file of a new period of the given format; the path written.
  QString make(int fileType, const QString& from = "1403/01/01", const QString& to = "1403/01/10") {
    form->AppendPeriod(from, to, fileType, "TRK-1");
    // `PrepareBook` takes no period: it works from the register's current row, here the one just
    // appended. The caller owns the book it returns.
    std::unique_ptr<TfrmDaftarTejary_Report> book(form->PrepareBook());
    EXPECT_TRUE(book);
    // A function with a return value cannot use ASSERT, so the null case is left by hand after the
    // EXPECT has recorded it.
    if (!book) return QString();
    EXPECT_EQ(book->iFileType, fileType);
    return book->CreateFile();
  }
  QTemporaryDir docs;
  QuietDesktop desktop;
  std::unique_ptr<TfrmDafatrTejary> form;
};

// Reads one member of a workbook, which is a zip archive, by having `unzip -p` write it to
// standard output. If nothing comes out the text is empty, so callers should check for content
// they know.
QString unzipMember(const QString& archive, const QString& member) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("unzip"), {"-p", archive, member});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(CommercialBooksTest, SentPeriodsCannotBeDeleted) {
  form->AppendPeriod("1403/01/01", "1403/03/31", 1, "ABC-123");
  EXPECT_EQ(gridColumn(form->DBGridList, "CALCFileType"), QStringList{"CSV"});
  EXPECT_EQ(gridColumn(form->DBGridList, "CALCStatus"), QStringList{"آماده ارسال"});
  form->SetStatus(1);
  EXPECT_EQ(gridColumn(form->DBGridList, "CALCStatus"), QStringList{"ارسال موفق"});
  form->DeletePeriod();
  // The refusal is the only text: a sent period is turned away before the confirmation is asked.
  EXPECT_EQ(answers.texts(), QStringList{"امکان حذف نمی باشد زیرا ارسال موفق می باشد"});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_DafaterTejary"), "1");
  // Taking the status back to 0 makes the same period deletable, so it is the status that blocks
  // it and not the row's history.
  form->SetStatus(0);
  answers.entries.clear();
  form->DeletePeriod();
  EXPECT_EQ(answers.texts(), QStringList{"از حذف اطمینان دارید"});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_DafaterTejary"), "0");
  // an empty register: the commands do nothing
  answers.entries.clear();
  form->DeletePeriod();
  form->SetStatus(1);
  EXPECT_EQ(form->PrepareBook(), nullptr);
  EXPECT_TRUE(answers.entries.isEmpty());

  form->AppendPeriod("1403/01/01", "1403/01/31", 0, "X");
  form->UpdatePeriod("1403/02/01", "1403/02/31", 1, "Y");
  // The update rewrites dates, format and reference in the same row and leaves the status at 0.
  // Day 31 is valid here, as the second month of the Persian calendar has 31 days.
  EXPECT_EQ(rows("SELECT SDate, EDate, FileType, REFCode, iStatus FROM tbl_DafaterTejary"),
            QStringList{"1403/02/01|1403/02/31|1|Y|0"});
}

TEST_F(CommercialBooksTest, BookRowsPerVoucherAccountAndSide) {
  TADOQuery q;
  // The end date is included: voucher 2 is dated 1403/01/08 and appears, while voucher 3 of
  // 1403/01/10 stays out.
  q.Open(dm->MainADOConnection, TfrmDafatrTejary::BookQuery(), {{"y", 1}, {"s", "1403/01/01"}, {"e", "1403/01/08"}});
  QStringList got;
  // `CsvLine` formats the row the query stands on, so the loop moves the query and passes it again
  // each time.
  for (q.First(); !q.Eof(); q.Next()) got << DaftarFiles::CsvLine(q);
  // voucher 1: the bank account's line counts under its subsidiary account; debit rows first
  const QStringList expected = {
      "1,1403/01/05,101,موجودی نقد و بانک,1,صندوق,سند افتتاحیه,500000000,0",
      "1,1403/01/05,101,موجودی نقد و بانک,2,بانک ها,سند افتتاحیه,100000000,0",
      "1,1403/01/05,601,هزینه ها,2,هزینه های اداری,سند افتتاحیه,20000000,0",
      "1,1403/01/05,101,موجودی نقد و بانک,1,صندوق,سند افتتاحیه,0,20000000",
      "1,1403/01/05,301,سرمایه,1,سرمایه اولیه,سند افتتاحیه,0,600000000",
      "2,1403/01/08,501,خرید,1,خرید کالا,فاکتور خرید 1,7000000,0",
      "2,1403/01/08,201,حساب های پرداختنی,1,بستانکاران تجاری,فاکتور خرید 1,0,7000000",
  };
  // The two sides are not netted: account 101/1 has one row with 500000000 debit and another with
  // 20000000 credit. Voucher 1 balances at 620000000 on each side.
  EXPECT_EQ(got, expected);
  // open bounds: the whole year
  q.Open(dm->MainADOConnection, "SELECT COUNT(*) AS n FROM FUN_ACC_DaftarTejary(:y, '', '')", {{"y", 1}});
  EXPECT_EQ(q.FieldByName("n").AsString(), "14");
  q.Open(dm->MainADOConnection, "SELECT COUNT(*) AS n FROM FUN_ACC_DaftarTejary(:y, '', '')", {{"y", 2}});
  EXPECT_EQ(q.FieldByName("n").AsString(), "0");
}

TEST_F(CommercialBooksTest, CsvFileBytes) {
  // a description with a comma stays one field
  exec("UPDATE tbl_Document_Header SET SanadComment = 'خرید کالا, نقدی' WHERE YearCode = 1 AND Sanad_Num = 2");
  const QString path = make(1);
  EXPECT_EQ(QDir::cleanPath(path), QDir::cleanPath(docs.path() + "/CSVDafater/1404-3-7.CSV"));
  EXPECT_TRUE(answers.entries.isEmpty());  // no message after a CSV file
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Must hold before going on, because `mid(3)` below cuts off exactly these three bytes of the
  // UTF-8 mark.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
  ASSERT_EQ(lines.size(), 11);  // header, 9 rows, and the empty text after the last CR LF
  EXPECT_EQ(lines[0],
            "ردیف,تاریخ,کد حساب کل,عنوان حساب کل,کد حساب معین,عنوان حساب معین,شرح,مبلغ بدهکار (ریال),مبلغ بستانکار (ریال)");
  EXPECT_EQ(lines.last(), "");
  // With every CR LF pair removed, a remaining LF would be a line ended the wrong way.
  EXPECT_FALSE(QString::fromUtf8(bytes).remove("\r\n").contains('\n'));
  // Nine columns need eight commas. The description's own comma would make nine, so it is written
  // as the Persian comma, as the row checked below shows.
  for (int i = 0; i < lines.size() - 1; ++i) EXPECT_EQ(lines[i].count(','), 8) << lines[i].toStdString();
  EXPECT_TRUE(lines.contains("2,1403/01/08,501,خرید,1,خرید کالا,خرید کالا، نقدی,7000000,0"));
  EXPECT_TRUE(lines.contains("3,1403/01/10,401,فروش,1,فروش کالا,فاکتور فروش 1,0,1650000"));

  // making it again the same day replaces the file; an empty book is the header alone
  const QString again = make(1, "1404/01/01", "1404/01/31");
  EXPECT_EQ(again, path);
  QFile g(again);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  // The second book covers a month without vouchers, so the comparison of the whole file shows
  // both that the header is still written and that none of the first book's rows are left.
  EXPECT_EQ(g.readAll(), QByteArray("\xEF\xBB\xBF") + lines[0].toUtf8() + "\r\n");
}

TEST_F(CommercialBooksTest, WorkbookKeepsTheTemplatesFirstRow) {
  // without the template nothing is written and the user is told
  EXPECT_EQ(make(0), QString());
  // Asserted because `first()` on the next line must not be called on an empty list.
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries.first().kind, ErrorMsg);
  EXPECT_FALSE(QFile::exists(docs.path() + "/ExcelDafater/1404-3-7.xlsx"));

  // The folder has to exist first, since `QFile::copy` does not create it and would return false.
  QDir().mkpath(AppPaths::reportDir());
  ASSERT_TRUE(QFile::copy(KELVARO_SOURCE_DIR "/ReportFiles/Daftar.xlsx", AppPaths::reportDir() + "Daftar.xlsx"));
  const QString tplSheet = unzipMember(AppPaths::reportDir() + "Daftar.xlsx", "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(tplSheet.contains("<row r=\"1\""));
  answers.entries.clear();
  const QString path = make(0);
  EXPECT_EQ(QDir::cleanPath(path), QDir::cleanPath(docs.path() + "/ExcelDafater/1404-3-7.xlsx"));
  EXPECT_EQ(answers.texts(),
            QStringList{"فایل با موفقیت در مسیر زیر منتقل شد   " + QDir::toNativeSeparators(docs.path() + "/ExcelDafater")});
  // After the message the finished workbook is handed to the desktop, once and with the same path
  // that was returned.
  EXPECT_EQ(desktop.opened, QStringList{path});

  const QString sheet = unzipMember(path, "xl/worksheets/sheet1.xml");
  // the template's first row, byte for byte
  const int a = int(tplSheet.indexOf("<row r=\"1\"")), b = int(tplSheet.indexOf("</row>", a)) + 6;
  // `b` is where `</row>` begins plus its 6 characters, so the piece compared runs from the
  // opening tag through the closing one.
  EXPECT_TRUE(sheet.contains(tplSheet.mid(a, b - a))) << sheet.left(600).toStdString();
  // The new texts are stored in the cells themselves, so the template's table of shared strings
  // must come through unchanged, or the first row's references into it could break.
  EXPECT_EQ(unzipMember(path, "xl/sharedStrings.xml"), unzipMember(AppPaths::reportDir() + "Daftar.xlsx", "xl/sharedStrings.xml"));
  // then the book's 9 rows from row 2, numbers as numbers and texts inline
  EXPECT_EQ(sheet.count("<row "), 10);
  // A2 has no type attribute and so is a number, while the date in B2 is kept as text.
  EXPECT_TRUE(sheet.contains("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>1403/01/05</t></is></c>"))
      << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("<c r=\"H2\"><v>500000000</v></c>"));
  EXPECT_TRUE(sheet.contains("<row r=\"10\">"));
  EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:I10\"/>"));
  EXPECT_TRUE(sheet.contains("rightToLeft=\"1\""));  // the rest of the template stays
}

TEST(DaftarFiles, FileStemHasNoLeadingZeros) {
  EXPECT_EQ(DaftarFiles::FileStem("1404/03/07"), "1404-3-7");
  EXPECT_EQ(DaftarFiles::FileStem("1403/12/30"), "1403-12-30");
}

TEST_F(CommercialBooksTest, TheLauncherOpensTheRegister) {
  // The launcher opens a register form of its own, so this row reaches it through the database and
  // not through the fixture's form.
  form->AppendPeriod("1403/01/01", "1403/03/31", 0, "R-1");
  TMainClass main(nullptr, dm.get());
  // The entries are registered before `ShowDafater` is called, which is the call expected to open
  // the register.
  LedgerLauncher::RegisterCommercialEntries(main);
  bool shown = false;
  whenShown<TfrmDafatrTejary>(
      [](TfrmDafatrTejary* f) {
        EXPECT_EQ(gridColumn(f->DBGridList, "REFCode"), QStringList{"R-1"});
        EXPECT_EQ(gridColumn(f->DBGridList, "CALCFileType"), QStringList{"اکسل"});
      },
      &shown);
  main.ShowDafater();
  EXPECT_TRUE(shown);
}

TEST_F(CommercialBooksTest, ThePeriodDialogAddsAndEditsPeriods) {
  // The handler is set before `NewPeriod`, as the dialog is filled in and closed while that call
  // is running.
  whenShown<TfrmDaftarTejary_Insert>([&](TfrmDaftarTejary_Insert* d) {
    // an empty date is refused and the dialog stays
    d->btnOK->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(answers.entries.size(), 1);
    d->edSDate->SetDateValue("1403/04/01");
    d->edEDate->SetDateValue("1403/06/31");
    d->edRahgiry->SetValue("SEAL-9");
    d->cmboFileType->setCurrentIndex(1);
    d->btnOK->click();
  });
  form->NewPeriod();
  // One row, although OK was pressed twice: the refused press stored nothing. The box's index 1 is
  // saved as FileType 1.
  EXPECT_EQ(rows("SELECT SDate, EDate, FileType, REFCode, iStatus FROM tbl_DafaterTejary"),
            QStringList{"1403/04/01|1403/06/31|1|SEAL-9|0"});
  // The dialog must come up with the saved values. Only the format is then changed, from CSV back
  // to Excel.
  whenShown<TfrmDaftarTejary_Insert>([&](TfrmDaftarTejary_Insert* d) {
    EXPECT_EQ(d->edSDate->GetDateValue(), "1403/04/01");
    EXPECT_EQ(d->cmboFileType->currentIndex(), 1);
    EXPECT_EQ(d->edRahgiry->text(), "SEAL-9");
    d->cmboFileType->setCurrentIndex(0);
    d->btnOK->click();
  });
  form->EditPeriod();
  EXPECT_EQ(gridColumn(form->DBGridList, "CALCFileType"), QStringList{"اکسل"});
}
