// The user list, the password rule and the password dialogs.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "forms/UnsavedChanges.h"
#include "ShellTest.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/DatabaseScripts.h"
#include "db/Transaction.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"
#include "security/TfrmChangePassword.h"
#include "security/TfrmRoles_Detail.h"
#include "security/TfrmRoles_MainMenu.h"
#include "security/TfrmUsers.h"
#include "security/TUsers.h"

namespace {
const QString kEmpty = QStringLiteral("رمز نمی تواند خالی باشد");
// The texts are compared with the shown messages character by character, so even the two blanks in
// the middle of this one belong to it.
const QString kLength = QStringLiteral("طول رمز باید  بیشتر از چهار عدد و کمتر از ده عدد باشد");
const QString kRepeat = QStringLiteral("تکرار رمز عبور را درست وارد نمایید");
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
}  // namespace

// Each test acts through the real windows and reads the outcome in two places: the messages
// collected in answers.entries and the rows in the database. The messages pile up during a test,
// so the list is cleared before a step whose messages are compared on their own.
class UsersTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // the administrator is logged in
    security->sUSER_ID = "1";
    security->sUSER_NAME = "admin";
  }
  // Opens the user list and runs the script inside it.
  void driveList(const std::function<void(TfrmUsers*)>& script) {
    TUsers users;
    users.sTitle = QStringLiteral("تعریف کاربران سیستم");
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* f = users.form<TfrmUsers>();
      f->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f));
      // Set before the script runs, so it tells that the window was reached, not that the script
      // got to its end.
      ran = true;
      script(f);
      // A failed ASSERT in a script leaves only the script, so control still comes here and the
      // window is closed. Without this close ListForm would not return and the test would hang. A
      // script may also have closed the window itself.
      if (f->isVisible()) f->close();
    });
    users.ListForm<TfrmUsers>();
    EXPECT_TRUE(ran);
  }
  // A user added as the administrator adds one: Insert in the list, the
  // name and the password typed, F2.
  void addThroughList(const char* name, const char* password) {
    driveList([&](TfrmUsers* f) {
      // The grid takes the focus first so that Insert is pressed in the list and not in another
      // control.
      f->DBGridList->setFocus();
      key(Qt::Key_Insert);
      QTest::keyClicks(f->edUserName, name);
      QTest::keyClicks(f->edPass, password);
      key(Qt::Key_F2);
    });
  }
  // Reads the rows in the order of the grid's model, through the model and not the screen, so a
  // hidden column could be read too. An empty grid gives an empty list.
  QStringList gridColumn(TDBGrid* g, int column) {
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) l << g->model()->index(r, column).data().toString();
    return l;
  }
};

// The length counts after the blanks at both ends are dropped and must be 5 to 9. " \tabcde " has
// 8 characters but counts as 5 and passes; " abcdefghij " counts as 10 and fails. Nothing, or
// blanks only, breaks both rules and so brings two messages, the empty one first.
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

// One list window is used for the whole sequence: a refused password, the corrected one, then a
// second user with a taken name. Each step starts from what the step before left in the boxes.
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
    // A refusal keeps the entry open with the other boxes filled, which is why only the password
    // is typed again below.
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edUserName->text(), "Sara");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Users"), "1");

    // a good one adds the user with the next id, the hash, not an administrator
    f->edPass->clear();
    QTest::keyClicks(f->edPass, " abcde1 ");
    answers.entries.clear();
    key(Qt::Key_F2);
    // The text after << is evaluated only when the expectation fails, so last() is not called on
    // an empty list.
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
    EXPECT_EQ(value("SELECT UserName || '|' || FullName || '|' || Mobile || '|' || ISADMIN FROM tbl_Users "
                    "WHERE UserID = 2"),
              "Sara|سارا رضایی|09120000000|0");
    // The password was typed with a blank on each side, yet the stored hash is that of the bare
    // "abcde1": the blanks are dropped before hashing, not just for the length check.
    EXPECT_EQ(value("SELECT Password FROM tbl_Users WHERE UserID = 2"), security->GeneratePASS("abcde1"));
    // After a saved addition the form stays in entry with empty boxes, ready for the next user.
    // The duplicate name below is typed without pressing Insert again.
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
  // The login is tried with the bare password, which proves that the hash written by the list is
  // the one the login computes.
  EXPECT_TRUE(security->ValidateUser("Sara", "abcde1"));
}

