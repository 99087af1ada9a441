#include "update/UpdateBuildSettings.h"

// Both come from the build (see src/shell/CMakeLists.txt); only this file
// needs rebuilding when they change.
#ifndef KELVARO_UPDATE_HOST
#define KELVARO_UPDATE_HOST ""
#endif
#ifndef KELVARO_UPDATE_PUBLIC_KEY
#define KELVARO_UPDATE_PUBLIC_KEY ""
#endif

namespace UpdateBuildSettings {

QString Host() {
  QString host = QString::fromUtf8(KELVARO_UPDATE_HOST).trimmed();
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host;
}

QByteArray PublicKeyDer() { return QByteArray::fromBase64(QByteArray(KELVARO_UPDATE_PUBLIC_KEY).trimmed()); }

}  // namespace UpdateBuildSettings
