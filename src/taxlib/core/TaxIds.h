#pragma once
// Tax ids with their Verhoeff check digit, and the millisecond times of an invoice.
#include <cstdint>
#include <string>
#include <string_view>

namespace tax {

// The clock the library reads; tests replace it.
class TaxClock {
 public:
  virtual ~TaxClock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t UtcNowMs() = 0;
  // Milliseconds since local midnight.
  virtual int64_t LocalTimeOfDayMs() = 0;
};
// nullptr restores the system clock. Not thread-safe: set it before calls run.
void SetTaxClock(TaxClock* clock);

// The Verhoeff check digit of a text of decimal digits.
char verhoeff_digit(std::string_view digits);
// Fiscal id, day number in 5 hex digits, serial in 10 hex digits, check digit.
std::string make_taxid(std::string_view fiscalId, int64_t serial, int64_t timeMs);
// The Solar invoice day at the current local time of day, read as Iran Standard
// Time (UTC+03:30), in milliseconds since the epoch.
int64_t invoice_time_ms(std::string_view solarDate);
// The same at the local time of day given (milliseconds since midnight).
int64_t issue_time_ms(std::string_view solarDate, int64_t localTimeOfDayMs);
int64_t now_ms();
// The last n digits of the value as 16 upper-case hexadecimal digits.
std::string HexTail(int64_t value, size_t n);
// Reads a decimal 64-bit integer; throws std::invalid_argument otherwise.
int64_t ParseInt64(std::string_view text);

}  // namespace tax
