// The login dialog, offscreen: remembered user, wrong and right passwords, the
// menu attached and filtered by the user's rights.
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ShellTest.h"
#include "controls/TEditBox.h"
#include "security/TfrmLogin.h"

namespace {
// Shared by the tests because a wrong password, another user's password and an empty one are all
// refused with this same text.
const QString kWrongPass = QStringLiteral("رمز ورود اشتباه است");

// The login reads this value to preselect a user and writes it again on leaving, after a cancel
// too. setLastUser must use the same key and value name, or the tests would seed one place and
// check another.
QString lastUser() { return TADO::GET_Registray_StringValue(QStringLiteral("\\Tolvane"), QStringLiteral("LastUser")); }
void setLastUser(const QString& name) {
  TADO::SET_Registray_StringValue(QStringLiteral("\\Tolvane"), QStringLiteral("LastUser"), name);
}
}  // namespace

class LoginTest : public ShellTest {
 protected:
  // The base set-up comes first because exec and security are used right after it. User 1 already
  // exists and only gets a password, stored in the form GeneratePASS gives; users 2 and 3 are
  // added. The dialog therefore lists admin, clerk and reza at indexes 0, 1 and 2.
  void SetUp() override {
    ShellTest::SetUp();
    exec("UPDATE tbl_Users SET Password = :p WHERE UserID = 1", {{"p", security->GeneratePASS("admin1")}});
    addUser(2, "clerk", "clerk1");
    addUser(3, "reza", "reza12");
  }
};

TEST_F(LoginTest, RightsOfTheUserHideAWholeTopLevelMenuEntry) {
  // the clerk may not use the accounting menu (role 4, no separate rights)
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 4, 0, 0, 0, 0)");
  // Must be set before the dialog opens, since the dialog selects the remembered user as it is
  // built up for display.
  setLastUser("clerk");

  QMainWindow frmMain;
  auto* ribbon = new QWidget(&frmMain);
  frmMain.setCentralWidget(ribbon);
  frmMain.show();
  auto* menu = new QMenuBar;  // not attached before login
  QMenu* sales = menu->addMenu("خرید و فروش");
  sales->menuAction()->setProperty("Tag", 1);
  sales->addAction("فاکتور فروش")->setProperty("Tag", 1001);
  QMenu* accounting = menu->addMenu("حسابداری");
  // This Tag is what the rights are matched by: the denied RoleID 4 hits this menu, while Tag 1 of
  // the sales menu has no row for the clerk and stays allowed.
  accounting->menuAction()->setProperty("Tag", 4);
  QAction* voucher = accounting->addAction("صدور/اصلـاح سند حسابداری");
  voucher->setProperty("Tag", 4001);

  bool ok = false;
  // The second lambda starts the login and the first acts on the dialog it opens. Whether the
  // dialog was driven (ran) is kept apart from what Login answered (ok).
  const bool ran = drive<TfrmLogin>(
      [&](TfrmLogin* d) {
        EXPECT_EQ(frmLogin, d);
        // The ribbon became visible with frmMain, so being hidden here is the login's doing.
        EXPECT_TRUE(ribbon->isHidden());
        QStringList items;
        for (int i = 0; i < d->cmboUsers->count(); ++i) items << d->cmboUsers->itemText(i);
        EXPECT_EQ(items, QStringList({"admin", "clerk", "reza"}));
        EXPECT_EQ(d->cmboUsers->currentText(), "clerk");
        EXPECT_EQ(d->edPass->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->btnOK->text(), "ورود");
        EXPECT_EQ(d->btnCancel->text(), "خروج");

        // a wrong password keeps the dialog open with the focus in the password
        // box and the refused password selected
        d->edPass->setFocus();
        // This is the valid password of reza, so the refusal shows that the check goes by the
        // selected user and not by any matching password.
        QTest::keyClicks(d->edPass, "reza12");
        key(Qt::Key_Return);
        EXPECT_EQ(answers.texts(), QStringList({kWrongPass}));
        EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->edPass);
        EXPECT_EQ(d->edPass->selectedText(), "reza12");
        EXPECT_TRUE(security->sUSER_ID.isEmpty());

        // the right one typed straight over it, with blanks around it, by Enter
        // in the password box
        QTest::keyClicks(d->edPass, " clerk1 ");
        // The box keeps the blanks, so the acceptance below means they are dropped when the
        // password is checked, not while it is typed.
        EXPECT_EQ(d->edPass->text(), " clerk1 ");
        key(Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
      },
      [&] { ok = security->Login(&frmMain, menu, ribbon); });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(ok);
  EXPECT_EQ(frmLogin, nullptr);
  EXPECT_EQ(security->sUSER_ID, "2");
  EXPECT_EQ(security->sUSER_NAME, "clerk");
  EXPECT_EQ(frmMain.menuWidget(), menu);
  EXPECT_FALSE(ribbon->isHidden());
  EXPECT_TRUE(sales->menuAction()->isVisible());
  // Only the top entry has a denied role; 4001 has no row of its own, yet it goes out of reach
  // together with its menu.
  EXPECT_FALSE(accounting->menuAction()->isVisible());
  EXPECT_FALSE(accounting->menuAction()->isEnabled());
  EXPECT_EQ(lastUser(), "clerk");
}

