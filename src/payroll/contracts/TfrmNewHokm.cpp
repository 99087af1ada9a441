/*
 * Lays out the contract dialog from top to bottom: a header, the dates, number and picked values,
 * then two tabs with the item grids and the insurance values. The constructor loads no contract
 * and sets no grid models; that is left to the controller, through the public members. On
 * confirming, control runs from btnOKClick through the grids' open editors to OnConfirm, and
 * reaches the base dialog only after a true answer or when no callback is set.
 */
#include "contracts/TfrmNewHokm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "common/ValueGridModel.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"

namespace {

TTolvanePNLValue* picked(QWidget* parent, const char* name) {
  auto* p = new TTolvanePNLValue(parent);
  p->setObjectName(QLatin1String(name));
  p->setMinimumWidth(220);
  p->setFixedHeight(32);
  return p;
}

TEditDate2* dateBox(QWidget* parent, const char* name) {
  auto* d = new TEditDate2(parent);
  d->setObjectName(QLatin1String(name));
  // Turns off the date check on leaving the box, so the user can move on with an unfinished date;
  // THokm has its own messages for missing and invalid dates.
  d->SetCheckDateInExit(false);
  d->setFixedWidth(190);
  return d;
}

QTableView* itemsGrid(QWidget* parent, const char* name) {
  auto* g = new QTableView(parent);
  g->setObjectName(QLatin1String(name));
  TValueGridModel::StyleView(g);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

}  // namespace

TfrmNewHokm::TfrmNewHokm(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmNewHokm"));
  setWindowTitle(QStringLiteral("حکم حقوقی"));
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  btnOK->setText(QStringLiteral("ثبت حکم (F2)"));
  btnOK->setFixedWidth(150);

  pnlHeader = new QLabel(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(41);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QColor(0x2C, 0x6E, 0x9D));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  // dates, number and the picked values
  auto* top = new QWidget(pnlMain);
  auto* grid = new QGridLayout(top);
  grid->setHorizontalSpacing(10);
  edStartDate = dateBox(top, "edStartDate");
  edEndDate = dateBox(top, "edEndDate");
  edNumber = FormControls::Edit(top, "edNumber", Int, 10);
  // The user cannot type a number: the box starts at 0, and a new contract takes its number when
  // it is stored.
  edNumber->setReadOnly(true);
  edNumber->setFixedWidth(120);
  edNumber->setAlignment(Qt::AlignCenter);
  edNumber->SetValue(QStringLiteral("0"));
  edGharaddadKind = picked(top, "edGharaddadKind");
  edLocation = picked(top, "edLocation");
  edCost = picked(top, "edCost");
  edJob = picked(top, "edJob");
  // Each caption and its box take two columns, so the pairs start at 0, 2 and 4. Column 6 is the
  // first free one, and its stretch takes the spare width to keep the boxes together.
  FormControls::Row(grid, 0, QStringLiteral("تاریخ شروع :"), edStartDate, 0);
  FormControls::Row(grid, 0, QStringLiteral("تاریخ پایان :"), edEndDate, 2);
  FormControls::Row(grid, 0, QStringLiteral("شماره قرارداد :"), edNumber, 4);
  FormControls::Row(grid, 1, QStringLiteral("نوع استخدام :"), edGharaddadKind, 0);
  FormControls::Row(grid, 1, QStringLiteral("محل خدمت :"), edLocation, 2);
  FormControls::Row(grid, 2, QStringLiteral("مرکز هزینه :"), edCost, 0);
  FormControls::Row(grid, 2, QStringLiteral("شغل :"), edJob, 2);
  grid->setColumnStretch(6, 1);
  Body()->addWidget(top);

  PageControl = new QTabWidget(pnlMain);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));

  auto* pageItems = new QWidget(PageControl);
  auto* items = new QHBoxLayout(pageItems);
  gridMazaya = itemsGrid(pageItems, "gridMazaya");
  gridKosorat = itemsGrid(pageItems, "gridKosorat");
  items->addWidget(gridMazaya);
  items->addWidget(gridKosorat);
  PageControl->addTab(pageItems, QStringLiteral("حقوق و مزایا و کسورات"));

  auto* pageOther = new QWidget(PageControl);
  pageOther->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  auto* other = new QGridLayout(pageOther);
  edINS7 = FormControls::Edit(pageOther, "edINS7", Float, 10);
  edINS3 = FormControls::Edit(pageOther, "edINS3", Float, 10);
  edINS20 = FormControls::Edit(pageOther, "edINS20", Float, 10);
  for (TEditBox* e : {edINS7, edINS3, edINS20}) {
    e->setFixedWidth(120);
    e->setAlignment(Qt::AlignCenter);
  }
  // The entries get indexes 0, 1 and 2 in this order, so code that reads or sets the choice by
  // index depends on it.
  CmboKasrBimeAzMaliat = FormControls::Combo(pageOther, "CmboKasrBimeAzMaliat",
                                             {QStringLiteral("اعمال نشود"), QStringLiteral("کسر 2/7"),
                                              QStringLiteral("کسر 7/7")});
  CmboKasrBimeAzMaliat->setFixedWidth(160);
  FormControls::Row(other, 0, QStringLiteral("درصد سهم بیمه شده :"), edINS7);
  FormControls::Row(other, 1, QStringLiteral("درصد بیمه بیکاری :"), edINS3);
  FormControls::Row(other, 2, QStringLiteral("درصد سهم کارفرما :"), edINS20);
  FormControls::Row(other, 3, QStringLiteral("بخشنامه کسر بیمه از مالیات :"), CmboKasrBimeAzMaliat);
  other->setColumnStretch(2, 1);
  // The captions use rows 0 to 3, so the empty row 4 takes the spare height and the fields stay
  // together at the top.
  other->setRowStretch(4, 1);
  PageControl->addTab(pageOther, QStringLiteral("سایر اطلـاعات"));
  Body()->addWidget(PageControl, 1);

  PayrollStore::SizeWindow(this, 1000, 640);
}

// Both grids must be committed before OnConfirm runs, since the contract's items are stored from
// the scratch table that these grids edit.
void TfrmNewHokm::btnOKClick() {
  // a value still open in a grid's editor belongs to the contract
  TValueGridModel::CommitPending(gridMazaya);
  TValueGridModel::CommitPending(gridKosorat);
  // A false answer returns before the base handler, so the dialog stays open with its input. An
  // unset OnConfirm is skipped, because calling an empty std::function throws.
  if (OnConfirm && !OnConfirm()) return;
  TfrmBaseDialog::btnOKClick();
}
