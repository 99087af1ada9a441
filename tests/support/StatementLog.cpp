/*
 * Reads back from the server's log what a given session executed. The constructor can turn logging
 * on for a database and then remembers the end of the log; statements later reads from there on
 * and keeps the entries of one process id. PostgreSQL applies the database setting to sessions
 * begun afterwards, so make the object before the session to be watched connects.
 */
#include "StatementLog.h"

#include <QRegularExpression>

#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/TADO.h"

namespace testsupport {

QString StatementLog::path() { return TestServer::dir() + QStringLiteral("/server.log"); }

StatementLog::StatementLog(const QString& dbName) {
  QFile env(TestServer::dir() + QStringLiteral("/conn.env"));
  if (!env.open(QIODevice::ReadOnly)) {
    m_error = QStringLiteral("no test server");
    return;
  }
  QString socket, port;
  for (const QString& line : QString::fromUtf8(env.readAll()).split('\n')) {
    if (line.startsWith("socket=")) socket = line.mid(7);
    if (line.startsWith("port=")) port = line.mid(5);
  }
  m_ready = true;
  if (!dbName.isEmpty()) {
    TADOConnection su;
    TADOConnection::Params p;
    p.host = socket;
    p.port = port.toInt();
    p.user = QStringLiteral("postgres");
    p.database = QStringLiteral("postgres");
    p.applicationName = QStringLiteral("KelvaroFixture");
    TDbError err;
    if (su.open(p, &err)) {
      m_error = tryExec(su, QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(TADO::quoteIdentifier(dbName)));
      m_ready = m_error.isEmpty();
    } else {
      m_error = err.text();
      m_ready = false;
    }
  }
  m_log.setFileName(path());
  // Measured after the ALTER DATABASE, so what was logged before this point is skipped.
  m_start = m_log.size();
}

QStringList StatementLog::statements(qint64 pid) {
  QStringList out;
  if (!m_log.open(QIODevice::ReadOnly)) return out;
  m_log.seek(m_start);
  const QStringList lines = QString::fromUtf8(m_log.readAll()).split('\n');
  m_log.close();
  // "date time zone [pid] <program> LEVEL:  text"
  static const QRegularExpression head(
      QStringLiteral(R"(^\d{4}-\d\d-\d\d [\d:.]+ \S+ \[(\d+)\] (?:<[^>]*> )?(\w+):\s+(.*)$)"));
  // Continuation lines carry no process id, so they belong to the last heading seen; those after
  // another session's heading are dropped.
  bool ours = false;
  for (const QString& line : lines) {
    const auto m = head.match(line);
    if (m.hasMatch()) {
      ours = m.captured(1).toLongLong() == pid;
      if (ours) out << m.captured(2) + ": " + m.captured(3);
    } else if (ours && !out.isEmpty()) {
      out.last() += '\n' + line;  // a statement over several lines
    }
  }
  return out;
}

}  // namespace testsupport
