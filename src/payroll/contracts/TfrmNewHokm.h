#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class TEditBox;
class TEditDate2;
class TTolvanePNLValue;

// The contract dialog: dates, kind, place, cost centre and job, the amounts of
// the contract-fixed benefits and deductions (two grids over this computer's
// contract-items scratch table) and the insurance values. Confirming asks the
// controller (OnConfirm) and closes only when it stored the contract.
class TfrmNewHokm : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmNewHokm(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TEditDate2* edStartDate;   // "تاریخ شروع :"
  TEditDate2* edEndDate;     // "تاریخ پایان :"
  TEditBox* edNumber;        // "شماره قرارداد :", read-only
  TTolvanePNLValue* edGharaddadKind;  // "نوع استخدام :"
  TTolvanePNLValue* edLocation;       // "محل خدمت :"
  TTolvanePNLValue* edCost;           // "مرکز هزینه :"
  TTolvanePNLValue* edJob;            // "شغل :"
  QTabWidget* PageControl;            // "حقوق و مزایا و کسورات", "سایر اطلـاعات"
  QTableView* gridMazaya;             // benefits
  QTableView* gridKosorat;            // deductions
  TEditBox* edINS7;                   // "درصد سهم بیمه شده :"
  TEditBox* edINS3;                   // "درصد بیمه بیکاری :"
  TEditBox* edINS20;                  // "درصد سهم کارفرما :"
  QComboBox* CmboKasrBimeAzMaliat;    // "بخشنامه کسر بیمه از مالیات :"

  // True when the contract was stored; the dialog then closes.
  std::function<bool()> OnConfirm;

 public slots:
  void btnOKClick() override;
};