// Each box stops at its column's length: a text that would take it past is
// refused whole, said in the server's words, and the box keeps what it held;
// a user of names as long as the columns is stored whole.
TEST_F(UsersTest, TheBoxesHoldToTheirColumnsAndSayWhatTheyRefuse) {
  driveList([&](TfrmUsers* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    const struct {
      TEditBox* box;
      int length;
      QChar letter;
      const char* refusal;
    } boxes[] = {
        {f->edUserName, 100, QChar('u'), "نام کاربری بیش از 100 حرف است"},
        {f->edFullName, 255, QChar(0x06CC), "نام و فامیل بیش از 255 حرف است"},
        {f->edMobile, 50, QChar('9'), "موبایل بیش از 50 حرف است"},
    };
    for (const auto& b : boxes) {
      SCOPED_TRACE(b.refusal);
      answers.entries.clear();
      // One character too many, for example 101 for the user name. The box must stay empty and not
      // keep the first 100.
      b.box->insert(QString(b.length + 1, b.letter));  // a paste
      // Pending events are run before the messages are read, so a message raised after the insert
      // itself is counted as well.
      QApplication::processEvents();
      EXPECT_EQ(b.box->text(), "");
      EXPECT_EQ(answers.texts().join('\n').toStdString(), b.refusal);
      // Now the box is filled exactly to its limit, so the single key that follows would make it
      // 101, 256 or 51 characters and must change nothing.
      b.box->insert(QString(b.length, b.letter));
      answers.entries.clear();
      QTest::keyClick(b.box, Qt::Key_A);
      QApplication::processEvents();
      EXPECT_EQ(b.box->text(), QString(b.length, b.letter));
      EXPECT_EQ(answers.texts().join('\n').toStdString(), b.refusal);
    }
    QTest::keyClicks(f->edPass, "abcde1");
    answers.entries.clear();
    key(Qt::Key_F2);
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
  });
  // char_length counts characters, not bytes, so the 255 Persian letters count as 255 although
  // each takes two bytes in UTF-8.
  EXPECT_EQ(value("SELECT char_length(UserName) || '|' || char_length(FullName) || '|' || char_length(Mobile) "
                  "FROM tbl_Users WHERE UserID = 2"),
            "100|255|50");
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
    // Only the name is retyped in the three attempts; the password box still holds "abcde1" from
    // the first one, and the user saved at the end gets it.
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
  // The brackets make a leftover blank visible: a name kept as typed would give "[  Reza ]".
  EXPECT_EQ(value("SELECT '[' || UserName || ']' FROM tbl_Users WHERE UserID = 2"), "[Reza]");
  EXPECT_TRUE(security->ValidateUser("Reza", "abcde1"));
}

// There is no earlier id to continue from when the table is empty, so this covers the start of the
// numbering. "12345" has five characters, the shortest password the rule accepts.
TEST_F(UsersTest, FirstUserOfAnEmptyTableGetsIdOne) {
  exec("DELETE FROM tbl_Users");
  addThroughList("first", "12345");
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
    // The password has six characters and the box shows nineteen stars, so the mask does not give
    // away its length.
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
    // Saving an edit leaves the entry state, while saving an added user keeps it for the next one.
    EXPECT_FALSE(f->InEntryState());
  });
  EXPECT_EQ(value("SELECT UserName || '|' || FullName || '|' || Mobile || '|' || Password FROM tbl_Users "
                  "WHERE UserID = 2"),
            "Sara|Sara K|0935|" + hash);
}

// The rights row for role 4 is there to prove that deleting a user removes the user's rows in
// tbl_UserRoles too. Otherwise they would stay behind under an id that no longer has a user.
TEST_F(UsersTest, DeletingTheAdministratorAfterConfirmationTakesItsRightsRows) {
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (1, 4, 0, 0, 0, 0)");
  addUser(2, "Sara", "abcde1");
  driveList([&](TfrmUsers* f) {
    f->DBGridList->GotoViewRow(0);
    f->DBGridList->setFocus();
    // This answers the first question with no, so the first Delete leaves both users. The queue is
    // then used up and the second question gets the default answer, which lets the deletion go on.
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
    // The editor opens on top of the list, so this second script runs inside the first. View row 1
    // is Sara, and the editor must get her id and name, not those of the logged-in administrator.
    EXPECT_TRUE(drive<TfrmRoles_MainMenu>(
        [&](TfrmRoles_MainMenu* r) {
          EXPECT_EQ(r->smyUserID, "2");
          EXPECT_EQ(r->pnlHeader->text(), "Sara");
        },
        [&] { f->btnGRANT->click(); }));
  });
}

