// Every window with a grid and text boxes whose commands sit on editing keys
// (copy, paste, cut, select all, Delete, Ctrl+Del...): in each of its text
// boxes the keys do what they do in a text box and no command of the window
// runs; with the grid focused, each row command runs as before.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "EditingKeys.h"
#include "db/QtPrint.h"
#include "LedgerLauncher.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "debtors/TListBedBes.h"
#include "debtors/TfrmListBedBes.h"
#include "doclist/TDocumentList.h"
#include "doclist/TDocumentSearch.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "ras/TfrmDetailRasList.h"
#include "sales/InvoiceFixture.h"
#include "settings/TCostCenter.h"
#include "taraz/TTarazAzmayeshi.h"
#include "taraz/TfrmFltChooseKol.h"
#include "tools/TfrmFilterChoosColumn.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

using testsupport::TextBoxCase;

// A key of a row command, pressed with the grid focused; `prepare` sets up
// what the command needs (the clipboard, say).
struct RowKey {
  const char* name;
  int key;
  int modifiers;
  std::function<void()> prepare = {};
};

// A window while it is up: its grid, its text boxes, the keys of its row
// commands, and what its commands change.
struct Shown {
  QWidget* window = nullptr;
  QWidget* grid = nullptr;
  QList<TextBoxCase> boxes;
  QList<RowKey> rowKeys;
  // Read before and after a key is pressed; check() only compares the two strings, so whatever a
  // row command changes should show up in this text or in the command count and messages check()
  // adds to it.
  std::function<QString()> state;
};

// A date box's parts: what they do with the editing keys beyond copying and
// selecting is the date box's own; the window still takes none of the keys.
QList<TextBoxCase> dateParts(TEditDate2* d, const QString& name) {
  // Passed as the last field of each TextBoxCase, which the plain text boxes leave at its default;
  // it names the two keys tried on a date part.
  const QStringList copyAndSelect{QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+C")};
  return {{d->edYear, name + QStringLiteral(" (year)"), QStringLiteral("1403"), QStringLiteral("1404"), copyAndSelect},
          {d->edMonth, name + QStringLiteral(" (month)"), QStringLiteral("02"), QStringLiteral("05"), copyAndSelect},
          {d->edDay, name + QStringLiteral(" (day)"), QStringLiteral("01"), QStringLiteral("09"), copyAndSelect}};
}

// The using lines turn protected members of the fixture public, because the lambdas in kWindows
// are free functions and reach the fixture only through a reference. check() stays protected and
// is handed to them as a callback.
class EditingKeysTest : public salestest::InvoiceTest {
 public:
  // what the table's windows open with
  using InvoiceTest::answers;
  using InvoiceTest::dm;
  using InvoiceTest::exec;
  using InvoiceTest::form;
  using InvoiceTest::model;
  using InvoiceTest::open;
  using InvoiceTest::temp;

  // Keys go to the focused widget, and QApplication::focusWidget() reports one only in an active
  // window, so each window has to be shown and active before check() starts.
  static void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }

 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is tested here
    // before anything more is set up.
    if (HasFatalFailure()) return;
    // Fixed zoom and main-window rectangle for the filter windows, as no main window is opened
    // here to supply them.
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1400, 1000); });
  }

  // Counts every command of the window that runs, whatever starts it.
  std::function<QString()> commandsOf(QWidget* window) {
    // The counter is shared between the connections and the returned function, so it outlives this
    // call and lasts as long as either of them. Only actions that exist when commandsOf runs are
    // counted; findChildren also reaches those nested in child widgets.
    auto runs = std::make_shared<int>(0);
    for (QAction* a : window->findChildren<QAction*>())
      QObject::connect(a, &QAction::triggered, window, [runs] { ++*runs; });
    return [runs] { return QString::number(*runs); };
  }

  // The checks on a window that is up.
  void check(Shown& s) {
    // Connected once, before the first key. The count is never reset between keys, so only a
    // difference means something, not the number itself.
    const auto commands = commandsOf(s.window);
    // Joins the window's own state, the command count and the messages so far, for example "chosen
    // 0 | commands 0 | messages ". A command that changes no data still shows, as the count moves
    // from 0 to 1 when its action triggers.
    const auto state = [&] {
      return s.state() + QStringLiteral(" | commands ") + commands() + QStringLiteral(" | messages ") +
             answers.texts().join(';');
    };
    // The boxes come first, while the rows are as the case set them up; the row commands below may
    // add or remove rows.
    for (const TextBoxCase& box : s.boxes) testsupport::ExpectTextBoxKeepsEditingKeys(box, state);
    for (const RowKey& k : s.rowKeys) {
      if (k.prepare) k.prepare();
      s.grid->setFocus();
      // A failed ASSERT leaves check() only, so the window's case still goes on to close or hide
      // its window.
      ASSERT_EQ(QApplication::focusWidget(), s.grid);
      // Taken after prepare and the focus change, so that neither can be mistaken for the effect
      // of the key.
      const QString before = state();
      QTest::keyClick(s.grid, Qt::Key(k.key), Qt::KeyboardModifiers(k.modifiers));
      // The state is read as soon as keyClick returns, with no further event processing, so the
      // command must have started by then. EXPECT lets the remaining keys be tried after a
      // failure.
      EXPECT_NE(state(), before) << k.name << " in the grid did nothing";
    }
  }
};

