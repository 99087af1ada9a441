#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <initializer_list>

// Values bound to the ":name" placeholders of an SQL text. Values are never
// spliced into the text: they travel as protocol parameters (see README.md for
// how each type goes). A QStringList or QVariantList value is bound as a
// PostgreSQL array literal; the SQL casts it, e.g. "= ANY(:codes::int[])".
// A bool goes as 1/0 (bit columns are smallint); a null QString as NULL.
class SqlParams {
 public:
  SqlParams() = default;
  SqlParams(std::initializer_list<QPair<QString, QVariant>> values) : m_values(values) {}

  SqlParams& add(const QString& name, const QVariant& value) {
    m_values.append({name, value});
    return *this;
  }
  bool isEmpty() const { return m_values.isEmpty(); }
  const QList<QPair<QString, QVariant>>& values() const { return m_values; }
  SqlParams& append(const SqlParams& other) {
    m_values.append(other.m_values);
    return *this;
  }

  // A PostgreSQL array literal of the list's texts ("{...}" with quoting).
  static QString arrayLiteral(const QVariantList& list);

 private:
  QList<QPair<QString, QVariant>> m_values;
};
