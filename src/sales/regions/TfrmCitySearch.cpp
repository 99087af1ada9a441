#include "regions/TfrmCitySearch.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

TfrmCitySearch::TfrmCitySearch(QWidget* parent) : TfrmBaseSearch(parent) {
  setObjectName(QStringLiteral("frmCitySearch"));
  setWindowTitle(QStringLiteral("جستجوی شهرها"));
  pnlHeader->setText(QStringLiteral("جستجوی شهرها"));
  DBGridSearch->SetColumns({{QStringLiteral("Shahr"), QStringLiteral(" شهرها"), 300},
                            {QStringLiteral("Ostan"), QStringLiteral("استان"), 0, false}});
}

void TfrmCitySearch::openList(const QString& text) {
  QString sql = QStringLiteral("SELECT Shahr, Ostan FROM tbl_Zone WHERE (1=1)");
  SqlParams p;
  if (!sSQLFilter.isEmpty()) p.add("ostan", sOstan);
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("Shahr"), text, QStringLiteral("pattern"));
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  OpenList(sql + sSQLFilter + QStringLiteral(" ORDER BY Ostan, Shahr"), p);
}

void TfrmCitySearch::FormShow() {
  TfrmBaseSearch::FormShow();
  // the province is bound, so a Persian name matches as typed
  sSQLFilter = sOstan.isEmpty() ? QString() : QStringLiteral(" AND Ostan = :ostan");
  openList(QString());
}

void TfrmCitySearch::edSearchChange() {
  if (isVisible()) openList(edSearch->Value());
}

void TfrmCitySearch::popSelectClick() {
  if (!ADOQList.Active() || DBGridSearch->CurrentRecord() < 0) return;
  sShahr = ADOQList.Value(DBGridSearch->CurrentRecord(), ADOQList.FieldIndex(QStringLiteral("Shahr"))).toString();
  TfrmBaseSearch::popSelectClick();
}
