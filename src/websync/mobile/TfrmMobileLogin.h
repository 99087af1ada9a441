#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class TMobile;

// The login and registration dialog of the web service: a mobile number and a
// password. The caller sets the header, reads bResult, edPhone and edPassword.
class TfrmMobileLogin : public TfrmBaseDialog {
  Q_OBJECT
 public:
  // mobile: whose state becomes scNotLogin when the dialog shows (may be null).
  explicit TfrmMobileLogin(TMobile* mobile = nullptr, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QLabel* lblPhone;
  QLineEdit* edPhone;  // digits only, at most 11
  QLabel* lblPassword;
  QLineEdit* edPassword;

  // False with the message of the first failed check (the field gets the focus).
  bool ValidateInputs(QString& AErrMsg);
  // Focuses the control and sounds the default beep.
  void ShowFieldError(QWidget* AControl);
  // "09123456789" from "+98 912 345 6789", "0098-912-345-6789", "989123456789"
  // or "09123456789"; only the digits 0-9 of the text count.
  static QString NormalizeIranPhone(const QString& APhone);

 public slots:
  // Confirms only when ValidateInputs passes; otherwise shows its message.
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  TMobile* m_mobile;
};
