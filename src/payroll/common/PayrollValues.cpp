#include "common/PayrollValues.h"

#include "core/Money.h"

namespace PayrollValues {

QString NormalizeNumberText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)
      out += QChar(char16_t(u'0' + (u - 0x06F0)));
    else if (u >= 0x0660 && u <= 0x0669)
      out += QChar(char16_t(u'0' + (u - 0x0660)));
    else if (u == 0x066B)  // Arabic decimal separator
      out += QLatin1Char('.');
    else if (u == u',' || u == 0x066C || c.isSpace() || u == 0x200C || u == 0x200E || u == 0x200F)
      continue;
    else
      out += c;
  }
  return out;
}

namespace {

// A plain decimal: optional sign, digits, optionally "." and digits.
bool isDecimal(const QString& s, int* decimals) {
  int i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  int whole = 0, frac = 0;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++whole;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++frac;
  }
  if (i != s.size() || whole + frac == 0) return false;
  *decimals = frac;
  return true;
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

bool parseNumber(const QString& text, QVariant* value, QString* error, Money* out) {
  const QString s = NormalizeNumberText(text);
  if (s.isEmpty()) {
    if (value) *value = QVariant();
    return true;
  }
  int decimals = 0;
  Money m;
  if (!isDecimal(s, &decimals) || !Money::tryParse(s, &m)) return fail(error, kMsgNotNumber);
  if (decimals > 2) return fail(error, kMsgDecimals);
  if (value) *value = m.toString();
  if (out) *out = m;
  return true;
}

}  // namespace

bool ParseMonthValue(const QString& text, int karkerdType, QVariant* value, QString* error) {
  Money m;
  QVariant v;
  if (!parseNumber(text, &v, error, &m)) return false;
  if (!v.isNull() && karkerdType == 2) {
    // h.mm: the two decimals are minutes
    const qint64 minutes = (m.abs().raw() / 100) % 100;
    if (minutes >= 60) return fail(error, kMsgMinutes);
  }
  if (value) *value = v;
  return true;
}

bool ParseAmount(const QString& text, QVariant* value, QString* error) {
  Money m;
  QVariant v;
  if (!parseNumber(text, &v, error, &m)) return false;
  if (!v.isNull() && m.isNegative()) return fail(error, kMsgNegative);
  if (value) *value = v;
  return true;
}

}  // namespace PayrollValues
