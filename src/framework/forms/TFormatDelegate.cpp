#include "forms/TFormatDelegate.h"

#include "core/Money.h"

QString TFormatDelegate::Format(const QVariant& value, const QString& pattern) {
  const QString text = value.toString();
  Money m;
  if (!text.trimmed().isEmpty() && Money::tryParse(text.trimmed(), &m)) return m.format(pattern);
  return text;
}

QString TFormatDelegate::displayText(const QVariant& value, const QLocale&) const { return Format(value, m_pattern); }
