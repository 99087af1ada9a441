/*
 * Joins a main query, filter, search condition, grouping and order into one SQL text and gathers
 * the parameter values that this text uses. The filter grows by AddFilter, and nothing is
 * assembled until GetSQL and GetParams run. GetStatement pairs the two for the query, report and
 * Excel methods, which pass values separately from the text. GetDisplaySQL instead writes the
 * values into the text. One placeholder scanner serves both the parameter selection and that
 * replacement, so they agree on what a placeholder is.
 */
#include "filter/TSQL.h"

#include <QHash>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "excel/TExcelOprations_Thread.h"
#include "report/TfrmPrintReports.h"

namespace {

QString bareName(const QString& name) { return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name; }

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Calls found(start, length, name) for every placeholder of the text.
template <class F>
void scanPlaceholders(const QString& sql, F found) {
  const int n = int(sql.size());
  int i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // a quoted text or identifier; a doubled quote stays inside
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Continues after the closing quote. If the quote is never closed, j equals n and the outer
      // loop ends.
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char(':')) {
      if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {  // a cast
        i += 2;
        continue;
      }
      // A colon right after a word is not a placeholder, so the slice in a[lo:hi] is left alone.
      const bool afterWord = i > 0 && (isWordChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':'));
      int j = i + 1;
      if (!afterWord && j < n && (sql[j].isLetter() || sql[j] == QLatin1Char('_'))) {
        while (j < n && isWordChar(sql[j])) ++j;
        // The length includes the colon but the name does not: in "a = :id" the call is found(4,
        // 3, "id").
        found(i, j - i, sql.mid(i + 1, j - i - 1));
        i = j;
        continue;
      }
    }
    ++i;
  }
}

}  // namespace

void TSQL::AddFilter(const QString& AFilter, const SqlParams& AParams) {
  // The brackets keep a condition containing OR together. Since each part starts with AND, the
  // main query must already end in a WHERE condition.
  FFilter += QStringLiteral(" AND (") + AFilter + QStringLiteral(") ");
  FFilterParams.append(AParams);
}

void TSQL::ClearFilter() {
  FFilter.clear();
  FFilterParams = SqlParams();
}

void TSQL::SetSearchBoxWhere(const QString& ACondition, const SqlParams& AParams) {
  FSearchBoxWhere = ACondition;
  FSearchBoxWhereParams = AParams;
}

// Index 1 picks the first main query, any other value the second. The search condition continues
// the WHERE part, so it must stand before the grouping.
QString TSQL::GetSQL(int ASQLMainIndex, bool AWithoutOrderBy) const {
  const QString& main = ASQLMainIndex == 1 ? FMainQuery_First : FMainQuery_Second;
  const QString order = AWithoutOrderBy ? QString() : FOrderBy;
  const QString search =
      FSearchBoxWhere.isEmpty() ? QString() : QStringLiteral("AND (") + FSearchBoxWhere + QStringLiteral(")");
  const QString blank = QStringLiteral(" ");
  // A stored procedure call takes just the main text and the filter; search, grouping and order
  // are left out, and GetParams skips their values too.
  if (IsStoredProc) return main + blank + FFilter;
  return main + blank + FFilter + blank + search + blank + FGroupBy + blank + order;
}

SqlParams TSQL::GetParams(int ASQLMainIndex, bool AWithoutOrderBy) const {
  QList<const SqlParams*> parts{ASQLMainIndex == 1 ? &FMainQuery_FirstParams : &FMainQuery_SecondParams,
                                &FFilterParams};
  if (!IsStoredProc) {
    if (!FSearchBoxWhere.isEmpty()) parts << &FSearchBoxWhereParams;
    parts << &FGroupByParams;
    if (!AWithoutOrderBy) parts << &FOrderByParams;
  }
  // Values whose name does not occur in the finished text are dropped, so callers may supply more
  // than one variant of the query needs.
  const QStringList used = PlaceholderNames(GetSQL(ASQLMainIndex, AWithoutOrderBy));
  QHash<QString, QVariant> seen;
  SqlParams out;
  for (const SqlParams* p : parts) {
    for (const auto& [name, value] : p->values()) {
      const QString key = bareName(name);
      if (!used.contains(key)) continue;
      auto it = seen.constFind(key);
      if (it != seen.constEnd()) {
        // The same name may come from several parts if the values agree, and is then added once.
        // With :Year as 1 in the main query and 2 in the filter, neither could be chosen, so it
        // throws.
        if (*it != value)
          throw EDatabaseError(QStringLiteral("The query binds :%1 twice with different values").arg(key));
        continue;
      }
      seen.insert(key, value);
      out.add(key, value);
    }
  }
  return out;
}

