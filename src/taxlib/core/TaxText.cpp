/*
 * Provides the small text operations shared by the library: trimming, ASCII case folding, reply
 * formatting and date texts. Case folding changes only A to Z and keeps the byte length, which the
 * case-insensitive search and replace depend on. The two date functions read their fields through
 * ReadNumber and report bad input by exception, whereas My_SetFormat turns a failure into its
 * returned text.
 */
#include "TaxText.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "MiniXml.h"
#include "SolarCalendar.h"
#include "TaxStrings.h"

namespace tax {

// The unsigned comparison keeps bytes from 0x80 up, so UTF-8 letters at the ends survive. A text
// of blanks only gives "".
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An empty part is found in any text.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  return LowerAscii(text).find(LowerAscii(part)) != std::string::npos;
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search text would match at the same position for ever.
  if (from.empty()) return std::string(text);
  const std::string lowText = LowerAscii(text);
  const std::string lowFrom = LowerAscii(from);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = lowText.find(lowFrom, pos);
    if (hit == std::string::npos) break;
    // The hit was found in the lower-cased copy but is cut from the original, which works because
    // both have the same byte positions. Text already replaced is not searched again.
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string My_SetFormat(std::string_view kind, std::string_view text) {
  const std::string k = LowerAscii(kind);
  try {
    if (k == "xml") return xml::WriteIndented(xml::Parse(text));
    if (k == "json") return nlohmann::ordered_json::parse(text).dump(4);
    return std::string(text);
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

namespace {

// The part may be shorter than count at the end of the text: "1402/01/1" gives day 1. A start at
// or past the end throws.
int ReadNumber(std::string_view all, size_t from, size_t count) {
  if (from >= all.size()) throw std::invalid_argument("'" + std::string(all) + "' is not a valid date");
  const std::string_view part = all.substr(from, count);
  int v = 0;
  for (char c : part) {
    if (c < '0' || c > '9')
      throw std::invalid_argument("'" + std::string(part) + "' is not a valid integer value");
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::string SolarDateToGregorianText(std::string_view date, int mode) {
  int gy = 1970, gm = 1, gd = 1;
  // Shorter texts skip the conversion and keep the 1970/01/01 set above. The length counts
  // characters but ReadNumber takes byte positions, so a date in Persian digits gets in here and
  // throws there.
  if (Utf8Length(date) > 8) {
    const int sy = ReadNumber(date, 0, 4);
    const int sm = ReadNumber(date, 5, 2);
    const int sd = ReadNumber(date, 8, 2);
    if (!solar::SolarToGregorian(sy, sm, sd, gy, gm, gd))
      throw std::invalid_argument("'" + std::string(date) + "' is not a valid Solar date");
  }
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  // 1403/01/01 gives "2024 Mar 20" in mode 1 and "2024/03/20" in any other mode.
  if (mode == 1)
    std::snprintf(buf, sizeof buf, "%04d %s %02d", gy, kMonths[gm - 1], gd);
  else
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", gy, gm, gd);
  return buf;
}

// Checks the layout and the digits but not the ranges of month and day. When a later field throws,
// the earlier outputs have already been written.
void ParseGregorianText(std::string_view text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '/' || text[7] != '/')
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid date");
  year = ReadNumber(text, 0, 4);
  month = ReadNumber(text, 5, 2);
  day = ReadNumber(text, 8, 2);
}

}  // namespace tax
