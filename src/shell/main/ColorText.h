#pragma once
#include <QColor>
#include <QString>

// Colours stored as text the way the data keeps them: "$00BBGGRR" (blue in the
// high byte, the first byte ignored), a decimal value in the same byte order,
// or a named colour such as "clBtnFace".
namespace ColorText {

// The colour of the text; fallback when the text is empty or unreadable.
QColor ToColor(const QString& text, const QColor& fallback = QColor(0xD2, 0xD2, 0xD2));
// "$00BBGGRR" of a colour.
QString FromColor(const QColor& c);

}  // namespace ColorText
