/*
 * Keeps the rows of an invoice in memory for a grid and mirrors them in a work table. An entered
 * value goes through Checked, which brings it to the form the table stores; the optional m_rule
 * may then work out other fields, and the row is written by SQL before the memory copy changes and
 * the signals go out. Edits are made on a copy of the row, so a refused value or a failed
 * statement leaves the grid as it was. Amounts are held as text and codes as integers, and the
 * comparisons depend on that common form. The two price total columns are computed on reading and
 * not stored.
 */
#include "invoice/TFactorRowsModel.h"

#include <QColor>
#include <QStringList>
#include <limits>

#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"

namespace {
// Column names of the work table, in TFactorField order (program constants).
const char* const kFields[ffCount] = {"StoreCode",      "CostCode",     "GoodsCode", "GoodsName", "GoodsUnit",
                                      "TedadFari",      "Tedad",        "Price",     "PercentDiscont",
                                      "GoodsDiscont",   "TAXGoods",     "OtherTAX",  "GoodsComment"};
// Decimals each numeric column keeps.
int decimalsOf(TFactorField f) {
  // Checked rounds to these places before a value is kept, so they have to agree with the scale of
  // the table's columns.
  switch (f) {
    case ffTedadFari:
    case ffTedad: return 3;
    case ffPrice:
    case ffPercentDiscont: return 2;
    default: return 0;
  }
}
// Whole digits each numeric column holds (numeric(18,3), numeric(25,2), ...).
int wholeDigitsOf(TFactorField f) {
  // Checked refuses a value from ten to this power upwards: 15 digits let a quantity reach
  // 999999999999999.999. The discount and tax amounts take the default.
  switch (f) {
    case ffTedadFari:
    case ffTedad: return 15;
    case ffPrice: return 23;
    case ffPercentDiscont: return 3;
    default: return 25;
  }
}
// Codes are numbers too, but they are held as integers, shown without grouping and sent to the
// table without the numeric cast.
bool isCode(TFactorField f) { return f == ffStoreCode || f == ffCostCode; }
// Two nulls are equal, and null differs from an empty text. The rest is compared as text, so "2"
// and "2.00" count as different; amounts need the fixed decimals from Checked to avoid needless
// changes.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toString() == b.toString();
}
}  // namespace

TFactorRowsModel::TFactorRowsModel(TADO& ado, TADOConnection& conn, const QString& sqlTable, QObject* parent)
    : QAbstractTableModel(parent), m_ado(ado), m_conn(conn), m_table(sqlTable) {}

int TFactorRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int TFactorRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cColumnCount; }

QString TFactorRowsModel::FieldName(TFactorField f) { return QString::fromLatin1(kFields[f]); }

bool TFactorRowsModel::IsNumberField(TFactorField f) {
  // The range test relies on the order of TFactorField: the quantities, price, percent, discount
  // and both taxes have to stay next to each other.
  return f == ffStoreCode || f == ffCostCode || (f >= ffTedadFari && f <= ffOtherTAX);
}

// Grid columns and table fields have separate orders, and this switch is the one place that joins
// them. The ID, the row number and the two computed totals have no field and give -1.
int TFactorRowsModel::FieldOfColumn(int column) {
  switch (column) {
    case cStoreCode: return ffStoreCode;
    case cCostCode: return ffCostCode;
    case cGoodsCode: return ffGoodsCode;
    case cGoodsName: return ffGoodsName;
    case cTedadFari: return ffTedadFari;
    case cTedad: return ffTedad;
    case cGoodsUnit: return ffGoodsUnit;
    case cPrice: return ffPrice;
    case cPercentDiscont: return ffPercentDiscont;
    case cGoodsDiscont: return ffGoodsDiscont;
    case cTAXGoods: return ffTAXGoods;
    case cOtherTAX: return ffOtherTAX;
    case cGoodsComment: return ffGoodsComment;
    default: return -1;
  }
}

int TFactorRowsModel::ColumnOfField(TFactorField f) {
  // Searches through FieldOfColumn instead of keeping a second table, so the two directions cannot
  // disagree.
  for (int c = 0; c < cColumnCount; ++c)
    if (FieldOfColumn(c) == int(f)) return c;
  return -1;
}

