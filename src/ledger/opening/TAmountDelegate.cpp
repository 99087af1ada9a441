#include "opening/TAmountDelegate.h"

#include "gui/TGUI.h"

QString TAmountDelegate::displayText(const QVariant& value, const QLocale&) const {
  QString s = value.toString();
  if (s.isEmpty()) return s;
  const bool negative = s.startsWith(QLatin1Char('-'));
  if (negative) s.remove(0, 1);
  const int dot = int(s.indexOf(QLatin1Char('.')));
  const QString whole = dot < 0 ? s : s.left(dot);
  return (negative ? QStringLiteral("-") : QString()) + TGUI::ConvertTextToComma(whole);
}
