/*
 * Turns typed or pasted text into checked payroll values. Amounts and monthly values go through
 * NormalizeNumberText and then parseNumber, after which their own functions add the rules on sign
 * and minutes. Account numbers share the normalizing step but have their own checks, and national
 * codes are tested as they come. Refusals answer false and, apart from the national code, put a
 * Persian reason into the error text when the caller gave one.
 */
#include "common/PayrollValues.h"

#include "core/Money.h"

namespace PayrollValues {

// For example "۱۲٬۳۴۵٫۵" becomes "12345.5". A comma always counts as a group mark, so "1,5"
// becomes "15". Unknown characters are kept, which lets the later checks refuse them.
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
  // Both sides of the point are counted because one may be empty: "5." and ".5" pass, "." and "-"
  // do not. isDigit() also accepts digits of other scripts, hence the limit to ASCII.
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

// The values of the payroll's numeric(25,2) columns stay below 10^23.
constexpr int kWholeDigits = 23;

bool parseNumber(const QString& text, QVariant* value, QString* error, Money* out) {
  const QString s = NormalizeNumberText(text);
  // Empty text succeeds with a null value and leaves *out untouched, so callers look at the value
  // before they use the Money.
  if (s.isEmpty()) {
    if (value) *value = QVariant();
    return true;
  }
  int decimals = 0;
  Money m;
  if (!isDecimal(s, &decimals)) return fail(error, kMsgNotNumber);
  QString digits = s;
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits.remove(0, 1);
  const int dot = int(digits.indexOf(u'.'));
  // Leading zeros do not count towards the size; one digit is always kept, so "000" is measured as
  // "0".
  QString whole = dot >= 0 ? digits.left(dot) : digits;
  while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
  // Measured before Money parses the text, so that a long number is reported as too large and not
  // as no number.
  if (whole.size() > kWholeDigits) return fail(error, kMsgTooLarge);
  if (!Money::tryParse(s, &m)) return fail(error, kMsgNotNumber);
  // The decimals are counted as typed: "1.500" is refused although it equals 1.5.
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
  if (!v.isNull() && m.isNegative()) return fail(error, kMsgNegativeValue);
  if (!v.isNull() && karkerdType == 2) {
    // h.mm: the two decimals are minutes
    const qint64 minutes = qint64((m.raw() / 100) % 100);
    if (minutes >= 60) return fail(error, kMsgMinutes);
    v = m.format(QStringLiteral("0.00"));
  }
  if (value) *value = v;
  return true;
}

QString MonthValueFormat(int karkerdType) {
  return karkerdType == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.##");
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

namespace PayrollValues {

// Takes ASCII digits alone, so Persian digits have to be normalized by the caller first.
bool IsNationalCode(const QString& code) {
  if (code.size() != 10) return false;
  int sum = 0;
  bool allSame = true;
  for (int i = 0; i < 10; ++i) {
    const QChar c = code[i];
    if (c < u'0' || c > u'9') return false;
    if (c != code[0]) allSame = false;
    // The weights run from 10 down to 2. For 1234567891 the sum is 210 and 210 % 11 = 1; a
    // remainder below 2 is itself the check digit, here 1.
    if (i < 9) sum += (c.unicode() - u'0') * (10 - i);
  }
  // Needed because equal digits pass the sum: 1111111111 gives 54, remainder 10, and 11 - 10 = 1.
  if (allSame) return false;
  const int r = sum % 11;
  return code[9].unicode() - u'0' == (r < 2 ? r : 11 - r);
}

bool ParseAccountOrSheba(const QString& text, QString* normalized, QString* error) {
  QString t = NormalizeNumberText(text).toUpper();
  // Handed out before the checks, so the caller has the normalized text even after a refusal.
  if (normalized) *normalized = t;
  bool digits = true;
  for (const QChar c : t) digits = digits && c >= u'0' && c <= u'9';
  // Empty text has no character that fails the loop and is accepted too.
  if (digits) return true;
  if (!t.startsWith(QLatin1String("IR")) || t.size() != 26) return fail(error, kMsgBadSheba);
  for (int i = 2; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return fail(error, kMsgBadSheba);
  // the check of ISO 13616: the country moved behind the number, letters as
  // two digits (I = 18, R = 27), the whole modulo 97 is 1
  const QString rearranged = t.mid(4) + QStringLiteral("1827") + t.mid(2, 2);
  int rest = 0;
  // The 28 digits fit no built-in integer, so the remainder is carried from digit to digit; it
  // stays below 97 and the step below 970.
  for (const QChar c : rearranged) rest = (rest * 10 + (c.unicode() - u'0')) % 97;
  if (rest != 1) return fail(error, kMsgShebaCheck);
  return true;
}

}  // namespace PayrollValues
