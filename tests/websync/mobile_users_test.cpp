// The service's users against the fake: the list (members read whatever their
// case), adding, changing and deleting with the replies the service can give,
// the password and phone rules, and the search over the fetched rows.
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include "WebSyncFixture.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "users/TMobileUser.h"
#include "users/TMobileUsersModel.h"

using namespace websynctest;
using webtest::FakeWebService;

namespace {
const std::string kClients = FakeWebService::kClients;
}

// Each test drives the form's own boxes and commands, then compares three records: the messages in
// answers, the requests in the fake's log and the rows the grid shows. The form is shown without
// its modal loop, so a test keeps control between clicks.
class UsersTest : public WebSyncTest {
 protected:
  void SetUp() override {
    WebSyncTest::SetUp();
    // A fatal assertion inside the base SetUp leaves only that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    signIn();
    // The order of these three calls matters: the tests address the clients by the ids 1, 2 and 3
    // in the request paths, for example "/2" for O'Brien.
    fake.AddClient("مريم كاظمي", "9121112233", "Secret#1a");  // Arabic yeh and kaf
    fake.AddClient("O'Brien", "9359998877", "Secret#1b");
    fake.AddClient("Reza Ahmadi", "9194445566", "Secret#1c");
    // the list as ListForm opens it, without its modal loop
    users = std::make_unique<TMobileUser>(*mobile);
    form = new TfrmMobileUser(users.get());
    users->frmEntity = form;
    form->SetHeader(QStringLiteral("کاربران تولوان آنلاین"));
    // Drops the sign-in's requests, so that the list's GET just below is the first one counted.
    // The tests count from there: one GET after opening, two after an add.
    fake.ClearLog();
    users->FillADOQuery();
    form->show();
    answers.entries.clear();
  }

  void TearDown() override {
    // The form was built on the users object and that object points back at it. Clearing the back
    // pointer first and deleting the form second means neither is left with a pointer to something
    // already gone.
    users->frmEntity = nullptr;
    delete form;
    users.reset();
    settle();
    WebSyncTest::TearDown();
  }

  // Reads the model the grid is showing, so a search's filter counts here too. Each row becomes
  // "title|phone".
  QStringList shown() const {
    QStringList out;
    const QAbstractItemModel* m = form->DBGridList->model();
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
    return out;
  }

  // Makes the client's row the current one, which the edit and delete commands work on. A phone
  // that isn't found fails the test but doesn't stop it, so the current row stays where it was.
  void gotoClient(const QString& phone) {
    const QAbstractItemModel* m = form->DBGridList->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 1).data().toString() == phone) {
        form->DBGridList->setCurrentIndex(m->index(r, 0));
        return;
      }
    ADD_FAILURE() << "no row for " << phone.toStdString();
  }

  void fill(const QString& title, const QString& mobileNo, const QString& password) {
    form->edTitle->setText(title);
    form->edMobile->setText(mobileNo);
    form->edPassword->setText(password);
  }

  std::unique_ptr<TMobileUser> users;
  TfrmMobileUser* form = nullptr;
};

TEST_F(UsersTest, TheListShowsTheServicesClients) {
  EXPECT_EQ(shown(), QStringList({"مريم كاظمي|9121112233", "O'Brien|9359998877", "Reza Ahmadi|9194445566"}));
  EXPECT_EQ(form->DBGridList->model()->headerData(0, Qt::Horizontal).toString(), "عنوان کاربر");
  EXPECT_EQ(form->DBGridList->model()->headerData(1, Qt::Horizontal).toString(), "موبایل (نام کاربری)");
  const auto get = fake.Log("GET", kClients);
  ASSERT_EQ(get.size(), 1u);
  EXPECT_EQ(get[0].Header("authorization"), "Bearer " + fake.IssuedAccessTokens().back());
  EXPECT_EQ(get[0].Header("x-device-token"), fake.Devices().back().id);
  EXPECT_EQ(fake.AllProblems(), "");

  // members in any case; a failed read keeps what was shown
  fake.Fail("GET", kClients, 200, R"([{"CLIENTID": 7, "FULLNAME": "Sara", "PHONE": "9120000000", "extra": 1}])");
  // This refresh takes the reply set just above instead of the fake's own three clients. Its
  // upper-case member names must still be read, and the unknown "extra" ignored.
  form->btnRefresh->trigger();
  EXPECT_EQ(shown(), QStringList({"Sara|9120000000"}));
  EXPECT_EQ(form->mtUsers->Row(0).ClientID, 7);
  fake.Fail("GET", kClients, 500, "down");
  form->btnRefresh->trigger();
  EXPECT_EQ(shown(), QStringList({"Sara|9120000000"}));
  // A failed list read names the code and the reason, while the failed saves and deletes below
  // give the reason alone. The body "down" is not shown.
  EXPECT_EQ(answers.texts(), QStringList({"دریافت لیست کاربران از سرور ناموفق بود: 500 Internal Server Error"}));
  EXPECT_EQ(mobile->scStatusConn, scServerBroken);
}

