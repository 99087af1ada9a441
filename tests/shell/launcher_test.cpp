// The launcher: connections, the application-wide exception handler, the
// login once, and the entries other subsystems install.
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QUrl>

#include "ShellTestSupport.h"
#include "app/ErrorRouting.h"
#include "core/Exceptions.h"
#include "db/TADOQuery.h"
#include "launcher/TMainClass.h"
#include "launcher/TfrmAboutTolvane.h"
#include "security/TSecurity.h"
#include "controls/TEditBox.h"
#include <QCheckBox>

using testsupport::DbTest;
using testsupport::TestServer;

namespace {
// The tests compare this text with the whole list of shown messages, so it has to match the
// handler's wording letter for letter.
const QString kReconnected = QStringLiteral("ارتباط با سروس قطع شد! مجدد منوی مورد نظر را کلیک نمایید");

// Ends every server session of the test's role on the database except the caller's
// own, as a server restart would, and waits until they are gone.
void terminateSessions(const QString& database) {
  // Connects to the postgres database rather than the one being emptied, so this session never
  // matches the datname filter. An ASSERT that fails in this helper leaves only the helper; the
  // calling test carries on.
  TADOConnection killer;
  ASSERT_TRUE(killer.open(TestServer::get().params(QStringLiteral("postgres"))));
  // count() counts the non-null results, so this is the number of sessions signalled, not of those
  // already gone.
  const QStringList killed = testsupport::queryRows(killer,
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
      "WHERE datname = :db AND usename = current_user AND pid <> pg_backend_pid()", {{"db", database}});
  ASSERT_EQ(killed.size(), 1);
  ASSERT_GE(killed[0].toInt(), 2);  // the company and the scratch connection
  // pg_terminate_backend only sends the signal, so the sessions may linger briefly. Polls up to
  // 200 times, 20 ms apart, about four seconds, before failing.
  for (int i = 0; i < 200; ++i) {
    const QStringList left = testsupport::queryRows(killer,
        "SELECT count(*) FROM pg_stat_activity WHERE datname = :db AND pid <> pg_backend_pid()", {{"db", database}});
    if (left.value(0).toInt() == 0) return;
    QThread::msleep(20);
  }
  FAIL() << "sessions did not end";
}
}  // namespace

// Gives each test a launcher built on the fixture's dm, with the exception handler installed.
// Tests run features through click(), which returns false when an exception escaped, then check
// the recorded messages in answers and the requests counted in ends.
class LauncherTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Needs dm, so the base set-up must run first.
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    launcher->InstallExceptionHandler();
  }
  void TearDown() override {
    // The launcher was built on the raw dm pointer, so it goes before the base tear-down.
    launcher.reset();
    DbTest::TearDown();
  }
  // Opens a feature the way a menu click does: what escapes goes to the handler.
  bool click(const std::function<void()>& feature) { return ErrorRouting::guarded(nullptr, feature); }

  shelltest::ProgramEndRecorder ends;
  std::unique_ptr<TMainClass> launcher;
};

TEST_F(LauncherTest, LostConnectionIsReopenedAndTheNextClickWorks) {
  // terminateSessions() works by database name, so the main connection must really be on this one
  // or the kill would miss it.
  ASSERT_EQ(dm->GConnectedDataBase, database->name());
  // a feature that reads the company database and this computer's scratch schema
  int runs = 0;
  // The counter is raised last, after both queries, so runs counts completed passes only; a query
  // that throws leaves it unchanged.
  launcher->Entries.Show_CheckSearch.Install([&] {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT count(*) AS n FROM tbl_Company", dm->MainADOConnection);
    TADOQuery t;
    dm->MainADOFun.FillADOQuery(t, "SELECT current_schemas(false)::text AS s", dm->TEMPADOConnection);
    // current_schemas(false) leaves out implicit schemas such as pg_catalog. The prefix check
    // therefore proves the scratch schema comes first in the search path, where unqualified names
    // are created.
    EXPECT_TRUE(t.FieldByName("s").AsString().startsWith("{TEMPTolvaneDB")) << t.FieldByName("s").AsString().toStdString();
    ++runs;
  });
  ASSERT_TRUE(click([&] { launcher->Show_CheckSearch(); }));
  ASSERT_EQ(runs, 1);

  terminateSessions(database->name());
  // This click meets the dead sessions and is lost: the handler reconnects and asks the user to
  // click again, but does not rerun the feature.
  EXPECT_FALSE(click([&] { launcher->Show_CheckSearch(); }));
  EXPECT_EQ(answers.texts(), QStringList{kReconnected});
  EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
  EXPECT_EQ(ends.requests, 0);

  answers.entries.clear();
  EXPECT_TRUE(click([&] { launcher->Show_CheckSearch(); }));
  // 2, not 3: the first and third clicks completed, the second did not.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(answers.entries.isEmpty());
}

