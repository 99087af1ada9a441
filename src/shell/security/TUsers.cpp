/*
 * Maintains the rows of tbl_Users and each user's rights rows in tbl_UserRoles. The list overrides
 * run the matching TBaseEntity step first, then work on the form: inserting reads its boxes, while
 * editing and deleting take the user's id from the current row of ADOQList. The password and
 * rights operations take ids instead and write straight to the database through exec. DMMain and
 * Security_OBJ must exist before either is needed, or an Exception is raised. A role without a row
 * for the user counts as granted, so a right is taken away by storing a row, and a role is granted
 * as a whole by deleting it.
 */
#include "security/TUsers.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "security/TfrmChangePassword.h"
#include "security/TfrmRoles_Detail.h"
#include "security/TfrmRoles_MainMenu.h"
#include "security/TfrmUsers.h"

namespace {
// The pointer is tested at each use, so a call made before the data module exists ends in an
// Exception instead of a null dereference.
TDMMain& dmm() {
  if (!DMMain) throw Exception(QStringLiteral("The data module does not exist"));
  return *DMMain;
}

TSecurity& security() {
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  return *Security_OBJ;
}

// Values travel as named parameters, so quotes in a typed name or mobile number cannot alter the
// statement.
void exec(const QString& sql, const SqlParams& params) {
  dmm().MainADOFun.ExecuteSQLCmd(sql, dmm().MainADOConnection, params);
}

// Shows the dialog for one user and stores the new password when confirmed.
bool askNewPassword(int userID, const QString& userName, QWidget* parent) {
  // The dialog is modal and lives on the stack, so its boxes can still be read after exec returns.
  // The combo box receives just this one name and stays disabled: the dialog shows whose password
  // changes, but userID alone decides which row is written.
  TfrmChangePassword dialog(parent);
  dialog.cmboUsers->addItem(userName);
  dialog.cmboUsers->setCurrentIndex(0);
  dialog.cmboUsers->setEnabled(false);
  dialog.exec();
  // A cancelled dialog answers false before anything is hashed or written. SetPassword_Admin
  // passes this answer on to its caller.
  if (!dialog.bResult) return false;
  const QString hash = security().GeneratePASS(dialog.edPass->text());
  // the dialog is closed: a refusal says nothing was recorded
  return RefusalMessage::Written(DbWork::Record, [&] {
    exec(QStringLiteral("UPDATE tbl_Users SET Password = :p WHERE UserID = :id"),
         {{QStringLiteral("p"), hash}, {QStringLiteral("id"), userID}});
  });
}

// Whether the change would take one of the roles he keeps from an
// administrator (the users window: nobody could give rights any more); says so
// when it would.
bool takesFromAdministrator(int userID, int tag) {
  // A tag matches a kept role either directly or as the entry above it, since denying the parent
  // would take the role as well. For example 9002 and 9 both find the users role, 8003 and 8 the
  // connection role. Any other tag leaves role null and answers false without a query.
  const TUsers::TAdministratorRole* role = nullptr;
  for (const TUsers::TAdministratorRole& r : TUsers::AdministratorRoles())
    if (tag == r.tag || tag == r.aboveTag) role = &r;
  if (!role) return false;
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 AS Found FROM tbl_Users WHERE UserID = :id AND ISADMIN = 1"),
                                dmm().MainADOConnection, {{QStringLiteral("id"), userID}});
  // No row means that the id is unknown or belongs to an ordinary user, from whom the right may be
  // taken.
  if (q.IsEmpty()) return false;
  MessageService::answerer().alarm(role->refusal(), ErrorMsg, false);
  return true;
}

QString roleTag() { return QString::number(TUsers::kRoleTag); }

// Gives the column name that UserGrant_Detail puts into its SQL text. A column cannot be a bound
// parameter, so the name has to come from these fixed literals and not from input.
const char* rightColumn(TGrant_Detail grant) {
  switch (grant) {
    case gdView: return "View_Grant";
    case gdNew: return "New_Grant";
    case gdEdit: return "Edit_Grant";
    case gdDelete: return "Delete_Grant";
  }
  // Reached only by a value outside the enumeration; the function must still return a column.
  return "View_Grant";
}
}  // namespace

