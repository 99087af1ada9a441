#include "forms/WindowLook.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace WindowLook {

QString programName() { return QStringLiteral("تولوان"); }
QString programCaption() { return QStringLiteral("نرم افزار حسابداری ") + programName(); }

void ensureTitle(QWidget* window) {
  if (!window) return;
  const QString t = window->windowTitle().trimmed();
  if (!t.isEmpty() && t != QCoreApplication::applicationName()) return;
  // a window with a header band is titled by it: the feature's own name
  for (const QLabel* header : window->findChildren<QLabel*>(QStringLiteral("pnlHeader"))) {
    if (header->window() != window) continue;
    const QString text = header->text().simplified();
    if (!text.isEmpty()) {
      window->setWindowTitle(text);
      return;
    }
  }
  window->setWindowTitle(programCaption());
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
