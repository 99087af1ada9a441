/*
 * Supplies the desktop background, taking the first image file that loads and otherwise painting a
 * gradient with the program's name on it.
 */
#include "main/DesktopPicture.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include "core/AppPaths.h"
#include "forms/WindowLook.h"

namespace DesktopPicture {

QPixmap Load(const QSize& size) {
  for (const char* name : {"/Images/Desktop.jpg", "/Images/Desktop.png"}) {
    const QString path = AppPaths::programDir() + QString::fromLatin1(name);
    QPixmap p;
    // A file that fails to load falls through to the next; a loaded one keeps its own dimensions.
    if (QFileInfo::exists(path) && p.load(path)) return p;
  }
  QPixmap p(size.isValid() && !size.isEmpty() ? size : QSize(800, 600));
  QPainter painter(&p);
  QLinearGradient g(0, 0, 0, p.height());
  g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
  g.setColorAt(1, QColor(0x6A, 0x8C, 0xB8));
  painter.fillRect(p.rect(), g);
  QFont f(QStringLiteral("B Titr"));
  // A height of 600 gives 60 pixels; below 180 the floor of 18 applies.
  f.setPixelSize(qMax(18, p.height() / 10));
  f.setBold(true);
  painter.setFont(f);
  painter.setPen(QColor(255, 255, 255, 200));
  painter.drawText(p.rect(), Qt::AlignCenter, WindowLook::programName());
  return p;
}

}  // namespace DesktopPicture
