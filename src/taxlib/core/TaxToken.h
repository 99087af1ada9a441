#pragma once
// Signing with the certificate key of a PKCS#11 token, through libp11.
#include <string>
#include <string_view>

namespace tax {

// SHA-256 RSA (PKCS #1 v1.5) signature of the UTF-8 text with the private key of the
// first certificate that has one, on the first slot holding an initialised token,
// Base64. Failures are appended to errors ("ERROR&...") and give an empty text.
// The PIN is never put into an error text.
std::string SignWithToken(std::string_view text, const std::string& modulePath, const std::string& pin,
                          std::string& errors);

}  // namespace tax
