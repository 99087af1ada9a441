// Monthly work data: the grid of a month, generation, one person's values,
// copy and paste, delete, the Excel export, and the sheet import from .xls
// and .xlsx workbooks.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "PayrollFixture.h"
#include "ReportFakes.h"
#include "ServerRefusal.h"
#include "XlsxWorkbook.h"
#include "common/PayrollValues.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"
#include "lists/TfrmKargahSelect.h"
#include "monthdata/TExcelSheet.h"
#include "monthdata/TMonthData.h"
#include "monthdata/TfrmDataEntryMonthData.h"
#include "monthdata/TfrmExcelFieldPreViewElemnt.h"
#include "monthdata/TfrmMonthlyData.h"
#include "tools/ToolDialogs.h"

using namespace payrolltest;

namespace {

using Sheet = QList<QVariantList>;  // rows of cells: numbers, texts, or null for none

// The file dialog answers with a set file.
struct FakeFileDialogs : IToolDialogs {
  // The name handed back for any open request. A test sets it before it triggers the import, since
  // the dialog is answered at once.
  QString file;
  QString filter;  // what the last open dialog offered
  QString openFileName(QWidget*, const QString&, const QString&, const QString& f) override {
    filter = f;
    return file;
  }
  // An empty name is what Qt's own file dialogs give for a cancelled choice.
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  bool chooseFont(QWidget*, const QFont&, QFont*) override { return false; }
  bool chooseColor(QWidget*, const QColor&, QColor*) override { return false; }
};

// An Excel 97-2003 workbook written by Debian's python3-xlwt.
bool writeXls(const QString& path, const Sheet& rows, const QString& sheetName = QStringLiteral("Sheet1")) {
  // The rows travel to Python as JSON. A null QVariant becomes a JSON null and so None, which the
  // script skips, leaving the cell unwritten rather than holding an empty text. Numbers stay
  // numbers and texts stay texts.
  QJsonArray data;
  for (const QVariantList& row : rows) {
    QJsonArray r;
    for (const QVariant& v : row) r.append(QJsonValue::fromVariant(v));
    data.append(r);
  }
  const QByteArray json = QJsonDocument(QJsonObject{{"sheet", sheetName}, {"rows", data}}).toJson();
  // With -c the arguments after the script start at sys.argv[1]: the path of the workbook first,
  // then the JSON text.
  const char* script =
      "import sys, json, xlwt\n"
      "d = json.loads(sys.argv[2])\n"
      "wb = xlwt.Workbook(encoding='utf-8')\n"
      "ws = wb.add_sheet(d['sheet'])\n"
      "for r, row in enumerate(d['rows']):\n"
      "    for c, v in enumerate(row):\n"
      "        if v is not None: ws.write(r, c, v)\n"
      "wb.save(sys.argv[1])\n";
  // Debian's interpreter, which has the Debian package
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  // The search path is the second choice. If no interpreter is found there either, the name stays
  // empty, the process cannot start, and the wait below reports the failure.
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  QProcess p;
  p.start(python,
          {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::fromUtf8(json)});
  // The wait is false both for a process that never started and for one still running after 60
  // seconds. The script's error output goes into the test's failure, so a missing xlwt module
  // shows up by name.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// An Office Open workbook written by libxlsxwriter.
bool writeXlsx(const QString& path, const Sheet& rows, const QString& sheetName = QStringLiteral("Sheet1")) {
  // The encoded names are temporaries that end with their statements. That is enough, because
  // libxlsxwriter keeps its own copies of the file name and the sheet name.
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QVariant& v = rows[r][c];
      // No cell is written for a null, which matches what the .xls writer does with it. The import
      // tests need this, as they expect one result from both formats.
      if (v.isNull()) continue;
      // The type of the variant decides the type of the cell. A number given as text, such as the
      // Persian "۲۲" in goodSheet, therefore reaches the import as a text cell.
      if (v.typeId() == QMetaType::QString)
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
      else
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
    }
  // Closing is what writes the file, and it also frees the workbook, so wb and ws must not be used
  // after it.
  return workbook_close(wb) == LXW_NO_ERROR;
}

// Workshop 1 "مرکزی" with persons 1-3 (codes 101-103), workshop 2 with person
// 4 (code 201). The month's items: the shipped work-time items 1 (days) and 2
// (hours and minutes) and a manual benefit 10.
class MonthDataTest : public PayrollTest {
 protected:
  // The base class comes first because the inserts below need its database. The fakes are
  // installed last, as addresses of members of this object.
  void SetUp() override {
    PayrollTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    // The day is fixed so that the window opens on a known month: year 1403 and the first entry of
    // the month list, which the grid test checks.
    DateClock::setToday(TDateCls::MiladyOf("1403/01/15"));
    exec("INSERT INTO tbl_WKargah (Code, KargahName) VALUES (1, 'مرکزی'), (2, 'شعبه')");
    // Person 3 differs from the others in Active, yet the tests expect rows for him as well:
    // generating a month for workshop 1 gives three persons, not two.
    exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, Active) VALUES "
         "(1, 1, 101, 'رضا', 'کریمی', 0), (2, 1, 102, 'سارا', 'احمدی', 0), (3, 1, 103, 'نادر', 'رحیمی', 1), "
         "(4, 2, 201, 'مینا', 'صادقی', 0)");
    // The item is given no KarkerdType. Generated rows nevertheless carry kind 3 for it, while
    // imported rows carry null, and the tests check both.
    exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class) VALUES (10, 'پاداش', 1, 3)");
    ToolDialogs::set(&files);
    ExcelExportUi::setUi(&excelUi);
  }
  // GoogleTest calls this even when SetUp failed, so it only puts back global settings. The
  // pointers to the fakes must be withdrawn before this object and its members are destroyed.
  void TearDown() override {
    ToolDialogs::set(nullptr);
    ExcelExportUi::setUi(nullptr);
    DateClock::setToday(QDate());
    PayrollTest::TearDown();
  }

  // Opens the monthly window of workshop 1 and runs the script in it.
  void withMonth(const std::function<void(TfrmMonthlyData*)>& script) {
    // Both handlers are registered before the launcher is called, as the windows appear during
    // that call. The flag is checked at the end because a script that never ran would take its
    // expectations with it and the test would pass unnoticed.
    bool shown = false;
    whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) { gotoRow(p->DBGridList, "Code", "1"); });
    whenShown<TfrmMonthlyData>([&](TfrmMonthlyData* f) { script(f); }, &shown);
    launcher->Show_monthData();
    EXPECT_TRUE(shown);
  }

  // A month's rows: person, item, kind, value.
  QStringList month(int y, int m, int kargah = 1) {
    // Fields are joined by a bar, so person 1, item 2, kind 2 and 8.30 read "1|2|2|8.30". A null
    // kind is spelled "null" and a null value is left empty, which keeps an absent value apart
    // from a stored 0.00. The fixed order lets two months be compared as lists.
    return rows("SELECT PersonelID, ElemntID, COALESCE(KarkerdType::text, 'null') AS K, COALESCE(EValue::text, '') AS V "
                "FROM tbl_WMonthlyData WHERE iYear = :y AND iMonth = :m AND KargahCode = :k "
                "ORDER BY PersonelID, ElemntID",
                {{"y", y}, {"m", m}, {"k", kargah}});
  }

  // Imports a workbook into a month of workshop 1, confirming the column check.
  void import(const QString& file, int m, bool expectPreview = true) {
    // The import is run on the data class directly, without the monthly window. The workshop set
    // here is the one the rows are stored under, whatever workshop the persons belong to.
    TMonthData data;
    data.GKargahCode = "1";
    data.GKargahName = QStringLiteral("مرکزی");
    bool previewed = false;
    // A QPointer turns null by itself if the timer is deleted, so the handle can still be passed
    // on after the dialog was handled.
    QPointer<QTimer> wait = whenShown<TfrmExcelFieldPreViewElemnt>([](TfrmExcelFieldPreViewElemnt*) {
      key(Qt::Key_F2);
    }, &previewed);
    data.ImportFromExcel("1403", QString::number(m), file);
    // With no preview to come, the handler would go on waiting while holding the address of the
    // local flag, which ends with this function. It is withdrawn before that.
    if (!expectPreview) cancel(wait);
    EXPECT_EQ(previewed, expectPreview);
  }

  // The first row holds the titles: code, name, then one column for each item of the month. The
  // cells mix a plain number, hours as 8.3, Persian digits in a text, an empty cell, a zero and a
  // fraction. Other tests spoil single cells by index and expect row numbers in the messages, so
  // rows and columns must keep their places.
  static Sheet goodSheet() {
    return {
        {QStringLiteral("کد پرسنلی"), QStringLiteral("نام"), QStringLiteral("کارکرد روزانه"),
         QStringLiteral("اضافه کاری"), QStringLiteral("پاداش")},
        {101, QStringLiteral("رضا کریمی"), 26, 8.3, 1500000},
        {102, QStringLiteral("سارا احمدی"), QStringLiteral("۲۲"), QVariant(), 0},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},  // blank, skipped
        {201, QStringLiteral("مینا صادقی"), 30, 12.45, 2500000.5},
    };
  }

  // Held as members because the global hooks keep their addresses from SetUp to TearDown.
  FakeFileDialogs files;
  testsupport::FakeExcelUi excelUi;
  // The directory and its workbooks are removed with the fixture object. GoogleTest builds a new
  // object for each test, so file names need to differ only within one test.
  QTemporaryDir dir;
};

}  // namespace

