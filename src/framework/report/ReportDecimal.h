#pragma once
#include <QString>

// An exact decimal for report sums and number formats: database amounts arrive as
// exact text and must not pass through double. 128-bit value with a decimal scale.
class ReportDecimal {
 public:
  ReportDecimal() = default;
  static ReportDecimal fromInt(long long v) {
    ReportDecimal d;
    d.m_value = v;
    return d;
  }
  // Reads "-1234.5600", "+12", "1e3" is refused. Blanks around are allowed.
  static bool parse(const QString& text, ReportDecimal* out);

  bool isZero() const { return m_value == 0; }
  bool isNegative() const { return m_value < 0; }
  int scale() const { return m_scale; }

  ReportDecimal operator+(const ReportDecimal& o) const;
  ReportDecimal operator-(const ReportDecimal& o) const;
  ReportDecimal negated() const;
  int compare(const ReportDecimal& o) const;
  // Integer division by a whole count (for averages), to `scale` decimals, halves away from zero.
  ReportDecimal dividedBy(long long n, int scale) const;

  // Plain text: "-1234.56" (trailing zeros of the scale kept).
  QString toString() const;
  // Rounded to `decimals` places, halves away from zero (as number formats do) or to even.
  ReportDecimal rounded(int decimals, bool halfEven = false) const;
  // Integer part (truncated toward zero) and the fraction as four decimals (0..9999).
  __int128 integerPart() const;
  int fraction4() const;
  // Formats with a pattern such as "#,##0", "#,##0.00", "0.###".
  QString format(const QString& pattern) const;

 private:
  ReportDecimal rescaled(int scale) const;  // only upwards (exact)
  __int128 m_value = 0;
  int m_scale = 0;
};
