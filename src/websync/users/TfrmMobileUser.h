#pragma once
#include "entity/TfrmBaseEntity.h"
#include "forms/WindowLook.h"

class QLineEdit;
class TEditBox;
class THttpChannel;
class TMobileUsersFilter;
class TMobileUsersModel;

// The list of the web service's users. The grid shows the rows of the last
// list reply (mtUsers) through the search filter; the framework's dataset
// stays closed. Refresh, edit and delete are its own: they work on the fetched
// rows, not on a database query.
class TfrmMobileUser : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmMobileUser(TBaseEntity* owner);

  // The window's title, with the program's name as every other window has it.
  static inline const QString kTitle =
      QStringLiteral("کاربران ") + WindowLook::programName() + QStringLiteral(" آنلاین");

  TEditBox* edTitle;
  TEditBox* edMobile;    // digits only, at most 11
  TEditBox* edPassword;  // never filled from the list

  THttpChannel* RESTClient;           // synchronous requests to "api/clients"
  TMobileUsersModel* mtUsers;         // the fetched rows
  TMobileUsersFilter* mtUsersFilter;  // what the grid shows

  // The fetched row under the grid's current row; -1 when there is none.
  int CurrentUserRow() const;
  // Goes to the first shown row (after the rows were fetched again).
  void GotoFirstRow();

 public slots:
  void popRefreshClick() override;
  void popEditClick() override;
  void popDelClick() override;
  void btnOKClick() override;
};
