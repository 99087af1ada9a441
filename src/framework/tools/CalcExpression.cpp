/*
 * Evaluates a typed arithmetic expression without floating point. The text is first cleaned to
 * plain ASCII, then a recursive descent parser computes the value while it reads, and toText
 * writes the final fraction as a decimal. Failure travels as an empty optional: a syntax error, a
 * zero divisor or an overflow at any depth ends the whole evaluation.
 */
#include "tools/CalcExpression.h"

#include <optional>

namespace {

using i128 = __int128;

i128 absVal(i128 v) { return v < 0 ? -v : v; }

// Euclid's algorithm on absolute values. With one argument zero it returns the other's size, so
// make() turns 0/100 into 0/1.
i128 gcd(i128 a, i128 b) {
  a = absVal(a);
  b = absVal(b);
  while (b != 0) {
    const i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// An exact fraction num/den, den > 0, in lowest terms. Every operation reports
// overflow instead of wrapping.
struct Fraction {
  i128 num = 0;
  i128 den = 1;

  // Brings a fraction into its normal form: the sign goes to the numerator and the common factor
  // is divided out, so 6/-4 becomes -3/2. toText relies on a positive denominator, and small terms
  // put off overflow in later steps.
  static std::optional<Fraction> make(i128 n, i128 d) {
    // the most negative value has no positive counterpart; keep clear of it
    constexpr i128 kMin = i128(1) << 127;
    if (d == 0 || n == kMin || d == kMin) return std::nullopt;
    if (d < 0) {
      if (__builtin_mul_overflow(n, -1, &n) || __builtin_mul_overflow(d, -1, &d)) return std::nullopt;
    }
    const i128 g = gcd(n, d);
    if (g > 1) {
      n /= g;
      d /= g;
    }
    return Fraction{n, d};
  }
};

// 1/6 + 1/4: g is 2, da is 2 and db is 3, giving (2 + 3) / 12 = 5/12, where plain
// cross-multiplying would need 24 as the denominator.
std::optional<Fraction> add(const Fraction& a, const Fraction& b, bool subtract) {
  // a/b + c/d over the least common denominator keeps the numbers small
  const i128 g = gcd(a.den, b.den);
  const i128 da = b.den / g, db = a.den / g;
  i128 x, y, d, n;
  if (__builtin_mul_overflow(a.num, da, &x) || __builtin_mul_overflow(b.num, db, &y) ||
      __builtin_mul_overflow(a.den, da, &d))
    return std::nullopt;
  if (subtract ? __builtin_sub_overflow(x, y, &n) : __builtin_add_overflow(x, y, &n)) return std::nullopt;
  return Fraction::make(n, d);
}

// Reducing across the two fractions before multiplying avoids overflow in products whose result
// would fit. For 2/3 * 3/4, g1 is 2 and g2 is 3, so just 1 * 1 over 1 * 2 is multiplied.
std::optional<Fraction> mul(const Fraction& a, const Fraction& b) {
  // cross-reduce first
  const i128 g1 = gcd(a.num, b.den), g2 = gcd(b.num, a.den);
  const i128 an = g1 > 1 ? a.num / g1 : a.num, bd = g1 > 1 ? b.den / g1 : b.den;
  const i128 bn = g2 > 1 ? b.num / g2 : b.num, ad = g2 > 1 ? a.den / g2 : a.den;
  i128 n, d;
  if (__builtin_mul_overflow(an, bn, &n) || __builtin_mul_overflow(ad, bd, &d)) return std::nullopt;
  return Fraction::make(n, d);
}

std::optional<Fraction> negate(const Fraction& a) {
  i128 n;
  if (__builtin_sub_overflow(i128(0), a.num, &n)) return std::nullopt;
  return Fraction{n, a.den};
}

// The reciprocal may briefly have a negative denominator: 3 / -2 becomes 3/1 * 1/-2, and make()
// returns -3/2.
std::optional<Fraction> div(const Fraction& a, const Fraction& b) {
  if (b.num == 0) return std::nullopt;
  // times the reciprocal; make() moves its sign to the numerator
  return mul(a, Fraction{b.den, b.num});
}

QString digitsOf(i128 v) {
  // v >= 0
  if (v == 0) return QStringLiteral("0");
  QString s;
  while (v > 0) {
    s.prepend(QChar(u'0' + int(v % 10)));
    v /= 10;
  }
  return s;
}

// Long division, one decimal digit per pass, until the remainder is zero or kMaxDecimals digits
// are written. 2/3 leaves ten sixes and a remainder, which rounds up to 0.6666666667.
std::optional<QString> toText(const Fraction& f) {
  const bool negative = f.num < 0;
  const i128 n = absVal(f.num);
  i128 whole = n / f.den;
  i128 rem = n % f.den;
  QString frac;
  for (int i = 0; i < CalcExpression::kMaxDecimals && rem != 0; ++i) {
    // rem < den, so rem * 10 overflows only for huge denominators
    if (__builtin_mul_overflow(rem, 10, &rem)) return std::nullopt;
    frac.append(QChar(u'0' + int(rem / f.den)));
    rem %= f.den;
  }
  if (rem != 0) {
    // round half away from zero on the next digit
    i128 twice;
    if (__builtin_mul_overflow(rem, 2, &twice)) return std::nullopt;
    if (twice >= f.den) {
      int i = frac.size() - 1;
      // Carries the rounding leftwards through nines. If every digit was a nine, i ends at -1 and
      // the carry goes to the whole part: 0.99999999999 (eleven nines) becomes 1.
      for (; i >= 0; --i) {
        if (frac[i] == u'9') {
          frac[i] = u'0';
        } else {
          frac[i] = QChar(frac[i].unicode() + 1);
          break;
        }
      }
      if (i < 0 && __builtin_add_overflow(whole, 1, &whole)) return std::nullopt;
    }
  }
  while (frac.endsWith(u'0')) frac.chop(1);
  QString s = digitsOf(whole);
  if (!frac.isEmpty()) s += QLatin1Char('.') + frac;
  // A tiny negative value can round to zero, and must then show as "0", not "-0".
  if (negative && s != QLatin1String("0")) s.prepend(QLatin1Char('-'));
  return s;
}

// Recursive descent over the cleaned text:
//   expr   := term (('+' | '-') term)*
//   term   := factor (('*' | '/') factor)*
//   factor := ('+' | '-') factor | number | '(' expr ')'
class Parser {
 public:
  explicit Parser(QString text) : m_t(std::move(text)) {}

  std::optional<Fraction> parseAll() {
    auto v = expr();
    // Text left over after a complete expression, as in "2)" or "2 3x", is an error.
    if (!v || m_p != m_t.size()) return std::nullopt;
    return v;
  }

 private:
  // Past the end this gives a null character, which matches no operator or parenthesis, so callers
  // need no separate end check.
  QChar peek() const { return m_p < m_t.size() ? m_t[m_p] : QChar(); }

  // Looping, rather than recursing on the right, makes the operators group from the left: 8-3-2 is
  // 3, not 7.
  std::optional<Fraction> expr() {
    auto left = term();
    while (left && (peek() == u'+' || peek() == u'-')) {
      const bool minus = m_t[m_p++] == u'-';
      auto right = term();
      if (!right) return std::nullopt;
      left = add(*left, *right, minus);
    }
    return left;
  }

  std::optional<Fraction> term() {
    auto left = factor();
    while (left && (peek() == u'*' || peek() == u'/')) {
      const bool divide = m_t[m_p++] == u'/';
      auto right = factor();
      if (!right) return std::nullopt;
      left = divide ? div(*left, *right) : mul(*left, *right);
    }
    return left;
  }

  // Signs bind tighter than the operators and may follow them, so 2*-3 is -6. m_depth counts the
  // factors now open, not those read in total, which is why it is lowered again on the way out.
  std::optional<Fraction> factor() {
    // a deep chain of signs or parentheses must not exhaust the stack
    if (++m_depth > 200) return std::nullopt;
    std::optional<Fraction> r;
    const QChar c = peek();
    if (c == u'+' || c == u'-') {
      ++m_p;
      r = factor();
      if (r && c == u'-') r = negate(*r);
    } else if (c == u'(') {
      ++m_p;
      r = expr();
      if (r && peek() == u')') ++m_p;
      else r = std::nullopt;
    } else {
      r = number();
    }
    --m_depth;
    return r;
  }

  // Reads the digits as one integer and grows the denominator tenfold per decimal: 1.25 is
  // 125/100, reduced to 5/4. ".5" and "5." are accepted, a lone "." or a second point is not.
  std::optional<Fraction> number() {
    i128 n = 0, d = 1;
    int digits = 0;
    bool point = false;
    while (m_p < m_t.size()) {
      const QChar c = m_t[m_p];
      if (c == u'.') {
        if (point) return std::nullopt;
        point = true;
      } else if (c >= u'0' && c <= u'9') {
        if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, c.unicode() - u'0', &n))
          return std::nullopt;
        if (point && __builtin_mul_overflow(d, 10, &d)) return std::nullopt;
        ++digits;
      } else {
        break;
      }
      ++m_p;
    }
    if (digits == 0) return std::nullopt;
    return Fraction::make(n, d);
  }

  QString m_t;
  int m_p = 0;
  int m_depth = 0;
};

// Blanks are dropped inside numbers too, so "1 000" reads as 1000.
QString cleaned(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (c.isSpace() || u == 0x200C || u == 0x200E || u == 0x200F) continue;  // blanks, ZWNJ, direction marks
    if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));      // Persian digits
    else if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660)); // Arabic-Indic digits
    else if (u == 0x066B) c = QLatin1Char('.');                          // Arabic decimal separator
    s.append(c);
  }
  return s;
}

}  // namespace

namespace CalcExpression {

// result may be null when just the validity of the expression matters.
bool evaluate(const QString& expression, QString* result) {
  const auto v = Parser(cleaned(expression)).parseAll();
  if (!v) return false;
  const auto text = toText(*v);
  if (!text) return false;
  if (result) *result = *text;
  return true;
}

// Works on the raw text, before evaluate() cleans it. Points already there stay, so with "," as
// separator both "1,5" and "1.5" read as 1.5.
QString normalizeSeparator(const QString& expression, const QString& decimalSeparator) {
  if (decimalSeparator.isEmpty() || decimalSeparator == QLatin1String(".")) return expression;
  QString s = expression;
  s.replace(decimalSeparator, QStringLiteral("."));
  return s;
}

}  // namespace CalcExpression
