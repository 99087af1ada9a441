// How numbers are shown: one text for a number in every grid, box and print
// (the sign in front, held there by a left-to-right mark in right-to-left
// text, fractions rounded half away from zero).
#include <gtest/gtest.h>

#include "core/Money.h"
#include "core/NumberText.h"
#include "report/ReportDecimal.h"

namespace {
const QString kMinus = QStringLiteral("\u200E-");
}  // namespace

TEST(NumberText, AmountsGroupedRoundedAndSigned) {
  const struct {
    const char* text;
    int maxDecimals;
    int minDecimals;
    QString shown;
  } cases[] = {
      {"12.3456", 3, 0, "12.346"},            // rounded, not cut
      {"12.3454", 3, 0, "12.345"},
      {"12.3455", 3, 0, "12.346"},            // a half goes away from zero
      {"-12.3455", 3, 0, kMinus + "12.346"},  // on both sides
      {"9999.9995", 3, 0, "10,000"},          // the carry reaches the whole part
      {"-0.0004", 3, 0, "0"},                 // no sign on what shows as zero
      {"12.5000", 3, 0, "12.5"},              // zeros after the point dropped
      {"12.5", 0, 0, "13"},
      {"-12.5", 0, 0, kMinus + "13"},
      {"1234567", 0, 0, "1,234,567"},
      {"-1", 0, 0, kMinus + "1"},
      {"-1234567.5", 3, 0, kMinus + "1,234,567.5"},
      {"0012", 0, 0, "12"},
      {".5", 2, 2, "0.50"},                   // a minimum of decimals kept
      {"10.3", 2, 2, "10.30"},
      // as it was shown, read again
      {"\u200E-1,234.5", 1, 0, kMinus + "1,234.5"},
      // not a number: as it is
      {"ماست", 3, 0, QStringLiteral("ماست")},
      {"1-1-1-2", 3, 0, "1-1-1-2"},
      {"", 3, 0, ""},
      {"-", 3, 0, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText::amount(QString::fromUtf8(c.text), c.maxDecimals, c.minDecimals), c.shown);
  }
}

TEST(NumberText, AGridCellShowsEveryDecimalItsTypeKeeps) {
  const struct {
    const char* text;
    int decimals;  // the column's type; -1 when it does not say
    const char* shown;
  } cases[] = {
      {"1.0625", 4, "1.0625"},  // a numeric(18,4) coefficient, not 1.063
      {"1234.0005", 4, "1,234.0005"},
      {"1.0000", 4, "1"},       // empty decimals dropped
      {"22.5000", 4, "22.5"},
      {"5.000", 3, "5"},
      {"600000", 0, "600,000"},
      {"1.0625", -1, "1.063"},  // a calculated column: at most three, rounded
      {"0.33333333333333333333", -1, "0.333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText::cell(QString::fromLatin1(c.text), c.decimals), c.shown);
  }
}

TEST(NumberText, EveryFormatterWritesANumberAlike) {
  // the grids' text, the money type's pattern (boxes and grids) and the report engine's (prints)
  for (const char* v : {"-1", "-1234567.25", "1234567.25", "-0.25", "0", "-999.5"}) {
    SCOPED_TRACE(v);
    const QString text = QString::fromLatin1(v);
    const QString grid = NumberText::amount(text, 2);
    EXPECT_EQ(Money::parse(text).format(QStringLiteral("#,##0.##"), Money::Rounding::HalfAwayFromZero), grid);
    ReportDecimal d;
    ASSERT_TRUE(ReportDecimal::parse(text, &d));
    EXPECT_EQ(d.format(QStringLiteral("#,0.##")), grid);
    // and what was shown is read back as the same number
    EXPECT_EQ(Money::parse(NumberText::plain(grid)), Money::parse(text).rounded(2, Money::Rounding::HalfAwayFromZero));
    ReportDecimal back;
    EXPECT_TRUE(ReportDecimal::parse(NumberText::plain(grid), &back));
  }
}

// What a Persian keyboard types on its number row is read as 0-9 (the date and
// Sayad boxes keep it so); everything else stays as it is.
TEST(NumberText, PersianAndArabicDigitsReadAsLatin) {
  EXPECT_EQ(NumberText::latinDigits("۱۲۳٤٥a-"), "12345a-");
}
