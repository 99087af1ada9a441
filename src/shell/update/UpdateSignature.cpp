/*
 * Builds the text a publisher signs and checks a signature over given bytes with OpenSSL. Every
 * failure, from an unreadable key to a wrong signature, ends in the same false.
 */
#include "update/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace UpdateSignature {

QByteArray SignedText(const QString& version, const QString& sha256Hex) {
  return version.toUtf8() + '\n' + sha256Hex.toLower().toUtf8() + '\n';
}

bool Verify(const QByteArray& publicKeyDer, const QByteArray& data, const QByteArray& signature) {
  if (publicKeyDer.isEmpty() || signature.isEmpty()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(publicKeyDer.constData());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, publicKeyDer.size()),
                                                           &EVP_PKEY_free);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx) return false;
  // These two key types hash internally, and OpenSSL refuses a separate digest for them.
  const bool oneShot = EVP_PKEY_is_a(key.get(), "ED25519") || EVP_PKEY_is_a(key.get(), "ED448");
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, oneShot ? nullptr : EVP_sha256(), nullptr, key.get()) != 1)
    return false;
  // Errors can come back as negative values, so only exactly 1 counts as valid.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                          size_t(data.size())) == 1;
}

}  // namespace UpdateSignature
