// Times the program's start-up against a warm database: from the first step
// (the single-instance guard) to the login dialog on the screen, through the
// company, the connections, the scratch tables, the working year and the main
// window. Target: under two seconds.
//
// Run from the build folder: bench/bench_startup [--repeat N] [--conn DIR/conn.env --database NAME]
// Without --conn it starts the throwaway test database server when none is
// running and starts on an empty company; with it, the company is a copy of
// the given database on that server (bench/run passes its million-line company).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "BenchConnection.h"
#include "TestEnv.h"
#include "core/AppPaths.h"
#include "databases/DatabaseNames.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "launcher/ProgramEnd.h"
#include "security/TfrmLogin.h"
#include "startup/TSingleInstance.h"
#include "startup/TStartup.h"

using testsupport::TestServer;

namespace {
// The server the start-up talks to: the test server, or the one of --conn.
TestServer g_server;

void serverExec(const QString& sql) {
  TADOConnection c;
  if (!c.open(g_server.params(QStringLiteral("postgres")))) return;
  TADO().ExecuteSQLCmd(sql, c);
}

bool readConn(const QString& file) {
  TADOConnection::Params p;
  if (!bench::ReadConnectionFile(file, QString(), &p)) return false;
  g_server.host = p.host;
  g_server.port = p.port;
  g_server.user = p.user;
  g_server.password = p.password;
  return true;
}

// One start: milliseconds until the login dialog is up, or -1.
qint64 oneStart() {
  QElapsedTimer clock;
  qint64 ms = -1;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* login = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget())) {
      ms = clock.elapsed();
      poll.stop();
      login->reject();
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }
  });
  clock.start();
  TStartup startup;
  startup.UpdateCheck = [](QProgressBar*) {};  // no network in a benchmark
  if (!startup.Prepare()) return -1;
  poll.start();
  startup.ShowMainWindow();
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
  QApplication::exec();
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int repeat = 5;
  QString connFile, source;
  for (int i = 1; i + 1 < argc; ++i) {
    const QString a = QString::fromLatin1(argv[i]);
    if (a == QLatin1String("--repeat")) repeat = std::max(1, atoi(argv[i + 1]));
    else if (a == QLatin1String("--conn")) connFile = QString::fromLocal8Bit(argv[i + 1]);
    else if (a == QLatin1String("--database")) source = QString::fromLocal8Bit(argv[i + 1]);
  }

  const QString pgDir = QStringLiteral(KELVARO_TEST_PG_DIR);
  bool started = false;
  if (!connFile.isEmpty()) {
    if (!readConn(connFile) || source.isEmpty()) {
      std::fprintf(stderr, "cannot read the connection file %s, or no --database\n", qPrintable(connFile));
      return 2;
    }
  } else if (!QFile::exists(pgDir + "/conn.env")) {
    if (QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"),
                          {"start", pgDir, QStringLiteral(KELVARO_SOURCE_DIR), QStringLiteral(KELVARO_DBTEMPLATE_TOOL)}) != 0) {
      std::fprintf(stderr, "could not start the test database server\n");
      return 1;
    }
    started = true;
  }
  if (connFile.isEmpty()) g_server = TestServer::get();

  // An installation of its own: a program folder, settings, and the two fixed
  // databases under a prefix, with a year and the administrator's password.
  QTemporaryDir dir;
  AppPaths::setProgramDir(dir.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/registry");
  TSingleInstance::SetLockDir(dir.path() + "/run");
  {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue("Connection/SERVERNAME", "127.0.0.1");
    ini.setValue("Connection/PORT", g_server.port);
    ini.setValue("Connection/LOGIN", g_server.user);
    ini.setValue("Connection/PASSWORD", g_server.password);
  }
  const QString prefix = QStringLiteral("bench_startup_%1_").arg(QCoreApplication::applicationPid());
  DatabaseNames::SetTestPrefix(prefix);
  const QString company = DatabaseNames::FirstCompany();
  const QString companies = DatabaseNames::Companies();
  serverExec("CREATE DATABASE " + TADO::quoteIdentifier(company) + " TEMPLATE " +
             TADO::quoteIdentifier(source.isEmpty() ? QStringLiteral("tpl_company") : source));
  serverExec("CREATE DATABASE " + TADO::quoteIdentifier(companies) + " TEMPLATE tpl_companies");
  {
    TADOConnection c;
    if (c.open(g_server.params(company))) {
      if (source.isEmpty())
        TADO().ExecuteSQLCmd("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
                             "VALUES (1, 1403, 'سال 1403', '1403/01/01', '1403/12/30', '$00FFDC93')", c);
      else {
        TADOQuery n;
        TADO().FillADOQuery(n, "SELECT count(*) FROM tbl_Document_Detail", c);
        std::printf("company: a copy of %s (%s voucher lines)\n", qPrintable(source),
                    qPrintable(n.Value(0, 0).toString()));
      }
      TADO().ExecuteSQLCmd("UPDATE tbl_Users SET Password = 'set' WHERE ISADMIN = 1", c);
      // a company without a name asks for one before the login: the copy has
      // one (the name is the first company row's, which a new company has blank)
      TADO().ExecuteSQLCmd("UPDATE tbl_Company SET CompanyName = 'شرکت نمونه' "
                           "WHERE ID = (SELECT min(ID) FROM tbl_Company) AND btrim(COALESCE(CompanyName, '')) = ''",
                           c);
      TADO().ExecuteSQLCmd("INSERT INTO tbl_Company (CompanyName) SELECT 'شرکت نمونه' "
                           "WHERE NOT EXISTS (SELECT 1 FROM tbl_Company)",
                           c);
    }
  }
  ProgramEnd::SetAction([] {});  // the cancelled login ends nothing here

  int rc = 0;
  const qint64 warm = oneStart();  // warms the server's caches and the program's first-use costs
  QList<qint64> times;
  for (int i = 0; i < repeat && warm >= 0; ++i) {
    ProgramEnd::Reset();
    times << oneStart();
  }
  if (warm < 0 || times.contains(-1)) {
    std::printf("start-up did not reach the login dialog\n");
    rc = 1;
  } else {
    std::sort(times.begin(), times.end());
    std::printf("start-up to the login dialog (warm database): best %lld ms, median %lld ms, first %lld ms "
                "(target under 2000 ms)\n",
                static_cast<long long>(times.first()), static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(warm));
  }

  for (const QString& db : {company, companies})
    serverExec("DROP DATABASE IF EXISTS " + TADO::quoteIdentifier(db) + " WITH (FORCE)");
  if (started) QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"), {"stop", pgDir});
  return rc;
}
