/*
 * Serves a long list to a view from two stores: the keys of the whole list, read at once in order,
 * and a cache of rows by key, filled a page at a time. Open keeps the statements and calls
 * Requery, which replaces the keys and empties the cache. After that a painted cell goes through
 * data, cellData and Field to ensureRow, which calls readPage when the row is not cached. The
 * cache is mutable because these reads happen inside const methods.
 */
#include "forms/TPagedListModel.h"

#include <QFont>
#include <QVariantList>

#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "db/TADOQuery.h"
#include "gui/TGUI.h"

TPagedListModel::TPagedListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TPagedListModel::ColumnOfField(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The connection is kept as a plain pointer and used for every later page, so it must outlive the
// model's use of it, up to Close or another Open.
void TPagedListModel::Open(TADOConnection& conn, const QString& keySql, const SqlParams& keyParams,
                           const QString& pageSql) {
  m_conn = &conn;
  m_keySql = keySql;
  m_keyParams = keyParams;
  m_pageSql = pageSql;
  Requery();
}

void TPagedListModel::Requery() {
  if (!m_conn) return;
  // The keys come in blocks straight into the two columns kept: a year of
  // vouchers is never held as a whole result as well.
  TADOQuery q;
  // Everything is gathered in local vectors, so an error while reading the keys leaves the old
  // keys and rows in place.
  q.OpenForward(*m_conn, m_keySql, m_keyParams, 20000);
  QVector<qint64> keys;
  QVector<QString> locate;
  const bool hasLocate = q.FieldNames().size() > 1;
  for (;;) {
    for (int r = q.FirstHeldRow(); r < q.RecordCount(); ++r) {
      const QVector<QVariant>& row = q.Row(r);
      keys.append(row.at(0).toLongLong());
      locate.append(hasLocate ? row.at(1).toString() : QString());
    }
    // Checked after the copy, so the last block is kept too. Otherwise the copied rows are
    // released before more are fetched.
    if (q.AllRead()) break;
    q.ReleaseBefore(q.RecordCount());
    q.FetchMore();
  }
  // The keys and the row cache change together inside the reset, so a view never asks for a row
  // number of the old list against the new one.
  beginResetModel();
  m_keys = std::move(keys);
  m_locate = std::move(locate);
  m_rows.clear();
  m_pagesRead = 0;
  endResetModel();
}

void TPagedListModel::Close() {
  beginResetModel();
  // Without a connection Requery and readPage return at once, until the next Open.
  m_conn = nullptr;
  m_keys.clear();
  m_locate.clear();
  m_rows.clear();
  endResetModel();
}

int TPagedListModel::FindLocate(const QString& value) const {
  const QString v = value.trimmed();
  for (int i = 0; i < m_locate.size(); ++i)
    if (m_locate[i] == v) return i;
  return -1;
}

void TPagedListModel::readPage(int firstRow) const {
  if (!m_conn) return;
  // the page around the row, so scrolling either way reads few pages
  const int start = qMax(0, firstRow - m_pageSize / 4);
  // With a page of 200, row 1000 reads rows 950 to 1149 and row 10 reads rows 0 to 199. Rows
  // already cached are left out of the query.
  const int end = qMin(int(m_keys.size()), start + m_pageSize);
  QVariantList ids;
  for (int r = start; r < end; ++r)
    if (!m_rows.contains(m_keys[r])) ids.append(m_keys[r]);
  if (ids.isEmpty()) return;
  TADOQuery q;
  // A copy, so ids is not added to the stored parameters. Values changed by SetPageParams reach
  // only pages read afterwards; cached rows stay until Requery.
  SqlParams params = m_pageParams;
  params.add(QStringLiteral("ids"), ids);
  q.Open(*m_conn, m_pageSql, params);
  const int keyCol = q.FieldIndex(m_keyField);
  if (keyCol < 0) throw EDatabaseError(QStringLiteral("The page query has no field ") + m_keyField);
  const QStringList& fields = q.FieldNames();
  for (int c = 0; c < fields.size(); ++c)
    if (q.FieldKind(c) == TFieldKind::Decimal) m_decimals.insert(fields[c].toLower());
  for (int r = 0; r < q.RecordCount(); ++r) {
    QHash<QString, QVariant> row;
    // Names are stored in lower case, and Field lowers the name it is asked for, so the case used
    // by the query or the caller does not matter.
    for (int c = 0; c < fields.size(); ++c) row.insert(fields[c].toLower(), q.Value(r, c));
    m_rows.insert(q.Value(r, keyCol).toLongLong(), row);
  }
  // a key whose row has gone since the keys were read stays empty, read once
  for (const QVariant& id : ids)
    if (!m_rows.contains(id.toLongLong())) m_rows.insert(id.toLongLong(), {});
  ++m_pagesRead;
}

void TPagedListModel::ensureRow(int row) const {
  if (row < 0 || row >= m_keys.size() || m_rows.contains(m_keys[row])) return;
  readPage(row);
}

// May run a query, and its errors go to the caller. A row out of range or an unknown field gives
// an invalid value.
QVariant TPagedListModel::Field(int row, const QString& field) const {
  if (row < 0 || row >= m_keys.size()) return {};
  ensureRow(row);
  return m_rows.value(m_keys[row]).value(field.toLower());
}

void TPagedListModel::FetchAll() const {
  // Adding a quarter page cancels the step back in readPage, so each page starts at r: with
  // nothing cached, 450 rows at 200 a page take three reads, from 0, 200 and 400.
  for (int r = 0; r < m_keys.size(); r += 1)
    if (!m_rows.contains(m_keys[r])) readPage(r + m_pageSize / 4);
}

void TPagedListModel::SetMarkedColumn(int column, const QColor& color) {
  m_marked = column;
  m_markedColor = color;
  // The whole header is announced, because the title marked before must lose its mark as well.
  emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TPagedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_keys.size());
}

int TPagedListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QString TPagedListModel::FormatMoney(const QString& text) {
  // "#,0": whole amounts, a fraction rounded half away from zero
  return NumberText::amount(text.trimmed(), 0);
}

// Qt calls this from its own painting code, which exceptions must not pass through. A query that
// fails caches nothing, so the next paint tries it again.
QVariant TPagedListModel::data(const QModelIndex& index, int role) const {
  try {
    return cellData(index, role);
  } catch (const Exception& e) {
    // a page that cannot be read while painting stays empty; commands that
    // read rows report the error themselves
    qWarning("list page not read: %s", qPrintable(e.message()));
    return {};
  }
}

QVariant TPagedListModel::cellData(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_keys.size() || index.column() >= m_columns.size()) return {};
  const TGridColumn& col = m_columns[index.column()];
  const bool isIcon = !m_iconField.isEmpty() && col.field.compare(m_iconField, Qt::CaseInsensitive) == 0;
  switch (role) {
    case Qt::DisplayRole: {
      if (isIcon) return {};
      // Must come before the m_decimals test below: reading the page is what fills that set.
      const QVariant v = Field(index.row(), col.field);
      const QString text = v.isNull() ? QString() : v.toString();
      for (const QString& m : m_money)
        if (m.compare(col.field, Qt::CaseInsensitive) == 0) return FormatMoney(text);
      return m_decimals.contains(col.field.toLower()) ? NumberText::cell(text) : text;
    }
    case Qt::DecorationRole:
      if (isIcon && m_icon) return m_icon(index.row());
      return {};
    case Qt::TextAlignmentRole:
      // a right-aligned column stays at the right edge in a right-to-left grid
      return int(col.alignment & Qt::AlignRight ? (col.alignment | Qt::AlignAbsolute) : col.alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
      TCellStyle st;
      // The styler runs once for each of these three roles, so it is called several times per
      // painted cell and should be quick.
      if (m_styler) m_styler(index.row(), index.column(), st);
      if (role == Qt::BackgroundRole) return st.background.isValid() ? QVariant(st.background) : QVariant();
      if (role == Qt::ForegroundRole) return st.foreground.isValid() ? QVariant(st.foreground) : QVariant();
      if (st.bold) {
        // Only bold is set on this font; the delegate takes the family and size from the grid's
        // font.
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    }
    default:
      return {};
  }
}

QVariant TPagedListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
  if (role == Qt::DisplayRole) return m_columns[section].title;
  if (role == kFieldNameRole) return m_columns[section].field;
  // With no column marked m_marked is -1, which no section reaching this point can equal.
  if (role == Qt::BackgroundRole && section == m_marked) return m_markedColor;
  if (role == Qt::FontRole && section == m_marked) {
    QFont f;
    f.setBold(true);
    return f;
  }
  return {};
}