TEST_F(UsersTest, AddingSendsTheTenDigitPhoneAndReadsTheListAgain) {
  form->popAddClick();
  EXPECT_TRUE(form->InEntryState());
  EXPECT_TRUE(form->edMobile->isEnabled());
  fill("کاربر تازه", "09123456789", "Passw0rd#");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"کاربر در سرور افزوده شد."}));
  const auto post = fake.Log("POST", kClients);
  ASSERT_EQ(post.size(), 1u);
  EXPECT_EQ(post[0].body,
            R"({"userroleid":2,"fullname":"\u06a9\u0627\u0631\u0628\u0631 \u062a\u0627\u0632\u0647","phone":"9123456789","password":"Passw0rd#","isactive":true})");
  EXPECT_EQ(post[0].Header("content-type"), "application/json");
  // One GET comes from SetUp and one follows the successful add.
  EXPECT_EQ(fake.Log("GET", kClients).size(), 2u);  // read again
  EXPECT_TRUE(shown().contains("کاربر تازه|9123456789"));
  EXPECT_EQ(mobile->scStatusConn, scLogin);
  EXPECT_TRUE(form->InEntryState());  // ready for the next one
  EXPECT_EQ(form->edTitle->text(), "");

  // the same phone again: the service's conflict, and what was typed stays
  answers.entries.clear();
  // The panel is still open from the first add, so no new add command is needed. This phone is
  // typed with ten digits and equals what the first one was normalised to.
  fill("دوباره", "9123456789", "Passw0rd#");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"این کاربر قبلا در سامانه ثبت شده است!"}));
  EXPECT_EQ(form->edTitle->text(), "دوباره");

  // a reply the program does not expect: its status text
  answers.entries.clear();
  fake.Fail("POST", kClients, 503, "busy");
  fill("سوم", "9351234567", "Passw0rd#");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"سرور پاسخ مناسب برنگرداند: Service Unavailable"}));
  EXPECT_EQ(mobile->scStatusConn, scServerBroken);

  // a phone that does not normalise goes without "phone", after its message
  answers.entries.clear();
  fill("چهارم", "12345", "Passw0rd#");
  form->btnOK->click();
  EXPECT_EQ(answers.texts().value(0), "شماره وارد شده صحیح نمی باشد!");
  // Also proves that the request was sent: had it been held back, the last POST would be the 503
  // one, which does carry a phone.
  EXPECT_FALSE(fake.Log("POST", kClients).back().json.contains("phone"));
  EXPECT_EQ(fake.AllProblems(), "");
}

TEST_F(UsersTest, TheSavesChecksTheTitleAndThePassword) {
  struct Case {
    const char* password;
    bool valid;
  } cases[] = {
      {"Abcdef1#", true},   {"Abcdef1-", false}, {"Abcde1#", false}, {"abcdef1#", false}, {"ABCDEF1#", false},
      {"Abcdefg#", false},  {"Abcdef12", false}, {"x-Abcdef1/", true}, {"", false},
  };
  // Each refused case misses one thing: "Abcdef1-" has no listed symbol, "Abcde1#" has only 7
  // characters, and the others lack a capital, a small letter, a digit or a symbol. "x-Abcdef1/"
  // shows that characters outside the list are allowed once the needed ones are there.
  for (const Case& c : cases) EXPECT_EQ(TMobileUser::IsValidPassword(c.password), c.valid) << c.password;

  // The focus check further down reads the application's focus widget, which is only set while one
  // of its windows is active.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  const QString message =
      "رمزعبور باید حداقل 8 کاراکتر و شامل ارقام، حروف کوچک/بزرگ و یکی از ~!@#$%^&*()_+=/ باشد.";
  form->popAddClick();
  // The password is valid here, so the one message can only come from the empty title.
  fill("", "9121234567", "Abcdef1#");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"عنوان کاربر نباید خالی باشد!"}));
  answers.entries.clear();
  fill("کاربر", "9121234567", "Abcdef1-");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({message}));
  EXPECT_EQ(QApplication::focusWidget(), form->edPassword);
  EXPECT_TRUE(fake.Log("POST", kClients).empty());
}

