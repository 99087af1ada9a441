/*
 * Does exact base-ten arithmetic on a 128-bit whole number and a count of decimals, so 12.50 is
 * held as 1250 with scale 2. Text comes in through parse; sums and comparisons first bring both
 * sides to the larger scale with rescaled, while averages and patterns end in rounded. Output is
 * built from the magnitude, with the sign handled apart.
 */
#include "report/ReportDecimal.h"

#include "core/NumberText.h"

namespace {
// For n of zero or less this is 1, so a value without decimals is divided by 1.
__int128 pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
constexpr int kMaxDigits = 36;  // leaves room for sums of many amounts
}  // namespace

// A refused text leaves *out untouched. "5." and ".5" are read; a lone sign or point is not.
bool ReportDecimal::parse(const QString& text, ReportDecimal* out) {
  QString s = text.trimmed();
  // a shown negative number starts with a direction mark
  if (s.startsWith(QChar(NumberText::kLRM))) s.remove(0, 1);
  if (s.isEmpty()) return false;
  int i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    ++i;
  }
  __int128 v = 0;
  int scale = 0, digits = 0;
  bool dot = false, any = false;
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '.') {
      if (dot) return false;
      dot = true;
      continue;
    }
    int d = -1;
    if (c >= '0' && c <= '9') d = c.unicode() - '0';
    else if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) d = c.unicode() - 0x06F0;  // Persian digits
    else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) d = c.unicode() - 0x0660;  // Arabic-Indic
    if (d < 0) return false;
    any = true;
    // Only zeros before the point are skipped. In "0.05" the zero after it must raise the scale,
    // giving 5 with scale 2.
    if (v == 0 && d == 0 && !dot) continue;  // leading zeros
    if (++digits > kMaxDigits) return false;
    v = v * 10 + d;
    if (dot) ++scale;
  }
  if (!any) return false;
  out->m_value = neg ? -v : v;
  out->m_scale = scale;
  return true;
}

ReportDecimal ReportDecimal::rescaled(int scale) const {
  ReportDecimal d = *this;
  if (scale > m_scale) {
    d.m_value = m_value * pow10(scale - m_scale);
    d.m_scale = scale;
  }
  return d;
}

ReportDecimal ReportDecimal::operator+(const ReportDecimal& o) const {
  // 1.5 + 2.25 becomes 150 + 225 at scale 2, which is 3.75.
  const int s = qMax(m_scale, o.m_scale);
  ReportDecimal a = rescaled(s), b = o.rescaled(s);
  a.m_value += b.m_value;
  return a;
}

ReportDecimal ReportDecimal::operator-(const ReportDecimal& o) const { return *this + o.negated(); }

ReportDecimal ReportDecimal::negated() const {
  ReportDecimal d = *this;
  d.m_value = -m_value;
  return d;
}

int ReportDecimal::compare(const ReportDecimal& o) const {
  const int s = qMax(m_scale, o.m_scale);
  const __int128 a = rescaled(s).m_value, b = o.rescaled(s).m_value;
  return a < b ? -1 : (a > b ? 1 : 0);
}

ReportDecimal ReportDecimal::dividedBy(long long n, int scale) const {
  if (n == 0) return ReportDecimal();
  // One digit beyond the target is enough for rounded to decide, since halves go away from zero: 2
  // / 3 to 2 decimals is 2000 / 3 = 666, then 0.67.
  ReportDecimal a = rescaled(qMax(scale, m_scale) + 1);
  a.m_value /= n;
  return a.rounded(scale);
}

ReportDecimal ReportDecimal::rounded(int decimals, bool halfEven) const {
  if (decimals >= m_scale) return rescaled(decimals);
  const __int128 p = pow10(m_scale - decimals);
  const bool neg = m_value < 0;
  const __int128 mag = neg ? -m_value : m_value;
  __int128 q = mag / p;
  const __int128 r = mag % p;
  // Working on the magnitude treats both signs alike. 2.345 to 2 decimals leaves q 234 and r 5, a
  // tie: it gives 2.35, or 2.34 with halfEven because 234 is even.
  const __int128 twice = r * 2;
  if (twice > p || (twice == p && (!halfEven || (q % 2) != 0))) ++q;
  ReportDecimal d;
  d.m_value = neg ? -q : q;
  d.m_scale = decimals;
  return d;
}

__int128 ReportDecimal::integerPart() const { return m_value / pow10(m_scale); }

int ReportDecimal::fraction4() const {
  const ReportDecimal d = rounded(4, true);
  __int128 v = d.m_value < 0 ? -d.m_value : d.m_value;
  return static_cast<int>(v % 10000);
}

static QString int128ToString(__int128 v) {
  if (v == 0) return QStringLiteral("0");
  QString s;
  // The loop ends at once for a negative value, so callers pass magnitudes.
  while (v > 0) {
    s.prepend(QChar('0' + int(v % 10)));
    v /= 10;
  }
  return s;
}

QString ReportDecimal::toString() const {
  const bool neg = m_value < 0;
  const __int128 mag = neg ? -m_value : m_value;
  const __int128 p = pow10(m_scale);
  QString s = int128ToString(mag / p);
  // The padding restores zeros lost in the remainder: 1.05 leaves 5, written as "05".
  if (m_scale > 0) s += '.' + int128ToString(mag % p).rightJustified(m_scale, '0');
  return (neg && mag != 0) ? '-' + s : s;
}

QString ReportDecimal::format(const QString& pattern) const {
  // Pattern: optional ',' for thousands, '.' then '0' (required) and '#' (optional) decimals.
  const int dotPos = pattern.indexOf('.');
  const QString intPart = dotPos < 0 ? pattern : pattern.left(dotPos);
  const QString decPart = dotPos < 0 ? QString() : pattern.mid(dotPos + 1);
  const bool thousands = intPart.contains(',');
  int minDec = 0, maxDec = 0;
  // "0.0#" gives minDec 1 and maxDec 2, so 2.50 drops its last zero and 2.00 keeps one.
  for (QChar c : decPart) {
    if (c == '0') {
      ++minDec;
      ++maxDec;
    } else if (c == '#') {
      ++maxDec;
    } else {
      break;
    }
  }
  const ReportDecimal r = rounded(maxDec);
  // The sign is read after rounding, so -0.004 at two decimals becomes zero and gets no minus.
  const bool neg = r.m_value < 0;
  const __int128 mag = neg ? -r.m_value : r.m_value;
  const __int128 p = pow10(r.m_scale);
  QString ip = int128ToString(mag / p);
  QString fp = r.m_scale > 0 ? int128ToString(mag % p).rightJustified(r.m_scale, '0') : QString();
  while (fp.size() > minDec && fp.endsWith('0')) fp.chop(1);
  return NumberText::compose(neg, ip, fp, thousands);
}
