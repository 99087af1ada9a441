#include "regions/TfrmStateSearch.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

TfrmStateSearch::TfrmStateSearch(QWidget* parent) : TfrmBaseSearch(parent) {
  setObjectName(QStringLiteral("frmStateSearch"));
  setWindowTitle(QStringLiteral("جستجو استانها"));
  pnlHeader->setText(QStringLiteral("جستجو استانها"));
  DBGridSearch->SetColumns({{QStringLiteral("Ostan"), QStringLiteral(" استان ها"), 300}});
}

void TfrmStateSearch::openList(const QString& text) {
  QString sql = QStringLiteral("SELECT Ostan FROM tbl_Zone");
  SqlParams p;
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("Ostan"), text, QStringLiteral("pattern"));
    sql += QStringLiteral(" WHERE ") + c.sql;
    p = c.params;
  }
  OpenList(sql + QStringLiteral(" GROUP BY Ostan ORDER BY Ostan"), p);
}

void TfrmStateSearch::FormShow() {
  TfrmBaseSearch::FormShow();
  openList(QString());
}

void TfrmStateSearch::edSearchChange() {
  if (isVisible()) openList(edSearch->Value());
}

void TfrmStateSearch::popSelectClick() {
  if (!ADOQList.Active() || DBGridSearch->CurrentRecord() < 0) return;
  sOstan = ADOQList.Value(DBGridSearch->CurrentRecord(), ADOQList.FieldIndex(QStringLiteral("Ostan"))).toString();
  TfrmBaseSearch::popSelectClick();
}
