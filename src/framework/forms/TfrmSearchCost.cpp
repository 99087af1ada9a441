/*
 * Lists the cost centres by code, narrows them by name as the user types, and copies the chosen
 * row into sCostCode and sCostName. Both fields are filled after the base has closed the dialog,
 * so they are read once popSelectClick has returned.
 */
#include "forms/TfrmSearchCost.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

TfrmSearchCost::TfrmSearchCost(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی مراکز هزینه"));
  lblSearch->setText(QStringLiteral(" جستجو : "));
  DBGridSearch->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد")},
                            {QStringLiteral("CName"), QStringLiteral("نام مرکز هزینه"), 251}});
}

void TfrmSearchCost::FormShow() {
  TfrmBaseSearch::FormShow();
  OpenList(QStringLiteral("SELECT Code, CName FROM tbl_CostCenter ORDER BY Code"));
}

void TfrmSearchCost::edSearchChange() {
  // Changes made while hidden run no query; FormShow loads the full list at the next show.
  if (!isVisible()) return;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), edSearch->Value(), QStringLiteral("pattern"));
  OpenList(QStringLiteral("%1 WHERE %2 ORDER BY Code").arg(QStringLiteral("SELECT Code, CName FROM tbl_CostCenter"), c.sql), c.params);
}

void TfrmSearchCost::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  const QString code = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QString();
  // A code of spaces counts as blank and gives "0"; another code keeps its spaces.
  sCostCode = code.trimmed().isEmpty() ? QStringLiteral("0") : code;
  sCostName = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("CName")).AsString() : QString();
}
