#include "forms/TFormatDelegate.h"

#include "core/Money.h"
#include "core/NumberText.h"

QString TFormatDelegate::Format(const QVariant& value, const QString& pattern) {
  const QString text = value.toString();
  // the grid's model may show the number grouped already; the pattern starts from the number
  const QString number = NumberText::plain(text).trimmed();
  Money m;
  if (!number.isEmpty() && Money::tryParse(number, &m)) return m.format(pattern);
  return text;
}

QString TFormatDelegate::displayText(const QVariant& value, const QLocale&) const { return Format(value, m_pattern); }
