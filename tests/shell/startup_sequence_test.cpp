// The program's start-up: one copy only, the server dialog when the server
// cannot be reached, the company chosen without asking when the list is empty,
// the working year, the update step, the footer and the leftovers of an update.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "OlderDatabase.h"
#include "ShellTestSupport.h"
#include "TestFiles.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "databases/DatabaseUpgrade.h"
#include "databases/WaitingNotice.h"
#include "databases/TfrmCompany.h"
#include "databases/TfrmNEWCompamyDB.h"
#include "databases/TfrmSelectCompany.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"
#include "report/ReportUi.h"
#include "security/TSecurity.h"
#include "server/TfrmSET_SERVERNAME.h"
#include "startup/TSingleInstance.h"
#include "startup/TStartup.h"
#include "startup/TfrmSplash.h"
#include "temptables/TMakeTempTable.h"
#include "years/TfrmMakeYear.h"
#include "date/DateClock.h"
#include <QSpinBox>

#include "controls/TEditBox.h"

using testsupport::RecordingAnswerer;
using testsupport::TestServer;

namespace {
// Closes any modal window nobody expected, and remembers its class.
class UnexpectedDialogs {
 public:
  // The timer also fires inside a modal dialog's own event loop, so a dialog that no test handles
  // is closed after about 20 ms and does not block the run for good.
  UnexpectedDialogs() {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // Windows are told apart by their class name as Qt's meta-object gives it, so allow() needs
      // exactly that text, for example "TfrmCompany".
      if (!w || m_allowed.contains(QString::fromLatin1(w->metaObject()->className()))) return;
      seen << QString::fromLatin1(w->metaObject()->className());
      w->close();
    });
    m_timer.start();
  }
  // Needed where a test handles a dialog itself; otherwise the timer could close it before the
  // handler has acted.
  void allow(const QString& className) { m_allowed << className; }
  QStringList seen;

 private:
  QTimer m_timer;
  QStringList m_allowed;
};
}  // namespace

