/*
 * Paints an icon over a normally drawn grid cell, asking a callback which one belongs to the row,
 * and draws the icon sets themselves in code instead of loading image files.
 */
#include "security/TIconColumn.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/TDBGrid.h"

namespace {
// Gives each drawing a transparent 32 by 32 canvas, which the coordinates below rely on. The
// painter is ended before the pixmap is copied into the icon, as a pixmap should not be copied
// while it is painted on.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  return QIcon(pm);
}
}  // namespace

// The grid is also the QObject parent, so it owns the delegate and m_grid stays valid as long as
// the delegate is in use.
TIconColumn::TIconColumn(TDBGrid* grid, QList<QIcon> images, std::function<int(int)> iconOf, bool centred)
    : QStyledItemDelegate(grid), m_grid(grid), m_images(std::move(images)), m_iconOf(std::move(iconOf)),
      m_centred(centred) {}

void TIconColumn::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  // The view's row is not the dataset's row, so it is translated first; a negative result means
  // there is no record behind it.
  const int datasetRow = m_grid->Model()->datasetRow(index.row());
  if (datasetRow < 0) return;
  const int i = m_iconOf(datasetRow);
  if (i < 0 || i >= m_images.size()) return;
  const int side = option.rect.height();
  // For a cell 20 high spanning x 100 to 159, the centre is 129 and the icon starts at 119;
  // uncentred, it starts at 100.
  const int left = m_centred ? option.rect.center().x() - side / 2 : option.rect.left();
  m_images[i].paint(painter, QRect(left, option.rect.top(), side, side));
}

QList<QIcon> TIconColumn::GrantImages() {
  return {
      drawn([](QPainter& p) {
        p.setBrush(QColor(0x2E, 0xA0, 0x43));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 28, 28);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(9, 17), QPoint(14, 22), QPoint(23, 11)}));
      }),
      drawn([](QPainter& p) {
        p.setBrush(QColor(0xD0, 0x30, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 28, 28);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, 10, 22, 22);
        p.drawLine(22, 10, 10, 22);
      }),
  };

}

QList<QIcon> TIconColumn::AdminImages() {
  return {
      drawn([](QPainter& p) {
        // a gold star
        QPainterPath star;
        // Ten points 36 degrees apart alternate between radius 14 and 6, starting straight up: k =
        // 0 gives (16, 3), k = 1 about (19.5, 12.1).
        for (int k = 0; k < 10; ++k) {
          const double r = (k % 2 == 0) ? 14.0 : 6.0;
          const double a = -M_PI / 2 + k * M_PI / 5;
          const QPointF pt(16 + r * std::cos(a), 17 + r * std::sin(a));
          if (k == 0) star.moveTo(pt);
          else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(QColor(0xE8, 0xB0, 0x20));
        p.setPen(QPen(QColor(0x90, 0x60, 0x00), 1.5));
        p.drawPath(star);
      }),
  };

}