// Runs without a database. Kind 2 reads the part after the point as minutes and pads it on the
// right, so "8.3" is 8.30 and "0.5" is 0.50, while "8.60" is refused although it is a valid
// decimal. The size limit is on the value and not on the length of the text: a long run of zeros
// ending in 1 is simply 1.
TEST(MonthValueTest, TypedValuesAreNumbersAndMinutesStayBelowSixty) {
  const struct {
    const char* text;
    int kind;
    const char* value;  // null: refused
    QString message;
  } cases[] = {
      {"26", 1, "26", {}},
      {"۲۶", 1, "26", {}},
      {"٢٦٫٥", 1, "26.5", {}},
      {"1,500,000", 3, "1500000", {}},
      {"8.30", 2, "8.30", {}},  // h.mm keeps both minute digits
      {"8.3", 2, "8.30", {}},
      {"10", 2, "10.00", {}},
      {"8.59", 2, "8.59", {}},
      {"8.60", 2, nullptr, PayrollValues::kMsgMinutes},
      {"8.75", 2, nullptr, PayrollValues::kMsgMinutes},
      {"0.5", 2, "0.50", {}},  // fifty minutes
      {"-3", 1, nullptr, PayrollValues::kMsgNegativeValue},
      {"-0.30", 2, nullptr, PayrollValues::kMsgNegativeValue},
      {"99999999999999999999999.99", 3, "99999999999999999999999.99", {}},
      {"100000000000000000000000", 3, nullptr, PayrollValues::kMsgTooLarge},
      {"000000000000000000000000001", 3, "1", {}},
      {"2.125", 1, nullptr, PayrollValues::kMsgDecimals},
      {"abc", 3, nullptr, PayrollValues::kMsgNotNumber},
      {"1-2", 3, nullptr, PayrollValues::kMsgNotNumber},
      {".", 3, nullptr, PayrollValues::kMsgNotNumber},
      {"", 2, "", {}},  // no value
  };
  for (const auto& c : cases) {
    QVariant v;
    QString why;
    // The texts hold Persian and Arabic digits in UTF-8, so they are decoded explicitly.
    const bool ok = PayrollValues::ParseMonthValue(QString::fromUtf8(c.text), c.kind, &v, &why);
    EXPECT_EQ(ok, c.value != nullptr) << c.text;
    // An empty text is accepted and means no value. Qt treats a null string and "" as equal, so
    // that case compares like the others. A refused text is judged by its message instead.
    if (ok) EXPECT_EQ(v.isNull() ? QString() : v.toString(), c.value) << c.text;
    else EXPECT_EQ(why, c.message) << c.text;
  }
}

