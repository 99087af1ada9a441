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
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out += QLatin1Char('"') + s + QLatin1Char('"');
  }
  out += QLatin1Char('}');
  return out;
}

void SqlParams::bindTo(QSqlQuery& q) const {
  for (const auto& [name, value] : m_values) {
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    const int type = value.typeId();
    if (type == QMetaType::QStringList) {
      QVariantList l;
      for (const QString& s : value.toStringList()) l.append(s);
      q.bindValue(key, arrayLiteral(l));
    } else if (type == QMetaType::QVariantList) {
      q.bindValue(key, arrayLiteral(value.toList()));
    } else if (type == QMetaType::Bool) {
      // bit columns are smallint 0/1
      q.bindValue(key, value.toBool() ? 1 : 0);
    } else {
      q.bindValue(key, value);
    }
  }
}
