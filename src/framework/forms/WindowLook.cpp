#include "forms/WindowLook.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace WindowLook {

QString programCaption() { return QStringLiteral("نرم افزار حسابداری تولوان"); }

void ensureTitle(QWidget* window) {
  if (!window) return;
  const QString t = window->windowTitle().trimmed();
  if (t.isEmpty() || t == QCoreApplication::applicationName()) window->setWindowTitle(programCaption());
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