// Both halves get the same index and flag; otherwise the values might not fit the placeholders.
TSQLStatement TSQL::GetStatement(int ASQLMainIndex, bool AWithoutOrderBy) const {
  return {GetSQL(ASQLMainIndex, AWithoutOrderBy), GetParams(ASQLMainIndex, AWithoutOrderBy)};
}

QString TSQL::GetDisplaySQL(int ASQLMainIndex, bool AWithoutOrderBy) const {
  return WithLiterals(GetSQL(ASQLMainIndex, AWithoutOrderBy), GetParams(ASQLMainIndex, AWithoutOrderBy));
}

void TSQL::FillADOQuery(TADO& ado, TADOQuery& query, TADOConnection& conn, int ASQLMainIndex,
                        bool AWithoutOrderBy) const {
  const TSQLStatement st = GetStatement(ASQLMainIndex, AWithoutOrderBy);
  ado.FillADOQuery(query, st.sql, conn, st.params);
}

void TSQL::SetReportQuery(TfrmPrintReports& form, int ASQLMainIndex, bool AWithoutOrderBy) const {
  const TSQLStatement st = GetStatement(ASQLMainIndex, AWithoutOrderBy);
  form.sSQLReport = st.sql;
  form.SQLParams = st.params;
}

bool TSQL::ExportToExcel(TExcelOprations_Thread& excel, const QString& SheetName, const QStringList& Captions,
                         TADOConnection& conn, const QStringList& FieldNames, int ASQLMainIndex,
                         bool AWithoutOrderBy) const {
  const TSQLStatement st = GetStatement(ASQLMainIndex, AWithoutOrderBy);
  return excel.Start(st.sql, st.params, SheetName, Captions, conn, FieldNames);
}

QStringList TSQL::PlaceholderNames(const QString& sql) {
  QStringList names;
  scanPlaceholders(sql, [&](int, int, const QString& name) {
    if (!names.contains(name)) names << name;
  });
  return names;
}

QString TSQL::Literal(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  const auto quoted = [](QString s) {
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
  };
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
      // 17 significant digits are enough to read back the same double, at the price of longer
      // text: 0.1 becomes 0.10000000000000001.
      return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QStringList: {
      QVariantList l;
      for (const QString& s : v.toStringList()) l.append(s);
      // The array text is quoted as a whole, so single quotes within its elements are doubled
      // here.
      return quoted(SqlParams::arrayLiteral(l));
    }
    case QMetaType::QVariantList:
      return quoted(SqlParams::arrayLiteral(v.toList()));
    default:
      return quoted(v.toString());
  }
}

QString TSQL::WithLiterals(const QString& sql, const SqlParams& params) {
  QHash<QString, QVariant> values;
  for (const auto& [name, value] : params.values()) {
    const QString key = bareName(name);
    if (!values.contains(key)) values.insert(key, value);
  }
  QString out;
  int last = 0;
  // Replaces by position, so :a never matches the start of :ab, and a value that itself contains
  // ":b" is not scanned again. last marks the end of the text already copied.
  scanPlaceholders(sql, [&](int start, int length, const QString& name) {
    auto it = values.constFind(name);
    // A placeholder without a value stays as written: last does not move, so the next copy
    // includes it.
    if (it == values.constEnd()) return;
    out += sql.mid(last, start - last);
    out += Literal(*it);
    last = start + length;
  });
  out += sql.mid(last);
  return out;
}
