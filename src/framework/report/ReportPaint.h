#pragma once
#include <QImage>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class TReportMemo;
class TReportObject;

// Draws one template object; shared by the renderer and the designer's canvas.
// The painter works in report units; dpiY is the device's, for font sizes.
namespace ReportPaint {
void drawObject(QPainter& p, const TReportObject& obj, const QRectF& rect, const QString& text, double dpiY,
                const QImage& picture = QImage());

// Text measuring at the report's own 96 dots per inch.
const QPaintDevice* measureDevice();

// The smallest size a memo that shrinks to fit goes down to, in points.
constexpr double kSmallestFontSize = 4;
// The point size a memo draws its text at in a box of that width: its font's,
// or, when it shrinks to fit, the largest size at which no word of the text
// (no line, without word wrap) is wider than the box. Given the box's height,
// a wrapping text whose lines would run below it is set smaller until they all
// show (down to kSmallestFontSize).
double fittedFontSize(const TReportMemo& m, double boxWidth, const QString& text, double boxHeight = 0);
}
