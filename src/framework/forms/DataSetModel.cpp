#include "forms/DataSetModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

#include "db/TADOQuery.h"
#include "gui/TGUI.h"

namespace {

bool isIntegerType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// "-12.50" as a sign, integer digits without leading zeros and decimals
// without trailing zeros; false when the text is not a plain decimal.
struct Decimal {
  bool negative = false;
  QString intPart;
  QString fracPart;
};

bool parseDecimal(const QString& text, Decimal& d) {
  const QString s = text.trimmed();
  int i = 0;
  d = Decimal();
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
    d.negative = s[i] == QLatin1Char('-');
    ++i;
  }
  int intStart = i;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
  int intEnd = i;
  int fracStart = i, fracEnd = i;
  if (i < s.size() && s[i] == QLatin1Char('.')) {
    fracStart = ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
    fracEnd = i;
  }
  if (i != s.size() || (intEnd == intStart && fracEnd == fracStart)) return false;
  while (intStart < intEnd && s[intStart] == QLatin1Char('0')) ++intStart;
  while (fracEnd > fracStart && s[fracEnd - 1] == QLatin1Char('0')) --fracEnd;
  d.intPart = s.mid(intStart, intEnd - intStart);
  d.fracPart = s.mid(fracStart, fracEnd - fracStart);
  if (d.intPart.isEmpty() && d.fracPart.isEmpty()) d.negative = false;  // -0 is 0
  return true;
}

int compareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.intPart.size() != b.intPart.size()) return a.intPart.size() < b.intPart.size() ? -1 : 1;
  if (int c = a.intPart.compare(b.intPart)) return c < 0 ? -1 : 1;
  if (int c = a.fracPart.compare(b.fracPart)) return c < 0 ? -1 : 1;
  return 0;
}

int compareDecimals(const Decimal& a, const Decimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int m = compareMagnitude(a, b);
  return a.negative ? -m : m;
}

}  // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(TADOQuery* q) {
  beginResetModel();
  m_q = q;
  m_order.clear();
  m_inverse.clear();
  resolveFields();
  applySort();
  endResetModel();
}

void DataSetModel::setColumns(const QList<TGridColumn>& cols) {
  beginResetModel();
  m_columns = cols;
  m_autoColumns = cols.isEmpty();
  resolveFields();
  endResetModel();
}

void DataSetModel::addColumn(const TGridColumn& c) {
  QList<TGridColumn> cols = m_autoColumns ? QList<TGridColumn>() : m_columns;
  cols.append(c);
  setColumns(cols);
}

