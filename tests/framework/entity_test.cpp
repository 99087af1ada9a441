#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "ServerRefusal.h"
#include "TestEnv.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "entity/TBaseEntity.h"
#include "entity/TCodeTable.h"
#include "entity/TfrmBaseEntity.h"
#include "forms/UnsavedChanges.h"
#include "gui/TfrmAlarm.h"
#include "WidgetDriver.h"

namespace {

const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
const QString kCodeMissing = QStringLiteral("کد مرکز هزینه را وارد کنید");
const QString kCodeTaken = QStringLiteral("این کد مرکز هزینه تکراری است");

class TfrmCostList : public TfrmBaseEntity {
 public:
  explicit TfrmCostList(TBaseEntity* owner) : TfrmBaseEntity(owner) {
    edCode = new TEditBox(pnlData);
    edCode->SetVar(Int);
    edCName = new TEditBox(pnlData);
    DataLayout->addWidget(new QLabel(QStringLiteral("کد:"), pnlData), 0, 0);
    DataLayout->addWidget(edCode, 0, 1);
    DataLayout->addWidget(new QLabel(QStringLiteral("عنوان:"), pnlData), 1, 0);
    DataLayout->addWidget(edCName, 1, 1);
    DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد")},
                            {QStringLiteral("CName"), QStringLiteral("عنوان")}});
  }
  TEditBox* edCode;
  TEditBox* edCName;
};

// A cost-centre list written the way the code-table entities are.
class TCostList : public TBaseEntity {
 public:
  QList<TEntityOperation> asked;
  QList<TEntityOperation> refused;
  bool accessible = true;
  bool failSave = false;
  int fills = 0;

  TfrmCostList* f() const { return form<TfrmCostList>(); }
  QString current(const char* field) const { return f()->ADOQList.FieldByName(QLatin1String(field)).AsString(); }
  static void exec(const QString& sql, const SqlParams& p) {
    DMMain->MainADOFun.ExecuteSQLCmd(sql, DMMain->MainADOConnection, p);
  }

  void FillADOQuery() override {
    TBaseEntity::FillADOQuery();
    ++fills;
    OpenList(QStringLiteral("SELECT * FROM tbl_CostCenter ORDER BY Code"));
  }
  void InsertRow() override {
    TBaseEntity::InsertRow();
    if (failSave) throw EDatabaseError(QStringLiteral("save failed"));
    exec(QStringLiteral("INSERT INTO tbl_CostCenter (Code, CName) VALUES (:c, :n)"),
         {{"c", f()->edCode->Value().toLongLong()}, {"n", f()->edCName->Value()}});
  }
  void EditRow() override {
    TBaseEntity::EditRow();
    exec(QStringLiteral("UPDATE tbl_CostCenter SET CName = :n WHERE Code = :c"),
         {{"n", f()->edCName->Value()}, {"c", current("Code").toLongLong()}});
  }
  void DeleteRow() override {
    TBaseEntity::DeleteRow();
    exec(QStringLiteral("DELETE FROM tbl_CostCenter WHERE Code = :c"), {{"c", current("Code").toLongLong()}});
  }
  void FillDataEntry() override {
    TBaseEntity::FillDataEntry();
    f()->edCode->SetValue(current("Code"));
    f()->edCName->SetValue(current("CName"));
  }
  void Search() override {
    TBaseEntity::Search();
    const auto q = TCodeTable::NameSearch(QStringLiteral("tbl_CostCenter"), QStringLiteral("CName"),
                                          f()->edSearch->Value(), QStringLiteral("*"), QStringLiteral("Code"));
    OpenList(q.sql, q.params);
  }
  void SetFocuseForm() override {
    TBaseEntity::SetFocuseForm();
    f()->edCode->setEnabled(DataEntryMode == tInsert);
    if (DataEntryMode == tInsert) f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_CostCenter")));
    f()->edCName->setFocus();
  }
  void ValidateFormValue(bool& ok) override {
    TBaseEntity::ValidateFormValue(ok);
    if (f()->edCode->Value() == QLatin1String("0")) {
      MessageService::answerer().alarm(kCodeMissing, ErrorMsg, false);
      ok = false;
    }
    if (DataEntryMode == tInsert && TCodeTable::CodeExists(QStringLiteral("tbl_CostCenter"), f()->edCode->Value())) {
      MessageService::answerer().alarm(kCodeTaken, ErrorMsg, false);
      f()->edCode->setFocus();
      ok = false;
    }
  }
  bool CheckAccessibility() override { return accessible; }
  bool CheckOperationAccess(TEntityOperation op) override {
    asked << op;
    return !refused.contains(op);
  }
};

