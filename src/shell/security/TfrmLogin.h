#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class TEditBox;
class TSecurity;

// The login dialog: pick a user, type the password; "ورود" (F2, or Enter in
// the password box) checks them, "خروج" (Esc) gives up.
class TfrmLogin : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmLogin(TSecurity* security, QWidget* parent = nullptr);

  QLabel* lblUsers;
  QComboBox* cmboUsers;
  QLabel* lblPass;
  TEditBox* edPass;

 public slots:
  // Closes with success only for a valid name and password; otherwise shows
  // the error and puts the focus back into the password box.
  void btnOKClick() override;

 protected:
  // Selects the user named by "LastUser" when the list holds it.
  void FormShow() override;

 private:
  TSecurity* m_security;
};

// The login dialog while it is open.
extern TfrmLogin* frmLogin;
