/*
 * Feeds report rows either straight from a query or from a copy held in memory. A report asks
 * hasRow for a row, reads it with value and then calls releaseBefore; on a forward query these
 * fetch and drop rows as the report moves, and rewind runs the query again once rows have been
 * dropped.
 */
#include "report/ReportDataSet.h"

#include "db/TADOQuery.h"

int TReportQueryDataSet::rowCount() const { return m_q.Active() ? m_q.RecordCount() : 0; }
int TReportQueryDataSet::fieldIndex(const QString& name) const { return m_q.FieldIndex(name); }
QVariant TReportQueryDataSet::value(int row, int column) const {
  // Rows already released lie before FirstHeldRow and read as null, as does the column -1 that
  // fieldIndex gives for an unknown field.
  if (row < m_q.FirstHeldRow() || row >= m_q.RecordCount() || column < 0) return QVariant();
  return m_q.Value(row, column);
}
QStringList TReportQueryDataSet::fieldNames() const { return m_q.FieldNames(); }

bool TReportQueryDataSet::hasRow(int row) {
  if (row < 0 || !m_q.Active()) return false;
  if (m_reader && m_reader->IsForward())
    while (row >= m_reader->RecordCount() && !m_reader->AllRead()) m_reader->FetchMore();
  return row < m_q.RecordCount();
}

void TReportQueryDataSet::releaseBefore(int row) {
  if (m_reader && m_reader->IsForward()) m_reader->ReleaseBefore(row);
}

void TReportQueryDataSet::rewind() {
  // While row 0 is still held nothing was lost, so the query is not run again.
  if (m_reader && m_reader->IsForward() && m_reader->Active() && m_reader->FirstHeldRow() > 0) m_reader->Requery();
}

TReportRowsDataSet::TReportRowsDataSet(QStringList fields, QVector<QVector<QVariant>> rows) {
  setData(std::move(fields), std::move(rows));
}

void TReportRowsDataSet::setData(QStringList fields, QVector<QVector<QVariant>> rows) {
  m_fields = std::move(fields);
  m_rows = std::move(rows);
  m_index.clear();
  for (int i = 0; i < m_fields.size(); ++i) m_index.insert(m_fields[i].toLower(), i);
}

TReportRowsDataSet TReportRowsDataSet::fromQuery(const TADOQuery& q) {
  QVector<QVector<QVariant>> rows;
  rows.reserve(q.RecordCount());
  for (int r = 0; r < q.RecordCount(); ++r) rows.append(q.Row(r));
  return TReportRowsDataSet(q.FieldNames(), std::move(rows));
}

QVariant TReportRowsDataSet::value(int row, int column) const {
  if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size()) return QVariant();
  return m_rows[row][column];
}
