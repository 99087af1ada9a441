/*
 * Lists the storehouses by code, filters them by name and hands the chosen row to the caller in
 * sStoreCode and sStoreName. Showing, typing and choosing extend the base pop-up's steps.
 */
#include "forms/TfrmSearchStore.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

TfrmSearchStore::TfrmSearchStore(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی انبارها"));
  lblSearch->setText(QStringLiteral(" نام انبار:"));
  DBGridSearch->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد انبار")},
                            {QStringLiteral("CName"), QStringLiteral("نام انبار"), 242}});
}

void TfrmSearchStore::FormShow() {
  TfrmBaseSearch::FormShow();
  OpenList(QStringLiteral("SELECT Code, CName FROM tbl_StoreHouse ORDER BY Code"));
}

void TfrmSearchStore::edSearchChange() {
  if (!isVisible()) return;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), edSearch->Value(), QStringLiteral("pattern"));
  // The two-argument arg() fills both places in one pass, so a percent sign in the condition is
  // not taken for a place marker.
  OpenList(QStringLiteral("%1 WHERE %2 ORDER BY Code").arg(QStringLiteral("SELECT Code, CName FROM tbl_StoreHouse"), c.sql), c.params);
}

void TfrmSearchStore::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  // Without an active query both fields become empty, so no earlier choice remains.
  sStoreCode = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QString();
  sStoreName = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("CName")).AsString() : QString();
}
