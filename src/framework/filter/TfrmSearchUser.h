#pragma once
#include "forms/TfrmBaseSearch.h"

// The program's users: the chosen user's id and login name.
class TfrmSearchUser : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchUser(QWidget* parent = nullptr);

  QString sUserID;
  QString sUserName;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
