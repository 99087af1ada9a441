/*
 * Writes a list of values as the text of a PostgreSQL array; an empty list gives {}.
 */
#include "db/SqlParams.h"

#include <QStringList>

QString SqlParams::arrayLiteral(const QVariantList& list) {
  QString out = QStringLiteral("{");
  bool first = true;
  for (const QVariant& v : list) {
    if (!first) out += QLatin1Char(',');
    first = false;
    if (v.isNull()) {
      out += QStringLiteral("NULL");
      continue;
    }
    QString s = v.toString();
    // Backslashes go first, or the one added before a quote would itself be doubled.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out += QLatin1Char('"') + s + QLatin1Char('"');
  }
  out += QLatin1Char('}');
  return out;
}
