#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TADOQuery;

// Rows a report reads by dataset name.
class IReportDataSet {
 public:
  virtual ~IReportDataSet() = default;
  virtual int rowCount() const = 0;
  // Case-insensitive; -1 when there is no such field.
  virtual int fieldIndex(const QString& name) const = 0;
  virtual QVariant value(int row, int column) const = 0;
  virtual QStringList fieldNames() const = 0;
};

// The rows of a query, read where they are (the query must outlive the report's use).
class TReportQueryDataSet : public IReportDataSet {
 public:
  explicit TReportQueryDataSet(const TADOQuery& q) : m_q(q) {}
  int rowCount() const override;
  int fieldIndex(const QString& name) const override;
  QVariant value(int row, int column) const override;
  QStringList fieldNames() const override;

 private:
  const TADOQuery& m_q;
};

// Rows handed over directly.
class TReportRowsDataSet : public IReportDataSet {
 public:
  TReportRowsDataSet() = default;
  TReportRowsDataSet(QStringList fields, QVector<QVector<QVariant>> rows);
  void setData(QStringList fields, QVector<QVector<QVariant>> rows);
  // A copy of a query's rows.
  static TReportRowsDataSet fromQuery(const TADOQuery& q);

  int rowCount() const override { return int(m_rows.size()); }
  int fieldIndex(const QString& name) const override { return m_index.value(name.toLower(), -1); }
  QVariant value(int row, int column) const override;
  QStringList fieldNames() const override { return m_fields; }

 private:
  QStringList m_fields;
  QHash<QString, int> m_index;
  QVector<QVector<QVariant>> m_rows;
};