// The users window and the rights editor are the administrator's and of whom he
// gives their role. A user the list adds starts without it; without it the
// menu hides the entry, and the launcher, the list's rights button and the
// rights windows refuse with the rights message and open nothing.
TEST_F(UsersTest, OnlyTheAdministratorAndWhomHeGivesTheRoleManageUsers) {
  const QString usersRole = QString::number(TUsers::kRoleTag);
  TMainClass launcher(nullptr, dm.get());
  // Whether a call opens a modal window of that name; inside runs in it, then
  // it is closed.
  const auto opens = [](const std::function<void()>& run, const QString& name,
                        const std::function<void(QWidget*)>& inside = {}) {
    bool found = false;
    // The timer fires in the event loop of the window that run opens, or in processEvents below
    // when run opens none.
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      // With calls nested, a refused editor leaves the users list as the active modal window. The
      // name check keeps it from being counted as the editor or closed.
      if (!w || w->objectName() != name) return;
      found = true;
      if (inside) inside(w);
      w->close();
    });
    run();
    // When nothing opened, the timer is still waiting here. It must fire before this function
    // returns, because it uses found, name and inside by reference.
    QCoreApplication::processEvents();
    return found;
  };
  const auto menuEntry = [](TMainMenu& menu) {
    return menu.Entry(QStringLiteral("امکانات") + TMainMenu::PathSeparator() +
                      QStringLiteral("تعریف کاربران نرم افزار"));
  };

  // the administrator adds a clerk through the list
  addThroughList("clerk", "clerk1");
  ASSERT_EQ(value("SELECT UserID FROM tbl_Users WHERE UserName = 'clerk'"), "2");
  EXPECT_EQ(rightsRow(2, TUsers::kRoleTag), "0,0,0,0");
  EXPECT_EQ(rightsRow(1, TUsers::kRoleTag), "<none>");
  // nor the web panel's connection
  EXPECT_EQ(rightsRow(2, TUsers::kConnectionTag), "0,0,0,0");
  EXPECT_EQ(rightsRow(1, TUsers::kConnectionTag), "<none>");

  // The cases build on each other and must keep their order: the clerk starts with the zeros
  // written by the list, then gets the view right alone, then the whole role. The view right opens
  // the list, but the rights windows ask for the edit right.
  struct Case {
    const char* name;
    const char* user;
    std::function<void()> arrange;
    bool listOpens;
    QString editorRefusal;  // empty: the rights windows open
  } cases[] = {
      {"the administrator", "1", [] {}, true, {}},
      {"the new clerk", "2", [] {}, false, TSecurity::RefusalText(gdView)},
      {"the clerk, shown the list only", "2",
       [&] {
         exec("UPDATE tbl_UserRoles SET View_Grant = 1 WHERE UserID = 2 AND RoleID = :r", {{"r", TUsers::kRoleTag}});
       },
       true, TSecurity::RefusalText(gdEdit)},
      {"the clerk, given the role by the administrator", "2",
       [&] {
         // The role has to be given by the administrator, so the session is switched back for this
         // step.
         security->sUSER_ID = "1";
         TUsers owner;
         TfrmRoles_Detail w(&owner, "2", QString::number(TUsers::kMenuTag), QStringLiteral("امکانات"));
         w.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
         TADOQuery* q = w.DBGridList->DataSet();
         // The row number in the data set need not be the row number in the grid, so viewRow
         // translates it before the grid is moved.
         for (int r = 0; r < q->RecordCount(); ++r)
           if (q->Value(r, q->FieldIndex("TagID")).toString() == usersRole)
             w.DBGridList->GotoViewRow(w.DBGridList->Model()->viewRow(r));
         // The button acts on the current record, so the test stops here if the search did not
         // land on the users role; otherwise it would give another one.
         ASSERT_EQ(w.ADOQRolesMain.FieldByName("TagID").AsString(), usersRole);
         w.btnGRANT->click();
         // Giving a role removes the row instead of writing ones into it.
         EXPECT_EQ(rightsRow(2, TUsers::kRoleTag), "<none>");
       },
       true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Set only after arrange, because the last case logs in as the administrator while it prepares
    // the role.
    security->sUSER_ID = c.user;
    answers.entries.clear();
    TfrmMain window;
    TMainMenu menu(&window, &launcher);
    window.setMenuBar(window.MainMenuTolvane);
    // Shows or hides the entries for the user in the session, so it runs after the user is set and
    // the menu is built. Window and menu are made anew for each case, so no entry stays hidden
    // from the case before.
    security->CheckSoftware_Granting(window.MainMenuTolvane);
    QAction* entry = menuEntry(menu);
    ASSERT_TRUE(entry);
    EXPECT_EQ(TSecurity::MenuTag(entry), TUsers::kRoleTag);
    EXPECT_EQ(TMainMenu::EffectivelyVisible(entry), c.listOpens);
    // from the menu when it shows the entry, else as another window would call it
    bool editorFromList = false;
    const bool list = opens(
        [&] {
          if (TMainMenu::EffectivelyEnabled(entry)) entry->trigger();
          else launcher.Show_Users();
        },
        "frmUsers",
        [&](QWidget* w) {
          auto* f = qobject_cast<TfrmUsers*>(w);
          f->DBGridList->GotoViewRow(1);
          editorFromList = opens([&] { f->btnGRANT->click(); }, "frmRoles_MainMenu");
        });
    EXPECT_EQ(list, c.listOpens);
    EXPECT_EQ(editorFromList, c.listOpens && c.editorRefusal.isEmpty());
    // the rights windows, however they are reached
    TUsers users;
    EXPECT_EQ(opens([&] { users.UserRoles_Main("2", "clerk"); }, "frmRoles_MainMenu"), c.editorRefusal.isEmpty());
    EXPECT_EQ(opens([&] { users.UserRole_Deatil("2", "4", "حسابداری"); }, "frmRoles_Detail"),
              c.editorRefusal.isEmpty());
    QStringList expected;
    if (!c.listOpens) expected << TSecurity::RefusalText(gdView);
    // With the list open, three calls reach the rights windows: the list's button, UserRoles_Main
    // and UserRole_Deatil. With the list refused the button is never clicked, which leaves two
    // after the list's own refusal. The new clerk therefore gets three messages, and so does the
    // one who is shown the list only.
    if (!c.editorRefusal.isEmpty())
      for (int i = c.listOpens ? 3 : 2; i > 0; --i) expected << c.editorRefusal;
    EXPECT_EQ(answers.texts(), expected);
  }
}

