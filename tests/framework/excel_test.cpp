#include <QDir>
#include "TestFiles.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <zip.h>

#include "TestEnv.h"
#include "db/TADOQuery.h"
#include "excel/TExcelOprations_Thread.h"
#include "WidgetDriver.h"

using testsupport::DbTest;

namespace {

// Stands in for the save dialog, the progress window and the desktop.
struct FakeExcelUi : IExcelExportUi {
  QString fileName;  // what the "user" picks; empty = cancel
  int dialogs = 0;
  QString progressTitle;
  int progressMax = -1, lastStep = 0, progressEnds = 0;
  QStringList opened;
  QString askSaveFileName() override {
    ++dialogs;
    return fileName;
  }
  void progressBegin(const QString& title, int maximum) override {
    progressTitle = title;
    progressMax = maximum;
  }
  void progressStep(int position) override { lastStep = position; }
  void progressEnd() override { ++progressEnds; }
  bool openFile(const QString& path) override {
    opened << path;
    return true;
  }
};

using testsupport::zipMember;

// The cells of the first sheet by reference ("A1" -> text), shared or inline strings.
QHash<QString, QString> readCells(const QString& archive, QString* dimension = nullptr) {
  QStringList shared;
  QXmlStreamReader ss(zipMember(archive, "xl/sharedStrings.xml"));
  while (!ss.atEnd())
    if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
      shared << ss.readElementText();
  QHash<QString, QString> cells;
  QXmlStreamReader x(zipMember(archive, "xl/worksheets/sheet1.xml"));
  QString ref, type;
  while (!x.atEnd()) {
    if (x.readNext() != QXmlStreamReader::StartElement) continue;
    if (x.name() == QLatin1String("dimension") && dimension) *dimension = x.attributes().value("ref").toString();
    if (x.name() == QLatin1String("c")) {
      ref = x.attributes().value("r").toString();
      type = x.attributes().value("t").toString();
      cells.insert(ref, QString());
    } else if (x.name() == QLatin1String("v") && type == "s") {
      cells[ref] = shared.value(x.readElementText().toInt());
    } else if (x.name() == QLatin1String("t") && type == "inlineStr") {
      cells[ref] = x.readElementText();
    } else if (x.name() == QLatin1String("v")) {
      cells[ref] = x.readElementText();
    }
  }
  return cells;
}

}  // namespace

TEST(ExcelNamesTest, SheetNamesAreCleanedToWhatTheFormatAllows) {
  struct Case {
    QString in;
    int max;
    QString out;
  } cases[] = {
      {QStringLiteral("خرید/فروش [1403]"), 30, QStringLiteral("خرید-فروش (1403)")},
      {"a\\b*c", 30, "a-b-c"},
      {"Q1: sales?", 31, "Q1- sales-"},
      {"'quoted'", 31, "quoted"},
      {QString(40, QChar(0x0641)), 30, QString(30, QChar(0x0641))},
      {QString(40, 'x'), 31, QString(31, 'x')},
      {QString(40, 'x'), 99, QString(31, 'x')},
      {"", 31, "Sheet1"},
      {"history", 31, "history1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(TExcelOprations_Thread::CleanSheetName(c.in, c.max), c.out);
  }
  const std::pair<int, const char*> letters[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [n, s] : letters) EXPECT_EQ(TExcelOprations_Thread::ColumnLetters(n), QString(s)) << n;
}

class ExcelExportTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    hooks.install(&ExcelExportUi::setUi, &ui);
    ui.fileName = programDir->path() + "/out.xlsx";
    dm->MainADOFun.ExecuteSQLCmd(
        "CREATE TABLE xl_rows (id integer, name varchar(40), amount numeric(25,0), d char(10))",
        dm->MainADOConnection);
    dm->MainADOFun.ExecuteSQLCmd(
        "INSERT INTO xl_rows VALUES (1, 'صندوق', 1500, '1403/01/05'), (2, 'بانک ملی', -20, '1403/02/01'),"
        " (3, NULL, 0, '1403/12/30'), (4, 'x', 9, '1404/01/01')",
        dm->MainADOConnection);
  }
  FakeExcelUi ui;
};

