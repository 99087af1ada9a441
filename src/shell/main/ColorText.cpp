/*
 * Converts between colour text and QColor. ToColor reads a number or a colour name, and FromColor
 * writes a hexadecimal form that ToColor can read back. Both put blue above green above red, so
 * the byte order must change in both directions together.
 */
#include "main/ColorText.h"

#include <QHash>

namespace ColorText {

namespace {
// The low byte is red and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor fromBgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// Keys must be lower case, because ToColor lowers the text before the lookup.
const QHash<QString, QColor>& named() {
  static const QHash<QString, QColor> map = {
      {QStringLiteral("clblack"), QColor(0, 0, 0)},        {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
      {QStringLiteral("clgreen"), QColor(0, 128, 0)},      {QStringLiteral("clolive"), QColor(128, 128, 0)},
      {QStringLiteral("clnavy"), QColor(0, 0, 128)},       {QStringLiteral("clpurple"), QColor(128, 0, 128)},
      {QStringLiteral("clteal"), QColor(0, 128, 128)},     {QStringLiteral("clgray"), QColor(128, 128, 128)},
      {QStringLiteral("clsilver"), QColor(192, 192, 192)}, {QStringLiteral("clred"), QColor(255, 0, 0)},
      {QStringLiteral("cllime"), QColor(0, 255, 0)},       {QStringLiteral("clyellow"), QColor(255, 255, 0)},
      {QStringLiteral("clblue"), QColor(0, 0, 255)},       {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
      {QStringLiteral("claqua"), QColor(0, 255, 255)},     {QStringLiteral("clwhite"), QColor(255, 255, 255)},
      {QStringLiteral("clbtnface"), QColor(240, 240, 240)}, {QStringLiteral("clwindow"), QColor(255, 255, 255)},
      {QStringLiteral("clcream"), QColor(255, 251, 240)},  {QStringLiteral("clskyblue"), QColor(166, 202, 240)},
      {QStringLiteral("clmoneygreen"), QColor(192, 220, 192)}};
  return map;
}
}  // namespace

QColor ToColor(const QString& text, const QColor& fallback) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return fallback;
  bool ok = false;
  quint32 v = 0;
  if (t.startsWith(QLatin1Char('$'))) v = t.mid(1).toUInt(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = t.mid(2).toUInt(&ok, 16);
  else v = t.toUInt(&ok, 10);
  // Text that fails to parse or overflows 32 bits is tried as a name next, and an unknown name
  // yields the fallback.
  if (ok) return fromBgr(v);
  return named().value(t.toLower(), fallback);
}

// Alpha is dropped. Padding to two digits keeps each channel in place: red 255, green 128, blue 0
// gives $000080FF.
QString FromColor(const QColor& c) {
  return QStringLiteral("$00%1%2%3")
      .arg(c.blue(), 2, 16, QLatin1Char('0'))
      .arg(c.green(), 2, 16, QLatin1Char('0'))
      .arg(c.red(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace ColorText
