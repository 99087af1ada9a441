/*
 * Turns a colour text, hexadecimal after "$" or else decimal, into a QColor: "$000000FF" gives
 * pure red.
 */
#include "years/YearColor.h"

namespace YearColor {

QColor ToColor(const QString& colorText) {
  QString t = colorText.trimmed();
  bool ok = false;
  uint v = 0;
  if (t.startsWith(QLatin1Char('$'))) v = t.mid(1).toUInt(&ok, 16);
  else v = t.toUInt(&ok, 10);
  if (!ok) return QColor(0xD2, 0xD2, 0xD2);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace YearColor