TEST_F(ExcelExportTest, QueryRowsGoOutAsNumbersAndTextUnderStyledCaptions) {
  // 27 captions over a query of 27 columns, three rows chosen by a bound value
  QStringList captions;
  QString cols = "name, amount, d";
  for (int i = 1; i <= 27; ++i) captions << QStringLiteral("ستون %1").arg(i);
  for (int i = 4; i <= 27; ++i) cols += QString(", id * %1 AS c%1").arg(i);
  TExcelOprations_Thread x;
  ASSERT_TRUE(x.Start("SELECT " + cols + " FROM xl_rows WHERE id <= :last ORDER BY id", {{":last", 3}},
                      QStringLiteral("خرید/فروش [1403] و یک نام خیلی بلند"), captions, dm->MainADOConnection));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, TExcelOprations_Thread::Excel_MsgCompleteExport);
  EXPECT_EQ(answers.entries[0].kind, InfoMsg);
  EXPECT_EQ(ui.opened, QStringList{ui.fileName});
  EXPECT_EQ(ui.progressTitle, TExcelOprations_Thread::Excel_TitleProgress);
  EXPECT_EQ(ui.progressMax, 3);
  EXPECT_EQ(ui.lastStep, 3);
  EXPECT_EQ(ui.progressEnds, 1);

  QString dim;
  const auto cells = readCells(ui.fileName, &dim);
  EXPECT_EQ(dim, "A1:AA4");
  EXPECT_EQ(cells.value("A1"), QStringLiteral("ستون 1"));
  EXPECT_EQ(cells.value("AA1"), QStringLiteral("ستون 27"));
  EXPECT_EQ(cells.value("A2"), QStringLiteral("صندوق"));
  EXPECT_EQ(cells.value("B3"), "-20");
  EXPECT_EQ(cells.value("C4"), "1403/12/30");
  EXPECT_EQ(cells.value("AA4"), "81");
  EXPECT_TRUE(cells.contains("A4"));  // the NULL name: an empty cell that keeps the border
  EXPECT_EQ(cells.value("A4"), "");
  EXPECT_FALSE(cells.contains("A5"));
  // amounts and counts are numbers (sums work on them), names and dates text;
  // the sheet reads from the right
  const QByteArray sheet = zipMember(ui.fileName, "xl/worksheets/sheet1.xml");
  const auto cellXml = [&sheet](const char* ref) {
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*>.*?</c>").arg(QLatin1String(ref)));
    return re.match(QString::fromUtf8(sheet)).captured(0);
  };
  for (const char* ref : {"B2", "B3", "B4", "D2", "AA4"}) {
    SCOPED_TRACE(ref);
    EXPECT_FALSE(cellXml(ref).contains("t=\"")) << cellXml(ref).toStdString();  // no string type: a number
    EXPECT_TRUE(cellXml(ref).contains("<v>")) << cellXml(ref).toStdString();
  }
  for (const char* ref : {"A2", "C2", "C4"}) EXPECT_TRUE(cellXml(ref).contains("t=\"")) << ref;
  EXPECT_TRUE(sheet.contains("rightToLeft=\"1\"")) << sheet.left(600).data();
  EXPECT_TRUE(QString::fromUtf8(zipMember(ui.fileName, "xl/styles.xml")).contains("#,##0"));
  EXPECT_TRUE(sheet.contains("width=\"20.7109375\"") || sheet.contains("width=\"20\"")) << sheet.left(600).data();

  // the sheet name: cleaned and cut to 30 characters
  const QString workbook = QString::fromUtf8(zipMember(ui.fileName, "xl/workbook.xml"));
  const QString expectedName = QStringLiteral("خرید-فروش (1403) و یک نام خیلی بلند").left(30);
  EXPECT_TRUE(workbook.contains("name=\"" + expectedName + "\"")) << workbook.toStdString();

  // the house style: grey bold "Melody" 14 captions, "BenyaminNum" 11 rows, thin borders, centred
  const QString styles = QString::fromUtf8(zipMember(ui.fileName, "xl/styles.xml"));
  EXPECT_TRUE(styles.contains("FFDFDFDF"));
  EXPECT_TRUE(styles.contains(QRegularExpression("<font><b/><sz val=\"14\"/>(<color[^>]*/>)?<name val=\"Melody\"/>")))
      << styles.toStdString();
  EXPECT_TRUE(styles.contains(QRegularExpression("<font><sz val=\"11\"/>(<color[^>]*/>)?<name val=\"BenyaminNum\"/>")));
  EXPECT_TRUE(styles.contains("<left style=\"thin\">"));
  EXPECT_TRUE(styles.contains("horizontal=\"center\""));
}

