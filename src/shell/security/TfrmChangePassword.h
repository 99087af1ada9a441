#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class TEditBox;

// A new password typed twice for one user, whose name is shown but not
// changeable.
class TfrmChangePassword : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmChangePassword(QWidget* parent = nullptr);

  QLabel* imgHeader;
  QLabel* lblUsers;
  QComboBox* cmboUsers;
  QLabel* lblPass;
  TEditBox* edPass;
  QLabel* lblPassTekrar;
  TEditBox* edPassTekrar;

 public slots:
  // Confirms only an acceptable password typed the same way twice.
  void btnOKClick() override;
};
