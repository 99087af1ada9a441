/*
 * Helpers shared by the catalog lists: rights checks on one role tag, small lookups through
 * LedgerDb, deletion by server function, and conversion of errors and typed text. Database
 * refusals end as messages here, while a lost connection is passed on to the caller.
 */
#include "catalog/CatalogDb.h"

#include "common/LedgerDb.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"

namespace CatalogDb {

namespace {
TSecurity& security() {
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  return *Security_OBJ;
}
}  // namespace

bool ViewGoods() { return security().Check_Grant(kGoodsTag, true); }

bool ModifyGoods(TEntityOperation op) {
  return security().Check_Grant_Modify(kGoodsTag, GrantOf(op), true);
}

int GoodsLevel() {
  const int n = LedgerDb::Methods().GET_GoodsNumberLevel();
  // Values outside 2 to 4 fall back to 3, so 0 and 7 both give 3.
  return n >= 2 && n <= 4 ? n : 3;
}

QString DefaultUnitCode() {
  // If several units share the name, the lowest code is taken.
  return LedgerDb::Scalar(QStringLiteral("SELECT Code FROM tbl_Units WHERE CName = :n ORDER BY Code LIMIT 1"),
                          {{"n", kDefaultUnitName}}, QStringLiteral("Code"));
}

bool CallDelete(const QString& function, const SqlParams& args) {
  try {
    TServerCall call(LedgerDb::Connection(), function);
    // The server type follows the variant: a QString is sent as text, anything else as integer, so
    // a code must be passed as a QString.
    for (const auto& [name, value] : args.values()) call.Arg(name, value, value.typeId() == QMetaType::QString ? QStringLiteral("text") : QStringLiteral("integer"));
    call.Exec();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Delete), ErrorMsg);
    return false;
  }
}

void ShowSaveError(const std::exception& e) {
  // The bare throw passes on the exception being handled, so this function must be called from
  // inside a catch block.
  if (dynamic_cast<const EConnectionLost*>(&e)) throw;
  if (const auto* x = dynamic_cast<const Exception*>(&e)) {
    MessageService::alarm(x->message(), ErrorMsg);
    return;
  }
  MessageService::alarm(QString::fromLocal8Bit(e.what()), ErrorMsg);
}

QString Field(const TADOQuery& q, const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); }

qint64 IntegerOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // For example " 12 " gives 12, while "-3", "abc" and "2147483648" give -1.
  if (!ok || v < 0 || v > 2147483647) return -1;
  return v;
}

}  // namespace CatalogDb
