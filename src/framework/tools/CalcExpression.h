#pragma once
#include <QString>

// The calculator's arithmetic: decimal numbers with "." as the point, the four
// operators with the usual precedence, unary signs and parentheses. Values are
// exact fractions of 128-bit integers, so sums of money never pass through
// double; only a quotient that does not come out even is rounded when shown.
namespace CalcExpression {

// Decimal places of a result that does not come out even (rounded half away
// from zero; trailing zeros are dropped).
inline constexpr int kMaxDecimals = 10;

// Evaluates the text. False on any failure (syntax, division by zero, a value
// too large); the result is then left unchanged. Persian and Arabic-Indic
// digits and the Arabic decimal separator are read as their ASCII forms;
// blanks are ignored.
bool evaluate(const QString& expression, QString* result);

// The text with every occurrence of the user's decimal separator (when it is
// not ".") turned into ".".
QString normalizeSeparator(const QString& expression, const QString& decimalSeparator);

}  // namespace CalcExpression
