/*
 * Guards a libpq cancel handle with a mutex, so one thread can stop a statement another is
 * running.
 */
#include "db/TDbCancel.h"

#include <libpq-fe.h>

#include "db/TADOConnection.h"

TDbCancel::~TDbCancel() { Disarm(); }

void TDbCancel::Arm(TADOConnection& conn) {
  QMutexLocker lock(&m_mutex);
  if (m_cancel) PQfreeCancel(m_cancel);
  m_cancel = conn.handle() ? PQgetCancel(conn.handle()) : nullptr;
}

void TDbCancel::Disarm() {
  QMutexLocker lock(&m_mutex);
  if (m_cancel) PQfreeCancel(m_cancel);
  m_cancel = nullptr;
}

bool TDbCancel::Cancel() {
  QMutexLocker lock(&m_mutex);
  // Set even when nothing is armed, and not reset by Arm or Disarm, so an early cancel is
  // remembered.
  m_cancelled = true;
  if (!m_cancel) return false;
  char err[256];
  return PQcancel(m_cancel, err, sizeof err) == 1;
}

bool TDbCancel::Cancelled() const {
  QMutexLocker lock(&m_mutex);
  return m_cancelled;
}
