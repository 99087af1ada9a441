#pragma once
#include <QList>
#include <QString>

#include "db/TADOQuery.h"
#include "entity/TBaseEntity.h"
#include "security/TSecurity.h"

class QWidget;

// Granting or denying a role as a whole, in this order.
enum TGRANT { gGrant = 0, gNotGrant = 1 };

// The users of the company: the entity of the user list, the password rule and
// dialogs, and the operations of the rights editor.
class TUsers : public TBaseEntity {
  Q_OBJECT
 public:
  explicit TUsers(QObject* parent = nullptr);

  // The role of the users window and the rights editor, under "امکانات": its
  // view right opens the list, new, edit and delete are the list's own, and
  // changing a user's rights is editing him. Every user but the administrator
  // starts with it denied; the administrator cannot be denied it.
  static constexpr int kRoleTag = 9002;
  // The menu above it, which the administrator cannot be denied either.
  static constexpr int kMenuTag = 9;
  // The web panel's connection settings and its sign-in to the service, under
  // the panel: they change, for everybody, where the company's data goes and
  // which account receives it. Like the users window, every user but the
  // administrator starts without it and the administrator cannot be denied it
  // (nor the panel above it).
  static constexpr int kConnectionTag = 8003;
  static constexpr int kPanelTag = 8;

  // The roles the administrator keeps: each with the menu or window above it
  // and the message that refuses taking either from him.
  struct TAdministratorRole {
    int tag;
    int aboveTag;
    QString (*refusal)();
  };
  static const QList<TAdministratorRole>& AdministratorRoles();

  // --- user list ---
  // The list opens only for the administrator and whom he gave the role.
  bool CheckAccessibility() override;
  bool CheckOperationAccess(TEntityOperation op) override;
  void FillADOQuery() override;
  void FillDataEntry() override;
  void InsertRow() override;
  void EditRow() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  // A new user's name must not be taken (whatever its case).
  void ValidateFormValue(bool& bResalut) override;

  // --- passwords ---
  // The password rule on the trimmed password (5 to 9 characters); shows its
  // messages and answers whether the password is acceptable.
  static bool ValidatePass(const QString& sPass);
  // The change-password dialog for a user; the new hash is stored on OK.
  static void changePassword(const QString& sUserID);
  // The administrator's password at the first start of the company: asks for
  // it while the administrator has none; False when the dialog was cancelled.
  // splash (when given) is closed before the dialog shows.
  static bool SetPassword_Admin(QWidget* splash = nullptr);
  // True while the company's administrator has no password yet.
  static bool IsFirstStart();

  // --- rights editor ---
  // Whether the logged-in user may change rights (the role's view and edit
  // rights); shows the refusal when not.
  static bool MayChangeRights();
  // Both windows open only when MayChangeRights.
  void UserRoles_Main(const QString& sUserID, const QString& UserName);
  void UserRole_Deatil(const QString& sUserID, const QString& sParentTAGID, const QString& sRoleParent);
  // Deletes the user's row on the tag (grant) or adds a row with every right
  // denied (deny; a row already there is left as it is). Denying an
  // administrator one of AdministratorRoles or what stands above it is refused
  // with its message.
  static void UserGrant_Main(TGRANT grant, const QString& sUserID, const QString& sTAGID);
  // Sets one right of the user on the tag, adding a row with every right
  // granted first when there is none. Taking a right of one of
  // AdministratorRoles, or of what stands above it, from an administrator is
  // refused with its message.
  static void UserGrant_Detail(TGrant_Detail grant, const QString& sUserID, const QString& sTAGID, bool bGrant);
  // The query of the rights windows: the roles under parentTag (the top-level
  // entries for 0) with the user's row on each (RoleID NULL where there is
  // none), the grants as stored, IsModify, in the roles' order.
  static QString RightsSql(bool topLevel);
  // The user's row on the role of a dataset row of that query, as the rights
  // rules read it (none: no row).
  static std::optional<TUserRoleRow> RoleRowAt(const TADOQuery& q, int datasetRow);
  // What the user may do there by the rules that guard the program
  // (TSecurity::ViewGranted, ModifyGranted): "مجوز" and "دیدن" are the view
  // right, the others the right to add, edit and delete.
  static bool RightShown(const TADOQuery& q, int datasetRow, TGrant_Detail grant);
  // The role of a dataset row has separate new, edit and delete rights
  // (IsModify); a role without them is granted or denied as a whole.
  static bool HasSeparateRights(const TADOQuery& q, int datasetRow);

  // The messages of this class.
  static QString MsgPassEmpty();
  static QString MsgPassLength();
  static QString MsgPassRepeat();
  static QString MsgUserNameTaken();
  static QString MsgUserNameEmpty();
  static QString MsgAdminKeepsUsers();
  static QString MsgAdminKeepsConnection();
};
