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

  // A set read forward (a query opened with OpenForward) knows its rows as
  // they arrive; a report asks for them one by one and lets go of the rows it
  // is done with, so a long set is never held whole.
  // Whether the row exists, reading ahead as far as needed.
  virtual bool hasRow(int row) { return row >= 0 && row < rowCount(); }
  // The rows before this one are not needed any more.
  virtual void releaseBefore(int row) { Q_UNUSED(row); }
  // Stands on the first row again before a report is laid out (a forward set
  // that has let rows go reads them again).
  virtual void rewind() {}
};

// The rows of a query, read where they are (the query must outlive the report's use).
// Given a query it may read (not const), a forward query is read as the
// report goes and its passed rows are let go.
class TReportQueryDataSet : public IReportDataSet {
 public:
  explicit TReportQueryDataSet(const TADOQuery& q) : m_q(q) {}
  explicit TReportQueryDataSet(TADOQuery& q) : m_q(q), m_reader(&q) {}
  int rowCount() const override;
  int fieldIndex(const QString& name) const override;
  QVariant value(int row, int column) const override;
  QStringList fieldNames() const override;
  bool hasRow(int row) override;
  void releaseBefore(int row) override;
  void rewind() override;

 private:
  const TADOQuery& m_q;
  TADOQuery* m_reader = nullptr;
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
