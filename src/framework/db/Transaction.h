#pragma once
#include <QString>

class TADOConnection;

// One unit of work on a connection: all or nothing. The first transaction on a
// connection issues BEGIN; one opened while another is open becomes a
// savepoint inside it. Leaving the scope without Commit() rolls back (never
// throws from the destructor).
class TTransaction {
 public:
  explicit TTransaction(TADOConnection& conn);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  void Commit();
  void Rollback();
  bool Active() const { return m_active; }
  bool Nested() const { return !m_savepoint.isEmpty(); }

  // True while the connection's server session is inside a transaction.
  static bool InTransaction(const TADOConnection& conn);

 private:
  void run(const QString& sql);
  TADOConnection& m_conn;
  QString m_savepoint;
  bool m_active = false;
};