// 3 persons, 2 work-time items and 1 manual benefit give 9 rows; a second
// press adds none. The grid has a column per item.
TEST_F(MonthDataTest, GeneratingAMonthAndItsGrid) {
  withMonth([&](TfrmMonthlyData* f) {
    EXPECT_EQ(f->pnlKargah->text(), QStringLiteral("کارکرد ماهانه کارگاه مرکزی"));
    EXPECT_EQ(f->edYear->Value(), "1403");
    // The entries of the month list end in spaces, and the comparison includes them.
    EXPECT_EQ(f->cmboMonth->currentText(), QStringLiteral("فروردین  "));
    EXPECT_TRUE(f->DBGridList->IsEmpty());
    f->btnInsertList->click();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    // Pressing again on a filled month must not double it. The row count of the grid alone would
    // not prove that, so the table is counted after the window is closed.
    f->btnInsertList->click();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    QStringList titles;
    for (int c = 0; c < f->DBGridList->model()->columnCount(); ++c)
      titles << f->DBGridList->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"PersonelID", QStringLiteral("کد پرسنلی"), QStringLiteral("نام و نام خانوادگی"),
                                   QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"),
                                   QStringLiteral("پاداش")}));
    // The person's ID stays in the model as column 0 and is merely hidden. The export still writes
    // it, so the first visible column is 1.
    EXPECT_TRUE(f->DBGridList->isColumnHidden(0));
    EXPECT_EQ(f->DBGridList->horizontalHeader()->sectionSize(2), 300);
    EXPECT_EQ(gridColumn(f->DBGridList, "WorkerCode"), QStringList({"101", "102", "103"}));
    // another month starts empty
    f->cmboMonth->setCurrentIndex(1);
    EXPECT_TRUE(f->DBGridList->IsEmpty());
  });
  // 3 persons times 3 items. The count covers the whole table, so it also shows that nothing was
  // made for workshop 2 or for the second month that was looked at.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WMonthlyData"), "9");
  // Each line reads item, kind, number of rows.
  EXPECT_EQ(rows("SELECT ElemntID, KarkerdType, count(*) FROM tbl_WMonthlyData GROUP BY 1, 2 ORDER BY 1"),
            QStringList({"1|1|3", "2|2|3", "10|3|3"}));
}

