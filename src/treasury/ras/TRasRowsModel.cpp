/*
 * Presents a TRasRows to a table view and sorts it on title clicks. The rows are referenced, not
 * copied, so a sort reorders the caller's own list, and a change made directly to that list needs
 * Reload before the view can be relied on. The sorted column and its direction are kept here just
 * for shading and for the next click.
 */
#include "ras/TRasRowsModel.h"

#include <algorithm>
#include <numeric>

namespace {
const QColor kOdd(0xEF, 0xEF, 0xDE);
const QColor kEven(0xFF, 0xFB, 0xF0);
const QColor kSortedColumn(0xE4, 0xEE, 0xF8);
const QColor kSortedTitle(0xC8, 0xDC, 0xF0);
}  // namespace

TRasRowsModel::TRasRowsModel(TRasRows& rows, bool withJam, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_withJam(withJam) {}

void TRasRowsModel::Reload() {
  beginResetModel();
  endResetModel();
}

int TRasRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.Count(); }

int TRasRowsModel::columnCount(const QModelIndex& parent) const {
  // The days-times-amount column can be left out by count alone because it is the last in the
  // enum.
  return parent.isValid() ? 0 : (m_withJam ? 5 : 4);
}

QString TRasRowsModel::CellText(int row, int column) const {
  const TRasRow& r = m_rows.At(row);
  switch (column) {
    case cRowNum:
      return QString::number(row + 1);
    case cSarResid:
      return r.SarResid_Date;
    case cToDay:
      return QString::number(r.ToDay);
    case cMoney:
      return r.cMoney.format(QStringLiteral("#,##0"));
    case cJam:
      return r.Jam().format(QStringLiteral("#,##0"));
    default:
      return {};
  }
}

QVariant TRasRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.Count()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
      if (index.column() == m_sortColumn) return kSortedColumn;
      // Counts from 1 as the row number column does, so the first row gets kOdd. The colour
      // follows the place, not the row, and alternation survives a sort.
      return (index.row() + 1) % 2 == 1 ? kOdd : kEven;
    default:
      return {};
  }
}

QVariant TRasRowsModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
  static const char* const titles[] = {"ردیف", "سر رسید", "به روز", "مبلغ", "جمع"};
  switch (role) {
    case Qt::DisplayRole:
      return section >= 0 && section < 5 ? QString::fromUtf8(titles[section]) : QString();
    case Qt::FontRole:
      if (section == m_sortColumn) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::BackgroundRole:
      return section == m_sortColumn ? QVariant(kSortedTitle) : QVariant();
    default:
      return {};
  }
}

void TRasRowsModel::SortByTitle(int column) {
  if (column < 0 || column >= columnCount() || m_rows.IsEmpty()) return;
  // A second click on an ascending column turns it descending, a third ascending again; another
  // column starts ascending.
  const bool desc = m_sortColumn == column && !m_sortDesc;
  QVector<int> order(m_rows.Count());
  std::iota(order.begin(), order.end(), 0);
  // the row number is the place itself: sorting by it reverses or restores
  // amounts are 128-bit: the key holds them whole
  const auto key = [&](int i, int col) -> std::pair<Money::Raw, QString> {
    const TRasRow& r = m_rows.At(i);
    switch (col) {
      case cSarResid:
        // Dates compare as text, which matches calendar order for zero-padded, year-first dates.
        return {0, r.SarResid_Date};
      case cToDay:
        return {r.ToDay, {}};
      case cMoney:
        return {r.cMoney.raw(), {}};
      case cJam:
        return {r.Jam().raw(), {}};
      default:
        return {i, {}};
    }
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    // Descending swaps the operands instead of negating the result, which keeps a valid strict
    // ordering and leaves ties in place: amounts 300, 100, 300 give the order 0, 2, 1.
    return desc ? key(b, column) < key(a, column) : key(a, column) < key(b, column);
  });
  beginResetModel();
  m_rows.Reorder(order);
  m_sortColumn = column;
  m_sortDesc = desc;
  endResetModel();
}

void TRasRowsModel::ClearSort() {
  beginResetModel();
  m_sortColumn = -1;
  m_sortDesc = false;
  endResetModel();
}
