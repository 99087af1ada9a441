#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;

enum TKind { tOK, tNO };

// The outcome of the settings' connection check.
class TfrmMovConnectDialog : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovConnectDialog(QWidget* parent = nullptr);

  TKind Kind = tOK;
  QLabel* Image1;
  QLabel* lblMessage;

  // Text, colour and picture of the kind.
  void SetKind(TKind kind);
};
