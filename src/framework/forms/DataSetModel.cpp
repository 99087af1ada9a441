/*
 * Presents a query's cached rows to a view, with its own columns, sort order, paging and drawing
 * hooks. A view row goes through m_order to reach the query's row and m_inverse leads back; both
 * are empty while the query's own order is shown. setDataSet and reload resolve the field indexes
 * and the row count before they sort, all within one model reset. A sort uses one comparison for
 * the whole column, trying integers, short decimals, long decimals and text keys in turn.
 */
#include "forms/DataSetModel.h"

#include <algorithm>

#include "core/NumberText.h"
#include "core/TextSearch.h"
#include "db/TADOQuery.h"
#include "gui/TGUI.h"

namespace {

// Bool belongs here because toLongLong turns it into 0 or 1, so a yes/no column sorts false before
// true.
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

// Takes an optional sign, then digits with an optional point; anything left over, or no digit at
// all, refuses the text. " -007.50" gives negative, "7" and "5"; "000" gives two empty parts,
// which stand for zero.
bool parseDecimal(const QString& text, Decimal& d) {
  const QString s = text.trimmed();
  int i = 0;
  d = Decimal();
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
    d.negative = s[i] == QLatin1Char('-');
    ++i;
  }
  // isDigit also accepts Persian and Arabic digits; the limit of 128 keeps them out, because the
  // comparison works on character codes.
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

// With leading zeros gone the longer integer part is the larger number, so 100 beats 99 before any
// digit is compared. Decimals compare as text from the left: "25" is below "3", as 0.25 is below
// 0.3.
int compareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.intPart.size() != b.intPart.size()) return a.intPart.size() < b.intPart.size() ? -1 : 1;
  if (int c = a.intPart.compare(b.intPart)) return c < 0 ? -1 : 1;
  if (int c = a.fracPart.compare(b.fracPart)) return c < 0 ? -1 : 1;
  return 0;
}

// The same for texts of at most 18 integer and 18 decimal digits, without
// allocating: the fast path of a numeric column.
struct SmallDecimal {
  bool negative = false;
  qint64 intPart = 0;
  qint64 fracPart = 0;  // scaled to 18 digits
};

// Eighteen digits fit a qint64, so neither part can overflow. False only means that the fast path
// does not apply; sortedRows then tries parseDecimal on the column.
bool parseSmallDecimal(QStringView s, SmallDecimal& d) {
  d = SmallDecimal();
  int i = 0, n = int(s.size());
  while (i < n && s[i] == QLatin1Char(' ')) ++i;
  while (n > i && s[n - 1] == QLatin1Char(' ')) --n;
  if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) d.negative = s[i++] == QLatin1Char('-');
  int intDigits = 0, fracDigits = 0;
  bool any = false;
  while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
    // Leading zeros are not counted: 0007 uses one of the eighteen digits.
    if (intDigits > 0 || s[i] != QLatin1Char('0')) ++intDigits;
    if (intDigits > 18) return false;
    d.intPart = d.intPart * 10 + (s[i++].unicode() - u'0');
    any = true;
  }
  if (i < n && s[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
      // Trailing zeros do count here, so a nineteenth decimal refuses the text even when it is 0.
      if (++fracDigits > 18) return false;
      d.fracPart = d.fracPart * 10 + (s[i++].unicode() - u'0');
      any = true;
    }
  }
  if (i != n || !any) return false;
  // Scaling makes decimals of different lengths comparable as whole numbers: .5 becomes
  // 500000000000000000 and .25 becomes 250000000000000000.
  for (int k = fracDigits; k < 18; ++k) d.fracPart *= 10;
  // With its sign kept, -0.00 would sort before 0 instead of being equal to it.
  if (d.intPart == 0 && d.fracPart == 0) d.negative = false;
  return true;
}

// Signs decide first. For two negatives the result of the magnitudes is turned round: 3 is above
// 2.5, so -3 comes before -2.5.
int compareSmallDecimals(const SmallDecimal& a, const SmallDecimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int m = a.intPart < b.intPart ? -1 : a.intPart > b.intPart ? 1 : 0;
  if (m == 0) m = a.fracPart < b.fracPart ? -1 : a.fracPart > b.fracPart ? 1 : 0;
  return a.negative ? -m : m;
}