// One person's values: numbers with Persian digits, h.mm with minutes below 60,
// a refused value changes nothing, a value being typed is stored on close.
TEST_F(MonthDataTest, OnePersonsValues) {
  bool entered = false;
  withMonth([&](TfrmMonthlyData* f) {
    f->btnInsertList->click();
    gotoRow(f->DBGridList, "WorkerCode", "102");
    // Registered before the Return key is sent below, because the entry window opens and is worked
    // through during that key press.
    whenShown<TfrmDataEntryMonthData>([&](TfrmDataEntryMonthData* d) {
      EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("سارا احمدی"));
      QAbstractItemModel* m = d->DBGridList->model();
      // A failed ASSERT leaves this lambda only; the rest of the test still runs.
      ASSERT_EQ(m->rowCount(), 3);
      EXPECT_EQ(d->DBGridList->currentIndex(), m->index(0, 1));
      // Column 2 tells the unit the value is typed in: hours and minutes for item 2, an amount for
      // the benefit.
      EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("دقیقه.ساعت"));
      EXPECT_EQ(m->index(2, 2).data().toString(), QStringLiteral("مبلغ"));
      EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("۲۶"), Qt::EditRole));
      // A refused value makes setData return false and shows a message. The three refusals here
      // come in the order minutes, not a number, negative, and the recorded answers are checked in
      // that order.
      EXPECT_FALSE(m->setData(m->index(1, 1), "8.75", Qt::EditRole));
      EXPECT_TRUE(m->setData(m->index(1, 1), "12.30", Qt::EditRole));
      EXPECT_FALSE(m->setData(m->index(2, 1), "abc", Qt::EditRole));
      // Sent after 26 was stored in the same cell. The 26.00 found in the table at the end shows
      // that the refusal left it alone.
      EXPECT_FALSE(m->setData(m->index(0, 1), "-2", Qt::EditRole));
      EXPECT_EQ(m->index(1, 1).data().toString(), "12.30");  // as typed, not 12.3
      // typed and left open when the window closes
      d->DBGridList->setCurrentIndex(m->index(2, 1));
      // Opens a real editor, which the view creates as a child of its viewport. The typed text is
      // not committed with a key, so the 1500000.00 found later can only have been stored by
      // closing the window.
      d->DBGridList->edit(m->index(2, 1));
      auto* editor = d->DBGridList->viewport()->findChild<QLineEdit*>();
      ASSERT_TRUE(editor);
      type(editor, "1500000");
      d->close();
    }, &entered);
    // The key goes to the widget with the focus, so the grid has to have it before Return is sent.
    f->DBGridList->setFocus();
    key(Qt::Key_Return);
    // After the entry window closes, the grid must still stand on the person it was opened for.
    EXPECT_EQ(f->ADOQList.Value(f->DBGridList->CurrentRecord(), 1).toString(), "102");
    // Item columns are looked up by the item's ID as a field name. Row 1 is person 102, the second
    // by code.
    const int c = f->DBGridList->Model()->columnOfField(QStringLiteral("10"));
    EXPECT_EQ(f->DBGridList->model()->index(1, c).data().toString(), "1,500,000");
    // the grid draws hours and minutes with both minute digits
    const int h = f->DBGridList->Model()->columnOfField(QStringLiteral("2"));
    // The delegate's displayText makes the text that the view paints, so it is asked directly with
    // the model's value.
    auto* hours = qobject_cast<QStyledItemDelegate*>(f->DBGridList->itemDelegateForColumn(h));
    ASSERT_TRUE(hours);
    EXPECT_EQ(hours->displayText(f->DBGridList->model()->index(1, h).data(), QLocale()), "12.30");
  });
  EXPECT_TRUE(entered);
  EXPECT_EQ(answers.texts(), QStringList({PayrollValues::kMsgMinutes, PayrollValues::kMsgNotNumber,
                                          PayrollValues::kMsgNegativeValue}));
  EXPECT_EQ(rows("SELECT ElemntID, EValue FROM tbl_WMonthlyData WHERE PersonelID = 2 ORDER BY ElemntID"),
            QStringList({"1|26.00", "2|12.30", "10|1500000.00"}));
}

// Columns are named by the item's ID: two items whose titles agree in their
// first 40 letters are two columns, each captioned by its whole title and
// holding its own values.
TEST_F(MonthDataTest, TwoItemsOfOneLongTitleAreTwoColumns) {
  // Two bytes a letter make 80 bytes, beyond the 63 that PostgreSQL keeps of an identifier.
  // Columns named by these titles would be cut inside the common part and clash.
  const QString common = QString(40, QChar(0x06A9));  // 40 Persian letters, 80 bytes
  const QString first = common + QStringLiteral(" شب"), second = common + QStringLiteral(" روز");
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, KarkerdType) VALUES (12, :a, 3, 1), (13, :b, 3, 1)",
       {{"a", first}, {"b", second}});
  withMonth([&](TfrmMonthlyData* f) {
    f->btnInsertList->click();
    // Each cell gets a value of its own: item 12 of person 1 is 12 * 100 + 1 = 1201. Values
    // landing in the wrong column or row would show.
    exec("UPDATE tbl_WMonthlyData SET EValue = ElemntID * 100 + PersonelID WHERE ElemntID IN (12, 13)");
    // The update went past the window, so the month is left and chosen again to load the grid
    // anew.
    f->cmboMonth->setCurrentIndex(1);
    f->cmboMonth->setCurrentIndex(0);
    QStringList titles;
    for (int c = 0; c < f->DBGridList->model()->columnCount(); ++c)
      titles << f->DBGridList->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"PersonelID", QStringLiteral("کد پرسنلی"), QStringLiteral("نام و نام خانوادگی"),
                                   QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"),
                                   QStringLiteral("پاداش"), first, second}));
    EXPECT_EQ(gridColumn(f->DBGridList, "12"), QStringList({"1,201", "1,202", "1,203"}));
    EXPECT_EQ(gridColumn(f->DBGridList, "13"), QStringList({"1,301", "1,302", "1,303"}));
  });
}

