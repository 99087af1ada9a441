#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class TEditDate2;
class TTolvaneCoding;

// The filter of the receipt or payment list: a date range and an optional party.
class TfrmFilterPaymentList : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFilterPaymentList(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TEditDate2* edSDate;
  TEditDate2* edEDate;
  QLabel* lbAccountCustomer;
  TTolvaneCoding* edCustomer;
  QLineEdit* edHesbName;

 protected:
  void FormShow() override;
};
