#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class TEditDate2;
class TTolvaneCoding;
class TTolvanePNLValue;

// The dialog of one check action: voucher date and (read-only) number, the
// action date, the action account where the kind has one, the cost centre and
// the voucher description. OK closes only on acceptable input.
class TfrmCheckAction : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmCheckAction(QWidget* parent = nullptr);

  QLabel* lblTitle;
  TEditDate2* edSanadDate;
  QLineEdit* edSanadNum;
  QLabel* lbDate;
  TEditDate2* edActionDate;
  QLabel* lbHesab;
  TTolvaneCoding* edHesabAction;
  QLabel* lbHesabCaption;
  QLineEdit* edHesbName;
  TTolvanePNLValue* edCost;
  QLineEdit* edSanadComment;

  // Set by the controller: the account exists; its name; the Kol the account
  // must have (empty: any).
  std::function<bool(const QString&, const QString&, const QString&, const QString&)> ValidateHesab;
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> HesabName;
  QString RequiredKol;

  // Shows or hides the account with its labels.
  void SetAccountShown(bool shown);
  bool AccountShown() const { return m_account; }
  void ShowAccountName();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  bool m_account = true;
};
