/*
 * Stores and changes saved ras lists, each a header row with detail rows, through SQL on one
 * connection. A PostgreSQL session advisory lock keyed by the list's number marks who is editing,
 * and the InUse column is written beside it. An editor should hold that lock, from NewList or
 * TryLock, before saving, and end with Unlock; the writing methods do not check it themselves. Row
 * changes held in a TRasRows reach the table through applyRows, which leaves the transaction to
 * its callers.
 */
#include "ras/TRasListDb.h"

#include <QStringList>

#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "ras/TRasGiri.h"

namespace {

// Lock names: numbering of new lists (per transaction), and one lock per list
// (per session). The second key of a list's lock is its number.
const QString kNumberLock = QStringLiteral("hashtext('Kelvaro.CheckRasID'), 0");
const QString kListLock = QStringLiteral("hashtext('Kelvaro.CheckRasList'), :id");

// The list lock as pg_locks shows it: two 32-bit keys, objsubid 2, in this
// company's database (the server holds the locks of every company).
QString lockRowsSql(const QString& pidTest) {
  // pidTest is a bare SQL operator, "=" or "<>", while :id stays a bound value. hashtext gives a
  // signed 32-bit number but pg_locks shows the keys as unsigned oids, so both sides are masked: a
  // key of -1 becomes 4294967295. Without the mask a negative hash would not match its own lock.
  // The granted test leaves out sessions that are still waiting.
  return QStringLiteral(
             "SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 2 "
             "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
             "AND classid = (hashtext('Kelvaro.CheckRasList')::bigint & 4294967295)::oid "
             "AND objid = (:id::bigint & 4294967295)::oid AND pid %1 pg_backend_pid()) AS held")
      .arg(pidTest);
}

}  // namespace

void TRasListDb::exec(const QString& sql, const SqlParams& params) { m_ado.ExecuteSQLCmd(sql, m_conn, params); }

int TRasListDb::DefDate(const QString& sBaseDate, const QString& sSarResid) {
  TDateCls date;
  const int days = date.DaysBetweenToShamsiDate(sBaseDate, sSarResid);
  // The sign comes from the date comparison and the size from the day count: 10 days apart gives
  // 10 when the due date is the later one and -10 otherwise. Equal dates give 0 either way.
  return TRasGiri::IsBiggerDate(sSarResid, sBaseDate) ? days : -days;
}

// The numbering lock is held until the transaction ends, so two connections cannot work out the
// same MAX + 1. With 41 as the largest number the new list gets 42, and an empty table gives 1. A
// number comes back into use once the highest list is deleted. The list's own lock is taken before
// the commit, so other connections never see the new header unlocked.
qint64 TRasListDb::NewList(const QString& sComment, const QString& sBaseDate) {
  TTransaction tr(m_conn);
  exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kNumberLock), {});
  TADOQuery q;
  m_ado.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(CheckRasID), 0) + 1 AS M FROM tbl_CheckRasHeader"), m_conn);
  const qint64 id = q.FieldByName(QStringLiteral("M")).AsInteger();
  exec(QStringLiteral("INSERT INTO tbl_CheckRasHeader (CheckRasID, Comment, BaseDate, InUse) "
                      "VALUES (:id, :comment, :base, 1)"),
       {{QStringLiteral("id"), id}, {QStringLiteral("comment"), sComment}, {QStringLiteral("base"), sBaseDate}});
  // A list being closed elsewhere may still hold this number's lock for a moment.
  exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kListLock), {{QStringLiteral("id"), id}});
  try {
    tr.Commit();
  } catch (...) {
    // a session lock outlives a failed transaction
    try {
      // The inner catch swallows a failing unlock so that the rethrow below still passes on the
      // commit's own exception.
      exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kListLock), {{QStringLiteral("id"), id}});
    } catch (...) {
    }
    throw;
  }
  return id;
}

bool TRasListDb::HoldsLock(qint64 iListID) {
  TADOQuery q;
  m_ado.FillADOQuery(q, lockRowsSql(QStringLiteral("=")), m_conn, {{QStringLiteral("id"), iListID}});
  return q.FieldByName(QStringLiteral("held")).AsBoolean();
}

bool TRasListDb::LockedByAnother(qint64 iListID) {
  TADOQuery q;
  m_ado.FillADOQuery(q, lockRowsSql(QStringLiteral("<>")), m_conn, {{QStringLiteral("id"), iListID}});
  return q.FieldByName(QStringLiteral("held")).AsBoolean();
}