int compareDecimals(const Decimal& a, const Decimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int m = compareMagnitude(a, b);
  return a.negative ? -m : m;
}

}  // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Keeps the pointer without owning the query, so the query must live as long as the model uses it.
// The sort field survives the change and applies again if the new dataset has that field.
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
  // An empty list switches back to automatic columns, which resolveFields fills from the dataset.
  m_autoColumns = cols.isEmpty();
  resolveFields();
  endResetModel();
}

void DataSetModel::addColumn(const TGridColumn& c) {
  // The first column added replaces the automatic ones instead of following them.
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

// Binds each column to its field's position and takes the row count. Without a dataset every
// position is -1, which data() answers with an empty text. m_rows is the count last announced to
// the views, not a live one; fetchMore relies on that difference.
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

// Until setPageReader has supplied a reader, m_more is empty and the list counts as complete.
bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_q && m_q->Active() && m_more && m_more();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  if (!m_sortField.isEmpty()) {
    // a sorted view needs every row to place the new ones
    fetchAll();
    return;
  }
  // The old count is where the new rows begin: with 50 known and 80 held after the read, rows 50
  // to 79 are announced.
  const int before = m_rows;
  if (!m_readNext(false) || m_q->RecordCount() <= before) return;
  beginInsertRows({}, before, m_q->RecordCount() - 1);
  // rowCount is capped by m_rows, so up to this step the views still see the old number although
  // the dataset already holds the new rows. beginInsertRows has to be called in that state.
  m_rows = m_q->RecordCount();
  endInsertRows();
}

void DataSetModel::fetchAll() {
  if (!m_q || !m_more) return;
  bool any = false;
  while (m_q->Active() && m_more() && m_readNext(true)) any = true;
  // One reload covers all the pages read and sorts them together; when nothing came the views are
  // spared a reset.
  if (any) reload();
}

