#pragma once
#include <QString>

// How numbers are written for the user, in every grid, box and print: digits
// grouped by thousands, the minus sign in front. A negative number starts with
// a left-to-right mark, so in right-to-left text (a Persian grid cell, a
// right-to-left memo) it still reads "-1,234" and not "1,234-".
namespace NumberText {

constexpr char16_t kLRM = 0x200E;

// The minus sign as it stands in front of a number (with its mark).
QString minus();

// Puts a number together from its parts (ASCII digits, no sign). Zero is never negative.
QString compose(bool negative, QString intDigits, const QString& fracDigits, bool grouping = true,
                QChar decimalSep = QLatin1Char('.'));

// A number's text ("-12345.678", as the server sends it) for showing: at most
// maxDecimals decimals, rounded half away from zero (the money rounding), zeros
// after the point dropped down to minDecimals. Text that is not a plain number
// comes back as it is.
QString amount(const QString& text, int maxDecimals = 0, int minDecimals = 0);

// A number as the grids and lists show it: thousands grouped, no zeros after the
// point: "600,000", "5", "2.5". Every decimal its column's type keeps is shown
// ("1.0625" of a numeric(18,4)); where the type does not say (decimals -1, a
// calculated column), at most three (money rounding).
QString cell(const QString& text, int decimals = -1);

// The number inside a shown text: marks and thousands separators removed.
QString plain(const QString& shown);

// A digit as 0-9: a Persian keyboard types Persian (or Arabic-Indic) digits on
// its number row. A null QChar for anything that is not a digit.
QChar latinDigit(QChar c);
// The text with its digits written as 0-9, everything else as it is.
QString latinDigits(QString text);

}  // namespace NumberText
