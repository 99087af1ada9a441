/*
 * Keeps one library-wide set of options behind a mutex and hands out copies of it. SetOption
 * checks a text value and stores it; CurrentOptions and TakeSendOptions copy the whole set under
 * the same lock, so a caller works on a consistent snapshot that later changes do not touch. The
 * packet uid and issue time serve a single send: they wait in the shared set until TakeSendOptions
 * hands them out and clears them.
 */
#include "TaxOptions.h"

#include <mutex>

#include "TaxCrypto.h"
#include "TaxText.h"

namespace tax {

namespace {

std::mutex g_mutex;
TaxOptions g_options;

// Leaves out untouched when it returns false, so a rejected value keeps the earlier setting.
bool ReadMs(std::string_view value, long fallback, long& out) {
  if (value.empty()) {
    out = fallback;
    return true;
  }
  long v = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Testing after each digit keeps v small enough that the next multiplication cannot overflow
    // even a 32-bit long. 3600000 itself still passes.
    if (v > 3600L * 1000L) return false;  // an hour is plenty for any wait
  }
  out = v;
  return true;
}

// A GUID text: 8-4-4-4-12 hexadecimal digits.
bool IsGuidText(std::string_view v) {
  if (v.size() != 36) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

TaxOptions::~TaxOptions() { Wipe(token_pin); }

bool SetOption(std::string_view name, std::string_view value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const TaxOptions defaults;
  if (name == "base_url") {
    std::string url = Trim(value);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!url.empty() && LowerAscii(url.substr(0, 8)) != "https://") return false;
    g_options.base_url = url;
    return true;
  }
  if (name == "ca_file") {
    g_options.ca_file = std::string(value);
    return true;
  }
  if (name == "connect_timeout_ms") return ReadMs(value, defaults.connect_timeout_ms, g_options.connect_timeout_ms);
  if (name == "enqueue_wait_ms") return ReadMs(value, defaults.enqueue_wait_ms, g_options.enqueue_wait_ms);
  if (name == "token_module") {
    g_options.token_module = std::string(value);
    return true;
  }
  if (name == "token_pin") {
    // The old PIN is wiped first because the assignment may release its buffer with the digits
    // still in it.
    Wipe(g_options.token_pin);
    g_options.token_pin = std::string(value);
    return true;
  }
  if (name == "workbook_file") {
    g_options.workbook_file = std::string(value);
    return true;
  }
  if (name == "packet_uid") {
    if (!value.empty() && !IsGuidText(value)) return false;
    g_options.packet_uid = std::string(value);
    return true;
  }
  if (name == "packet_issue_time_ms") {
    if (value.empty()) {
      g_options.packet_issue_time_ms = -1;
      return true;
    }
    long long ms = 0;
    for (char c : value) {
      // The limit is tested before the multiplication, so the result has at most 16 significant
      // digits and fits in 64 bits.
      if (c < '0' || c > '9' || ms > 999999999999999LL) return false;
      ms = ms * 10 + (c - '0');
    }
    g_options.packet_issue_time_ms = ms;
    return true;
  }
  return false;
}

TaxOptions CurrentOptions() {
  std::lock_guard<std::mutex> lock(g_mutex);
  TaxOptions copy = g_options;
  copy.packet_uid.clear();
  copy.packet_issue_time_ms = -1;
  return copy;
}

// Copying and clearing happen under one lock, so of two sends running at once only one can receive
// a given uid and issue time.
TaxOptions TakeSendOptions() {
  std::lock_guard<std::mutex> lock(g_mutex);
  TaxOptions copy = g_options;
  g_options.packet_uid.clear();
  g_options.packet_issue_time_ms = -1;
  return copy;
}

}  // namespace tax
