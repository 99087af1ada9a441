#include "db/DbErrors.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <QVariant>

#include "core/Exceptions.h"

namespace DbErrors {

QString sqlState(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  return code.size() == 5 ? code : QString();
}

PGconn* pgConnection(const QSqlDatabase& db) {
  if (!db.isValid() || !db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  // the driver's handle is registered under the struct's own name
  if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.data());
}

static bool socketDead(const QSqlDatabase& db) {
  PGconn* conn = pgConnection(db);
  return conn != nullptr && PQstatus(conn) == CONNECTION_BAD;
}

bool isConnectionLost(const QSqlError& e, const QSqlDatabase& db) {
  const QString state = sqlState(e);
  if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
      state == QLatin1String("57P02") || state == QLatin1String("57P03"))
    return true;
  if (e.type() == QSqlError::ConnectionError) return true;
  return socketDead(db);
}

static QString messageOf(const QSqlError& e) {
  // The server's primary message (first line, without its severity prefix) is
  // what callers and users see; a Persian text raised by a server object stays intact.
  QString m = e.databaseText().trimmed();
  if (m.isEmpty()) m = e.driverText().trimmed();
  m = m.section(QLatin1Char('\n'), 0, 0).trimmed();
  for (const char* prefix : {"ERROR:", "FATAL:", "PANIC:"}) {
    if (m.startsWith(QLatin1String(prefix))) {
      m = m.mid(int(qstrlen(prefix))).trimmed();
      break;
    }
  }
  return m;
}

void raise(const QSqlError& e, const QSqlDatabase& db) {
  const QString text = messageOf(e);
  if (isConnectionLost(e, db)) throw EConnectionLost(text, sqlState(e));
  throw EDatabaseError(text, sqlState(e));
}

}  // namespace DbErrors
