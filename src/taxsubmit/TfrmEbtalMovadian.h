#pragma once
#include <functional>

#include "TaxSerialBox.h"
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLineEdit;
class TEditDate;

// A cancellation typed in by hand: the reference tax id of the main
// submission, its serial, the date, type and pattern.
class TfrmEbtalMovadian : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmEbtalMovadian(QWidget* parent = nullptr);

  QLineEdit* edMarja_TAXID;
  QLineEdit* edSerial;
  TEditDate* edDate;
  QComboBox* cmbKindSorat;
  QComboBox* cmbOlgo;

  // Why the typed serial cannot be taken (empty when it can).
  TSerialCheck CheckSerial;

 public slots:
  // A reference tax id is 22 characters long; a serial must be free.
  void btnOKClick() override;
};
