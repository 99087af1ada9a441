// The user list, the password rule and the password dialogs.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "ShellTest.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "security/TfrmChangePassword.h"
#include "security/TfrmRoles_MainMenu.h"
#include "security/TfrmUsers.h"
#include "security/TUsers.h"

namespace {
const QString kEmpty = QStringLiteral("رمز نمی تواند خالی باشد");
const QString kLength = QStringLiteral("طول رمز باید  بیشتر از چهار عدد و کمتر از ده عدد باشد");
const QString kRepeat = QStringLiteral("تکرار رمز عبور را درست وارد نمایید");
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
}  // namespace

class UsersTest : public ShellTest {
 protected:
  // Opens the user list and runs the script inside it.
  void driveList(const std::function<void(TfrmUsers*)>& script) {
    TUsers users;
    users.sTitle = QStringLiteral("تعریف کاربران سیستم");
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* f = users.form<TfrmUsers>();
      f->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f));
      ran = true;
      script(f);
      if (f->isVisible()) f->close();
    });
    users.ListForm<TfrmUsers>();
    EXPECT_TRUE(ran);
  }
  QStringList gridColumn(TDBGrid* g, int column) {
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) l << g->model()->index(r, column).data().toString();
    return l;
  }
};

TEST_F(UsersTest, PasswordRule) {
  struct Case {
    QString pass;
    bool ok;
    QStringList messages;
  } cases[] = {
      {"abcd", false, {kLength}},
      {"  abcd  ", false, {kLength}},
      {"abcde", true, {}},
      {" \tabcde ", true, {}},
      {"abcdefghi", true, {}},
      {"  abcdefghi  ", true, {}},
      {"abcdefghij", false, {kLength}},
      {" abcdefghij ", false, {kLength}},
      {"", false, {kEmpty, kLength}},
      {"    ", false, {kEmpty, kLength}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(("'" + c.pass + "'").toStdString());
    answers.entries.clear();
    EXPECT_EQ(TUsers::ValidatePass(c.pass), c.ok);
    EXPECT_EQ(answers.texts(), c.messages);
    for (const auto& e : answers.entries) EXPECT_EQ(e.kind, int(ErrorMsg));
  }
}

TEST_F(UsersTest, AddingUsersAppliesThePasswordRuleAndUniqueNames) {
  driveList([&](TfrmUsers* f) {
    EXPECT_EQ(f->pnlHeader->text(), "تعریف کاربران سیستم");
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"admin"}));
    EXPECT_TRUE(f->DBGridList->isColumnHidden(0));
    EXPECT_TRUE(f->edSearch->isHidden());
    EXPECT_EQ(f->edPass->echoMode(), QLineEdit::Password);
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(QApplication::focusWidget(), f->edUserName);
    EXPECT_TRUE(f->edPass->isEnabled());

    // a short password is refused and nothing is written
    QTest::keyClicks(f->edUserName, "Sara");
    QTest::keyClicks(f->edPass, " abcd ");
    f->edFullName->insert("سارا رضایی");  // typed as one input
    QTest::keyClicks(f->edMobile, "09120000000");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({kLength}));
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edUserName->text(), "Sara");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Users"), "1");

    // a good one adds the user with the next id, the hash, not an administrator
    f->edPass->clear();
    QTest::keyClicks(f->edPass, " abcde1 ");
    answers.entries.clear();
    key(Qt::Key_F2);
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
    EXPECT_EQ(value("SELECT UserName || '|' || FullName || '|' || Mobile || '|' || ISADMIN FROM tbl_Users "
                    "WHERE UserID = 2"),
              "Sara|سارا رضایی|09120000000|0");
    EXPECT_EQ(value("SELECT Password FROM tbl_Users WHERE UserID = 2"), security->GeneratePASS("abcde1"));
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edUserName->text(), "");
    EXPECT_EQ(f->DBGridList->RowCount(), 2);

    // the same name in another case is refused
    QTest::keyClicks(f->edUserName, "SARA");
    QTest::keyClicks(f->edPass, "other12");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({TUsers::MsgUserNameTaken()}));
    EXPECT_EQ(QApplication::focusWidget(), f->edUserName);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Users"), "2");
  });
  EXPECT_TRUE(security->ValidateUser("Sara", "abcde1"));
}