bool TRasListDb::TryLock(qint64 iListID) {
  // the lock counts re-entries; a second take by the holder would need two releases
  if (HoldsLock(iListID)) return true;
  TADOQuery q;
  m_ado.FillADOQuery(q, QStringLiteral("SELECT pg_try_advisory_lock(%1) AS held").arg(kListLock), m_conn,
                     {{QStringLiteral("id"), iListID}});
  if (!q.FieldByName(QStringLiteral("held")).AsBoolean()) return false;
  // InUse is written only after the lock is won, so a refused connection leaves the holder's mark
  // alone.
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET InUse = 1 WHERE CheckRasID = :id"),
       {{QStringLiteral("id"), iListID}});
  return true;
}

void TRasListDb::Unlock(qint64 iListID) {
  // Without this check a connection that does not hold the lock would clear the InUse mark of the
  // one that does.
  if (!HoldsLock(iListID)) return;
  // InUse is cleared while the lock is still held. In the other order another connection could
  // take the lock and set InUse to 1, only to have it overwritten with 0 here.
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET InUse = 0 WHERE CheckRasID = :id"),
       {{QStringLiteral("id"), iListID}});
  exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kListLock), {{QStringLiteral("id"), iListID}});
}

QVector<TRasRow> TRasListDb::ReadRows(qint64 iListID) {
  TADOQuery q;
  m_ado.FillADOQuery(q,
                     QStringLiteral("SELECT ID, SarResid_Date, ToDay, Money FROM tbl_CheckRasDetail "
                                    "WHERE CheckRasID = :id ORDER BY ID"),
                     m_conn, {{QStringLiteral("id"), iListID}});
  QVector<TRasRow> rows;
  rows.reserve(q.RecordCount());
  for (q.First(); !q.Eof(); q.Next()) {
    TRasRow r;
    r.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    r.Key = r.ID;
    r.SarResid_Date = q.FieldByName(QStringLiteral("SarResid_Date")).AsString().trimmed();
    r.ToDay = int(q.FieldByName(QStringLiteral("ToDay")).AsInteger());
    r.cMoney = Money::fromVariant(q.FieldByName(QStringLiteral("Money")).Value());
    rows.append(r);
  }
  return rows;
}

void TRasListDb::FillHeaders(TADOQuery& q) {
  // The amounts are summed per list before the join, and the left join keeps lists without rows,
  // whose sum and count then read 0 instead of null.
  m_ado.FillADOQuery(q,
                     QStringLiteral("SELECT CRH.CheckRasID, CRH.Comment, CRH.BaseDate, CRH.Ras, "
                                    "COALESCE(CRD.SumTotal, 0) AS SumTotal, COALESCE(CRD.CountChks, 0) AS CountChks "
                                    "FROM tbl_CheckRasHeader AS CRH "
                                    "LEFT JOIN (SELECT CheckRasID, SUM(Money) AS SumTotal, COUNT(ID) AS CountChks "
                                    "FROM tbl_CheckRasDetail GROUP BY CheckRasID) AS CRD "
                                    "ON CRD.CheckRasID = CRH.CheckRasID ORDER BY CRH.CheckRasID"),
                     m_conn);
}

// Writes the pending deletions, edits and additions; it must run inside the caller's transaction.
// The held rows are const here and keep ID 0 and their change flags, so they have to be reloaded
// before another save or the new rows would be inserted again.
void TRasListDb::applyRows(qint64 iListID, const TRasRows& rows, const QString* sBaseDate) {
  if (!rows.DeletedIDs().isEmpty()) {
    QStringList ids;
    for (qint64 id : rows.DeletedIDs()) ids << QString::number(id);
    exec(QStringLiteral("DELETE FROM tbl_CheckRasDetail WHERE CheckRasID = :list AND ID = ANY(:ids::bigint[])"),
         {{QStringLiteral("list"), iListID}, {QStringLiteral("ids"), ids}});
  }
  QStringList upIds, upDates, upDays, upMoney, newDates, newDays, newMoney;
  for (const TRasRow& r : rows.Rows()) {
    // With a base date every ToDay is counted afresh, and an unedited row is also written when its
    // count moves: a stored 10 becomes 5 if the base date goes five days later. With nullptr the
    // held ToDay is stored as it is.
    const int toDay = sBaseDate ? DefDate(*sBaseDate, r.SarResid_Date) : r.ToDay;
    if (r.ID == 0) {
      newDates << r.SarResid_Date;
      newDays << QString::number(toDay);
      newMoney << r.cMoney.toString();
    } else if (r.bChanged || (sBaseDate && toDay != r.ToDay)) {
      upIds << QString::number(r.ID);
      upDates << r.SarResid_Date;
      upDays << QString::number(toDay);
      upMoney << r.cMoney.toString();
    }
  }
  // The lists are parallel arrays: position n in each belongs to the same row, so they must be
  // filled together. unnest turns them back into rows, and one statement covers them all.
  if (!upIds.isEmpty())
    exec(QStringLiteral("UPDATE tbl_CheckRasDetail AS D SET SarResid_Date = V.s, ToDay = V.t, Money = V.m "
                        "FROM unnest(:ids::bigint[], :dates::text[], :days::int[], :moneys::numeric[]) AS V(id, s, t, m) "
                        "WHERE D.ID = V.id AND D.CheckRasID = :list"),
         {{QStringLiteral("ids"), upIds},
          {QStringLiteral("dates"), upDates},
          {QStringLiteral("days"), upDays},
          {QStringLiteral("moneys"), upMoney},
          {QStringLiteral("list"), iListID}});
  // ORDINALITY numbers the array elements, so the rows are inserted in their held order; ReadRows
  // later sorts by ID.
  if (!newDates.isEmpty())
    exec(QStringLiteral("INSERT INTO tbl_CheckRasDetail (CheckRasID, SarResid_Date, ToDay, Money) "
                        "SELECT :list, V.s, V.t, V.m FROM unnest(:dates::text[], :days::int[], :moneys::numeric[]) "
                        "WITH ORDINALITY AS V(s, t, m, n) ORDER BY V.n"),
         {{QStringLiteral("list"), iListID},
          {QStringLiteral("dates"), newDates},
          {QStringLiteral("days"), newDays},
          {QStringLiteral("moneys"), newMoney}});
}