TUsers::TUsers(QObject* parent) : TBaseEntity(parent) {}

QString TUsers::MsgPassEmpty() { return QStringLiteral("رمز نمی تواند خالی باشد"); }
QString TUsers::MsgPassLength() { return QStringLiteral("طول رمز باید  بیشتر از چهار عدد و کمتر از ده عدد باشد"); }
QString TUsers::MsgPassRepeat() { return QStringLiteral("تکرار رمز عبور را درست وارد نمایید"); }
QString TUsers::MsgUserNameTaken() { return QStringLiteral("این نام کاربری قبلا ثبت شده است"); }
QString TUsers::MsgUserNameEmpty() { return QStringLiteral("نام کاربری نمی تواند خالی باشد"); }
QString TUsers::MsgAdminKeepsUsers() {
  return QStringLiteral("تعریف کاربران و اختیارات آنها از مدیر سیستم گرفته نمی شود");
}
QString TUsers::MsgAdminKeepsConnection() {
  return QStringLiteral("تنظیمات اتصال پنل اندروید از مدیر سیستم گرفته نمی شود");
}

// One list drives two rules: InsertRow denies each tag in it to a new user, and
// takesFromAdministrator refuses to take the tag or its aboveTag from an administrator. A role
// added here gets both. The list is built at the first call and lives until the program ends, so
// the reference stays valid.
const QList<TUsers::TAdministratorRole>& TUsers::AdministratorRoles() {
  static const QList<TAdministratorRole> roles = {{kRoleTag, kMenuTag, &MsgAdminKeepsUsers},
                                                  {kConnectionTag, kPanelTag, &MsgAdminKeepsConnection}};
  return roles;
}

// ---------------------------------------------------------------- user list

bool TUsers::CheckAccessibility() {
  // The base check comes first and short-circuits, so the refusal about rights is shown only when
  // the base had no objection.
  return TBaseEntity::CheckAccessibility() && security().Check_Grant(roleTag(), true);
}

bool TUsers::CheckOperationAccess(TEntityOperation op) {
  // GrantOf turns the operation into the right to ask for, so adding, changing and deleting are
  // each checked against their own grant on role 9002.
  return TBaseEntity::CheckOperationAccess(op) && security().Check_Grant_Modify(roleTag(), GrantOf(op), true);
}

void TUsers::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // the password hashes stay in the database
  OpenList(QStringLiteral("SELECT UserID, UserName, FullName, Mobile, ISADMIN FROM tbl_Users ORDER BY UserID"));
}

void TUsers::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  auto* f = form<TfrmUsers>();
  const TADOQuery& q = f->ADOQList;
  f->edUserName->SetValue(q.FieldByName(QStringLiteral("UserName")).AsString());
  // The list query does not fetch Password, so there is no stored value to show. The box gets a
  // placeholder, which EditRow does not write.
  f->edPass->SetValue(TfrmUsers::PassPlaceholder());
  f->edFullName->SetValue(q.FieldByName(QStringLiteral("FullName")).AsString());
  f->edMobile->SetValue(q.FieldByName(QStringLiteral("Mobile")).AsString());
}

void TUsers::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // The name is checked for a new user only, because EditRow leaves UserName alone; checking on an
  // edit would find the user's own row and refuse it.
  if (DataEntryMode != tInsert) return;
  auto* f = form<TfrmUsers>();
  // blanks around a name are typing, not part of it: the login list shows names as stored
  const QString name = f->edUserName->Value().trimmed();
  if (name.isEmpty()) {
    MessageService::answerer().alarm(MsgUserNameEmpty(), ErrorMsg, false);
    f->edUserName->setFocus();
    bResalut = false;
    return;
  }
  // Both sides are lowered, so "Ali" is refused when "ali" exists. This check gives an early
  // message; a name taken between it and the insert is caught in InsertRow.
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 AS Found FROM tbl_Users WHERE lower(UserName) = lower(:n)"),
                                dmm().MainADOConnection, {{QStringLiteral("n"), name}});
  if (!q.IsEmpty()) {
    MessageService::answerer().alarm(MsgUserNameTaken(), ErrorMsg, false);
    f->edUserName->setFocus();
    bResalut = false;
  }
}

