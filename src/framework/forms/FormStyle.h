#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// Small look helpers shared by the base forms.
namespace FormStyle {
// A font of the given family and pixel height.
QFont pixelFont(const QString& family, int pixels, bool bold = false);
// Paints the widget's own background in the colour.
void setBackground(QWidget* w, const QColor& c);
void setTextColor(QWidget* w, const QColor& c);
// A thin coloured line across the top of a panel.
void setTopBorder(QWidget* w, const QColor& c);
}  // namespace FormStyle