// The server refusing a month's rows for another's work at the same moment or
// a full lock table: the month made, a copied month pasted and one value typed
// each say that nothing was recorded; the month and the grid stay as they were.
TEST_F(MonthDataTest, RefusedMonthWritesSayNothingWasRecorded) {
  testsupport::ServerRefusal server(*fixture);
  // The refusal is tied to writes on the month table alone, so the window can still read while its
  // writes are being turned down.
  server.onWrites("tbl_WMonthlyData", "INSERT OR UPDATE");
  withMonth([&](TfrmMonthlyData* f) {
    const auto shownRows = [f] { return QStringLiteral("%1 rows").arg(f->DBGridList->RowCount()); };
    // Each entry holds a name, the expected message, the action, what the window shows after a
    // refusal, and a query of the stored rows; its last step puts the window in place. The entries
    // depend on their order: copying and typing need the first month, which the first entry makes.
    testsupport::expectRefusals(
        [&](const QString& state) { server.refuse(state); }, answers,
        {
            {"the month made", testsupport::refusedRecord,
             [&] {
               f->btnInsertList->click();
               return shownRows();
             },
             "0 rows", [&] { return month(1403, 1); }, {}, {},
             [&] { f->cmboMonth->setCurrentIndex(0); }},
            // the first month was made by the work before, once its refusals were done
            {"a copied month pasted", testsupport::refusedRecord,
             [&] {
               f->btnPaste->trigger();
               return shownRows();
             },
             "0 rows", [&] { return month(1403, 2); }, {}, {},
             [&] {
               // Copies the filled first month, then moves to the empty second one, so the refused
               // paste has rows to write and an empty target.
               f->cmboMonth->setCurrentIndex(0);
               f->btnCopy->trigger();
               f->cmboMonth->setCurrentIndex(1);
             }},
            {"one value typed", testsupport::refusedRecord,
             [&] {
               // Filled in while the entry window is open. If that window never came, it would
               // stay empty and not match the expected "0|".
               QString shown;
               gotoRow(f->DBGridList, "WorkerCode", "102");
               whenShown<TfrmDataEntryMonthData>([&](TfrmDataEntryMonthData* d) {
                 QAbstractItemModel* m = d->DBGridList->model();
                 // A refused write has to make setData return false, shown as 0, and leave the
                 // cell empty rather than showing the 26 that was not stored.
                 const bool taken = m->setData(m->index(0, 1), "26", Qt::EditRole);
                 shown = QStringLiteral("%1|%2").arg(taken).arg(m->index(0, 1).data().toString());
               });
               f->btnDataEntry->click();
               return shown;
             },
             "0|",
             [&] {
               return rows("SELECT ElemntID || '=' || COALESCE(EValue::text, '') FROM tbl_WMonthlyData "
                           "WHERE PersonelID = 2 AND iMonth = 1 ORDER BY 1");
             },
             {}, {}, [&] { f->cmboMonth->setCurrentIndex(0); }},
        });
  });
}

// Every value a month takes is checked on the server, whoever sends it: a
// refusal names the item (and the person) and writes nothing.
TEST_F(MonthDataTest, TheServerRefusesBadValuesAndMonthsAndWritesNothing) {
  struct Case {
    const char* name;
    int year, month, item;
    QVariant value;
    QString message;
  } cases[] = {
      {"negative days", 1403, 8, 1, "-1", QStringLiteral("مقدار «کارکرد روزانه» کد پرسنلی 101 نمی تواند منفی باشد")},
      {"three decimals", 1403, 8, 10, "1.125", QStringLiteral("مقدار «پاداش» کد پرسنلی 101 بیش از دو رقم اعشار دارد")},
      {"75 minutes", 1403, 8, 2, "8.75",
       QStringLiteral("مقدار «اضافه کاری» کد پرسنلی 101 را به صورت ساعت.دقیقه وارد نمایید (دقیقه کمتر از 60)")},
      {"beyond the column", 1403, 8, 10, "100000000000000000000000",
       QStringLiteral("مقدار «پاداش» کد پرسنلی 101 بیش از حد بزرگ است")},
      {"month 13", 1403, 13, 1, "1", QStringLiteral("سال و ماه کارکرد معتبر نیست")},
      {"month 0", 1403, 0, 1, "1", QStringLiteral("سال و ماه کارکرد معتبر نیست")},
      {"year 0", 0, 8, 1, "1", QStringLiteral("سال و ماه کارکرد معتبر نیست")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a good row first: the bad one takes it down with it
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_PAR_MonthInsertRows"));
    // The arrays run in parallel, one position for each row: person 2 with 20 days, which is good,
    // then person 1 with the value under test. The messages therefore name code 101. The benefit
    // is sent with a null kind.
    call.Arg("iYear", c.year, "integer").Arg("iMonth", c.month, "integer").Arg("KargahCode", 1, "integer")
        .Arg("PersonelIDs", QVariantList{2, 1}, "integer[]").Arg("ElemntIDs", QVariantList{1, c.item}, "integer[]")
        .Arg("KarkerdTypes", QVariantList{1, c.item == 10 ? QVariant() : QVariant(c.item)}, "integer[]")
        .Arg("EValues", QVariantList{"20", c.value}, "numeric[]");
    try {
      call.Exec();
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), c.message);
      // 23514 is PostgreSQL's code for a check violation, which tells a refused value apart from
      // other database errors.
      EXPECT_EQ(e.sqlState(), "23514");
    }
  }
  // The good row for person 2 was sent first in each call, so an empty table shows that a refusal
  // undoes the whole call.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WMonthlyData"), "0");

  // one typed value: refused values leave the stored one
  TServerCall gen(dm->MainADOConnection, QStringLiteral("SP_PAR_MonthGenerate"));
  // Generated only now, because the count above relies on an empty table.
  gen.Arg("iYear", 1403, "integer").Arg("iMonth", 8, "integer").Arg("KargahCode", 1, "integer");
  gen.Exec();
  // One row matches, as month 8 is the only month filled so far. Item 2 is the one in hours and
  // minutes, so the minute rule applies to it.
  const QString id = value("SELECT ID FROM tbl_WMonthlyData WHERE PersonelID = 1 AND ElemntID = 2");
  // Gives an empty string when the value was taken and the server's message when it was refused.
  auto set = [&](const QVariant& v) {
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_PAR_MonthSetValue"));
    call.Arg("MonthDataID", id.toLongLong(), "bigint").Arg("EValue", v, "numeric");
    try {
      call.Exec();
      return QString();
    } catch (const EDatabaseError& e) {
      return e.message();
    }
  };
  EXPECT_EQ(set("10.30"), "");
  EXPECT_EQ(set("10.60"), QStringLiteral("مقدار «اضافه کاری» را به صورت ساعت.دقیقه وارد نمایید (دقیقه کمتر از 60)"));
  EXPECT_EQ(set("-1"), QStringLiteral("مقدار «اضافه کاری» نمی تواند منفی باشد"));
  EXPECT_EQ(value("SELECT EValue FROM tbl_WMonthlyData WHERE ID = :id", {{"id", id.toLongLong()}}), "10.30");
  // A null is a valid value to set: it clears the stored one instead of being refused or written
  // as zero.
  EXPECT_EQ(set(QVariant()), "");
  EXPECT_EQ(value("SELECT COALESCE(EValue::text, 'none') FROM tbl_WMonthlyData WHERE ID = :id", {{"id", id.toLongLong()}}),
            "none");
}