TEST_F(UsersTest, UserNamesAreTrimmedAndAnEmptyOneIsRefused) {
  driveList([&](TfrmUsers* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    // blanks only: refused, nothing written, the name box keeps the focus
    QTest::keyClicks(f->edUserName, "   ");
    QTest::keyClicks(f->edPass, "abcde1");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({TUsers::MsgUserNameEmpty()}));
    EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(QApplication::focusWidget(), f->edUserName);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Users"), "1");

    // blanks around a name are not kept, and do not make a second "admin"
    answers.entries.clear();
    f->edUserName->clear();
    QTest::keyClicks(f->edUserName, "  admin ");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({TUsers::MsgUserNameTaken()}));
    answers.entries.clear();
    f->edUserName->clear();
    QTest::keyClicks(f->edUserName, "  Reza ");
    key(Qt::Key_F2);
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
  });
  EXPECT_EQ(value("SELECT '[' || UserName || ']' FROM tbl_Users WHERE UserID = 2"), "[Reza]");
  EXPECT_TRUE(security->ValidateUser("Reza", "abcde1"));
}

TEST_F(UsersTest, FirstUserOfAnEmptyTableGetsIdOne) {
  exec("DELETE FROM tbl_Users");
  driveList([&](TfrmUsers* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    QTest::keyClicks(f->edUserName, "first");
    QTest::keyClicks(f->edPass, "12345");
    key(Qt::Key_F2);
  });
  EXPECT_EQ(value("SELECT UserID FROM tbl_Users WHERE UserName = 'first'"), "1");
}

TEST_F(UsersTest, EditingNeverChangesTheNameOrThePassword) {
  addUser(2, "Sara", "abcde1");
  const QString hash = security->GeneratePASS("abcde1");
  driveList([&](TfrmUsers* f) {
    f->DBGridList->GotoViewRow(1);
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edUserName->text(), "Sara");
    EXPECT_EQ(f->edPass->text(), QString(19, QLatin1Char('*')));
    EXPECT_FALSE(f->edUserName->isEnabled());
    EXPECT_FALSE(f->edPass->isEnabled());
    EXPECT_FALSE(f->lblUserName->isEnabled());
    EXPECT_FALSE(f->lblPass->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->edFullName);
    // even text forced into the disabled boxes is not written
    f->edUserName->SetValue("Other");
    f->edPass->SetValue("zz");
    f->edFullName->SetValue("Sara K");
    f->edMobile->SetValue("0935");
    key(Qt::Key_F2);
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
    EXPECT_FALSE(f->InEntryState());
  });
  EXPECT_EQ(value("SELECT UserName || '|' || FullName || '|' || Mobile || '|' || Password FROM tbl_Users "
                  "WHERE UserID = 2"),
            "Sara|Sara K|0935|" + hash);
}

TEST_F(UsersTest, DeletingTheAdministratorAfterConfirmationTakesItsRightsRows) {
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (1, 4, 0, 0, 0, 0)");
  addUser(2, "Sara", "abcde1");
  driveList([&](TfrmUsers* f) {
    f->DBGridList->GotoViewRow(0);
    f->DBGridList->setFocus();
    answers.answers = {false};
    key(Qt::Key_Delete);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Users"), "2");
    key(Qt::Key_Delete);
    EXPECT_EQ(answers.texts(), QStringList({kDeleteQuestion, kDeleteQuestion}));
    EXPECT_EQ(gridColumn(f->DBGridList, 1), QStringList({"Sara"}));
  });
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Users WHERE UserID = 1"), "0");
  EXPECT_EQ(rightsRow(1, 4), "<none>");
}

TEST_F(UsersTest, TheRightsButtonOpensTheEditorForTheCurrentUser) {
  addUser(2, "Sara", "abcde1");
  driveList([&](TfrmUsers* f) {
    f->DBGridList->GotoViewRow(1);
    EXPECT_TRUE(drive<TfrmRoles_MainMenu>(
        [&](TfrmRoles_MainMenu* r) {
          EXPECT_EQ(r->smyUserID, "2");
          EXPECT_EQ(r->pnlHeader->text(), "Sara");
        },
        [&] { f->btnGRANT->click(); }));
  });
}

