#pragma once
// A database server of a test's own, started with settings of its own (a
// small shop's: few connections, so a small shared lock table), holding a
// copy of a database of the run's test server. Stopped and removed with the
// object. Loopback only, on a port of its own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

#include "TestEnv.h"

namespace salestest {

class SmallServer {
 public:
  // settings: server options, "-c max_connections=50" and the like.
  explicit SmallServer(const QString& settings) {
    if (!m_dir.isValid()) {
      fail("no temporary folder");
      return;
    }
    m_bin = binFolder();
    if (m_bin.isEmpty()) {
      fail("no PostgreSQL programs");
      return;
    }
    if (geteuid() == 0 && !run("chown", {"postgres", m_dir.path()})) {
      fail("chown");
      return;
    }
    if (!asOwner(m_bin + "/initdb", {"-D", data(), "-U", "postgres", "--auth=trust", "--encoding=UTF8",
                                     "--locale=C.UTF-8"})) {
      fail("initdb");
      return;
    }
    // A port below those the system gives outgoing connections (32768 up), of
    // which a busy test run holds many; one taken all the same is tried again.
    for (int attempt = 0; attempt < 20 && !m_started; ++attempt) {
      m_port = 20000 + int(QRandomGenerator::global()->bounded(12000));
      m_started = asOwner(m_bin + "/pg_ctl",
                          {"-D", data(), "-l", m_dir.path() + "/server.log", "-w", "-t", "30", "start", "-o",
                           // TCP only: a socket under a long temporary folder passes the
                           // length a socket's path may have, and the server will not start
                           QStringLiteral("-p %1 -c unix_socket_directories= -c listen_addresses=127.0.0.1 "
                                          "-c fsync=off -c synchronous_commit=off -c full_page_writes=off %2")
                               .arg(m_port)
                               .arg(settings)});
    }
    // a port in use refused an attempt before: that is no failure now
    if (m_started) m_error.clear();
    else m_error += "\n" + serverLog();
  }
  ~SmallServer() {
    if (m_started) asOwner(m_bin + "/pg_ctl", {"-D", data(), "-m", "immediate", "stop"});
  }
  SmallServer(const SmallServer&) = delete;
  SmallServer& operator=(const SmallServer&) = delete;

  // Empty when it runs, else what failed.
  const QString& error() const { return m_error; }

  TADOConnection::Params params(const QString& database) const {
    TADOConnection::Params p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_port;
    p.user = QStringLiteral("postgres");
    p.database = database;
    p.applicationName = QStringLiteral("KelvaroFixture");
    return p;
  }

  // Copies database `name` of the run's test server here under the same name.
  bool copy(const QString& name) {
    const testsupport::TestServer& from = testsupport::TestServer::get();
    if (!run(m_bin + "/createdb", {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", name}))
      return false;
    QProcess dump, restore;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", from.password);
    dump.setProcessEnvironment(env);
    dump.setStandardOutputProcess(&restore);
    dump.start(m_bin + "/pg_dump", {"-h", from.host, "-p", QString::number(from.port), "-U", from.user,
                                    "--no-owner", "--no-privileges", name});
    restore.start(m_bin + "/psql", {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres",
                                    "-v", "ON_ERROR_STOP=1", "-d", name});
    const bool dumped = dump.waitForFinished(120000) && dump.exitCode() == 0;
    const bool restored = restore.waitForFinished(120000) && restore.exitCode() == 0;
    if (!dumped || !restored)
      m_error = QString::fromUtf8(dump.readAllStandardError() + restore.readAllStandardError());
    return dumped && restored;
  }

 private:
  QString data() const { return m_dir.path() + "/data"; }
  // The end of the server's log: why it did not start.
  QString serverLog() const {
    QFile log(m_dir.path() + "/server.log");
    if (!log.open(QIODevice::ReadOnly)) return QString();
    const QByteArray all = log.readAll();
    return QString::fromUtf8(all.right(2000));
  }
  void fail(const QString& what) {
    if (m_error.isEmpty()) m_error = what;
  }
  static QString binFolder() {
    for (const QString& d : QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      if (QFileInfo::exists("/usr/lib/postgresql/" + d + "/bin/initdb")) return "/usr/lib/postgresql/" + d + "/bin";
    QProcess p;
    p.start("pg_config", {"--bindir"});
    p.waitForFinished();
    const QString bin = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return QFileInfo::exists(bin + "/initdb") ? bin : QString();
  }
  bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) m_error = program + ": " + QString::fromUtf8(p.readAllStandardError()).trimmed();
    return ok;
  }
  // The server refuses to run as root: as the postgres user then.
  bool asOwner(const QString& program, const QStringList& args) {
    if (geteuid() != 0) return run(program, args);
    return run("runuser", QStringList{"-u", "postgres", "--", program} + args);
  }

  QTemporaryDir m_dir;
  QString m_bin;
  QString m_error;
  int m_port = 0;
  bool m_started = false;
};

}  // namespace salestest
