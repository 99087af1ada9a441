/*
 * Reads each value from the ini file through one helper that trims it and puts in the default.
 */
#include "net/NetworkSettings.h"

#include <QSettings>

#include "core/AppPaths.h"

namespace {
QString setting(const char* key, const char* fallback) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QString v = ini.value(QString::fromLatin1(key)).toString().trimmed();
  // A key that is absent, empty or only spaces counts as unset.
  return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
}  // namespace

namespace NetworkSettings {

QString ExtraCaFile() { return setting(kCaFileKey, ""); }

// Strips repeated slashes too: "host/app//" becomes "host/app".
QString DashboardUrl() {
  QString url = setting(kDashboardKey, "https://panel.kelvaro.ir");
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

QString InternetTestUrl() { return setting(kInternetTestKey, "http://detectportal.firefox.com/success.txt"); }

}  // namespace NetworkSettings