// The handler shows "class : message". EDatabaseError appears under the name EOleException, and a
// standard exception under Exception.
TEST_F(LauncherTest, OtherExceptionsShowClassNameAndMessage) {
  struct Case {
    std::function<void()> raise;
    QString shown;
  } cases[] = {
      {[] { throw EConvertError("'12a' is not a valid integer value"); },
       "EConvertError : '12a' is not a valid integer value"},
      {[] { throw EDatabaseError("relation \"x\" does not exist", "42P01"); },
       "EOleException : relation \"x\" does not exist"},
      // the reconnect answers only the exact, case-sensitive words
      {[] { throw Exception("connection failure in lower case"); }, "Exception : connection failure in lower case"},
      {[] { throw std::runtime_error("plain"); }, "Exception : plain"},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    EXPECT_FALSE(click(c.raise));
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].text, c.shown);
    EXPECT_EQ(answers.entries[0].kind, -1);  // the plain message box
  }
  // a silent abort shows nothing
  answers.entries.clear();
  // The abort still counts as an unfinished feature, so click() returns false although no message
  // appears.
  EXPECT_FALSE(click([] { throw EAbort(); }));
  EXPECT_TRUE(answers.entries.isEmpty());
}

TEST_F(LauncherTest, FailedReconnectShowsItsMessagesAndEndsTheProgram) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue("Connection/PORT", shelltest::ClosedPort());
  ini.sync();
  // No session is dropped here; the throw alone starts the reconnect, and the closed port makes it
  // fail.
  EXPECT_FALSE(click([] { throw EConnectionLost("server closed the connection unexpectedly"); }));
  EXPECT_EQ(answers.texts(), (QStringList{"اسکیوال سرور نصب نیست یا سرویس آن  خاموش است",
                                          "اتصال به پایگاه داده اصلی برقرار نشد"}));
  // Two messages are shown, but the end is requested once.
  EXPECT_EQ(ends.requests, 1);
}

TEST_F(LauncherTest, ConnectionMethodsShowTheirErrorAndRequestTheEnd) {
  shelltest::PrefixedNames names;  // a company list that does not exist
  struct Case {
    std::function<bool()> connect;
    QString error;
  } cases[] = {
      {[this] { return launcher->Main_ConnectToDataBase("NoSuchCompanyDB"); }, "اتصال به پایگاه داده اصلی برقرار نشد"},
      {[this] {
         // Temp_ConnectToDataBase() takes no name, so its failure is provoked through the shared
         // GConnectedDataBase.
         dm->GConnectedDataBase = "NoSuchCompanyDB";
         return launcher->Temp_ConnectToDataBase();
       },
       "اتصال به پایگاه داده موقت برقرار نشد"},
      {[this] { return launcher->Companies_ConnectToDataBase(); }, "اتصال به پایگاه داده شرکت ها انجام نشد"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    answers.entries.clear();
    // Clears the request left by the previous case, which would otherwise satisfy the last check
    // of this one.
    ProgramEnd::Reset();
    EXPECT_FALSE(c.connect());
    ASSERT_EQ(answers.entries.size(), 2);
    EXPECT_EQ(answers.entries[0].kind, -1);  // the connection's own plain message first
    EXPECT_EQ(answers.entries[1].text, c.error);
    EXPECT_EQ(answers.entries[1].kind, ErrorMsg);
    EXPECT_TRUE(ProgramEnd::Requested());
  }
}

TEST_F(LauncherTest, ScratchConnectionGetsBackALostSchema) {
  dm->MainADOFun.ExecuteSQLCmd("DROP SCHEMA \"TEMPTolvaneDB\" CASCADE", fixtureBeside(dm->MainADOConnection));
  ASSERT_TRUE(launcher->Temp_ConnectToDataBase());
  // The table name is unqualified, so it lands in the first existing schema of the search path.
  // Finding it in TEMPTolvaneDB below proves the schema was recreated and is in use.
  dm->MainADOFun.ExecuteSQLCmd("CREATE TABLE probe (x int)", dm->TEMPADOConnection);
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT table_schema FROM information_schema.tables WHERE table_name = 'probe'",
                              fixtureBeside(dm->TEMPADOConnection));
  EXPECT_EQ(q.FieldByName("table_schema").AsString(), "TEMPTolvaneDB");
}