// Gives a test its own program folder, lock folder, settings and database names, but leaves the
// databases to makeInstallation and the start to the test, since several tests begin twice or
// without a company.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TStartup creates the data module itself, so one left by an earlier test would hide whether
    // the start made its own.
    ASSERT_EQ(DMMain, nullptr);
    programDir = std::make_unique<QTemporaryDir>();
    hooks.install(&AppPaths::setProgramDir, programDir->path());
    // Set directly and not through the hook guard, so Restore does not take it back; the next
    // SetUp points it at a new folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, programDir->path() + "/registry");
    hooks.install(&MessageService::setAnswerer, &answers);
    // A private lock folder keeps a program that is really running on this computer from being
    // taken for the first copy.
    hooks.install(&TSingleInstance::SetLockDir, programDir->path() + "/run");
    writeSettings("127.0.0.1");
    names = std::make_unique<shelltest::PrefixedNames>();
  }
  void TearDown() override {
    // The order matters: the start-up goes first because it owns the data module with its open
    // connection, then the names its databases use, then the hooks, and last the folder those
    // hooks point into.
    startup.reset();
    names.reset();
    hooks.Restore();
    programDir.reset();
  }
  // The server name is what varies; port, login and password remain those of the test server, so a
  // wrong name is the sole reason a connection fails.
  void writeSettings(const QString& server) {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue("Connection/SERVERNAME", server);
    ini.setValue("Connection/PORT", TestServer::get().port);
    ini.setValue("Connection/LOGIN", TestServer::get().user);
    ini.setValue("Connection/PASSWORD", TestServer::get().password);
    ini.sync();
  }
  // The fixed databases of this test's names, cloned from the templates, with
  // the years given and the administrator's password set. olderCompany: the
  // company as the previous program made it; unnamed: its row left without a name.
  void makeInstallation(const QList<QPair<int, int>>& years, bool olderCompany = false, bool unnamed = false) {
    const QString company = DatabaseNames::FirstCompany();
    if (olderCompany) {
      // Connected to the "postgres" database, because the company does not exist yet and has to be
      // created from another one.
      TADOConnection maint;
      ASSERT_TRUE(maint.open(TestServer::get().params("postgres")));
      testsupport::makeOlderDatabase(maint, company, KELVARO_SOURCE_DIR "/database", DatabaseScripts::Kind::Company);
    } else {
      shelltest::ServerExec("CREATE DATABASE " + TADO::quoteIdentifier(company) + " TEMPLATE tpl_company");
    }
    shelltest::ServerExec("CREATE DATABASE " + TADO::quoteIdentifier(DatabaseNames::Companies()) + " TEMPLATE tpl_companies");
    TADOConnection c;
    ASSERT_TRUE(c.open(TestServer::get().params(company)));
    TADO ado;
    // A pair is the code and the year name: {1, 1403} becomes code 1 with the dates 1403/01/01 to
    // 1403/12/29, written as text.
    for (const auto& y : years)
      ado.ExecuteSQLCmd("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
                        "VALUES (:c, :y, :t, :s, :e, '$00FFDC93')",
                        c, {{"c", y.first}, {"y", y.second}, {"t", "سال " + QString::number(y.second)},
                            {"s", QString::number(y.second) + "/01/01"}, {"e", QString::number(y.second) + "/12/29"}});
    ado.ExecuteSQLCmd("UPDATE tbl_Users SET Password = 'set' WHERE ISADMIN = 1", c);
    if (!unnamed) ado.ExecuteSQLCmd("UPDATE tbl_Company SET CompanyName = 'فروشگاه نمونه'", c);
  }
  // Reads over a connection of its own, so it sees what was committed and works before, during and
  // after a start. The two marker texts keep a failed connection and a missing row apart from an
  // empty value, which comes back as "".
  QString companyValue(const QString& sql) {
    TADOConnection c;
    if (!c.open(TestServer::get().params(DatabaseNames::FirstCompany()))) return "<no connection>";
    TADOQuery q;
    q.Open(c, sql);
    return q.IsEmpty() ? "<none>" : q.Value(0, 0).toString();
  }

  testsupport::HookGuard hooks;
  std::unique_ptr<QTemporaryDir> programDir;
  std::unique_ptr<shelltest::PrefixedNames> names;
  RecordingAnswerer answers;
  shelltest::ProgramEndRecorder ends;
  std::unique_ptr<TStartup> startup;
};

// The first guard is held in this same process, which is enough to refuse the second. Run() must
// then return 0 before it has created a main window or a data module.
TEST_F(StartupTest, ASecondCopyEndsAtOnceWithItsMessageAndNoWindow) {
  TSingleInstance first;
  ASSERT_TRUE(first.TryAcquire());
  // Compared as a count, since windows of earlier tests may still exist.
  const int windowsBefore = QApplication::topLevelWidgets().size();
  startup = std::make_unique<TStartup>();
  EXPECT_EQ(startup->Run(), 0);
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, "نرم افزار تولوان در حال اجرا می باشد");
  EXPECT_EQ(answers.entries[0].kind, -1);  // the plain message box
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
  EXPECT_FALSE(startup->MainWindow);
  EXPECT_FALSE(startup->DataModule);
  EXPECT_EQ(DMMain, nullptr);
}

// A refused attempt does not spoil the object: the same second guard succeeds as soon as the first
// is destroyed.
TEST_F(StartupTest, TheGuardIsHeldUntilItsCopyEnds) {
  auto first = std::make_unique<TSingleInstance>();
  ASSERT_TRUE(first->TryAcquire());
  TSingleInstance second;
  EXPECT_FALSE(second.TryAcquire());
  first.reset();
  EXPECT_TRUE(second.TryAcquire());
}