QString DataSetModel::sortText() const {
  if (m_sortField.isEmpty()) return QString();
  return m_sortField + (m_sortDesc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

void DataSetModel::setSortText(const QString& text) {
  // The text is split at spaces, so a field name has to be a single word. "UserID desc" sorts
  // descending; a missing second word, or one other than DESC, means ascending, and an empty text
  // gives an empty field and thus no sort.
  const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  beginResetModel();
  m_sortField = parts.value(0);
  m_sortDesc = parts.size() > 1 && parts[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
  applySort();
  endResetModel();
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
  const QString f = fieldName(column);
  // A column out of range or without a field leaves the present order standing.
  if (f.isEmpty()) return;
  setSortText(f + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

// Both maps are emptied first, so each early return leaves the dataset's own order, including the
// one for a sort field the dataset does not have.
void DataSetModel::applySort() {
  m_order.clear();
  m_inverse.clear();
  if (!m_q || !m_q->Active() || m_sortField.isEmpty()) return;
  const int fi = m_q->FieldIndex(m_sortField);
  if (fi < 0) return;
  m_order = sortedRows(*m_q, fi, m_sortDesc);
  m_inverse.resize(m_order.size());
  // The inverse undoes the order: an m_order of 2, 0, 1 gives an m_inverse of 1, 2, 0.
  for (int v = 0; v < m_order.size(); ++v) m_inverse[m_order[v]] = v;
}

int DataSetModel::compareDecimal(const QString& a, const QString& b) {
  Decimal da, db;
  const bool oa = parseDecimal(a, da), ob = parseDecimal(b, db);
  // When either text is not a plain decimal, both are compared as text by character code.
  if (!oa || !ob) return a.compare(b);
  return compareDecimals(da, db);
}

// Builds a key whose plain character comparison gives the wanted order, so the cost of folding is
// paid once for a text and not at each comparison.
QString DataSetModel::sortKey(const QString& text) {
  // Persian alphabet order for the Arabic block (Arabic kaf and yeh with their
  // Persian letters), Persian digits as digits, Latin letters without case;
  // tatweel and vowel marks do not count.
  static const QVector<char16_t> weights = [] {
    QVector<char16_t> w(0x100, 0);
    const QString order = QStringLiteral(
        "\u0621\u0622\u0623\u0627\u0625\u0671\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E"
        "\u062F\u0630\u0631\u0632\u0698\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641"
        "\u0642\u06A9\u06AF\u0644\u0645\u0646\u0648\u0647\u06CC");
    // Weights rise in the sequence of `order`, whatever the Unicode values: U+067E is eighth and
    // gets 0x0628, U+062A is ninth and gets 0x0629. Starting this high keeps the letters after
    // ASCII digits and Latin letters. A weight of 0 marks a character without a place in the
    // sequence.
    char16_t next = 0x0621;
    for (const QChar c : order) w[c.unicode() - 0x0600] = next++;
    // the Arabic kaf and yeh are folded before the look-up (TextSearch::foldLetter)
    auto same = [&](char16_t variant, char16_t letter) { w[variant - 0x0600] = w[letter - 0x0600]; };
    // These copy weights already given, so they must follow the loop. A variant then ties with its
    // letter.
    same(0x0626, 0x06CC);  // yeh with hamza
    same(0x0624, 0x0648);  // waw with hamza
    same(0x0629, 0x0647);  // teh marbuta
    same(0x06C0, 0x0647);  // heh with yeh
    return w;
  }();
  // Each character yields at most one in the key, so the text's length is room enough.
  QString key(text.size(), Qt::Uninitialized);
  QChar* out = key.data();
  int len = 0;
  for (const QChar ch : text) {
    const char16_t u = TextSearch::foldLetter(ch.unicode());
    if (u < 0x80) {
      out[len++] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    } else if (u >= 0x06F0 && u <= 0x06F9) {
      // U+06F5 and U+0665 both become 5. Digits in a text key still compare one by one, so "10"
      // sorts before "9".
      out[len++] = QChar(char16_t(u'0' + (u - 0x06F0)));
    } else if (u >= 0x0660 && u <= 0x0669) {
      out[len++] = QChar(char16_t(u'0' + (u - 0x0660)));
    } else if (u == 0x0640 || (u >= 0x064B && u <= 0x065F) || u == 0x0670) {
      continue;
    } else if (u == 0x200C) {
      // The zero-width non-joiner counts as a space, which puts a compound word beside the same
      // word written with a space.
      out[len++] = QLatin1Char(' ');
    } else if (u >= 0x0600 && u <= 0x06FF && weights[u - 0x0600]) {
      out[len++] = QChar(weights[u - 0x0600]);
    } else {
      out[len++] = ch.toCaseFolded();
    }
  }
  // Skipped marks leave the end of the buffer unwritten, so it has to be cut off.
  key.truncate(len);
  return key;
}

namespace {

// Stable sort of row numbers; nulls first ascending and last descending.
template <class Compare>
void sortRows(QVector<int>& rows, const QVector<char>& nulls, bool descending, Compare cmp) {
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    if (nulls[a] || nulls[b]) {
      // Two nulls must count as equal; if each claimed to come before the other, std::stable_sort
      // would have no valid ordering to work with.
      if (nulls[a] == nulls[b]) return false;
      return descending ? bool(nulls[b]) : bool(nulls[a]);
    }
    const int c = cmp(a, b);
    // Descending turns the test round rather than the finished list, so equal rows keep the
    // dataset's order in both directions.
    return descending ? c > 0 : c < 0;
  });
}

}  // namespace

// The values decide the method, not the declared field type, and one misfit moves the whole column
// on to the next: 12 and 3.5 sort as short decimals, while a single "abc" makes everything sort as
// text. Nulls have no say, so a column of nulls takes the integer path and keeps its order.
QVector<int> DataSetModel::sortedRows(const TADOQuery& q, int fi, bool descending) {
  const int n = q.RecordCount();
  QVector<int> rows;
  QVector<char> nulls;
  rows.reserve(n);
  nulls.reserve(n);
  bool allInteger = true;
  for (int i = 0; i < n; ++i) {
    rows.append(i);
    const QVariant& v = q.Value(i, fi);
    nulls.append(v.isNull() ? 1 : 0);
    if (!v.isNull() && !isIntegerType(v)) allInteger = false;
  }
  if (allInteger) {
    QVector<qint64> keys;
    keys.reserve(n);
    // Whatever key a null gets is not looked at, because sortRows settles nulls before it calls
    // the comparison.
    for (int i = 0; i < n; ++i) keys.append(q.Value(i, fi).toLongLong());
    sortRows(rows, nulls, descending, [&](int a, int b) { return keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : 0; });
    return rows;
  }
  {
    QVector<SmallDecimal> small(n);
    bool allSmall = true;
    // Stops at the first text that does not fit; the partly filled list is then dropped with its
    // block.
    for (int i = 0; i < n && allSmall; ++i) {
      if (nulls[i]) continue;
      allSmall = parseSmallDecimal(q.Value(i, fi).toString(), small[i]);
    }
    if (allSmall) {
      sortRows(rows, nulls, descending, [&](int a, int b) { return compareSmallDecimals(small[a], small[b]); });
      return rows;
    }
  }
  // Handles columns with longer numbers, at the price of two strings for each value. An empty text
  // that is not null is no decimal either, so it sends the column on to the text keys.
  QVector<Decimal> dec(n);
  bool allDecimal = true;
  for (int i = 0; i < n && allDecimal; ++i)
    if (!nulls[i] && !parseDecimal(q.Value(i, fi).toString(), dec[i])) allDecimal = false;
  if (allDecimal) {
    sortRows(rows, nulls, descending, [&](int a, int b) { return compareDecimals(dec[a], dec[b]); });
    return rows;
  }
  dec.clear();
  QVector<QString> keys;
  keys.reserve(n);
  for (int i = 0; i < n; ++i) keys.append(nulls[i] ? QString() : sortKey(q.Value(i, fi).toString()));
  sortRows(rows, nulls, descending, [&](int a, int b) { return QString::compare(keys[a], keys[b]); });
  return rows;
}

// The range is checked against m_rows, the count as of the last resolve or page read, and -1 tells
// callers that there is no such row.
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
  // Without rows there is no last cell to name, so nothing is announced.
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
  // Counting goes by view row, so the bands keep alternating after a sort: view row 0 is number 1
  // and takes m_odd.
  if (m_odd.isValid()) st.background = ((viewRow + 1) % 2 == 1) ? m_odd : m_even;
  // Runs after the banding, so the styler sees the band's colour and may replace it.
  if (m_styler) m_styler(viewRow, datasetRow(viewRow), column, st);
  return st;
}

bool DataSetModel::isCheckColumn(int column) const {
  if (m_checkFields.isEmpty() || column < 0 || column >= m_columns.size()) return false;
  for (const QString& f : m_checkFields)
    if (f.compare(m_columns[column].field, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      const int fi = m_fieldIndex[index.column()];
      const int r = datasetRow(index.row());
      // A check column gives no text, as its value is shown by the tick from CheckStateRole.
      if (fi < 0 || r < 0 || isCheckColumn(index.column())) return QString();
      const QVariant& v = m_q->Value(r, fi);
      if (v.isNull()) return QString();
      // decimals (amounts, quantities) as every grid shows numbers; whole-number
      // columns (codes, years, counts) and texts as they are
      if (role == Qt::DisplayRole && m_q->FieldKind(fi) == TFieldKind::Decimal)
        return NumberText::cell(v.toString(), m_q->FieldDecimals(fi));
      return v.toString();
    }
    case Qt::CheckStateRole: {
      const int fi = m_fieldIndex[index.column()];
      const int r = datasetRow(index.row());
      if (fi < 0 || r < 0 || !isCheckColumn(index.column())) return {};
      const QString v = m_q->Value(r, fi).toString().trimmed();
      // Texts other than empty, "0" and "false" in any case count as ticked, so "1", "-1" and
      // "True" all do.
      const bool on = !v.isEmpty() && v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
      return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DecorationRole: {
      const int r = datasetRow(index.row());
      if (!m_icon || r < 0) return {};
      const QIcon icon = m_icon(r, index.column());
      return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::TextAlignmentRole: {
      // "right" is meant as drawn: in a right-to-left grid a plain AlignRight
      // would turn into the left edge
      Qt::Alignment a = m_columns[index.column()].alignment;
      if (a & Qt::AlignRight) a |= Qt::AlignAbsolute;
      return QVariant::fromValue(a);
    }
    case Qt::BackgroundRole: {
      // The style is worked out anew for background, foreground and font, so a styler runs several
      // times for one cell; it should be quick and answer the same each time.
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
      // Only the weight is set on this font; Qt's standard delegate takes the family and size from
      // the view.
      QFont f;
      f.setBold(true);
      return f;
    }
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
  // Row headers and sections out of range get Qt's default answer, which for a row header is its
  // number.
  if (o != Qt::Horizontal || section < 0 || section >= m_columns.size())
    return QAbstractTableModel::headerData(section, o, role);
  switch (role) {
    case Qt::DisplayRole:
      return m_columns[section].title;
    case kFieldNameRole:
      return m_columns[section].field;
    case Qt::FontRole:
      // The other titles return no font, which leaves them in the header's own.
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