TEST_F(LauncherTest, LoginRunsOnceAndACancelledLoginEndsTheProgram) {
  int logins = 0;
  launcher->LoginRunner = [&] {
    ++logins;
    return false;
  };
  launcher->Show_Login();
  launcher->Show_Login();
  EXPECT_EQ(logins, 1);
  // Set even though the login was cancelled, which is why the second call does not ask again.
  EXPECT_TRUE(launcher->bLoginAtBeginig);
  EXPECT_FALSE(launcher->bUserLoggedIn);
  EXPECT_EQ(ends.requests, 1);

  // The once-only flag belongs to each launcher, so this one runs its own login and the shared
  // counter goes from 1 to 2.
  TMainClass other(nullptr, dm.get());
  other.LoginRunner = [&] {
    ++logins;
    return true;
  };
  other.Show_Login();
  other.Show_Login();
  EXPECT_EQ(logins, 2);
  EXPECT_TRUE(other.bUserLoggedIn);
  // Still the one request from the cancelled login; a successful login adds none.
  EXPECT_EQ(ends.requests, 1);
}

TEST_F(LauncherTest, EntriesDoNothingUntilTheirSubsystemInstallsThem) {
  // the administrator logged in: the reminder after login asks his rights
  TSecurity security(dm.get());
  security.sUSER_ID = QStringLiteral("1");
  EXPECT_FALSE(launcher->Entries.Show_CheckList_Forward.Installed());
  launcher->Show_CheckList_Forward(true);  // nothing installed: nothing happens
  QList<bool> seen;
  launcher->Entries.Show_CheckList_Forward.Install([&](bool startup) { seen << startup; });
  launcher->Show_CheckList_Forward(true);
  launcher->Show_CheckList_Forward(false);
  EXPECT_EQ(seen, (QList<bool>{true, false}));
  EXPECT_EQ(MainClassOBJ, launcher.get());
}

TEST_F(LauncherTest, GetValueAnswersTheConfirmedValueOrEmpty) {
  // Registered before GetValue() because that call blocks in the modal dialog. The callback must
  // press a button, or the call would not return.
  shelltest::WhenModal<TfrmValue>([](TfrmValue* f) {
    EXPECT_EQ(f->GLableCaption, "مبلغ :");
    f->edValue->SetValue("12");
    // The ticked box supplies the sign: "12" comes back as "-12".
    f->chkMines->setChecked(true);
    f->btnOK->click();
  });
  EXPECT_EQ(launcher->GetValue(tvManfi, "مبلغ :"), "-12");
  shelltest::WhenModal<TfrmValue>([](TfrmValue* f) {
    f->edValue->SetValue("7");
    f->btnCancel->click();
  });
  // Cancelling discards the typed 7 and returns the literal word "Empty", not an empty string.
  EXPECT_EQ(launcher->GetValue(tvNumber, "تعداد :"), "Empty");
}

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls this by name through the meta-object system, so it must stay a slot
  // taking one QUrl. Q_OBJECT in a .cpp file is also why the moc file is included at the end.
  void open(const QUrl& u) { urls << u; }
};

TEST_F(LauncherTest, AboutBoxOpensTheProductPage) {
  UrlCatcher catcher;
  // Diverts https links for the whole process, so no browser opens during the test.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue("Links/PRODUCT_PAGE", "https://example.test/kelvaro");
  ini.sync();
  shelltest::WhenModal<TfrmAboutTolvane>([](TfrmAboutTolvane* f) {
    EXPECT_TRUE(f->lbVersion->text().contains(KELVARO_VERSION));
    f->ImageClick();
    f->btnOK->click();
  });
  launcher->Show_About();
  // The handler registration is process-wide and must be removed before the local catcher is
  // destroyed.
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://example.test/kelvaro")});
}

#include "launcher_test.moc"