class EntityTest : public testsupport::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    run(QStringLiteral("DELETE FROM tbl_CostCenter"));
    run(QStringLiteral("INSERT INTO tbl_CostCenter (Code, CName) VALUES (1, 'Beta'), (2, 'Alpha')"));
  }
  void run(const QString& sql, const SqlParams& p = {}) {
    dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection, p);
  }
  QStringList names() {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, QStringLiteral("SELECT CName FROM tbl_CostCenter ORDER BY Code"),
                                dm->MainADOConnection);
    QStringList l;
    for (q.First(); !q.Eof(); q.Next()) l << q.FieldByName(QStringLiteral("CName")).AsString();
    return l;
  }
  // Runs the list window and drives it from inside its modal loop; the window
  // is closed afterwards whatever the script did.
  void drive(std::function<void(TfrmCostList*)> script) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      TfrmCostList* f = entity.f();
      f->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f));
      ran = true;
      script(f);
      if (f->isVisible()) f->close();
    });
    entity.ListForm<TfrmCostList>();
    EXPECT_TRUE(ran);
    EXPECT_EQ(entity.frmEntity, nullptr);
  }
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
  }
  static QStringList gridColumn(TDBGrid* g, int column) {
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) l << g->model()->index(r, column).data().toString();
    return l;
  }
  static void clickTitle(TDBGrid* g, int column) {
    // the middle of the title, away from the resize handles at its edges
    QHeaderView* h = g->horizontalHeader();
    int first = -1, last = -1;
    for (int x = 0; x < h->viewport()->width(); ++x) {
      if (h->logicalIndexAt(x) != column) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << "no title for column " << column;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint((first + last) / 2, h->height() / 2));
  }

  TCostList entity;
};

}  // namespace

