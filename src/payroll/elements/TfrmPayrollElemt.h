#pragma once
#include "elements/ElementFormula.h"
#include "entity/TfrmBaseEntity.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TEditBox;
class TIconColumn;
class TTolvaneCoding;

// The list of benefits and deductions, with the element's formula under its
// entry panel and the two relation dialogs.
class TfrmPayrollElemt : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmPayrollElemt(TBaseEntity* owner);

  TEditBox* edName;
  QComboBox* cmboKind;         // index + 1 is Kind
  QComboBox* CmboClass;        // index + 1 is Class
  QCheckBox* chkTAX;
  QCheckBox* chkInsurance;
  QLabel* lblTaxType;
  QComboBox* cmboTaxType;      // index + 1 is TaxType
  QCheckBox* chkUnrelated;
  QLabel* lblZarib;
  TEditBox* edZarib;
  QLabel* lblFixMoney;
  TEditBox* edFixMoney;
  QLabel* lblMakhrajType;
  QComboBox* cmboMakhrajType;  // index + 1 is MakhrajType
  QLabel* lblMakhraj;
  TEditBox* edMakhraj;
  TTolvaneCoding* edCoding;

  // The formula: fixed amount + coefficient * numerator / denominator.
  QLabel* lblFormulaFixMoney;
  QLabel* lblFormulaZarib;
  QLabel* lblFormulaSurat;
  QFrame* lineFormula;
  QLabel* lblFormulaMakhraj;

  QPushButton* btnAmel;     // contract factors of a computed element
  QPushButton* btnKarkerd;  // effective work-time items

  TIconColumn* VTax;
  TIconColumn* VIns;

  // Shows the coefficient, fixed amount and denominator fields for classes 1
  // and 2; class 3 (manual entry) hides them and sets them to "0". An element
  // worked out by a rule of its own (CalcRule) does not use them: hidden.
  void PreperFormElemntClass(int elementClass);
  // Draws the formula of the element in the panel (its relations when a saved
  // element is edited).
  void Makeformulla();
  // What Makeformulla shows, from the panel and the relations.
  TFormulaInput FormulaInput() const;

 public slots:
  void btnAmelClick();
  void btnKarkerdClick();

 private:
  // "روزهای ماه" disables the denominator; with setValue it also takes 0, and a
  // fixed number 30.
  void applyMakhrajType(bool setValue);
  // The ID of the element whose relations belong to the panel; 0 for a new one.
  qint64 editedID() const;
  bool m_filling = false;
  int m_calcRule = 0;  // the edited element's CalcRule; 0 for a new one
  friend class TPayRollElemnt;
};
