#pragma once
#include "forms/TfrmBaseDialog.h"

class QLineEdit;

// The name of a new or renamed print format, beside the format it is based on.
class TfrmAddPrintFactorFormat : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmAddPrintFactorFormat(QWidget* parent = nullptr);
  QLineEdit* edBase;
  QLineEdit* edName;

 public slots:
  void btnOKClick() override;
};