TEST_F(EntityTest, AddEditDeleteAndSortThroughTheKeys) {
  entity.sTitle = QStringLiteral("مراکز هزینه");
  drive([&](TfrmCostList* f) {
    EXPECT_EQ(f->pnlHeader->text(), entity.sTitle);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Beta", "Alpha"}));
    f->DBGridList->setFocus();

    // Insert opens the panel with the next code; F2 adds one row and stays for the next
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(entity.DataEntryMode, tInsert);
    EXPECT_FALSE(f->DBGridList->isEnabled());
    EXPECT_TRUE(f->ToolBar1->isHidden());
    EXPECT_TRUE(f->pnlFooter->isHidden());
    EXPECT_EQ(f->edCode->Value(), "3");
    EXPECT_EQ(QApplication::focusWidget(), f->edCName);
    QTest::keyClicks(f->edCName, "Gamma");
    key(Qt::Key_F2);
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha", "Gamma"}));
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edCName->text(), "");
    EXPECT_EQ(f->edCode->Value(), "4");
    EXPECT_EQ(f->DBGridList->RowCount(), 3);

    // a refused save keeps the panel and what was typed
    f->edCode->SetValue(QStringLiteral("0"));
    QTest::keyClicks(f->edCName, "Zero");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({kCodeMissing}));
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edCName->text(), "Zero");
    EXPECT_EQ(names().size(), 3);

    // Esc in the panel only goes back to the list
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->DBGridList->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->DBGridList);
    EXPECT_EQ(names().size(), 3);

    // Ctrl+Enter edits the current row; F2 saves it and returns to the list
    f->DBGridList->GotoViewRow(1);
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(entity.DataEntryMode, tEdit);
    EXPECT_EQ(f->edCode->Value(), "2");
    EXPECT_FALSE(f->edCode->isEnabled());
    EXPECT_EQ(f->edCName->selectedText(), "Alpha");  // the whole name is selected on entering
    QTest::keyClicks(f->edCName, "Alef");
    key(Qt::Key_F2);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_EQ(names(), QStringList({"Beta", "Alef", "Gamma"}));
    EXPECT_EQ(f->DBGridList->CurrentViewRow(), 1);
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Beta", "Alef", "Gamma"}));

    // Delete asks and deletes only on yes; Ctrl+Del deletes nothing and asks nothing
    answers.entries.clear();
    answers.answers = {false};
    key(Qt::Key_Delete);
    EXPECT_EQ(answers.texts(), QStringList({kDeleteQuestion}));
    EXPECT_EQ(answers.entries[0].kind, int(QuestionMsg));
    EXPECT_EQ(names().size(), 3);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(names().size(), 3);
    answers.answers = {true};
    key(Qt::Key_Delete);
    EXPECT_EQ(names(), QStringList({"Beta", "Gamma"}));
    EXPECT_EQ(f->DBGridList->RowCount(), 2);

    // three clicks on a title: ascending, descending, ascending
    clickTitle(f->DBGridList, 1);
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Beta", "Gamma"}));
    EXPECT_EQ(f->DBGridList->Model()->sortText(), "CName ASC");
    clickTitle(f->DBGridList, 1);
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Gamma", "Beta"}));
    clickTitle(f->DBGridList, 1);
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Beta", "Gamma"}));
    EXPECT_EQ(f->DBGridList->Model()->markedColumn(), 1);

    // the rights were asked before each operation
    EXPECT_EQ(entity.asked, QList<TEntityOperation>({TEntityOperation::Add, TEntityOperation::Edit,
                                                     TEntityOperation::Delete, TEntityOperation::Delete}));

    // Esc in the grid closes the window
    f->DBGridList->setFocus();
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
  });
  EXPECT_EQ(entity.fills, 1);
}

// The delete question as the user meets it, in the program's own message
// box: it opens on "خیر", so a hurried Enter deletes nothing; "بلی" chosen on
// purpose deletes.
TEST_F(EntityTest, EnterOnTheDeleteQuestionKeepsTheRow) {
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));
  drive([&](TfrmCostList* f) {
    f->DBGridList->setFocus();
    bool asked = false;
    testsupport::WidgetDriver::whenShown<TfrmAlarm>(
        [&](TfrmAlarm* box) {
          EXPECT_EQ(box->LbMessage->text(), kDeleteQuestion);
          EXPECT_EQ(QApplication::focusWidget(), box->btnCancel);
          testsupport::WidgetDriver::key(Qt::Key_Return);
        },
        &asked);
    key(Qt::Key_Delete);
    EXPECT_TRUE(asked);
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha"}));
    testsupport::WidgetDriver::whenShown<TfrmAlarm>([&](TfrmAlarm* box) { box->btnYes->click(); });
    // the closed box leaves no window active offscreen
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    f->DBGridList->setFocus();
    key(Qt::Key_Delete);
    EXPECT_EQ(names().size(), 1);
  });
}

