#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"
#include "payment/PaymentTypes.h"
#include "payment/TSayadEdit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TEditBox;
class TEditDate2;
class TTolvaneCoding;

// The check dialog of receipts and payments (also of opening checks, check
// edit and the due-check reminder): number, Sayad number, amount with its
// words, due date, bank (free text for a received check, the company's bank
// account for an issued one), owner, counter account, description. OK checks
// in the order the users know and closes only on acceptable input.
class TfrmPayCheckDaryaft : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmPayCheckDaryaft(TPayKind kind, QWidget* parent = nullptr);

  QLabel* lbTitle;
  QLineEdit* edCheckNum;
  TSayadEdit* edSayad;
  TEditBox* edMonay;
  QLabel* lbHorof;
  TEditDate2* edDate;
  QLineEdit* edHesab_Number;
  QLineEdit* edBankName;
  TTolvaneCoding* edBankCode;
  QLineEdit* edBankCodeName;
  QLabel* lbHesabCode;
  TTolvaneCoding* edHesabCode;
  QLabel* lbAccount;
  QLineEdit* edHesbName;
  TTolvaneCoding* edTarafCode;
  QLabel* Label12;
  QLineEdit* edTarafName;
  QLineEdit* edComment;
  QLineEdit* edCodeMeli;
  // 0 a new check, 1 an edit.
  int Status = 0;

  // Set by the owning controller.
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> HesabName;
  // The account search for one of the three coding boxes; true when picked and written.
  std::function<bool(TTolvaneCoding*)> SearchHesab;
  // The check number is on a line of this document / in the check register.
  std::function<bool(const QString&)> ExistsInDocument;
  std::function<bool(const QString&)> ExistsInRegister;
  // Why an account code cannot take voucher lines (empty: it can); unset, a
  // code is taken when the account has a name.
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> AccountRefusal;

  bool IsIssued() const { return m_kind == pkPardakht; }
  // Hides the owner's code boxes (a document check names the document's party).
  void HideOwner();

 public slots:
  void btnOKClick() override;

 private:
  void showName(TTolvaneCoding* c, QLineEdit* name);
  // The refusal of an account box ("" when taken): empty is the caller's message.
  QString refusal(TTolvaneCoding* c, QLineEdit* name) const;
  TPayKind m_kind;
};
