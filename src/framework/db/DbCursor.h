#pragma once
#include <QByteArray>
#include <QString>

#include "db/PgExec.h"

class TADOConnection;

// A server-side cursor over one query, read forward in blocks. It lives in
// the connection's transaction, or in one of its own (begun with the cursor
// and committed when the last row has been read or the cursor is closed).
class TDbCursor {
 public:
  // Declares the cursor and reads the first block, in one round trip.
  TDbCursor(TADOConnection& conn, const QString& sql, const SqlParams& params, int blockRows, PgResult& first);
  ~TDbCursor();
  TDbCursor(const TDbCursor&) = delete;
  TDbCursor& operator=(const TDbCursor&) = delete;

  // The next block; fewer rows than a block means the end (the cursor then closes).
  PgResult fetch();
  bool isOpen() const { return m_open; }
  // Ends the cursor (and its own transaction); errors are the caller's.
  void close();

 private:
  void afterFetch(const PgResult& r);
  TADOConnection& m_conn;
  quint64 m_generation;
  QByteArray m_name;
  int m_blockRows;
  bool m_ownTransaction = false;
  bool m_open = false;
};
