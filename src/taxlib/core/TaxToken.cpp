/*
 * Signs a text with a private key that stays on a PKCS#11 token. SignWithToken goes through fixed
 * stages: load the module, pick a slot, open a session, log in, find a certificate with a key,
 * sign. Each stage needs the one before it, and a failed one adds a message to errors and returns
 * an empty text. TokenSession records how far the call got, so its destructor undoes just the
 * steps that succeeded, in reverse order, on every return path.
 */
#include "TaxToken.h"

#include <filesystem>
#include <memory>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "TaxCrypto.h"

namespace tax {

namespace {

std::string LastError(const char* step) {
  std::string e = OpenSslErrors();
  return std::string(step) + (e.empty() ? "" : ": " + e);
}

// Owns the context, the slot list and an open session for one signing.
class TokenSession {
 public:
  TokenSession() : ctx_(PKCS11_CTX_new()) {}
  ~TokenSession() {
    if (loggedIn_) PKCS11_logout(slot_);
    if (slots_) PKCS11_release_all_slots(ctx_, slots_, nslots_);
    if (loaded_) PKCS11_CTX_unload(ctx_);
    if (ctx_) PKCS11_CTX_free(ctx_);
  }
  // A copy would make two destructors release the same context and slots.
  TokenSession(const TokenSession&) = delete;
  TokenSession& operator=(const TokenSession&) = delete;

  PKCS11_CTX* ctx_ = nullptr;
  bool loaded_ = false;
  PKCS11_SLOT* slots_ = nullptr;
  unsigned int nslots_ = 0;
  PKCS11_SLOT* slot_ = nullptr;
  bool loggedIn_ = false;
};

}  // namespace

std::string SignWithToken(std::string_view text, const std::string& modulePath, const std::string& pin,
                          std::string& errors) {
  // Empties this thread's OpenSSL error queue, so that entries left by earlier calls are not
  // reported as the cause of a failure here.
  ERR_clear_error();
  TokenSession s;
  if (!s.ctx_) {
    errors += "ERROR&" + LastError("Cannot create the PKCS#11 context");
    return {};
  }
  if (modulePath.empty()) {
    errors += "ERROR&The PKCS#11 module of the token is not set.";
    return {};
  }
  // With the error code argument a failed file check returns false and does not throw.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(modulePath, ec)) {
    errors += "ERROR&Cannot load the PKCS#11 module: no such file.";
    return {};
  }
  if (PKCS11_CTX_load(s.ctx_, modulePath.c_str()) != 0) {
    errors += "ERROR&" + LastError("Cannot load the PKCS#11 module");
    return {};
  }
  // Set only after a successful load, because the destructor unloads the module whenever this is
  // true.
  s.loaded_ = true;
  if (PKCS11_enumerate_slots(s.ctx_, &s.slots_, &s.nslots_) != 0) {
    // Keeps the destructor from releasing a slot list that was not delivered.
    s.slots_ = nullptr;
    errors += "ERROR&" + LastError("Cannot list the token slots");
    return {};
  }
  // A slot counts as occupied when it holds an initialised token: an empty
  // (uninitialised) token can hold no key.
  for (unsigned int i = 0; i < s.nslots_; ++i) {
    PKCS11_SLOT* slot = &s.slots_[i];
    if (slot->token && slot->token->initialized) {
      s.slot_ = slot;
      break;
    }
  }
  if (!s.slot_) {
    errors += "ERROR&No occuplied slots.";
    return {};
  }
  // The 1 asks for a read-write session.
  if (PKCS11_open_session(s.slot_, 1) != 0) {
    errors += "ERROR&" + LastError("Cannot open a session on the token");
    return {};
  }
  // The 0 selects the normal user and not the security officer. The login comes before the key
  // search because a token shows private keys only to a logged-in user.
  if (PKCS11_login(s.slot_, 0, pin.c_str()) != 0) {
    errors += "ERROR&" + LastError("The token refused the login");
    return {};
  }
  s.loggedIn_ = true;

  PKCS11_CERT* certs = nullptr;
  unsigned int ncerts = 0;
  // A failed listing is treated as an empty one and ends in the "No certificates" error below.
  if (PKCS11_enumerate_certs(s.slot_->token, &certs, &ncerts) != 0) {
    certs = nullptr;
    ncerts = 0;
  }
  PKCS11_KEY* key = nullptr;
  // Stops at the first certificate with a matching key; later ones are not considered.
  for (unsigned int i = 0; i < ncerts && !key; ++i) key = PKCS11_find_key(&certs[i]);
  if (!key) {
    errors += "ERROR&No certificates having a private key were found.";
    return {};
  }

  EVP_PKEY* pkey = PKCS11_get_private_key(key);
  if (!pkey) {
    errors += "ERROR&" + LastError("Cannot use the certificate's private key");
    return {};
  }
  // Declared after s, so the signing context and then the key are freed before s logs out and
  // unloads the module they depend on.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> keyHolder(pkey, EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t sigLen = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // The call without an output buffer only asks for the greatest signature size; the second call
  // signs and sets the real length, to which the text is then cut.
  if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, pkey) != 1 ||
      EVP_DigestSign(md.get(), nullptr, &sigLen, in, text.size()) != 1) {
    errors += "ERROR&" + LastError("The token could not sign");
    return {};
  }
  std::string sig(sigLen, '\0');
  if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &sigLen, in, text.size()) != 1) {
    errors += "ERROR&" + LastError("The token could not sign");
    return {};
  }
  sig.resize(sigLen);
  return Base64Encode(sig);
}

}  // namespace tax
