/*
 * Wraps BEGIN, COMMIT and ROLLBACK, or their savepoint counterparts when the session is already in
 * a transaction, in an object's lifetime.
 */
#include "db/Transaction.h"

#include <libpq-fe.h>

#include <QAtomicInt>

#include "db/PgExec.h"
#include "db/TADOConnection.h"

namespace {
QAtomicInt g_savepoints;

}  // namespace

bool TTransaction::InTransaction(const TADOConnection& conn) {
  PGconn* c = conn.handle();
  if (!c) return false;
  const PGTransactionStatusType st = PQtransactionStatus(c);
  // A failed transaction counts as open too, since it must still be ended before BEGIN can start
  // another.
  return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

TTransaction::TTransaction(TADOConnection& conn) : m_conn(conn) {
  if (InTransaction(conn)) {
    m_savepoint = QStringLiteral("kelvaro_sp_%1").arg(g_savepoints.fetchAndAddRelaxed(1));
    run(QStringLiteral("SAVEPOINT ") + m_savepoint);
  } else {
    run(QStringLiteral("BEGIN"));
  }
  // Reached only if the opening statement succeeded.
  m_active = true;
}

TTransaction::~TTransaction() {
  if (!m_active) return;
  try {
    Rollback();
  } catch (...) {
    // a lost connection has nothing left to roll back
  }
}

void TTransaction::run(const QString& sql) { PgExec::exec(m_conn, sql); }

void TTransaction::Commit() {
  if (!m_active) return;
  m_active = false;  // a failed COMMIT has ended the transaction on the server too
  run(Nested() ? QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint : QStringLiteral("COMMIT"));
}

void TTransaction::Rollback() {
  if (!m_active) return;
  // Cleared before running, so a rollback that throws is not tried again by the destructor.
  m_active = false;
  if (Nested()) {
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
    // Rolling back to a savepoint leaves it defined, so it is released as well.
    run(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
  } else {
    run(QStringLiteral("ROLLBACK"));
  }
}
