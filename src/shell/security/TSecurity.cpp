/*
 * Logs a user in and answers what that user may do. ValidateUser compares password hashes and
 * records the user's name and ID; the rights checks then read that ID to fetch restriction rows
 * from tbl_UserRoles, so they need a successful login before them. ViewGranted and ModifyGranted
 * hold the rules themselves and touch no database, which lets single checks and the filtering of
 * the whole menu share them. Tag 0 stands for an entry without rights and is granted without a
 * lookup.
 */
#include "security/TSecurity.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QCryptographicHash>
#include <QMenu>
#include <QMenuBar>

#include "core/Exceptions.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "entity/TBaseEntity.h"
#include "gui/MessageService.h"
#include "security/TInstallation.h"
#include "security/TfrmLogin.h"

TSecurity* Security_OBJ = nullptr;

namespace {
const char* kMsgNoUse = "شما مجاز به استفاده از این قسمت نمی باشید";
const char* kMsgNoNew = "شما مجاز به  ثبت جدید نمی باشد";
const char* kMsgNoEdit = "شما مجاز به اصلـاح نمی باشید";
const char* kMsgNoDelete = "شما مجاز به حذف نمی باشید";

// NULL is kept apart from 0 because the rules treat it differently: an unset view right counts as
// granted, an unset new, edit or delete right as refused.
std::optional<bool> bitValue(const TFieldValue& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsInteger() != 0;
}

TUserRoleRow rowOf(const TADOQuery& q) {
  TUserRoleRow r;
  r.View_Grant = bitValue(q.FieldByName(QStringLiteral("View_Grant")));
  r.New_Grant = bitValue(q.FieldByName(QStringLiteral("New_Grant")));
  r.Edit_Grant = bitValue(q.FieldByName(QStringLiteral("Edit_Grant")));
  r.Delete_Grant = bitValue(q.FieldByName(QStringLiteral("Delete_Grant")));
  r.IsModify = q.FieldByName(QStringLiteral("IsModify")).AsInteger() != 0;
  return r;
}

// The outer join keeps a restriction row whose role is not in tbl_Roles; COALESCE then makes
// IsModify 0, and ViewGranted refuses such a row.
const QString kRowSelect = QStringLiteral(
    "SELECT UR.RoleID, UR.View_Grant, UR.New_Grant, UR.Edit_Grant, UR.Delete_Grant, "
    "COALESCE(R.IsModify, 0) AS IsModify "
    "FROM tbl_UserRoles AS UR LEFT OUTER JOIN tbl_Roles AS R ON R.TagID = UR.RoleID "
    "WHERE UR.UserID = :uid");
}  // namespace