QVariant TFactorRowsModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
  switch (section) {
    case cID: return QString();
    case cRadif: return QStringLiteral("ردیف");
    case cStoreCode: return QStringLiteral("انبار");
    case cCostCode: return QStringLiteral("هزینه");
    case cGoodsCode: return QStringLiteral("کد کالـا");
    case cGoodsName: return QStringLiteral("نام کالـا یا خدمات");
    case cTedadFari: return QStringLiteral("فرعی");
    case cTedad: return QStringLiteral("تعداد");
    case cGoodsUnit: return QStringLiteral("واحد");
    case cPrice: return QStringLiteral("قیمت");
    case cBeforDiscont: return QStringLiteral("قبل از تخفیف");
    case cPercentDiscont: return QStringLiteral("%");
    case cGoodsDiscont: return QStringLiteral("تخفیف");
    case cTAXGoods: return QStringLiteral("مالیات");
    case cOtherTAX: return QStringLiteral("سایر مالیات");
    case cTotalPrice: return QStringLiteral("مبلغ کل خالص");
    case cGoodsComment: return QStringLiteral("شرح");
    default: return {};
  }
}

Qt::ItemFlags TFactorRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A cell opens for editing only if editing is switched on for the model and its column is one
  // the user types into.
  if (m_cellEditing && IsTypedColumn(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

// Name, unit and both taxes have fields but are not typed, so the grid shows them read-only. Code
// can still set them through SetFields.
bool TFactorRowsModel::IsTypedColumn(int column) {
  const int field = FieldOfColumn(column);
  return field >= 0 && field != ffGoodsName && field != ffGoodsUnit && field != ffTAXGoods && field != ffOtherTAX;
}

QVariant TFactorRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const int c = index.column();
  const int row = index.row();
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    if (c == cID) return m_rows[row].ID;
    if (c == cRadif) return row + 1;
    // Display gets thousands separators while the edit role gets the plain number, so a reader of
    // the edit role need not strip any grouping.
    if (c == cBeforDiscont) return role == Qt::DisplayRole ? BeforDiscont(row).format("#,0") : BeforDiscont(row).toString();
    if (c == cTotalPrice) return role == Qt::DisplayRole ? TotalPrice(row).format("#,0") : TotalPrice(row).toString();
    const int f = FieldOfColumn(c);
    if (f < 0) return {};
    const QVariant v = m_rows[row].v[f];
    // An editor receives an empty text for null, while display receives no value at all.
    if (v.isNull()) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    if (IsNumberField(TFactorField(f)) && !isCode(TFactorField(f))) {
      const Money m = Money::fromVariant(v);
      if (role == Qt::EditRole) return m.toString();
      if (f == ffPrice || f == ffGoodsDiscont || f == ffTAXGoods || f == ffOtherTAX) return m.format("#,0");
      // quantities and the percent as every grid shows numbers
      return NumberText::cell(m.toString());
    }
    return v.toString();
  }
  if (role == Qt::TextAlignmentRole)
    return int((c == cGoodsName || c == cGoodsComment) ? (Qt::AlignVCenter | Qt::AlignLeading) : Qt::AlignCenter);
  if (role == Qt::ForegroundRole && c == cTotalPrice) return QColor(Qt::darkBlue);
  return {};
}

bool TFactorRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const int f = FieldOfColumn(index.column());
  if (f < 0) return false;
  // A refused value is reported here and returns false with the row unchanged. Other exceptions,
  // such as a failed database statement, pass through to the caller.
  try {
    SetField(index.row(), TFactorField(f), value);
  } catch (const EConvertError& e) {
    MessageService::alarm(e.message(), ErrorMsg);
    return false;
  }
  return true;
}

QString TFactorRowsModel::BoxName(TFactorField f, int rowNo) {
  // A positive row number adds the row to the caption by calling the plain form again; the
  // messages built in Checked use this to say where the fault lies.
  if (rowNo > 0) return BoxName(f) + QStringLiteral(" ردیف ") + QString::number(rowNo);
  switch (f) {
    case ffStoreCode: return QStringLiteral("انبار");
    case ffCostCode: return QStringLiteral("هزینه");
    case ffGoodsCode: return QStringLiteral("کد کالا");
    case ffGoodsName: return QStringLiteral("نام کالا");
    case ffGoodsUnit: return QStringLiteral("واحد");
    case ffTedadFari: return QStringLiteral("تعداد فرعی");
    case ffTedad: return QStringLiteral("تعداد");
    case ffPrice: return QStringLiteral("قیمت");
    case ffPercentDiscont: return QStringLiteral("درصد تخفیف");
    case ffGoodsDiscont: return QStringLiteral("تخفیف");
    case ffTAXGoods: return QStringLiteral("مالیات");
    case ffOtherTAX: return QStringLiteral("سایر مالیات");
    case ffGoodsComment: return QStringLiteral("شرح");
    case ffCount: break;
  }
  return QString();
}

