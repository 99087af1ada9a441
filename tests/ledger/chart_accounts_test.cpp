// General and subsidiary accounts: the lists, their codes, checks and refusals.
#include <QAction>
#include <QComboBox>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "chart/TFirstTafsili.h"
#include "chart/TKol.h"
#include "chart/TMoeen.h"
#include "controls/TEditBox.h"
#include "report/ReportUi.h"
#include "report/ReportXml.h"
#include "report/TReport.h"
#include "ReportFakes.h"
#include "forms/UnsavedChanges.h"
#include <QRegularExpression>

using namespace ledgertest;

namespace {

// These texts are compared whole with what the fixture's `answers` recorded, so a changed letter
// in a program message fails the tests that use them.
const QString kNoMoeenCode = QStringLiteral("کد حساب معین را وارد کنید");
const QString kSystem = QStringLiteral("این حساب سیستمی است امکان حذف تیست");
const QString kLines = QStringLiteral("با این حساب سند حسابداری ثبت شده");
// The program asks this before it checks whether the account may go, so a refused deletion records
// the question first and the refusal second.
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");

// Shared base of the chart tests: it adds the launcher to the ledger fixture, so a test can open a
// list by its `LedgerLauncher` call and work in it from a `whenShown` handler.
class LedgerChartTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // A failed ASSERT in the base `SetUp` only returns from that function, so the flag has to be
    // tested here before the launcher is built on a half-made fixture.
    if (!HasFatalFailure()) useLauncher();
  }
  // Adds a row through the open list's entry panel (Insert, code, name, F2).
  template <class Form>
  void addRow(Form* f, const QString& code, const QString& name) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    f->edCode->SetValue(code);
    f->edName->SetValue(name);
    key(Qt::Key_F2);
  }
  // Deletes the row with that code from the open list, answering yes.
  template <class Form>
  void deleteRow(Form* f, const QString& code) {
    // Delete takes no code of its own: it acts on the current row, so the row must be selected
    // before the key is sent.
    gotoRow(f->DBGridList, "Code", code);
    f->DBGridList->setFocus();
    key(Qt::Key_Delete);
  }
};

}  // namespace