// Surrounding blanks are accepted, so " 12 " gives 12, but empty text, letters or a number too
// large for an int raise an error instead of passing as 0, which would mean an unrestricted tag.
int SecurityIntValue(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

TSecurity::TSecurity(TDMMain* dm, QObject* parent) : QObject(parent), m_dm(dm) {
  if (!Security_OBJ) Security_OBJ = this;
}

TSecurity::~TSecurity() {
  if (Security_OBJ == this) Security_OBJ = nullptr;
}

// The module given to the constructor comes before the global one, and having neither raises here
// rather than failing at a null pointer later.
TDMMain& TSecurity::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

int TSecurity::userIDValue() const { return SecurityIntValue(sUSER_ID); }

QString TSecurity::TrimBlanks(const QString& s) {
  // the same rule as the edit boxes' own value, so a password typed into any
  // box of the program gives the same hash
  return s.trimmed();
}

QString TSecurity::HashPassword(const QString& password, const QString& installationID) {
  // The stored hashes depend on this exact recipe: trimmed password, then identifier, as UTF-8.
  // Changing the order, the trimming or the encoding would make the existing passwords fail to
  // match.
  const QByteArray bytes = (TrimBlanks(password) + installationID).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString TSecurity::InstallationID() {
  // Asked of the database once per object; an error raises before anything is kept, so the next
  // call tries again.
  if (m_installationID.isEmpty()) m_installationID = TInstallation::InstallationID(dm().Companies_ADOConnection);
  return m_installationID;
}

QString TSecurity::GeneratePASS(const QString& sValue) { return HashPassword(sValue, InstallationID()); }

bool TSecurity::Login(QMainWindow* frmMain, QMenuBar* MainMenuTolvane, QWidget* pnlRibbon) {
  if (pnlRibbon) pnlRibbon->hide();
  TDMMain& d = dm();
  TfrmLogin dialog(this, frmMain);
  frmLogin = &dialog;
  // Declared after the dialog and therefore destroyed before it, so frmLogin is null by the time
  // the dialog is gone, on an exception as well.
  struct Reset {
    ~Reset() { frmLogin = nullptr; }
  } reset;
  TADOQuery users;
  d.MainADOFun.FillADOQuery(users, QStringLiteral("SELECT UserName FROM tbl_Users ORDER BY UserID"),
                            d.MainADOConnection);
  for (users.First(); !users.Eof(); users.Next())
    dialog.cmboUsers->addItem(users.FieldByName(QStringLiteral("UserName")).AsString());
  if (dialog.cmboUsers->count() > 0) dialog.cmboUsers->setCurrentIndex(0);

  dialog.exec();
  TADO::SET_Registray_StringValue(QStringLiteral("\\Tolvane"), QStringLiteral("LastUser"),
                                  dialog.cmboUsers->currentText());
  // A failed or cancelled login leaves here with the ribbon hidden and the menu as it was.
  if (!dialog.bResult) return false;

  if (frmMain && MainMenuTolvane) {
    // setMenuBar makes the window the menu's owner; at a repeated login the bar is already in
    // place and is only filtered again.
    if (frmMain->menuWidget() != MainMenuTolvane) frmMain->setMenuBar(MainMenuTolvane);
  }
  // The filter queries by sUSER_ID, so it has to follow the login. The ribbon is shown last, once
  // the menu has been cut down to the user's rights.
  if (MainMenuTolvane) CheckSoftware_Granting(MainMenuTolvane);
  if (pnlRibbon) pnlRibbon->show();
  return true;
}

bool TSecurity::ValidateUser(const QString& sUsername, const QString& spass) {
  TDMMain& d = dm();
  TADOQuery q;
  // Names are unique regardless of case, so at most one row matches.
  d.MainADOFun.FillADOQuery(q,
                            QStringLiteral("SELECT UserID, UserName, Password FROM tbl_Users "
                                           "WHERE lower(UserName) = lower(:name)"),
                            d.MainADOConnection, {{QStringLiteral("name"), sUsername}});
  if (q.IsEmpty()) return false;
  const TFieldValue stored = q.FieldByName(QStringLiteral("Password"));
  // An account whose password is NULL cannot log in, not even with an empty one. The user fields
  // are set only below this test, so a failed attempt leaves the earlier values.
  if (stored.IsNull() || stored.AsString() != GeneratePASS(spass)) return false;
  // Taken from the table, not from what was typed: typing "ALI" for a user stored as "Ali" gives
  // "Ali".
  sUSER_NAME = q.FieldByName(QStringLiteral("UserName")).AsString();
  sUSER_ID = q.FieldByName(QStringLiteral("UserID")).AsString();
  return true;
}

bool TSecurity::ViewGranted(const std::optional<TUserRoleRow>& row) {
  // Rows only restrict: a user without one for the role has full access.
  if (!row) return true;
  // A role without separate rights is denied by any restriction row.
  if (!row->IsModify) return false;
  // With IsModify set, View_Grant 0 refuses, while 1 or NULL grants.
  return row->View_Grant.value_or(true);
}

bool TSecurity::ModifyGranted(const std::optional<TUserRoleRow>& row, TGrant_Detail grand) {
  if (!row) return true;
  switch (grand) {
    case gdView: return true;
    // Here NULL refuses, the opposite of the view right. A row with New_Grant 1 and the other two
    // NULL lets the user add but not edit or delete.
    case gdNew: return row->New_Grant.value_or(false);
    case gdEdit: return row->Edit_Grant.value_or(false);
    case gdDelete: return row->Delete_Grant.value_or(false);
  }
  return true;
}

QString TSecurity::RefusalText(TGrant_Detail grand) {
  switch (grand) {
    case gdNew: return QString::fromUtf8(kMsgNoNew);
    case gdEdit: return QString::fromUtf8(kMsgNoEdit);
    case gdDelete: return QString::fromUtf8(kMsgNoDelete);
    case gdView: break;
  }
  return QString::fromUtf8(kMsgNoUse);
}

std::optional<TUserRoleRow> TSecurity::userRoleRow(int tag) {
  TDMMain& d = dm();
  TADOQuery q;
  d.MainADOFun.FillADOQuery(q, kRowSelect + QStringLiteral(" AND UR.RoleID = :tag"), d.MainADOConnection,
                            {{QStringLiteral("uid"), userIDValue()}, {QStringLiteral("tag"), tag}});
  // No row is passed on as an empty optional, which both rule methods read as unrestricted.
  if (q.IsEmpty()) return std::nullopt;
  return rowOf(q);
}

QHash<int, TUserRoleRow> TSecurity::userRoleRows() {
  TDMMain& d = dm();
  TADOQuery q;
  d.MainADOFun.FillADOQuery(q, kRowSelect, d.MainADOConnection, {{QStringLiteral("uid"), userIDValue()}});
  QHash<int, TUserRoleRow> rows;
  // Keyed by role tag; should a role come twice, the row read last stays.
  for (q.First(); !q.Eof(); q.Next()) rows.insert(int(q.FieldByName(QStringLiteral("RoleID")).AsInteger()), rowOf(q));
  return rows;
}

bool TSecurity::Check_Grant(const QString& sTAG, bool bShowAlarm) {
  const int tag = SecurityIntValue(sTAG);
  if (tag == 0) return true;
  // Queried afresh on each call, so a right changed during the session takes effect at the next
  // check.
  const bool granted = ViewGranted(userRoleRow(tag));
  if (!granted && bShowAlarm) MessageService::answerer().alarm(QString::fromUtf8(kMsgNoUse), ErrorMsg, false);
  return granted;
}

bool TSecurity::Check_Grant_Modify(const QString& sTAG, TGrant_Detail grand, bool bShowAlarm) {
  const int tag = SecurityIntValue(sTAG);
  // Viewing is not judged here but by Check_Grant, so this returns true even where viewing is
  // refused.
  if (tag == 0 || grand == gdView) return true;
  const bool granted = ModifyGranted(userRoleRow(tag), grand);
  if (!granted && bShowAlarm) MessageService::answerer().alarm(RefusalText(grand), ErrorMsg, false);
  return granted;
}

bool TSecurity::Check_Grant_Change(const QString& sTAG, TGrant_Detail grand, bool bShowAlarm) {
  // The view right comes first and && stops at a refusal, so the user sees one alarm at most and
  // the second query is skipped.
  return Check_Grant(sTAG, bShowAlarm) && Check_Grant_Modify(sTAG, grand, bShowAlarm);
}

// The mapping follows no formula, for example 4 gives 1004 but 5 gives 1013. Code 13 and other
// unlisted codes give 0, the tag that the checks grant without a query.
int TSecurity::GET_FactorsTAG(int iFactorTitleCode) {
  switch (iFactorTitleCode) {
    case 1: return 1001;
    case 2: return 1002;
    case 3: return 1003;
    case 4: return 1004;
    case 5: return 1013;
    case 6: return 3002;
    case 7: return 3003;
    case 8: return 3005;
    case 9: return 3006;
    case 10: return 1005;
    case 11: return 3004;
    case 12: return 3010;
    case 14: return 3009;
    case 15: return 3007;
    case 16: return 3008;
    default: return 0;
  }
}

QString TSecurity::GET_UserNameByUserID(const QString& sUserID) {
  bool ok = false;
  // Converted here rather than by SecurityIntValue, which would raise; a text that is no number
  // just yields an empty name.
  const int id = sUserID.trimmed().toInt(&ok);
  if (!ok) return QString();  // empty, blank, or no user could have it
  TDMMain& d = dm();
  TADOQuery q;
  d.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT UserName FROM tbl_Users WHERE UserID = :id"),
                            d.MainADOConnection, {{QStringLiteral("id"), id}});
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("UserName")).AsString();
}

