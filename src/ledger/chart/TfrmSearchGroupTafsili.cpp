/*
 * Offers the groups with iType 1 in a pop-up and copies the chosen row's code and name into two
 * strings, so the caller need not read the query.
 */
#include "chart/TfrmSearchGroupTafsili.h"

#include <QLabel>

#include "controls/TDBGrid.h"

TfrmSearchGroupTafsili::TfrmSearchGroupTafsili(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی گروه تفصیلی ها"));
  DBGridSearch->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد گروه")},
                            {QStringLiteral("CName"), QStringLiteral("نام گروه"), 230}});
}

void TfrmSearchGroupTafsili::FormShow() {
  TfrmBaseSearch::FormShow();
  // its search box filters nothing
  OpenList(QStringLiteral("SELECT * FROM tbl_Second_Tafsili_Group WHERE iType = 1 ORDER BY Code"));
}

void TfrmSearchGroupTafsili::popSelectClick() {
  // The base call comes first, so that the false set below for an empty list is the final result.
  TfrmBaseSearch::popSelectClick();
  if (!ADOQList.Active() || ADOQList.IsEmpty()) {
    bResult = false;  // nothing to pick
    return;
  }
  sGroupCode = ADOQList.FieldByName(QStringLiteral("Code")).AsString();
  sGroupName = ADOQList.FieldByName(QStringLiteral("CName")).AsString();
}