// Subsidiary code 5 under general accounts 1 and 2: numbering per general
// account, and child counts that count only the row's own general account.
TEST_F(LedgerChartTest, SubsidiaryCodesRepeatUnderGeneralAccountsWithTheirOwnChildCounts) {
  // Set by `whenShown` when the handler runs. Without it, a list that never opened would skip
  // every check inside the handler and the test would still pass.
  bool kolShown = false;
  whenShown<TfrmKol>([&](TfrmKol* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("حساب های کل"));
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "902");  // the largest code + 1
    EXPECT_EQ(f->cmboType->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f->edName);
    // The proposed code is overwritten with one below 100, so that the queries further down can
    // pick out this test's rows with `Code < 100` and leave the fixture's accounts aside.
    f->edCode->SetValue("1");
    f->edName->SetValue(QStringLiteral("کل یک"));
    key(Qt::Key_F2);
    // Saving code 1 does not move the proposal: it follows the largest code, which is still 901,
    // and not the code saved last.
    EXPECT_EQ(f->edCode->Value(), "902");  // ready for the next row
    f->edCode->SetValue("2");
    f->edName->SetValue(QStringLiteral("کل دو"));
    // The index of the box is what gets stored: this row comes back with iType 1, and the first
    // row, left at index 0, with iType 0.
    f->cmboType->setCurrentIndex(1);
    key(Qt::Key_F2);
    // code 0 and a duplicate are refused and leave the panel as it is
    f->edCode->SetValue("0");
    key(Qt::Key_F2);
    f->edCode->SetValue("1");
    f->edName->SetValue(QStringLiteral("تکراری"));
    key(Qt::Key_F2);
    // Exactly two messages so far, one for each refused save. The check after the form closes
    // skips these two with `mid(2)`, so a message added above this line has to be counted there
    // too.
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("کد حساب کل را وارد کنید"),
                                            QStringLiteral("این کد حساب کل تکراری است")}));
    EXPECT_EQ(QApplication::focusWidget(), f->edCode);
    EXPECT_TRUE(f->InEntryState());
    // The panel still holds the refused duplicate, so this Esc raises the question about unsaved
    // input, the third recorded text.
    key(Qt::Key_Escape);

    // Both general accounts go through the same steps. The second pass is the telling one: by then
    // code 5 exists under account 1 and must neither raise the proposal nor count as a duplicate
    // under account 2.
    for (const QString& kol : {QStringLiteral("1"), QStringLiteral("2")}) {
      gotoRow(f->DBGridList, "Code", kol);
      bool moeenShown = false;
      whenShown<TfrmMoeen>(
          [&](TfrmMoeen* m) {
            EXPECT_EQ(m->pnlHeader->text(), QStringLiteral("حساب های معین - ") +
                                                 (kol == "1" ? QStringLiteral("کل یک") : QStringLiteral("کل دو")));
            m->DBGridList->setFocus();
            key(Qt::Key_Insert);
            // An account with no subsidiary accounts yet starts at 1. In the second pass,
            // numbering across the whole table would propose 6 here.
            EXPECT_EQ(m->edCode->Value(), "1");
            EXPECT_EQ(m->edKolCode->Value(), kol);
            m->edCode->SetValue("5");
            // The general account's code ends the name, giving "معین پنج 1" and "معین پنج 2", so
            // the final query shows which row was saved under which account.
            m->edName->SetValue(QStringLiteral("معین پنج ") + kol);
            key(Qt::Key_F2);
            EXPECT_EQ(m->edCode->Value(), "6");
            m->edCode->SetValue("5");
            key(Qt::Key_F2);  // 5 is taken now, under this general account
            key(Qt::Key_Escape);
          },
          &moeenShown);
      // The focus goes back to the grid before Enter, because the key must reach the list of
      // general accounts and open the row chosen by `gotoRow`.
      f->DBGridList->setFocus();
      key(Qt::Key_Return);  // Enter opens the subsidiary accounts of the row
      EXPECT_TRUE(moeenShown);
    }
  }, &kolShown);
  LedgerLauncher::Show_HesabKolForm();
  ASSERT_TRUE(kolShown);
  // each Esc leaves a refused panel: asked before what was typed goes
  const QString drop = UnsavedChanges::DefaultQuestion();
  // Five texts remain: the question from leaving the general account panel, then a duplicate
  // refusal and a question for each of the two general accounts, 1 + 2 × 2.
  EXPECT_EQ(answers.texts().mid(2), QStringList({drop, QStringLiteral("این کد حساب معین تکراری می باشد"), drop,
                                                 QStringLiteral("این کد حساب معین تکراری می باشد"), drop}));
  // Only the two accepted rows are in the table; the attempts with code 0 and with the second code
  // 1 left nothing behind.
  EXPECT_EQ(rows("SELECT Code, CName, iType FROM tbl_Kol WHERE Code < 100 ORDER BY Code"),
            QStringList({QStringLiteral("1|کل یک|0"), QStringLiteral("2|کل دو|1")}));
  EXPECT_EQ(rows("SELECT KolCode, Code, CName FROM tbl_Moeen WHERE KolCode < 100 ORDER BY KolCode"),
            QStringList({QStringLiteral("1|5|معین پنج 1"), QStringLiteral("2|5|معین پنج 2")}));

  // Subsidiary account 5 gets two detail accounts under general account 1 and one under 2. A count
  // that matched on the subsidiary code alone would show 3 for both.
  exec("INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName) VALUES "
       "(1, 5, 1, 'الف'), (1, 5, 2, 'ب'), (2, 5, 1, 'ج')");
  // Each account is checked with and without a search text, since the child count must also stay
  // right when the list is narrowed by a search.
  struct Case {
    QString kol, search, child;
  } cases[] = {{"1", "", "2"}, {"2", "", "1"}, {"1", QStringLiteral("پنج"), "2"}, {"2", QStringLiteral("پنج"), "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.kol + " " + c.search).toStdString());
    whenShown<TfrmMoeen>([&](TfrmMoeen* m) {
      if (!c.search.isEmpty()) m->edSearch->setText(c.search);
      // This ASSERT leaves only the handler, not the test, which is enough to keep the field below
      // from being read off a wrong or absent row.
      ASSERT_EQ(m->DBGridList->RowCount(), 1);
      EXPECT_EQ(m->ADOQList.FieldByName("Child").AsString(), c.child);
    });
    LedgerLauncher::Show_HesabMoeenForm(c.kol, "x");
  }
}