// The administrator keeps the users window and the web panel's connection:
// neither they nor the menu or panel they stand in can be denied him, while
// another user's can.
TEST_F(UsersTest, TheAdministratorCannotBeDeniedTheUsersWindow) {
  addUser(2, "Sara", "abcde1");
  TUsers users;
  // Makes a change that denies one role as a whole to whatever user it is later called with, so
  // the same change can be tried on the administrator and on Sara.
  const auto denyWhole = [](int role) {
    return [role](const QString& u) { TUsers::UserGrant_Main(gNotGrant, u, QString::number(role)); };
  };
  // Each change is tried on the administrator, where it must write nothing and give the message,
  // then on Sara, where it must succeed silently. Taking a single right from a user without a row
  // writes the other three as allowed: edit taken gives "1,1,0,1", view taken "0,1,1,1".
  const struct {
    const char* name;
    std::function<void(const QString& user)> change;
    int role;
    const char* saraRow;
    QString message;
  } cases[] = {
      {"the menu denied as a whole", [](const QString& u) { TUsers::UserGrant_Main(gNotGrant, u, "9"); },
       TUsers::kMenuTag, "0,0,0,0", TUsers::MsgAdminKeepsUsers()},
      {"the window denied as a whole", denyWhole(TUsers::kRoleTag), TUsers::kRoleTag, "0,0,0,0",
       TUsers::MsgAdminKeepsUsers()},
      {"its edit right taken",
       [](const QString& u) { TUsers::UserGrant_Detail(gdEdit, u, QString::number(TUsers::kRoleTag), false); },
       TUsers::kRoleTag, "1,1,0,1", TUsers::MsgAdminKeepsUsers()},
      {"the panel denied as a whole", denyWhole(TUsers::kPanelTag), TUsers::kPanelTag, "0,0,0,0",
       TUsers::MsgAdminKeepsConnection()},
      {"the connection denied as a whole", denyWhole(TUsers::kConnectionTag), TUsers::kConnectionTag, "0,0,0,0",
       TUsers::MsgAdminKeepsConnection()},
      {"the connection's view right taken",
       [](const QString& u) { TUsers::UserGrant_Detail(gdView, u, QString::number(TUsers::kConnectionTag), false); },
       TUsers::kConnectionTag, "0,1,1,1", TUsers::MsgAdminKeepsConnection()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sara's row from the case before must go. With "0,0,0,0" left from denying the window, taking
    // the edit right could not give "1,1,0,1".
    exec("DELETE FROM tbl_UserRoles");
    answers.entries.clear();
    c.change("1");
    EXPECT_EQ(answers.texts(), QStringList({c.message}));
    EXPECT_EQ(rightsRow(1, c.role), "<none>");
    answers.entries.clear();
    c.change("2");
    EXPECT_TRUE(answers.entries.isEmpty());
    EXPECT_EQ(rightsRow(2, c.role), c.saraRow);
  }
  // giving back is always allowed
  TUsers::UserGrant_Main(gGrant, "1", QString::number(TUsers::kRoleTag));
  EXPECT_TRUE(answers.entries.isEmpty());

  // through the top-level window, as the administrator clicks it
  exec("DELETE FROM tbl_UserRoles");
  TfrmRoles_MainMenu w(&users, "1", "admin");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  TADOQuery* q = w.DBGridList->DataSet();
  for (int r = 0; r < q->RecordCount(); ++r)
    if (q->Value(r, q->FieldIndex("TagID")).toInt() == TUsers::kMenuTag)
      w.DBGridList->GotoViewRow(w.DBGridList->Model()->viewRow(r));
  w.btnNOT_GRANT->click();
  EXPECT_EQ(answers.texts(), QStringList({TUsers::MsgAdminKeepsUsers()}));
  EXPECT_EQ(rightsRow(1, TUsers::kMenuTag), "<none>");
  // The refused click leaves the grid on the same row.
  EXPECT_EQ(w.ADOQRolesMain.FieldByName("TagID").AsInteger(), TUsers::kMenuTag);
}

// A company made before the role: every user but the administrator loses the
// users window (the web panel's connection) until the administrator gives it;
// the administrator's own restrictions on it and on what it stands in go.
// Without an administrator nobody loses it.
TEST_F(UsersTest, AnExistingCompanysUsersLoseTheUsersWindowButTheAdministrator) {
  const struct {
    const char* change;
    int role, above;
    const char* row;  // parent | IsModify | name
  } cases[] = {
      {"0073_users_role.sql", TUsers::kRoleTag, TUsers::kMenuTag, "9|1|تعریف کاربران نرم افزار"},
      {"0501_web_panel_connection_role.sql", TUsers::kConnectionTag, TUsers::kPanelTag,
       "8|0|تنظیمات اتصال و ثبت دستگاه"},
  };
  addUser(2, "Sara", "abcde1");
  addUser(3, "Reza", "abcde2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Puts the database back to the state before the role existed: no rights rows, and the role
    // itself missing, so that the script has to add it.
    const auto asBefore = [&] {
      exec("DELETE FROM tbl_UserRoles");
      exec("DELETE FROM tbl_Roles WHERE TagID = :r", {{"r", c.role}});
    };
    // The script runs in a transaction of its own, committed before the results are read.
    const auto run = [&] {
      TTransaction t(fixtureBeside(dm->MainADOConnection));
      DatabaseScripts::execScript(fixtureBeside(dm->MainADOConnection),
                                  QStringLiteral(KELVARO_SOURCE_DIR "/database/company/changes/") + c.change);
      t.Commit();
    };
    // The second half of each round takes the flag from everybody, so it has to be set again for
    // the next change.
    exec("UPDATE tbl_Users SET ISADMIN = CASE WHEN UserID = 1 THEN 1 ELSE 0 END");
    asBefore();
    // The administrator is denied the parent and the unrelated role 4, and Reza role 4 as well.
    // This tells apart the restrictions the script must lift from those it must leave.
    exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) VALUES "
         "(1, :above, 0, 0, 0, 0), (1, 4, 0, 0, 0, 0), (3, 4, 0, 0, 0, 0)",
         {{"above", c.above}});
    run();
    EXPECT_EQ(value("SELECT ParentTagID || '|' || IsModify || '|' || RoleName FROM tbl_Roles WHERE TagID = :r",
                    {{"r", c.role}}),
              c.row);
    // The administrator's row for the parent is gone and his row for role 4 stays, as does Reza's.
    // Sara and Reza each gain one row for the new role; the administrator gets none.
    EXPECT_EQ(rows("SELECT UserID || ':' || RoleID FROM tbl_UserRoles ORDER BY UserID, RoleID"),
              QStringList({"1:4", QString("2:%1").arg(c.role), "3:4", QString("3:%1").arg(c.role)}));
    EXPECT_EQ(rightsRow(2, c.role), "0,0,0,0");

    asBefore();
    exec("UPDATE tbl_Users SET ISADMIN = 0");
    run();
    // With no administrator there would be nobody left to give the role back, so the script must
    // write no rows at all.
    EXPECT_EQ(value("SELECT count(*) FROM tbl_UserRoles"), "0");
  }
}

