#pragma once
// Named options of the library, set by the program from its settings at start-up.
#include <string>
#include <string_view>

namespace tax {

struct TaxOptions {
  std::string base_url;
  std::string ca_file;
  long connect_timeout_ms = 10000;
  long enqueue_wait_ms = 2000;
  std::string token_module;
  std::string token_pin;
  std::string workbook_file;
  // The packet uid of the next send only (empty: a new random one); only the
  // copy that TakeSendOptions hands out carries it.
  std::string packet_uid;
  // The issue time of the next send only, in milliseconds since the epoch (-1:
  // the invoice's day at the current time of day); with the fiscal id and the
  // serial it makes the packet's tax id, so a caller that chose it knows the
  // tax id before the packet leaves. Handed out as packet_uid is.
  long long packet_issue_time_ms = -1;

  // Overwrites the PIN before the copy goes away.
  ~TaxOptions();
  TaxOptions() = default;
  TaxOptions(const TaxOptions&) = default;
  TaxOptions& operator=(const TaxOptions&) = default;
};

// Sets one option of the library-wide set; an empty value restores its default.
// False when the name is unknown or the value is not valid for it.
bool SetOption(std::string_view name, std::string_view value);
// A copy of the current options (without a packet uid or issue time).
TaxOptions CurrentOptions();
// The options of one send: the current ones with the packet uid and issue
// time set for it, which are forgotten here, so no later packet reuses them.
TaxOptions TakeSendOptions();

}  // namespace tax
