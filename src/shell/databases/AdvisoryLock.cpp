/*
 * Runs PostgreSQL's session-level advisory lock as a scope guard: the constructor takes the lock
 * and the destructor gives it back on the same connection, which must therefore outlive the guard.
 */
#include "databases/AdvisoryLock.h"

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"

AdvisoryLock::AdvisoryLock(TADOConnection& conn, qint64 key, bool tryOnly) : m_conn(conn), m_key(key) {
  TADOQuery q;
  q.Open(m_conn,
         tryOnly ? QStringLiteral("SELECT pg_try_advisory_lock(:k) AS held")
                 : QStringLiteral("SELECT pg_advisory_lock(:k), true AS held"),
         {{QStringLiteral("k"), m_key}});
  m_held = q.FieldByName(QStringLiteral("held")).AsBoolean();
}

AdvisoryLock::~AdvisoryLock() {
  // A try that took nothing has nothing to give back, and the server frees a session's locks
  // itself once the connection is gone.
  if (!m_held || !m_conn.connected()) return;
  try {
    TADO().ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_unlock(:k)"), m_conn, {{QStringLiteral("k"), m_key}});
  } catch (const Exception&) {
    // a failure leaves the lock to the session's end
  }
}
