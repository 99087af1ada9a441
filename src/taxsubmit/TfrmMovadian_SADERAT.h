#pragma once
#include <QStringList>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLineEdit;

// Weight and currency figures of one export row; its rial value is the row's
// amount after discount.
class TfrmMovadian_SADERAT : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian_SADERAT(QWidget* parent = nullptr);

  QLineEdit* edVazn;
  QLineEdit* edArz;
  QComboBox* cmbArzKind;
  QLineEdit* edArzRate;
  QLineEdit* edArzeshRiali;
  QLineEdit* edArzeshArzi;

  // ISO 4217 currency codes, "USD" first.
  static const QStringList& CurrencyCodes();
  // Selects the stored code (the first entry when it is not in the list).
  void SelectCurrency(const QString& code);
};
