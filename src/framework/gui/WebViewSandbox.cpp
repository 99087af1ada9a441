#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include "gui/WebViews.h"

// Kept apart from the views themselves: the program calls it before any Qt
// object exists, without the browser's libraries in its way.
namespace WebViews {

void PrepareSandbox() {
  if (geteuid() != 0) return;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return;
  if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")) return;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace WebViews
