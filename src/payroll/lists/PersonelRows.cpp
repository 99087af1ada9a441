#include "lists/PersonelRows.h"

#include "common/PayrollStore.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"

namespace {
const QString kTable = QStringLiteral("tbl_WPersonel");

// Runs a write of a person: a code another computer took, or a value the
// server's checks refuse, is told to the user and ends the save quietly
// (EAbort), the panel keeping what was typed.
template <class F>
void writePerson(F write) {
  bool written = false;
  try {
    written = PayrollStore::RunChecked(write);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    if (e.sqlState() != QLatin1String("23505")) throw;
    MessageService::alarm(PersonelRows::kMsgCodeTaken, ErrorMsg);
  }
  if (!written) throw EAbort();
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
  qint64 id = 0;
  writePerson([&] { id = PayrollStore::InsertNextID(conn, kTable, all); });
  return id;
}

void Update(TADOConnection& conn, qint64 id, const SqlParams& columns) {
  writePerson([&] { PayrollStore::Update(conn, kTable, columns, QStringLiteral("ID"), id); });
}

}  // namespace PersonelRows
