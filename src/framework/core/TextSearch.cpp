/*
 * Builds SQL conditions that look for a typed text in a column or expression. The text is folded,
 * its wildcards escaped and "%" added, and make() compares it with the value folded by the
 * server's FUN_FoldPersian, so both foldings must agree.
 */
#include "core/TextSearch.h"

#include "db/TADO.h"

namespace TextSearch {

QString fold(const QString& text) {
  QString r = text;
  for (QChar& c : r) c = QChar(foldLetter(c.unicode()));
  return r;
}

QString escapeLike(const QString& text) {
  QString r;
  r.reserve(text.size() + 4);
  for (QChar c : text) {
    // The backslash is LIKE's own escape character and needs escaping too: 5%_ becomes 5\%\_.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
    r += c;
  }
  return r;
}

namespace {
Condition make(const QString& expr, const QString& pattern, const QString& paramName) {
  Condition c;
  // Only expr and the parameter's name enter the SQL, so expr must already be valid SQL; the
  // pattern travels as a parameter.
  c.sql = QStringLiteral("FUN_FoldPersian(%1) ILIKE :%2").arg(expr, paramName);
  c.params.add(paramName, pattern);
  return c;
}
}  // namespace

Condition containsExpr(const QString& sqlExpression, const QString& text, const QString& paramName) {
  return make(QStringLiteral("(%1)::text").arg(sqlExpression),
              QLatin1Char('%') + escapeLike(fold(text)) + QLatin1Char('%'), paramName);
}

Condition contains(const QString& column, const QString& text, const QString& paramName) {
  return make(TADO::quoteIdentifier(column.toLower()) + QStringLiteral("::text"),
              QLatin1Char('%') + escapeLike(fold(text)) + QLatin1Char('%'), paramName);
}

Condition startsWith(const QString& column, const QString& text, const QString& paramName) {
  return make(TADO::quoteIdentifier(column.toLower()) + QStringLiteral("::text"),
              escapeLike(fold(text)) + QLatin1Char('%'), paramName);
}

}  // namespace TextSearch
