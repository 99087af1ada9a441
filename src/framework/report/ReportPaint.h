#pragma once
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class TReportObject;

// Draws one template object; shared by the renderer and the designer's canvas.
// The painter works in report units; dpiY is the device's, for font sizes.
namespace ReportPaint {
void drawObject(QPainter& p, const TReportObject& obj, const QRectF& rect, const QString& text, double dpiY,
                const QImage& picture = QImage());
}
