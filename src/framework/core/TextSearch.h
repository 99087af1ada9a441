#pragma once
#include <QString>

#include "db/SqlParams.h"

// Searching a text column the way every list does: case-insensitive (ILIKE),
// the typed text taken literally (% and _ escaped), and the Arabic kaf, yeh
// and alef maksura folded to the Persian letters on both sides (the column
// through the server function FUN_FoldPersian, the value here).
namespace TextSearch {

// The one letter folding of the program (its SQL twin is FUN_FoldPersian):
// the Arabic kaf, yeh and alef maksura become the Persian kaf and yeh; every
// other character stays.
constexpr char16_t foldLetter(char16_t c) {
  return c == 0x0643 ? char16_t(0x06A9) : (c == 0x064A || c == 0x0649) ? char16_t(0x06CC) : c;
}
// The same over a text.
QString fold(const QString& text);
// \, % and _ escaped for LIKE/ILIKE (backslash is the escape character).
QString escapeLike(const QString& text);

struct Condition {
  QString sql;       // e.g. FUN_FoldPersian("cname") ILIKE :search
  SqlParams params;  // the bound pattern
};

// "column contains text". The column is an identifier of the program's own
// ("CName" or "k.CName"); it is quoted. paramName must be unique in the query.
Condition contains(const QString& column, const QString& text, const QString& paramName = QStringLiteral("search"));
// "column starts with text".
Condition startsWith(const QString& column, const QString& text, const QString& paramName = QStringLiteral("search"));
// The same over an SQL expression written by the program (never user text).
Condition containsExpr(const QString& sqlExpression, const QString& text,
                       const QString& paramName = QStringLiteral("search"));

}  // namespace TextSearch