TEST_F(UsersTest, ChangePasswordDialog) {
  addUser(2, "Sara", "abcde1");
  const QString oldHash = security->GeneratePASS("abcde1");

  // cancelled: the stored hash stays
  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        EXPECT_EQ(d->cmboUsers->count(), 1);
        EXPECT_EQ(d->cmboUsers->currentText(), "Sara");
        EXPECT_FALSE(d->cmboUsers->isEnabled());
        EXPECT_EQ(d->edPass->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->edPassTekrar->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d->edPass, "newpass");
        QTest::keyClicks(d->edPassTekrar, "newpass");
        key(Qt::Key_Escape);
      },
      [&] { TUsers::changePassword("2"); }));
  EXPECT_EQ(value("SELECT Password FROM tbl_Users WHERE UserID = 2"), oldHash);

  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        // the rule first, then the repetition
        d->edPass->setFocus();
        QTest::keyClicks(d->edPass, "1234567890");
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList({kLength}));
        d->edPass->clear();
        QTest::keyClicks(d->edPass, "newpass");
        QTest::keyClicks(d->edPassTekrar, "newpas");
        d->edPass->setFocus();
        answers.entries.clear();
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList({kRepeat}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->edPassTekrar);
        // the box selected its text when it got the focus: type after it
        d->edPassTekrar->end(false);
        QTest::keyClicks(d->edPassTekrar, "s");
        answers.entries.clear();
        d->btnOK->click();
        EXPECT_TRUE(answers.entries.isEmpty());
        EXPECT_FALSE(d->isVisible());
      },
      [&] { TUsers::changePassword("2"); }));
  EXPECT_EQ(value("SELECT Password FROM tbl_Users WHERE UserID = 2"), security->GeneratePASS("newpass"));
  EXPECT_TRUE(security->ValidateUser("Sara", "newpass"));
}

// After the real message box the refused password is typed over.
TEST_F(UsersTest, ARefusedPasswordIsTypedOverAfterTheMessage) {
  ActivatingAnswerer activating;
  hooks.install(&MessageService::setAnswerer, &activating);
  addUser(2, "Sara", "abcde1");
  const struct {
    const char* name;
    const char* pass;
    const char* repeat;
    QString message;
    TEditBox* TfrmChangePassword::*box;
  } cases[] = {
      {"too short", "abc", "abc", kLength, &TfrmChangePassword::edPass},
      {"the repeat differs", "newpass", "newpas", kRepeat, &TfrmChangePassword::edPassTekrar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    activating.entries.clear();
    ASSERT_TRUE(drive<TfrmChangePassword>(
        [&](TfrmChangePassword* d) {
          d->edPass->setFocus();
          QTest::keyClicks(d->edPass, c.pass);
          d->edPassTekrar->setFocus();
          QTest::keyClicks(d->edPassTekrar, c.repeat);
          key(Qt::Key_F2);
          EXPECT_EQ(activating.texts(), QStringList({c.message}));
          activating.backTo(d);
          TEditBox* box = d->*c.box;
          EXPECT_EQ(QApplication::focusWidget(), box);
          QTest::keyClicks(box, "newpass");
          EXPECT_EQ(box->text(), "newpass");
          d->edPassTekrar->setFocus();
          d->edPassTekrar->selectAll();
          QTest::keyClicks(d->edPassTekrar, "newpass");
          key(Qt::Key_F2);
        },
        [&] { TUsers::changePassword("2"); }));
    EXPECT_TRUE(security->ValidateUser("Sara", "newpass"));
    exec("UPDATE tbl_Users SET Password = NULL WHERE UserID = 2");
  }
}

TEST_F(UsersTest, AdministratorPasswordAtTheFirstStart) {
  ASSERT_TRUE(TUsers::IsFirstStart());
  QWidget splash;
  splash.show();
  bool result = true;
  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        EXPECT_FALSE(splash.isVisible());
        EXPECT_EQ(d->cmboUsers->currentText(), "admin");
        EXPECT_FALSE(d->cmboUsers->isEnabled());
        key(Qt::Key_Escape);
      },
      [&] { result = TUsers::SetPassword_Admin(&splash); }));
  EXPECT_FALSE(result);
  EXPECT_EQ(value("SELECT Password FROM tbl_Users WHERE UserID = 1"), "<null>");

  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        // a refused password (typed in both boxes, F2 from the second) puts
        // the focus back into the password box, its text selected to retype
        d->edPass->setFocus();
        QTest::keyClicks(d->edPass, "root");
        d->edPassTekrar->setFocus();
        QTest::keyClicks(d->edPassTekrar, "root");
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList({kLength}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->edPass);
        QTest::keyClicks(d->edPass, "root12");
        EXPECT_EQ(d->edPass->text(), "root12");
        d->edPassTekrar->setFocus();
        d->edPassTekrar->clear();
        QTest::keyClicks(d->edPassTekrar, "root12");
        key(Qt::Key_F2);
      },
      [&] { result = TUsers::SetPassword_Admin(); }));
  EXPECT_TRUE(result);
  EXPECT_FALSE(TUsers::IsFirstStart());
  EXPECT_TRUE(security->ValidateUser("admin", "root12"));

  // later starts ask nothing
  bool asked = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      asked = true;
      w->close();
    }
  });
  EXPECT_TRUE(TUsers::SetPassword_Admin());
  QCoreApplication::processEvents();
  EXPECT_FALSE(asked);
}