// The export's own save dialog opens in the user's documents folder, never
// the program's working folder, and the next time in the folder last chosen.
TEST_F(ExcelExportTest, TheSaveDialogOpensInTheDocumentsThenInTheLastFolder) {
  QTemporaryDir home;
  ASSERT_TRUE(QDir(home.path()).mkpath("Documents"));
  ASSERT_TRUE(QDir(home.path()).mkpath("exports/1403"));
  const QString documents = QDir(home.path()).absoluteFilePath("Documents");
  const QString chosenFolder = QDir(home.path()).absoluteFilePath("exports/1403");
  struct Env {
    QByteArray name, old;
    bool was;
    Env(const char* n, const QString& v) : name(n), old(qgetenv(n)), was(qEnvironmentVariableIsSet(n)) {
      qputenv(n, v.toUtf8());
    }
    ~Env() { was ? qputenv(name, old) : qunsetenv(name); }
  } homeEnv("HOME", home.path()), configEnv("XDG_CONFIG_HOME", home.path() + "/.config");
  // the real dialog; the rest of the desktop stays a stand-in
  hooks.install(&ExcelExportUi::setUi, static_cast<IExcelExportUi*>(nullptr));
  struct RealDialog : FakeExcelUi {
    IExcelExportUi* real = nullptr;
    QString askSaveFileName() override { return real->askSaveFileName(); }
  } withDialog;
  withDialog.real = &ExcelExportUi::ui();
  hooks.install(&ExcelExportUi::setUi, static_cast<IExcelExportUi*>(&withDialog));
  ASSERT_NE(QDir::currentPath(), documents);

  const QStringList captions = {QStringLiteral("نام")};
  const struct Case {
    const char* name;
    QString opensIn;
  } cases[] = {{"first", documents}, {"again", chosenFolder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    testsupport::WidgetDriver::whenShown<QFileDialog>(
        [&](QFileDialog* d) {
          EXPECT_EQ(d->directory().absolutePath(), c.opensIn);
          // as a user does: goes to the folder and types the name in the focused box
          d->setDirectory(chosenFolder);
          auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          ASSERT_TRUE(name);
          name->setText(QLatin1String(c.name));
          static_cast<QDialog*>(d)->accept();  // as the dialog's own button does
        },
        &shown);
    TExcelOprations_Thread x;
    ASSERT_TRUE(x.Start("SELECT name FROM xl_rows ORDER BY id", {}, QStringLiteral("فهرست"), captions,
                        dm->MainADOConnection));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QFileInfo::exists(chosenFolder + QStringLiteral("/%1.xlsx").arg(QLatin1String(c.name))));
  }
}

TEST_F(ExcelExportTest, NothingIsWrittenWhenCancelledEmptyOrFailed) {
  TExcelOprations_Thread x;
  const QStringList captions = {QStringLiteral("نام")};
  // cancelled dialog: nothing at all
  ui.fileName.clear();
  EXPECT_FALSE(x.Start("SELECT name FROM xl_rows", "S", captions, dm->MainADOConnection));
  EXPECT_TRUE(answers.entries.isEmpty());
  EXPECT_EQ(ui.progressMax, -1);

  // an empty result: the empty message, no file, nothing opened
  ui.fileName = programDir->path() + "/empty.xlsx";
  EXPECT_FALSE(x.Start("SELECT name FROM xl_rows WHERE id > :n", {{":n", 100}}, "S", captions, dm->MainADOConnection));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, TExcelOprations_Thread::Excel_MsgEmptyExcel);
  EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
  EXPECT_FALSE(QFileInfo::exists(ui.fileName));
  EXPECT_TRUE(ui.opened.isEmpty());

  // an SQL error: the error message; a file the user chose stays as it was
  ui.fileName = programDir->path() + "/kept.xlsx";
  {
    QFile f(ui.fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  answers.entries.clear();
  EXPECT_FALSE(x.Start("SELECT nothing FROM no_such_table", "S", captions, dm->MainADOConnection));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(answers.entries[0].text.startsWith(TExcelOprations_Thread::Excel_MsgErrorExport + "\n\r" +
                                                 QStringLiteral("متن خطا:")));
  EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
  QFile kept(ui.fileName);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old");
  kept.close();

  // a folder that cannot be written: error, not success
  ui.fileName = programDir->path() + "/no/such/folder/x.xlsx";
  answers.entries.clear();
  EXPECT_FALSE(x.Start("SELECT name FROM xl_rows", "S", captions, dm->MainADOConnection));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, ErrorMsg);

  // the chosen existing file is replaced by a good export
  ui.fileName = programDir->path() + "/kept.xlsx";
  answers.entries.clear();
  EXPECT_TRUE(x.Start("SELECT name FROM xl_rows ORDER BY id", "S", captions, dm->MainADOConnection));
  EXPECT_EQ(readCells(ui.fileName).value("A3"), QStringLiteral("بانک ملی"));
  EXPECT_EQ(QDir(programDir->path()).entryList({".kept-*"}, QDir::Hidden | QDir::Files).size(), 0);
}

