#include "core/Money.h"

#include <QRegularExpression>

#include "core/Exceptions.h"
#include "core/NumberText.h"

using i128 = __int128;
using u128 = unsigned __int128;

namespace {

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};
constexpr i128 kMax = Money::max().raw();
constexpr i128 kMin = Money::min().raw();

[[noreturn]] void overflow() { throw EOverflow(); }

i128 add(i128 a, i128 b) {
  i128 r;
  if (__builtin_add_overflow(a, b, &r)) overflow();
  return r;
}

i128 sub(i128 a, i128 b) {
  i128 r;
  if (__builtin_sub_overflow(a, b, &r)) overflow();
  return r;
}

i128 mul(i128 a, i128 b) {
  i128 r;
  if (__builtin_mul_overflow(a, b, &r)) overflow();
  return r;
}

u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// Whether a quotient q with remainder r of a division by den (all magnitudes)
// moves one away from zero under the mode; negative tells the sign of the result.
bool roundsAway(u128 q, u128 r, u128 den, bool negative, Money::Rounding mode) {
  if (r == 0) return false;
  // compare 2r with den without overflowing: r >= den - r
  const u128 rest = den - r;
  switch (mode) {
    case Money::Rounding::TowardZero: return false;
    case Money::Rounding::Floor: return negative;
    case Money::Rounding::Ceiling: return !negative;
    case Money::Rounding::HalfAwayFromZero: return r >= rest;
    case Money::Rounding::HalfEven: return r > rest || (r == rest && (q & 1) != 0);
  }
  return false;
}

// The signed result of a magnitude and a sign, or EOverflow.
i128 signedOf(u128 mag, bool negative) {
  if (negative) {
    if (mag > u128(kMax) + 1) overflow();
    return mag == u128(kMax) + 1 ? kMin : -i128(mag);
  }
  if (mag > u128(kMax)) overflow();
  return i128(mag);
}

// num / den rounded by the mode; den != 0; num and den are any 128-bit values.
i128 divRound(i128 num, i128 den, Money::Rounding mode) {
  const bool negative = (num < 0) != (den < 0);
  const u128 n = magnitude(num), d = magnitude(den);
  u128 q = n / d;
  const u128 r = n % d;
  if (roundsAway(q, r, d, negative, mode)) ++q;
  return signedOf(q, negative);
}

// a x b / c rounded once by the mode, exactly: the product is formed in 256
// bits, so only a quotient beyond 128 bits overflows.
i128 mulDivRound(i128 a, i128 b, i128 c, Money::Rounding mode) {
  if (c == 0) throw EZeroDivide();
  i128 p;
  if (!__builtin_mul_overflow(a, b, &p)) return divRound(p, c, mode);
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  const u128 x = magnitude(a), y = magnitude(b), d = magnitude(c);
  // 128 x 128 -> 256 bits in four 64-bit pieces
  const u128 mask = ~quint64(0);
  const u128 x0 = x & mask, x1 = x >> 64, y0 = y & mask, y1 = y >> 64;
  const u128 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
  const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  const u128 lo = (p00 & mask) | (mid << 64);
  const u128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  if (hi >= d) overflow();  // the quotient needs more than 128 bits
  // long division of (hi, lo) by d, one bit at a time; the remainder stays below d
  u128 rem = hi, q = 0;
  for (int i = 127; i >= 0; --i) {
    const bool carry = (rem >> 127) != 0;
    rem = (rem << 1) | ((lo >> i) & 1);
    if (carry || rem >= d) {
      rem -= d;
      q |= u128(1) << i;
    }
  }
  if (roundsAway(q, rem, d, negative, mode)) {
    if (q == ~u128(0)) overflow();
    ++q;
  }
  return signedOf(q, negative);
}

