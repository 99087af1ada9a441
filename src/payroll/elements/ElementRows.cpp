/*
 * Writes tbl_WElement and tbl_WElemntRelation for the element editors and relation dialogs. Row
 * work goes through PayrollStore, relations through SQL with bound values, all on the caller's
 * connection and with no state kept here. The two check functions touch no database, so callers
 * run them on typed text before writing.
 */
#include "elements/ElementRows.h"

#include <QRegularExpression>

#include "common/PayrollStore.h"
#include "db/TADO.h"

namespace {
const QString kTable = QStringLiteral("tbl_WElement");
}  // namespace

namespace ElementRows {

qint64 Insert(TADOConnection& conn, const SqlParams& columns) {
  return PayrollStore::InsertNextID(conn, kTable, columns);
}

void Update(TADOConnection& conn, qint64 id, const SqlParams& columns) {
  PayrollStore::Update(conn, kTable, columns, QStringLiteral("ID"), id);
}

bool Delete(TADOConnection& conn, qint64 id) {
  return PayrollStore::DeleteRow(conn, QStringLiteral("SP_PAR_DeleteElement"), QStringLiteral("ElementID"), id);
}

bool ZeroFixedMakhraj(int elementClass, int makhrajType, const QString& makhraj) {
  if (elementClass != 1 && elementClass != 2) return false;
  if (makhrajType != 1) return false;
  // An empty text, "-0", "." and "0.00" all match as zero, while "0.5" and "30" do not. Class 3
  // and the days-of-month type have left before this, so their 0 is accepted.
  static const QRegularExpression zero(QStringLiteral("^\\s*-?0*(\\.0*)?\\s*$"));
  return zero.match(makhraj).hasMatch();
}

bool ParseZarib(const QString& text, QString& normalized) {
  // numeric(18,4): at most 14 digits before the point
  static const QRegularExpression number(QStringLiteral("^(-?)(\\d{1,14})(\\.\\d*)?$"));
  const QString t = text.trimmed();
  const QRegularExpressionMatch m = number.match(t);
  if (!m.hasMatch()) return false;
  // "12." is stored as "12" and "-3.50" stays as typed; ".5" has already failed, as a digit must
  // come before the point.
  normalized = t.endsWith(QLatin1Char('.')) ? t.chopped(1) : t;
  return true;
}

void AddRelation(TADOConnection& conn, qint64 elementID, qint64 relatedID, const QVariant& zarib) {
  SqlParams p{{QStringLiteral("e"), elementID}, {QStringLiteral("r"), relatedID}};
  QString sql;
  // Without a coefficient the Zarib column is left out of the insert and takes its default.
  if (zarib.isNull()) {
    sql = QStringLiteral("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID) VALUES (:e, :r)");
  } else {
    sql = QStringLiteral("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID, Zarib) VALUES (:e, :r, :z)");
    p.add(QStringLiteral("z"), zarib);
  }
  // a relation another computer added meanwhile stays as it is
  TADO().ExecuteSQLCmd(sql + QStringLiteral(" ON CONFLICT (ElementID, RelatedElementID) DO NOTHING"), conn, p);
}

void RemoveRelation(TADOConnection& conn, qint64 elementID, qint64 relatedID) {
  TADO().ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_WElemntRelation WHERE ElementID = :e AND RelatedElementID = :r"),
                       conn, {{QStringLiteral("e"), elementID}, {QStringLiteral("r"), relatedID}});
}

}  // namespace ElementRows
