// The rules of the legacy import that need no database.
#include <gtest/gtest.h>

#include "LegacyRules.h"

using LegacyRules::CheckStatus;
using LegacyRules::RowTax;
using LegacyRules::Translate;

namespace {
Money m(const char* s) { return Money::parse(QString::fromLatin1(s)); }
}

TEST(LegacyRules, RowTaxes) {
  struct Case {
    const char* name;
    const char *tedad, *price, *discount, *totalTax, *tax, *avarez, *fixed;
    const char *taxGoods, *otherTax;
  } cases[] = {
      {"no total tax: nothing, even with a taxed goods", "2", "1000", "100", "0", "9", "0", "5", "0", "0"},
      {"a negative total tax counts as none", "2", "1000", "100", "-3", "9", "3", "5", "0", "0"},
      {"the fixed other tax per unit", "2", "1000", "100", "1", "9", "0", "5", "171", "10"},
      {"the percentage duty wins over the fixed one", "4", "1000", "0", "1", "9", "3", "5", "360", "120"},
      {"fractions keep four decimals at each step", "1.5", "333", "0.5", "7", "9", "1", "0", "44.9100", "4.9900"},
  };
  for (const Case& c : cases) {
    const auto r = RowTax(m(c.tedad), m(c.price), m(c.discount), m(c.totalTax), m(c.tax), m(c.avarez), m(c.fixed));
    EXPECT_EQ(r.taxGoods, m(c.taxGoods)) << c.name << ": " << r.taxGoods.toString().toStdString();
    EXPECT_EQ(r.otherTax, m(c.otherTax)) << c.name << ": " << r.otherTax.toString().toStdString();
  }
}

TEST(LegacyRules, CheckStatusesAndTheUnknown) {
  const int table[][2] = {{0, 1}, {1, 3}, {2, 2}, {3, 4}, {4, 8}, {5, 5},
                          {6, 7}, {7, 2}, {8, 3}, {25, 6}, {28, 4}};
  for (const auto& row : table) {
    ASSERT_TRUE(CheckStatus(row[0]).has_value()) << row[0];
    EXPECT_EQ(*CheckStatus(row[0]), row[1]) << row[0];
  }
  for (int unknown : {-1, 9, 10, 24, 26, 27, 29, 100}) EXPECT_FALSE(CheckStatus(unknown).has_value()) << unknown;
}

TEST(LegacyRules, AccountTranslation) {
  struct Case {
    const char* name;
    QVariant k, m, t, taf1, taf2, presence;
    QString expected;  // K|M|T1|T2, "null" for a null part
  } cases[] = {
      {"a floating account", 103, 2, 2, 101, 102, 102, "103|103|101|102"},
      {"no translation keeps the codes", 401, 1, 5, QVariant(), QVariant(), QVariant(), "401|1|5|0"},
      {"a blank presence counts as none", 401, 1, 0, 100, 100, QStringLiteral("  "), "401|1|0|0"},
      {"a floating account without a group keeps its empty group", 103, 2, 9, QVariant(), 105, 105,
       "103|103|null|105"},
      {"a bank account tested on its group", 104, 1, 0, 100, 100, 100, "104|104|100|100"},
  };
  auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("null") : v.toString(); };
  for (const Case& c : cases) {
    const auto a = Translate(c.k, c.m, c.t, c.taf1, c.taf2, c.presence);
    EXPECT_EQ(QStringList({text(a.kol), text(a.moeen), text(a.taf1), text(a.taf2)}).join('|'), c.expected) << c.name;
  }
}
