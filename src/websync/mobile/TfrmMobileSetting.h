#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class TEditBox;

// The web service's connection settings: the address (scheme and host) and
// the port. TMobile::ShowMobileSettig fills and reads it.
class TfrmMobileSetting : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMobileSetting(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QLabel* lblIP;
  QLineEdit* edIP;
  QLabel* lblPort;
  TEditBox* edPort;  // an integer box, at most 10 characters
};

// The dialog while TMobile::ShowMobileSettig runs.
extern TfrmMobileSetting* frmMobileSetting;