int TFactorRowsModel::MaxLength(TFactorField f) { return f == ffGoodsUnit ? 100 : 255; }

QVariant TFactorRowsModel::Checked(TFactorField f, const QVariant& v, int rowNo) {
  // Null passes for text and number fields alike and means the cell has no value.
  if (v.isNull()) return v;
  // the server's words for the same refusals: "<box> ردیف <n> ..."
  const QString box = BoxName(f, rowNo);
  if (!IsNumberField(f)) {
    const QString t = v.toString();
    if (t.size() > MaxLength(f)) throw EConvertError(TextLengthGuard::TooLong(box, MaxLength(f)));
    return t;
  }
  QString s = v.toString().trimmed();
  // Grouping commas go first, so a price entered as "1,250.5" is read as 1250.5 and comes back
  // from this method as "1250.50".
  s.remove(QLatin1Char(','));
  s.replace(QChar(0x066B), QLatin1Char('.'));  // the Persian decimal mark
  // Persian and Arabic digits count as digits
  for (QChar& ch : s)
    if (ch.isDigit() && ch.unicode() > 127) ch = QChar('0' + ch.digitValue());
  // A number box that holds nothing but spaces or commas becomes null, not 0. Text fields returned
  // earlier and keep an empty text as it is.
  if (s.isEmpty()) return QVariant();
  if (isCode(f)) {
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    // Codes have to be whole, not negative and within int, so 2147483647 passes and 2147483648 is
    // refused.
    if (!ok || n < 0 || n > std::numeric_limits<int>::max())
      throw EConvertError(box + QStringLiteral(" معتبر نیست"));
    return n;
  }
  Money m;
  if (!Money::tryParse(s, &m)) throw EConvertError(box + QStringLiteral(" معتبر نیست"));
  if (m.isNegative()) throw EConvertError(box + QStringLiteral(" نمی تواند منفی باشد"));
  // The limit is tested before rounding, so 100.004 is refused although it would round to 100.00.
  if (f == ffPercentDiscont && m > Money(100))
    throw EConvertError(box + QStringLiteral(" نمی تواند بیشتر از 100 باشد"));
  // the column's own rounding, so what the grid shows is what the table holds
  const QString fixed = m.toFixed(decimalsOf(f), Money::Rounding::HalfAwayFromZero);
  // The size is tested after rounding, because rounding can add a digit: a quantity of
  // 999999999999999.9995 becomes 1000000000000000.000, which no longer fits 15 whole digits.
  if (Money::parse(fixed) >= Money::parse(QStringLiteral("1") + QString(wholeDigitsOf(f), QLatin1Char('0'))))
    throw EConvertError(box + QStringLiteral(" بیش از حد بزرگ است"));
  return fixed;
}

void TFactorRowsModel::Requery() {
  // ID comes first and the fields follow in enum order, so field f is read from result column f +
  // 1 below.
  QStringList cols{QStringLiteral("ID")};
  for (const char* f : kFields) cols << QString::fromLatin1(f);
  TADOQuery q;
  m_ado.FillADOQuery(q, QStringLiteral("SELECT ") + cols.join(", ") + QStringLiteral(" FROM ") + m_table +
                            QStringLiteral(" ORDER BY ID"),
                     m_conn);
  // The query has already succeeded here; had it thrown, the old rows would still stand and the
  // views would not have been told of a reset.
  beginResetModel();
  m_rows.clear();
  m_rows.reserve(q.RecordCount());
  for (int r = 0; r < q.RecordCount(); ++r) {
    TFactorRow row;
    row.ID = q.Value(r, 0).toLongLong();
    for (int f = 0; f < ffCount; ++f) {
      const QVariant v = q.Value(r, f + 1);
      // Codes become integers and the other values text, the same types Checked returns, so
      // sameValue can compare loaded values with entered ones.
      row.v[f] = v.isNull() ? QVariant() : (isCode(TFactorField(f)) ? QVariant(v.toLongLong()) : QVariant(v.toString()));
    }
    m_rows.append(row);
  }
  endResetModel();
  emit rowsChanged();
}

