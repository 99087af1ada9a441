/*
 * Carries out the cryptographic steps of an exchange through OpenSSL's EVP interface, passing
 * keys, texts and results as byte strings. The encryptors and the signer finish by sending their
 * raw output through Base64Encode, so it can travel as text. The random text and GUID makers draw
 * from one helper that throws when the source fails. Failures are thrown with the drained OpenSSL
 * error queue in the message, except in rsa_encrypt, which appends them to the caller's errors
 * text.
 */
#include "TaxCrypto.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include "TaxStrings.h"
#include "TaxText.h"

namespace tax {

const std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

namespace {

// These deleters let unique_ptr release the OpenSSL handles on each way out, including the throws
// between creation and use.
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
struct CipherCtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };

// RAND_bytes reports success only by returning 1; after any other result the buffer must not be
// used, hence the throw.
void RandomBytes(unsigned char* buf, size_t n) {
  if (RAND_bytes(buf, static_cast<int>(n)) != 1) throw std::runtime_error("random source failed: " + OpenSslErrors());
}

}  // namespace

// ERR_get_error removes the entry it returns, so the loop leaves this thread's queue empty. With
// nothing queued the result is an empty text.
std::string OpenSslErrors() {
  std::string out;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!out.empty()) out += "; ";
    out += buf;
  }
  return out;
}

// OPENSSL_cleanse is used because the compiler may drop a plain memset on memory that is not read
// again. It must run before clear(), which sets the size to zero.
void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

std::string random_text(size_t n, std::string_view alphabet) {
  // One random byte is drawn per character, so at most 256 characters can be reached; an empty
  // alphabet would make the modulo below divide by zero.
  if (alphabet.empty() || alphabet.size() > 256) throw std::invalid_argument("random_text: bad alphabet");
  // Rejection sampling keeps every character equally likely.
  const unsigned limit = 256 - (256 % alphabet.size());
  std::string out;
  out.reserve(n);
  unsigned char buf[64];
  while (out.size() < n) {
    RandomBytes(buf, sizeof buf);
    for (unsigned char b : buf) {
      // With the default 62 characters the limit is 248. Bytes 248 to 255 are skipped, as they
      // would give the first eight characters five chances against four for the others.
      if (b >= limit) continue;
      out += alphabet[b % alphabet.size()];
      if (out.size() == n) break;
    }
  }
  // The buffer still holds the bytes the text was derived from, so it is cleared as well.
  OPENSSL_cleanse(buf, sizeof buf);
  return out;
}

// The result can be shorter than the longer input: "AB" with "B" gives 0x03 0x00, and the last
// byte is dropped. Two equal texts give an empty one, and an empty mask leaves the other text
// unchanged apart from trailing zeros.
std::string xor_bytes(std::string_view a, std::string_view b) {
  const std::string_view& longer = a.size() >= b.size() ? a : b;
  const std::string_view& shorter = a.size() >= b.size() ? b : a;
  std::string out(longer);
  if (!shorter.empty())
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ shorter[i % shorter.size()]);
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string aes_gcm_encrypt(std::string_view plaintext, std::string_view key, std::string_view iv) {
  if (key.size() != 32) throw std::invalid_argument("AES-256 needs a 32-byte key");
  if (iv.empty()) throw std::invalid_argument("AES-GCM needs an IV");
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  // GCM cipher text is as long as the plain text; the extra 16 bytes take the tag.
  std::string out(plaintext.size() + 16, '\0');
  int len = 0, total = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The order matters: the cipher is chosen first, then the IV length is set, and only then are
  // key and IV loaded, because GCM otherwise assumes a 12-byte IV.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, v) != 1 ||
      EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) != 1)
    throw std::runtime_error("AES-GCM: " + OpenSslErrors());
  total = len;
  // This adds no bytes in GCM, but it completes the tag, which cannot be read before it.
  if (EVP_EncryptFinal_ex(ctx.get(), o + total, &len) != 1) throw std::runtime_error("AES-GCM: " + OpenSslErrors());
  total += len;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, o + total) != 1)
    throw std::runtime_error("AES-GCM: " + OpenSslErrors());
  out.resize(static_cast<size_t>(total) + 16);
  std::string b64 = Base64Encode(out);
  Wipe(out);
  return b64;
}

