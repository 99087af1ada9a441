#pragma once
#include <QColor>
#include <QString>

// A year's colour text "$00BBGGRR" (blue in the high byte) as a colour; the
// default grey "$00D2D2D2" for a blank or unreadable text.
namespace YearColor {
QColor ToColor(const QString& colorText);
}
