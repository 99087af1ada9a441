#pragma once
#include <QtGlobal>

class TADOConnection;

// A server-wide lock of the session, named by a number, held until the guard
// ends (or the connection drops). Computers sharing a server take turns with it.
class AdvisoryLock {
 public:
  // Waits for the lock (raises when the query fails); with tryOnly it does not
  // wait, and Held() tells whether it was taken.
  AdvisoryLock(TADOConnection& conn, qint64 key, bool tryOnly = false);
  ~AdvisoryLock();
  AdvisoryLock(const AdvisoryLock&) = delete;
  AdvisoryLock& operator=(const AdvisoryLock&) = delete;

  bool Held() const { return m_held; }

  // Keys of the program's locks.
  static constexpr qint64 kMakeDatabases = 0x4B4C565201;  // making databases on the server
  static constexpr qint64 kCompanyList = 0x4B4C565202;    // adding and pruning company rows

 private:
  TADOConnection& m_conn;
  qint64 m_key;
  bool m_held = false;
};