// Each case tries one deletion and compares both the recorded texts and the table afterwards. The
// refusal reasons covered are child accounts, a system role and voucher lines, on the general and
// the subsidiary level.
TEST_F(LedgerChartTest, DeletionIsRefusedWhileSomethingHangsOnTheAccount) {
  // 950: a general account named by a system role; 960: one carrying voucher
  // lines of its own; 970: free
  exec("INSERT INTO tbl_Kol (Code, CName) VALUES (950, 'a'), (960, 'b'), (970, 'c')");
  // An existing role is pointed at 950, so the account has neither subsidiary accounts nor voucher
  // lines and the role alone can be what refuses the deletion.
  exec("UPDATE tbl_AccSetting SET KolCode = 950 WHERE KindCode = 'SaleDiscont'");
  // The voucher's SanadID is looked up through its number, and only the general account is filled
  // in, so 960 is held by a voucher line without having a subsidiary account.
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Bed) "
       "SELECT 1, SanadID, 960, 10 FROM tbl_Document_Header WHERE Sanad_Num = 1");
  // 301/2 stands beside 301/1, which has voucher lines. Its deletion shows that the check looks at
  // the pair of codes and not at the general account alone.
  exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (301, 2, 'free')");
  // An empty `kol` means that `code` is a general account, handled in the list of general
  // accounts; otherwise `code` is a subsidiary account under `kol`.
  struct Case {
    const char* kol;
    const char* code;
    QString message;  // empty: deleted
  } cases[] = {
      {"", "101", QStringLiteral("برای این حساب کل معین تعریف شده")},
      {"", "950", kSystem},
      {"", "960", kLines},
      {"", "970", ""},
      {"101", "1", kSystem},  // the cash role, before its voucher lines
      {"601", "2", QStringLiteral("برای این حساب تفصیلی 1 تعریف شده")},
      {"301", "1", kLines},
      {"301", "2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kol) + "/" + c.code);
    // The recorded answers pile up over the whole test, so they are emptied to let each case
    // compare the full list.
    answers.entries.clear();
    if (QString(c.kol).isEmpty()) {
      whenShown<TfrmKol>([&](TfrmKol* f) { deleteRow(f, c.code); });
      LedgerLauncher::Show_HesabKolForm();
    } else {
      whenShown<TfrmMoeen>([&](TfrmMoeen* f) { deleteRow(f, c.code); });
      LedgerLauncher::Show_HesabMoeenForm(c.kol, "x");
    }
    // A free account expects the question alone; a refused one expects the question and then its
    // reason, because the answer is yes in both.
    QStringList expected{kDeleteQuestion};
    if (!c.message.isEmpty()) expected << c.message;
    EXPECT_EQ(answers.texts(), expected);
    // The row is counted in the table rather than in the grid, so a row that merely vanished from
    // the list would not pass as deleted.
    const QString left = QString(c.kol).isEmpty()
                             ? value("SELECT count(*) FROM tbl_Kol WHERE Code = :c", {{"c", QString(c.code).toInt()}})
                             : value("SELECT count(*) FROM tbl_Moeen WHERE KolCode = :k AND Code = :c",
                                     {{"k", QString(c.kol).toInt()}, {"c", QString(c.code).toInt()}});
    EXPECT_EQ(left, c.message.isEmpty() ? "0" : "1");
  }
}

