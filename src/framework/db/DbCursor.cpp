/*
 * Reads a query block by block through a PostgreSQL cursor. The constructor declares it and
 * fetches the first block, fetch brings the next ones, and a short block closes it.
 */
#include "db/DbCursor.h"

#include <libpq-fe.h>

#include <QAtomicInt>

#include "db/TADOConnection.h"
#include "db/Transaction.h"

namespace {
// Shared by all cursors, so two open on one connection get different names.
QAtomicInt g_cursors;
}

TDbCursor::TDbCursor(TADOConnection& conn, const QString& sql, const SqlParams& params, int blockRows,
                     PgResult& first)
    : m_conn(conn),
      m_generation(conn.generation()),
      m_name("kelvaro_cur_" + QByteArray::number(g_cursors.fetchAndAddRelaxed(1))),
      m_blockRows(qMax(1, blockRows)) {
  // A cursor declared without WITH HOLD needs a transaction block, so one is begun if the caller
  // has none.
  m_ownTransaction = !TTransaction::InTransaction(conn);
  std::vector<PgExec::Step> steps;
  if (m_ownTransaction) steps.push_back({QStringLiteral("BEGIN"), {}, false, {}});
  steps.push_back({sql, params, true, "DECLARE " + m_name + " NO SCROLL CURSOR FOR "});
  steps.push_back({QString::fromLatin1("FETCH FORWARD %1 FROM %2").arg(m_blockRows).arg(QLatin1String(m_name)),
                   {}, false, {}});
  try {
    std::vector<PgResult> r = PgExec::pipeline(conn, steps);
    m_open = true;
    first = std::move(r.back());
  } catch (...) {
    // The destructor does not run when a constructor throws, so the transaction begun here is
    // ended here.
    if (m_ownTransaction && TTransaction::InTransaction(conn)) {
      try {
        PgExec::exec(conn, QStringLiteral("ROLLBACK"));
      } catch (...) {
      }
    }
    throw;
  }
  afterFetch(first);
}

TDbCursor::~TDbCursor() {
  try {
    close();
  } catch (...) {
    // a lost connection has no cursor left to close
  }
}

void TDbCursor::afterFetch(const PgResult& r) {
  // With blocks of 100, 40 rows mean the end; exactly 100 leave it open, and the next fetch
  // returns none and closes it.
  if (PQntuples(r.get()) < m_blockRows) close();
}

PgResult TDbCursor::fetch() {
  if (!m_open) return PgResult();
  PgResult r = PgExec::exec(m_conn, QString::fromLatin1("FETCH FORWARD %1 FROM %2").arg(m_blockRows).arg(QLatin1String(m_name)));
  afterFetch(r);
  return r;
}

void TDbCursor::close() {
  if (!m_open) return;
  // Cleared first, so a close that throws is not tried again by the destructor.
  m_open = false;
  // a reopened connection is another session: the cursor went with the old one
  if (m_conn.generation() != m_generation || !m_conn.connected()) return;
  if (m_ownTransaction) {
    if (TTransaction::InTransaction(m_conn)) PgExec::exec(m_conn, QStringLiteral("COMMIT"));
  } else {
    PgExec::exec(m_conn, QStringLiteral("CLOSE ") + QLatin1String(m_name));
  }
}
