#pragma once
#include "forms/TfrmBaseDialog.h"

class QLineEdit;
class TEditDate2;
class TTolvaneCoding;

// Asks the balancing account and the date of the opening voucher.
class TfrmAvalDore_Question : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmAvalDore_Question(QWidget* parent = nullptr);

  TTolvaneCoding* edHesabTarazCode;
  QLineEdit* edHesbName;
  TEditDate2* edSanad_Date;
  QLineEdit* edSanad_Num;

 public slots:
  // Refuses an unknown account or a wrong date before the dialog closes.
  void btnOKClick() override;

 private:
  void searchAccount();
};