// The refused cases must give their message and open nothing; the allowed case must open the first
// detail list with no message at all.
TEST_F(LedgerChartTest, FirstDetailAccountsOpenOnlyUnderAnAccountThatMayHaveThem) {
  struct Case {
    const char* kol;
    const char* moeen;
    QString refusal;  // empty: the first detail list opens
  } cases[] = {
      {"301", "1", QStringLiteral("برای این حساب سند حسابداری صادر شده امکان تعریف تفصیلی وجود ندارد")},
      {"501", "2", QStringLiteral("این حساب سیستمی است امکان تعریف تفصیلی وجود ندارد")},  // a full-code role
      {"103", "1", ""},  // a subsidiary-level role takes detail accounts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kol) + "/" + c.moeen);
    answers.entries.clear();
    bool opened = false;
    whenShown<TfrmMoeen>([&](TfrmMoeen* m) {
      gotoRow(m->DBGridList, "Code", c.moeen);
      // The inner handler is set up only when the list is expected, so that none stays waiting
      // after a refused case.
      if (c.refusal.isEmpty()) {
        whenShown<TfrmFirstTafsili>(
            [&](TfrmFirstTafsili* t) {
              EXPECT_EQ(t->pnlHeader->text(), QStringLiteral("حساب های تفصیلی اول - بدهکاران تجاری"));
              EXPECT_EQ(gridColumn(t->DBGridList, "CName"), QStringList{QStringLiteral("اشخاص")});
            },
            &opened);
      }
      // The command is called while the subsidiary list is still open, so the detail list opens on
      // top of it and is handled by the inner `whenShown`.
      m->popTafsili1Click();
    });
    LedgerLauncher::Show_HesabMoeenForm(c.kol, "x");
    // For a refused case `opened` is false simply because no handler was set; there the text
    // comparison on the next line carries the check.
    EXPECT_EQ(opened, c.refusal.isEmpty());
    EXPECT_EQ(answers.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
  }
}

TEST_F(LedgerChartTest, RightsOfTheChartAreAskedBeforeOpeningAndChanging) {
  // view refused: the list does not open
  restrictUser("(7, 6001, 0, 1, 1, 1)");
  bool shown = false;
  // The handle is kept because this form is expected not to appear: the handler would otherwise
  // still be waiting when the test goes on, so it is cancelled right after the call.
  auto waiting = whenShown<TfrmKol>([](TfrmKol*) {}, &shown);
  LedgerLauncher::Show_HesabKolForm();
  cancel(waiting);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(gdView)});
  answers.entries.clear();

  // view granted, adding and deleting refused: nothing opens, nothing goes
  exec("UPDATE tbl_UserRoles SET View_Grant = 1, New_Grant = 0, Delete_Grant = 0 WHERE UserID = 7");
  whenShown<TfrmMoeen>([&](TfrmMoeen* m) {
    m->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_FALSE(m->InEntryState());
    gotoRow(m->DBGridList, "Code", "2");
    m->DBGridList->setFocus();
    // The refusal must come before any confirmation: the texts compared at the end hold the two
    // refusals and no deletion question.
    key(Qt::Key_Delete);
    key(Qt::Key_Return, Qt::ControlModifier);  // editing is granted
    EXPECT_TRUE(m->InEntryState());
    // When a row is edited its code is locked and only the rest can change, unlike in a new row,
    // where the code is typed in.
    EXPECT_TRUE(m->edCode->isReadOnly());
    m->edName->SetValue(QStringLiteral("بانک های جدید"));
    key(Qt::Key_F2);
  }, &shown);
  LedgerLauncher::Show_HesabMoeenForm("101", "x");
  EXPECT_TRUE(shown);
  EXPECT_EQ(answers.texts(), QStringList({TSecurity::RefusalText(gdNew), TSecurity::RefusalText(gdDelete)}));
  EXPECT_EQ(value("SELECT CName FROM tbl_Moeen WHERE KolCode = 101 AND Code = 2"), QStringLiteral("بانک های جدید"));
}

namespace {
using testsupport::RecordingPresenter;
}  // namespace