// Walks one window through the whole cycle. The messages are collected along the way and compared
// once at the end, so each step that shows one, in its place, is part of the check.
TEST_F(MonthDataTest, CopyPasteAndDelete) {
  withMonth([&](TfrmMonthlyData* f) {
    f->btnPaste->trigger();  // nothing copied yet
    f->btnInsertList->click();
    // The nine values are all different, from 11 for person 1 to 40 for person 3, so a mixed-up
    // row would show. The grid is not loaded again before the copy, so the copy has to take the
    // stored values and not those the grid read earlier.
    exec("UPDATE tbl_WMonthlyData SET EValue = PersonelID * 10 + ElemntID");
    f->btnCopy->trigger();
    f->cmboMonth->setCurrentIndex(1);
    f->btnPaste->trigger();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    // The second month is filled by now, so this paste must change nothing and say so.
    f->btnPaste->trigger();
    // deleting month 2 needs two yes answers
    answers.answers = {true, false};
    // The first question is answered yes and the second no, so the month stays.
    f->btnDelete->trigger();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    answers.answers = {false};
    // A no to the first question ends it there; the list of messages below has no second question
    // for this attempt.
    f->btnDelete->trigger();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    answers.answers = {true, true};
    f->btnDelete->trigger();
    EXPECT_TRUE(f->DBGridList->IsEmpty());
    // the copy outlives the change of month
    f->btnPaste->trigger();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
  });
  EXPECT_EQ(answers.texts(),
            QStringList({TMonthData::kMsgClipboardEmpty, TMonthData::kMsgCopied, TMonthData::kMsgPasted,
                         TMonthData::kMsgMonthFilled, TMonthData::kMsgDelete1, TMonthData::kMsgDelete2,
                         TMonthData::kMsgDelete1, TMonthData::kMsgDelete1, TMonthData::kMsgDelete2,
                         TMonthData::kMsgPasted}));
  // Equality also shows that deleting the second month left the first one alone. The size is
  // checked too, since two empty months would be equal as well.
  EXPECT_EQ(month(1403, 2), month(1403, 1));
  EXPECT_EQ(month(1403, 2).size(), 9);
}

// Two computers generating or pasting one month: the second finds it filled.
TEST_F(MonthDataTest, TwoConnectionsFillAMonthOnce) {
  // The transaction stays open so that the generated rows are not yet committed when the second
  // connection tries to fill the same month.
  TTransaction tr(dm->MainADOConnection);
  TServerCall a(dm->MainADOConnection, QStringLiteral("SP_PAR_MonthGenerate"));
  a.Arg("iYear", 1403, "integer").Arg("iMonth", 5, "integer").Arg("KargahCode", 1, "integer");
  a.Exec();
  EXPECT_EQ(a.Scalar().toInt(), 9);
  QString answerB;
  // The first function works on a second connection; the second one commits the transaction here
  // and lets it go on. Finishing before that commit would mean the two calls did not exclude each
  // other.
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) {
        TServerCall b(conn, QStringLiteral("SP_PAR_MonthInsertRows"));
        b.Arg("iYear", 1403, "integer").Arg("iMonth", 5, "integer").Arg("KargahCode", 1, "integer")
            .Arg("PersonelIDs", QVariantList{1}, "integer[]").Arg("ElemntIDs", QVariantList{1}, "integer[]")
            .Arg("KarkerdTypes", QVariantList{1}, "integer[]").Arg("EValues", QVariantList{"3"}, "numeric[]");
        b.Exec();
        answerB = b.Scalar().toString();
      },
      [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second connection did not wait for the first";
  // An error takes the place of the answer, so a failed comparison prints its text.
  if (!other.error.isEmpty()) answerB = other.error;
  // -1 is the answer for a month already filled, where a successful call gives the number of rows.
  EXPECT_EQ(answerB, "-1");
  EXPECT_EQ(month(1403, 5).size(), 9);
}

