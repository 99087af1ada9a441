#pragma once
// UTF-8 <-> UTF-16 for tests that call the library's C interface.
#include <string>

namespace taxtest {

std::u16string ToU16(const std::string& utf8);
std::string FromU16(const char16_t* text);

}  // namespace taxtest
