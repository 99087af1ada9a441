#pragma once
// Invoice text handling: filling placeholders at their value positions, the
// "#"-joined normal form that is signed, and the compact form that is encrypted.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tax {

// Replaces each placeholder (matched without regard to case) where it stands as a
// whole JSON value: a bare word, or the whole content of a string value. Member
// names and placeholders inside longer texts stay as they are.
std::string FillPlaceholders(std::string_view json,
                             const std::vector<std::pair<std::string, std::string>>& values);

// Case-insensitive word-sort order of normalisation keys: punctuation before digits,
// digits before letters.
bool NormalKeyLess(std::string_view a, std::string_view b);

// The normalised text of an invoice JSON object (throws when it is not one).
std::string NormalizeInvoice(std::string_view invoiceJson);

// The invoice in compact JSON form (throws when it is not JSON).
std::string CompactJson(std::string_view json);

}  // namespace tax
