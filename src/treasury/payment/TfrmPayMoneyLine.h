#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"
#include "payment/PaymentTypes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TEditBox;
class TTolvaneCoding;

// What the cash and card-reader dialogs share: the amount, the account of the
// line with its name, the fee, the description with its picker, and the OK
// checks. The controller sets the hooks before it shows the dialog.
class TfrmPayMoneyLine : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmPayMoneyLine(TPayKind kind, TTaransacation tran, QWidget* parent = nullptr);

  QLabel* lbTitle;
  TEditBox* edMoney;
  QLabel* lbCoding;
  TTolvaneCoding* edCustomer;
  QLineEdit* edHesbName;
  TEditBox* edkarmozd;
  QLabel* lbKarmozd;
  QLineEdit* edComment;
  QPushButton* btnComment;

  // The deposit (cash) or transaction (card) number box.
  virtual QLineEdit* NumberBox() const = 0;

  // Why an account code cannot take the line (empty: it can); the name of an
  // account; the line's default description; the account search (true when
  // one was picked and written).
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> AccountRefusal;
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> HesabName;
  std::function<QString()> DefaultComment;
  std::function<bool()> SearchHesab;
  std::function<void()> PickComment;

  void SetAccount(const QString& k, const QString& m, const QString& t1, const QString& t2, const QString& name);
  void ShowAccountName();

 public slots:
  void btnOKClick() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  QWidget* m_numberRow = nullptr;
  TPayKind m_kind;
};
