#pragma once
#include "forms/TfrmBaseDialog.h"

// "The invoice is saved": OK ("تسویه فاکتور", F2) goes on to the settlement,
// "تایید" (Esc) to a blank invoice.
class TfrmSaveSuccessFullFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveSuccessFullFactor(QWidget* parent = nullptr);
};