int DataSetModel::columnOfField(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString DataSetModel::fieldName(int column) const {
  return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
}

void DataSetModel::resolveFields() {
  if (m_autoColumns) {
    m_columns.clear();
    if (m_q)
      for (const QString& f : m_q->FieldNames()) m_columns.append(TGridColumn{f, f});
  }
  m_fieldIndex.resize(m_columns.size());
  for (int i = 0; i < m_columns.size(); ++i)
    m_fieldIndex[i] = m_q ? m_q->FieldIndex(m_columns[i].field) : -1;
  m_rows = m_q && m_q->Active() ? m_q->RecordCount() : 0;
}

void DataSetModel::reload() {
  beginResetModel();
  resolveFields();
  applySort();
  endResetModel();
}

QString DataSetModel::sortText() const {
  if (m_sortField.isEmpty()) return QString();
  return m_sortField + (m_sortDesc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

void DataSetModel::setSortText(const QString& text) {
  const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  beginResetModel();
  m_sortField = parts.value(0);
  m_sortDesc = parts.size() > 1 && parts[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
  applySort();
  endResetModel();
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
  const QString f = fieldName(column);
  if (f.isEmpty()) return;
  setSortText(f + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

void DataSetModel::applySort() {
  m_order.clear();
  m_inverse.clear();
  if (!m_q || !m_q->Active() || m_sortField.isEmpty()) return;
  const int fi = m_q->FieldIndex(m_sortField);
  if (fi < 0) return;
  m_order = sortedRows(*m_q, fi, m_sortDesc);
  m_inverse.resize(m_order.size());
  for (int v = 0; v < m_order.size(); ++v) m_inverse[m_order[v]] = v;
}

int DataSetModel::compareDecimal(const QString& a, const QString& b) {
  Decimal da, db;
  const bool oa = parseDecimal(a, da), ob = parseDecimal(b, db);
  if (!oa || !ob) return a.compare(b);
  return compareDecimals(da, db);
}

QVector<int> DataSetModel::sortedRows(const TADOQuery& q, int fi, bool descending) {
  const int n = q.RecordCount();
  QVector<int> rows(n);
  for (int i = 0; i < n; ++i) rows[i] = i;

  bool allInteger = true, allDecimal = true;
  QVector<Decimal> dec;
  for (int i = 0; i < n && (allInteger || allDecimal); ++i) {
    const QVariant& v = q.Value(i, fi);
    if (v.isNull()) continue;
    if (!isIntegerType(v)) allInteger = false;
  }
  if (!allInteger) {
    dec.resize(n);
    for (int i = 0; i < n && allDecimal; ++i) {
      const QVariant& v = q.Value(i, fi);
      if (!v.isNull() && !parseDecimal(v.toString(), dec[i])) allDecimal = false;
    }
  }
  // nulls sort first ascending, last descending
  auto nullOrder = [&](int a, int b, int& out) {
    const bool na = q.Value(a, fi).isNull(), nb = q.Value(b, fi).isNull();
    if (na == nb) return na;  // both null: equal
    out = na ? -1 : 1;
    return true;
  };
  std::function<int(int, int)> cmp;
  if (allInteger) {
    QVector<qint64> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) keys.append(q.Value(i, fi).toLongLong());
    cmp = [keys = std::move(keys)](int a, int b) { return keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : 0; };
  } else if (allDecimal) {
    cmp = [&dec](int a, int b) { return compareDecimals(dec[a], dec[b]); };
  } else {
    QCollator coll(QLocale(QLocale::Persian, QLocale::Iran));
    QVector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) keys.append(coll.sortKey(q.Value(i, fi).toString()));
    cmp = [keys = std::move(keys)](int a, int b) { return keys[a].compare(keys[b]); };
  }
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    int c = 0;
    if (nullOrder(a, b, c)) return descending ? c > 0 : c < 0;
    c = cmp(a, b);
    return descending ? c > 0 : c < 0;
  });
  return rows;
}

int DataSetModel::datasetRow(int viewRow) const {
  if (viewRow < 0 || viewRow >= m_rows) return -1;
  return m_order.isEmpty() ? viewRow : m_order[viewRow];
}

int DataSetModel::viewRow(int datasetRow) const {
  if (datasetRow < 0 || datasetRow >= m_rows) return -1;
  return m_inverse.isEmpty() ? datasetRow : m_inverse[datasetRow];
}

void DataSetModel::setRowColors(const QColor& odd, const QColor& even) {
  m_odd = odd;
  m_even = even;
  if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void DataSetModel::setMarkedColumn(int column, const QColor& titleColor) {
  m_marked = column;
  m_markedTitle = titleColor;
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !m_q || !m_q->Active()) return 0;
  // never beyond what the dataset now holds, even before a reload
  return qMin(m_rows, m_q->RecordCount());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

TCellStyle DataSetModel::styleOf(int viewRow, int column) const {
  TCellStyle st;
  if (m_odd.isValid()) st.background = ((viewRow + 1) % 2 == 1) ? m_odd : m_even;
  if (m_styler) m_styler(viewRow, datasetRow(viewRow), column, st);
  return st;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      const int fi = m_fieldIndex[index.column()];
      const int r = datasetRow(index.row());
      if (fi < 0 || r < 0) return QString();
      const QVariant& v = m_q->Value(r, fi);
      return v.isNull() ? QString() : v.toString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(m_columns[index.column()].alignment);
    case Qt::BackgroundRole: {
      const TCellStyle st = styleOf(index.row(), index.column());
      return st.background.isValid() ? QVariant(st.background) : QVariant();
    }
    case Qt::ForegroundRole: {
      const TCellStyle st = styleOf(index.row(), index.column());
      return st.foreground.isValid() ? QVariant(st.foreground) : QVariant();
    }
    case Qt::FontRole: {
      if (!m_styler) return {};
      const TCellStyle st = styleOf(index.row(), index.column());
      if (!st.bold) return {};
      QFont f;
      f.setBold(true);
      return f;
    }
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= m_columns.size())
    return QAbstractTableModel::headerData(section, o, role);
  switch (role) {
    case Qt::DisplayRole:
      return m_columns[section].title;
    case kFieldNameRole:
      return m_columns[section].field;
    case Qt::FontRole:
      if (section == m_marked) {
        QFont f = m_titleFont;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::BackgroundRole:
      return section == m_marked && m_markedTitle.isValid() ? QVariant(m_markedTitle) : QVariant();
    default:
      return {};
  }
}
