#pragma once
#include <QString>

class QUrl;
class QWidget;

// What the program asks of the desktop: open an address in the default
// browser, show a folder in the file browser, let the user pick a folder.
// The real one goes to the desktop; tests install one that records.
class IDesktopService {
 public:
  virtual ~IDesktopService() = default;
  // True when the desktop took the address.
  virtual bool OpenUrl(const QUrl& url) = 0;
  virtual bool OpenFolder(const QString& path) = 0;
  // The chosen folder, empty when cancelled.
  virtual QString PickFolder(QWidget* parent, const QString& caption, const QString& startFolder) = 0;
};

namespace DesktopService {
IDesktopService& service();
// Installs a service (not owned); nullptr restores the desktop's own.
void setService(IDesktopService* s);
inline bool OpenUrl(const QUrl& url) { return service().OpenUrl(url); }
inline bool OpenFolder(const QString& path) { return service().OpenFolder(path); }
inline QString PickFolder(QWidget* parent, const QString& caption, const QString& startFolder) {
  return service().PickFolder(parent, caption, startFolder);
}
}  // namespace DesktopService
