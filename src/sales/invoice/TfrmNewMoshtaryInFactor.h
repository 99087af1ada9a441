#pragma once
#include "forms/TfrmBaseDialog.h"
#include "titles/TFactorBaseKind.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TFactors;
class TTolvanePNLValue;

// A new customer from inside the invoice: a second detail account of a
// customer group, its contact and tax details. Everything is checked before
// anything is written (a group that hangs under an account, a name no account
// has, tax codes of digits of the person type's length); the code is taken
// under a lock, and the name check, the insert and the account the invoice
// takes are one transaction, so a refusal leaves nothing and a retry adds one
// party.
class TfrmNewMoshtaryInFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmNewMoshtaryInFactor(TFactors* factor, QWidget* parent = nullptr);

  // The party of a purchase and of its return sells to the shop; of every
  // other invoice it buys.
  static bool IsSeller(TFactorBaseKind kind) { return kind == fkBuy || kind == fkBakBuy; }
  // The party as the dialog and its menu entry name it: "فروشنده" or "مشتری".
  static QString PartyWord(TFactorBaseKind kind);

  TTolvanePNLValue* edGroup;
  QLineEdit* edCode;
  QLineEdit* edName;
  QLineEdit* edMobile;
  QLineEdit* edTel;
  QComboBox* cmboType;
  QLineEdit* edCodeMeli;
  QLineEdit* edShenaseMeli;
  QLineEdit* edCodePosti;
  QLineEdit* edCodeShobe;
  QLineEdit* edEtebar;
  QLineEdit* edComment;
  QPlainTextEdit* mmoAddress;

  // The saved account: Kol, Moeen and first detail the group hangs under (the
  // creditors' for a purchase and its return, the debtors' otherwise), and the new code.
  QString sK, sM, sT1, sCode;

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  // Shows the refusal, puts the focus on the box; false.
  bool refuse(const QString& message, QWidget* box);
  // The chosen detail group, which must exist and hang under an account.
  bool checkGroup(qint64& group);
  TFactors* m_factor;
};
