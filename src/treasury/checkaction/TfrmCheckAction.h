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

  // Set by the controller: why an account code cannot take the lines (empty:
  // it can); its name; the Kol the account must have (empty: any) and that
  // Kol's name; why a date of a box is refused (empty: taken).
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> AccountRefusal;
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> HesabName;
  QString RequiredKol, RequiredKolName;
  std::function<QString(const QString&, const QString&)> DateRefusal;
  // The part the focus starts in when the account is shown (null: its Kol).
  QWidget* FirstFocus = nullptr;

  // Shows or hides the account with its labels.
  void SetAccountShown(bool shown);
  bool AccountShown() const { return m_account; }
  void ShowAccountName();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  // Shows why, puts the focus on the box and answers false; true when there is no why.
  bool accept(const QString& why, QWidget* box);
  bool m_account = true;
};