TEST_F(UsersTest, PhonesNormaliseToTheTenNationalDigits) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  } cases[] = {
      {"09123456789", true, "9123456789"}, {"989123456789", true, "9123456789"}, {"00989123456789", true, "9123456789"},
      {"9123456789", true, "9123456789"},  {"0912345678", false, "0912345678"},  {"8123456789", false, "8123456789"},
      {"0912a456789", false, "0912a456789"}, {"", false, ""},
  };
  for (const Case& c : cases) {
    // The call rewrites its argument, so each case gets its own copy. A leading 0, 98 or 0098 is
    // dropped; a refused number stays exactly as typed, so "0912345678", one digit short, keeps
    // its 0.
    QString p = c.in;
    EXPECT_EQ(TMobileUser::NormalizationPhone(p), c.ok) << c.in;
    EXPECT_EQ(p, c.out) << c.in;
  }
}

TEST_F(UsersTest, EditingChangesNameAndPasswordOnlyWhenGiven) {
  gotoClient("9359998877");
  form->popEditClick();
  EXPECT_EQ(form->edTitle->text(), "O'Brien");
  EXPECT_EQ(form->edMobile->text(), "9359998877");
  // The stored password is not put in the box. Left empty, it means no change.
  EXPECT_EQ(form->edPassword->text(), "");
  EXPECT_FALSE(form->edMobile->isEnabled());
  form->edTitle->setText("O'Brien Jr");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"کاربر در سرور اصلاح شد."}));
  const auto put = fake.Log("PUT", kClients + "/2");
  ASSERT_EQ(put.size(), 1u);
  // The phone box is disabled, yet its value still goes with the change.
  EXPECT_EQ(put[0].body, R"({"fullname":"O'Brien Jr","phone":"9359998877"})");  // no "newpassword"
  EXPECT_EQ(fake.Clients().at(1).password, "Secret#1b");
  // A successful change closes the panel, while a successful add leaves it open for the next
  // client.
  EXPECT_FALSE(form->InEntryState());
  EXPECT_TRUE(shown().contains("O'Brien Jr|9359998877"));

  // a new password goes as "newpassword"; a 204 is no success for a change
  answers.entries.clear();
  gotoClient("9359998877");
  form->popEditClick();
  form->edPassword->setText("Newpass1#");
  fake.Fail("PUT", kClients + "/2", 204, "");
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"ویرایش ناموفق: No Content"}));
  EXPECT_EQ(fake.Log("PUT", kClients + "/2").back().json["newpassword"], "Newpass1#");
  EXPECT_TRUE(form->InEntryState());  // the values stay to try again
  EXPECT_EQ(mobile->scStatusConn, scServerBroken);

  answers.entries.clear();
  fake.Fail("PUT", kClients + "/2", 409, "{}");
  // The panel still holds the new password from the failed attempt, so OK alone repeats the
  // change.
  form->btnOK->click();
  EXPECT_EQ(answers.texts(), QStringList({"تعارض نسخه! ابتدا لیست را تازهسازی کنید و دوباره تلاش کنید."}));
  EXPECT_EQ(fake.AllProblems(), "");
}

TEST_F(UsersTest, DeletingAsksFirstAndTakesA204AsSuccess) {
  fake.SetClientDeleteStatus(204);
  gotoClient("9194445566");
  // The one scripted answer is "no" and is used up by the first question. The second delete finds
  // none left and goes ahead as if "yes" were given.
  answers.answers = {false};
  form->popDelClick();
  EXPECT_EQ(answers.texts(), QStringList({"از حذف ردیف جاری اطمینان دارید؟"}));
  EXPECT_TRUE(fake.Log("DELETE", kClients + "/3").empty());
  answers.entries.clear();
  form->popDelClick();
  EXPECT_EQ(answers.texts(), QStringList({"از حذف ردیف جاری اطمینان دارید؟", "کاربر حذف شد!"}));
  EXPECT_EQ(fake.Log("DELETE", kClients + "/3").size(), 1u);
  EXPECT_EQ(fake.Clients().size(), 2u);
  EXPECT_FALSE(shown().join(",").contains("9194445566"));

  answers.entries.clear();
  fake.Fail("DELETE", kClients + "/1", 500, "oops");
  gotoClient("9121112233");
  form->popDelClick();
  // Entry 0 is the question asked before the delete; the result comes after it.
  EXPECT_EQ(answers.texts().value(1), "حذف ناموفق: Internal Server Error");
  EXPECT_EQ(fake.Clients().size(), 2u);
}

