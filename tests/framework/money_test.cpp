/*
 * Checks a decimal amount held as a signed 128-bit count of ten-thousandths, so that 7.5 is the
 * raw value 75000. Amounts enter as text, 64-bit integers or database values, go through
 * arithmetic, and are compared either by their raw count or by the text written back. Two rules
 * run through the cases: a result finer than the fourth decimal goes to the nearest step, halves
 * to even, and a result outside the range raises an exception. The short helpers that read text
 * into amounts and raw counts serve the tests throughout.
 */
#include <QVariant>

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Money.h"

namespace {
Money M(const char* s) { return Money::parse(QString::fromLatin1(s)); }
// Raw values beyond 64 bits written as text.
Money::Raw R(const char* digits) {
  // Builds the expected count digit by digit without the money parser, so a mistake there cannot
  // hide in both sides of a comparison. For "-12" the sign is skipped, v goes 1, 12, and is
  // negated at the end.
  const QByteArray d(digits);
  const bool negative = d.startsWith('-');
  Money::Raw v = 0;
  for (char c : d.mid(negative ? 1 : 0)) v = v * 10 + (c - '0');
  return negative ? -v : v;
}
}  // namespace

TEST(Money, ParsesNumericTextExactly) {
  const struct {
    const char* text;
    const char* raw;
  } cases[] = {
      {"0", "0"},
      {"12", "120000"},
      {"-12", "-120000"},
      {"+7.5", "75000"},
      {" 1000.5 ", "10005000"},
      {".25", "2500"},
      {"5.", "50000"},
      // what a numeric(25,0) column holds, and beyond the old 64-bit range
      {"922337203685477.5808", "9223372036854775808"},
      {"500000000000000000000", "5000000000000000000000000"},
      {"1000000000000000000000000", "10000000000000000000000000000"},
      {"-1000000000000000000000000", "-10000000000000000000000000000"},
      {"9999999999999999999999999", "99999999999999999999999990000"},
      {"-9999999999999999999999999.9999", "-99999999999999999999999999999"},
      // the edges of the type
      {"17014118346046923173168730371588410.5727", "170141183460469231731687303715884105727"},
      {"-17014118346046923173168730371588410.5728", "-170141183460469231731687303715884105728"},
      // more than four decimals: halves to even at the fourth
      {"0.00005", "0"},
      {"0.00015", "2"},
      {"0.000150000000000000000001", "2"},
      {"0.000250000000000000000001", "3"},
      {"-0.00015", "-2"},
      {"-0.00025", "-2"},
      {"-0.00035", "-4"},
      {"1.23456", "12346"},
      {"1000000000000000000000000.00005", "10000000000000000000000000000"},
      {"1000000000000000000000000.00015", "10000000000000000000000000002"},
      {"-1000000000000000000000000.00015", "-10000000000000000000000000002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(M(c.text).raw() == R(c.raw));
  }
  // The range is lopsided by one raw unit, as in two's complement: the lowest amount ends in 5728
  // and the highest in 5727.
  EXPECT_EQ(M("17014118346046923173168730371588410.5727"), Money::max());
  EXPECT_EQ(M("-17014118346046923173168730371588410.5728"), Money::min());
  // Refused are blanks, a sign or point alone, digit grouping, a second point, letters, exponents
  // and a doubled sign. The last texts lie one raw unit past each edge and far beyond the range.
  for (const char* bad : {"", " ", "-", ".", "1,000", "1.2.3", "12a", "1e5", "۱۲", "--1",
                          "17014118346046923173168730371588410.5728", "-17014118346046923173168730371588410.5729",
                          "99999999999999999999999999999999999999"}) {
    SCOPED_TRACE(bad);
    // Both ways in must agree on what a number is: parse raises, while tryParse answers false for
    // the same text.
    EXPECT_THROW(M(bad), EConvertError);
    Money m;
    EXPECT_FALSE(Money::tryParse(QString::fromLatin1(bad), &m));
  }
}

TEST(Money, WorkedFiguresOfTheInvoiceRules) {
  // a row of 3 x 1,000.5 has a row amount of 3,001 (truncated) for the tax
  const Money row = Money(3) * M("1000.5");
  EXPECT_EQ(row.toString(), "3001.5");
  // truncated() keeps the money type and drops the fraction; wholePart() gives the same 3001 as an
  // integer.
  EXPECT_EQ(row.truncated().toString(), "3001");
  EXPECT_EQ(row.wholePart(), 3001);

  // percent 10 of (gross 1,000,000 - row discounts 100,000)
  const Money gross(1000000), rowDiscounts(100000), tax(90000);
  // mulDiv multiplies before it divides and rounds once at the end: 10 x 900,000 / 100 = 90,000.
  // The discount left over is then 1,000,000 - 190,000 = 810,000.
  const Money totalDiscount = Money::mulDiv(Money(10), gross - rowDiscounts, Money(100));
  EXPECT_EQ(totalDiscount, Money(90000));
  const Money afterDiscount = gross - (rowDiscounts + totalDiscount);
  EXPECT_EQ(afterDiscount, Money(810000));
  EXPECT_EQ(afterDiscount + tax, Money(900000));

  // other tax: 500 per unit on 4 units
  EXPECT_EQ(Money(500) * qint64(4), Money(2000));

  // tax percent x amount, rounded once at the fourth decimal, halves to even
  EXPECT_EQ(Money::mulDiv(M("9"), M("12345.67"), Money(100)).toString(), "1111.1103");
  EXPECT_EQ((M("0.0001") * M("0.5")).raw(), 0);   // 0.00005 -> 0.0000
  EXPECT_EQ((M("0.0003") * M("0.5")).raw(), 2);   // 0.00015 -> 0.0002
  EXPECT_EQ((M("-0.0003") * M("0.5")).raw(), -2);
  // A quotient keeps four decimals and goes to the nearest: 6666.67 raw units become 6667, so 2/3
  // ends in 7 while 1/3 ends in 3.
  EXPECT_EQ((Money(1) / Money(3)).toString(), "0.3333");
  EXPECT_EQ((Money(2) / Money(3)).toString(), "0.6667");

  // hundredths of an amount in words: halves to even
  EXPECT_EQ(M("12.125").rounded(2).toString(), "12.12");
  EXPECT_EQ(M("12.135").rounded(2).toString(), "12.14");
  // Without a mode, toInt64 rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. The modes named
  // below part mostly on negative amounts: Floor takes -2.2 to -3, TowardZero takes -2.7 to -2.
  EXPECT_EQ(M("2.5").toInt64(), 2);
  EXPECT_EQ(M("3.5").toInt64(), 4);
  EXPECT_EQ(M("-2.5").toInt64(), -2);
  EXPECT_EQ(M("-2.5").toInt64(Money::Rounding::HalfAwayFromZero), -3);
  EXPECT_EQ(M("-2.7").toInt64(Money::Rounding::TowardZero), -2);
  EXPECT_EQ(M("-2.2").toInt64(Money::Rounding::Floor), -3);
  EXPECT_EQ(M("2.2").toInt64(Money::Rounding::Ceiling), 3);
}

TEST(Money, OverflowRaisesInsteadOfWrapping) {
  const Money top = Money::max();
  // One raw unit, 0.0001, is the smallest step, so these sums miss the range by the least possible
  // amount.
  EXPECT_THROW(top + Money::fromRaw(1), EOverflow);
  EXPECT_THROW(Money::min() - Money::fromRaw(1), EOverflow);
  // The lowest amount has no positive counterpart, which is why negating it, taking its absolute
  // value and multiplying it by -1 all raise.
  EXPECT_THROW(-Money::min(), EOverflow);
  EXPECT_THROW(Money::min().abs(), EOverflow);
  const Money e20 = M("100000000000000000000");
  EXPECT_THROW(e20 * e20, EOverflow);
  EXPECT_THROW(M("10000000000000000000000000000") * qint64(1000000000000), EOverflow);
  EXPECT_THROW(top * Money(2), EOverflow);
  EXPECT_THROW(top / M("0.5"), EOverflow);
  EXPECT_THROW(Money::min() * Money(-1), EOverflow);
  // Here the amount itself is in range, but 10^24 does not fit a 64-bit integer, so the conversion
  // has to raise.
  EXPECT_THROW(M("1000000000000000000000000").toInt64(), EOverflow);
  EXPECT_THROW(Money(1) / Money(), EZeroDivide);
  EXPECT_THROW(Money::mulDiv(Money(1), Money(1), Money()), EZeroDivide);
  // every 64-bit integer is an amount
  EXPECT_EQ(Money(std::numeric_limits<qint64>::max()).toString(), "9223372036854775807");
  EXPECT_EQ(Money(std::numeric_limits<quint64>::max()).toString(), "18446744073709551615");
  EXPECT_EQ(Money(std::numeric_limits<qint64>::min()).toString(), "-9223372036854775808");
  // products beyond 128 bits that come back into range through the divisor are exact
  EXPECT_EQ(Money::mulDiv(M("900000000000000000000000"), Money(7), Money(100)).toString(), "63000000000000000000000");
  // (10^24 - 1)^2 / 10^24 is 10^24 - 2 plus 10^-24; the tail is far below half a raw unit, which
  // leaves a result ending in 998.
  EXPECT_EQ(Money::mulDiv(M("999999999999999999999999"), M("999999999999999999999999"),
                          M("1000000000000000000000000")).toString(),
            "999999999999999999999998");
  EXPECT_EQ((M("123456789012345678901234.5678") * M("0.0001")).toString(), "12345678901234567890.1235");
  EXPECT_EQ((M("123456789012345678901234.5678") * M("-1.5")).toString(), "-185185183518518518351851.8517");
  // Worked out, 10^33 - 10^20 - 10^5 + 10^-8. The last term is under the fourth decimal and rounds
  // away.
  EXPECT_EQ((M("999999999999999999999999.9999") * M("999999999.9999")).toString(),
            "999999999999899999999999999900000");
  EXPECT_EQ((M("1000000000000000000000000") / Money(3)).toString(), "333333333333333333333333.3333");
  EXPECT_EQ((M("-1000000000000000000000000") / Money(3)).toString(), "-333333333333333333333333.3333");
  EXPECT_EQ((M("2000000000000000000000000") / Money(3)).toString(), "666666666666666666666666.6667");
  // a sum of many numeric(25,0) amounts
  Money sum;
  // 100,000 x (10^25 - 1) = 10^30 - 100,000, still well inside the range of about 1.7 x 10^34.
  for (int i = 0; i < 100000; ++i) sum += M("9999999999999999999999999");
  EXPECT_EQ(sum.toString(), "999999999999999999999999900000");
  // the edge itself is fine
  EXPECT_EQ((top - Money::fromRaw(1) + Money::fromRaw(1)), top);
}

TEST(Money, FormatsTextAndDisplayPatterns) {
  EXPECT_EQ(Money().toString(), "0");
  EXPECT_EQ(M("-1234.5000").toString(), "-1234.5");
  EXPECT_EQ(M("0.0001").toString(), "0.0001");
  EXPECT_EQ(M("-0.5").toString(), "-0.5");
  EXPECT_EQ(M("1234.5").toFixed(2), "1234.50");
  // The sign is judged after rounding: -0.004 shows as zero at two decimals and so loses its
  // minus.
  EXPECT_EQ(M("-0.004").toFixed(2), "0.00");
  const struct {
    const char* value;
    const char* pattern;
    QString expected;
  } cases[] = {
      {"1234567", "#,0", "1,234,567"},
      {"0", "#,0", "0"},
      {"999", "#,0", "999"},
      // a negative number starts with a left-to-right mark, so its sign stays in front in right-to-left text
      {"-1234567", "#,0", QStringLiteral("\u200E-1,234,567")},
      {"1234.5", "#,0", "1,234"},   // half to even
      {"1235.5", "#,0", "1,236"},
      {"-0.4", "#,0", "0"},         // no sign on a zero
      {"2500", "#,##0", "2,500"},
      {"2500", "#,##0ريال", QStringLiteral("2,500ريال")},
      {"2500", "#,##0\"ريال\"", QStringLiteral("2,500ريال")},
      {"1234567", "###0", "1234567"},
      {"1234.5", "0.00", "1234.50"},
      {"1234.5", "#,##0.##", "1,234.5"},
      {"1234", "#,##0.##", "1,234"},
      {"0", "#", ""},
      {"922337203685477.5807", "#,0.0000", "922,337,203,685,477.5807"},
      {"500000000000000000000", "#,0", "500,000,000,000,000,000,000"},
      {"-1000000000000000000000000", "#,##0", QStringLiteral("\u200E-1,000,000,000,000,000,000,000,000")},
      {"1000000000000000000000000.5", "#,0", "1,000,000,000,000,000,000,000,000"},  // half to even
      {"1000000000000000000000001.5", "#,0", "1,000,000,000,000,000,000,000,002"},
      {"-9999999999999999999999999.99995", "#,##0.####", QStringLiteral("\u200E-10,000,000,000,000,000,000,000,000")},
      {"-9999999999999999999999999.99985", "#,##0.####", QStringLiteral("\u200E-9,999,999,999,999,999,999,999,999.9998")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.pattern);
    // Patterns are read as UTF-8 because some carry Persian text. In the rows with five decimals
    // the fifth is already rounded by the parser: .99995 carries up to 10^25, and .99985 goes to
    // the even .9998 before any pattern is applied.
    EXPECT_EQ(M(c.value).format(QString::fromUtf8(c.pattern)), c.expected);
  }
  // The last argument replaces the decimal point in the output; the pattern itself still writes it
  // as a dot.
  EXPECT_EQ(M("12.5").format("#,##0.0", Money::Rounding::HalfEven, QLatin1Char('/')), "12/5");
}

TEST(Money, ReadsDatabaseValuesWithoutDouble) {
  // A database null and a null string both count as zero, unlike empty text given to parse, which
  // is refused.
  EXPECT_EQ(Money::fromVariant(QVariant()), Money());
  EXPECT_EQ(Money::fromVariant(QVariant(QString())), Money());
  EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("123456789012.3456"))).raw(), 1234567890123456);
  EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(42))), Money(42));
  EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("500000000000000000000"))).toString(), "500000000000000000000");
  EXPECT_EQ(Money::fromVariant(QVariant(std::numeric_limits<qulonglong>::max())).toString(), "18446744073709551615");
  // The amount leaves as text in the variant, so a value beyond 64 bits and its fraction survive
  // the way back to the database.
  EXPECT_EQ(M("-500000000000000000000.25").toVariant().toString(), "-500000000000000000000.25");
  EXPECT_EQ(Money::fromVariant(QVariant(1000.5)), M("1000.5"));
  EXPECT_EQ(Money::fromVariant(QVariant::fromValue(M("7.25"))), M("7.25"));
  EXPECT_EQ(M("-3.5").toVariant().toString(), "-3.5");
  // Text that is not a number raises here too, rather than passing for the zero that a null gives.
  EXPECT_THROW(Money::fromVariant(QVariant(QStringLiteral("abc"))), EConvertError);
}