TEST_F(StartupTest, AWrongServerNameOpensTheServerDialogWithItsWarningAndEnds) {
  writeSettings("127.0.0.2");  // nothing listens there
  bool warned = false;
  bool splashGone = false;
  // The handler is set up before the start because Prepare blocks while the dialog is open. It
  // reads startup when it runs, by which time the member has been assigned.
  shelltest::WhenModal<TfrmSET_SERVERNAME>([&](TfrmSET_SERVERNAME* f) {
    warned = f->lbAlarm->isVisible();
    splashGone = !startup->Splash->isVisible();
    f->btnCancel->click();
  });
  startup = std::make_unique<TStartup>();
  int updates = 0;
  startup->UpdateCheck = [&](QProgressBar*) { ++updates; };
  EXPECT_FALSE(startup->Prepare());
  EXPECT_TRUE(warned);
  EXPECT_TRUE(splashGone);
  // Cancelling ends the program here because the start cannot go on without a server; the same
  // button reached from the launcher's menu ends nothing.
  EXPECT_EQ(ends.requests, 1);
  EXPECT_EQ(updates, 0);  // no later step ran
  EXPECT_FALSE(startup->Splash->isVisible());
  EXPECT_FALSE(startup->MainWindow->isVisible());
  // No database with this test's prefix may appear, so the failed start has created nothing.
  EXPECT_TRUE(shelltest::ServerDatabases(names->prefix()).isEmpty());
}

