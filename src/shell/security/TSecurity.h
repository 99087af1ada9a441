#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
class TDMMain;

// The kind of right asked (ordinals 0 to 3).
enum TGrant_Detail { gdView = 0, gdNew = 1, gdEdit = 2, gdDelete = 3 };

enum class TEntityOperation;
// The right a code table's adding, changing or deleting asks.
TGrant_Detail GrantOf(TEntityOperation op);

// One restriction row of a user on a role, as the rights rules read it. A NULL
// grant is an empty optional.
struct TUserRoleRow {
  std::optional<bool> View_Grant;
  std::optional<bool> New_Grant;
  std::optional<bool> Edit_Grant;
  std::optional<bool> Delete_Grant;
  bool IsModify = false;  // the role has separate new, edit and delete rights
};

// The logged-in user, the login dialog, the password hash and the rights
// questions. One program-wide instance, Security_OBJ.
class TSecurity : public QObject {
  Q_OBJECT
 public:
  // dm: the data module whose company and company-list connections are used;
  // null means the program-wide DMMain at the time of each call.
  explicit TSecurity(TDMMain* dm = nullptr, QObject* parent = nullptr);
  ~TSecurity() override;

  // The logged-in user; both empty before login and set only by a successful
  // ValidateUser.
  QString sUSER_NAME;
  QString sUSER_ID;

  // Runs the login dialog; True after a valid login. With a main window, a
  // successful login attaches the menu to it and filters the menu by the
  // user's rights; the ribbon is hidden while the dialog is up and shown after
  // a successful login.
  bool Login(QMainWindow* frmMain = nullptr, QMenuBar* MainMenuTolvane = nullptr, QWidget* pnlRibbon = nullptr);

  // Checks a name and password; on a match sets sUSER_NAME and sUSER_ID.
  bool ValidateUser(const QString& sUsername, const QString& spass);

  // The stored form of a password: lower-case hex SHA-256 of the trimmed
  // password followed by the installation identifier.
  QString GeneratePASS(const QString& sValue);

  // The view right of the logged-in user on a role tag.
  bool Check_Grant(const QString& sTAG, bool bShowAlarm);
  // The new, edit or delete right (gdView is always granted).
  bool Check_Grant_Modify(const QString& sTAG, TGrant_Detail grand, bool bShowAlarm);
  // The view right, then the new, edit or delete right: what a change made
  // outside a role's own list asks, as the list opens only with the first.
  bool Check_Grant_Change(const QString& sTAG, TGrant_Detail grand, bool bShowAlarm);

  // The role tag of an invoice title code; 0 (always granted) for any other code.
  static int GET_FactorsTAG(int iFactorTitleCode);

  // UserName of a UserID; empty for an empty or blank id and for an unknown one.
  QString GET_UserNameByUserID(const QString& sUserID);

  // Shows and enables the menu's entries, at every depth, by the logged-in
  // user's view rights. Entries carry their role tag in the property "Tag".
  void CheckSoftware_Granting(QMenuBar* MainMenue);

  // The installation identifier used by GeneratePASS (read once per instance
  // from the company-list database).
  QString InstallationID();

  // --- rules, without a database ---
  // The view right given the user's row on the role (none: no row).
  static bool ViewGranted(const std::optional<TUserRoleRow>& row);
  // The new, edit or delete right given the user's row on the role.
  static bool ModifyGranted(const std::optional<TUserRoleRow>& row, TGrant_Detail grand);
  // Trims white space at both ends, as passwords are compared.
  static QString TrimBlanks(const QString& s);
  static QString HashPassword(const QString& password, const QString& installationID);
  // The role tag an entry of the main menu carries (0 when it carries none).
  static int MenuTag(const QAction* entry);
  // Filters a menu by a grant function (see CheckSoftware_Granting).
  static void FilterMenu(QMenuBar* MainMenue, const std::function<bool(int tag)>& granted);

  // The message of a refused right.
  static QString RefusalText(TGrant_Detail grand);

 private:
  TDMMain& dm() const;
  // The user's row on one role (one query), or none.
  std::optional<TUserRoleRow> userRoleRow(int tag);
  // Every row of the logged-in user, by role tag (one query).
  QHash<int, TUserRoleRow> userRoleRows();
  int userIDValue() const;

  TDMMain* m_dm;
  QString m_installationID;
};

// The program-wide instance; the first TSecurity made registers itself here.
extern TSecurity* Security_OBJ;

// Parses a role tag or a user id given as text; raises EConvertError when it is
// not an integer.
int SecurityIntValue(const QString& text);
