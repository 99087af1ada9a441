#pragma once
#include <QString>
#include <QVector>

#include "db/SqlParams.h"
#include "ras/TRasRows.h"

class TADO;
class TADOConnection;
class TADOQuery;

// The saved ras lists in the company database (tbl_CheckRasHeader with its
// rows in tbl_CheckRasDetail), on one connection. Every value is bound; every
// change of a list is one transaction.
//
// The list lock: while a user edits a list, his connection holds a session
// advisory lock on the list's number. It is taken with a try-lock, so a second
// connection is refused, and it dies with the connection, so a program that
// ends abnormally leaves no list locked. The header's InUse mirrors it.
class TRasListDb {
 public:
  TRasListDb(TADO& ado, TADOConnection& conn) : m_ado(ado), m_conn(conn) {}

  TADOConnection& Connection() const { return m_conn; }

  // A new list: its number is the largest + 1, taken under a lock inside the
  // insert's transaction; the new list is locked for this connection (InUse 1).
  qint64 NewList(const QString& sComment, const QString& sBaseDate);

  // Takes the list lock without waiting; on success InUse becomes 1. False when
  // another connection holds it.
  bool TryLock(qint64 iListID);
  // True while this connection holds the list lock.
  bool HoldsLock(qint64 iListID);
  // Sets InUse 0 and gives the lock up (nothing when this connection does not hold it).
  void Unlock(qint64 iListID);
  // True when another connection holds the list lock (the lock is not kept).
  bool LockedByAnother(qint64 iListID);

  // The stored rows in entry order, with ToDay as stored.
  QVector<TRasRow> ReadRows(qint64 iListID);
  // The card browser's rows: CheckRasID, Comment, BaseDate, Ras, SumTotal (sum
  // of the amounts), CountChks.
  void FillHeaders(TADOQuery& q);

  // Stores the ras sentence and applies every held row change, in one transaction.
  void SaveList(qint64 iListID, const QString& sRas, const TRasRows& rows);
  // Stores a new base date and comment and rewrites every row's ToDay against
  // it, with the ras sentence of the stored rows, in one transaction.
  void UpdateBaseDate(qint64 iListID, const QString& sBaseDate, const QString& sComment);
  void UpdateComment(qint64 iListID, const QString& sComment);
  // Deletes the list with its rows.
  void DeleteList(qint64 iListID);
  // The rows of a list made by the smart schedule, stored with the header's base
  // date and ras sentence and released (InUse 0), in one transaction.
  void SaveSmartList(qint64 iListID, const QString& sBaseDate, const QString& sRas, const TRasRows& rows);

  // Signed days from the base date to the due date: negative before it.
  static int DefDate(const QString& sBaseDate, const QString& sSarResid);

 private:
  void exec(const QString& sql, const SqlParams& params);
  void applyRows(qint64 iListID, const TRasRows& rows, const QString* sBaseDate);
  TADO& m_ado;
  TADOConnection& m_conn;
};
