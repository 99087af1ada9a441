#pragma once
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QLabel;
class QWidget;
class TfrmPrintReports;

// Small pieces shared by the turnover windows.
namespace TurnoverUi {

// Today's Solar date from the program's date service.
QString Today();
// An amount text with thousands separators and no decimals ("#,##0"); empty stays empty.
QString FormatMoney(const QString& amount);
// A caption and a value side by side in a small framed panel; the value label is returned.
QLabel* InfoPanel(QWidget* parent, const QString& caption, QWidget** panel = nullptr, int valueWidth = 120);

// Runs the print form's query (sSQLReport with its values) and loads its
// template, so the caller can fill named objects before showing. For the
// designer a missing template starts as a new one. False when nothing can show.
bool PreparePrint(TfrmPrintReports& print, bool bPreview);
// Previews or opens the designer.
void FinishPrint(TfrmPrintReports& print, bool bPreview);

}  // namespace TurnoverUi

// Shows a numeric column with thousands separators.
class TMoneyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
};

// Draws a check box at the right edge of a cell, a square of the cell's height,
// checked when the callback says so for the cell's row.
class TCheckBoxDelegate : public QStyledItemDelegate {
 public:
  TCheckBoxDelegate(std::function<bool(int viewRow)> checked, QObject* parent)
      : QStyledItemDelegate(parent), m_checked(std::move(checked)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QString displayText(const QVariant&, const QLocale&) const override { return QString(); }

 private:
  std::function<bool(int)> m_checked;
};
