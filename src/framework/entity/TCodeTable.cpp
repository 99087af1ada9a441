/*
 * Builds the queries behind code numbering, duplicate checks and name search. Table and key names
 * pass through ident, and values travel as bound parameters. NextCode and CodeExists run their SQL
 * on the given connection or the main one, while NameSearch just returns its query.
 */
#include "entity/TCodeTable.h"

#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "core/TextSearch.h"

namespace {

// PostgreSQL keeps the case of quoted names, so KolCode is lowered to match a column created
// unquoted.
QString ident(const QString& name) { return TADO::quoteIdentifier(name.toLower()); }

TADOConnection& connectionOr(TADOConnection* conn) { return conn ? *conn : DMMain->MainADOConnection; }

// " WHERE a = :k0 AND b = :k1" for the parent keys, with their values bound.
QString parentCondition(const TCodeTable::ParentKeys& parent, SqlParams& params, bool hasWhere) {
  QString sql;
  int i = 0;
  for (const auto& [column, value] : parent.values()) {
    const QString p = QStringLiteral("k%1").arg(i++);
    // i is already raised here, so i > 1 means the second key onward.
    sql += (hasWhere || i > 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + ident(column) + " = :" + p;
    params.add(p, value);
  }
  return sql;
}

bool isWholeNumber(const QString& code) {
  const QString t = code.trimmed();
  // Any 18 digits fit in 64 bits, so toLongLong cannot overflow afterwards.
  if (t.isEmpty() || t.size() > 18) return false;
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

namespace TCodeTable {

QString NextCode(const QString& table, const ParentKeys& parent, const QString& codeField, TADOConnection* conn) {
  SqlParams params;
  // MAX over no rows is NULL, hence COALESCE. Codes 3 and 7 give 8: gaps are not filled, and
  // nothing is reserved.
  const QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS NextRecord FROM %2")
                          .arg(ident(codeField), ident(table)) +
                      parentCondition(parent, params, false);
  TADOQuery q;
  DMMain->MainADOFun.FillADOQuery(q, sql, connectionOr(conn), params);
  return QString::number(q.FieldByName(QStringLiteral("NextRecord")).AsInteger());
}

bool CodeExists(const QString& table, const QString& code, const ParentKeys& parent, const QString& codeField,
                TADOConnection* conn) {
  if (!isWholeNumber(code)) return false;
  SqlParams params;
  // Bound as a number, so "007" finds code 7.
  params.add(QStringLiteral("code"), code.trimmed().toLongLong());
  const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :code").arg(ident(table), ident(codeField)) +
                      parentCondition(parent, params, true) + QStringLiteral(" LIMIT 1");
  TADOQuery q;
  DMMain->MainADOFun.FillADOQuery(q, sql, connectionOr(conn), params);
  return !q.IsEmpty();
}

bool IsUsableCode(const QString& code) { return isWholeNumber(code) && code.trimmed().toLongLong() != 0; }

Query NameSearch(const QString& table, const QString& nameField, const QString& text, const QString& columns,
                 const QString& orderBy) {
  Query q;
  q.sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, ident(table));
  if (!text.isEmpty()) {
    const TextSearch::Condition c = TextSearch::contains(nameField, text, QStringLiteral("pattern"));
    q.sql += QStringLiteral(" WHERE ") + c.sql;
    q.params.append(c.params);
  }
  // Quoted as one name, so orderBy takes a single column without DESC.
  if (!orderBy.isEmpty()) q.sql += QStringLiteral(" ORDER BY ") + ident(orderBy);
  return q;
}

}  // namespace TCodeTable