// One row of the table of windows. run builds the window, fills a Shown and calls the callback
// before its local objects go out of scope, because the state functions hold references to them.
struct WindowCase {
  const char* name;
  // opens the window and runs the checks while it is up
  std::function<void(EditingKeysTest&, const std::function<void(Shown&)>&)> run;
};
// GoogleTest finds this by overload and prints the name; without it a failing parameter would be
// shown as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Seven tab-separated fields in one line, as a spreadsheet puts a row on the clipboard; the sixth
// keeps its thousands separator.
const QString kSpreadsheetRow = QStringLiteral("101\t1\t0\t0\tاز اکسل\t1,000\t0");

const WindowCase kWindows[] = {
    {"voucher",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       // Written straight to the work table before the window opens, so that the grid has a line
       // to select and copy.
       t.exec("INSERT INTO " + TMakeTempTable::SqlName(t.temp->sTEMPDocumentTABLeName) +
                  " (kol, moeen, firsttaf, secondtaf, hesabname, bed, bes, comment) VALUES "
                  "(101, 1, 0, 0, 'صندوق', 100, 0, 'نقد')");
       TDocument doc(nullptr, t.dm.get());
       doc.Show_Document_Detail(QStringLiteral("0"), dInsertMode, false);  // the unsaved line is kept
       TfrmDocument_Detail* f = doc.frmDoc_Detail;
       ASSERT_NE(f, nullptr);
       EditingKeysTest::activate(f);
       f->SelectRow(0);
       Shown s{f, f->DBGridDoc};
       // The number box is given digits for its two texts, while the description keeps the
       // defaults of TextBoxCase.
       s.boxes = {{f->edSanadComment, QStringLiteral("description")},
                  {f->edSanadNum, QStringLiteral("number"), QStringLiteral("12"), QStringLiteral("3")}};
       s.boxes += dateParts(f->edSanadDate, QStringLiteral("date"));
       // The order matters: Ctrl+C keeps the line that Ctrl+V then pastes. The spreadsheet row
       // reaches the clipboard only just before Ctrl+X, after the other two have run.
       s.rowKeys = {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
                    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier,
                     [] { QApplication::clipboard()->setText(kSpreadsheetRow); }}};
       // Copying leaves the lines as they are, so the kept copy is part of the state too. The line
       // inserted above contributes "101:نقد".
       s.state = [&doc] {
         QStringList lines;
         for (int r = 0; r < doc.Lines()->rowCount(); ++r)
           lines << doc.Lines()->Field(r, "Kol").toString() + ":" + doc.Lines()->Field(r, "Comment").toString();
         return lines.join(',') + QStringLiteral(" | kept ") + doc.sCopy_K + doc.sCopy_Comment;
       };
       check(s);
       f->close();
     }},
    {"invoice",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       t.open(1);
       TfrmFactor_Detail* f = t.form();
       t.model()->AppendRow({{ffGoodsCode, "1001"}, {ffGoodsName, "شیر"}, {ffTedad, "2"}, {ffPrice, "10"}});
       EditingKeysTest::activate(f);
       f->SelectRow(0);
       Shown s{f, f->DBGridFactor};
       s.boxes = {{f->edFactorComment, QStringLiteral("comment")},
                  {f->edFactor_Num, QStringLiteral("number"), QStringLiteral("12"), QStringLiteral("3")}};
       s.boxes += dateParts(f->edFactor_Date, QStringLiteral("date"));
       // Copy comes before paste, which needs a kept row, and Delete comes last so that the
       // earlier keys still find the row.
       s.rowKeys = {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
                    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                    {"Delete", Qt::Key_Delete, Qt::NoModifier}};
       TFactorRowsModel* rows = t.model();
       s.state = [f, rows] {
         return QStringLiteral("rows %1 | kept %2").arg(rows->rowCount()).arg(f->lstClipboard.join(','));
       };
       check(s);
       f->hide();
     }},
    {"voucher list",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       TDocumentList l(nullptr, t.dm.get());
       // The year and the number range are set before the list is read. The state therefore starts
       // as "2-3", and Ctrl+Del shows when it changes either end.
       l.FData[dkYearCode] = QStringLiteral("1");
       l.FData[dkSDocNum] = QStringLiteral("2");
       l.FData[dkEDocNum] = QStringLiteral("3");
       l.ReadDocumentList();
       TfrmDocument_List* f = l.FForm_DocumentList;
       EditingKeysTest::activate(f);
       Shown s{f, f->DBGridList};
       s.boxes = {TextBoxCase{f->edSearch, QStringLiteral("search"), QStringLiteral("12"), QStringLiteral("3")}};
       s.rowKeys = {{"Ctrl+Del (no filter)", Qt::Key_Delete, Qt::ControlModifier}};
       s.state = [&l] { return l.FData[dkSDocNum] + "-" + l.FData[dkEDocNum]; };
       check(s);
       f->close();
     }},
    {"voucher line search",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       TDocumentSearch search(nullptr, t.dm.get());
       search.FData[dkYearCode] = QStringLiteral("1");
       search.FData[dkSDocNum] = QStringLiteral("1");
       search.FData[dkEDocNum] = QStringLiteral("3");
       search.FData.FRelatedDataTypes = {dkSDocNum, dkEDocNum};
       search.CreateForm();
       search.ReadArticles(false);
       TfrmDocumentSearch* f = search.Form_DocumentSearch;
       ASSERT_NE(f, nullptr);
       EditingKeysTest::activate(f);
       Shown s{f, f->DBGridList};
       s.boxes = {TextBoxCase{f->edSearch, QStringLiteral("search")}};
       s.rowKeys = {{"Ctrl+Del (no filter)", Qt::Key_Delete, Qt::ControlModifier}};
       s.state = [&search] { return search.FData[dkSDocNum] + "-" + search.FData[dkEDocNum]; };
       check(s);
       f->close();
     }},
    {"debtors list",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       TListBedBes l(nullptr, t.dm.get());
       // Arranged before ShowList, because the filter window comes up during that call and its OK
       // has to be clicked from inside it.
       testsupport::WidgetDriver::whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnOK->click(); });
       l.ShowList(lkBed);
       TfrmListBedBes* f = l.FForm_ListBedBes;
       ASSERT_NE(f, nullptr);
       EditingKeysTest::activate(f);
       // Delete needs a row to act on, so an empty list stops the case here instead of failing
       // later as a key that did nothing.
       ASSERT_GT(f->DBGridList->RowCount(), 0);
       f->DBGridList->GotoViewRow(0);
       Shown s{f, f->DBGridList};
       s.boxes = {TextBoxCase{f->edSearch, QStringLiteral("search")}};
       s.rowKeys = {{"Delete", Qt::Key_Delete, Qt::NoModifier}, {"Ctrl+Del (no filter)", Qt::Key_Delete, Qt::ControlModifier}};
       s.state = [f] { return f->edSumMondeh->text(); };
       check(s);
       f->close();
     }},
    {"cost-centre list",
     [](EditingKeysTest&, const std::function<void(Shown&)>& check) {
       bool shown = false;
       // The checks run inside the callback, while the window is up. If the window never appeared
       // nothing would be checked and the case would pass, hence the shown flag tested at the end.
       testsupport::WidgetDriver::whenShown<TfrmCostCenter>(
           [&](TfrmCostCenter* f) {
             Shown s{f, f->DBGridList};
             s.boxes = {TextBoxCase{f->edSearch, QStringLiteral("search")}};
             s.rowKeys = {{"Delete", Qt::Key_Delete, Qt::NoModifier}, {"Insert", Qt::Key_Insert, Qt::NoModifier}};
             // the rows follow the search box; the commands ask, delete or open the entry
             s.state = [f] { return QStringLiteral("entry %1").arg(f->InEntryState()); };
             f->DBGridList->GotoViewRow(0);
             check(s);
           },
           &shown);
       LedgerLauncher::Show_CostCenter();
       EXPECT_TRUE(shown);
     }},
    {"column chooser",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       // Both columns start with Tik 0, so Ctrl+A has something to choose and ChosenTitles can
       // change. Their ReportType must match the 7 given to OpenColumns.
       t.exec("INSERT INTO tbl_ReportCreatorFields (FieldName, Title, Tik, ReportType, IsStore) VALUES "
                  "('GoodsCode', 'کد کالا', 0, 7, 0), ('GoodsName', 'نام کالا', 0, 7, 0)");
       TfrmFilterChoosColumn w;
       w.OpenColumns(t.dm->MainADOConnection, 7);
       EditingKeysTest::activate(&w);
       Shown s{&w, w.DBGridColumns};
       s.boxes = {TextBoxCase{w.edSearch, QStringLiteral("search")}};
       s.rowKeys = {{"Ctrl+A", Qt::Key_A, Qt::ControlModifier}};
       s.state = [&w] { return w.ChosenTitles().join(','); };
       check(s);
       w.hide();
     }},
    {"trial balance's account chooser",
     [](EditingKeysTest& t, const std::function<void(Shown&)>& check) {
       // Declared before the chooser, which is given a pointer to it and so is destroyed first.
       TTarazAzmayeshi taraz(nullptr, t.dm.get());
       TfrmFltChooseKol w(&taraz);
       EditingKeysTest::activate(&w);
       Shown s{&w, w.DBGridKol};
       s.boxes = {TextBoxCase{w.edSearch, QStringLiteral("search")}};
       s.rowKeys = {{"Ctrl+A", Qt::Key_A, Qt::ControlModifier}};
       // the rows shown and marked follow the search box
       s.state = [&w] { return QStringLiteral("chosen %1").arg(w.lKolList.size()); };
       check(s);
       w.hide();
     }},
    {"check ras list",
     [](EditingKeysTest&, const std::function<void(Shown&)>& check) {
       TfrmDetailRasList w;
       QStringList ran;
       // The window's commands are callbacks here, so each just logs its name. The log only grows:
       // an add followed by a delete reads "add,delete", and every command that runs changes the
       // state.
       w.OnAdd = [&ran] { ran << "add"; };
       w.OnEdit = [&ran] { ran << "edit"; };
       w.OnDelete = [&ran] { ran << "delete"; };
       EditingKeysTest::activate(&w);
       Shown s{&w, w.DBGridDetail};
       s.boxes = {TextBoxCase{w.edComment, QStringLiteral("description")}};
       s.boxes += dateParts(w.edBaseDate, QStringLiteral("base date"));
       s.rowKeys = {{"Insert", Qt::Key_Insert, Qt::NoModifier},
                    {"Delete", Qt::Key_Delete, Qt::NoModifier},
                    {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier}};
       s.state = [&ran] { return ran.join(','); };
       check(s);
       w.hide();
     }},
};

// The parameter is mixed in here and not in EditingKeysTest, since WindowCase itself names that
// class in the signature of run.
class EditingKeysOfWindows : public EditingKeysTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EditingKeysOfWindows, TextBoxesKeepTheirKeysAndTheGridItsRowCommands) {
  GetParam().run(*this, [this](Shown& s) { check(s); });
}

// Test names may hold only letters, digits and underscores, so "voucher list" becomes
// "voucherlist". Names in kWindows must still differ once spaces and punctuation are dropped. The
// cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Windows, EditingKeysOfWindows, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& i) {
                           std::string n;
                           for (const char* c = i.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                           return n;
                         });

}  // namespace