TEST_F(EntityTest, RefusedRightsAndEmptyListsDoNothing) {
  entity.refused = {TEntityOperation::Add, TEntityOperation::Delete};
  drive([&](TfrmCostList* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_FALSE(f->InEntryState());
    key(Qt::Key_Delete);
    EXPECT_TRUE(answers.entries.isEmpty());
    EXPECT_EQ(names().size(), 2);

    // an empty list: edit and delete neither ask nor open anything
    run(QStringLiteral("DELETE FROM tbl_CostCenter"));
    entity.refused.clear();
    entity.asked.clear();
    key(Qt::Key_F5);
    EXPECT_TRUE(f->DBGridList->IsEmpty());
    key(Qt::Key_Return, Qt::ControlModifier);
    key(Qt::Key_Delete);
    f->btnEdit->trigger();
    f->btnDelete->trigger();
    EXPECT_FALSE(f->InEntryState());
    EXPECT_TRUE(answers.entries.isEmpty());
    EXPECT_TRUE(entity.asked.isEmpty());
  });
}

TEST_F(EntityTest, InaccessibleEntityOpensNothing) {
  entity.accessible = false;
  bool made = false;
  entity.ListForm([&](TBaseEntity* owner) -> TfrmBaseEntity* {
    made = true;
    return new TfrmCostList(owner);
  });
  EXPECT_FALSE(made);
  EXPECT_EQ(entity.fills, 0);
}

TEST_F(EntityTest, FailedSaveKeepsTheEntryState) {
  drive([&](TfrmCostList* f) {
    f->popAddClick();
    f->edCName->SetValue(QStringLiteral("Delta"));
    entity.failSave = true;
    EXPECT_THROW(f->btnOKClick(), EDatabaseError);
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edCName->Value(), "Delta");
    EXPECT_EQ(f->edCode->Value(), "3");
    entity.failSave = false;
    f->btnOKClick();
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha", "Delta"}));
    // a duplicate code is refused when adding, with its message
    f->edCode->SetValue(QStringLiteral("1"));
    f->edCName->SetValue(QStringLiteral("Again"));
    f->btnOKClick();
    EXPECT_EQ(answers.texts(), QStringList({kCodeTaken}));
    EXPECT_EQ(names().size(), 3);
  });
}

// The server refuses a save or a delete for another's work at the same moment
// or a full lock table: the list says what was not done and what to do, the
// panel keeps what was typed, and nothing is written.
TEST_F(EntityTest, AServerRefusalSaysItsWorkAndKeepsThePanel) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites(QStringLiteral("tbl_CostCenter"), QStringLiteral("INSERT OR UPDATE OR DELETE"));
  drive([&](TfrmCostList* f) {
    for (const char* state : testsupport::kRefusalStates) {
      SCOPED_TRACE(state);
      server.refuse(QString::fromLatin1(state));
      const QString save = DbErrors::refusalText(QString::fromLatin1(state), DbWork::Save);
      // a new row
      f->popAddClick();
      f->edCName->SetValue(QStringLiteral("Delta"));
      answers.entries.clear();
      f->btnOKClick();
      EXPECT_EQ(answers.texts(), QStringList({save}));
      EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
      EXPECT_TRUE(f->InEntryState());
      EXPECT_EQ(f->edCode->Value(), "3");
      EXPECT_EQ(f->edCName->Value(), "Delta");
      f->btnCancelClick();
      ASSERT_FALSE(f->InEntryState());
      // an edit
      f->DBGridList->Locate(QStringLiteral("Code"), QStringLiteral("1"));
      f->popEditClick();
      f->edCName->SetValue(QStringLiteral("Gamma"));
      answers.entries.clear();
      f->btnOKClick();
      EXPECT_EQ(answers.texts(), QStringList({save}));
      EXPECT_TRUE(f->InEntryState());
      EXPECT_EQ(f->edCName->Value(), "Gamma");
      f->btnCancelClick();
      ASSERT_FALSE(f->InEntryState());
      // a delete, once asked
      answers.entries.clear();
      f->popDelClick();
      EXPECT_EQ(answers.texts(), QStringList({kDeleteQuestion, DbErrors::refusalText(QString::fromLatin1(state),
                                                                                      DbWork::Delete)}));
      EXPECT_EQ(names(), QStringList({"Beta", "Alpha"}));
    }
    // the refusal gone, the same work goes through
    server.refuse(QString());
    answers.entries.clear();
    f->popAddClick();
    f->edCName->SetValue(QStringLiteral("Delta"));
    f->btnOKClick();
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha", "Delta"}));
  });
}

