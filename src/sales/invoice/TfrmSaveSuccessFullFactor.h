#pragma once
#include "forms/TfrmBaseDialog.h"

// "The invoice is saved": OK ("تسویه فاکتور", F2) goes on to the settlement,
// "تایید" (Enter or Esc) to a blank invoice. The Enter that closes it is its
// own: it reaches no window below.
class TfrmSaveSuccessFullFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveSuccessFullFactor(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
};
