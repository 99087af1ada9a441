#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLineEdit;
class TAvalDore;
class TEditBox;
class TTolvaneCoding;

// The opening balance of one account: its code, amount and side. Stays open
// after each save for the next account.
class TfrmModifyMandeHesab : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmModifyMandeHesab(TAvalDore* owner, QWidget* parent = nullptr);

  TTolvaneCoding* edCustomer;
  QLineEdit* edHesbName;
  TEditBox* edMoney;
  QComboBox* cmboKind;  // 0 debit, 1 credit

  // The account's name and stored balance into the dialog.
  void ReadStoredMande();
  // Empties the dialog for the next account.
  void ClearEntry();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  void searchAccount();
  TAvalDore* m_owner;
};