TEST_F(EntityTest, EscOnATypedEntryPanelAsksAndKeepsTheData) {
  const QStringList question{UnsavedChanges::DefaultQuestion()};
  drive([&](TfrmCostList* f) {
    // untouched: the new row's proposed code is the panel's own, not typed
    f->popAddClick();
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_TRUE(answers.entries.isEmpty());

    // typed: Esc and the title bar ask; "No" keeps the panel and its text
    f->popAddClick();
    ASSERT_TRUE(f->edCName->hasFocus());
    QTest::keyClicks(f->edCName, "Delta");
    answers.answers = {false, false};
    key(Qt::Key_Escape);
    EXPECT_TRUE(f->InEntryState());
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edCName->Value(), "Delta");
    EXPECT_EQ(answers.texts(), question + question);
    EXPECT_EQ(answers.entries.value(0).kind, QuestionMsg);

    // "Yes" drops it; nothing was written
    answers.entries.clear();
    answers.answers = {true};
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_EQ(answers.texts(), question);
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha"}));

    // a row opened for editing and left as it was goes back silently; a saved
    // row leaves a fresh panel that has nothing to lose
    answers.entries.clear();
    f->DBGridList->setFocus();
    f->popEditClick();
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
    f->popAddClick();
    QTest::keyClicks(f->edCName, "Delta");
    f->btnOKClick();
    EXPECT_TRUE(f->InEntryState());
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join("\n").toStdString();
    EXPECT_EQ(names(), QStringList({"Beta", "Alpha", "Delta"}));
  });
}

TEST_F(EntityTest, SearchBindsItsTextAndFindsQuotesLiterally) {
  run(QStringLiteral("INSERT INTO tbl_CostCenter (Code, CName) VALUES (3, 'O''Neil'), (4, '100% off'), (5, '1000 off'), "
                      "(6, 'کرج')"));
  drive([&](TfrmCostList* f) {
    f->edSearch->setFocus();
    QTest::keyClicks(f->edSearch, "O'N");
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"O'Neil"}));
    f->edSearch->SetValue(QStringLiteral("0%"));
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"100% off"}));
    f->edSearch->SetValue(QStringLiteral("alp"));  // case does not matter
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Alpha"}));
    f->edSearch->SetValue(QStringLiteral("\u0643\u0631"));  // typed with the Arabic kaf
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({QStringLiteral("کرج")}));
    f->edSearch->SetValue(QString());
    EXPECT_EQ(f->DBGridList->RowCount(), 6);
    // Down in the search box moves into the grid
    f->edSearch->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->DBGridList);
    EXPECT_EQ(f->DBGridList->CurrentViewRow(), 1);
    EXPECT_EQ(f->ADOQList.FieldByName(QStringLiteral("Code")).AsString(), "2");
  });
}

