/*
 * Converts between UTF-8, UTF-16 and code points, and manages the length-prefixed strings handed
 * to callers. The conversions do not fail on malformed text but put U+FFFD in its place.
 * Utf8ToUtf16 builds on Utf8ToCodePoints, and Utf16ToUtf8 on AppendUtf8. A string from
 * AllocTaxString points past its length prefix, so it has to be released with FreeTaxString.
 */
#include "TaxStrings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tax {

// Code point 0 is replaced as well, so the output gains no NUL byte. As an example, U+06CC takes
// the two-byte branch: 0xC0 | 0x1B and 0x80 | 0x0C give DB 8C.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}


std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // Each half of the pair carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The extra step of i skips the low half, which would otherwise count as a lone
        // surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* text) {
  if (!text) return {};
  return Utf16ToUtf8(std::u16string_view(text));
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      // A continuation byte without a lead byte, or a byte that cannot start a sequence.
      out += U'\uFFFD';
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Only the lead byte is consumed, so the bytes after it are judged afresh: E2 82 41 gives
    // U+FFFD, U+FFFD and 'A'.
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The smallest code point for each sequence length, indexed by extra. It catches overlong
    // forms: C0 80 decodes to 0, below 0x80, and gives one U+FFFD for both bytes.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    out += cp;
    i += extra + 1;
  }
  return out;
}

// Counts the bytes that are not continuation bytes and does not validate, so for malformed text
// the count can differ from the size of Utf8ToCodePoints.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t cp : Utf8ToCodePoints(text)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// For "abc" the block has 12 bytes: the prefix holding 6, three code units and the NUL. The caller
// owns the result.
char16_t* AllocTaxString(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  const uint32_t bytes = static_cast<uint32_t>(units.size() * sizeof(char16_t));
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(char16_t)));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &bytes, sizeof bytes);
  auto* text = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  std::memcpy(text, units.data(), bytes);
  text[units.size()] = u'\0';
  return text;
}

// Steps back over the prefix to the address malloc returned; a pointer from elsewhere must not be
// passed.
void FreeTaxString(char16_t* s) {
  if (!s) return;
  std::free(reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t));
}

// The length leaves out the prefix and the final NUL. As it is read from the prefix, a NUL inside
// the text does not shorten it.
unsigned TaxStringByteLength(const char16_t* s) {
  if (!s) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(s) - sizeof(uint32_t), sizeof bytes);
  return bytes;
}

}  // namespace tax
