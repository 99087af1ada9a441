#pragma once
#include "core/Money.h"
#include "forms/TfrmBaseDialog.h"

class QAction;
class QLineEdit;

// Wage, seller's profit and commission of one gold row, with the wage's VAT.
class TfrmMovadian_GOLD : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian_GOLD(QWidget* parent = nullptr);

  QLineEdit* edOjrat;
  QLineEdit* edSod;
  QLineEdit* edAmalkary;
  QLineEdit* edSum;
  QLineEdit* edVAT;
  QLineEdit* edTaxOjrat;
  // Unlocks the VAT percentage.
  QAction* actChangeVAT;

  // Sum and wage tax from the three amounts and the percentage.
  void Recalc();
  // The wage tax: sum x VAT / 100 cut to a whole number.
  static Money WageTax(Money sum, Money vat);
  // A box's amount; 0 when empty or not a number.
  static Money Amount(const QLineEdit* e);

 public slots:
  void btnOKClick() override;
};