TEST_F(EntityTest, LongListsArriveAPageAtATime) {
  // 1,236 rows in all: the first page shows at once, the others as the grid
  // scrolls to them; search, sort, the place after a save, look-ups and the
  // print read what they need
  run(QStringLiteral("INSERT INTO tbl_CostCenter (Code, CName) SELECT g, 'Row ' || g FROM generate_series(10, 1243) AS g"));
  const int page = TfrmBaseEntity::kPageRows;
  const auto codes = [](TfrmCostList* f) {
    QStringList l;
    for (int r = 0; r < f->ADOQList.RecordCount(); ++r) l << f->ADOQList.Value(r, f->ADOQList.FieldIndex("Code")).toString();
    return l;
  };
  drive([&](TfrmCostList* f) {
    f->resize(1600, 1000);
    f->grab();
    EXPECT_EQ(f->DBGridList->RowCount(), page);
    EXPECT_TRUE(f->MoreRows());
    // scrolling to the last row read brings the next page
    f->DBGridList->setFocus();
    f->DBGridList->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(f->DBGridList->RowCount(), 2 * page);

    // an edit far down keeps its place and shows the new name
    f->DBGridList->GotoViewRow(page + 200);
    const QString code = entity.current("Code");
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    f->edCName->SetValue(QStringLiteral("Edited"));
    key(Qt::Key_F2);
    EXPECT_FALSE(f->InEntryState());
    EXPECT_EQ(f->DBGridList->CurrentViewRow(), page + 200);
    EXPECT_EQ(entity.current("Code"), code);
    EXPECT_EQ(entity.current("CName"), "Edited");

    // a search opens its own first page; clearing it starts over
    f->edSearch->SetValue(QStringLiteral("Alpha"));
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Alpha"}));
    EXPECT_FALSE(f->MoreRows());
    f->edSearch->SetValue(QString());
    EXPECT_EQ(f->DBGridList->RowCount(), page);

    // a row on the last page is found; every row came once, in the list's order
    EXPECT_TRUE(f->DBGridList->Locate("Code", "1243"));
    EXPECT_EQ(entity.current("Code"), "1243");
    EXPECT_FALSE(f->MoreRows());
    QStringList all{"1", "2"};
    for (int c = 10; c <= 1243; ++c) all << QString::number(c);
    EXPECT_EQ(codes(f), all);

    // sorting by a title sorts the whole list
    f->edSearch->SetValue(QStringLiteral("Row"));
    f->edSearch->SetValue(QString());
    ASSERT_TRUE(f->MoreRows());
    clickTitle(f->DBGridList, 1);
    EXPECT_EQ(f->DBGridList->RowCount(), 1236);
    EXPECT_EQ(gridColumn(f->DBGridList, 1).mid(0, 3), QStringList({"Alpha", "Beta", "Edited"}));

    // the print takes the whole list
    f->edSearch->SetValue(QStringLiteral("Row"));
    ASSERT_TRUE(f->MoreRows());
    f->popPrintpreviewClick();
    EXPECT_FALSE(f->MoreRows());
    EXPECT_EQ(f->ADOQList.RecordCount(), 1233);  // every "Row …" but the edited one
  });
}

TEST_F(EntityTest, CodeTableHelpers) {
  run(QStringLiteral("CREATE TABLE t_child (ParentCode integer, Code integer, CName varchar(50))"));
  run(QStringLiteral("INSERT INTO t_child VALUES (1, 1, 'a'), (1, 7, 'b'), (2, 3, 'c')"));
  EXPECT_EQ(TCodeTable::NextCode(QStringLiteral("tbl_CostCenter")), "3");
  EXPECT_EQ(TCodeTable::NextCode(QStringLiteral("t_child"), {{"ParentCode", 1}}), "8");
  EXPECT_EQ(TCodeTable::NextCode(QStringLiteral("t_child"), {{"ParentCode", 9}}), "1");
  EXPECT_TRUE(TCodeTable::CodeExists(QStringLiteral("t_child"), QStringLiteral("3"), {{"ParentCode", 2}}));
  EXPECT_FALSE(TCodeTable::CodeExists(QStringLiteral("t_child"), QStringLiteral("3"), {{"ParentCode", 1}}));
  EXPECT_FALSE(TCodeTable::CodeExists(QStringLiteral("t_child"), QStringLiteral("1 OR 1=1")));
  EXPECT_TRUE(TCodeTable::IsUsableCode(QStringLiteral("12")));
  EXPECT_FALSE(TCodeTable::IsUsableCode(QStringLiteral("0")));
  EXPECT_FALSE(TCodeTable::IsUsableCode(QStringLiteral("00")));
  EXPECT_FALSE(TCodeTable::IsUsableCode(QStringLiteral("-3")));
}
