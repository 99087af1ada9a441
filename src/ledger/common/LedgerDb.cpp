/*
 * Runs the ledger's SQL over the one global connection and asks the rights service for permission.
 * Exists and Scalar are built on Fill, each with a query of its own that ends with the call. The
 * rights functions answer with a bool and leave the refusal message to the service, or show it
 * themselves when there is no service.
 */
#include "common/LedgerDb.h"

#include <limits>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "lookups/LookupArgs.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"

namespace LedgerDb {

TADOConnection& Connection() {
  if (!DMMain) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return DMMain->MainADOConnection;
}

void Fill(TADOQuery& q, const QString& sql, const SqlParams& params) {
  DMMain->MainADOFun.FillADOQuery(q, sql, Connection(), params);
}

void Exec(const QString& sql, const SqlParams& params) {
  DMMain->MainADOFun.ExecuteSQLCmd(sql, Connection(), params);
}

bool Exists(const QString& sql, const SqlParams& params) {
  TADOQuery q;
  // The text is placed inside EXISTS, so it must be a bare SELECT without a closing semicolon. The
  // outer query returns one row in either case, so Found can be read without testing for empty.
  Fill(q, QStringLiteral("SELECT EXISTS (") + sql + QStringLiteral(") AS Found"), params);
  return q.FieldByName(QStringLiteral("Found")).AsBoolean();
}

QString Scalar(const QString& sql, const SqlParams& params, const QString& field) {
  TADOQuery q;
  Fill(q, sql, params);
  // No row and an empty field both give empty text; use Exists where the difference matters.
  return q.IsEmpty() ? QString() : q.FieldByName(field).AsString();
}

qint64 Code(const QString& text) { return LookupArgs::code(text, true); }

TMainMethods& Methods() {
  if (!Main_MethodsOBJ) throw Exception(QStringLiteral("Main_MethodsOBJ is not created"), QStringLiteral("Exception"));
  return *Main_MethodsOBJ;
}

bool FitsInteger(const QString& code) {
  bool ok = false;
  const qint64 v = code.trimmed().toLongLong(&ok);
  // Blank text and text that is not a whole number fail the conversion and give false. 2147483647
  // still fits, 2147483648 does not.
  return ok && v <= std::numeric_limits<qint32>::max();
}

}  // namespace LedgerDb

namespace LedgerRights {

namespace {
TGrant_Detail grantOf(TEntityOperation op) {
  switch (op) {
    case TEntityOperation::Add: return gdNew;
    case TEntityOperation::Edit: return gdEdit;
    case TEntityOperation::Delete: return gdDelete;
  }
  // An operation outside the three cases is asked as a view right.
  return gdView;
}
}  // namespace

// Without the rights service nothing is granted: a missing service must not open the chart.
bool View(const QString& tag) {
  if (!Security_OBJ) {
    MessageService::alarm(TSecurity::RefusalText(gdView), ErrorMsg);
    return false;
  }
  return Security_OBJ->Check_Grant(tag, true);
}

bool Modify(const QString& tag, TEntityOperation op) {
  if (!Security_OBJ) {
    MessageService::alarm(TSecurity::RefusalText(grantOf(op)), ErrorMsg);
    return false;
  }
  return Security_OBJ->Check_Grant_Modify(tag, grantOf(op), true);
}

// Modify is not asked once View has refused, so the user gets one refusal and not two.
bool Change(const QString& tag, TEntityOperation op) { return View(tag) && Modify(tag, op); }

}  // namespace LedgerRights
