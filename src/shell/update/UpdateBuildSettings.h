#pragma once
#include <QByteArray>
#include <QString>

// What the build fixes for the self-update (CMake cache settings
// KELVARO_UPDATE_HOST and KELVARO_UPDATE_PUBLIC_KEY).
namespace UpdateBuildSettings {
// The update service's address, "https://host[:port]" without a trailing slash.
QString Host();
// The publisher's public key as DER (SubjectPublicKeyInfo); empty when the
// build has none, and then no update is ever accepted.
QByteArray PublicKeyDer();
}  // namespace UpdateBuildSettings
