#pragma once
#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "db/SqlParams.h"

class TADOConnection;

// One field of the current row, read in the ways callers need.
class TFieldValue {
 public:
  TFieldValue() = default;
  explicit TFieldValue(QVariant v) : m_v(std::move(v)) {}
  bool IsNull() const { return m_v.isNull(); }
  QString AsString() const;
  qint64 AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  const QVariant& Value() const { return m_v; }

 private:
  QVariant m_v;
};

// Stand-in for an ADO query: the rows of one result cached in memory, a current
// row, fields by name (case-insensitive). Numeric values arrive as exact text.
class TADOQuery {
 public:
  TADOQuery() = default;

  // Runs the SQL with its bound values and caches the rows; stands on the first row.
  void Open(TADOConnection& conn, const QString& sql, const SqlParams& params = {});
  void Requery();
  void Close();
  bool Active() const { return m_active; }

  bool IsEmpty() const { return m_rows.isEmpty(); }
  int RecordCount() const { return int(m_rows.size()); }
  bool Eof() const { return m_rows.isEmpty() || m_row >= m_rows.size(); }
  bool Bof() const { return m_row <= 0; }
  void First() { m_row = 0; }
  void Last() { m_row = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
  void Next() { if (m_row < m_rows.size()) ++m_row; }
  void Prior() { if (m_row > 0) --m_row; }
  int RecNo() const { return m_row; }
  void SetRecNo(int row) { m_row = qBound(0, row, int(m_rows.size())); }

  TFieldValue FieldByName(const QString& name) const;
  bool HasField(const QString& name) const { return m_index.contains(name.toLower()); }
  int FieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }
  const QStringList& FieldNames() const { return m_fields; }
  QVariant Value(int row, int column) const { return m_rows.at(row).at(column); }
  const QVector<QVariant>& Row(int row) const { return m_rows.at(row); }
  void SetValue(int row, int column, const QVariant& v) { m_rows[row][column] = v; }

  const QString& SQL() const { return m_sql; }
  const SqlParams& Params() const { return m_params; }
  TADOConnection* Connection() const { return m_conn; }

 private:
  TADOConnection* m_conn = nullptr;
  QString m_sql;
  SqlParams m_params;
  bool m_active = false;
  int m_row = 0;
  QStringList m_fields;
  QHash<QString, int> m_index;
  QVector<QVector<QVariant>> m_rows;
};
