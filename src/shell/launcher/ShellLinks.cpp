/*
 * Answers the shell's web addresses, reading the settings file anew at each call.
 */
#include "launcher/ShellLinks.h"

#include <QSettings>

#include "core/AppPaths.h"

namespace {
QString setting(const char* key, const char* fallback) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  // The value is trimmed first, so a blank setting counts as missing and gives the fallback.
  const QString v = ini.value(QStringLiteral("Links/") + QString::fromLatin1(key)).toString().trimmed();
  return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
}  // namespace

namespace ShellLinks {
QString ProductPage() { return setting("PRODUCT_PAGE", "https://kelvaro.ir/"); }
QString SupportChatPage() { return setting("SUPPORT_CHAT", "https://kelvaro.ir/support/chat"); }
}  // namespace ShellLinks
