#include "report/ReportPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "gui/Bidi.h"
#include "report/ReportTemplate.h"

namespace {

// The width of the widest piece of the text that must stay on one line.
double widestPiece(const TReportFont& font, const QStringList& pieces) {
  const QFontMetricsF fm(font.toQFont(96), const_cast<QPaintDevice*>(ReportPaint::measureDevice()));
  double w = 0;
  for (const QString& piece : pieces) w = qMax(w, fm.horizontalAdvance(piece));
  return w;
}

// Every line of the text fits the width at the layout's measure.
bool linesFit(const TReportFont& font, const QString& text, double width) {
  const QFontMetricsF fm(font.toQFont(96), const_cast<QPaintDevice*>(ReportPaint::measureDevice()));
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (fm.horizontalAdvance(line) > width) return false;
  return true;
}

void drawMemo(QPainter& p, const TReportMemo& m, const QRectF& r, const QString& given, double dpi) {
  if (m.FillColor.isValid()) p.fillRect(r, m.FillColor);
  if (!given.isEmpty()) {
    // a code beside Persian words keeps its own order ("102-1-1-5")
    const QString text = Bidi::isolateCodes(given);
    p.save();
    TReportFont font = m.Font;
    font.size = ReportPaint::fittedFontSize(m, r.width(), text, r.height());
    p.setFont(font.toQFont(dpi));
    p.setPen(m.Font.color);
    // A paragraph runs in the direction of its first letter ("از سند :" right to
    // left, colon last, as the template writes it); text without letters
    // (numbers, dates) takes the memo's own direction.
    const Qt::LayoutDirection dir =
        Bidi::paragraphDirection(text, m.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    p.setLayoutDirection(dir);
    int flags = int(Qt::AlignAbsolute) |
                int(dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    switch (m.HAlign) {
      case TReportHAlign::Left: flags |= Qt::AlignLeft; break;
      case TReportHAlign::Center: flags |= Qt::AlignHCenter; break;
      case TReportHAlign::Right: flags |= Qt::AlignRight; break;
      case TReportHAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (m.VAlign) {
      case TReportVAlign::Top: flags |= Qt::AlignTop; break;
      case TReportVAlign::Center: flags |= Qt::AlignVCenter; break;
      case TReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    // a text of one word that shrank to fit stays on one line: an amount is not broken at its commas
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const bool oneWord = m.ShrinkToFit && !text.contains(blank);
    const QRectF inner = r.adjusted(m.Padding, m.Padding, -m.Padding, -m.Padding);
    // lines the layout measured whole stay whole: a printer or PDF sets text a
    // little wider than the measure and would push a full line's last word
    // below a box of one line's height
    if (m.WordWrap && !oneWord && !linesFit(font, text, inner.width())) flags |= Qt::TextWordWrap;
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(inner, flags, text);
    p.restore();
  }
  if (m.Frame.any()) {
    p.save();
    QPen pen(m.Frame.color, m.Frame.width);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (m.Frame.top) p.drawLine(r.topLeft(), r.topRight());
    if (m.Frame.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (m.Frame.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (m.Frame.right) p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
  }
}

void drawShape(QPainter& p, const TReportShape& s, const QRectF& r) {
  p.save();
  p.setPen(s.LineWidth > 0 ? QPen(s.Color, s.LineWidth) : QPen(Qt::NoPen));
  p.setBrush(s.FillColor.isValid() ? QBrush(s.FillColor) : QBrush(Qt::NoBrush));
  const double half = s.LineWidth / 2;
  const QRectF in = r.adjusted(half, half, -half, -half);
  switch (s.Shape) {
    case TReportShapeKind::Rectangle: p.drawRect(in); break;
    case TReportShapeKind::RoundRectangle: p.drawRoundedRect(in, s.Curve, s.Curve); break;
    case TReportShapeKind::Ellipse: p.drawEllipse(in); break;
  }
  p.restore();
}

}  // namespace

namespace ReportPaint {

const QPaintDevice* measureDevice() {
  static QImage img = [] {
    QImage i(4, 4, QImage::Format_ARGB32);
    i.setDotsPerMeterX(qRound(96 / 0.0254));
    i.setDotsPerMeterY(qRound(96 / 0.0254));
    return i;
  }();
  return &img;
}

namespace {

// The size at which no word (no line, without word wrap) of the text is wider
// than the box: the memo's own unless it shrinks to fit.
double widthFittedSize(const TReportMemo& m, double boxWidth, const QString& text) {
  if (!m.ShrinkToFit || m.Font.size <= kSmallestFontSize) return m.Font.size;
  // a little room is kept: a printer or PDF lays the same text out slightly
  // wider than this 96-dpi measure
  const double room = (boxWidth - 2 * m.Padding) * 0.97;
  if (room <= 0) return m.Font.size;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList pieces = m.WordWrap ? text.split(blanks, Qt::SkipEmptyParts) : text.split(QLatin1Char('\n'));
  TReportFont font = m.Font;
  const double widest = widestPiece(font, pieces);
  if (widest <= room) return m.Font.size;
  // widths grow nearly with the size: start from the ratio, then step down
  // by quarter points until the text fits
  double size = std::floor(m.Font.size * room / widest * 4) / 4;
  for (; size > kSmallestFontSize; size -= 0.25) {
    font.size = size;
    if (widestPiece(font, pieces) <= room) break;
  }
  return qMax(size, kSmallestFontSize);
}

// The height the text's lines take at the size, wrapped at the width.
double wrappedHeight(TReportFont font, double size, double width, const QString& text) {
  font.size = size;
  const QFontMetricsF fm(font.toQFont(96), const_cast<QPaintDevice*>(measureDevice()));
  return fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

}  // namespace

double fittedFontSize(const TReportMemo& m, double boxWidth, const QString& text, double boxHeight) {
  if (text.isEmpty()) return m.Font.size;
  double size = widthFittedSize(m, boxWidth, text);
  if (boxHeight <= 0 || !m.WordWrap) return size;
  // a text whose lines would run below its box (a title in a box of one line)
  // is set smaller until every line shows
  const double width = boxWidth - 2 * m.Padding, height = boxHeight - 2 * m.Padding + 1;
  if (width <= 0 || wrappedHeight(m.Font, size, width, text) <= height) return size;
  while (size - 0.25 >= kSmallestFontSize) {
    size -= 0.25;
    if (wrappedHeight(m.Font, size, width, text) <= height) break;
  }
  return size;
}

void drawObject(QPainter& p, const TReportObject& obj, const QRectF& rect, const QString& text, double dpiY,
                const QImage& picture) {
  switch (obj.kind()) {
    case TReportObjectKind::Memo:
      drawMemo(p, static_cast<const TReportMemo&>(obj), rect, text, dpiY);
      break;
    case TReportObjectKind::Line: {
      const auto& l = static_cast<const TReportLine&>(obj);
      p.save();
      QPen pen(l.Color, l.LineWidth);
      if (l.Dashed) pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.drawLine(QLineF(rect.topLeft(), rect.bottomRight()));
      p.restore();
      break;
    }
    case TReportObjectKind::Picture: {
      const auto& pic = static_cast<const TReportPicture&>(obj);
      if (picture.isNull()) break;
      QRectF target = rect;
      if (pic.KeepAspectRatio) {
        QSizeF s = picture.size();
        s.scale(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), s);
        target.moveCenter(rect.center());
      }
      p.drawImage(target, picture);
      break;
    }
    case TReportObjectKind::Shape:
      drawShape(p, static_cast<const TReportShape&>(obj), rect);
      break;
    case TReportObjectKind::Band:
      break;
  }
}

}  // namespace ReportPaint
