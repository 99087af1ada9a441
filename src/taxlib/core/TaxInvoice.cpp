/*
 * Turns invoice JSON text into the forms used for signing and encrypting. FillPlaceholders scans
 * the raw text, so it copes with bare placeholder words that a JSON parser would refuse; a
 * template holding such words has to pass through it before NormalizeInvoice or CompactJson, which
 * both parse. NormalizeInvoice flattens header, body and payments into named keys, sorts them with
 * NormalKeyLess and joins their values with '#'. Nothing is kept between calls.
 */
#include "TaxInvoice.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "TaxText.h"

namespace tax {

using ordered_json = nlohmann::ordered_json;

namespace {

// Digits, signs and the dot belong to a word, so a number such as -1.5e+3 is looked up whole and
// not replaced in part.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '+' || c == '-';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// With duplicate names the first pair wins. The pointer refers into values and is valid only as
// long as that vector is unchanged.
const std::string* Lookup(const std::vector<std::pair<std::string, std::string>>& values, std::string_view word) {
  const std::string low = LowerAscii(word);
  for (const auto& [name, value] : values)
    if (LowerAscii(name) == low) return &value;
  return nullptr;
}

// Lets the JSON writer do the escaping, then cuts off the two quotes it adds. The writer throws
// when the text is not valid UTF-8.
std::string EscapeJsonContent(std::string_view s) {
  const std::string dumped = ordered_json(std::string(s)).dump();
  return dumped.substr(1, dumped.size() - 2);
}

// Bytes from 0x80 up, the parts of non-ASCII UTF-8 characters, rank with the letters; blanks and
// control characters rank with the punctuation.
int CharClass(unsigned char c) {
  if (c >= '0' && c <= '9') return 1;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return 2;
  return 0;
}

}  // namespace

std::string FillPlaceholders(std::string_view json, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  out.reserve(json.size() + 64);
  size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (c == '"') {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // That step can carry j past the end, hence the >= test below.
      size_t j = i + 1;
      while (j < json.size() && json[j] != '"') j += json[j] == '\\' ? 2 : 1;
      if (j >= json.size()) {  // unterminated: leave the rest to the JSON reader
        out.append(json.substr(i));
        break;
      }
      const std::string_view content = json.substr(i + 1, j - i - 1);
      size_t k = j + 1;
      while (k < json.size() && IsSpace(json[k])) ++k;
      // Only the first character after the blanks tells a member name from a value, so the scan
      // has to look beyond the closing quote.
      const bool isName = k < json.size() && json[k] == ':';
      const std::string* value = isName ? nullptr : Lookup(values, content);
      if (value) {
        out += '"';
        out += EscapeJsonContent(*value);
        out += '"';
      } else {
        out.append(json.substr(i, j - i + 1));
      }
      i = j + 1;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < json.size() && IsWordChar(json[j])) ++j;
      const std::string_view word = json.substr(i, j - i);
      // The value goes in without quotes or escaping, so it can be a number, null or a whole
      // object. Scanning resumes after the word, so inserted text is not searched for
      // placeholders.
      const std::string* value = Lookup(values, word);
      if (value)
        out += *value;
      else
        out.append(word);
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The first differing character decides, by class and then by lower-cased byte. So "body[1].x"
// sorts before "body[10].x" (']' is punctuation, '0' a digit), and "body[10].x" before "body[2].x"
// ('1' is below '2').
bool NormalKeyLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    const int cx = CharClass(x), cy = CharClass(y);
    if (cx != cy) return cx < cy;
    const unsigned char lx = (x >= 'A' && x <= 'Z') ? x - 'A' + 'a' : x;
    const unsigned char ly = (y >= 'A' && y <= 'Z') ? y - 'A' + 'a' : y;
    if (lx != ly) return lx < ly;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a > b;  // equal apart from case: lower case first
}

std::string NormalizeInvoice(std::string_view invoiceJson) {
  const ordered_json invoice = ordered_json::parse(invoiceJson);
  if (!invoice.is_object()) throw std::invalid_argument("the invoice is not a JSON object");

  struct Key {
    std::string text;
    // Points into the parsed invoice, which must therefore outlive the keys and stay unmodified.
    const ordered_json* parent;  // nullptr for "extension"
    std::string member;
  };
  std::vector<Key> keys;
  if (auto it = invoice.find("header"); it != invoice.end() && !it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("the invoice header is not an object");
    for (const auto& [name, value] : it->items()) keys.push_back({"header." + name, &*it, name});
  }
  for (const char* list : {"body", "payments"}) {
    auto it = invoice.find(list);
    if (it == invoice.end() || it->is_null()) continue;
    if (!it->is_array()) throw std::invalid_argument(std::string("the invoice ") + list + " is not an array");
    for (size_t n = 0; n < it->size(); ++n) {
      const ordered_json& element = (*it)[n];
      if (!element.is_object())
        throw std::invalid_argument(std::string("an element of the invoice ") + list + " is not an object");
      for (const auto& [name, value] : element.items())
        keys.push_back({std::string(list) + "[" + std::to_string(n) + "]." + name, &element, name});
    }
  }
  // This key is added for each invoice and counts as null, so its place in the sorted text is
  // always held by an empty value.
  keys.push_back({"extension", nullptr, ""});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return NormalKeyLess(a.text, b.text); });

  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool last = i + 1 == keys.size();
    // An empty value is written as an extra '#' in place of text. With body[0].a = 1 and header.b
    // = "x" the sorted keys give "1#", "##" for extension and "x", together "1###x".
    const std::string value = keys[i].parent ? keys[i].parent->at(keys[i].member).dump() : "null";
    if (value != "null" && value != "\"\"") {
      std::string bare;
      for (char ch : value)
        if (ch != '"') bare += ch;
      out += bare;
      if (!last) out += '#';
    } else {
      out += last ? "#" : "##";
    }
  }
  return out;
}

// The ordered type keeps the members in the order of the input; the default JSON type would sort
// them by name.
std::string CompactJson(std::string_view json) { return ordered_json::parse(json).dump(); }

}  // namespace tax
