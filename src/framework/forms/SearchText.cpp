/*
 * Makes the two halves of a list search, the SQL condition and the pattern bound to it, with
 * Arabic letter forms brought to the Persian ones.
 */
#include "forms/SearchText.h"

#include "db/TADO.h"
#include "gui/TGUI.h"

namespace SearchText {

QString condition(const QString& column, const QString& param) {
  // Arabic kaf, yeh and alef maksura match their Persian letters
  return QStringLiteral("translate(%1, '%2', '%3') ILIKE :%4")
      .arg(TADO::quoteIdentifier(column.toLower()), QStringLiteral("\u0643\u064A\u0649"),
           QStringLiteral("\u06A9\u06CC\u06CC"), param);
}

QString containsPattern(const QString& text) {
  QString t = TGUI::NormalizeArabicToPersian(text);
  // The backslash goes first, or it would double the ones added for % and _: 5%_a becomes
  // %5\%\_a%.
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return QLatin1Char('%') + t + QLatin1Char('%');
}

}  // namespace SearchText