QString digitsOf(u128 v) {
  if (v == 0) return QStringLiteral("0");
  char buf[48];
  int i = sizeof buf;
  while (v > 0) {
    buf[--i] = char('0' + int(v % 10));
    v /= 10;
  }
  return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

[[noreturn]] void badText(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Parses into raw ten-thousandths; false on bad text or out of range.
bool parseRaw(const QString& text, i128* out) {
  // a shown negative number starts with a direction mark
  QString s = text.trimmed();
  if (s.startsWith(QChar(NumberText::kLRM))) s.remove(0, 1);
  int i = 0;
  bool negative = false;
  if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
    negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  // the magnitude of the whole part; one beyond max() still fits for min()
  u128 whole = 0;
  const u128 limit = (u128(kMax) + 1) / u128(Money::kScale);
  int intDigits = 0;
  for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i) {
    whole = whole * 10 + u128(s.at(i).unicode() - '0');
    if (whole > limit) return false;
    ++intDigits;
  }
  u128 frac = 0;  // as scaled by 10^fracDigits
  int fracDigits = 0;
  if (i < s.size() && s.at(i) == QLatin1Char('.')) {
    ++i;
    for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i) {
      if (fracDigits < 18) {
        frac = frac * 10 + u128(s.at(i).unicode() - '0');
        ++fracDigits;
      } else if (s.at(i) != QLatin1Char('0')) {
        // beyond 18 decimals only matters as a tie-breaker
        frac = frac * 10 + 1;
        ++fracDigits;
        break;
      }
    }
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) ++i;
  }
  if (i != s.size() || (intDigits == 0 && fracDigits == 0)) return false;
  // whole <= 1.7 x 10^34 and frac < 10^19: the scaled magnitude fits 128 unsigned bits
  u128 den = 1;
  for (int k = Money::kDecimals; k < fracDigits; ++k) den *= 10;
  u128 f = frac;
  for (int k = fracDigits; k < Money::kDecimals; ++k) f *= 10;
  const u128 scaled = whole * u128(Money::kScale);
  u128 mag;
  if (den == 1) {
    mag = scaled + f;
  } else {
    // more than four decimals: halves go to the even neighbour, whatever the sign
    u128 q = f / den;
    const u128 r = f % den;
    mag = scaled + q;
    if (roundsAway(mag, r, den, negative, Money::Rounding::HalfEven)) ++mag;
  }
  if (negative ? mag > u128(kMax) + 1 : mag > u128(kMax)) return false;
  *out = signedOf(mag, negative);
  return true;
}

}  // namespace

Money Money::parse(const QString& text) {
  i128 raw = 0;
  if (!parseRaw(text, &raw)) badText(text);
  return fromRaw(raw);
}

bool Money::tryParse(const QString& text, Money* out) {
  i128 raw = 0;
  if (!parseRaw(text, &raw)) return false;
  if (out) *out = fromRaw(raw);
  return true;
}

Money Money::fromVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return Money();
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return Money(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      return Money(v.toULongLong());
    case QMetaType::Bool:
      return Money(v.toBool() ? 1 : 0);
    default:
      break;
  }
  if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return Money();
  // a floating value's text may use an exponent; refuse rather than guess
  return parse(s);
}

Money Money::rounded(int decimals, Rounding mode) const {
  decimals = qBound(0, decimals, kDecimals);
  const qint64 unit = kPow10[kDecimals - decimals];
  return fromRaw(mul(divRound(m_raw, unit, mode), unit));
}

qint64 Money::toInt64(Rounding mode) const {
  const i128 v = divRound(m_raw, kScale, mode);
  if (v > i128(std::numeric_limits<qint64>::max()) || v < i128(std::numeric_limits<qint64>::min())) overflow();
  return qint64(v);
}

Money Money::abs() const { return m_raw < 0 ? -*this : *this; }

