#include "invoice/TFactorRowsModel.h"

#include <QColor>
#include <QStringList>

#include "core/Exceptions.h"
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
  switch (f) {
    case ffTedadFari:
    case ffTedad: return 3;
    case ffPrice:
    case ffPercentDiscont: return 2;
    default: return 0;
  }
}
bool isCode(TFactorField f) { return f == ffStoreCode || f == ffCostCode; }
}  // namespace

TFactorRowsModel::TFactorRowsModel(TADO& ado, TADOConnection& conn, const QString& sqlTable, QObject* parent)
    : QAbstractTableModel(parent), m_ado(ado), m_conn(conn), m_table(sqlTable) {}

int TFactorRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int TFactorRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cColumnCount; }

QString TFactorRowsModel::FieldName(TFactorField f) { return QString::fromLatin1(kFields[f]); }

bool TFactorRowsModel::IsNumberField(TFactorField f) {
  return f == ffStoreCode || f == ffCostCode || (f >= ffTedadFari && f <= ffOtherTAX);
}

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
  const int field = FieldOfColumn(index.column());
  // names, units and the other tax come from the goods, never typed
  if (m_cellEditing && field >= 0 && field != ffGoodsName && field != ffGoodsUnit && field != ffOtherTAX)
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TFactorRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const int c = index.column();
  const int row = index.row();
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    if (c == cID) return m_rows[row].ID;
    if (c == cRadif) return row + 1;
    if (c == cBeforDiscont) return role == Qt::DisplayRole ? BeforDiscont(row).format("#,0") : BeforDiscont(row).toString();
    if (c == cTotalPrice) return role == Qt::DisplayRole ? TotalPrice(row).format("#,0") : TotalPrice(row).toString();
    const int f = FieldOfColumn(c);
    if (f < 0) return {};
    const QVariant v = m_rows[row].v[f];
    if (v.isNull()) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    if (IsNumberField(TFactorField(f)) && !isCode(TFactorField(f))) {
      const Money m = Money::fromVariant(v);
      if (role == Qt::EditRole) return m.toString();
      if (f == ffPrice || f == ffGoodsDiscont || f == ffTAXGoods || f == ffOtherTAX) return m.format("#,0");
      return m.toString();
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
  try {
    SetField(index.row(), TFactorField(f), value);
  } catch (const EConvertError& e) {
    MessageService::alarm(e.message(), ErrorMsg);
    return false;
  }
  return true;
}

QVariant TFactorRowsModel::normalised(TFactorField f, const QVariant& v) {
  if (v.isNull()) return v;
  if (!IsNumberField(f)) return v.toString();
  QString s = v.toString().trimmed();
  s.remove(QLatin1Char(','));
  // Persian and Arabic digits count as digits
  for (QChar& ch : s)
    if (ch.isDigit() && ch.unicode() > 127) ch = QChar('0' + ch.digitValue());
  if (s.isEmpty()) return QVariant();
  if (isCode(f)) {
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' عدد صحیح معتبری نیست").arg(s));
    return n;
  }
  Money m;
  if (!Money::tryParse(s, &m)) throw EConvertError(QStringLiteral("'%1' عدد معتبری نیست").arg(s));
  return m.toFixed(decimalsOf(f));
}

void TFactorRowsModel::Requery() {
  QStringList cols{QStringLiteral("ID")};
  for (const char* f : kFields) cols << QString::fromLatin1(f);
  TADOQuery q;
  m_ado.FillADOQuery(q, QStringLiteral("SELECT ") + cols.join(", ") + QStringLiteral(" FROM ") + m_table +
                            QStringLiteral(" ORDER BY ID"),
                     m_conn);
  beginResetModel();
  m_rows.clear();
  m_rows.reserve(q.RecordCount());
  for (int r = 0; r < q.RecordCount(); ++r) {
    TFactorRow row;
    row.ID = q.Value(r, 0).toLongLong();
    for (int f = 0; f < ffCount; ++f) {
      const QVariant v = q.Value(r, f + 1);
      row.v[f] = v.isNull() ? QVariant() : (isCode(TFactorField(f)) ? QVariant(v.toLongLong()) : QVariant(v.toString()));
    }
    m_rows.append(row);
  }
  endResetModel();
  emit rowsChanged();
}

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

Money TFactorRowsModel::Amount(int row, TFactorField f) const {
  Money m;
  if (!Money::tryParse(Text(row, f).trimmed(), &m)) return Money();
  return m;
}

Money TFactorRowsModel::BeforDiscont(int row) const { return (Amount(row, ffTedad) * Amount(row, ffPrice)).truncated(); }

Money TFactorRowsModel::TotalPrice(int row) const {
  return BeforDiscont(row) - Amount(row, ffGoodsDiscont) + Amount(row, ffTAXGoods) + Amount(row, ffOtherTAX);
}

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
  QStringList sets;
  SqlParams p;
  QList<QPair<TFactorField, QVariant>> clean;
  int i = 0;
  for (const auto& [f, v] : values) {
    const QVariant nv = normalised(f, v);
    clean.append({f, nv});
    const QString ph = QStringLiteral("v%1").arg(i++);
    const bool amount = IsNumberField(f) && !isCode(f);
    sets << FieldName(f) + QStringLiteral(" = :") + ph + (amount ? QStringLiteral("::numeric") : QString());
    p.add(ph, nv);
  }
  p.add(QStringLiteral("id"), m_rows[row].ID);
  m_ado.ExecuteSQLCmd(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(", ") +
                          QStringLiteral(" WHERE ID = :id"),
                      m_conn, p);
  for (const auto& [f, v] : clean) m_rows[row].v[f] = v;
  emit dataChanged(index(row, 0), index(row, cColumnCount - 1));
  emit rowsChanged();
}

void TFactorRowsModel::SetField(int row, TFactorField f, const QVariant& value) { SetFields(row, {{f, value}}); }

void TFactorRowsModel::RestoreRow(int row, const TFactorRow& saved) {
  QList<QPair<TFactorField, QVariant>> all;
  for (int f = 0; f < ffCount; ++f) all.append({TFactorField(f), saved.v[f]});
  SetFields(row, all);
}

int TFactorRowsModel::AppendRow(const QList<QPair<TFactorField, QVariant>>& values) {
  QStringList cols, phs;
  SqlParams p;
  TFactorRow r;
  int i = 0;
  for (const auto& [f, v] : values) {
    const QVariant nv = normalised(f, v);
    const QString ph = QStringLiteral("v%1").arg(i++);
    cols << FieldName(f);
    phs << QStringLiteral(":") + ph + ((IsNumberField(f) && !isCode(f)) ? QStringLiteral("::numeric") : QString());
    p.add(ph, nv);
    r.v[f] = nv;
  }
  const QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" DEFAULT VALUES RETURNING ID")
                          : QStringLiteral("INSERT INTO ") + m_table + " (" + cols.join(", ") + ") VALUES (" +
                                phs.join(", ") + ") RETURNING ID";
  TADOQuery q;
  m_ado.FillADOQuery(q, sql, m_conn, p);
  r.ID = q.Value(0, 0).toLongLong();
  const int row = int(m_rows.size());
  beginInsertRows({}, row, row);
  m_rows.append(r);
  endInsertRows();
  emit rowsChanged();
  return row;
}

void TFactorRowsModel::DeleteRow(int row) {
  if (row < 0 || row >= m_rows.size()) return;
  m_ado.ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ID = :id"), m_conn,
                      {{QStringLiteral("id"), m_rows[row].ID}});
  beginRemoveRows({}, row, row);
  m_rows.removeAt(row);
  endRemoveRows();
  emit rowsChanged();
}
