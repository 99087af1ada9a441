#pragma once
#include "payment/TfrmPayMoneyLine.h"

// The cash line dialog: amount, cash box or bank, deposit number, description.
// The fee stays disabled in both kinds.
class TfrmPayCashDaryaft : public TfrmPayMoneyLine {
  Q_OBJECT
 public:
  explicit TfrmPayCashDaryaft(TPayKind kind, QWidget* parent = nullptr);

  QLineEdit* edFish;
  QLineEdit* NumberBox() const override { return edFish; }
};
