/*
 * Builds an invoice's tax id from the fiscal id, the issue day and the serial, closed by a
 * Verhoeff check digit, and turns a solar date into the millisecond time that the day is taken
 * from. Current time is read through one replaceable clock pointer, shared by all callers without
 * a lock.
 */
#include "TaxIds.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "SolarCalendar.h"
#include "TaxStrings.h"
#include "TaxText.h"

namespace tax {

namespace {

class SystemClock final : public TaxClock {
 public:
  int64_t UtcNowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t LocalTimeOfDayMs() override {
    // A single reading supplies both the seconds and the milliseconds, so they cannot disagree at
    // a second's edge. 01:02:03.004 gives 3723004.
    const int64_t ms = UtcNowMs();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    return ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1000LL + ms % 1000;
  }
};

SystemClock g_systemClock;
TaxClock* g_clock = &g_systemClock;

// The Verhoeff tables: kD combines two digits, kP permutes a digit by its position, and kInv gives
// the digit that brings kD back to 0. kD is not symmetric (kD[1][5] is 6, kD[5][1] is 9), so the
// running value must stay the first index.
constexpr int kD[10][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5},
                            {2, 3, 4, 0, 1, 7, 8, 9, 5, 6}, {3, 4, 0, 1, 2, 8, 9, 5, 6, 7},
                            {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
                            {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3},
                            {8, 7, 6, 5, 9, 3, 2, 1, 0, 4}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
constexpr int kP[8][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4},
                           {5, 8, 0, 3, 7, 9, 6, 1, 4, 2}, {8, 9, 1, 6, 0, 4, 3, 5, 2, 7},
                           {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
                           {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};
constexpr int kInv[10] = {0, 4, 3, 2, 1, 5, 6, 7, 8, 9};

constexpr int64_t kDayMs = 86400000;
// A fixed offset of 12600000 ms, with no daylight saving.
constexpr int64_t kIranOffsetMs = (3 * 60 + 30) * 60 * 1000LL;

}  // namespace

// The clock is not owned and must outlive its use; null restores the system clock.
void SetTaxClock(TaxClock* clock) { g_clock = clock ? clock : &g_systemClock; }

char verhoeff_digit(std::string_view digits) {
  // The added 0 holds the place of the check digit, so the real digits start at position 1. For
  // "236" the running value goes 0, 3, 1, 2, and kInv[2] gives '3'.
  const std::string withZero = std::string(digits) + "0";
  int c = 0;
  size_t position = 0;
  for (auto it = withZero.rbegin(); it != withZero.rend(); ++it, ++position) {
    if (*it < '0' || *it > '9') throw std::invalid_argument("verhoeff_digit: not a digit text");
    c = kD[c][kP[position % 8][*it - '0']];
  }
  return static_cast<char>('0' + kInv[c]);
}

// Keeps the last n of 16 zero-padded digits, so n must not exceed 16 and higher digits are lost:
// 19723 with n = 5 gives "04D0B".
std::string HexTail(int64_t value, size_t n) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(value));
  return std::string(buf + 16 - n);
}

int64_t ParseInt64(std::string_view text) {
  if (text.empty()) throw std::invalid_argument("'' is not a valid integer value");
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
  unsigned long long v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
    // Tested before multiplying, so v cannot overflow. The bound is 2^63, one more than the
    // largest positive value, to let the smallest negative number through.
    if (v > (9223372036854775808ULL - static_cast<unsigned>(c - '0')) / 10)
      throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (!negative && v > 9223372036854775807ULL)
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
  // Negating while still unsigned avoids signed overflow for -9223372036854775808.
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::string make_taxid(std::string_view fiscalId, int64_t serial, int64_t timeMs) {
  if (serial < 0) throw std::invalid_argument("the invoice serial is negative");
  if (timeMs < 0) throw std::invalid_argument("the issue time lies before 1970");
  // Days are counted in UTC, so a time before 03:30 on the Iranian clock falls on the previous day
  // number.
  const int64_t day = timeMs / kDayMs;
  std::string check;
  // The check digit needs digits only, so any other character is replaced by its decimal code
  // point: "A1" becomes "651".
  for (char32_t c : Utf8ToCodePoints(fiscalId)) {
    if (c >= U'0' && c <= U'9')
      check += static_cast<char>(c);
    else
      check += std::to_string(static_cast<unsigned long>(c));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(day));
  check += buf;
  std::snprintf(buf, sizeof buf, "%012lld", static_cast<long long>(serial));
  check += buf;
  // The id carries day and serial in hexadecimal, while the check digit covers their padded
  // decimal forms. Ten hex digits hold serials up to 1099511627775.
  return std::string(fiscalId) + HexTail(day, 5) + HexTail(serial, 10) + verhoeff_digit(check);
}

// The date comes from the invoice, but the time of day is that of the call.
int64_t invoice_time_ms(std::string_view solarDate) { return issue_time_ms(solarDate, g_clock->LocalTimeOfDayMs()); }

int64_t issue_time_ms(std::string_view solarDate, int64_t localTimeOfDayMs) {
  int gy, gm, gd;
  ParseGregorianText(SolarDateToGregorianText(Trim(solarDate), 0), gy, gm, gd);
  long long dayNumber = 0;
  if (!solar::GregorianDayNumber(gy, gm, gd, dayNumber))
    throw std::invalid_argument("'" + std::string(solarDate) + "' is not a valid date");
  // Day and time of day together form a time on the Iranian clock; taking off the offset makes it
  // UTC.
  return dayNumber * kDayMs + localTimeOfDayMs - kIranOffsetMs;
}

int64_t now_ms() { return g_clock->UtcNowMs(); }

}  // namespace tax
