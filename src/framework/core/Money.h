#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <concepts>
#include <type_traits>
#include <limits>

// The program's one money type: a 128-bit count of ten-thousandths (four
// decimals, about ±1.7 x 10^34), so every amount a numeric(25,0) column holds,
// and the sums of very many of them, are exact. Products and quotients are
// worked out exactly (256-bit where needed) and rounded once; every overflow
// raises EOverflow instead of wrapping. Money never passes through double.
class Money {
 public:
  using Raw = __int128;
  static constexpr qint64 kScale = 10000;
  static constexpr int kDecimals = 4;

  enum class Rounding {
    HalfEven,          // halves to the even neighbour (the default everywhere)
    HalfAwayFromZero,  // halves away from zero
    TowardZero,        // truncation
    Floor,
    Ceiling,
  };

  constexpr Money() = default;
  // A whole amount; every 64-bit integer fits.
  template <std::integral T>
    requires(!std::same_as<T, bool> && sizeof(T) <= sizeof(qint64))
  explicit constexpr Money(T whole) : m_raw(Raw(whole) * kScale) {}
  explicit Money(double) = delete;  // money never comes from a binary fraction
  explicit Money(float) = delete;

  static constexpr Money fromRaw(Raw tenThousandths) {
    Money m;
    m.m_raw = tenThousandths;
    return m;
  }
  // Numeric text as the server and the edit boxes give it: optional sign,
  // digits, optionally "." and decimals; more than four decimals are rounded
  // half to even. Raises EConvertError on other text or out of range.
  static Money parse(const QString& text);
  static bool tryParse(const QString& text, Money* out);
  // A value read from the database: null and empty give 0; text and integers
  // are exact; a floating value is taken by its shortest decimal text.
  static Money fromVariant(const QVariant& v);

  constexpr Raw raw() const { return m_raw; }
  constexpr bool isZero() const { return m_raw == 0; }
  constexpr bool isNegative() const { return m_raw < 0; }
  constexpr int sign() const { return m_raw > 0 ? 1 : (m_raw < 0 ? -1 : 0); }

  // The whole part, toward zero (3 x 1000.5 = 3001.5 gives 3001).
  constexpr Raw wholePart() const { return m_raw / kScale; }
  Money truncated() const { return fromRaw(m_raw / kScale * kScale); }
  // Rounded to 0..4 decimals.
  Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;
  // Rounded to a whole number; raises EOverflow beyond 64 bits (amounts that
  // leave the program go as text: toFixed(0)).
  qint64 toInt64(Rounding mode = Rounding::HalfEven) const;
  Money abs() const;

  Money operator-() const;
  Money operator+(Money o) const;
  Money operator-(Money o) const;
  // Exact product rounded once to four decimals.
  Money operator*(Money o) const;
  Money operator*(qint64 n) const;
  // Quotient rounded once to four decimals; raises EZeroDivide on 0.
  Money operator/(Money o) const;
  Money operator/(qint64 n) const;
  Money& operator+=(Money o) { return *this = *this + o; }
  Money& operator-=(Money o) { return *this = *this - o; }
  Money& operator*=(Money o) { return *this = *this * o; }
  Money& operator/=(Money o) { return *this = *this / o; }
  constexpr auto operator<=>(const Money&) const = default;

  // a x b / c with one rounding (percentages: mulDiv(percent, base, Money(100))).
  static Money mulDiv(Money a, Money b, Money c, Rounding mode = Rounding::HalfEven);

  // Plain numeric text without trailing decimal zeros: "-1234.5", "0". This is
  // the form bound to SQL and stored in edit boxes' values.
  QString toString() const;
  // Exactly `decimals` decimals (0..4), rounded.
  QString toFixed(int decimals, Rounding mode = Rounding::HalfEven) const;
  // A display format: "#,0", "#,##0", "###0", "0.00", "#,##0.####", with
  // literal text around it ("#,##0ريال", quoted parts allowed). "," groups
  // thousands with ","; the decimal mark is decimalSep.
  QString format(const QString& pattern, Rounding mode = Rounding::HalfEven,
                 QChar decimalSep = QLatin1Char('.')) const;
  // The value for SqlParams: its plain text, which the server reads exactly.
  QVariant toVariant() const { return toString(); }

  static constexpr Money max() { return fromRaw(~Raw(0) ^ (Raw(1) << 127)); }
  static constexpr Money min() { return fromRaw(Raw(1) << 127); }

 private:
  Raw m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
