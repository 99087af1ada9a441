#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TFactors;
class TTolvanePNLValue;

// A new customer from inside the invoice: a second detail account of a
// customer group, its contact and tax details. The code is taken under a lock
// and the name check and the insert are one transaction.
class TfrmNewMoshtaryInFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmNewMoshtaryInFactor(TFactors* factor, QWidget* parent = nullptr);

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

  // The saved account: Kol, Moeen and first detail the group hangs under, and the new code.
  QString sK, sM, sT1, sCode;

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  TFactors* m_factor;
};
