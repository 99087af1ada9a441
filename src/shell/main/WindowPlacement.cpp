#include "main/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include "main/TfrmMain.h"

namespace WindowPlacement {

void TopRight(QWidget* window, int gap, int top) {
  QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect work = s->availableGeometry();
  int right = work.right();
  int y = work.top();
  if (frmMain && frmMain->isVisible() && frmMain->centralWidget()) {
    // the desk begins below the menu bar; the ribbon stands at one side of it
    const QWidget* desk = frmMain->centralWidget();
    const QRect area(desk->mapToGlobal(QPoint(0, 0)), desk->size());
    y = qMax(y, area.top());
    right = qMin(right, area.right());
  }
  const QSize size = window->frameGeometry().size();
  y = qMax(work.top(), qMin(y + top, work.bottom() + 1 - size.height()));
  window->move(right + 1 - size.width() - gap, y);
}

}  // namespace WindowPlacement
