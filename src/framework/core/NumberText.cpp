/*
 * Turns plain decimal text into the text shown to the user, working on the characters alone.
 * amount() strips marks and separators with plain(), rounds and trims the digits, then hands the
 * parts to compose(), which groups them and sets the sign. cell() only picks the number of
 * decimals for amount().
 */
#include "core/NumberText.h"

#include <QRegularExpression>

namespace NumberText {

QString minus() { return QChar(kLRM) + QLatin1Char('-'); }

QString compose(bool negative, QString intDigits, const QString& fracDigits, bool grouping, QChar decimalSep) {
  // Commas go in from the right, so the positions still to come stay valid: 1234567 gets one at 4,
  // then at 1.
  if (grouping)
    for (int i = int(intDigits.size()) - 3; i > 0; i -= 3) intDigits.insert(i, QLatin1Char(','));
  QString out = intDigits;
  if (!fracDigits.isEmpty()) out += decimalSep + fracDigits;
  // The sign depends on the finished digits: -0.4 shown without decimals is "0", with no minus.
  bool zero = true;
  for (QChar c : out)
    if (c.isDigit() && c != QLatin1Char('0')) zero = false;
  if (!negative || zero) return out;
  return minus() + out;
}

QString amount(const QString& text, int maxDecimals, int minDecimals) {
  static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
  const auto m = number.match(plain(text).trimmed());
  // The pattern also matches an empty text, a lone sign or a lone point, so at least one digit is
  // asked for here.
  if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) return text;
  maxDecimals = qMax(0, maxDecimals);
  QString whole = m.captured(2);
  QString frac = m.captured(3);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  if (frac.size() > maxDecimals) {
    // The first dropped digit decides alone. 9.996 at two decimals: 999 turns to 000, a 1 goes in
    // front, and cutting 1000 by the length of frac gives 10 and 00.
    const bool up = frac.at(maxDecimals) >= QLatin1Char('5');
    frac.truncate(maxDecimals);
    if (up) {
      // carry through the kept decimals into the whole part
      QString digits = whole + frac;
      int i = int(digits.size()) - 1;
      while (i >= 0 && digits.at(i) == QLatin1Char('9')) digits[i--] = QLatin1Char('0');
      if (i < 0) digits.prepend(QLatin1Char('1'));
      else digits[i] = QChar(digits.at(i).unicode() + 1);
      whole = digits.left(digits.size() - frac.size());
      frac = digits.right(frac.size());
    }
  }
  while (frac.size() > minDecimals && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  while (frac.size() < minDecimals) frac += QLatin1Char('0');
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  return compose(m.captured(1) == QLatin1String("-"), whole, frac);
}

QString cell(const QString& text, int decimals) { return amount(text, decimals >= 0 ? decimals : 3); }

QString plain(const QString& shown) {
  QString out = shown;
  out.remove(QChar(kLRM));
  out.remove(QChar(0x200F));
  out.remove(QChar(0x2066));
  out.remove(QChar(0x2069));
  out.remove(QLatin1Char(','));
  return out;
}

QChar latinDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return c;
  if (u >= 0x06F0 && u <= 0x06F9) return QChar(u'0' + (u - 0x06F0));
  if (u >= 0x0660 && u <= 0x0669) return QChar(u'0' + (u - 0x0660));
  return {};
}

QString latinDigits(QString text) {
  for (QChar& c : text)
    if (const QChar d = latinDigit(c); !d.isNull()) c = d;
  return text;
}

}  // namespace NumberText