std::string rsa_encrypt(std::string_view plaintext, std::string_view pemPublicKey, std::string& errors) {
  // Drops errors left by earlier calls on this thread, so the text appended below describes this
  // call only.
  ERR_clear_error();
  // The memory BIO reads the caller's bytes in place, so the PEM text must stay alive while it is
  // parsed.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pemPublicKey.data(), static_cast<int>(pemPublicKey.size())));
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key) {
    errors += "ERROR&";
    errors += "خطا در کلید عمومی";
    errors += OpenSslErrors();
    return {};
  }
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  size_t outLen = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
  // Padding and hashes can be set only after the init call. The last call, with a null output,
  // asks for the buffer size. OAEP with SHA-256 takes 66 bytes of the block, so a 2048-bit key
  // accepts at most 190 bytes; a longer text ends in the error branch.
  if (ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) == 1 &&
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1 &&
      EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, plaintext.size()) == 1) {
    std::string out(outLen, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                         plaintext.size()) == 1) {
      // The first call gave an upper bound; the second one stored the real length.
      out.resize(outLen);
      return Base64Encode(out);
    }
  }
  errors += "ERROR&";
  errors += "خطا در رمزنگاری RSA ";
  errors += OpenSslErrors();
  return {};
}

std::string sign_pem_key(std::string_view bytes, std::string_view pemPrivateKey) {
  ERR_clear_error();
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pemPrivateKey.data(), static_cast<int>(pemPrivateKey.size())));
  // The last argument is taken as the passphrase; because it is not null, OpenSSL does not prompt
  // for one on the terminal.
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char*>("")) : nullptr);
  // Other key types would load and sign too, but with a different algorithm than RS256, so they
  // are refused here.
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
    throw std::runtime_error("the private key text is not an RSA private key: " + OpenSslErrors());
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
  size_t sigLen = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  // The null output makes this call return only the signature size.
  if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(md.get(), nullptr, &sigLen, in, bytes.size()) != 1)
    throw std::runtime_error("RS256 signing failed: " + OpenSslErrors());
  std::string sig(sigLen, '\0');
  if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &sigLen, in, bytes.size()) != 1)
    throw std::runtime_error("RS256 signing failed: " + OpenSslErrors());
  sig.resize(sigLen);
  return Base64Encode(sig);
}

std::string bytes_to_hex(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps bytes from 0x80 up from becoming negative table indexes.
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string decode_error_body(std::string_view body) { return Utf16ToUtf8(Utf8ToUtf16(body)); }

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Each started group of three bytes gives four characters, and EVP_EncodeBlock also writes a
  // closing NUL: 4 bytes need 8 + 1. The returned count leaves the NUL out, so the resize cuts it
  // off.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Of the 128 random bits 122 remain random; the version and variant take the other six. The 32 hex
// digits are then cut into groups of 8, 4, 4, 4 and 12.
std::string NewGuidText() {
  unsigned char b[16];
  RandomBytes(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string hex = bytes_to_hex(std::string_view(reinterpret_cast<const char*>(b), sizeof b));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string PublicKeyPem(std::string_view base64Body) {
  // PEM readers want lines of at most 64 characters; the server sends one line.
  std::string body;
  // Removes blanks, line breaks and control characters, so a body that is already wrapped is cut
  // into lines afresh.
  for (char c : base64Body)
    if (static_cast<unsigned char>(c) > ' ') body += c;
  std::string pem = "-----BEGIN PUBLIC KEY-----\r\n";
  for (size_t i = 0; i < body.size(); i += 64) {
    pem += body.substr(i, 64);
    pem += "\r\n";
  }
  pem += "-----END PUBLIC KEY-----";
  return pem;
}

}  // namespace tax
