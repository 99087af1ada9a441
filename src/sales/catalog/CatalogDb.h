#pragma once
#include <QString>

#include "db/SqlParams.h"
#include "entity/TBaseEntity.h"

class TADOQuery;
class TfrmBaseEntity;

// What the catalog's lists share: the goods role tag and its rights, the
// company's number of group levels, the default unit, the deletions through
// their server functions and the refusals of a save shown as messages.
namespace CatalogDb {

// The goods list's role tag: goods, services and groups are guarded by it.
inline const QString kGoodsTag = QStringLiteral("6002");
// The name of the default main unit of new goods and services.
inline const QString kDefaultUnitName = QStringLiteral("عدد");
inline const QString kMsgRowGone = QStringLiteral("این ردیف توسط کاربر دیگری حذف شده است.");

// The user's view right on the goods tag, with its refusal message.
bool ViewGoods();
// The user's new, edit or delete right on the goods tag, with its refusal message.
bool ModifyGoods(TEntityOperation op);

// The company's number of goods-group levels (2, 3 or 4; 3 when unset).
int GoodsLevel();
// The code of the unit named "عدد", empty when there is none.
QString DefaultUnitCode();

// Calls a deletion server function with its bound arguments ("name" => value).
// A refusal of the server (SQLSTATE 23503) is shown as its text and answers
// false; a lost connection goes on to the caller; other errors are shown.
bool CallDelete(const QString& function, const SqlParams& args);

// Shows a database error of a save as its message; a lost connection goes on.
void ShowSaveError(const std::exception& e);

// The text of a field of the list's current row.
QString Field(const TADOQuery& q, const char* name);
// A whole number typed into a box ("" reads as 0), or -1 when it is none or
// does not fit an integer column.
qint64 IntegerOf(const QString& text);

}  // namespace CatalogDb
