/*
 * Checks the conversion between Gregorian and Solar dates, first through the plain calendar
 * functions and then through the date service built around text and QDate. Fixed tables cover the
 * turns of the year and invalid input, while a day-by-day walk over a century compares the
 * conversion with separately stepped dates. The service tests that depend on the current day pin
 * it first, so their results do not change with the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SolarCalendar.h"

using namespace solar;

namespace {
struct Ymd {
  int y, m, d;
  bool operator==(const Ymd&) const = default;
};
std::string str(const Ymd& v) { return FormatDate(v.y, v.m, v.d); }

// Steps one day using only month lengths, never the conversion under test, so it can serve as an
// independent expectation. For example, 1403/12/30 is followed by 1404/1/1 because that month has
// 30 days in 1403.
Ymd nextSolarDay(Ymd v) {
  if (v.d < DaysOfMonth(dkSolar, v.y, v.m)) return {v.y, v.m, v.d + 1};
  if (v.m < 12) return {v.y, v.m + 1, 1};
  return {v.y + 1, 1, 1};
}
Ymd nextGregorianDay(Ymd v) {
  if (v.d < DaysOfMonth(dkGregorian, v.y, v.m)) return {v.y, v.m, v.d + 1};
  if (v.m < 12) return {v.y, v.m + 1, 1};
  return {v.y + 1, 1, 1};
}
}  // namespace

TEST(SolarCalendar, GregorianToSolarAroundNewYearsAndTurnOfTheYear) {
  struct Case {
    Ymd g, s;
  } cases[] = {
      {{2024, 3, 19}, {1402, 12, 29}}, {{2024, 3, 20}, {1403, 1, 1}},
      {{2025, 1, 1}, {1403, 10, 12}},  {{2025, 3, 20}, {1403, 12, 30}},
      {{2025, 3, 21}, {1404, 1, 1}},   {{2026, 3, 20}, {1404, 12, 29}},
      {{2026, 3, 21}, {1405, 1, 1}},   {{2000, 1, 1}, {1378, 10, 11}},
      {{1961, 3, 21}, {1340, 1, 1}},   {{2021, 3, 20}, {1399, 12, 30}},
      // 1407 is common, so its new year and the next follow one another by 365 days,
      // and the last day of 2028 and the first of 2029 are two different days.
      {{2028, 3, 20}, {1407, 1, 1}},   {{2029, 3, 19}, {1407, 12, 29}},
      {{2029, 3, 20}, {1408, 1, 1}},   {{2028, 12, 31}, {1407, 10, 11}},
      {{2029, 1, 1}, {1407, 10, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.g));
    Ymd v = c.g;
    // The three-argument form converts in place, so it works on a copy; the way back uses the form
    // with separate outputs.
    ASSERT_TRUE(GregorianToSolar(v.y, v.m, v.d));
    EXPECT_EQ(str(v), str(c.s));
    Ymd back;
    ASSERT_TRUE(SolarToGregorian(c.s.y, c.s.m, c.s.d, back.y, back.m, back.d));
    EXPECT_EQ(str(back), str(c.g));
  }
}

TEST(SolarCalendar, InvalidDatesAreRefusedAndLeaveTheVariablesAlone) {
  struct Case {
    TDateKind kind;
    Ymd v;
  } cases[] = {
      {dkSolar, {1404, 12, 30}}, {dkSolar, {1402, 12, 30}}, {dkSolar, {1403, 7, 31}},
      {dkSolar, {1403, 13, 1}},  {dkSolar, {0, 1, 1}},      {dkSolar, {1403, 1, 0}},
      {dkGregorian, {2023, 2, 29}}, {dkGregorian, {1900, 2, 29}}, {dkGregorian, {2024, 4, 31}},
      // the Solar year before year 1 does not exist
      {dkGregorian, {600, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.v));
    Ymd v = c.v;
    // A refused conversion must not write to its arguments, not even in part, since the in-place
    // form would otherwise destroy the caller's date.
    if (c.kind == dkSolar)
      EXPECT_FALSE(SolarToGregorian(v.y, v.m, v.d));
    else
      EXPECT_FALSE(GregorianToSolar(v.y, v.m, v.d));
    EXPECT_EQ(v, c.v);
  }
  EXPECT_TRUE(IsDateValid(dkSolar, 1403, 12, 30));
  EXPECT_FALSE(IsDateValid(dkSolar, 1404, 12, 30));
  // Day numbers within a year start at 1, so 0 is free to mean an invalid date.
  EXPECT_EQ(DaysToDate(dkSolar, 1404, 12, 30), 0);
  EXPECT_EQ(DaysOfMonth(dkSolar, 0, 1), 0);
  EXPECT_EQ(DaysOfMonth(dkSolar, 1403, 13), 0);
}

TEST(SolarCalendar, LeapYearsOfTheCenturyAroundNow) {
  // Leap years are mostly four years apart, but the gap is five at 1370 to 1375, 1403 to 1408 and
  // 1432 to 1437. A plain every-fourth-year rule would fail here.
  const std::vector<int> expected = {1342, 1346, 1350, 1354, 1358, 1362, 1366, 1370,
                                     1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403,
                                     1408, 1412, 1416, 1420, 1424, 1428, 1432, 1437};
  std::vector<int> leap;
  for (int y = 1340; y <= 1440; ++y)
    if (IsLeapYear(y)) leap.push_back(y);
  EXPECT_EQ(leap, expected);
  EXPECT_TRUE(IsLeapYear(dkGregorian, 2000));
  EXPECT_FALSE(IsLeapYear(dkGregorian, 1900));
  EXPECT_TRUE(IsLeapYear(dkGregorian, 2024));
  EXPECT_EQ(DaysOfMonth(dkGregorian, 2024, 2), 29);
}

TEST(SolarCalendar, DayOfYearBothWays) {
  // Starting from -1 shows that a failed DateOfDay sets both outputs to 0, unlike the conversions,
  // which leave theirs untouched.
  int m = -1, d = -1;
  EXPECT_FALSE(DateOfDay(dkSolar, 366, 1404, m, d));
  EXPECT_EQ(m, 0);
  EXPECT_EQ(d, 0);
  ASSERT_TRUE(DateOfDay(dkSolar, 366, 1403, m, d));
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 30);
  // The first six months have 31 days each, 186 in all, so day 187 opens the seventh month.
  ASSERT_TRUE(DateOfDay(dkSolar, 187, 1403, m, d));
  EXPECT_EQ(m, 7);
  EXPECT_EQ(d, 1);
  // 31 days of January plus 29 make day 60 the leap day; in the common year 2023 the same number
  // falls on March 1.
  ASSERT_TRUE(DateOfDay(dkGregorian, 60, 2024, m, d));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(DayOfYear(1403, 7, 1), 187);
  EXPECT_EQ(DaysToDate(dkGregorian, 2023, 3, 1), 60);
}

// Every day of a hundred years maps to the next Solar day and back again: no Solar
// date is hit twice or skipped.
TEST(SolarCalendar, HundredYearsRoundTripWithoutDuplicatesOrGaps) {
  Ymd g{1961, 3, 21};
  const Ymd last{2061, 3, 20};
  Ymd expectedSolar{1340, 1, 1};
  long long days = 0;
  // Both dates advance together, so a skipped or repeated Solar day shows up on the very day it
  // happens.
  for (;; g = nextGregorianDay(g), expectedSolar = nextSolarDay(expectedSolar)) {
    Ymd s;
    ASSERT_TRUE(GregorianToSolar(g.y, g.m, g.d, s.y, s.m, s.d)) << str(g);
    ASSERT_EQ(s, expectedSolar) << str(g) << " gave " << str(s);
    Ymd back;
    ASSERT_TRUE(SolarToGregorian(s.y, s.m, s.d, back.y, back.m, back.d)) << str(s);
    ASSERT_EQ(back, g) << str(s);
    ++days;
    // Leaves before the step expression runs, so expectedSolar still belongs to the last day
    // tested.
    if (g == last) break;
  }
  // Both end days are counted: 100 * 365 plus the 25 leap days from 1964 to 2060.
  EXPECT_EQ(days, 36525);
  EXPECT_EQ(str(expectedSolar), "1440/01/01");
}

TEST(SolarCalendar, DaysBetweenInEitherOrder) {
  struct Case {
    Ymd a, b;
    long long days;
  } cases[] = {
      {{1403, 12, 30}, {1404, 1, 1}, 1},
      {{1404, 12, 29}, {1405, 1, 1}, 1},
      {{1403, 1, 10}, {1404, 8, 5}, 577},
      {{1403, 5, 5}, {1403, 5, 5}, 0},
      {{1340, 1, 1}, {1440, 1, 1}, 36524},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.a) + " " + str(c.b));
    // The distance has no sign, so swapping the dates gives the same count. For 577, 1403/1/10 to
    // 1404/1/10 is 366 days and from there to 8/5 is 211 more.
    EXPECT_EQ(DaysBetween(c.a.y, c.a.m, c.a.d, c.b.y, c.b.m, c.b.d), c.days);
    EXPECT_EQ(DaysBetween(c.b.y, c.b.m, c.b.d, c.a.y, c.a.m, c.a.d), c.days);
  }
  // Since real distances are never negative, -1 can only mean an invalid date.
  EXPECT_EQ(DaysBetween(1404, 12, 30, 1404, 1, 1), -1);

  Ymd v{1403, 12, 30};
  ASSERT_TRUE(AddDays(v.y, v.m, v.d, 1));
  EXPECT_EQ(str(v), "1404/01/01");
  // 1403 is a leap year, so going back 366 days from the first day of 1404 lands exactly on the
  // first day of 1403.
  ASSERT_TRUE(AddDays(v.y, v.m, v.d, -366));
  EXPECT_EQ(str(v), "1403/01/01");
}

TEST(SolarCalendar, WeekDayAndItsName) {
  struct Case {
    Ymd s;
    int day;
    const char* name;
  } cases[] = {
      {{1403, 1, 1}, 4, "چهار شنبه"},  // 2024-03-20, a Wednesday
      {{1404, 1, 1}, 6, "جمعه"},       // 2025-03-21, a Friday
      {{1404, 1, 2}, 7, "شنبه"},
      {{1404, 1, 3}, 1, "يک شنبه"},
      {{1378, 10, 11}, 7, "شنبه"},     // 2000-01-01, a Saturday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.s));
    // Days are numbered from Sunday as 1 to Saturday as 7. 0 stands for an invalid date, and
    // numbers outside 1 to 7 have an empty name.
    EXPECT_EQ(WeekDay(c.s.y, c.s.m, c.s.d), c.day);
    EXPECT_STREQ(WeekDayName(c.day), c.name);
  }
  EXPECT_EQ(WeekDay(1404, 12, 30), 0);
  EXPECT_STREQ(WeekDayName(0), "");
  EXPECT_STREQ(WeekDayName(8), "");
}

TEST(SolarCalendar, TextFormAndParts) {
  EXPECT_EQ(FormatDate(1404, 1, 16), "1404/01/16");
  EXPECT_EQ(FormatDate(1404, 11, 6), "1404/11/06");
  int y = 0, m = 0, d = 0;
  ASSERT_TRUE(ParseDate("1403-02-09", y, m, d));  // separators are not looked at
  EXPECT_EQ(str({y, m, d}), "1403/02/09");
  // The parts are read from fixed positions, so a month or day without its leading zero is
  // refused.
  EXPECT_FALSE(ParseDate("1403/1/5", y, m, d));
  EXPECT_FALSE(ParseDate("14a3/01/05", y, m, d));
  // Both failed parses must leave the values of the last good one.
  EXPECT_EQ(str({y, m, d}), "1403/02/09");
}

// ---------------------------------------------------------------- the date service

#include "core/Exceptions.h"
#include "HookGuard.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"

namespace {
// Sets the day that the date service takes as today. It must be created before the service is
// asked, and kept as a named local for as long as the fixed day is needed.
struct FixedToday {
  explicit FixedToday(QDate d) { hooks.install(&DateClock::setToday, d); }
  testsupport::HookGuard hooks;
};
}  // namespace

TEST(DateService, TodayAlwaysHasTwoDigitMonthAndDay) {
  FixedToday today(QDate(2025, 4, 5));
  TDateCls dates;
  EXPECT_EQ(dates.GetTodayShamsiDate(), "1404/01/16");
  EXPECT_EQ(dates.fiYear, "1404");
  // The field holds the month without padding, whereas the formatted date and GetTodayShamsiYYMMDD
  // give two digits.
  EXPECT_EQ(dates.fiMonth, "1");
  EXPECT_EQ(dates.fiDay, "16");
  QString y, m, d;
  dates.GetTodayShamsiYYMMDD(y, m, d);
  EXPECT_EQ(QStringList({y, m, d}), QStringList({"1404", "01", "16"}));
}

TEST(DateService, GregorianTextToSolar) {
  TDateCls dates;
  EXPECT_EQ(dates.GetShamsiDate(QStringLiteral("2024/03/20")), "1403/01/01");
  // Gregorian text may use dashes and a one-digit month, unlike the Solar text that ParseDate
  // reads.
  EXPECT_EQ(dates.GetShamsiDate(QStringLiteral("2025-3-21")), "1404/01/01");
  EXPECT_EQ(dates.GetShamsiDate(QDate(2000, 1, 1)), "1378/10/11");
  EXPECT_THROW(dates.GetShamsiDate(QStringLiteral("not a date")), EConvertError);
  EXPECT_EQ(TDateCls::MiladyOf("1403/12/30"), QDate(2025, 3, 20));
  // MiladyOf reports an impossible date through an invalid QDate and does not throw, so its
  // callers have to check the result.
  EXPECT_FALSE(TDateCls::MiladyOf("1404/12/30").isValid());
}

TEST(DateService, DaysBetweenAndWeekDay) {
  TDateCls dates;
  EXPECT_EQ(dates.DaysBetweenToShamsiDate("1403/12/30", "1404/01/01"), 1);
  EXPECT_EQ(dates.DaysBetweenToShamsiDate("1404/01/01", "1403/12/30"), 1);
  EXPECT_EQ(dates.DaysBetweenToShamsiDate("1404/12/29", "1405/01/01"), 1);
  EXPECT_EQ(dates.DaysBetweenToShamsiDate("1404/08/05", "1403/01/10"), 577);
  int iDay = 0;
  QString name;
  dates.GetWeekDay("1403/01/01", iDay, name);
  EXPECT_EQ(iDay, 4);
  EXPECT_EQ(name, QString::fromUtf8("چهار شنبه"));

  // One text has a letter in the year, one lacks the day, and one is well formed but names a day
  // that 1404 does not have. The service turns each into an exception, where the calendar
  // functions return -1 or 0.
  for (const char* bad : {"14x3/01/01", "1403/01", "1404/12/30"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(dates.DaysBetweenToShamsiDate(bad, "1403/01/01"), EConvertError);
    EXPECT_THROW(dates.GetWeekDay(bad, iDay, name), EConvertError);
  }
}
