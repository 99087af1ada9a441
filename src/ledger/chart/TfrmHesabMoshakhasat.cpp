/*
 * Builds a dialog for the region, check ceiling, commission and default price, together with the
 * pop-up that looks up a region in tbl_Manategh. The dialog runs no SQL of its own: the entered
 * values stay in its controls. Choosing a region copies the ID and the name from the pop-up's
 * current row into the region field.
 */
#include "chart/TfrmHesabMoshakhasat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/TextSearch.h"
#include "forms/FormStyle.h"
#include "gui/TGUI.h"

TfrmHesabMoshakhasat::TfrmHesabMoshakhasat(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("سایر مشخصات"));
  pnlHeader = new QLabel(QStringLiteral("سایر مشخصات"), pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(40);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(pnlHeader, QColor(Qt::gray));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  auto* grid = new QGridLayout;
  edMantaghePNL = new TTolvanePNLValue(pnlMain);
  edMantaghePNL->setObjectName(QStringLiteral("edMantaghePNL"));
  edEtebarCheck = LedgerUi::Edit(pnlMain, "edEtebarCheck", IntKama, 17);
  edPorsant = LedgerUi::Edit(pnlMain, "edPorsant", Float, 10);
  cmboPrice = LedgerUi::Combo(pnlMain, "cmboPrice",
                              {QStringLiteral("قیمت 1"), QStringLiteral("قیمت 2"), QStringLiteral("قیمت 3"),
                               QStringLiteral("قیمت 4"), QStringLiteral("قیمت 5")});
  LedgerUi::Row(grid, 0, QStringLiteral("منطقه :"), edMantaghePNL);
  LedgerUi::Row(grid, 1, QStringLiteral("سقف اعتبار چک :"), edEtebarCheck);
  grid->addWidget(new QLabel(QStringLiteral("(دریافتنی)"), pnlMain), 1, 2);
  LedgerUi::Row(grid, 2, QStringLiteral("درصد پورسانت :"), edPorsant);
  grid->addWidget(new QLabel(QStringLiteral("(پیش فرض در فاکتور)"), pnlMain), 2, 2);
  LedgerUi::Row(grid, 3, QStringLiteral("نوع قیمت در فاکتور :"), cmboPrice);
  grid->addWidget(new QLabel(QStringLiteral("(قیمت پیش فرض)"), pnlMain), 3, 2);
  Body()->addLayout(grid);
  btnOK->setText(QStringLiteral("ثبت اطلـاعات (F2)"));
  connect(edMantaghePNL, &TTolvanePNLValue::OnClickSearchBtn, this, &TfrmHesabMoshakhasat::edMantaghePNLClickSearchBtn);
}

void TfrmHesabMoshakhasat::edMantaghePNLClickSearchBtn() {
  // The pop-up lives on the stack and is destroyed when this slot returns, so its current row is
  // read before that.
  TfrmSearchMantghe search(this);
  TGUI::ShowSearchForm(&search, edMantaghePNL->edValue);
  // Closing the pop-up without a choice, or with an empty list, leaves the earlier region in
  // place.
  if (!search.bResult || search.ADOQList.IsEmpty()) return;
  // The ID and the displayed name are two separate values and must be set together, or the field
  // would show one region and hold the code of another.
  edMantaghePNL->sCodeValue = search.ADOQList.FieldByName(QStringLiteral("ID")).AsString();
  edMantaghePNL->edValue->SetValue(search.ADOQList.FieldByName(QStringLiteral("Mantaghe")).AsString());
}

TfrmSearchMantghe::TfrmSearchMantghe(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی مناطق"));
  DBGridSearch->SetColumns({{QStringLiteral("Ostan"), QStringLiteral("استان")},
                            {QStringLiteral("Shahr"), QStringLiteral("شهر")},
                            {QStringLiteral("Mantaghe"), QStringLiteral("مناطق"), 150}});
  resize(450, 335);
}

void TfrmSearchMantghe::FormShow() {
  TfrmBaseSearch::FormShow();
  // Opening starts with the full region list; edSearchChange replaces it with a filtered one.
  OpenList(QStringLiteral("SELECT * FROM tbl_Manategh ORDER BY ID"));
}

void TfrmSearchMantghe::edSearchChange() {
  // A text change before the window is visible runs no query.
  if (!isVisible()) return;
  // The condition and its parameters belong together, so c.sql has to be run with c.params.
  const auto c = TextSearch::contains(QStringLiteral("Mantaghe"), edSearch->Value());
  OpenList(QStringLiteral("SELECT * FROM tbl_Manategh WHERE ") + c.sql + QStringLiteral(" ORDER BY ID"), c.params);
}
