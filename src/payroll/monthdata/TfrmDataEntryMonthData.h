#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class QTableView;

// One person's values of a month: an item per row, the value typed into the
// grid goes to the monthly data at once. Esc or the frame closes it; a value
// still being typed is stored first.
class TfrmDataEntryMonthData : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmDataEntryMonthData(QWidget* parent = nullptr);

  QLabel* pnlHeader;  // the person's name
  QTableView* DBGridList;

 public slots:
  void btnCancelClick() override;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
};