// The same sheet as .xls and as .xlsx gives the same rows; blank rows are
// skipped, a person of another workshop comes in under this one.
TEST_F(MonthDataTest, XlsAndXlsxImportToIdenticalRows) {
  const QString xls = dir.filePath("month.xls"), xlsx = dir.filePath("month.xlsx");
  ASSERT_TRUE(writeXls(xls, goodSheet()));
  ASSERT_TRUE(writeXlsx(xlsx, goodSheet()));
  import(xls, 3);
  import(xlsx, 4);
  EXPECT_EQ(answers.texts(), QStringList({TMonthData::kMsgImported, TMonthData::kMsgImported}));
  // the benefit has no KarkerdType of its own: the import writes none
  const QStringList expected = {"1|1|1|26.00",   "1|2|2|8.30",  "1|10|null|1500000.00",
                                "2|1|1|22.00",   "2|2|2|",      "2|10|null|0.00",
                                "4|1|1|30.00",   "4|2|2|12.45", "4|10|null|2500000.50"};
  EXPECT_EQ(month(1403, 3), expected);
  EXPECT_EQ(month(1403, 4), expected);
  // codes name persons over all workshops
  TMonthData lookup;
  EXPECT_EQ(lookup.GetPersonelID_FromWorkerCode("201"), "4");
  // An unknown code gives an empty string and not an error, so the caller has to test for it.
  EXPECT_EQ(lookup.GetPersonelID_FromWorkerCode("999"), "");

  // through the window: the file dialog, the check of the columns, the grid
  files.file = xlsx;
  withMonth([&](TfrmMonthlyData* f) {
    // The list counts from 0, so index 5 is month 6, which is still empty.
    f->cmboMonth->setCurrentIndex(5);
    bool previewed = false;
    whenShown<TfrmExcelFieldPreViewElemnt>([&](TfrmExcelFieldPreViewElemnt* p) {
      // The code and name columns are not offered for checking; the three entries are the items.
      EXPECT_EQ(p->lstExcel->count(), 3);
      EXPECT_EQ(p->lstElemnts->item(2)->text(), QStringLiteral("پاداش"));
      key(Qt::Key_F2);
    }, &previewed);
    f->btnImport->trigger();
    EXPECT_TRUE(previewed);
    // both kinds of workbook under the first file type the dialog offers
    const QString first = files.filter.section(QStringLiteral(";;"), 0, 0);
    // The space after "*.xls" matters: without it the pattern would also be found inside "*.xlsx"
    // and prove nothing.
    EXPECT_TRUE(first.contains("*.xls ") && first.contains("*.xlsx")) << files.filter.toStdString();
    EXPECT_EQ(gridColumn(f->DBGridList, "WorkerCode"), QStringList({"101", "102", "201"}));
    // a filled month takes no second import
    whenShown<TfrmExcelFieldPreViewElemnt>([](TfrmExcelFieldPreViewElemnt*) { key(Qt::Key_F2); });
    f->btnImport->trigger();
  });
  EXPECT_EQ(month(1403, 6), expected);
  EXPECT_EQ(answers.last(), TMonthData::kMsgMonthFilled);
}

