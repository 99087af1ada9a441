#include "forms/SearchText.h"

#include "db/TADO.h"

namespace SearchText {

QString condition(const QString& column, const QString& param) {
  return QStringLiteral("%1 ILIKE :%2").arg(TADO::quoteIdentifier(column.toLower()), param);
}

QString containsPattern(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return QLatin1Char('%') + t + QLatin1Char('%');
}

}  // namespace SearchText
