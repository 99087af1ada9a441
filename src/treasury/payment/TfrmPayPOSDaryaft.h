#pragma once
#include "payment/TfrmPayMoneyLine.h"

class QAction;

// The card-reader line dialog: amount, bank, transaction number, fee (payments
// only), description, and the default banks one after another (PageUp, PageDown).
class TfrmPayPOSDaryaft : public TfrmPayMoneyLine {
  Q_OBJECT
 public:
  explicit TfrmPayPOSDaryaft(TPayKind kind, QWidget* parent = nullptr);

  QLineEdit* edTarakonesh;
  QPushButton* sp_NEXT;
  QPushButton* spPrior;
  QAction* actNextBank;  // "بانک بعدی" (PageUp)
  QAction* actPriorBank;  // "بانک قبل" (PageDown)
  // Position of the shown default bank, 0 when the dialog opens.
  int iSort = 0;
  // The default bank at a position: true with its code and name.
  std::function<bool(int, QString&, QString&, QString&, QString&, QString&)> DefaultBank;

  QLineEdit* NumberBox() const override { return edTarakonesh; }
  // The next (+1) or previous (-1) default bank; a position without one changes nothing.
  void StepBank(int step);
};
