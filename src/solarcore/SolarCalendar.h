#pragma once
// Solar Hijri calendar arithmetic in plain C++ (no Qt), so the program and the
// tax library compile the same code.
//
// Dates are three integers: year, month 1..12, day 1..31. Years run 1..65535.
// The Solar leap rule is ((year + 38) * 31) mod 128 <= 30, with 1403, 1408, 1412
// and 1416 always leap and 1404 always common. Solar years start one after the
// other with exactly that length, anchored at 1403/01/01 = 2024-03-20, so the
// conversion is one-to-one in both directions.
#include <string>
#include <string_view>

namespace solar {

enum TDateKind { dkSolar = 0, dkGregorian = 1 };

// Lowest and highest year accepted by every routine.
constexpr int MinYear = 1;
constexpr int MaxYear = 65535;

// Solar leap rule.
bool IsLeapYear(int solarYear);
// Leap rule of either calendar (Gregorian: by 4, not by 100 unless by 400).
bool IsLeapYear(TDateKind kind, int year);
// Days of that month; 0 when the year is out of range or the month not 1..12.
int DaysOfMonth(TDateKind kind, int year, int month);
bool IsDateValid(TDateKind kind, int year, int month, int day);
// Day of the year, 1 for the first day; 0 for an invalid date.
int DaysToDate(TDateKind kind, int year, int month, int day);
// Month and day of the days-th day of year; false (month and day 0) when there is
// no such day.
bool DateOfDay(TDateKind kind, int days, int year, int& month, int& day);

// In place: false, with the variables unchanged, when the input date is not valid
// or the result falls outside the year range.
bool GregorianToSolar(int& year, int& month, int& day);
bool SolarToGregorian(int& year, int& month, int& day);
// From one date to another; false (outputs untouched) as above.
bool GregorianToSolar(int gy, int gm, int gd, int& sy, int& sm, int& sd);
bool SolarToGregorian(int sy, int sm, int sd, int& gy, int& gm, int& gd);

// Day of the Solar year (1..366); 0 for an invalid date.
int DayOfYear(int sy, int sm, int sd);

// Day numbers count days from 1970-01-01 (= day 0) in both calendars; false for an
// invalid date.
bool GregorianDayNumber(int gy, int gm, int gd, long long& dayNumber);
bool SolarDayNumber(int sy, int sm, int sd, long long& dayNumber);
bool GregorianFromDayNumber(long long dayNumber, int& gy, int& gm, int& gd);
bool SolarFromDayNumber(long long dayNumber, int& sy, int& sm, int& sd);
// A Solar date moved by a number of days (backwards when negative); false when the
// input is invalid or the result leaves the year range.
bool AddDays(int& sy, int& sm, int& sd, long long days);

// Whole days between two Solar dates, never negative; -1 when either is invalid.
long long DaysBetween(int sy1, int sm1, int sd1, int sy2, int sm2, int sd2);

// Weekday of a Solar date: 1 Sunday .. 7 Saturday; 0 for an invalid date.
int WeekDay(int sy, int sm, int sd);
// Persian name of a weekday number 1 (Sunday) .. 7 (Saturday), UTF-8, written with
// a blank between two-word names ("چهار شنبه"); empty for any other number.
const char* WeekDayName(int weekDay);

// "YYYY/MM/DD": the year as its decimal number, month and day with two digits.
std::string FormatDate(int year, int month, int day);
// Reads year, month and day from characters 1-4, 6-7 and 9-10 of a text of at
// least ten characters; false when one of them is not all digits. The separators
// are not looked at and the date is not validated.
bool ParseDate(std::string_view text, int& year, int& month, int& day);

}  // namespace solar
