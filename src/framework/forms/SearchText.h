#pragma once
#include <QString>

// The name search of lists: a condition on one column with a bound pattern that
// finds the text anywhere in it, the text taken literally.
namespace SearchText {
// "<column> ILIKE :<param>" (the column is a program constant).
QString condition(const QString& column, const QString& param);
// "%" + text + "%" with the pattern characters of the text escaped.
QString containsPattern(const QString& text);
}  // namespace SearchText
