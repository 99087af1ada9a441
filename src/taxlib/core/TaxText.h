#pragma once
// Text helpers of the tax library: trimming, case-insensitive replacement, the
// reply formatter and the Solar-to-Gregorian date text.
#include <string>
#include <string_view>

namespace tax {

// Drops characters up to the blank (control characters included) at both ends.
std::string Trim(std::string_view text);
std::string LowerAscii(std::string_view text);
bool ContainsNoCase(std::string_view text, std::string_view part);
// Replaces every occurrence, matching ASCII letters without regard to case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to);

// Pretty-prints a reply: kind "JSON" or "XML" (any case) is reformatted with
// indentation, any other kind comes back unchanged; a text that cannot be read
// gives "error:" and the reason.
std::string My_SetFormat(std::string_view kind, std::string_view text);

// "yyyy/mm/dd" Solar date to the Gregorian date, mode 0 "yyyy/MM/dd", mode 1
// "yyyy Mon dd". A text of 8 characters or fewer gives 1970-01-01. Throws
// std::invalid_argument when the year, month or day is not a number or the date
// does not exist.
std::string SolarDateToGregorianText(std::string_view date, int mode);

// Reads "yyyy/MM/dd" Gregorian text; throws std::invalid_argument when it is not.
void ParseGregorianText(std::string_view text, int& year, int& month, int& day);

}  // namespace tax
