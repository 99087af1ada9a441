#pragma once
// Cryptography of the tax library over OpenSSL 3: random texts, the XOR mask,
// AES-256-GCM, RSA-OAEP, RS256 and the small encoders around them.
#include <string>
#include <string_view>

namespace tax {

// a..z, A..Z, 1..9, 0: the alphabet of the symmetric key and IV texts.
extern const std::string_view kRandomAlphabet;

// n characters drawn uniformly from the alphabet with a cryptographic source.
std::string random_text(size_t n, std::string_view alphabet = kRandomAlphabet);
// Byte i of the longer (the first when equally long) XOR byte i mod n of the other;
// trailing zero bytes are dropped.
std::string xor_bytes(std::string_view a, std::string_view b);
// Base64 of cipher text followed by the 16-byte tag; the IV is used as given.
std::string aes_gcm_encrypt(std::string_view plaintext, std::string_view key, std::string_view iv);
// RSA-OAEP (SHA-256, MGF1 SHA-256) under a PEM public key, Base64. Failures are
// appended to errors ("ERROR&...") and give an empty text.
std::string rsa_encrypt(std::string_view plaintext, std::string_view pemPublicKey, std::string& errors);
// RSASSA-PKCS1-v1_5 SHA-256 signature, Base64 on one line. Throws
// std::runtime_error when the key cannot be read.
std::string sign_pem_key(std::string_view bytes, std::string_view pemPrivateKey);
// Upper-case hexadecimal.
std::string bytes_to_hex(std::string_view bytes);
// The body as received; HTTP bodies arrive as bytes already, so this only checks
// that they read as UTF-8 and replaces what does not.
std::string decode_error_body(std::string_view body);

std::string Base64Encode(std::string_view bytes);
// A new random GUID text, upper case, without braces.
std::string NewGuidText();
// Wraps a Base64 key body in PEM public-key lines.
std::string PublicKeyPem(std::string_view base64Body);
// The newest OpenSSL error texts, joined; clears the queue.
std::string OpenSslErrors();
// Overwrites the text's bytes before it is released.
void Wipe(std::string& text);

}  // namespace tax
