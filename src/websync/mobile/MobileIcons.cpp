/*
 * Paints the icons in code with QPainter. drawn prepares a transparent canvas and lets a small
 * function paint on it, with disc, upArrow, globe and whitePen as shared pieces. Callers pick the
 * button icons by position, so a new one belongs at the end of the list. The status icons are
 * borrowed from the grant images.
 */
#include "mobile/MobileIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

#include "security/TIconColumn.h"

namespace {

// Calls draw at once and does not keep it. The scale maps the 32 unit grid onto 48 pixels, so the
// middle (16, 16) lands on pixel (24, 24).
QIcon drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(1.5, 1.5);  // drawn on a 32 x 32 grid
  draw(p);
  // The painter has to let go of the pixmap before an icon is made from it.
  p.end();
  return QIcon(pm);
}

// The circle runs from 2 to 30, so its centre is (16, 16). It leaves the painter without a pen; a
// symbol drawn on top must set its own.
void disc(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(2, 2, 28, 28);
}

// The width is in grid units: 3.5 becomes 5.25 pixels after the scale.
QPen whitePen(qreal w = 3.5) { return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void upArrow(QPainter& p) {
  p.setPen(whitePen());
  p.drawLine(16, 24, 16, 9);
  p.drawPolyline(QPolygon({QPoint(10, 15), QPoint(16, 9), QPoint(22, 15)}));
}

void globe(QPainter& p, const QColor& c) {
  p.setPen(QPen(c, 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(4, 4, 24, 24);
  // A narrower ellipse in the same height serves as the meridians, the three lines below as the
  // parallels.
  p.drawEllipse(10, 4, 12, 24);
  p.drawLine(4, 16, 28, 16);
  p.drawLine(6, 10, 26, 10);
  p.drawLine(6, 22, 26, 22);
}

}  // namespace

QList<QIcon> MobileButtonImages() {
  QList<QIcon> l;
  // 0 an upload runs
  l << drawn([](QPainter& p) {
    disc(p, QColor(0x1E, 0x88, 0xE5));
    upArrow(p);
  });
  // 1 the service is broken: a server with a cross
  l << drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.drawRoundedRect(5, 4, 22, 10, 2, 2);
    p.drawRoundedRect(5, 16, 22, 10, 2, 2);
    p.setBrush(QColor(0xD3, 0x2F, 0x2F));
    // The badge is painted after the server so that it covers its corner; it ends at 15 + 16 = 31,
    // still inside the grid.
    p.drawEllipse(15, 15, 16, 16);
    p.setPen(whitePen(2.5));
    p.drawLine(19, 19, 27, 27);
    p.drawLine(27, 19, 19, 27);
  });
  // 2 signed in
  l << drawn([](QPainter& p) {
    disc(p, QColor(0x2E, 0x7D, 0x32));
    p.setPen(whitePen());
    p.drawPolyline(QPolygon({QPoint(9, 17), QPoint(14, 22), QPoint(23, 11)}));
  });
  // 3 connecting
  l << drawn([](QPainter& p) {
    disc(p, QColor(0xF9, 0xA8, 0x25));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int x : {9, 16, 23}) p.drawEllipse(QPointF(x, 16), 2.5, 2.5);
  });
  // 4 no internet: a globe crossed out
  l << drawn([](QPainter& p) {
    globe(p, QColor(0x75, 0x75, 0x75));
    p.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(5, 27, 27, 5);
  });
  // 5 settings: a cog
  l << drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x54, 0x6E, 0x7A));
    // Eight teeth, 45 degrees apart, each reaching from 6 to 14 units from the centre. The circle
    // of radius 10 drawn afterwards covers their inner ends, so 4 units stick out.
    for (int k = 0; k < 8; ++k) {
      // save and restore keep the turns from adding up and leave plain grid coordinates for the
      // circles below.
      p.save();
      p.translate(16, 16);
      p.rotate(k * 45.0);
      p.drawRect(QRectF(-3, -14, 6, 8));
      p.restore();
    }
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4, 4);
  });
  // 6 users
  l << drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x37, 0x47, 0x4F));
    p.drawEllipse(QPointF(16, 10), 6, 6);
    QPainterPath body;
    body.moveTo(5, 29);
    // The curve stays below its control points: its top is (29 + 3 * 18 + 3 * 18 + 29) / 8 =
    // 20.75, which leaves a gap under the head, ending at 16.
    body.cubicTo(5, 18, 27, 18, 27, 29);
    body.closeSubpath();
    p.drawPath(body);
  });
  // 7 not signed in: a padlock
  l << drawn([](QPainter& p) {
    p.setPen(QPen(QColor(0xEF, 0x6C, 0x00), 3.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half. It ends at y
    // = 4 + 16 / 2 = 12, where the two lines carry on down to the body.
    p.drawArc(QRectF(9, 4, 14, 16), 0, 180 * 16);
    p.drawLine(9, 12, 9, 15);
    p.drawLine(23, 12, 23, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEF, 0x6C, 0x00));
    p.drawRoundedRect(6, 14, 20, 15, 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 21), 2.5, 2.5);
  });
  // 8 the last upload failed: a warning sign
  l << drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawPolygon(QPolygon({QPoint(16, 3), QPoint(30, 28), QPoint(2, 28)}));
    p.setPen(whitePen(3));
    p.drawLine(16, 11, 16, 19);
    // A single point drawn with the round pen comes out as a dot, the foot of the exclamation
    // mark.
    p.drawPoint(16, 24);
  });
  // 9 upload: a cloud with an arrow
  l << drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x88, 0xE5));
    p.drawEllipse(QPointF(11, 18), 7, 7);
    p.drawEllipse(QPointF(18, 13), 9, 9);
    p.drawEllipse(QPointF(24, 19), 6, 6);
    // Fills the gap between the outer circles; all three end at y = 25, which gives the cloud a
    // flat base.
    p.drawRect(QRectF(11, 18, 13, 7));
    p.setPen(whitePen(2.5));
    p.drawLine(17, 23, 17, 12);
    p.drawPolyline(QPolygon({QPoint(13, 16), QPoint(17, 12), QPoint(21, 16)}));
  });
  // 10 the web site: a globe
  l << drawn([](QPainter& p) { globe(p, QColor(0x15, 0x65, 0xC0)); });
  return l;
}

QList<QIcon> MobileStatusImages() {
  const QList<QIcon> grant = TIconColumn::GrantImages();  // 0 granted (tick), 1 refused (cross)
  // The order is turned round, since the status list wants the error first and the grant list has
  // the tick first.
  return {grant.at(1), grant.at(0)};
}
