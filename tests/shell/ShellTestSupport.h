#pragma once
// Helpers shared by the shell's tests: driving modal dialogs, the program-end
// recorder, and a database-name prefix of each test's own.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/AppPaths.h"
#include "databases/DatabaseNames.h"
#include "db/TADO.h"
#include "launcher/ProgramEnd.h"

namespace shelltest {

// Runs fn on the first modal window of class T that becomes active (polling
// from the event loop, so it also works inside a nested exec()). Fails the
// test and closes whatever is modal when none comes within the time.
template <class T>
void WhenModal(std::function<void(T*)> fn, int timeoutMs = 10000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, fn, timeoutMs] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      fn(w);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "expected modal window " << T::staticMetaObject.className() << " did not open";
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    }
  });
  timer->start();
}

// A TCP port on this computer where nothing listens.
inline int ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const int port = probe.serverPort();
  probe.close();
  return port;
}

// Records program-end requests instead of leaving the event loop.
struct ProgramEndRecorder {
  int requests = 0;
  testsupport::HookGuard hooks;
  ProgramEndRecorder() {
    ProgramEnd::Reset();
    hooks.install(&ProgramEnd::SetAction, [this] { ++requests; });
  }
  ~ProgramEndRecorder() {
    hooks.Restore();
    ProgramEnd::Reset();
  }
};

// Runs one statement on the test server's maintenance database.
inline void ServerExec(const QString& sql) {
  TADOConnection c;
  TDbError err;
  if (!c.open(testsupport::TestServer::get().params(QStringLiteral("postgres")), &err)) {
    ADD_FAILURE() << err.text().toStdString();
    return;
  }
  const QString failure = testsupport::tryExec(c, sql);
  if (!failure.isEmpty()) ADD_FAILURE() << sql.toStdString() << ": " << failure.toStdString();
}

inline QStringList ServerDatabases(const QString& prefix) {
  TADOConnection c;
  QStringList names;
  if (!c.open(testsupport::TestServer::get().params(QStringLiteral("postgres")))) return names;
  return testsupport::queryRows(c, QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, :p) ORDER BY datname"),
                               {{QStringLiteral("p"), prefix}});
}

inline void DropDatabases(const QStringList& names) {
  for (const QString& n : names)
    ServerExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TADO::quoteIdentifier(n)));
}

// The database scripts installed beside the test's program folder.
inline void InstallScripts() {
  QFile::link(QStringLiteral(KELVARO_SOURCE_DIR "/database"), AppPaths::programDir() + QStringLiteral("/NULLSQL"));
}

// A database-name prefix of this test's own; its databases are dropped at the end.
class PrefixedNames {
 public:
  PrefixedNames() {
    static int counter = 0;
    m_prefix = QStringLiteral("s2_%1_%2_").arg(QCoreApplication::applicationPid()).arg(counter++);
    DatabaseNames::SetTestPrefix(m_prefix);
  }
  ~PrefixedNames() {
    DatabaseNames::SetTestPrefix(QString());
    DropDatabases(ServerDatabases(m_prefix));
  }
  const QString& prefix() const { return m_prefix; }

 private:
  QString m_prefix;
};

}  // namespace shelltest