// Stores the user and the denied rights rows in one transaction, so that no other connection sees
// the new user before his restrictions. The advisory lock belongs to the transaction and is held
// until it ends, hence it is taken after t starts and before MAX(UserID) is read.
void TUsers::InsertRow() {
  TBaseEntity::InsertRow();
  auto* f = form<TfrmUsers>();
  const QString hash = security().GeneratePASS(f->edPass->text());
  TADOConnection& conn = dmm().MainADOConnection;
  TTransaction t(conn);
  // two computers adding users at once must not take the same id
  exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_Users'))"), {});
  try {
    // The new id is the highest one plus 1: ids 1, 2 and 5 give 6, and an empty table gives 1
    // through COALESCE. Without the lock two inserts could both read 5 and both try 6. ISADMIN is
    // written as 0, so this path does not create administrators.
    exec(QStringLiteral("INSERT INTO tbl_Users (UserID, UserName, Password, FullName, Mobile, ISADMIN) "
                        "SELECT COALESCE(MAX(UserID), 0) + 1, :name, :pass, :full, :mobile, 0 FROM tbl_Users"),
         {{QStringLiteral("name"), f->edUserName->Value().trimmed()},
          {QStringLiteral("pass"), hash},
          {QStringLiteral("full"), f->edFullName->Value()},
          {QStringLiteral("mobile"), f->edMobile->Value()}});
  } catch (const EDatabaseError& e) {
    // the name was taken by another computer since the check
    if (e.sqlState() == QLatin1String("23505")) throw Exception(MsgUserNameTaken());
    // Only 23505, PostgreSQL's unique violation, is reworded as a taken name; other database
    // errors go on unchanged.
    throw;
  }
  // a new user may not give himself rights, nor move the company's web panel,
  // until the administrator lets him
  QVariantList tags;
  // With the two roles listed, tags holds 9002 and 8003. The statement below unnests them into two
  // rows with all four grants 0, and finds the user by the same trimmed name that was just
  // inserted, because the generated id is not read back.
  for (const TAdministratorRole& r : AdministratorRoles()) tags << r.tag;
  exec(QStringLiteral("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                      "SELECT U.UserID, T.Tag, 0, 0, 0, 0 FROM tbl_Users AS U, unnest(:tags::integer[]) AS T(Tag) "
                      "WHERE U.UserName = :name"),
       {{QStringLiteral("tags"), tags}, {QStringLiteral("name"), f->edUserName->Value().trimmed()}});
  t.Commit();
}

void TUsers::EditRow() {
  TBaseEntity::EditRow();
  auto* f = form<TfrmUsers>();
  // the name and the password are not changed here
  exec(QStringLiteral("UPDATE tbl_Users SET FullName = :full, Mobile = :mobile WHERE UserID = :id"),
       {{QStringLiteral("full"), f->edFullName->Value()},
        {QStringLiteral("mobile"), f->edMobile->Value()},
        {QStringLiteral("id"), f->ADOQList.FieldByName(QStringLiteral("UserID")).AsInteger()}});
}

void TUsers::DeleteRow() {
  TBaseEntity::DeleteRow();
  auto* f = form<TfrmUsers>();
  // the user's rights rows go with it
  exec(QStringLiteral("DELETE FROM tbl_Users WHERE UserID = :id"),
       {{QStringLiteral("id"), f->ADOQList.FieldByName(QStringLiteral("UserID")).AsInteger()}});
}

void TUsers::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  auto* f = form<TfrmUsers>();
  // Name and password can be typed only while inserting, matching what EditRow writes. Focus
  // therefore starts in the full name when editing, as a disabled box cannot take it.
  const bool inserting = DataEntryMode == tInsert;
  for (QWidget* w : {static_cast<QWidget*>(f->edUserName), static_cast<QWidget*>(f->lblUserName),
                     static_cast<QWidget*>(f->edPass), static_cast<QWidget*>(f->lblPass)})
    w->setEnabled(inserting);
  if (inserting) f->edUserName->setFocus();
  else f->edFullName->setFocus();
}

