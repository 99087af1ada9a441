/*
 * Keeps a voucher's lines both in a database scratch table and in m_rows, and shows m_rows to a Qt
 * grid. Requery loads the table in id order; SetFields, AppendLine and DeleteLine first run their
 * SQL statement and then change m_rows to match, so the two agree without another read. Names of
 * fields to write pass through checkedField and their values through normalised before the SQL
 * runs. A completed write sets bChanged and emits linesChanged, while Requery signals only a model
 * reset.
 */
#include "vouchers/TDocLinesModel.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "gui/TGUI.h"

namespace {
// The writable fields. ID is left out, so it cannot be changed by name. The spelling matters:
// SetFields and AppendLine compare "HesabName" and "Comment" case-sensitively, after checkedField
// has returned the name as written here.
const QStringList kFields = {"Kol", "Moeen", "FirstTaf", "SecondTaf", "CostCode", "HesabName",
                             "Comment", "Bed", "Bes", "TIK", "CheckGUID"};
}

TDocLinesModel::TDocLinesModel(TADO& ado, TADOConnection& conn, const QString& sqlTable, QObject* parent)
    : QAbstractTableModel(parent), m_ado(ado), m_conn(conn), m_table(sqlTable) {}

int TDocLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int TDocLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cColumnCount; }

QString TDocLinesModel::FieldOfColumn(int column) {
  switch (column) {
    case cRadif: return QStringLiteral("Radif");
    case cCostCode: return QStringLiteral("CostCode");
    case cSecondTaf: return QStringLiteral("SecondTaf");
    case cFirstTaf: return QStringLiteral("FirstTaf");
    case cMoeen: return QStringLiteral("Moeen");
    case cKol: return QStringLiteral("Kol");
    case cHesabName: return QStringLiteral("HesabName");
    case cBed: return QStringLiteral("Bed");
    case cBes: return QStringLiteral("Bes");
    default: return {};
  }
}

bool TDocLinesModel::IsCodeField(const QString& f) {
  return f.compare("Kol", Qt::CaseInsensitive) == 0 || f.compare("Moeen", Qt::CaseInsensitive) == 0 ||
         f.compare("FirstTaf", Qt::CaseInsensitive) == 0 || f.compare("SecondTaf", Qt::CaseInsensitive) == 0 ||
         f.compare("CostCode", Qt::CaseInsensitive) == 0;
}
bool TDocLinesModel::IsAmountField(const QString& f) {
  return f.compare("Bed", Qt::CaseInsensitive) == 0 || f.compare("Bes", Qt::CaseInsensitive) == 0;
}

QVariant TDocLinesModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
  switch (section) {
    case cRadif: return QStringLiteral("ردیف");
    case cCostCode: return QStringLiteral("پروژه");
    case cSecondTaf: return QStringLiteral("تفصیلی2");
    case cFirstTaf: return QStringLiteral("تفصیلی1");
    case cMoeen: return QStringLiteral("معین");
    case cKol: return QStringLiteral("کل");
    case cHesabName: return QStringLiteral("نام حساب");
    case cBed: return QStringLiteral("بدهکار");
    case cBes: return QStringLiteral("بستانکار");
    default: return {};
  }
}

Qt::ItemFlags TDocLinesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TDocLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const TDocLine& l = m_rows.at(index.row());
  const int c = index.column();
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    // The row number is the position, not the ID: after the second line is deleted, the former
    // third shows 2.
    if (c == cRadif) return index.row() + 1;
    const QVariant v = value(l, FieldOfColumn(c));
    // Only the displayed text gets separators; EditRole returns the stored value as it is.
    if (role == Qt::DisplayRole && (c == cBed || c == cBes)) {
      if (v.isNull()) return {};
      return TGUI::ConvertTextToComma(v.toString());  // "#,0"
    }
    return v;
  }
  if (role == Qt::ForegroundRole) {
    if (c == cBed) return QColor(Qt::darkBlue);
    if (c == cBes) return QColor(0x80, 0x00, 0x40);
  }
  // Comment has no column of its own, so the grid shows it as the tooltip of the account name.
  if (role == Qt::ToolTipRole && c == cHesabName && !l.Comment.isEmpty()) return l.Comment;
  if (role == Qt::TextAlignmentRole) return int(c == cHesabName ? (Qt::AlignVCenter | Qt::AlignLeading) : Qt::AlignCenter);
  return {};
}

