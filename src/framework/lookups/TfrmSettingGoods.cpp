/*
 * Builds a modal one-question dialog in the base dialog's body: a notice above three radio buttons
 * whose group ids 0 to 2 are the answer. The constructor preselects id 1, so ItemIndex has a
 * checked button to report from the start. ChooseLevel runs the dialog and lets bResult decide
 * between that id and -1.
 */
#include "lookups/TfrmSettingGoods.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "forms/FormStyle.h"

TfrmSettingGoods::TfrmSettingGoods(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmSettingGoods"));
  // the desktop gives every window a title bar: it names the choice, not the program
  setWindowTitle(QStringLiteral("سطوح گروه بندی کالـا"));
  btnCancel->hide();
  btnOK->setText(QStringLiteral("ثبت تغییرات"));

  lblHeader = new QLabel(QStringLiteral("تعیین تعداد سطح های گروه بندی بعد از تعریف کالـاها قابل تغییر نمی باشد"), this);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setAlignment(Qt::AlignCenter);
  lblHeader->setWordWrap(true);
  lblHeader->setStyleSheet(QStringLiteral("color: white; background-color: #008080; padding: 8px;"));
  lblHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 14, true));
  Body()->addWidget(lblHeader);

  auto* box = new QGroupBox(QStringLiteral("سطوح گروه بندی کالـا"), this);
  box->setObjectName(QStringLiteral("rdgGoodsLevel"));
  auto* grid = new QGridLayout(box);
  rdgGoodsLevel = new QButtonGroup(this);
  const QString items[3] = {QStringLiteral("دو سطح"), QStringLiteral("سه سطح"), QStringLiteral("چهار سطح")};
  for (int i = 0; i < 3; ++i) {
    rdoLevel[i] = new QRadioButton(items[i], box);
    // The explicit id i lets checkedId() return the item index directly; ids assigned by the group
    // itself would be negative.
    rdgGoodsLevel->addButton(rdoLevel[i], i);
    grid->addWidget(rdoLevel[i], 0, i);
  }
  Body()->addWidget(box);
  SetItemIndex(1);
}

int TfrmSettingGoods::ItemIndex() const { return rdgGoodsLevel->checkedId(); }

void TfrmSettingGoods::SetItemIndex(int index) {
  // An index outside 0 to 2 leaves the current choice as it was.
  if (index >= 0 && index < 3) rdoLevel[index]->setChecked(true);
}

int TfrmSettingGoods::ChooseLevel() {
  TfrmSettingGoods frm;
  frm.exec();
  // A button is checked even when the dialog is just closed, so the id alone proves nothing:
  // confirming the untouched dialog gives 1, closing it gives -1.
  return frm.bResult ? frm.ItemIndex() : -1;
}
