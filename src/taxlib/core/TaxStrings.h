#pragma once
// Text conversions at the library's boundary and the length-prefixed UTF-16
// strings it hands out.
#include <string>
#include <string_view>

namespace tax {

// NUL-terminated UTF-16 to UTF-8; NULL gives "". Lone surrogates become U+FFFD.
// Appends one code point as UTF-8 (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
std::string Utf16ToUtf8(const char16_t* text);
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// Decodes UTF-8 into code points (malformed bytes become U+FFFD).
std::u32string Utf8ToCodePoints(std::string_view text);
// Number of code points of a UTF-8 text.
size_t Utf8Length(std::string_view text);

// A new library string holding the text: byte length (uint32) before the first code
// unit, NUL after the last.
char16_t* AllocTaxString(std::string_view utf8);
// Frees a string of AllocTaxString; NULL is ignored.
void FreeTaxString(char16_t* s);
// Byte length stored before a library string (0 for NULL).
unsigned TaxStringByteLength(const char16_t* s);

}  // namespace tax