// Every list hands its query to its template; the template reads only fields
// the query has, and the rows come out on the pages.
TEST_F(LedgerChartTest, EveryListPrintsItsRowsWithItsTemplate) {
  // Declared before the guard that is given its address, so it is destroyed after the guard.
  RecordingPresenter presenter;
  testsupport::HookGuard scoped;
  scoped.install(&ReportUi::setPresenter, &presenter);
  scoped.install(&ReportUi::setDesignAccessCheck, [] { return true; });
  struct Case {
    const char* file;
    std::function<void()> open;
    QString row;  // a text one of the rows prints
  } cases[] = {
      {"KolPrint.fr3", [] { LedgerLauncher::Show_HesabKolForm(); }, QStringLiteral("فروش")},
      {"MoeenPrint.fr3", [] { LedgerLauncher::Show_HesabMoeenForm("101", "x"); }, QStringLiteral("صندوق")},
      {"TafsiliPrint.fr3", [] { LedgerLauncher::Show_HesabFirstTafsili("601", "2", "x"); }, QStringLiteral("اجاره")},
      {"Tafsili2Print.fr3", [] { LedgerLauncher::Show_HesabSecondTafsili("1", "x", 1); }, QStringLiteral("علی رضایی")},
      {"AccSettingPrint.fr3", [] { LedgerLauncher::Show_AccSettingForm(); }, QStringLiteral("بدهکاران")},
      {"CostPrint.fr3", [] { LedgerLauncher::Show_CostCenter(); }, QStringLiteral("کارگاه")},
  };
  // Matches a field reference in a memo's text and captures the bare name: from RPT_DSList."Code"
  // it takes Code.
  const QRegularExpression fieldRe(QStringLiteral("RPT_DSList\\.\"(\\w+)\""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    presenter.calls.clear();
    presenter.prepared.reset();
    QStringList listFields;
    // Waiting for the common base class lets one handler serve all six lists, whichever form the
    // case opens.
    whenShown<TfrmBaseEntity>([&](TfrmBaseEntity* f) {
      // The names are copied while the form is open, because they are needed after `open` has
      // returned and the form may no longer be used.
      listFields = f->ADOQList.FieldNames();
      f->DBGridList->setFocus();
      key(Qt::Key_P, Qt::ControlModifier);
    });
    c.open();
    EXPECT_EQ(presenter.calls, QStringList{"preview"});
    ASSERT_TRUE(presenter.prepared);
    QStringList pages;
    // The pages are joined so that the row's text may stand on any of them.
    for (int p = 0; p < presenter.prepared->pageCount(); ++p) pages << presenter.prepared->pageText(p);
    const QString all = pages.join('\n');
    EXPECT_TRUE(all.contains(c.row)) << all.toStdString();
    EXPECT_TRUE(all.contains(dm->sCompamy_Name_ReportTitle));

    TReportTemplate tpl;
    QString err;
    // The template is read again from its file, independently of the prepared report, to see which
    // fields it asks for.
    ASSERT_TRUE(ReportXml::loadFile(dm->sReportFielPath + c.file, tpl, &err)) << err.toStdString();
    int fields = 0;
    for (TReportBand* band : tpl.bandsOfType(TReportBandType::MasterData))
      for (const auto& o : band->Objects) {
        // Only memos have the text being searched, and this test is also what makes the
        // `static_cast` below valid.
        if (o->kind() != TReportObjectKind::Memo) continue;
        auto it = fieldRe.globalMatch(static_cast<TReportMemo*>(o.get())->Text);
        while (it.hasNext()) {
          const QString field = it.next().captured(1);
          ++fields;
          // Upper and lower case are ignored, so a template may spell a field differently from the
          // query.
          EXPECT_TRUE(listFields.contains(field, Qt::CaseInsensitive)) << field.toStdString();
        }
      }
    // Without a lower limit, a template in which the pattern matched nothing would pass the loop
    // above unchecked.
    EXPECT_GT(fields, 1);
  }
  // Ctrl+D opens the designer on the same template
  whenShown<TfrmKol>([&](TfrmKol* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_D, Qt::ControlModifier);
  });
  presenter.calls.clear();
  LedgerLauncher::Show_HesabKolForm();
  EXPECT_EQ(presenter.calls, QStringList{"design"});
  // Covers the six previews as well as the designer, since the answers are not cleared in between.
  // `last()` is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
}
