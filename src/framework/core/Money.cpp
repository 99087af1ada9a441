#include "core/Money.h"

#include <QRegularExpression>

#include "core/Exceptions.h"

using i128 = __int128;

namespace {

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

qint64 checked(i128 v) {
  if (v > i128(std::numeric_limits<qint64>::max()) || v < i128(std::numeric_limits<qint64>::min()))
    throw EOverflow();
  return qint64(v);
}

// num / den rounded by the mode; den != 0.
i128 divRound(i128 num, i128 den, Money::Rounding mode) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  i128 q = num / den;  // toward zero
  const i128 r = num % den;
  if (r == 0) return q;
  const bool negative = num < 0;
  const i128 twice = (r < 0 ? -r : r) * 2;
  switch (mode) {
    case Money::Rounding::TowardZero:
      return q;
    case Money::Rounding::Floor:
      return negative ? q - 1 : q;
    case Money::Rounding::Ceiling:
      return negative ? q : q + 1;
    case Money::Rounding::HalfAwayFromZero:
      if (twice >= den) q += negative ? -1 : 1;
      return q;
    case Money::Rounding::HalfEven:
      if (twice > den || (twice == den && (q % 2) != 0)) q += negative ? -1 : 1;
      return q;
  }
  return q;
}

[[noreturn]] void badText(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Parses into raw ten-thousandths; false on bad text or out of range.
bool parseRaw(const QString& text, qint64* out) {
  const QString s = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
    negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  i128 whole = 0;
  int intDigits = 0;
  for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i) {
    whole = whole * 10 + (s.at(i).unicode() - '0');
    if (whole > i128(std::numeric_limits<qint64>::max())) return false;
    ++intDigits;
  }
  i128 frac = 0;  // as scaled by 10^fracDigits
  int fracDigits = 0;
  if (i < s.size() && s.at(i) == QLatin1Char('.')) {
    ++i;
    for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i) {
      if (fracDigits < 18) {
        frac = frac * 10 + (s.at(i).unicode() - '0');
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
  i128 scaled = whole * Money::kScale;
  if (fracDigits <= Money::kDecimals) {
    i128 f = frac;
    for (int k = fracDigits; k < Money::kDecimals; ++k) f *= 10;
    scaled += f;
  } else {
    i128 den = 1;
    for (int k = Money::kDecimals; k < fracDigits; ++k) den *= 10;
    // sign applied before rounding so halves go to the even neighbour either way
    i128 total = scaled * den + frac;
    if (negative) total = -total;
    const i128 r = divRound(total, den, Money::Rounding::HalfEven);
    if (r > i128(std::numeric_limits<qint64>::max()) || r < i128(std::numeric_limits<qint64>::min())) return false;
    *out = qint64(r);
    return true;
  }
  if (negative) scaled = -scaled;
  if (scaled > i128(std::numeric_limits<qint64>::max()) || scaled < i128(std::numeric_limits<qint64>::min()))
    return false;
  *out = qint64(scaled);
  return true;
}

QString groupThousands(const QString& digits) {
  QString out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits.at(i);
  }
  return out;
}

}  // namespace

qint64 Money::fromWhole(qint64 whole) { return checked(i128(whole) * kScale); }
void Money::throwOverflow() { throw EOverflow(); }

Money Money::parse(const QString& text) {
  qint64 raw = 0;
  if (!parseRaw(text, &raw)) badText(text);
  return fromRaw(raw);
}

bool Money::tryParse(const QString& text, Money* out) {
  qint64 raw = 0;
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
    case QMetaType::ULong: {
      const qulonglong u = v.toULongLong();
      if (u > qulonglong(std::numeric_limits<qint64>::max())) throw EOverflow();
      return Money(qint64(u));
    }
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
  return fromRaw(checked(divRound(m_raw, unit, mode) * unit));
}

qint64 Money::toInt64(Rounding mode) const { return qint64(divRound(m_raw, kScale, mode)); }

Money Money::abs() const { return m_raw < 0 ? -*this : *this; }

Money Money::operator-() const { return fromRaw(checked(-i128(m_raw))); }
Money Money::operator+(Money o) const { return fromRaw(checked(i128(m_raw) + o.m_raw)); }
Money Money::operator-(Money o) const { return fromRaw(checked(i128(m_raw) - o.m_raw)); }
Money Money::operator*(Money o) const {
  return fromRaw(checked(divRound(i128(m_raw) * o.m_raw, kScale, Rounding::HalfEven)));
}
Money Money::operator*(qint64 n) const { return fromRaw(checked(i128(m_raw) * n)); }
Money Money::operator/(Money o) const {
  if (o.m_raw == 0) throw EZeroDivide();
  return fromRaw(checked(divRound(i128(m_raw) * kScale, o.m_raw, Rounding::HalfEven)));
}
Money Money::operator/(qint64 n) const {
  if (n == 0) throw EZeroDivide();
  return fromRaw(checked(divRound(m_raw, n, Rounding::HalfEven)));
}

Money Money::mulDiv(Money a, Money b, Money c, Rounding mode) {
  if (c.m_raw == 0) throw EZeroDivide();
  // (a*b/S) / (c/S) = a*b / c in raw units; |a*b| < 2^126 fits
  return fromRaw(checked(divRound(i128(a.m_raw) * b.m_raw, c.m_raw, mode)));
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
  const i128 units = divRound(m_raw, kPow10[kDecimals - decimals], mode);
  const bool negative = units < 0;
  const i128 a = negative ? -units : units;
  const i128 div = kPow10[decimals];
  const qint64 whole = qint64(a / div);
  QString s = QString::number(static_cast<qulonglong>(whole));
  if (decimals > 0)
    s += QLatin1Char('.') + QString::number(qint64(a % div)).rightJustified(decimals, QLatin1Char('0'));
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
  if (grouping) intDigits = groupThousands(intDigits);
  QString number = intDigits;
  if (!fracDigits.isEmpty()) number += decimalSep + fracDigits;
  const bool isZero = !body.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return (negative && !isZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}
