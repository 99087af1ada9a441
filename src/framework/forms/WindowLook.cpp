#include "forms/WindowLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace WindowLook {

QString programName() { return QStringLiteral("تولوان"); }
QString programCaption() { return QStringLiteral("نرم افزار حسابداری ") + programName(); }

namespace {

QString titleOf(QWidget* window) {
  const QString t = window->windowTitle().trimmed();
  if (!t.isEmpty() && t != QCoreApplication::applicationName()) return window->windowTitle();
  // a window with a header band is titled by it: the feature's own name
  for (const QLabel* header : window->findChildren<QLabel*>(QStringLiteral("pnlHeader"))) {
    if (header->window() != window) continue;
    const QString text = header->text().simplified();
    if (!text.isEmpty()) return text;
  }
  return programCaption();
}

// A small window is made wide enough for the desktop to show its whole title
// beside the title bar's icon and buttons.
void roomForTitle(QWidget* window) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics fm(font);
  constexpr int kBarControls = 160;  // the icon and three buttons, with their gaps
  const int need = fm.horizontalAdvance(window->windowTitle()) * 5 / 4 + kBarControls;
  if (window->width() >= need || window->maximumWidth() < need) return;
  window->setMinimumWidth(need);
  window->resize(need, window->height());
}

}  // namespace

void ensureTitle(QWidget* window) {
  if (!window) return;
  const QString title = titleOf(window);
  if (window->windowTitle() != title) window->setWindowTitle(title);
  roomForTitle(window);
}

void readableWhenDisabled(QWidget* box) {
  QPalette p = box->palette();
  const QPalette app = QApplication::palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, app.color(QPalette::Disabled, role));
  p.setColor(QPalette::Disabled, QPalette::Base, app.color(QPalette::Active, QPalette::Base));
  p.setColor(QPalette::Disabled, QPalette::Button, app.color(QPalette::Active, QPalette::Button));
  box->setPalette(p);
}

}  // namespace WindowLook
