#include "lists/PersonelRows.h"

#include "common/PayrollStore.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

namespace {
const QString kTable = QStringLiteral("tbl_WPersonel");

// The unique key of the code refused the row: the user's message instead.
[[noreturn]] void rethrowTaken(const EDatabaseError& e) {
  if (e.sqlState() == QLatin1String("23505")) throw Exception(PersonelRows::kMsgCodeTaken);
  throw;
}
}  // namespace

namespace PersonelRows {

QString NextWorkerCode(TADOConnection& conn) {
  TADOQuery q;
  TADO().FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(WorkerCode), 100) + 1 AS NextRecord FROM tbl_WPersonel"),
                      conn);
  return q.FieldByName(QStringLiteral("NextRecord")).AsString();
}

bool WorkerCodeTaken(TADOConnection& conn, qint64 code, qint64 exceptID) {
  TADOQuery q;
  TADO().FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_WPersonel WHERE WorkerCode = :c AND ID <> :id LIMIT 1"),
                      conn, {{QStringLiteral("c"), code}, {QStringLiteral("id"), exceptID}});
  return !q.IsEmpty();
}

qint64 Insert(TADOConnection& conn, qint64 kargahCode, const SqlParams& columns) {
  SqlParams all{{QStringLiteral("KargahCode"), kargahCode}};
  all.append(columns);
  try {
    return PayrollStore::InsertNextID(conn, kTable, all);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    rethrowTaken(e);
  }
}

void Update(TADOConnection& conn, qint64 id, const SqlParams& columns) {
  try {
    PayrollStore::Update(conn, kTable, columns, QStringLiteral("ID"), id);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    rethrowTaken(e);
  }
}

}  // namespace PersonelRows
