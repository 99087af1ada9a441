#pragma once
#include "entity/TfrmBaseEntity.h"

class QLabel;
class QPushButton;
class TEditBox;
class TIconColumn;

// The user list: name, full name, mobile and an administrator mark; the entry
// panel; the rights editor button for the current user.
class TfrmUsers : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmUsers(TBaseEntity* owner, QWidget* parent = nullptr);

  QLabel* lblUserName;
  TEditBox* edUserName;
  QLabel* lblPass;
  TEditBox* edPass;
  QLabel* lblFullName;
  TEditBox* edFullName;
  QLabel* lblMobile;
  TEditBox* edMobile;
  QPushButton* btnGRANT;
  QPushButton* btnReport;
  TIconColumn* ADMIN;

  // The placeholder shown in the password box of a saved user.
  static QString PassPlaceholder();

 public slots:
  // A new user is saved only with an acceptable password.
  void btnOKClick() override;
  // Opens the rights editor for the current row's user.
  void btnGRANTClick();
};
