/*
 * Turns the JSON list reply into table rows and shows them through a proxy that searches and
 * colours them. ParseRows fills a vector without touching a model; SetRows then puts it in under a
 * model reset, which the proxy passes on to its views. The proxy reads the cells through data()
 * with the display role, so the search sees the same text as the grid.
 */
#include "users/TMobileUsersModel.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "core/TextSearch.h"

namespace {

// The value of a member named key in any case.
QJsonValue member(const QJsonObject& o, const QString& key) {
  // Where keys differ just in case, the first in QJsonObject's sorted order wins, so "ClientID"
  // comes before "clientId".
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
  // A missing member comes back as null, which text() turns into an empty string and toInteger()
  // into 0.
  return QJsonValue();
}

QString text(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  // A phone sent as the number 9120000000 becomes those digits with no exponent; a fraction such
  // as 1.5 gives "0", toInteger()'s default.
  if (v.isDouble()) return QString::number(v.toInteger());
  return QString();
}

}  // namespace

// ---------------------------------------------------------------- the rows

TMobileUsersModel::TMobileUsersModel(QObject* parent) : QAbstractTableModel(parent) {}

void TMobileUsersModel::SetRows(const QVector<TMobileUserRow>& rows) {
  beginResetModel();
  m_rows = rows;
  m_active = true;
  endResetModel();
}

void TMobileUsersModel::Close() {
  beginResetModel();
  m_rows.clear();
  m_active = false;
  endResetModel();
}

TMobileUserRow TMobileUsersModel::ReadRow(const QJsonObject& o) {
  TMobileUserRow r;
  const QJsonValue id = member(o, QStringLiteral("ClientID"));
  // The id may come as text or as a number: " 42 " and 42 both give 42, and text that is no number
  // gives 0.
  r.ClientID = id.isString() ? id.toString().trimmed().toLongLong() : id.toInteger();
  r.FullName = text(member(o, QStringLiteral("FullName")));
  r.Phone = text(member(o, QStringLiteral("Phone")));
  return r;
}

bool TMobileUsersModel::ParseRows(const QByteArray& json, QVector<TMobileUserRow>& rows) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
  // Cleared after the checks, so a failed parse leaves the caller's rows as they were.
  rows.clear();
  for (const QJsonValue& v : doc.array())
    if (v.isObject()) rows.append(ReadRow(v.toObject()));
  return true;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TMobileUsersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TMobileUsersModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TMobileUsersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
  const TMobileUserRow& r = m_rows.at(index.row());
  if (role == Qt::DisplayRole) return index.column() == colFullName ? r.FullName : r.Phone;
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return QVariant();
}

QVariant TMobileUsersModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
  return section == colFullName ? QStringLiteral("عنوان کاربر") : QStringLiteral("موبایل (نام کاربری)");
}

// ---------------------------------------------------------------- the search

TMobileUsersFilter::TMobileUsersFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void TMobileUsersFilter::SetSearchText(const QString& text) {
  const QString folded = TextSearch::fold(text.trimmed());
  // Compared after trimming and folding, so typing a trailing space does not run the filter again.
  if (folded == m_text) return;
  m_text = folded;
  invalidateRowsFilter();
}

void TMobileUsersFilter::SetRowColors(const QColor& odd, const QColor& even) {
  m_odd = odd;
  m_even = even;
}

bool TMobileUsersFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (m_text.isEmpty()) return true;
  const QAbstractItemModel* m = sourceModel();
  for (int c : {TMobileUsersModel::colFullName, TMobileUsersModel::colPhone}) {
    const QString cell = m->data(m->index(sourceRow, c, sourceParent), Qt::DisplayRole).toString();
    if (TextSearch::fold(cell).contains(m_text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QVariant TMobileUsersFilter::data(const QModelIndex& index, int role) const {
  // Uses the proxy's row, so the colours still alternate once the search has hidden rows. Proxy
  // row 0 counts as 1 and gets m_odd.
  if (role == Qt::BackgroundRole && index.isValid() && m_odd.isValid()) {
    // counted from 1, as the program's other lists
    return (index.row() + 1) % 2 ? m_odd : m_even;
  }
  return QSortFilterProxyModel::data(index, role);
}
