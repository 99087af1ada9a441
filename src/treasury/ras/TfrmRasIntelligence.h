#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"
#include "ras/TRasRows.h"

class QLabel;
class QPushButton;
class QTableView;
class TEditBox;
class TEditDate2;
class TRasRowsModel;

// The smart ras schedule: a total, a number of checks and a wanted ras become
// equal checks with due dates. "محاسبه تاریخ ها" computes them; OK (F2) stores
// them as a new list and starts the next one. The rows stay here until then.
class TfrmRasIntelligence : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmRasIntelligence(QWidget* parent = nullptr);

  TRasRows Rows;
  TRasRowsModel* RowsModel;
  QLabel* pnlHeader;
  TEditDate2* edBaseDate;
  TEditBox* edTotalMoney;  // " مبلغ کل:"
  TEditBox* edCountChk;    // " تعداد چک:"
  TEditBox* edRas;         // " راس (تعداد روز):"
  QPushButton* btnCalc;    // "محاسبه تاریخ ها"
  QLabel* lblNote;
  QTableView* DBGridRows;

  std::function<void()> OnCalc;
  std::function<void()> OnSave;

  // Shows the held rows again.
  void RowsChanged();

 public slots:
  // OK stores the list and keeps the window open for the next one.
  void btnOKClick() override;
};
