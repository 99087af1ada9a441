/*
 * Lets the operator pick a user from a grid over tbl_Users, narrowed as text is typed against
 * UserName, and leaves the choice in two public strings.
 */
#include "filter/TfrmSearchUser.h"

#include <QLabel>
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

namespace {
const char* const kSelect = "SELECT UserID, FullName, UserName FROM tbl_Users";
}

TfrmSearchUser::TfrmSearchUser(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی کاربر"));
  DBGridSearch->SetColumns({{QString(), QString(), 0},
                            {QStringLiteral("UserName"), QStringLiteral("نام کاربری"), 150},
                            {QStringLiteral("FullName"), QStringLiteral("عنوان کامل"), 156}});
}

void TfrmSearchUser::FormShow() {
  TfrmBaseSearch::FormShow();
  OpenList(QLatin1String(kSelect) + QStringLiteral(" ORDER BY UserID"));
}

void TfrmSearchUser::edSearchChange() {
  // A change of the box while the form is hidden runs no query; FormShow opens the full list
  // itself.
  if (!isVisible()) return;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("UserName"), edSearch->Value());
  OpenList(QLatin1String(kSelect) + QStringLiteral(" WHERE ") + c.sql + QStringLiteral(" ORDER BY UserID"), c.params);
}

void TfrmSearchUser::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  // Without an open list or a current row both strings become empty, so no earlier choice stays
  // behind.
  const bool row = ADOQList.Active() && !ADOQList.Eof();
  sUserID = row ? ADOQList.FieldByName(QStringLiteral("UserID")).AsString() : QString();
  sUserName = row ? ADOQList.FieldByName(QStringLiteral("UserName")).AsString() : QString();
}
