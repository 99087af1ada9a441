/*
 * Collects the inputs for a schedule, shows the rows held in Rows and leaves the work to
 * callbacks: the calculate button runs OnCalc, OK runs OnSave. Neither callback gets arguments, so
 * its code has to take the inputs and rows from this form's members. After a change to Rows,
 * RowsChanged must be called to bring the table up to date.
 */
#include "ras/TfrmRasIntelligence.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "ras/RasUi.h"
#include "forms/FormStyle.h"
#include "ras/TRasRowsModel.h"

TfrmRasIntelligence::TfrmRasIntelligence(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("راس گیری هوشمند"));
  resize(760, 640);
  pnlHeader = LedgerUi::TitlePanel(pnlMain, QStringLiteral("راس گیری هوشمند"), QColor(0x40, 0x60, 0x90));
  Body()->addWidget(pnlHeader);

  auto* grid = new QGridLayout;
  edBaseDate = RasUi::DateBox(pnlMain, "edBaseDate");
  edTotalMoney = LedgerUi::Edit(pnlMain, "edTotalMoney", IntKama, 17);
  edCountChk = LedgerUi::Edit(pnlMain, "edCountChk", Int, 10);
  edRas = LedgerUi::Edit(pnlMain, "edRas", Int, 10);
  for (TEditBox* e : {edTotalMoney, edCountChk, edRas}) e->setMinimumWidth(200);
  btnCalc = new QPushButton(QStringLiteral("محاسبه تاریخ ها"), pnlMain);
  btnCalc->setObjectName(QStringLiteral("btnCalc"));
  btnCalc->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  btnCalc->setFixedHeight(40);
  LedgerUi::Row(grid, 0, QStringLiteral(" تاریخ مبنا:"), edBaseDate);
  LedgerUi::Row(grid, 1, QStringLiteral(" مبلغ کل:"), edTotalMoney);
  LedgerUi::Row(grid, 2, QStringLiteral(" تعداد چک:"), edCountChk);
  LedgerUi::Row(grid, 3, QStringLiteral(" راس (تعداد روز):"), edRas);
  grid->addWidget(btnCalc, 3, 2);
  // Column 3 holds no widget of this form and takes the spare width, so the boxes and the button
  // beside the last one stay together.
  grid->setColumnStretch(3, 1);
  Body()->addLayout(grid);

  lblNote = new QLabel(QStringLiteral(" ممکن است بین ۱ تا ۳ روز در راس وارد شده با راس نهایی اختلاف باشد."), pnlMain);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  FormStyle::setTextColor(lblNote, QColor(0x80, 0x00, 0x40));
  Body()->addWidget(lblNote);

  RowsModel = new TRasRowsModel(Rows, /*withJam=*/false, this);
  DBGridRows = new QTableView(pnlMain);
  DBGridRows->setObjectName(QStringLiteral("DBGridRows"));
  DBGridRows->setModel(RowsModel);
  DBGridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridRows->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridRows->verticalHeader()->hide();
  DBGridRows->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridRows->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridRows->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The row height follows the font, so this has to come after setFont: a font 20 pixels high
  // gives rows of 30.
  DBGridRows->verticalHeader()->setDefaultSectionSize(DBGridRows->fontMetrics().height() + 10);
  // Sorting is left to the model on a header click; the view's own sorting is not switched on.
  connect(DBGridRows->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { RowsModel->SortByTitle(c); });
  Body()->addWidget(DBGridRows, 1);

  btnOK->setText(QStringLiteral("افزودن یک لیست جدید (F2)"));
  btnOK->setFixedWidth(230);
  // OnCalc is looked up at the click, so it may be set after construction; while it is unset the
  // button does nothing.
  connect(btnCalc, &QPushButton::clicked, this, [this] { if (OnCalc) OnCalc(); });
}

void TfrmRasIntelligence::RowsChanged() { RowsModel->Reload(); }

// The base OK handling is not called, which is what keeps the window open. bResult is set before
// OnSave runs and does not depend on its outcome.
void TfrmRasIntelligence::btnOKClick() {
  bResult = true;
  if (OnSave) OnSave();
}
