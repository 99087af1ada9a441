#include "forms/TfrmSearchCost.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/SearchText.h"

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
  if (!isVisible()) return;
  OpenList(QStringLiteral("SELECT Code, CName FROM tbl_CostCenter WHERE %1 ORDER BY Code")
               .arg(SearchText::condition(QStringLiteral("CName"), QStringLiteral("pattern"))),
           {{QStringLiteral(":pattern"), SearchText::containsPattern(edSearch->Value())}});
}

void TfrmSearchCost::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  const QString code = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QString();
  sCostCode = code.trimmed().isEmpty() ? QStringLiteral("0") : code;
  sCostName = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("CName")).AsString() : QString();
}
