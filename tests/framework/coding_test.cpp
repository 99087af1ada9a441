/*
 * Drives the account coding panel, the picked-value field and the account name look-up. The window
 * tests send keys to whatever control holds the focus, so each step depends on where the previous
 * one left it, and they check the parts' text, the focus widget and signal counts. Signal spies do
 * double duty: they count searches and are also the listeners without which Enter in an empty
 * general part moves on. The look-up test fills account tables in a test database, then replaces
 * the look-up service with a fixed one.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "TestEnv.h"
#include "controls/AccountCodeLookup.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TADO.h"
#include "forms/TfrmBaseTolvane.h"

namespace {

// A window with the conventions of the base forms around a coding panel, a
// picked-value field and a plain edit after them.
class CodingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TfrmBaseTolvane>();
    auto* l = new QVBoxLayout(window.get());
    // Qt's default tab order follows creation order, so building coding, pick and after in this
    // sequence is what makes Enter leave the panel for pick and then reach after.
    coding = new TTolvaneCoding(window.get());
    pick = new TTolvanePNLValue(window.get());
    after = new QLineEdit(window.get());
    l->addWidget(coding);
    l->addWidget(pick);
    l->addWidget(after);
    window->show();
    window->activateWindow();
    // The application has a focus widget only while a window is active; without this wait the key
    // helpers could get a null target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    coding->edKolCode->setFocus();
  }
  // Types into whichever control has the focus, key by key.
  static void type(const QString& keys) {
    // The focus is looked up again for each character, because a point typed in one part moves it:
    // in 1.2.3 the 2 already goes to the next box.
    for (const QChar c : keys) {
      if (c.unicode() < 128) QTest::keyClicks(QApplication::focusWidget(), QString(c));
      else QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

  std::unique_ptr<TfrmBaseTolvane> window;
  TTolvaneCoding* coding = nullptr;
  TTolvanePNLValue* pick = nullptr;
  QLineEdit* after = nullptr;
};

}  // namespace

TEST_F(CodingWindow, PartsReadZeroWhenBlank) {
  EXPECT_EQ(coding->KolCode(), "0");
  EXPECT_EQ(coding->MoeenCode(), "0");
  EXPECT_EQ(coding->Taf1Code(), "0");
  EXPECT_EQ(coding->Taf2Code(), "0");
  EXPECT_EQ(coding->GetCodeing(), "0-0-0-0");

  coding->SetMoeenCode(QStringLiteral("  "));
  coding->SetTaf1Code(QStringLiteral(" 12"));
  EXPECT_EQ(coding->MoeenCode(), "0");
  EXPECT_EQ(coding->Taf1Code(), " 12");  // non-blank text comes back unchanged
  // The two empty parts still join as 0, while the blanks of the second and the leading space of
  // the third go in as they are.
  EXPECT_EQ(coding->GetCodeing(), "0-  - 12-0");  // no "0" for the joined text
  coding->Clear();
  EXPECT_EQ(coding->GetCodeing(), "0-0-0-0");
}

TEST_F(CodingWindow, PointJumpsToTheNextPart) {
  type(QStringLiteral("1.2.3"));
  EXPECT_EQ(coding->KolCode(), "1");
  EXPECT_EQ(coding->MoeenCode(), "2");
  EXPECT_EQ(coding->Taf1Code(), "3");
  EXPECT_EQ(coding->Taf2Code(), "0");
  EXPECT_EQ(QApplication::focusWidget(), coding->edTaf1);
  // a Persian digit stands for its digit; letters are refused
  type(QStringLiteral(".۷"));
  EXPECT_EQ(coding->Taf2Code(), "7");
  type(QStringLiteral("a."));
  // Neither the refused letter nor a point in the last part changes the text.
  EXPECT_EQ(coding->Taf2Code(), "7");
}

TEST_F(CodingWindow, EnterSearchesOnlyFromAnEmptyGeneralPart) {
  QSignalSpy searches(coding, &TTolvaneCoding::OnClickSearchBtn);
  coding->SetKolCode(QStringLiteral("12"));
  enter();
  EXPECT_EQ(searches.count(), 0);
  EXPECT_EQ(QApplication::focusWidget(), coding->edMoeenCode);

  coding->edKolCode->setFocus();
  coding->SetKolCode(QStringLiteral("0"));
  // A lone 0 counts as empty here, just like no text below, and the search leaves the focus in
  // place.
  enter();
  EXPECT_EQ(searches.count(), 1);
  EXPECT_EQ(QApplication::focusWidget(), coding->edKolCode);
  coding->SetKolCode(QString());
  enter();
  EXPECT_EQ(searches.count(), 2);
  coding->btnSearch->click();
  EXPECT_EQ(searches.count(), 3);

  // Enter walks the detail parts; from the last the window's Enter navigation
  // takes over: the next tab stop is the picked-value field
  coding->edMoeenCode->setFocus();
  enter();
  EXPECT_EQ(QApplication::focusWidget(), coding->edTaf1);
  enter();
  EXPECT_EQ(QApplication::focusWidget(), coding->edTaf2);
  enter();
  EXPECT_EQ(QApplication::focusWidget(), pick->edValue);
}

// A code typed part by part with Enter, as in a check action's account: each
// part ends as typed, nothing spills into the next box of the window.
TEST_F(CodingWindow, ACodeTypedWithEnterEndsAsTyped) {
  coding->edKolCode->setFocus();
  coding->edKolCode->selectAll();
  for (const char* part : {"101", "2", "1", "3"}) {
    type(QString::fromLatin1(part));
    enter();
  }
  EXPECT_EQ(coding->GetCodeing(), "101-2-1-3");
  EXPECT_EQ(pick->edValue->text(), QString());
  EXPECT_EQ(QApplication::focusWidget(), pick->edValue);
}

TEST_F(CodingWindow, EnterInAnEmptyGeneralPartWithoutHandlerMovesOn) {
  enter();
  // With no listener on the search signal, Enter goes past the three detail parts straight to the
  // next field.
  EXPECT_EQ(QApplication::focusWidget(), pick->edValue);
}

TEST_F(CodingWindow, PickedValueFieldSearchesWhenEmpty) {
  EXPECT_EQ(pick->sCodeValue, "0");
  QSignalSpy searches(pick, &TTolvanePNLValue::OnClickSearchBtn);
  pick->edValue->setFocus();
  enter();
  QTest::keyClick(pick->edValue, Qt::Key_Down);
  EXPECT_EQ(searches.count(), 2);
  EXPECT_EQ(QApplication::focusWidget(), pick->edValue);

  pick->edValue->setText(QStringLiteral("مرکز یک"));
  pick->sCodeValue = QStringLiteral("4");
  enter();
  EXPECT_EQ(searches.count(), 2);
  EXPECT_EQ(QApplication::focusWidget(), after);
  pick->btnSearch->click();
  EXPECT_EQ(searches.count(), 3);
}

class AccountLookupTest : public testsupport::DbTest {};

TEST_F(AccountLookupTest, DefaultLookupNamesTheDeepestPart) {
  TADOConnection& c = dm->MainADOConnection;
  dm->MainADOFun.ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Kol (Code, CName) VALUES (1, 'kol'), (2, 'other kol')"), c);
  // Code 5 exists under both general accounts, so the look-up has to match KolCode as well: 1-5
  // gives moeen and 2-5 gives x.
  dm->MainADOFun.ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (1, 5, 'moeen'), (2, 5, 'x')"), c);
  dm->MainADOFun.ExecuteSQLCmd(
      QStringLiteral("INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName) VALUES (1, 5, 7, 'taf1')"), c);
  dm->MainADOFun.ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Second_Tafsili (Code, CName) VALUES (900, 'taf2')"), c);

  TTolvaneCoding coding;
  struct Case {
    const char *k, *m, *t1, *t2, *name;
  } cases[] = {
      {"1", "0", "0", "0", "kol"},   {"1", "5", "0", "0", "moeen"}, {"2", "5", "0", "0", "x"},
      {"1", "5", "7", "0", "taf1"},  {"2", "5", "7", "0", ""},      {"1", "5", "7", "900", "taf2"},
      {"3", "0", "0", "0", ""},      {"0", "0", "0", "0", ""},      {"1;", "0", "0", "0", ""},
  };
  // 2-5-7 expects an empty name since code 7 is stored only under 1-5; a deepest part that is not
  // found does not fall back to x, the name of 2-5.
  for (const Case& cs : cases) {
    SCOPED_TRACE((cs.k + QByteArray("-") + cs.m + "-" + cs.t1 + "-" + cs.t2).toStdString());
    coding.SetKolCode(QString::fromLatin1(cs.k));
    coding.SetMoeenCode(QString::fromLatin1(cs.m));
    coding.SetTaf1Code(QString::fromLatin1(cs.t1));
    coding.SetTaf2Code(QString::fromLatin1(cs.t2));
    EXPECT_EQ(coding.HesabName(), QString::fromLatin1(cs.name));
  }

  // a later service takes the look-ups over
  struct Fixed : IAccountCodeLookup {
    QString HesabName(const QString& k, const QString&, const QString&, const QString&) override {
      return "named " + k;
    }
  } fixed;
  testsupport::HookGuard scoped;
  scoped.install(&AccountCodeLookup::set, &fixed);
  coding.SetKolCode(QStringLiteral("8"));
  // No row has general code 8, so the name can only come from fixed; coding was built before the
  // swap, so it must ask the service that is current when called.
  EXPECT_EQ(coding.HesabName(), "named 8");
}