Money Money::operator-() const { return fromRaw(sub(0, m_raw)); }
Money Money::operator+(Money o) const { return fromRaw(add(m_raw, o.m_raw)); }
Money Money::operator-(Money o) const { return fromRaw(sub(m_raw, o.m_raw)); }
Money Money::operator*(Money o) const { return fromRaw(mulDivRound(m_raw, o.m_raw, kScale, Rounding::HalfEven)); }
Money Money::operator*(qint64 n) const { return fromRaw(mul(m_raw, n)); }
Money Money::operator/(Money o) const {
  if (o.m_raw == 0) throw EZeroDivide();
  return fromRaw(mulDivRound(m_raw, kScale, o.m_raw, Rounding::HalfEven));
}
Money Money::operator/(qint64 n) const {
  if (n == 0) throw EZeroDivide();
  return fromRaw(divRound(m_raw, n, Rounding::HalfEven));
}

Money Money::mulDiv(Money a, Money b, Money c, Rounding mode) {
  if (c.m_raw == 0) throw EZeroDivide();
  // (a*b/S) / (c/S) = a*b / c in raw units
  return fromRaw(mulDivRound(a.m_raw, b.m_raw, c.m_raw, mode));
}

QString Money::toString() const {
  QString s = toFixed(kDecimals);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  return s;
}

QString Money::toFixed(int decimals, Rounding mode) const {
  decimals = qBound(0, decimals, kDecimals);
  // rounding to fewer decimals never leaves the range: |units| <= |raw|
  const i128 units = divRound(m_raw, kPow10[kDecimals - decimals], mode);
  const bool negative = units < 0;
  const u128 a = magnitude(units);
  const u128 div = u128(kPow10[decimals]);
  QString s = digitsOf(a / div);
  if (decimals > 0) s += QLatin1Char('.') + digitsOf(a % div).rightJustified(decimals, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + s : s;
}

QString Money::format(const QString& pattern, Rounding mode, QChar decimalSep) const {
  // Split the pattern into literal text before and after the number's placeholders.
  QString prefix, suffix, numberPart;
  bool seenNumber = false;
  auto isPlaceholder = [](QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
  };
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = pattern.indexOf(c, i + 1);
      const QString lit = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
      (seenNumber ? suffix : prefix) += lit;
      i = end < 0 ? int(pattern.size()) : end;
    } else if (isPlaceholder(c) && (suffix.isEmpty())) {
      numberPart += c;
      seenNumber = true;
    } else {
      (seenNumber ? suffix : prefix) += c;
    }
  }
  const int dot = int(numberPart.indexOf(QLatin1Char('.')));
  const QString intSpec = dot < 0 ? numberPart : numberPart.left(dot);
  const QString fracSpec = dot < 0 ? QString() : numberPart.mid(dot + 1);
  const bool grouping = intSpec.contains(QLatin1Char(','));
  const int minInt = int(intSpec.count(QLatin1Char('0')));
  const int maxFrac = int(fracSpec.count(QLatin1Char('0')) + fracSpec.count(QLatin1Char('#')));
  const int minFrac = int(fracSpec.count(QLatin1Char('0')));

  const QString fixed = toFixed(qMin(maxFrac, kDecimals), mode);
  const bool negative = fixed.startsWith(QLatin1Char('-'));
  const QString body = negative ? fixed.mid(1) : fixed;
  const int p = int(body.indexOf(QLatin1Char('.')));
  QString intDigits = p < 0 ? body : body.left(p);
  QString fracDigits = p < 0 ? QString() : body.mid(p + 1);
  while (fracDigits.size() < maxFrac) fracDigits += QLatin1Char('0');
  while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0'))) fracDigits.chop(1);
  if (intDigits == QLatin1String("0") && minInt == 0) intDigits.clear();
  while (intDigits.size() < minInt) intDigits.prepend(QLatin1Char('0'));
  const QString number = NumberText::compose(false, intDigits, fracDigits, grouping, decimalSep);
  const bool isZero = !body.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return (negative && !isZero ? NumberText::minus() : QString()) + prefix + number + suffix;
}