// IDs stay with a row while its index moves after a deletion, so this finds the row again; -1
// means it is gone.
int TFactorRowsModel::RowOfID(qint64 id) const {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].ID == id) return i;
  return -1;
}

QVariant TFactorRowsModel::Field(int row, TFactorField f) const {
  if (row < 0 || row >= m_rows.size()) return {};
  return m_rows[row].v[f];
}

QString TFactorRowsModel::Text(int row, TFactorField f) const {
  const QVariant v = Field(row, f);
  return v.isNull() ? QString() : v.toString();
}

// Null, unreadable text and a row out of range count as zero, so the totals can be worked out for
// a half-filled row.
Money TFactorRowsModel::Amount(int row, TFactorField f) const {
  Money m;
  if (!Money::tryParse(Text(row, f).trimmed(), &m)) return Money();
  return m;
}

// The product is cut to whole units, not rounded: 2.5 pieces at 1001 give 2502.5 and count as
// 2502.
Money TFactorRowsModel::BeforDiscont(int row) const { return (Amount(row, ffTedad) * Amount(row, ffPrice)).truncated(); }

Money TFactorRowsModel::TotalPrice(int row) const {
  // With 2502 before discount, a discount of 100 and a tax of 216, the net total is 2618.
  return BeforDiscont(row) - Amount(row, ffGoodsDiscont) + Amount(row, ffTAXGoods) + Amount(row, ffOtherTAX);
}

// Goods code, quantity and price decide; a row with nothing but a store or a comment still counts
// as blank. Zero is the same as empty here, so a goods code of "0" is blank too.
bool TFactorRowsModel::IsBlank(const TFactorRow& r) {
  auto zero = [](const QVariant& v) {
    const QString s = v.toString().trimmed();
    Money m;
    return v.isNull() || s.isEmpty() || (Money::tryParse(s, &m) && m.isZero());
  };
  return zero(r.v[ffGoodsCode]) && zero(r.v[ffTedad]) && zero(r.v[ffPrice]);
}

void TFactorRowsModel::SetFields(int row, const QList<QPair<TFactorField, QVariant>>& values) {
  if (row < 0 || row >= m_rows.size() || values.isEmpty()) return;
  // Values are checked on a copy, so if the third of three is refused the first two are not kept
  // either.
  TFactorRow next = m_rows[row];
  unsigned changed = 0;
  for (const auto& [f, v] : values) {
    const QVariant nv = Checked(f, v, row + 1);
    if (!sameValue(next.v[f], nv)) changed |= Bit(f);
    next.v[f] = nv;
  }
  // The rule runs once for the whole batch and sees in the mask which fields changed. Entering the
  // same value again sets no bit, so it does not disturb amounts worked out before.
  if (changed) applyRule(next, changed, row + 1);
  write(row, next);
}

void TFactorRowsModel::SetField(int row, TFactorField f, const QVariant& value) { SetFields(row, {{f, value}}); }

// Runs the rule with no new value, for when something outside the row has changed; the caller
// names the fields to be treated as changed.
void TFactorRowsModel::Recalc(int row, unsigned changed) {
  if (row < 0 || row >= m_rows.size()) return;
  TFactorRow next = m_rows[row];
  applyRule(next, changed, row + 1);
  write(row, next);
}

void TFactorRowsModel::applyRule(TFactorRow& r, unsigned changed, int rowNo) const {
  if (!m_rule) return;
  // The copy shows afterwards which fields the rule altered. Those alone are checked again, and a
  // result that does not fit its column throws before the caller writes the row.
  const TFactorRow before = r;
  try {
    m_rule(r, changed);
  } catch (const EOverflow&) {
    throw EConvertError(QStringLiteral("مبلغ ردیف ") + QString::number(rowNo) + QStringLiteral(" بیش از حد بزرگ است"));
  }
  // what the rule worked out is held as the table holds it
  for (int f = 0; f < ffCount; ++f)
    if (!sameValue(before.v[f], r.v[f])) r.v[f] = Checked(TFactorField(f), r.v[f], rowNo);
}