TEST_F(UsersTest, SearchFiltersTheFetchedRowsWithoutARequest) {
  struct Case {
    const char* text;
    QStringList phones;
  } cases[] = {
      {"912", {"9121112233"}},
      {"AHMADI", {"9194445566"}},
      {"o'b", {"9359998877"}},
      {"مریم کاظمی", {"9121112233"}},  // Persian yeh and kaf find the Arabic ones
      {"%", {}},
      {"  ", {"9121112233", "9359998877", "9194445566"}},
  };
  // Taken before the loop and compared after it, so one request from any of the searches would
  // fail the test. The cases show that letter case doesn't matter, that "%" is an ordinary
  // character matching nothing here, and that blanks alone bring back all three rows.
  const size_t requests = fake.Log().size();
  for (const Case& c : cases) {
    form->edSearch->setText(QString::fromUtf8(c.text));
    QStringList phones;
    for (const QString& r : shown()) phones << r.section('|', 1);
    EXPECT_EQ(phones, c.phones) << c.text;
  }
  EXPECT_EQ(fake.Log().size(), requests);
  // the arrows stay in the search box
  form->edSearch->setText("");
  gotoClient("9359998877");
  form->edSearch->setFocus();
  QTest::keyClick(form->edSearch, Qt::Key_Down);
  // O'Brien is at row 1 of the unfiltered list. Had the grid received the Down key, the row would
  // be 2.
  EXPECT_EQ(form->DBGridList->currentIndex().row(), 1);
}

TEST_F(UsersTest, TheWindowsButtonOpensTheListTitled) {
  bool shownList = false;
  QTimer poll;  // the list's own request runs before it shows
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* f = qobject_cast<TfrmMobileUser*>(QApplication::activeModalWidget());
    // Ticks that come while the list is still loading are skipped, and so is any tick after the
    // first that finds it visible.
    if (!f || !f->isVisible() || shownList) return;
    shownList = true;
    // These checks must not be fatal ones: returning early would skip the close below and leave
    // the modal list open, with the click that opened it never returning.
    EXPECT_EQ(f->pnlHeader->text(), "کاربران تولوان آنلاین");
    EXPECT_EQ(f->DBGridList->model()->rowCount(), 3);
    f->close();
  });
  poll.start(10);
  mobile->FFormMobile->btnAddUser->click();
  poll.stop();
  EXPECT_TRUE(shownList);
}

// With the users' role open but adding, changing or deleting refused, each of
// them says so and goes no further: no panel, no question, no request.
TEST_F(UsersTest, AddingChangingAndDeletingAskTheirOwnRights) {
  restrict(TMobile::kRoleUsers, /*view*/ true);
  const size_t requests = fake.Log().size();
  struct Case {
    const char* what;
    std::function<void()> command;
    TGrant_Detail right;
  } cases[] = {
      {"add", [&] { form->btnAdd->trigger(); }, gdNew},
      {"edit", [&] { form->popEditClick(); }, gdEdit},
      {"delete", [&] { form->popDelClick(); }, gdDelete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.entries.clear();
    // With a row selected, edit and delete can't stop for want of one, so the message can only be
    // about the right.
    gotoClient("9359998877");
    c.command();
    // Exactly one message, so the delete's question was not asked either.
    EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(c.right)});
    EXPECT_FALSE(form->InEntryState());
  }
  EXPECT_EQ(fake.Log().size(), requests);
  EXPECT_EQ(shown().size(), 3);

  // given back, adding opens the panel
  exec("DELETE FROM tbl_UserRoles");
  answers.entries.clear();
  // The same form is used without being reopened, so the right is looked up when the command runs
  // and not kept from when the form was made.
  form->btnAdd->trigger();
  EXPECT_TRUE(form->InEntryState());
  EXPECT_TRUE(answers.texts().isEmpty());
}
