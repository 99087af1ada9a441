/*
 * Converts dates between the Solar and Gregorian calendars by way of a common day number counted
 * from 1970-01-01. Each calendar has one function to and one from that number, and conversions,
 * day arithmetic and weekdays are built on these. The Solar side adds up year lengths from a fixed
 * epoch, so the leap rule, the leap count and the month table must agree with each other. Results
 * are worked out in local variables and handed over only on success.
 */
#include "SolarCalendar.h"

#include <array>

namespace solar {
namespace {

// Indexed by TDateKind, like the month table below: Esfand for Solar, February for Gregorian.
constexpr int kLeapMonth[2] = {12, 2};
constexpr int kDaysOfMonths[2][12] = {
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29},
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Takes long long so that a computed year can be tested before it is narrowed to int.
constexpr bool inYearRange(long long y) { return y >= MinYear && y <= MaxYear; }

constexpr long long floorDiv(long long a, long long b) {
  // C++ division rounds toward zero; this rounds down, so -1 / 400 gives -1 and not 0.
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The Solar rule without its fixed years: 31 leap years in every 128.
constexpr bool baseSolarLeap(long long y) { return ((y + 38) * 31) % 128 <= 30; }

struct FixedYear {
  int year;
  bool leap;
};
// Only 1403 and 1404 differ from the base rule, which makes 1403 common (remainder 127) and 1404
// leap (remainder 30). The other three are leap under both.
constexpr FixedYear kFixedYears[] = {
    {1403, true}, {1404, false}, {1408, true}, {1412, true}, {1416, true}};

constexpr bool solarLeap(long long y) {
  for (const FixedYear& f : kFixedYears)
    if (f.year == y) return f.leap;
  return baseSolarLeap(y);
}

// prefix[r]: leap years among 1..r of the base rule, r = 0..127.
constexpr std::array<int, 128> makeBasePrefix() {
  // p[0] stays 0, so a whole number of cycles adds nothing from the table.
  std::array<int, 128> p{};
  for (int r = 1; r < 128; ++r) p[r] = p[r - 1] + (baseSolarLeap(r) ? 1 : 0);
  return p;
}
constexpr std::array<int, 128> kBasePrefix = makeBasePrefix();

// Solar leap years in 1 .. y-1 (y >= 1).
constexpr long long solarLeapsBefore(long long y) {
  const long long n = y - 1;
  // The base rule repeats every 128 years, so full cycles count 31 each and the table covers the
  // rest. The loop then swaps in the fixed years: 1403 adds one from 1404 on, and 1404 takes it
  // back from 1405 on.
  long long count = (n / 128) * 31 + kBasePrefix[n % 128];
  for (const FixedYear& f : kFixedYears)
    if (f.year < y) count += (f.leap ? 1 : 0) - (baseSolarLeap(f.year) ? 1 : 0);
  return count;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
constexpr long long daysFromCivil(long long y, int m, int d) {
  // Years are counted from March here, which puts the leap day last; January and February belong
  // to the year before.
  y -= m <= 2 ? 1 : 0;
  const long long era = floorDiv(y, 400);
  const long long yoe = y - era * 400;
  // Days since 1 March. For 2024-03-20 this is 19, the day in the 400-year era is 8785, and the
  // result is 19802.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr void civilFromDays(long long z, long long& y, int& m, int& d) {
  z += 719468;
  const long long era = floorDiv(z, 146097);
  const long long doe = z - era * 146097;
  // Takes the leap days out of the day count before dividing by 365, which gives the year within
  // the era, 0 to 399.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Day number of 1 Farvardin of year 1, chosen so 1403/01/01 falls on 2024-03-20.
constexpr long long kSolarEpoch =
    daysFromCivil(2024, 3, 20) - 365LL * 1402 - solarLeapsBefore(1403);

constexpr long long solarYearStart(long long y) {
  return kSolarEpoch + 365 * (y - 1) + solarLeapsBefore(y);
}

// 1403 is leap, so 1404 starts 366 days after 2024-03-20; a change to the leap rules that moves
// these starts stops the build.
static_assert(solarYearStart(1404) == daysFromCivil(2025, 3, 21));
static_assert(solarYearStart(1340) == daysFromCivil(1961, 3, 21));

}  // namespace

bool IsLeapYear(int solarYear) { return solarLeap(solarYear); }

bool IsLeapYear(TDateKind kind, int year) {
  if (kind == dkSolar) return solarLeap(year);
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysOfMonth(TDateKind kind, int year, int month) {
  if (!inYearRange(year) || month < 1 || month > 12) return 0;
  int days = kDaysOfMonths[kind][month - 1];
  // The table holds common-year lengths; only the leap month gains a day.
  if (month == kLeapMonth[kind] && IsLeapYear(kind, year)) ++days;
  return days;
}

bool IsDateValid(TDateKind kind, int year, int month, int day) {
  // DaysOfMonth gives 0 for a bad year or month, so no day can pass then.
  return day >= 1 && day <= DaysOfMonth(kind, year, month);
}

int DaysToDate(TDateKind kind, int year, int month, int day) {
  if (!IsDateValid(kind, year, month, day)) return 0;
  int days = day;
  for (int m = 1; m < month; ++m) days += DaysOfMonth(kind, year, m);
  return days;
}

bool DateOfDay(TDateKind kind, int days, int year, int& month, int& day) {
  month = 0;
  day = 0;
  if (!inYearRange(year) || days < 1) return false;
  int rest = days;
  // Takes off whole months until the rest fits. Day 366 leaves 30 after eleven Solar months: 12/30
  // in 1403, but no date in 1404, where Esfand has 29 days.
  for (int m = 1; m <= 12; ++m) {
    const int len = DaysOfMonth(kind, year, m);
    if (rest <= len) {
      month = m;
      day = rest;
      return true;
    }
    rest -= len;
  }
  return false;
}

bool GregorianDayNumber(int gy, int gm, int gd, long long& dayNumber) {
  if (!IsDateValid(dkGregorian, gy, gm, gd)) return false;
  dayNumber = daysFromCivil(gy, gm, gd);
  return true;
}

bool SolarDayNumber(int sy, int sm, int sd, long long& dayNumber) {
  if (!IsDateValid(dkSolar, sy, sm, sd)) return false;
  // The first day of the year counts as 1 but adds nothing to the year's start, hence the -1.
  dayNumber = solarYearStart(sy) + DaysToDate(dkSolar, sy, sm, sd) - 1;
  return true;
}

bool GregorianFromDayNumber(long long dayNumber, int& gy, int& gm, int& gd) {
  long long y;
  int m, d;
  civilFromDays(dayNumber, y, m, d);
  if (!inYearRange(y)) return false;
  gy = static_cast<int>(y);
  gm = m;
  gd = d;
  return true;
}

bool SolarFromDayNumber(long long dayNumber, int& sy, int& sm, int& sd) {
  // 46751 days in every 128 years; the estimate is off by at most a year.
  long long y = floorDiv((dayNumber - kSolarEpoch) * 128, 46751) + 1;
  while (solarYearStart(y) > dayNumber) --y;
  while (solarYearStart(y + 1) <= dayNumber) ++y;
  // Checked before the year is narrowed to int and passed to DateOfDay.
  if (!inYearRange(y)) return false;
  int m, d;
  if (!DateOfDay(dkSolar, static_cast<int>(dayNumber - solarYearStart(y) + 1),
                 static_cast<int>(y), m, d))
    return false;
  sy = static_cast<int>(y);
  sm = m;
  sd = d;
  return true;
}

bool GregorianToSolar(int gy, int gm, int gd, int& sy, int& sm, int& sd) {
  long long n;
  return GregorianDayNumber(gy, gm, gd, n) && SolarFromDayNumber(n, sy, sm, sd);
}

bool SolarToGregorian(int sy, int sm, int sd, int& gy, int& gm, int& gd) {
  long long n;
  return SolarDayNumber(sy, sm, sd, n) && GregorianFromDayNumber(n, gy, gm, gd);
}

bool GregorianToSolar(int& year, int& month, int& day) {
  // The same variables can be input and output because the inputs are passed by value and the
  // outputs are written last.
  return GregorianToSolar(year, month, day, year, month, day);
}

bool SolarToGregorian(int& year, int& month, int& day) {
  return SolarToGregorian(year, month, day, year, month, day);
}

int DayOfYear(int sy, int sm, int sd) { return DaysToDate(dkSolar, sy, sm, sd); }

bool AddDays(int& sy, int& sm, int& sd, long long days) {
  long long n;
  // Adding 1 to 1403/12/30 goes from day 20167 to 20168, which is 1404/01/01.
  return SolarDayNumber(sy, sm, sd, n) && SolarFromDayNumber(n + days, sy, sm, sd);
}

long long DaysBetween(int sy1, int sm1, int sd1, int sy2, int sm2, int sd2) {
  long long a, b;
  if (!SolarDayNumber(sy1, sm1, sd1, a) || !SolarDayNumber(sy2, sm2, sd2, b)) return -1;
  return a > b ? a - b : b - a;
}

// Day 19802 (1403/01/01) gives (19802 + 4) % 7 + 1 = 4, a Wednesday. The second modulo keeps days
// before 1970 from giving a negative remainder.
int WeekDay(int sy, int sm, int sd) {
  long long n;
  if (!SolarDayNumber(sy, sm, sd, n)) return 0;
  // 1970-01-01 was a Thursday (5 counting Sunday as 1).
  return static_cast<int>(((n + 4) % 7 + 7) % 7) + 1;
}

const char* WeekDayName(int weekDay) {
  static const char* const kNames[7] = {
      "يک شنبه",
      "دو شنبه",
      "سه شنبه",
      "چهار شنبه",
      "پنج شنبه",
      "جمعه",
      "شنبه",
  };
  return weekDay >= 1 && weekDay <= 7 ? kNames[weekDay - 1] : "";
}

std::string FormatDate(int year, int month, int day) {
  // The year is not padded, so only years 1000 to 9999 give a text that ParseDate reads back.
  std::string s = std::to_string(year) + '/';
  if (month < 10) s += '0';
  s += std::to_string(month) + '/';
  if (day < 10) s += '0';
  s += std::to_string(day);
  return s;
}

bool ParseDate(std::string_view text, int& year, int& month, int& day) {
  // Longer texts are accepted and the tail is ignored, so a date followed by a time can be read.
  if (text.size() < 10) return false;
  auto number = [&](size_t from, size_t count, int& out) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
  };
  int y, m, d;
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return false;
  year = y;
  month = m;
  day = d;
  return true;
}

}  // namespace solar
