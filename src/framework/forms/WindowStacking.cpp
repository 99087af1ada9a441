#include "forms/WindowStacking.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace WindowStacking {

void ShowOnTop(QWidget* window, bool maximized) {
  QWidget* below = QApplication::activeModalWidget();
  if (below && below != window && !window->isVisible()) {
    window->setWindowModality(Qt::ApplicationModal);
    // window managers keep a transient window above the one it belongs to
    window->winId();
    if (window->windowHandle() && below->windowHandle())
      window->windowHandle()->setTransientParent(below->windowHandle());
  }
  if (maximized) window->showMaximized();
  else window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace WindowStacking
