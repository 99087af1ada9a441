#pragma once
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

// The statements the test server logged (log_statement = all), read from its
// log file from the moment this object was made. Each entry is "LOG: ..." or
// "DETAIL: ..." (a statement's bound values: "parameters: $1 = '...'"), with
// the continuation lines of a statement over several lines.
class StatementLog {
 public:
  // Also switches statement logging on for the database (in case the server
  // was started without it), through the server's superuser on its socket.
  explicit StatementLog(const QString& dbName = QString());
  bool ready() const { return m_ready; }
  const QString& error() const { return m_error; }

  // What one session (server process id) logged since then, in order.
  QStringList statements(qint64 pid);

  // The server's log file.
  static QString path();

 private:
  bool m_ready = false;
  QString m_error;
  QFile m_log;
  qint64 m_start = 0;
};

}  // namespace testsupport