TEST_F(StartupTest, AnEmptyCompanyListOpensTheFirstCompanyWithoutAskingAndSetsTheContext) {
  // The larger code belongs to the smaller year on purpose: choosing by code would give 1402,
  // choosing by name gives 1403.
  makeInstallation({{1, 1403}, {2, 1402}});
  // Opening for writing is enough to create the files; they stay empty, as their names alone
  // decide what the start removes.
  for (const char* f : {"Tolvane.bat", "NuvestaUpdate.zip", "Kelvaro.sh"}) {
    QFile file(QDir(AppPaths::programDir()).filePath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  UnexpectedDialogs dialogs;
  startup = std::make_unique<TStartup>();
  int updates = 0;
  // a failing update check changes nothing
  startup->UpdateCheck = [&](QProgressBar*) {
    ++updates;
    throw Exception("the update service is down");
  };
  bool subsystems = false;
  // The subsystem services may rely on the launcher and the security object, so both must exist
  // when this hook is called.
  startup->CreateSubsystemServices = [&] { subsystems = MainClassOBJ && Security_OBJ; };
  // Asserted, because what follows dereferences the data module and the main window that a
  // finished start leaves behind.
  ASSERT_TRUE(startup->Prepare()) << answers.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join(",").toStdString();
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();

  EXPECT_EQ(DMMain, startup->DataModule.get());
  EXPECT_EQ(DMMain->GConnectedDataBase, DatabaseNames::FirstCompany());
  EXPECT_EQ(DMMain->MainADOConnection.databaseName(), DatabaseNames::FirstCompany());
  EXPECT_EQ(s_Tolvane_DBName, DatabaseNames::FirstCompany());
  // The name stays empty because it is taken from a choice in the company list, and here nothing
  // was chosen.
  EXPECT_EQ(s_Default_CompanyName, "");
  // the largest year name, whatever its code
  EXPECT_EQ(DMMain->sFinancialYear_Code, "1");
  EXPECT_EQ(DMMain->sFinancialYear_Name, "1403");
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(subsystems);
  ASSERT_TRUE(TempTable_OBJ);
  // this computer's seven work tables, beside where their lines came from
  EXPECT_EQ(companyValue("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'TEMPTolvaneDB' AND "
                         "table_name <> 'tbl_workorigin'"),
            "7");
  // the footer, and no menu before login
  EXPECT_FALSE(startup->MainWindow->lbServerIP->isHidden());
  EXPECT_EQ(startup->MainWindow->lbServerIP->text(), "127.0.0.1");
  EXPECT_EQ(startup->MainWindow->lbCompany->text(), DMMain->sCompamy_Name_ReportTitle);
  // The menu is built with its ten entries but not yet attached to the window, so it cannot be
  // used before a login.
  EXPECT_EQ(startup->MainWindow->menuWidget(), nullptr);
  ASSERT_TRUE(startup->Menu);
  EXPECT_EQ(startup->MainWindow->MainMenuTolvane->actions().size(), 10);
  // the update's leftovers are gone; the swap script of the running build stays
  EXPECT_FALSE(QFile::exists(AppPaths::programDir() + "/Tolvane.bat"));
  EXPECT_FALSE(QFile::exists(AppPaths::programDir() + "/NuvestaUpdate.zip"));
  EXPECT_TRUE(QFile::exists(AppPaths::programDir() + "/Kelvaro.sh"));

  // the framework's hooks: the filter's main window and the designer's right
  startup->ShowMainWindow();
  EXPECT_FALSE(startup->Splash->isVisible());
  EXPECT_EQ(TMainFilter::MainWindowRect(), startup->MainWindow->frameGeometry());
  // Set by hand in place of a login. The right to design is looked up for the current user at the
  // time of the call, so changing the id is enough to change the answer.
  Security_OBJ->sUSER_ID = "1";  // the administrator
  EXPECT_TRUE(ReportUi::checkDesignAccess());
  // User 7 has ISADMIN 0, which must be refused with a message and not just a silent false.
  TADO().ExecuteSQLCmd("INSERT INTO tbl_Users (UserID, UserName, Password, ISADMIN) VALUES (7, :n, :p, 0)",
                       DMMain->MainADOConnection, {{"n", "clerk"}, {"p", "x"}});
  Security_OBJ->sUSER_ID = "7";
  EXPECT_FALSE(ReportUi::checkDesignAccess());
  EXPECT_EQ(answers.last(), "شما مجاز به استفاده از این قسمت نمی باشید");
}

// EAbort is the one failure of the update check that stops the start. Another exception, as in the
// test above, is swallowed and the start goes on.
TEST_F(StartupTest, AnUpdateUnderWayEndsStartUp) {
  makeInstallation({{1, 1403}});
  UnexpectedDialogs dialogs;
  startup = std::make_unique<TStartup>();
  // the update check started the swap script, which waits for this program
  startup->UpdateCheck = [](QProgressBar*) { throw EAbort(); };
  EXPECT_FALSE(startup->Prepare());
  // The end is silent: neither a window nor a message may hold the program open while the swap
  // script waits for it.
  EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join(",").toStdString();
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
  EXPECT_FALSE(startup->Splash->isVisible());
  EXPECT_FALSE(startup->MainWindow->isVisible());
  // no later step ran: the company's properties were not loaded
  EXPECT_EQ(startup->MainWindow->lbCompany->text(), "");
}

TEST_F(StartupTest, AChosenCompanyNamesAnUnnamedCompanyAndACancelledListEnds) {
  // The third argument leaves the company row without a name, so that a name found there later can
  // have come from the list alone.
  makeInstallation({{1, 1403}}, false, true);
  {
    // The list needs a row before the start, since an empty one opens the first company without
    // asking. The block closes the connection again before the program runs.
    TADOConnection c;
    ASSERT_TRUE(c.open(TestServer::get().params(DatabaseNames::Companies())));
    TADO().ExecuteSQLCmd("INSERT INTO tbl_Companies (ID, CompanyName, DBName) VALUES (1, 'شرکت آلفا', :d)", c,
                         {{"d", DatabaseNames::FirstCompany()}});
  }
  // cancelled: the program ends
  shelltest::WhenModal<TfrmSelectCompany>([](TfrmSelectCompany* f) { f->N2->trigger(); });
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  EXPECT_FALSE(startup->Prepare());
  // Cancelling must not write the list's name into the company.
  EXPECT_EQ(companyValue("SELECT CompanyName FROM tbl_Company"), "");
  // Destroyed explicitly, because the assignment below builds the new TStartup before it frees the
  // old one, and two would then exist at once.
  startup.reset();

  // chosen: the company row without a name takes the list's name
  bool splashGone = false;
  // Registered again for the second start, this time entering the listed company.
  shelltest::WhenModal<TfrmSelectCompany>([&](TfrmSelectCompany* f) {
    splashGone = !startup->Splash->isVisible();
    f->btnEnterDB->click();
  });
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  ASSERT_TRUE(startup->Prepare()) << answers.texts().join(" | ").toStdString();
  EXPECT_TRUE(splashGone);
  EXPECT_EQ(s_Default_CompanyName, "شرکت آلفا");
  EXPECT_EQ(companyValue("SELECT CompanyName FROM tbl_Company"), "شرکت آلفا");
}

TEST_F(StartupTest, ACompanyWithoutAYearAsksForTheFirstOneWhichBecomesTheWorkingYear) {
  makeInstallation({});
  // The clock is fixed because the dialog proposes the year of today's date: 2 August 2024 falls
  // in 1403, which the handler expects in edYear.
  hooks.install(&DateClock::setToday, QDate(2024, 8, 2));  // 1403/05/12
  int asked = 0;
  shelltest::WhenModal<TfrmMakeYear>([&](TfrmMakeYear* f) {
    ++asked;
    EXPECT_EQ(f->edYear->value(), 1403);
    EXPECT_FALSE(startup->Splash->isVisible());  // closed before the dialog
    f->btnOK->click();
  });
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  const bool ok = startup->Prepare();
  ASSERT_TRUE(ok) << answers.texts().join(" | ").toStdString();
  // One question is enough: the year just made is taken as the working year without a second
  // dialog.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(DMMain->sFinancialYear_Name, "1403");
  EXPECT_EQ(companyValue("SELECT count(*) FROM tbl_FinancialYears"), "1");

  // cancelled on another start: the program ends
  startup.reset();
  TADOConnection c;
  ASSERT_TRUE(c.open(TestServer::get().params(DatabaseNames::FirstCompany())));
  // Without this the second start would find the year made by the first one and ask nothing.
  TADO().ExecuteSQLCmd("DELETE FROM tbl_FinancialYears", c);
  shelltest::WhenModal<TfrmMakeYear>([](TfrmMakeYear* f) { f->btnCancel->click(); });
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  EXPECT_FALSE(startup->Prepare());
  EXPECT_FALSE(startup->Splash->isVisible());
}

// The first company of an installation has no name: start-up asks for it
// before its first year, refuses an empty one, and going back ends the start.
TEST_F(StartupTest, AnUnnamedCompanyIsNamedBeforeItsFirstYear) {
  // No year and no name, so the start has two questions to ask and their order can be seen.
  makeInstallation({}, false, true);
  hooks.install(&DateClock::setToday, QDate(2024, 8, 2));  // 1403/05/12
  QStringList order;
  shelltest::WhenModal<TfrmCompany>([&](TfrmCompany* f) {
    order << "company";
    EXPECT_FALSE(startup->Splash->isVisible());
    // Keyboard focus is reported for the active window alone, so the dialog has to become active
    // before the focus is checked.
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(QApplication::focusWidget(), f->edCompany);
    // The refused click must leave the dialog open with one message, so the user can type a name
    // and try again.
    f->btnOK->click();  // no name yet
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(answers.texts(), QStringList{TfrmNEWCompamyDB::MsgNameMissing()});
    // The blanks at both ends are there to be trimmed: the stored name and the footer are compared
    // with the bare text below.
    f->edCompany->setText("  فروشگاه ستاره  ");
    f->btnOK->click();
    // Registered after the name was accepted, so a year dialog that opened too early would find no
    // handler waiting for it.
    shelltest::WhenModal<TfrmMakeYear>([&](TfrmMakeYear* y) {
      order << "year";
      y->btnOK->click();
    });
  });
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  ASSERT_TRUE(startup->Prepare()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(order, QStringList({"company", "year"}));
  EXPECT_EQ(companyValue("SELECT CompanyName FROM tbl_Company"), "فروشگاه ستاره");
  EXPECT_EQ(startup->MainWindow->lbCompany->text(), "فروشگاه ستاره");

  // unnamed again and the dialog left: the program ends before the year
  startup.reset();
  {
    TADOConnection c;
    ASSERT_TRUE(c.open(TestServer::get().params(DatabaseNames::FirstCompany())));
    // Both the name and the year are taken away, which puts the company back to where the first
    // start found it.
    TADO().ExecuteSQLCmd("UPDATE tbl_Company SET CompanyName = ''", c);
    TADO().ExecuteSQLCmd("DELETE FROM tbl_FinancialYears", c);
  }
  shelltest::WhenModal<TfrmCompany>([](TfrmCompany* f) { f->btnCancel->click(); });
  UnexpectedDialogs dialogs;
  // The company dialog is expected and closed by the handler above. A year dialog is not allowed,
  // so one that opened would be closed and listed in seen.
  dialogs.allow("TfrmCompany");
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  EXPECT_FALSE(startup->Prepare());
  EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join(",").toStdString();
  // Still none: leaving the name dialog must end the start before a year is made.
  EXPECT_EQ(companyValue("SELECT count(*) FROM tbl_FinancialYears"), "0");
}

namespace {
// Records the texts the waiting window shows while it lives.
struct WaitingTexts {
  QStringList shown;
  // The observer is also told when the window goes away; those calls carry on = false and are
  // skipped, so shown holds one text for each time it was put up.
  WaitingTexts() {
    WaitingNotice::SetObserver([this](const QString& text, bool on) {
      if (on) shown << text;
    });
  }
  // The observer holds this object's address, so it must be removed before the object is gone.
  ~WaitingTexts() { WaitingNotice::SetObserver({}); }
};
}  // namespace

// A company the previous program made is brought up to this program's
// scripts under the waiting window, and the start goes on with it.
TEST_F(StartupTest, AnOlderCompanyIsUpgradedUnderTheWaitingWindowAndTheStartGoesOn) {
  shelltest::InstallScripts();
  makeInstallation({{1, 1403}}, true);
  // a function of the module the older company lacks
  const QString lacking = testsupport::functionsMadeBy(
      DatabaseScripts::moduleFiles(KELVARO_SOURCE_DIR "/database", DatabaseScripts::Kind::Company).last()).value(0);
  // value(0) gives an empty string when the module defines no function, and the search below would
  // then prove nothing.
  ASSERT_FALSE(lacking.isEmpty());
  // Asks over a new connection at each call, once before and once after the upgrade. A failed
  // connection counts as false, which the later check for true would reveal.
  const auto has = [&] {
    TADOConnection c;
    if (!c.open(TestServer::get().params(DatabaseNames::FirstCompany()))) return false;
    TADOQuery q;
    q.Open(c, "SELECT count(*) AS n FROM pg_proc WHERE proname = :p", {{"p", lacking}});
    return q.FieldByName("n").AsInteger() > 0;
  };
  // Shows that the older company really lacks the function, so finding it afterwards is the work
  // of the upgrade.
  EXPECT_FALSE(has());
  // Must exist before Prepare, as the texts are caught while they are shown and cannot be asked
  // for later.
  WaitingTexts waiting;
  UnexpectedDialogs dialogs;
  startup = std::make_unique<TStartup>();
  startup->UpdateCheck = [](QProgressBar*) {};
  ASSERT_TRUE(startup->Prepare()) << answers.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join(",").toStdString();
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(waiting.shown, QStringList{"درحال به روز رسانی پایگاه داده"});  // the company list was up to date
  EXPECT_EQ(companyValue("SELECT ProgramVersion FROM tbl_DBVersion"), QStringLiteral(KELVARO_VERSION));
  EXPECT_TRUE(has());
  EXPECT_EQ(DMMain->sFinancialYear_Name, "1403");
}

// A company the program must not write into, or whose upgrade fails, ends
// the start-up with the reason; the company stays as it was.
TEST_F(StartupTest, ACompanyThatCannotBeBroughtUpToDateEndsTheStartWithTheReason) {
  // The scripts are copied into the program folder so that a broken module can be added without
  // touching the source folder.
  const QString scripts = programDir->path() + "/NULLSQL";
  testsupport::copyFolder(KELVARO_SOURCE_DIR "/database", scripts);
  const struct {
    const char* what;
    bool older;
    const char* prepare;  // on the company
    const char* badModule;
    // Compared with the beginning of the shown text. For the failing case it is just the first
    // line of MsgFailed, because the lines after it carry the actual error, for which "x" is a
    // placeholder.
    QString message;
    // An empty text is contained in any message, so the newer company is checked by its beginning
    // alone.
    const char* names;  // the script the message names
  } cases[] = {
      {"newer", false, "UPDATE tbl_DBVersion SET ProgramVersion = '99.0.0.0'", nullptr,
       DatabaseUpgrade::MsgNewer(DatabaseNames::FirstCompany()), ""},
      {"failing", true, nullptr, "company/modules/399_test_bad.sql",
       DatabaseUpgrade::MsgFailed(DatabaseNames::FirstCompany(), "x").section('\n', 0, 0), "399_test_bad.sql: "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    makeInstallation({{1, 1403}}, k.older);
    if (k.prepare) {
      TADOConnection c;
      ASSERT_TRUE(c.open(TestServer::get().params(DatabaseNames::FirstCompany())));
      TADO().ExecuteSQLCmd(k.prepare, c);
    }
    // The newer case gets a path that is never written, so the removal at the end of the loop
    // finds nothing to delete.
    QFile bad(scripts + "/" + (k.badModule ? k.badModule : "company/modules/399_test_none.sql"));
    if (k.badModule) {
      ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
      // The parameter list is never closed, so the server rejects the script with a syntax error.
      bad.write("CREATE FUNCTION FUN_TestBad( RETURNS integer;\n");
      bad.close();
    }
    // A fingerprint of the company: version, hash of the modules and number of functions. The same
    // two queries run after the failed start and must give the same text, which shows that a
    // half-done upgrade was rolled back.
    const QString before = companyValue("SELECT ProgramVersion || ' ' || ModulesHash FROM tbl_DBVersion") +
                           companyValue("SELECT count(*) FROM pg_proc");
    WaitingTexts waiting;
    startup = std::make_unique<TStartup>();
    int updates = 0;
    startup->UpdateCheck = [&](QProgressBar*) { ++updates; };
    EXPECT_FALSE(startup->Prepare());
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_TRUE(answers.entries[0].text.startsWith(k.message)) << answers.entries[0].text.toStdString();
    EXPECT_TRUE(answers.entries[0].text.contains(k.names)) << answers.entries[0].text.toStdString();
    EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
    EXPECT_FALSE(startup->Splash->isVisible());
    EXPECT_EQ(updates, 0);  // no later step ran
    // The newer company is refused before any upgrade begins, so the waiting window appears for
    // the older one alone.
    EXPECT_EQ(waiting.shown, k.older ? QStringList{"درحال به روز رسانی پایگاه داده"} : QStringList{});
    EXPECT_EQ(companyValue("SELECT ProgramVersion || ' ' || ModulesHash FROM tbl_DBVersion") +
                  companyValue("SELECT count(*) FROM pg_proc"),
              before);
    // the next case starts afresh
    startup.reset();
    answers.entries.clear();
    QFile::remove(bad.fileName());
    // The next round creates databases under the same names, which fails while the old ones exist.
    // The start-up is destroyed first because PostgreSQL does not normally drop a database that
    // still has connections.
    shelltest::DropDatabases(shelltest::ServerDatabases(names->prefix()));
  }
}
