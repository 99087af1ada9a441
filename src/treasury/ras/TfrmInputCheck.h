#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QPushButton;
class TEditBox;
class TEditDate2;

// The row dialog of a ras list, shown beside the list without blocking it: a
// due date and an amount, filled by hand or from a check of the register.
// In add mode OK keeps it open for the next row; in edit mode OK closes it.
// Closing only hides it.
class TfrmInputCheck : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmInputCheck(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TEditDate2* edSarResid;
  TEditBox* edMoney;
  QPushButton* btnSearch;

  bool bEditMode = false;
  // Set by the controller: OK (answers true when the row was taken) and the
  // search button.
  std::function<bool()> OnConfirm;
  std::function<void()> OnSearch;

  // Add mode: today and an empty amount, " افزودن (F2)". Edit mode: the row's
  // values, " اصلاح (F2)".
  void PrepareAdd(const QString& sToday);
  void PrepareEdit(const QString& sSarResid, const QString& sMoney);
  // Shows it without blocking at the right edge of the desktop, 50 pixels above its bottom.
  void ShowBeside();

 public slots:
  void btnOKClick() override;
};
