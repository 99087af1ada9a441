#pragma once
#include <QByteArray>
#include <QString>

// The publisher's signature over a manifest. What is signed binds the version
// to the exact archive: the UTF-8 bytes of
//   <version> "\n" <archive SHA-256, lower-case hex> "\n"
// so neither an older archive nor another version number can be passed off
// under a valid signature. sign-update.sh beside this file makes manifests.
namespace UpdateSignature {

QByteArray SignedText(const QString& version, const QString& sha256Hex);

// True when signature (raw bytes) is a valid signature of data by the public
// key (DER SubjectPublicKeyInfo). Ed25519 keys sign the data itself; RSA and
// EC keys sign its SHA-256. An empty or unreadable key verifies nothing.
bool Verify(const QByteArray& publicKeyDer, const QByteArray& data, const QByteArray& signature);

}  // namespace UpdateSignature
