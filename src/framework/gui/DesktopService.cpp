/*
 * Sends desktop requests to the installed service, or, when there is none, to one built on
 * QDesktopServices and the program's own folder dialog.
 */
#include "gui/DesktopService.h"
#include "gui/FileDialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class TDesktop : public IDesktopService {
 public:
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
  bool OpenFolder(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
  QString PickFolder(QWidget* parent, const QString& caption, const QString& startFolder) override {
    return FileDialogs::folder(parent, caption, startFolder);
  }
};

IDesktopService* g_installed = nullptr;

}  // namespace

namespace DesktopService {

IDesktopService& service() {
  static TDesktop desktop;
  // Chosen anew at each call, so setService takes effect at the next one; an installed service
  // must outlive its use.
  return g_installed ? *g_installed : desktop;
}

void setService(IDesktopService* s) { g_installed = s; }

}  // namespace DesktopService
