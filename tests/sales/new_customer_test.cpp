// The invoice's new-customer dialog (F1): everything checked before anything
// is written, one party per save, and the party's tax codes as the tax
// authority reads them.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "InvoiceFixture.h"
#include "PictureCheck.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "forms/UnsavedChanges.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"
#include "lookups/PartyTaxIds.h"

using namespace salestest;

namespace {

// Drives the invoice's new-customer dialog both through F1 and as an object built directly on an
// open invoice. Each test calls open(1) first, because the dialog needs the factor and form that
// it creates. The tests that expect a refusal or a dropped entry compare parties() before and
// after, so a row written too early shows up as a changed count.
class NewCustomerTest : public InvoiceTest {
 protected:
  // Counts the rows of all groups together and returns the number as text, so callers convert it
  // with toInt() before adding one.
  QString parties() { return value("SELECT count(*) FROM tbl_Second_Tafsili"); }
};

// F1's new party is a floating detail account: it asks what adding one in the
// floating accounts' list asks. Refused the list or its new right, the rights
// message says which, no dialog opens and no party is added; with both, the
// dialog adds the party and the invoice takes it.
TEST_F(NewCustomerTest, F1AsksWhatAddingAFloatingAccountAsks) {
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  struct Case {
    const char* name;
    // Values follow the INSERT below: user, role, then view, new, edit and delete. So (7, 6008, 0,
    // 1, 1, 1) lacks just the view right, and (7, 6008, 1, 0, 1, 1) just the new one.
    const char* row;  // the clerk's row on the floating accounts; null: none
    QString refusal;  // empty: the party is added
  } cases[] = {
      {"the list not opened", "(7, 6008, 0, 1, 1, 1)", TSecurity::RefusalText(gdView)},
      {"no new account", "(7, 6008, 1, 0, 1, 1)", TSecurity::RefusalText(gdNew)},
      {"every right", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's row. The last case inserts none, and having no row on this role
    // counts as having every right.
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID = 6008");
    if (c.row)
      exec(QString("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                   "VALUES %1").arg(c.row));
    open(1);
    form()->show();
    // The key goes to QApplication::focusWidget(), which is null while no window of the program is
    // active.
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    form()->DBGridFactor->setFocus();
    const QString before = parties();
    answers.entries.clear();
    bool shown = false;
    // Armed before the key press, because the dialog is filled in and confirmed while keyClick is
    // still running.
    const QPointer<QTimer> wait = whenShown<TfrmNewMoshtaryInFactor>(
        [](TfrmNewMoshtaryInFactor* d) {
          d->edName->setText(QStringLiteral("مشتری تازه"));
          d->btnOKClick();
        },
        &shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // On a refusal no dialog appears and the wait would still be pending, holding a pointer to
    // this pass's local flag. The QPointer covers the other outcome, where the timer may already
    // be gone.
    cancel(wait);
    EXPECT_EQ(shown, c.refusal.isEmpty());
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(parties().toInt(), before.toInt() + 1);
      EXPECT_EQ(form()->edHesabCoding->Taf2Code(),
                value("SELECT Code FROM tbl_Second_Tafsili WHERE CName = 'مشتری تازه'"));
    } else {
      EXPECT_EQ(answers.texts(), QStringList{c.refusal});
      EXPECT_EQ(parties(), before);
    }
    factor.reset();
  }
}

TEST_F(NewCustomerTest, RefusalsWriteNothingAndARetryAddsOneParty) {
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  d.show();
  // The cases below use group 1 as the valid one, so that a refusal comes from the field under
  // test.
  ASSERT_EQ(d.edGroup->sCodeValue, "1");  // the first group of parties
  const QString ali = value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 1");
  struct Case {
    const char* name;
    QString group, partyName;
    int type;  // the list's position
    QString meli, shenase, posti, message;
  };
  // Codes that don't matter to a case stay empty, which is accepted. "12ab5" is also too short,
  // yet the digits message is expected, so that check comes before the length check. The
  // Arabic-letter case swaps U+06CC for U+064A: a different string, but still the same name.
  const Case cases[] = {
      {"no group", "", "مشتری تازه", 0, "", "", "", "گروه تفصیلی را انتخاب نمایید"},
      {"a group that is not there", "77", "مشتری تازه", 0, "", "", "", "گروه تفصیلی وجود ندارد"},
      {"a group under no account", "3", "مشتری تازه", 0, "", "", "",
       "گروه تفصیلی «سایر» زیر هیچ حسابی تعریف نشده است؛ آن را در «تعریف کدینگ (کل، معین، تفصیلی)» به یک حساب وصل نمایید"},
      {"a name already a party", "1", ali, 0, "", "", "", "این نام حساب تکراری است!"},
      {"the same name with Arabic letters", "1", QString(ali).replace(QChar(0x06CC), QChar(0x064A)), 0, "", "", "",
       "این نام حساب تکراری است!"},
      {"letters in the national code", "1", "مشتری تازه", 0, "12ab5", "", "", "کد ملی فقط رقم می پذیرد"},
      {"nine digits for a natural person", "1", "مشتری تازه", 0, "123456789", "", "",
       "کد ملی شخص حقیقی باید 10 رقم باشد"},
      {"ten digits for a legal person", "1", "مشتری تازه", 1, "1234567890", "", "", "کد ملی شخص حقوقی باید 11 رقم باشد"},
      {"a legal person's national id", "1", "مشتری تازه", 1, "", "123", "", "شناسه ملی شخص حقوقی باید 11 رقم باشد"},
      {"a short postal code", "1", "مشتری تازه", 0, "", "", "12345", "کد پستی باید 10 رقم باشد"},
  };
  const QString before = parties();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One dialog serves all the cases, so every field is set again on each pass and nothing
    // carries over from the case before.
    d.edGroup->sCodeValue = k.group;
    d.edName->setText(k.partyName);
    d.cmboType->setCurrentIndex(k.type);
    d.edCodeMeli->setText(k.meli);
    d.edShenaseMeli->setText(k.shenase);
    d.edCodePosti->setText(k.posti);
    answers.entries.clear();
    d.btnOKClick();
    // Comparing the whole list also proves that checking stops at the first fault, with a single
    // message.
    EXPECT_EQ(answers.texts(), QStringList{k.message});
    EXPECT_EQ(answers.entries.value(0).kind, ErrorMsg);
    EXPECT_FALSE(d.bResult);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(parties(), before);
  }
  // the same dialog, corrected: one party, in the group's account, its codes in Latin digits
  d.edGroup->sCodeValue = "1";
  d.edName->setText("مشتری تازه");
  d.cmboType->setCurrentIndex(0);
  // Ten Persian digits; the saved value read back below is 0012345678, so the leading zeros
  // survive the conversion.
  d.edCodeMeli->setText(QStringLiteral("۰۰۱۲۳۴۵۶۷۸"));
  d.edShenaseMeli->clear();
  d.edCodePosti->setText("1345678901");
  answers.entries.clear();
  d.btnOKClick();
  ASSERT_TRUE(d.bResult) << answers.texts().join("\n").toStdString();
  EXPECT_EQ(parties().toInt(), before.toInt() + 1);
  // In SQL a null part makes the whole concatenation null, so this also shows that none of the
  // five columns is null. The last part is the person type: list position 0 is stored as 1.
  EXPECT_EQ(value("SELECT GroupCode || '|' || CName || '|' || TAXCodeMeli || '|' || TAXCodePosti || '|' || TAXPersonType "
                  "FROM tbl_Second_Tafsili WHERE Code = :c",
                  {{"c", d.sCode.toLongLong()}}),
            "1|مشتری تازه|0012345678|1345678901|1");
  // The account that group 1 hangs under, handed back to the invoice beside the new code in sCode.
  EXPECT_EQ(QStringList({d.sK, d.sM, d.sT1}).join('-'), "103-1-1");
}

TEST_F(NewCustomerTest, EscAndTheTitleBarAskBeforeDroppingWhatWasTyped) {
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  const QStringList question{UnsavedChanges::DefaultQuestion()};
  auto showIt = [&] {
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  };
  // the group and code the dialog proposes are not typed data
  showIt();
  // typeKeys below names no box, so the name must have the focus for the typed text to land there.
  ASSERT_TRUE(d.edName->hasFocus());
  press(Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(answers.entries.isEmpty());

  const QString before = parties();
  showIt();
  typeKeys(QStringLiteral("مشتری تازه"));
  // Two answers of No: the first for Esc, the second for close(), which stands for the title bar.
  // Both must leave the dialog open with its text.
  answers.answers = {false, false};
  press(Qt::Key_Escape);
  d.close();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.edName->text(), QStringLiteral("مشتری تازه"));
  EXPECT_EQ(answers.texts(), question + question);
  answers.answers = {true};
  press(Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.bResult);
  EXPECT_EQ(parties(), before);
}

TEST_F(NewCustomerTest, ACompanyWithoutPartyGroupsIsToldWhereToMakeOne) {
  // Moves the party groups to another type before the dialog is built, so it finds none to propose
  // and its group box stays blank.
  exec("UPDATE tbl_Second_Tafsili_Group SET iType = 3 WHERE iType = 1");
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  d.show();
  EXPECT_EQ(d.edGroup->sCodeValue.trimmed(), "");
  d.edName->setText("مشتری تازه");
  const QString before = parties();
  d.btnOKClick();
  EXPECT_EQ(answers.last(), "هیچ گروه تفصیلی اشخاص تعریف نشده است؛ آن را در «تعریف کدینگ (کل، معین، تفصیلی)» تعریف نمایید");
  EXPECT_EQ(parties(), before);
}

TEST_F(NewCustomerTest, TheCodeBoxesTakeDigitsOnly) {
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  d.show();
  for (QLineEdit* box : {d.edCodeMeli, d.edShenaseMeli, d.edCodePosti, d.edCodeShobe}) {
    box->clear();
    box->setFocus();
    // Letters and the hyphen are dropped, while the Persian digit stays as typed; turning it into
    // a Latin one is left to the save.
    type(box, QStringLiteral("12ab-5۶"));
    EXPECT_EQ(box->text(), QStringLiteral("125۶"));
  }
  // the rule every window that writes these codes asks
  struct Case {
    int type;
    QString meli, shenase, fault;
  };
  // Types here start at 1, unlike the dialog's list positions. Type 1 passes with ten digits, 2
  // and 3 with eleven, and 4 with twelve but not nine. An empty fault means the codes are
  // accepted.
  const Case cases[] = {
      {1, "0012345678", "", ""},
      {2, "10100000001", "10100000001", ""},
      {3, "10100000001", "", ""},
      {4, "123456789012", "", ""},
      {4, "123456789", "", "کد ملی اتباع خارجی باید 10 تا 12 رقم باشد"},
      {3, "0012345678", "", "کد ملی مشارکت مدنی باید 11 رقم باشد"},
      {0, "", "", ""},  // no type counts as a natural person; empty codes stand
  };
  for (const Case& k : cases)
    EXPECT_EQ(PartyTaxIds::Check(k.type, k.meli, k.shenase, "", ""), k.fault) << k.type << " " << k.meli.toStdString();
}

TEST_F(NewCustomerTest, TheDialogAsItShows) {
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  d.show();
  // Takes the larger of the two in each direction: a hint of 480 by 600 would give a picture of
  // 520 by 600.
  testsupport::PictureCheck pic(&d, d.sizeHint().expandedTo(QSize(520, 560)));
  pic.save("new_customer");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.Readable(d.edCode));
  EXPECT_TRUE(pic.NothingClipped());
}

}  // namespace
