#pragma once
#include <QStyledItemDelegate>
#include <functional>

// The account-name cell of the voucher grid: the name, and under it in small
// grey text the line's description (with its cost centre's name).
class TDocNameDelegate : public QStyledItemDelegate {
 public:
  // under: the text drawn under the name of a cell.
  TDocNameDelegate(std::function<QString(const QModelIndex&)> under, QObject* parent);
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::function<QString(const QModelIndex&)> m_under;
};