// Returns a reference to the member, so one name lookup serves reading in value and writing in
// SetFields and AppendLine. HesabName, Comment and ID are not QVariants, so callers must handle
// them before coming here.
QVariant& TDocLinesModel::slot(TDocLine& l, const QString& f) {
  static QVariant dummy;
  if (f.compare("Kol", Qt::CaseInsensitive) == 0) return l.Kol;
  if (f.compare("Moeen", Qt::CaseInsensitive) == 0) return l.Moeen;
  if (f.compare("FirstTaf", Qt::CaseInsensitive) == 0) return l.FirstTaf;
  if (f.compare("SecondTaf", Qt::CaseInsensitive) == 0) return l.SecondTaf;
  if (f.compare("CostCode", Qt::CaseInsensitive) == 0) return l.CostCode;
  if (f.compare("Bed", Qt::CaseInsensitive) == 0) return l.Bed;
  if (f.compare("Bes", Qt::CaseInsensitive) == 0) return l.Bes;
  if (f.compare("TIK", Qt::CaseInsensitive) == 0) return l.TIK;
  if (f.compare("CheckGUID", Qt::CaseInsensitive) == 0) return l.CheckGUID;
  // Cleared on each miss, so an unknown name reads as null even if something was assigned to dummy
  // earlier.
  dummy = QVariant();
  return dummy;
}

QVariant TDocLinesModel::value(const TDocLine& l, const QString& f) {
  if (f.compare("HesabName", Qt::CaseInsensitive) == 0) return l.HesabName;
  if (f.compare("Comment", Qt::CaseInsensitive) == 0) return l.Comment;
  if (f.compare("ID", Qt::CaseInsensitive) == 0) return l.ID;
  return slot(const_cast<TDocLine&>(l), f);
}

QVariant TDocLinesModel::Field(int row, const QString& field) const {
  if (row < 0 || row >= m_rows.size()) return {};
  return value(m_rows.at(row), field);
}

QString TDocLinesModel::checkedField(const QString& field) {
  // Column names are joined into the SQL text and cannot be bound like values, so a name must be
  // in the list or the call throws. "BED" comes back as "Bed".
  for (const QString& f : kFields)
    if (f.compare(field, Qt::CaseInsensitive) == 0) return f;
  throw Exception(QStringLiteral("Unknown voucher line field: ") + field);
}

bool TDocLinesModel::IsBlank(const TDocLine& l) {
  // Null, spaces and "0" all count as nothing. CostCode, HesabName and Comment are not looked at,
  // so a line with only cost centre 12 and a comment is still blank.
  auto zero = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty() || v.toString() == "0"; };
  return zero(l.Kol) && zero(l.Moeen) && zero(l.FirstTaf) && zero(l.SecondTaf) && zero(l.Bed) && zero(l.Bes);
}

void TDocLinesModel::Requery() {
  TADOQuery q;
  m_ado.FillADOQuery(q, QStringLiteral("SELECT id, kol, moeen, firsttaf, secondtaf, costcode, hesabname, comment, "
                                       "bed, bes, tik, checkguid FROM ") + m_table + QStringLiteral(" ORDER BY id"),
                     m_conn);
  // The query has already run, so a throw from it leaves the old rows in place and no reset half
  // open.
  beginResetModel();
  m_rows.clear();
  m_rows.reserve(q.RecordCount());
  for (int r = 0; r < q.RecordCount(); ++r) {
    TDocLine l;
    // The numbers are positions in the SELECT list above; a column inserted there shifts all that
    // follow it.
    l.ID = q.Value(r, 0).toLongLong();
    l.Kol = q.Value(r, 1);
    l.Moeen = q.Value(r, 2);
    l.FirstTaf = q.Value(r, 3);
    l.SecondTaf = q.Value(r, 4);
    l.CostCode = q.Value(r, 5);
    l.HesabName = q.Value(r, 6).toString();
    l.Comment = q.Value(r, 7).toString();
    l.Bed = q.Value(r, 8);
    l.Bes = q.Value(r, 9);
    l.TIK = q.Value(r, 10);
    l.CheckGUID = q.Value(r, 11);
    m_rows.append(l);
  }
  endResetModel();
}

// Finds a line again after deletes or a Requery have moved it; -1 when the id is not loaded.
int TDocLinesModel::RowOfID(qint64 id) const {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].ID == id) return i;
  return -1;
}

