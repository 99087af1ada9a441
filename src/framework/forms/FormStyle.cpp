#include "forms/FormStyle.h"

#include <QPalette>
#include <QWidget>

namespace FormStyle {

QFont pixelFont(const QString& family, int pixels, bool bold) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

void setBackground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

void setTopBorder(QWidget* w, const QColor& c) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("panel") : w->objectName();
  w->setObjectName(name);
  w->setAttribute(Qt::WA_StyledBackground, true);
  w->setStyleSheet(QStringLiteral("QWidget#%1 { border-top: 1px solid %2; }").arg(name, c.name()));
}

}  // namespace FormStyle