int TSecurity::MenuTag(const QAction* entry) {
  const QVariant v = entry->property("Tag");
  // An action that never had the property set counts as tag 0.
  return v.isValid() ? v.toInt() : 0;
}

namespace {
// The entries of one drop-down and, through their sub-menus, every level below.
void filterLevel(QMenu* menu, int level, const std::function<bool(int tag)>& granted) {
  menu->setLayoutDirection(Qt::RightToLeft);
  for (QAction* entry : menu->actions()) {
    if (entry->isSeparator()) continue;
    const bool g = granted(TSecurity::MenuTag(entry));
    // an entry of the first drop-down disabled in the design stays disabled
    const bool wasEnabled = entry->isEnabled();
    entry->setVisible(g);
    // Level 2 is the drop-down straight below the bar. A granted entry found disabled there stays
    // disabled, while at level 3 and deeper it is enabled.
    entry->setEnabled(level == 2 ? wasEnabled && g : g);
    if (QMenu* sub = entry->menu()) filterLevel(sub, level + 1, granted);
  }
}
}  // namespace

void TSecurity::FilterMenu(QMenuBar* MainMenue, const std::function<bool(int tag)>& granted) {
  if (!MainMenue) return;
  // Hiding an action also disables it in Qt, so the enabled state is always
  // set after the visibility.
  for (QAction* top : MainMenue->actions()) {
    if (top->isSeparator()) continue;
    const bool g1 = granted(MenuTag(top));
    top->setVisible(g1);
    top->setEnabled(g1);
    if (QMenu* m1 = top->menu()) filterLevel(m1, 2, granted);
  }
  MainMenue->setLayoutDirection(Qt::RightToLeft);
}

void TSecurity::CheckSoftware_Granting(QMenuBar* MainMenue) {
  // One query for the whole menu rather than one per entry.
  const QHash<int, TUserRoleRow> rows = userRoleRows();
  // Capturing the rows by reference works because FilterMenu calls the function only while it runs
  // and does not keep it.
  FilterMenu(MainMenue, [&rows](int tag) {
    if (tag == 0) return true;
    const auto it = rows.constFind(tag);
    // A tag absent from the hash becomes an empty optional, so the menu follows the same rule as a
    // single Check_Grant.
    return ViewGranted(it == rows.constEnd() ? std::nullopt : std::optional<TUserRoleRow>(*it));
  });
}

TGrant_Detail GrantOf(TEntityOperation op) {
  switch (op) {
    case TEntityOperation::Add: return gdNew;
    case TEntityOperation::Edit: return gdEdit;
    case TEntityOperation::Delete: return gdDelete;
  }
  // A value outside the three operations is treated as an edit, so it still needs a right.
  return gdEdit;
}
