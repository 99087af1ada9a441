#include "db/TADOQuery.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADOConnection.h"

QString TFieldValue::AsString() const {
  if (m_v.isNull()) return QString();
  return m_v.toString();
}

qint64 TFieldValue::AsInteger() const {
  if (m_v.isNull()) return 0;
  bool ok = false;
  const QString s = m_v.toString().trimmed();
  qint64 n = s.toLongLong(&ok);
  if (ok) return n;
  // exact numeric text such as "12.000"
  const int dot = s.indexOf(QLatin1Char('.'));
  if (dot > 0) {
    n = s.left(dot).toLongLong(&ok);
    if (ok) return n;
  }
  if (m_v.typeId() == QMetaType::Bool) return m_v.toBool() ? 1 : 0;
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

double TFieldValue::AsFloat() const {
  if (m_v.isNull()) return 0.0;
  bool ok = false;
  const double d = m_v.toString().toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(m_v.toString()));
  return d;
}

bool TFieldValue::AsBoolean() const {
  if (m_v.isNull()) return false;
  if (m_v.typeId() == QMetaType::Bool) return m_v.toBool();
  const QString s = m_v.toString().trimmed().toLower();
  return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
}

void TADOQuery::Open(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  Close();
  m_conn = &conn;
  m_sql = sql;
  m_params = params;
  Requery();
}

void TADOQuery::Close() {
  m_active = false;
  m_row = 0;
  m_fields.clear();
  m_index.clear();
  m_rows.clear();
}

void TADOQuery::Requery() {
  if (!m_conn) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  const QSqlDatabase db = m_conn->db();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok;
  if (m_params.isEmpty()) {
    ok = q.exec(m_sql);
  } else {
    ok = q.prepare(m_sql);
    if (ok) {
      m_params.bindTo(q);
      ok = q.exec();
    }
  }
  if (!ok) {
    Close();
    DbErrors::raise(q.lastError(), db);
  }
  m_fields.clear();
  m_index.clear();
  m_rows.clear();
  const QSqlRecord rec = q.record();
  const int n = rec.count();
  for (int i = 0; i < n; ++i) {
    m_fields << rec.fieldName(i);
    const QString key = rec.fieldName(i).toLower();
    if (!m_index.contains(key)) m_index.insert(key, i);
  }
  if (q.isSelect()) {
    while (q.next()) {
      QVector<QVariant> row(n);
      for (int i = 0; i < n; ++i) row[i] = q.value(i);
      m_rows.append(std::move(row));
    }
  }
  m_active = true;
  m_row = 0;
}

TFieldValue TADOQuery::FieldByName(const QString& name) const {
  const int i = m_index.value(name.toLower(), -1);
  if (i < 0) throw Exception(QStringLiteral("Field '%1' not found").arg(name), QStringLiteral("EDatabaseError"));
  if (m_row < 0 || m_row >= m_rows.size()) return TFieldValue();
  return TFieldValue(m_rows.at(m_row).at(i));
}