// Brings a value to the form used for both the table and the record. A blank code or amount
// becomes null, a code becomes an integer (" 012 " gives 12) and an amount becomes text without
// decimals ("1500.00" gives "1500"). Other fields pass unchanged.
static QVariant normalised(const QString& field, const QVariant& v) {
  if (v.isNull()) return v;
  const QString s = v.toString().trimmed();
  if (TDocLinesModel::IsCodeField(field)) {
    if (s.isEmpty()) return QVariant();
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return n;
  }
  if (TDocLinesModel::IsAmountField(field)) {
    if (s.isEmpty()) return QVariant();
    Money m;
    if (!Money::tryParse(s, &m))
      throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return m.toFixed(0);
  }
  return v;
}

void TDocLinesModel::SetFields(int row, const QList<QPair<QString, QVariant>>& values) {
  if (row < 0 || row >= m_rows.size() || values.isEmpty()) return;
  QStringList sets;
  SqlParams p;
  QList<QPair<QString, QVariant>> clean;
  int i = 0;
  // Every name and value is checked before the UPDATE is sent, so one bad entry throws with
  // neither the table nor the record changed.
  for (const auto& [f, v] : values) {
    const QString field = checkedField(f);
    const QVariant nv = normalised(field, v);
    clean.append({field, nv});
    // Placeholders are numbered by position: Kol and Bed together give "kol = :v0, bed =
    // :v1::numeric". The cast is there because amounts are bound as text.
    const QString ph = QStringLiteral("v%1").arg(i++);
    // Column names are the program's own constants.
    sets << field.toLower() + QStringLiteral(" = :") + ph +
                (IsAmountField(field) ? QStringLiteral("::numeric") : QString());
    p.add(ph, nv.isNull() ? QVariant() : nv);
  }
  p.add(QStringLiteral("id"), m_rows[row].ID);
  m_ado.ExecuteSQLCmd(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(", ") +
                          QStringLiteral(" WHERE id = :id"),
                      m_conn, p);
  TDocLine& l = m_rows[row];
  for (const auto& [f, v] : clean) {
    if (f == "HesabName") l.HesabName = v.toString();
    else if (f == "Comment") l.Comment = v.toString();
    else slot(l, f) = v;
  }
  bChanged = true;
  // The whole row is announced because several fields may have changed, and a new Comment alters
  // the tooltip of the name column.
  emit dataChanged(index(row, 0), index(row, cColumnCount - 1));
  emit linesChanged();
}

void TDocLinesModel::SetField(int row, const QString& field, const QVariant& value) { SetFields(row, {{field, value}}); }

int TDocLinesModel::AppendLine() { return AppendLine({}); }

int TDocLinesModel::AppendLine(const QList<QPair<QString, QVariant>>& values) {
  QStringList cols, phs;
  SqlParams p;
  TDocLine l;
  int i = 0;
  for (const auto& [f, v] : values) {
    const QString field = checkedField(f);
    const QVariant nv = normalised(field, v);
    const QString ph = QStringLiteral("v%1").arg(i++);
    cols << field.toLower();
    phs << QStringLiteral(":") + ph + (IsAmountField(field) ? QStringLiteral("::numeric") : QString());
    p.add(ph, nv);
    if (field == "HesabName") l.HesabName = nv.toString();
    else if (field == "Comment") l.Comment = nv.toString();
    else slot(l, field) = nv;
  }
  // An INSERT cannot have an empty column list, so a line without values uses DEFAULT VALUES. Kol
  // and Bed give "(kol, bed) VALUES (:v0, :v1::numeric)".
  const QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" DEFAULT VALUES RETURNING id")
                          : QStringLiteral("INSERT INTO ") + m_table + " (" + cols.join(", ") + ") VALUES (" +
                                phs.join(", ") + ") RETURNING id";
  TADOQuery q;
  m_ado.FillADOQuery(q, sql, m_conn, p);
  // Only the id is read back; a field not given stays null in the record until the next Requery.
  l.ID = q.Value(0, 0).toLongLong();
  const int row = int(m_rows.size());
  beginInsertRows({}, row, row);
  m_rows.append(l);
  endInsertRows();
  bChanged = true;
  emit linesChanged();
  return row;
}

void TDocLinesModel::DeleteLine(int row) {
  if (row < 0 || row >= m_rows.size()) return;
  // The id is looked up by position, so this must come before removeAt moves the later lines up.
  m_ado.ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE id = :id"), m_conn,
                      {{QStringLiteral("id"), m_rows[row].ID}});
  beginRemoveRows({}, row, row);
  m_rows.removeAt(row);
  endRemoveRows();
  bChanged = true;
  emit linesChanged();
}