// Every refusal of a sheet comes before anything is written.
TEST_F(MonthDataTest, ARefusedSheetWritesNothing) {
  const QString mismatch = TfrmExcelFieldPreViewElemnt::kMsgMismatch;
  // Each sheet is the good one with a single fault, so the message can have one cause.
  Sheet thirdTitle = goodSheet();
  thirdTitle[0][2] = QStringLiteral("روزهای کار");
  Sheet columnShort = goodSheet();
  for (QVariantList& r : columnShort) r.removeLast();
  Sheet unknownLast = goodSheet();
  // The unknown code comes after good rows, so an import that wrote row by row would leave some
  // behind.
  unknownLast.append({999, QStringLiteral("ناشناس"), 1, 1, 1});
  Sheet repeated = goodSheet();
  // Appended at index 5, which is row 6 in the workbook. The message names this second occurrence
  // and not row 2, where 101 stands first.
  repeated.append({101, QStringLiteral("دوباره"), 1, 1, 1});
  Sheet notNumber = goodSheet();
  // Index 4 is row 5 in the workbook: the blank row above it is skipped but still counted, so the
  // number matches what the user sees in the sheet.
  notNumber[4][4] = QStringLiteral("دو میلیون");
  Sheet badMinutes = goodSheet();
  badMinutes[1][3] = 8.75;
  const struct Case {
    const char* name;
    Sheet sheet;
    const char* sheetName;
    // Tells whether the column check appears before the refusal. A missing sheet is refused
    // earlier, as there are no titles to show.
    bool preview;
    QString message;
  } cases[] = {
      {"a different third title", thirdTitle, "Sheet1", true, mismatch},
      {"a column too few", columnShort, "Sheet1", true, mismatch},
      {"an unknown code in the last row", unknownLast, "Sheet1", true, TMonthData::kMsgUnknownCode.arg("6", "999")},
      {"a repeated code", repeated, "Sheet1", true, TMonthData::kMsgRepeatedCode.arg("6", "101")},
      {"a text for a number", notNumber, "Sheet1", true,
       TMonthData::kMsgBadCell.arg("5", QStringLiteral("پاداش"), PayrollValues::kMsgNotNumber)},
      {"minutes above 59", badMinutes, "Sheet1", true,
       TMonthData::kMsgBadCell.arg("2", QStringLiteral("اضافه کاری"), PayrollValues::kMsgMinutes)},
      {"no Sheet1", goodSheet(), "Data", false, TExcelSheet::kMsgNoSheet.arg("Sheet1")},
      {"only titles", Sheet{goodSheet()[0]}, "Sheet1", true, TMonthData::kMsgNoRows},
  };
  for (const Case& c : cases) {
    for (const char* ext : {"xls", "xlsx"}) {
      SCOPED_TRACE(std::string(c.name) + " ." + ext);
      // The file is named by the position of its case, for example 0.xls and 0.xlsx, so no case
      // can read the workbook of another.
      const QString file = dir.filePath(QStringLiteral("%1.%2").arg(&c - cases).arg(QLatin1String(ext)));
      // The extensions are wrapped because comparing two plain char pointers would compare
      // addresses and not text.
      ASSERT_TRUE(QLatin1String(ext) == QLatin1String("xls") ? writeXls(file, c.sheet, c.sheetName)
                                                             : writeXlsx(file, c.sheet, c.sheetName));
      // Earlier messages are dropped, so the comparison below demands exactly one message from
      // this import.
      answers.entries.clear();
      import(file, 7, c.preview);
      EXPECT_EQ(answers.texts(), QStringList{c.message});
    }
  }
  // files that are no workbook
  QFile junk(dir.filePath("junk.xls"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a workbook");
  // Closing flushes the text to the disk before the import opens the file.
  junk.close();
  for (const auto& [file, message] : {std::pair{dir.filePath("missing.xls"), TExcelSheet::kMsgNoFile},
                                      std::pair{dir.filePath("junk.xls"), TExcelSheet::kMsgUnreadable}}) {
    answers.entries.clear();
    import(file, 7, false);
    EXPECT_EQ(answers.texts(), QStringList{message});
  }
  // Checked once, after all the refused imports in both formats and the two unusable files.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WMonthlyData"), "0");
}

// The export writes the grid's columns under their captions.
TEST_F(MonthDataTest, TheExportWritesTheGridsColumnsAndCaptions) {
  // The fake export dialog answers with this name, and the workbook is read back from there.
  excelUi.fileName = dir.filePath("export.xlsx");
  withMonth([&](TfrmMonthlyData* f) {
    f->btnInsertList->click();
    exec("UPDATE tbl_WMonthlyData SET EValue = 8.3 WHERE ElemntID = 2 AND PersonelID = 1");
    exec("UPDATE tbl_WMonthlyData SET EValue = 1500000 WHERE ElemntID = 10 AND PersonelID = 3");
    // The two updates went past the grid, and the export is expected to carry them, so the month
    // is loaded again first.
    f->cmboMonth->setCurrentIndex(1);
    f->cmboMonth->setCurrentIndex(0);
    f->btnExport->trigger();
  });
  ASSERT_EQ(excelUi.opened, QStringList{excelUi.fileName});
  const tax::XlsxWorkbook book(QFile::encodeName(excelUi.fileName).toStdString());
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(QString::fromStdString(book.SheetName(0)), QStringLiteral("لیست کارکرد"));
  // Cell takes the sheet, then the column, then the row. LastCol is itself a valid index, hence
  // the inclusive bound.
  auto row = [&book](int r) {
    QStringList l;
    for (int c = 0; c <= book.LastCol(0); ++c) l << QString::fromStdString(book.Cell(0, c, r));
    return l;
  };
  EXPECT_EQ(row(0), QStringList({"PersonelID", QStringLiteral("کد پرسنلی"), QStringLiteral("نام و نام خانوادگی"),
                                 QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"),
                                 QStringLiteral("پاداش")}));
  // Generated rows without a value come out as empty cells and not as zeros.
  EXPECT_EQ(row(1).mid(0, 4), QStringList({"1", "101", QStringLiteral("رضا کریمی"), ""}));
  EXPECT_EQ(row(3).mid(0, 5), QStringList({"3", "103", QStringLiteral("نادر رحیمی"), "", ""}));
  // the values are number cells, so the sheet sums them
  for (const auto& [r, c, v] : {std::tuple{1, 4, 8.3}, std::tuple{3, 5, 1500000.0}}) {
    // Reading the text alone would not tell a number from a text that looks like one, so the cell
    // type is checked separately.
    EXPECT_TRUE(book.IsNumber(0, c, r)) << r << ',' << c;
    EXPECT_DOUBLE_EQ(std::stod(book.Cell(0, c, r)), v) << r << ',' << c;
  }
  // Rows count from 0: the captions and three persons end at 3, with nothing written below them.
  EXPECT_EQ(book.LastRow(0), 3);
}

