/*
 * Turns a stored base code into a small icon painted in code, so no image files are needed. The
 * code is first reduced to a picture, and only the first request for that picture paints it; later
 * requests get the cached icon. The painting helpers work on the caller's painter, so the order of
 * their calls decides what lies on top and which pen is in force.
 */
#include "titles/FactorKindPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

enum Picture { Cart, PaidBill, Return, PurchaseReturn, Dossier, Binder, Bill, Warehouse, Parchment };

// Outlines and text lines use the pen the caller has set; the three lines fall at y 7, 11 and 15.
void paper(QPainter& p, const QColor& fill) {
  p.setBrush(fill);
  p.drawRect(QRectF(5, 2, 14, 20));
  for (int y = 7; y <= 15; y += 4) p.drawLine(QPointF(8, y), QPointF(16, y));
}

// Replaces the pen and brush and does not restore them, so whatever is painted after it must set
// its own.
void arrowBack(QPainter& p, const QColor& c) {
  QPen pen(c, 2.5);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path(QPointF(19, 17));
  path.cubicTo(QPointF(19, 8), QPointF(12, 8), QPointF(6, 9));
  p.drawPath(path);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(8, 5), QPointF(8, 13)}));
}

QPixmap draw(Picture kind) {
  QPixmap pm(24, 24);
  // A new QPixmap has undefined contents; without this fill, the area around the drawing could
  // show noise.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
  switch (kind) {
    case Cart:
      p.setBrush(QColor(0x2C, 0x9D, 0xF8));
      p.drawPolygon(QPolygonF({QPointF(6, 7), QPointF(21, 7), QPointF(18, 15), QPointF(8, 15)}));
      p.drawLine(QPointF(2, 4), QPointF(6, 7));
      p.setBrush(QColor(0x40, 0x40, 0x40));
      p.drawEllipse(QPointF(9, 19), 2, 2);
      p.drawEllipse(QPointF(17, 19), 2, 2);
      break;
    case PaidBill:
      paper(p, QColor(0xFF, 0xFF, 0xF0));
      // The thick green pen is set after the sheet is drawn, so that only the tick gets it.
      p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.5));
      p.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(12, 19), QPointF(20, 10)}));
      break;
    case Return:
      arrowBack(p, QColor(0xC0, 0x30, 0x30));
      break;
    case PurchaseReturn:
      // The sheet comes first so that the arrow lies over it.
      paper(p, QColor(0xF0, 0xF0, 0xFF));
      arrowBack(p, QColor(0x30, 0x30, 0xC0));
      break;
    case Dossier:
      p.setBrush(QColor(0xF0, 0xC0, 0x40));
      p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(22, 8), QPointF(22, 20),
                               QPointF(2, 20)}));
      break;
    case Binder:
      p.setBrush(QColor(0x60, 0x90, 0xC0));
      p.drawRect(QRectF(6, 2, 13, 20));
      p.setBrush(Qt::white);
      // Three rings centred on the left edge, at y 6, 12 and 18.
      for (int y = 6; y <= 18; y += 6) p.drawEllipse(QPointF(6, y), 2, 2);
      break;
    case Bill:
      paper(p, QColor(0xFF, 0xFF, 0xF0));
      break;
    case Warehouse:
      p.setBrush(QColor(0xB0, 0x70, 0x40));
      p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(12, 3), QPointF(22, 10), QPointF(22, 21), QPointF(2, 21)}));
      p.setBrush(QColor(0xE0, 0xE0, 0xE0));
      p.drawRect(QRectF(8, 13, 8, 8));
      break;
    case Parchment:
      p.setBrush(QColor(0xF5, 0xE6, 0xC0));
      p.drawRect(QRectF(5, 4, 14, 16));
      p.drawEllipse(QRectF(3, 2, 18, 4));
      p.drawEllipse(QRectF(3, 18, 18, 4));
      break;
  }
  return pm;
}

Picture pictureOf(int storedCode) {
  switch (storedCode) {
    case 2: return PaidBill;
    case 3: return Return;
    case 4: return PurchaseReturn;
    case 5: return Dossier;
    case 6:
    case 7: return Binder;
    case 8:
    case 88: return Bill;
    case 9: return Warehouse;
    case 10: return Parchment;
    // Codes without a picture of their own end here, for example 1, 12 and 11.
    default: return Cart;
  }
}

}  // namespace

namespace FactorKindPictures {

QIcon ForKind(int storedCode) {
  static QHash<int, QIcon> cache;
  // The key is the picture, not the code, so 6 and 7 share one binder icon and unknown codes
  // cannot make the cache grow. The cache lives as long as the program and has no lock; it belongs
  // to the GUI thread, as QPixmap does.
  const int key = pictureOf(storedCode);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, QIcon(draw(Picture(key))));
  return *it;
}

}  // namespace FactorKindPictures
