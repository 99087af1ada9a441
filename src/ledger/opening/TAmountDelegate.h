#pragma once
#include <QStyledItemDelegate>

// Shows a grid column's amounts with thousands separators ("#,0").
class TAmountDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
};
