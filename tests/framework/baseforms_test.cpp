#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "EditingKeys.h"
#include "TestEnv.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/NumberText.h"
#include "db/TADO.h"
#include "forms/DataSetModel.h"
#include "forms/KeyboardNav.h"
#include "forms/TPagedListModel.h"
#include "forms/TfrmBaseDialog.h"
#include "forms/TfrmBaseTolvane.h"
#include "forms/TfrmBaseViewData.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "forms/UnsavedChanges.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TfrmSettingGoods.h"

namespace {

void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
}

// Types one character the way a keyboard sends it (also outside ASCII).
void typeChar(QWidget* w, const QString& c) {
  QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, Qt::NoModifier);
}

// Shows a window modally and runs the script inside its loop.
template <class W>
void runModal(W& w, std::function<void()> script) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    ran = true;
    script();
    if (w.isVisible()) w.close();
  });
  w.exec();
  EXPECT_TRUE(ran);
}

class EditDialog : public TfrmBaseDialog {
 public:
  EditDialog() {
    edit = new TEditBox(pnlMain);
    grid = new TDBGrid(pnlMain);
    Body()->addWidget(edit);
    Body()->addWidget(grid);
  }
  bool acceptable = true;
  int shows = 0;
  void btnOKClick() override {
    if (acceptable) TfrmBaseDialog::btnOKClick();
  }
  void FormShow() override {
    TfrmBaseDialog::FormShow();
    ++shows;
  }
  TEditBox* edit;
  TDBGrid* grid;
};

}  // namespace

