#include "forms/TfrmSearchStore.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/SearchText.h"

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
  OpenList(QStringLiteral("SELECT Code, CName FROM tbl_StoreHouse WHERE %1 ORDER BY Code")
               .arg(SearchText::condition(QStringLiteral("CName"), QStringLiteral("pattern"))),
           {{QStringLiteral(":pattern"), SearchText::containsPattern(edSearch->Value())}});
}

void TfrmSearchStore::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  sStoreCode = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QString();
  sStoreName = ADOQList.Active() ? ADOQList.FieldByName(QStringLiteral("CName")).AsString() : QString();
}