// ---------------------------------------------------------------- passwords

bool TUsers::ValidatePass(const QString& sPass) {
  // Length is counted after trimming, the form in which passwords are hashed: " abcd " counts as 4
  // characters and is refused, although 6 were typed.
  const QString t = TSecurity::TrimBlanks(sPass);
  bool ok = true;
  if (t.isEmpty()) {
    MessageService::answerer().alarm(MsgPassEmpty(), ErrorMsg, false);
    ok = false;
  }
  if (t.size() < 5 || t.size() > 9) {
    MessageService::answerer().alarm(MsgPassLength(), ErrorMsg, false);
    ok = false;
  }
  return ok;
}

void TUsers::changePassword(const QString& sUserID) {
  // Text that is not an integer raises EConvertError here, before any query or dialog.
  const int id = SecurityIntValue(sUserID);
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT UserID, UserName FROM tbl_Users WHERE UserID = :id"),
                                dmm().MainADOConnection, {{QStringLiteral("id"), id}});
  if (q.IsEmpty()) return;  // the user is gone: nothing to change
  askNewPassword(id, q.FieldByName(QStringLiteral("UserName")).AsString(), nullptr);
}

bool TUsers::IsFirstStart() {
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT Password FROM tbl_Users WHERE ISADMIN = 1 ORDER BY UserID LIMIT 1"),
      dmm().MainADOConnection);
  // Looks at the administrator with the lowest UserID; a password of blanks counts as none.
  // Without any administrator the answer is false, so SetPassword_Admin lets the start go on
  // without asking.
  return !q.IsEmpty() && q.FieldByName(QStringLiteral("Password")).AsString().trimmed().isEmpty();
}

bool TUsers::SetPassword_Admin(QWidget* splash) {
  if (!IsFirstStart()) return true;
  if (splash) splash->close();
  TADOQuery q;
  // The same filter and order as in IsFirstStart, so the dialog is for the very administrator
  // found without a password.
  dmm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT UserID, UserName FROM tbl_Users WHERE ISADMIN = 1 ORDER BY UserID LIMIT 1"),
      dmm().MainADOConnection);
  return askNewPassword(int(q.FieldByName(QStringLiteral("UserID")).AsInteger()),
                        q.FieldByName(QStringLiteral("UserName")).AsString(), nullptr);
}

// ---------------------------------------------------------------- rights editor

bool TUsers::MayChangeRights() {
  return security().Check_Grant_Change(roleTag(), gdEdit, true);
}

void TUsers::UserRoles_Main(const QString& sUserID, const QString& UserName) {
  if (!MayChangeRights()) return;
  TfrmRoles_MainMenu window(this, sUserID, UserName, frmEntity);
  window.exec();
}

void TUsers::UserRole_Deatil(const QString& sUserID, const QString& sParentTAGID, const QString& sRoleParent) {
  if (!MayChangeRights()) return;
  TfrmRoles_Detail window(this, sUserID, sParentTAGID, sRoleParent);
  window.exec();
}

// The user is matched in the join condition, not in WHERE, so roles without a row for him still
// appear, with NULL in the UR columns. The caller binds :uid, and :parent too unless topLevel is
// true.
QString TUsers::RightsSql(bool topLevel) {
  return QStringLiteral(
             "SELECT UR.UserID, UR.RoleID, R.TagID, R.RoleName, R.IsModify, UR.View_Grant, UR.New_Grant, "
             "UR.Edit_Grant, UR.Delete_Grant FROM tbl_Roles AS R "
             "LEFT OUTER JOIN tbl_UserRoles AS UR ON UR.RoleID = R.TagID AND UR.UserID = :uid WHERE ") +
         (topLevel ? QStringLiteral("R.ParentTagID IS NULL") : QStringLiteral("R.ParentTagID = :parent")) +
         QStringLiteral(" ORDER BY R.Sort, R.TagID");
}