TEST(BaseDialog, F2ConfirmsAndEscCancelsFromAnEditBox) {
  EditDialog d;
  d.bResult = true;
  runModal(d, [&] {
    EXPECT_FALSE(d.bResult);  // cleared on show
    d.edit->setFocus();
    QTest::keyClicks(d.edit, "abc");
    key(Qt::Key_F2);
  });
  EXPECT_TRUE(d.bResult);
  EXPECT_EQ(d.shows, 1);

  runModal(d, [&] {
    d.edit->setFocus();
    key(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_FALSE(d.bResult);

  // a descendant that refuses the input stays open
  d.acceptable = false;
  runModal(d, [&] {
    d.edit->setFocus();
    key(Qt::Key_F2);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.bResult);
  });
  EXPECT_FALSE(d.btnOK->autoDefault());
  EXPECT_FALSE(d.btnCancel->isDefault());
}

// The buttons are made before a dialog's own boxes: a dialog that chooses no
// box opens on its first one, also when a button closed it last time, so what
// is typed at once is not lost to the confirm button; one that chose a box (or
// its confirm button) keeps it, every time it is shown.
TEST(BaseDialog, WhatIsTypedAtOnceGoesToTheFirstBoxUnlessTheDialogChoseOne) {
  struct Case {
    const char* name;
    bool choosesGrid;
    bool editDisabled;
    bool choosesOK;
  } cases[] = {
      {"nothing chosen", false, false, false},
      {"the grid chosen", true, false, false},
      {"the first box disabled", false, true, false},
      {"the confirm button chosen", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    class Plain : public TfrmBaseDialog {
     public:
      Plain() {
        edit = new QLineEdit(pnlMain);
        grid = new TDBGrid(pnlMain);
        Body()->addWidget(edit);
        Body()->addWidget(grid);
      }
      void FormShow() override {
        TfrmBaseDialog::FormShow();
        if (choosesGrid) grid->setFocus();
        if (choosesOK) btnOK->setFocus();
      }
      bool choosesGrid = false;
      bool choosesOK = false;
      QLineEdit* edit;
      TDBGrid* grid;
    } d;
    d.choosesGrid = c.choosesGrid;
    d.choosesOK = c.choosesOK;
    d.edit->setEnabled(!c.editDisabled);
    QWidget* expected = c.choosesOK ? static_cast<QWidget*>(d.btnOK)
                        : c.choosesGrid || c.editDisabled ? static_cast<QWidget*>(d.grid)
                                                          : d.edit;
    for (int shown = 0; shown < 2; ++shown) {
      runModal(d, [&] {
        EXPECT_EQ(QApplication::focusWidget(), expected);
        if (expected == d.edit) {
          QTest::keyClicks(QApplication::focusWidget(), "12");
          EXPECT_EQ(d.edit->text(), "12");
          d.edit->clear();
        }
        d.NotAnEntryDialog();
        // closed by its button: the next showing must not open on it
        d.btnCancel->setFocus();
      });
    }
  }
}

// A dialog that opens on a choice of radio buttons opens on the one that is
// chosen: the keys (arrows, Space) start from what the dialog shows as chosen,
// not from the first choice of the row.
TEST(BaseDialog, ARadioGroupOpensOnItsChosenButton) {
  TfrmSettingGoods d;
  for (int chosen : {1, 2, 0}) {
    SCOPED_TRACE(chosen);
    d.SetItemIndex(chosen);
    runModal(d, [&] {
      EXPECT_EQ(QApplication::focusWidget(), d.rdoLevel[chosen]);
      key(Qt::Key_Space);
      key(Qt::Key_F2);
    });
    EXPECT_TRUE(d.bResult);
    EXPECT_EQ(d.ItemIndex(), chosen);
  }
}

namespace {
// Records whether each question starts on its "No" answer.
struct DefaultsRecorder : testsupport::RecordingAnswerer {
  QList<bool> keepIsDefault;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    keepIsDefault << cancelFocus;
    return RecordingAnswerer::alarm(text, kind, cancelFocus);
  }
};

// An entry dialog: a box its show fills, a box and a tick the user fills.
class EntryDialog : public EditDialog {
 public:
  EntryDialog() {
    filled = new QLineEdit(pnlMain);
    tick = new QCheckBox(QStringLiteral("t"), pnlMain);
    Body()->addWidget(filled);
    Body()->addWidget(tick);
  }
  void FormShow() override {
    EditDialog::FormShow();
    filled->setText(QStringLiteral("next code"));
    edit->setFocus();
  }
  QLineEdit* filled;
  QCheckBox* tick;
};
}  // namespace

TEST(BaseDialog, DroppingTypedInputAsksFirst) {
  testsupport::HookGuard hooks;
  DefaultsRecorder answers;
  hooks.install(&MessageService::setAnswerer, &answers);
  EntryDialog d;
  const QStringList question{UnsavedChanges::DefaultQuestion()};

  // untouched (what the dialog put in itself included): Esc closes without a question
  runModal(d, [&] {
    key(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(answers.entries.isEmpty());

  // typed, then Esc or the title bar: asked, "No" keeps the dialog and what was typed
  struct Way {
    const char* name;
    std::function<void()> drop;
  } ways[] = {{"Esc", [] { key(Qt::Key_Escape); }},
              {"back button", [&] { d.btnCancel->click(); }},
              {"title bar", [&] { d.close(); }}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    answers.entries.clear();
    answers.keepIsDefault.clear();
    runModal(d, [&] {
      QTest::keyClicks(d.edit, "abc");
      answers.answers = {false};
      w.drop();
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.edit->text(), "abc");
      EXPECT_EQ(answers.texts(), question);
      EXPECT_EQ(answers.entries.value(0).kind, QuestionMsg);
      EXPECT_EQ(answers.keepIsDefault, QList<bool>{true});
      // "Yes" lets it go
      answers.answers = {true};
      w.drop();
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(d.bResult);
    d.edit->clear();
  }

  // a tick counts; typed and taken out again does not; confirming never asks
  answers.entries.clear();
  runModal(d, [&] {
    d.tick->click();
    answers.answers = {false};
    key(Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.tick->click();
    QTest::keyClicks(d.edit, "x");
    key(Qt::Key_Backspace);
    key(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(answers.texts(), question);
  answers.entries.clear();
  runModal(d, [&] {
    QTest::keyClicks(d.edit, "abc");
    key(Qt::Key_F2);
  });
  EXPECT_TRUE(d.bResult);
  EXPECT_TRUE(answers.entries.isEmpty());
}

TEST(KeyboardConventions, EnterMovesFocusAndButtonsAreNeverDefault) {
  TfrmBaseTolvane w;
  auto* l = new QVBoxLayout(&w);
  auto* a = new QLineEdit(&w);
  auto* b = new QPushButton(QStringLiteral("b"), &w);
  auto* c = new QLineEdit(QStringLiteral("some text"), &w);
  int clicks = 0;
  QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
  for (QWidget* x : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c)}) l->addWidget(x);
  runModal(w, [&] {
    a->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    key(Qt::Key_Enter, Qt::KeypadModifier);  // Enter on a button moves on, it does not click
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), c);
    EXPECT_EQ(c->selectedText(), "some text");
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_TRUE(w.isVisible());
  });
  EXPECT_FALSE(b->autoDefault());
}

// Commands on every editing key, bound to the whole window or to its grid's
// rows: the window's text boxes keep the keys all the same (a read-only one
// too), and in the grid every command acts.
TEST(KeyboardConventions, TextBoxesKeepTheirEditingKeysFromTheWindowsCommands) {
  using testsupport::EditingKeys;
  for (const bool rowCommands : {false, true}) {
    SCOPED_TRACE(rowCommands ? "row commands" : "window commands");
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* model = new QStandardItemModel(2, 2, &w);
    auto* grid = new QTableView(&w);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* edit = new QLineEdit(&w);
    auto* box = new TEditBox(&w);
    auto* readOnly = new QLineEdit(QStringLiteral("فقط خواندنی"), &w);
    readOnly->setReadOnly(true);
    auto* memo = new QPlainTextEdit(&w);
    auto* spin = new QSpinBox(&w);
    auto* combo = new QComboBox(&w);  // a list the user may also type into
    combo->setEditable(true);
    combo->addItems({QStringLiteral("تهران"), QStringLiteral("تبریز")});
    for (QWidget* x : std::initializer_list<QWidget*>{grid, edit, box, readOnly, memo, spin, combo}) l->addWidget(x);
    QStringList ran;
    for (const testsupport::EditingKey& k : EditingKeys()) {
      const QKeySequence keys(QKeyCombination(Qt::KeyboardModifiers(k.modifiers), Qt::Key(k.key)));
      const auto run = [&ran, name = QString::fromLatin1(k.name)] { ran << name; };
      if (rowCommands)
        KeyboardNav::addRowCommand(grid, QString::fromLatin1(k.name), QString(), {keys}, run);
      else
        KeyboardNav::addCommand(&w, QString::fromLatin1(k.name), QString(), {keys}, Qt::WindowShortcut, run);
    }
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto commandsRun = [&ran] { return ran.join(','); };

    testsupport::ExpectTextBoxKeepsEditingKeys({edit, QStringLiteral("line edit")}, commandsRun);
    testsupport::ExpectTextBoxKeepsEditingKeys({box, QStringLiteral("formatted box")}, commandsRun);
    // a read-only box copies and selects, and changes by no key
    readOnly->setFocus();
    for (const testsupport::EditingKey& k : EditingKeys()) {
      readOnly->selectAll();
      QApplication::clipboard()->setText(QStringLiteral("سه"));
      QTest::keyClick(readOnly, Qt::Key(k.key), Qt::KeyboardModifiers(k.modifiers));
      EXPECT_EQ(readOnly->text(), "فقط خواندنی") << k.name;
      EXPECT_TRUE(ran.isEmpty()) << k.name << " ran " << ran.join(',').toStdString();
      if (QByteArray(k.name) == "Ctrl+C") EXPECT_EQ(QApplication::clipboard()->text(), "فقط خواندنی");
    }
    // the other kinds of text box
    for (QWidget* other : std::initializer_list<QWidget*>{memo, spin, combo}) {
      other->setFocus();
      for (const testsupport::EditingKey& k : EditingKeys()) {
        QTest::keyClick(other, Qt::Key(k.key), Qt::KeyboardModifiers(k.modifiers));
        EXPECT_TRUE(ran.isEmpty()) << other->metaObject()->className() << " " << k.name << " ran "
                                   << ran.join(',').toStdString();
      }
    }
    // the grid takes none of them for itself: each is its command
    grid->setFocus();
    for (const testsupport::EditingKey& k : EditingKeys()) {
      ran.clear();
      QTest::keyClick(grid, Qt::Key(k.key), Qt::KeyboardModifiers(k.modifiers));
      EXPECT_EQ(ran, QStringList{QString::fromLatin1(k.name)});
    }
  }
}

TEST(KeyboardConventions, SearchCharacters) {
  for (const QString& s : {QStringLiteral("ا"), QStringLiteral("ی"), QStringLiteral("ک"), QStringLiteral("a"),
                          QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral("۷")})
    EXPECT_TRUE(KeyboardNav::isSearchChar(s.at(0))) << s.toStdString();
  for (const QString& s : {QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("'"), QStringLiteral("é")})
    EXPECT_FALSE(KeyboardNav::isSearchChar(s.at(0))) << s.toStdString();
}

TEST(DataSetModelSort, NumbersTextsAndNulls) {
  EXPECT_LT(DataSetModel::compareDecimal("9", "10"), 0);
  EXPECT_LT(DataSetModel::compareDecimal("-12.5", "-3"), 0);
  EXPECT_EQ(DataSetModel::compareDecimal("1.50", "1.5"), 0);
  EXPECT_EQ(DataSetModel::compareDecimal("-0", "0.00"), 0);
  EXPECT_GT(DataSetModel::compareDecimal("123456789012345678901.5", "123456789012345678901.25"), 0);

  auto key = &DataSetModel::sortKey;
  EXPECT_EQ(key("Ab"), key("aB"));
  EXPECT_EQ(key(QStringLiteral("\u0643\u064A")), key(QStringLiteral("کی")));  // Arabic kaf and yeh
  EXPECT_EQ(key(QStringLiteral("۱۲")), key("12"));
  EXPECT_LT(key(QStringLiteral("ب")), key(QStringLiteral("پ")));
  EXPECT_LT(key(QStringLiteral("پ")), key(QStringLiteral("ت")));
  EXPECT_LT(key(QStringLiteral("ک")), key(QStringLiteral("گ")));
  EXPECT_LT(key(QStringLiteral("گ")), key(QStringLiteral("ل")));
  EXPECT_LT(key(QStringLiteral("ژ")), key(QStringLiteral("س")));
  EXPECT_LT(key(QStringLiteral("و")), key(QStringLiteral("ه")));
  EXPECT_LT(key(QStringLiteral("ه")), key(QStringLiteral("ی")));
  EXPECT_LT(key("zebra"), key(QStringLiteral("آب")));
}

class BaseFormsDb : public testsupport::DbTest {
 protected:
  void run(const QString& sql) { dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection); }
  static QStringList column(TDBGrid* g, int c) {
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) l << g->model()->index(r, c).data().toString();
    return l;
  }
};

TEST_F(BaseFormsDb, ModelSortsByValueKindWithNullsFirst) {
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q,
                              "SELECT * FROM (VALUES (1, 10::numeric(25,0), 'ت', 'x'), (2, 9, 'ب', NULL), "
                              "(3, -2.5, 'پ', 'y'), (4, NULL, 'ا', 'x')) AS t(id, amount, name, tag)",
                              dm->MainADOConnection);
  DataSetModel m;
  m.setDataSet(&q);
  auto ids = [&] {
    QStringList l;
    for (int r = 0; r < m.rowCount(); ++r) l << m.index(r, 0).data().toString();
    return l;
  };
  m.setSortText("amount ASC");
  EXPECT_EQ(ids(), QStringList({"4", "3", "2", "1"}));
  m.setSortText("amount DESC");
  EXPECT_EQ(ids(), QStringList({"1", "2", "3", "4"}));
  m.setSortText("name ASC");
  EXPECT_EQ(ids(), QStringList({"4", "2", "3", "1"}));  // Persian alphabet order: ا ب پ ت
  m.setSortText("tag ASC");  // equal values keep their order
  EXPECT_EQ(ids(), QStringList({"2", "1", "4", "3"}));
  m.setSortText("id DESC");
  EXPECT_EQ(m.datasetRow(0), 3);
  EXPECT_EQ(m.viewRow(3), 0);
}

TEST_F(BaseFormsDb, GridsShowDecimalsAsNumbersAndLeaveCodesAlone) {
  // quantities, amounts with and without decimals, a whole-number code, a year
  // and a code held as text; numbers grouped, no zeros after the point
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q,
                              "SELECT * FROM (VALUES "
                              "(10001::bigint, 1403, '00123'::varchar, 5.000::numeric(18,3), 600000::numeric(25,0), "
                              "600000.00::numeric(25,2)), "
                              "(9, 1404, '7', 2.500, -1500, 1234.5), "
                              "(12, 1402, '0012', 1234.500, 0, NULL)) "
                              "AS t(code, yearname, goodscode, tedad, amount, money2)",
                              dm->MainADOConnection);
  TDBGrid grid;
  grid.SetDataSet(&q);
  DataSetModel* m = grid.Model();
  auto shown = [&](const char* field) {
    QStringList l;
    for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, m->columnOfField(field)).data().toString();
    return l;
  };
  const QString minus = NumberText::minus();
  EXPECT_EQ(shown("code"), QStringList({"10001", "9", "12"}));
  EXPECT_EQ(shown("yearname"), QStringList({"1403", "1404", "1402"}));
  EXPECT_EQ(shown("goodscode"), QStringList({"00123", "7", "0012"}));
  EXPECT_EQ(shown("tedad"), QStringList({"5", "2.5", "1,234.5"}));
  EXPECT_EQ(shown("amount"), QStringList({"600,000", minus + "1,500", "0"}));
  EXPECT_EQ(shown("money2"), QStringList({"600,000", "1,234.5", ""}));
  // the value as read stays for editing and for the code that reads the grid
  EXPECT_EQ(m->index(0, m->columnOfField("tedad")).data(Qt::EditRole).toString(), "5.000");
  // and a click on a title sorts by value, not by the text shown
  int marked = -1;
  ASSERT_TRUE(grid.SortByTitle(m->columnOfField("tedad"), marked));
  EXPECT_EQ(shown("tedad"), QStringList({"2.5", "5", "1,234.5"}));
  ASSERT_TRUE(grid.SortByTitle(m->columnOfField("amount"), marked));
  EXPECT_EQ(shown("amount"), QStringList({minus + "1,500", "0", "600,000"}));
  ASSERT_TRUE(grid.SortByTitle(m->columnOfField("code"), marked));
  EXPECT_EQ(shown("code"), QStringList({"9", "12", "10001"}));

  // a list read a page at a time shows them the same way; its money fields stay whole
  const QString rows = "(VALUES (1::bigint, 10001::bigint, 5.000::numeric(18,3), 600000.40::numeric(25,2)), "
                       "(2, 12, 1234.500, -1500)) AS t(id, code, tedad, amount)";
  TPagedListModel paged;
  paged.SetKeyField("id");
  paged.SetColumns({{"code", "code"}, {"tedad", "tedad"}, {"amount", "amount"}});
  paged.Open(dm->MainADOConnection, "SELECT id, code FROM " + rows + " ORDER BY id", {},
             "SELECT * FROM " + rows + " WHERE id = ANY(:ids::bigint[])");
  auto pagedRow = [&](int r) {
    QStringList l;
    for (int c = 0; c < paged.columnCount(); ++c) l << paged.index(r, c).data().toString();
    return l;
  };
  EXPECT_EQ(pagedRow(0), QStringList({"10001", "5", "600,000.4"}));
  EXPECT_EQ(pagedRow(1), QStringList({"12", "1,234.5", minus + "1,500"}));
  paged.SetMoneyFields({"amount"});
  EXPECT_EQ(pagedRow(0), QStringList({"10001", "5", "600,000"}));
}

TEST_F(BaseFormsDb, ViewDataSortsOnlyWithRowsAndPairsTitles) {
  TfrmBaseViewData w;
  w.OpenList("SELECT * FROM (VALUES (1, 'b'), (2, 'a')) AS t(code, codex) WHERE code > 5");
  int marked = 0;
  EXPECT_FALSE(w.DBGridList->SortByTitle(0, marked, true));  // an empty list is not sorted
  w.OpenList("SELECT * FROM (VALUES (1, 'b'), (2, 'a')) AS t(code, codex)");
  EXPECT_EQ(TGUI::GETDBGrid_INDEX(w.DBGridList, "CODEX"), 1);
  EXPECT_TRUE(w.DBGridList->SortByTitle(1, marked, true));
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(w.DBGridList->Model()->sortText(), "codex ASC");
  // a field whose name merely begins another's starts ascending too
  EXPECT_TRUE(w.DBGridList->SortByTitle(0, marked, true));
  EXPECT_EQ(w.DBGridList->Model()->sortText(), "code ASC");
  EXPECT_TRUE(w.DBGridList->SortByTitle(0, marked, true));
  EXPECT_EQ(w.DBGridList->Model()->sortText(), "code DESC");
  EXPECT_EQ(column(w.DBGridList, 1), QStringList({"a", "b"}));
  // the current record stays the same record through a sort
  w.DBGridList->GotoViewRow(0);
  EXPECT_EQ(w.ADOQList.FieldByName("code").AsString(), "2");
  w.DBGridList->SortByTitle(0, marked, true);
  EXPECT_EQ(w.DBGridList->CurrentViewRow(), 1);
  EXPECT_EQ(w.ADOQList.FieldByName("code").AsString(), "2");

  runModal(w, [&] {
    w.DBGridList->setFocus();
    key(Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), w.edSearch);
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
}

class SearchPopups : public BaseFormsDb {
 protected:
  void SetUp() override {
    BaseFormsDb::SetUp();
    run("DELETE FROM tbl_CostCenter");
    run("DELETE FROM tbl_StoreHouse");
    run("INSERT INTO tbl_CostCenter (Code, CName) VALUES (1, 'تولید'), (2, 'فروش'), (3, 'O''Neil')");
    run("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (4, 'انبار مرکزی'), (7, 'انبار دوم')");
  }
};

TEST_F(SearchPopups, TypingInTheGridSearchesAndEnterChooses) {
  TfrmSearchCost s;
  s.bResult = true;
  runModal(s, [&] {
    EXPECT_FALSE(s.bResult);
    EXPECT_EQ(QApplication::focusWidget(), s.edSearch);
    EXPECT_EQ(s.DBGridSearch->RowCount(), 3);
    s.DBGridSearch->setFocus();
    typeChar(s.DBGridSearch, QStringLiteral("ف"));  // a Persian letter starts the search
    EXPECT_EQ(QApplication::focusWidget(), s.edSearch);
    EXPECT_EQ(s.edSearch->text(), QStringLiteral("ف"));
    EXPECT_EQ(column(s.DBGridSearch, 1), QStringList({QStringLiteral("فروش")}));
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), s.DBGridSearch);
    key(Qt::Key_Return);
  });
  EXPECT_TRUE(s.bResult);
  EXPECT_EQ(s.sCostCode, "2");
  EXPECT_EQ(s.sCostName, QStringLiteral("فروش"));
}