TEST_F(UsersTest, ChangePasswordDialog) {
  addUser(2, "Sara", "abcde1");
  const QString oldHash = security->GeneratePASS("abcde1");

  // cancelled: the stored hash stays
  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        // The dialog offers just the user it was opened for, and the disabled box does not let
        // another be picked.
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
  // Esc asked before it dropped the typed password
  EXPECT_EQ(answers.texts(), QStringList({UnsavedChanges::DefaultQuestion()}));
  answers.entries.clear();

  ASSERT_TRUE(drive<TfrmChangePassword>(
      [&](TfrmChangePassword* d) {
        // the rule first, then the repetition
        d->edPass->setFocus();
        QTest::keyClicks(d->edPass, "1234567890");
        key(Qt::Key_F2);
        // The repeat box is still empty here, so it differs too. A single message shows that the
        // check stops at the length rule and does not go on to the repetition.
        EXPECT_EQ(answers.texts(), QStringList({kLength}));
        d->edPass->clear();
        QTest::keyClicks(d->edPass, "newpass");
        QTest::keyClicks(d->edPassTekrar, "newpas");
        // The focus is put in the first box on purpose, so that finding it in the repeat box
        // afterwards can only come from the refusal.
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
    // A pointer to a member, because the dialog does not exist yet when the table is built. Each
    // case applies it to its own dialog to find the box that must get the focus.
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
          // The typed text replaces the refused one only if that was selected. Without the
          // selection the first case would end with "abcnewpass".
          EXPECT_EQ(box->text(), "newpass");
          d->edPassTekrar->setFocus();
          // In the second case this is the box just corrected, in the first it still holds "abc".
          // Selecting and retyping it leaves both cases with the same pair of passwords.
          d->edPassTekrar->selectAll();
          QTest::keyClicks(d->edPassTekrar, "newpass");
          key(Qt::Key_F2);
        },
        [&] { TUsers::changePassword("2"); }));
    EXPECT_TRUE(security->ValidateUser("Sara", "newpass"));
    // Both cases save the same password, so it is wiped in between. Otherwise the login check of
    // the second case would pass on what the first one stored.
    exec("UPDATE tbl_Users SET Password = NULL WHERE UserID = 2");
  }
}

TEST_F(UsersTest, AdministratorPasswordAtTheFirstStart) {
  ASSERT_TRUE(TUsers::IsFirstStart());
  QWidget splash;
  splash.show();
  // Starts as true so that the false expected after Esc must come from the call.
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
  // Cancelling stores nothing, so the password is still NULL and the next call asks again.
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
        // Typed without clearing the box: the refused "root" is selected, so "root12" replaces it
        // instead of being added to it.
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
  // A dialog opened by mistake would block the call below. This closes it and records it, so the
  // test fails instead of hanging.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      asked = true;
      w->close();
    }
  });
  EXPECT_TRUE(TUsers::SetPassword_Admin());
  // With no dialog no event loop has run yet, so the timer is still waiting. It must fire while
  // asked exists and before asked is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(asked);
}