TEST_F(ExcelExportTest, OpenQueryWithChosenColumnsAndRowsHandedOver) {
  TADOQuery q;
  q.Open(dm->MainADOConnection, "SELECT id, name, amount FROM xl_rows ORDER BY id");
  q.SetRecNo(2);
  TExcelOprations_Thread x;
  // captions for three columns; "name" is not chosen, "AMOUNT" matches without regard to case
  ASSERT_TRUE(x.Start(q, "Q", {"a", "b", "c"}, {{"id", true}, {"name", false}, {"AMOUNT", true}}));
  EXPECT_EQ(q.RecNo(), 2);  // the caller's row is left alone
  QString dim;
  auto cells = readCells(ui.fileName, &dim);
  EXPECT_EQ(dim, "A1:C5");
  EXPECT_EQ(cells.value("A2"), "1");
  EXPECT_EQ(cells.value("B2"), "");
  EXPECT_EQ(cells.value("C3"), "-20");

  ui.fileName = programDir->path() + "/rows.xlsx";
  ASSERT_TRUE(x.Start(QVector<QVector<QVariant>>{{"x", 1, "extra"}, {QStringLiteral("ی"), 2.5, "extra"}}, "R",
                      {"one", "two"}));
  cells = readCells(ui.fileName, &dim);
  EXPECT_EQ(dim, "A1:B3");
  EXPECT_EQ(cells.value("A3"), QStringLiteral("ی"));
  EXPECT_EQ(cells.value("B3"), "2.5");
  EXPECT_FALSE(cells.contains("C2"));

  answers.entries.clear();
  EXPECT_FALSE(x.Start(QVector<QVector<QVariant>>{}, "R", {"one"}));
  EXPECT_EQ(answers.last(), TExcelOprations_Thread::Excel_MsgEmptyExcel);
}

TEST_F(ExcelExportTest, ChosenFieldsByName) {
  // the account card lists eight named columns of a wider query
  TExcelOprations_Thread x;
  ASSERT_TRUE(x.Start("SELECT id AS radif, d AS sanad_date, name AS comment, amount AS bed FROM xl_rows ORDER BY id",
                      {}, QStringLiteral("کارت حساب"), {QStringLiteral("تاریخ سند"), QStringLiteral("شرح"), QStringLiteral("بدهکار")},
                      dm->MainADOConnection, {"Sanad_Date", "Comment", "Bed"}));
  QString dim;
  const auto cells = readCells(ui.fileName, &dim);
  EXPECT_EQ(dim, "A1:C5");
  EXPECT_EQ(cells.value("A2"), "1403/01/05");
  EXPECT_EQ(cells.value("C2"), "1500");
  // a field name the query lacks is an error, and no file is written
  ui.fileName = programDir->path() + "/bad.xlsx";
  answers.entries.clear();
  EXPECT_FALSE(x.Start("SELECT id FROM xl_rows", {}, "S", {"a"}, dm->MainADOConnection, {"NoSuchField"}));
  EXPECT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(answers.last().contains("NoSuchField"));
  EXPECT_FALSE(QFileInfo::exists(ui.fileName));
}

TEST_F(ExcelExportTest, LongListsAreWrittenAsTheyAreRead) {
  // more rows than one block of the forward read: every row arrives in order,
  // and the progress window, not knowing the count beforehand, shows a busy bar
  const int rows = 12001;
  TExcelOprations_Thread x;
  ASSERT_TRUE(x.Start("SELECT g AS n, 'ردیف ' || g AS t FROM generate_series(1, :last) AS g ORDER BY g",
                      {{"last", rows}}, "long", {"n", "t"}, dm->MainADOConnection));
  EXPECT_EQ(ui.progressMax, 0);
  EXPECT_EQ(ui.lastStep, rows);
  QString dim;
  const auto cells = readCells(ui.fileName, &dim);
  EXPECT_EQ(dim, QStringLiteral("A1:B%1").arg(rows + 1));
  EXPECT_EQ(cells.size(), 2 * (rows + 1));
  for (int r : {1, 5000, 5001, 10000, rows}) {
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(r + 1)), QString::number(r));
    EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(r + 1)), QStringLiteral("ردیف %1").arg(r));
  }
}