TEST_F(SearchPopups, QuotesSearchLiterallyAndEscCancels) {
  TfrmSearchCost s;
  runModal(s, [&] {
    QTest::keyClicks(s.edSearch, "O'N");
    EXPECT_EQ(column(s.DBGridSearch, 1), QStringList({"O'Neil"}));
    s.DBGridSearch->setFocus();
    s.DBGridSearch->GotoViewRow(0);
    key(Qt::Key_Escape);
  });
  EXPECT_FALSE(s.bResult);

  // choosing from an empty list yields the code "0"
  TfrmSearchCost empty;
  runModal(empty, [&] {
    QTest::keyClicks(empty.edSearch, "zzz");
    EXPECT_TRUE(empty.DBGridSearch->IsEmpty());
    empty.btnOK->click();
  });
  EXPECT_TRUE(empty.bResult);
  EXPECT_EQ(empty.sCostCode, "0");
  EXPECT_EQ(empty.sCostName, "");
}

TEST_F(SearchPopups, StorePopupGivesCodeAndNameAsTheyAre) {
  TfrmSearchStore s;
  runModal(s, [&] {
    EXPECT_EQ(column(s.DBGridSearch, 0), QStringList({"4", "7"}));
    const QPoint p = s.DBGridSearch->visualRect(s.DBGridSearch->model()->index(1, 1)).center();
    QTest::mouseClick(s.DBGridSearch->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(s.DBGridSearch->viewport(), Qt::LeftButton, {}, p);
  });
  EXPECT_TRUE(s.bResult);
  EXPECT_EQ(s.sStoreCode, "7");
  EXPECT_EQ(s.sStoreName, QStringLiteral("انبار دوم"));
}