TEST_F(LoginTest, LeavingTheDialogAnswersFalseAndRemembersTheChosenUser) {
  setLastUser("someone deleted");
  QMainWindow frmMain;
  auto* ribbon = new QWidget(&frmMain);
  frmMain.setCentralWidget(ribbon);
  auto* menu = new QMenuBar(&frmMain);
  frmMain.show();
  // Starts as true so that the false expected at the end can only come from Login.
  bool ok = true;
  ASSERT_TRUE(drive<TfrmLogin>(
      [&](TfrmLogin* d) {
        // an unknown remembered name leaves the first user selected
        EXPECT_EQ(d->cmboUsers->currentText(), "admin");
        // Index 2 is reza, so admin1 below is a valid password for the wrong user.
        d->cmboUsers->setCurrentIndex(2);
        QTest::keyClicks(d->edPass, "admin1");  // right password of another user
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList({kWrongPass}));
        EXPECT_TRUE(d->isVisible());
        key(Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
      },
      [&] { ok = security->Login(&frmMain, menu, ribbon); }));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(security->sUSER_ID.isEmpty());
  EXPECT_TRUE(ribbon->isHidden());
  EXPECT_NE(frmMain.menuWidget(), menu);
  // The name is stored although the login was cancelled: the last selection counts, not the last
  // success.
  EXPECT_EQ(lastUser(), "reza");
}

TEST_F(LoginTest, AdministratorWithoutAPasswordCannotLogIn) {
  exec("UPDATE tbl_Users SET Password = NULL WHERE UserID = 1");
  bool ok = true;
  ASSERT_TRUE(drive<TfrmLogin>(
      [&](TfrmLogin* d) {
        EXPECT_EQ(d->cmboUsers->currentText(), "admin");
        // F2 confirms like the OK button. The stored password is NULL and the typed one empty, and
        // the two must not count as equal.
        key(Qt::Key_F2);  // empty password
        EXPECT_EQ(answers.texts(), QStringList({kWrongPass}));
        d->btnCancel->click();
      },
      [&] { ok = security->Login(); }));
  EXPECT_FALSE(ok);
}

// After the real message box the refused password is typed over, not added to.
TEST_F(LoginTest, ARefusedPasswordIsTypedOverAfterTheMessage) {
  // This answerer takes the place of the usual one, so the message texts are read from activating
  // and not from answers.
  ActivatingAnswerer activating;
  hooks.install(&MessageService::setAnswerer, &activating);
  setLastUser("clerk");
  bool ok = false;
  ASSERT_TRUE(drive<TfrmLogin>(
      [&](TfrmLogin* d) {
        QTest::keyClicks(d->edPass, "clerk2");
        key(Qt::Key_Return);
        EXPECT_EQ(activating.texts(), QStringList({kWrongPass}));
        activating.backTo(d);
        EXPECT_EQ(QApplication::focusWidget(), d->edPass);
        // Typing replaces the refused text only if it is still selected after the return from the
        // message; otherwise the box would hold clerk1 joined to clerk2.
        QTest::keyClicks(d->edPass, "clerk1");
        EXPECT_EQ(d->edPass->text(), "clerk1");
        key(Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
      },
      [&] { ok = security->Login(); }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(security->sUSER_NAME, "clerk");
}
