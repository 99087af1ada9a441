/*
 * Runs a non-modal entry dialog for one due date and amount, used both to add and to edit.
 * PrepareAdd or PrepareEdit sets the mode and the values, ShowBeside brings it up, and OK leaves
 * the decision to OnConfirm. No row is stored here; bEditMode only decides what follows an
 * accepted OK.
 */
#include "ras/TfrmInputCheck.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "ras/RasUi.h"

TfrmInputCheck::TfrmInputCheck(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("افزودن چک راس گیری"));
  setModal(false);
  pnlHeader = LedgerUi::TitlePanel(pnlMain, QStringLiteral("افزودن چک راس گیری"), QColor(0x40, 0x60, 0x90));
  Body()->addWidget(pnlHeader);

  auto* grid = new QGridLayout;
  edSarResid = RasUi::DateBox(pnlMain, "edSarResid");
  edMoney = LedgerUi::Edit(pnlMain, "edMoney", IntKama, 17);
  edMoney->setMinimumWidth(200);
  btnSearch = new QPushButton(QStringLiteral("..."), pnlMain);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setToolTip(QStringLiteral("جستجوی همه چک ها (فعال و غیر فعال)"));
  btnSearch->setFixedWidth(36);
  // Takes no focus, so Tab passes it by and a click leaves the cursor in the box being typed in.
  btnSearch->setFocusPolicy(Qt::NoFocus);
  auto* moneyRow = new QWidget(pnlMain);
  auto* ml = new QHBoxLayout(moneyRow);
  ml->setContentsMargins(0, 0, 0, 0);
  ml->addWidget(edMoney, 1);
  ml->addWidget(btnSearch);
  LedgerUi::Row(grid, 0, QStringLiteral(" تاریخ سررسید:"), edSarResid);
  LedgerUi::Row(grid, 1, QStringLiteral(" مبلغ چک:"), moneyRow);
  grid->setColumnStretch(1, 1);
  Body()->addLayout(grid);
  Body()->addStretch(1);
  btnOK->setFixedWidth(130);
  resize(420, 230);
  connect(btnSearch, &QPushButton::clicked, this, [this] {
    if (OnSearch) OnSearch();
  });
}

void TfrmInputCheck::PrepareAdd(const QString& sToday) {
  bEditMode = false;
  btnOK->setText(QStringLiteral(" افزودن (F2)"));
  edSarResid->SetDateValue(sToday);
  edMoney->SetValue(QString());
}

void TfrmInputCheck::PrepareEdit(const QString& sSarResid, const QString& sMoney) {
  bEditMode = true;
  btnOK->setText(QStringLiteral(" اصلاح (F2)"));
  edSarResid->SetDateValue(sSarResid);
  edMoney->SetValue(sMoney);
}

void TfrmInputCheck::ShowBeside() {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect desk = s->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1: on a desktop from 0 with width 1920,
    // right() is 1919 and a frame 420 wide goes to x = 1500.
    move(desk.right() - frameGeometry().width() + 1, desk.bottom() - frameGeometry().height() - 50);
  }
  show();
  raise();
  activateWindow();
  edSarResid->SetFocus();
}

void TfrmInputCheck::btnOKClick() {
  // With no OnConfirm, or when it refuses the row, the dialog keeps its values and bResult stays
  // as it was.
  if (!OnConfirm || !OnConfirm()) return;
  if (bEditMode) {
    TfrmBaseDialog::btnOKClick();
    return;
  }
  // Add mode passes over the base OK handling, so bResult is set by hand here.
  bResult = true;
  edSarResid->SetFocus();
}
