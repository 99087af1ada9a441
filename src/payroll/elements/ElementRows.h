#pragma once
#include <QString>
#include <QVariant>

#include "db/SqlParams.h"

class TADOConnection;

// Writing payroll elements (tbl_WElement) and their relations
// (tbl_WElemntRelation). Ids are "largest + 1" over benefits, deductions and
// work-time items together.
namespace ElementRows {

inline const QString kMsgZeroMakhraj = QStringLiteral("عدد مخرج نمی تواند صفر باشد");
inline const QString kMsgBadZarib = QStringLiteral("ضریب وارد شده عدد معتبری نیست");

// Adds an element (columns: column name -> value); answers its ID.
qint64 Insert(TADOConnection& conn, const SqlParams& columns);
void Update(TADOConnection& conn, qint64 id, const SqlParams& columns);
// Deletes an element with its relations; a shipped or used element is refused
// with the database's message shown. True when it went.
bool Delete(TADOConnection& conn, qint64 id);

// True for a contract-fixed or computed element whose denominator is a fixed
// number of 0 (it would divide by zero in the calculation).
bool ZeroFixedMakhraj(int elementClass, int makhrajType, const QString& makhraj);

// A coefficient as typed: a decimal number, maybe negative, that fits the
// column. False for anything else; normalized is the number's text.
bool ParseZarib(const QString& text, QString& normalized);

// Relations of element elementID: the element or work-time item it uses.
// zarib: the coefficient text of a work-time item, or a null QVariant.
void AddRelation(TADOConnection& conn, qint64 elementID, qint64 relatedID, const QVariant& zarib);
void RemoveRelation(TADOConnection& conn, qint64 elementID, qint64 relatedID);

}  // namespace ElementRows