void TFactorRowsModel::write(int row, const TFactorRow& next) {
  QStringList sets;
  SqlParams p;
  int i = 0;
  for (int k = 0; k < ffCount; ++k) {
    const auto f = TFactorField(k);
    // Only the differing columns are sent. If quantity and price changed, the SET part reads Tedad
    // = :v0::numeric, Price = :v1::numeric; the cast is needed because amounts are held as text.
    if (sameValue(m_rows[row].v[f], next.v[f])) continue;
    const QString ph = QStringLiteral("v%1").arg(i++);
    const bool amount = IsNumberField(f) && !isCode(f);
    sets << FieldName(f) + QStringLiteral(" = :") + ph + (amount ? QStringLiteral("::numeric") : QString());
    p.add(ph, next.v[f]);
  }
  // With no difference there is no statement and no signal either.
  if (sets.isEmpty()) return;
  p.add(QStringLiteral("id"), m_rows[row].ID);
  m_ado.ExecuteSQLCmd(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(", ") +
                          QStringLiteral(" WHERE ID = :id"),
                      m_conn, p);
  // The memory copy changes after the statement has succeeded. The row keeps its own ID, because a
  // copy handed to RestoreRow may carry another one.
  const qint64 id = m_rows[row].ID;
  m_rows[row] = next;
  m_rows[row].ID = id;
  emit dataChanged(index(row, 0), index(row, cColumnCount - 1));
  emit rowsChanged();
}

// Puts saved values back as they are, with neither Checked nor the rule, so amounts are not worked
// out anew. The saved row should therefore come from this model.
void TFactorRowsModel::RestoreRow(int row, const TFactorRow& saved) {
  if (row < 0 || row >= m_rows.size()) return;
  write(row, saved);
}

int TFactorRowsModel::AppendRow(const QList<QPair<TFactorField, QVariant>>& values) {
  const int row = int(m_rows.size());
  TFactorRow r;
  unsigned changed = 0;
  for (const auto& [f, v] : values) {
    // Nulls set no bit, so the rule is told just of the fields that were given a value. Messages
    // use the number the row will have once it is added.
    r.v[f] = Checked(f, v, row + 1);
    if (!r.v[f].isNull()) changed |= Bit(f);
  }
  if (changed) applyRule(r, changed, row + 1);
  QStringList cols, phs;
  SqlParams p;
  int i = 0;
  for (int k = 0; k < ffCount; ++k) {
    const auto f = TFactorField(k);
    // Null fields are left out of the column list, which leaves them to the table's defaults.
    if (r.v[f].isNull()) continue;
    const QString ph = QStringLiteral("v%1").arg(i++);
    cols << FieldName(f);
    phs << QStringLiteral(":") + ph + ((IsNumberField(f) && !isCode(f)) ? QStringLiteral("::numeric") : QString());
    p.add(ph, r.v[f]);
  }
  // An INSERT cannot have an empty column list, so a row without values needs the DEFAULT VALUES
  // form. Both forms return the new ID, which later updates and deletions use to find the row.
  const QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" DEFAULT VALUES RETURNING ID")
                          : QStringLiteral("INSERT INTO ") + m_table + " (" + cols.join(", ") + ") VALUES (" +
                                phs.join(", ") + ") RETURNING ID";
  TADOQuery q;
  m_ado.FillADOQuery(q, sql, m_conn, p);
  r.ID = q.Value(0, 0).toLongLong();
  // Views are told after the table has accepted the row, so a failed insert leaves no ghost line
  // in the grid.
  beginInsertRows({}, row, row);
  m_rows.append(r);
  endInsertRows();
  emit rowsChanged();
  return row;
}

void TFactorRowsModel::DeleteRow(int row) {
  if (row < 0 || row >= m_rows.size()) return;
  // The table row goes first; if that fails, the grid still shows it. Rows below move up by one
  // afterwards, so indexes kept by a caller are no longer valid while IDs are.
  m_ado.ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ID = :id"), m_conn,
                      {{QStringLiteral("id"), m_rows[row].ID}});
  beginRemoveRows({}, row, row);
  m_rows.removeAt(row);
  endRemoveRows();
  emit rowsChanged();
}