void TRasListDb::SaveList(qint64 iListID, const QString& sRas, const TRasRows& rows) {
  TTransaction tr(m_conn);
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET Ras = :ras WHERE CheckRasID = :id"),
       {{QStringLiteral("ras"), sRas}, {QStringLiteral("id"), iListID}});
  // No base date is passed, so each held ToDay must already be counted from the header's stored
  // date.
  applyRows(iListID, rows, nullptr);
  tr.Commit();
}

// Works on the stored rows, not on changes still held in a window. A list without rows gets just
// the new date and comment, and its stored sentence stays as it was.
void TRasListDb::UpdateBaseDate(qint64 iListID, const QString& sBaseDate, const QString& sComment) {
  TTransaction tr(m_conn);
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET BaseDate = :base, Comment = :comment WHERE CheckRasID = :id"),
       {{QStringLiteral("base"), sBaseDate}, {QStringLiteral("comment"), sComment}, {QStringLiteral("id"), iListID}});
  const QVector<TRasRow> stored = ReadRows(iListID);
  if (!stored.isEmpty()) {
    QStringList ids, days;
    TRasGiri engine;
    for (const TRasRow& r : stored) {
      ids << QString::number(r.ID);
      days << QString::number(DefDate(sBaseDate, r.SarResid_Date));
      engine.AddCheck(r.ID, r.cMoney, r.SarResid_Date, QString());
    }
    exec(QStringLiteral("UPDATE tbl_CheckRasDetail AS D SET ToDay = V.t "
                        "FROM unnest(:ids::bigint[], :days::int[]) AS V(id, t) "
                        "WHERE D.ID = V.id AND D.CheckRasID = :list"),
         {{QStringLiteral("ids"), ids}, {QStringLiteral("days"), days}, {QStringLiteral("list"), iListID}});
    // the stored sentence follows the base date it is told from
    exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET Ras = :ras WHERE CheckRasID = :id"),
         {{QStringLiteral("ras"), engine.Ras_Text(sBaseDate, 0)}, {QStringLiteral("id"), iListID}});
  }
  tr.Commit();
}

void TRasListDb::UpdateComment(qint64 iListID, const QString& sComment) {
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET Comment = :comment WHERE CheckRasID = :id"),
       {{QStringLiteral("comment"), sComment}, {QStringLiteral("id"), iListID}});
}

// The advisory lock belongs to the number, not to the header row, so a holder keeps it after the
// delete until Unlock or the end of the connection.
void TRasListDb::DeleteList(qint64 iListID) {
  // the rows go with their header
  exec(QStringLiteral("DELETE FROM tbl_CheckRasHeader WHERE CheckRasID = :id"), {{QStringLiteral("id"), iListID}});
}

void TRasListDb::SaveSmartList(qint64 iListID, const QString& sBaseDate, const QString& sRas, const TRasRows& rows) {
  TTransaction tr(m_conn);
  // Passing the base date makes the stored days agree with the date written to the header below.
  applyRows(iListID, rows, &sBaseDate);
  exec(QStringLiteral("UPDATE tbl_CheckRasHeader SET InUse = 0, BaseDate = :base, Ras = :ras WHERE CheckRasID = :id"),
       {{QStringLiteral("base"), sBaseDate}, {QStringLiteral("ras"), sRas}, {QStringLiteral("id"), iListID}});
  tr.Commit();
}