std::optional<TUserRoleRow> TUsers::RoleRowAt(const TADOQuery& q, int datasetRow) {
  if (datasetRow < 0 || datasetRow >= q.RecordCount()) return std::nullopt;
  const auto value = [&](const char* field) { return q.Value(datasetRow, q.FieldIndex(QLatin1String(field))); };
  // RoleID comes from the joined table, so NULL means that the user has no row on this role. That
  // differs from a row whose single grants are NULL, which become empty optionals below.
  if (value("RoleID").isNull()) return std::nullopt;
  const auto grant = [&](const char* field) -> std::optional<bool> {
    const QVariant v = value(field);
    if (v.isNull()) return std::nullopt;
    return v.toInt() != 0;
  };
  TUserRoleRow row;
  row.View_Grant = grant("View_Grant");
  row.New_Grant = grant("New_Grant");
  row.Edit_Grant = grant("Edit_Grant");
  row.Delete_Grant = grant("Delete_Grant");
  row.IsModify = value("IsModify").toInt() != 0;
  return row;
}

bool TUsers::RightShown(const TADOQuery& q, int datasetRow, TGrant_Detail grant) {
  const std::optional<TUserRoleRow> row = RoleRowAt(q, datasetRow);
  return grant == gdView ? TSecurity::ViewGranted(row) : TSecurity::ModifyGranted(row, grant);
}

// Reads IsModify from the dataset directly, since RoleRowAt returns nothing for a role without a
// user row and the flag would be lost.
bool TUsers::HasSeparateRights(const TADOQuery& q, int datasetRow) {
  return datasetRow >= 0 && datasetRow < q.RecordCount() &&
         q.Value(datasetRow, q.FieldIndex(QStringLiteral("IsModify"))).toInt() != 0;
}

void TUsers::UserGrant_Main(TGRANT grant, const QString& sUserID, const QString& sTAGID) {
  const int uid = SecurityIntValue(sUserID), tag = SecurityIntValue(sTAGID);
  // Only taking away is checked; granting cannot lock an administrator out.
  if (grant == gNotGrant && takesFromAdministrator(uid, tag)) return;
  const SqlParams p{{QStringLiteral("uid"), uid}, {QStringLiteral("tag"), tag}};
  // a refusal leaves the right as the window shows it
  RefusalMessage::Written(DbWork::Record, [&] {
    if (grant == gGrant) {
      exec(QStringLiteral("DELETE FROM tbl_UserRoles WHERE UserID = :uid AND RoleID = :tag"), p);
    } else {
      exec(QStringLiteral("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                          "VALUES (:uid, :tag, 0, 0, 0, 0) ON CONFLICT (UserID, RoleID) DO NOTHING"),
           p);
    }
  });
}

// Without a row the user has every right, so a full row is inserted before one column changes:
// denying gdEdit gives 1, 1, 0, 1. An existing row is kept by DO NOTHING: granting gdView on 0, 0,
// 0, 0 gives 1, 0, 0, 0. The transaction keeps the inserted row from standing without its update.
void TUsers::UserGrant_Detail(TGrant_Detail grant, const QString& sUserID, const QString& sTAGID, bool bGrant) {
  const int uid = SecurityIntValue(sUserID), tag = SecurityIntValue(sTAGID);
  if (!bGrant && takesFromAdministrator(uid, tag)) return;
  RefusalMessage::Written(DbWork::Record, [&] {
    TTransaction t(dmm().MainADOConnection);
    exec(QStringLiteral("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                        "VALUES (:uid, :tag, 1, 1, 1, 1) ON CONFLICT (UserID, RoleID) DO NOTHING"),
         {{QStringLiteral("uid"), uid}, {QStringLiteral("tag"), tag}});
    exec(QStringLiteral("UPDATE tbl_UserRoles SET %1 = :v WHERE UserID = :uid AND RoleID = :tag")
             .arg(QLatin1String(rightColumn(grant))),
         {{QStringLiteral("v"), bGrant ? 1 : 0}, {QStringLiteral("uid"), uid}, {QStringLiteral("tag"), tag}});
    t.Commit();
  });
}
