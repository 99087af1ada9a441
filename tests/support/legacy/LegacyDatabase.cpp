/*
 * Clones a template database, changes or dumps the clone, and drops it with its object. Creating
 * and dropping go through the "postgres" database, since a database cannot be dropped from a
 * connection to itself. Errors become test failures and are not thrown, which lets the destructor
 * use the same path.
 */
#include "LegacyDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "db/TADO.h"

namespace testsupport {
namespace {
QAtomicInt g_counter;

void runOn(const QString& database, const QString& sql) {
  TADOConnection c;
  TDbError err;
  if (!c.open(TestServer::get().params(database), &err)) {
    ADD_FAILURE() << "cannot reach " << database.toStdString() << ": " << err.text().toStdString();
    return;
  }
  const QString failure = tryExec(c, sql);
  if (!failure.isEmpty()) ADD_FAILURE() << sql.toStdString() << ": " << failure.toStdString();
}
}  // namespace

LegacyDatabase::LegacyDatabase(const QString& templateName) {
  // Process id and counter keep test programs running side by side, and several objects in one of
  // them, apart: the third object of process 4321 is "db_94321002". Such a name needs no quoting
  // in SQL.
  m_name = QStringLiteral("db_9%1%2")
               .arg(QCoreApplication::applicationPid())
               .arg(g_counter.fetchAndAddRelaxed(1), 3, 10, QLatin1Char('0'));
  runOn(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                        .arg(m_name, TADO::quoteIdentifier(templateName)));
}

LegacyDatabase::~LegacyDatabase() {
  // FORCE ends sessions still open on the database, which would otherwise block the drop. IF
  // EXISTS keeps a failed creation from being reported a second time here.
  runOn(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

void LegacyDatabase::exec(const QString& sql) { runOn(m_name, sql); }

QString LegacyDatabase::dump() const { return dumpDatabase(m_name); }

TADOConnection::Params legacyParams(const QString& database, const QString& password) {
  TADOConnection::Params p = TestServer::get().params(database);
  p.user = QStringLiteral("TolvaneUser");
  p.password = password;
  return p;
}

QString dumpDatabase(const QString& database) {
  const TestServer& s = TestServer::get();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password travels in the environment, and --no-password makes pg_dump fail at once where it
  // would otherwise wait at a prompt.
  env.insert(QStringLiteral("PGPASSWORD"), s.password);
  p.setProcessEnvironment(env);
  QString exe = QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump");
  if (!QFile::exists(exe)) exe = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
  p.start(exe, {QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                s.user, QStringLiteral("--no-password"), database});
  // The wait also returns false when the program could not be started, so a missing pg_dump ends
  // here too.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pg_dump of " << database.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  // pg_dump marks its script with a new random key each time; the key is no content.
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  lines.removeIf([](const QString& l) {
    return l.startsWith(QLatin1String("\\restrict ")) || l.startsWith(QLatin1String("\\unrestrict "));
  });
  return lines.join(QLatin1Char('\n'));
}

}  // namespace testsupport
