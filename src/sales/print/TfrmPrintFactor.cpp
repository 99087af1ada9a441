#include "print/TfrmPrintFactor.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "print/TPrintFactor.h"

TfrmPrintFactor::TfrmPrintFactor(TPrintFactor* owner, QWidget* parent) : TfrmBaseDialog(parent), m_owner(owner) {
  NotAnEntryDialog();  // a print's choices: nothing typed here is stored
  setWindowTitle(QStringLiteral("چاپ فاکتور"));
  auto* form = new QFormLayout;
  edFormat = new TTolvanePNLValue(pnlMain);
  cmboPrinter = new QComboBox(pnlMain);
  cmboPrinter->addItems(QPrinterInfo::availablePrinterNames());
  if (cmboPrinter->count() > 0) cmboPrinter->setCurrentIndex(0);
  spnCopies = new QSpinBox(pnlMain);
  spnCopies->setRange(1, 99);
  spnCopies->setValue(1);
  form->addRow(QStringLiteral("انتخاب سربرگ :"), edFormat);
  form->addRow(QStringLiteral("انتخاب چاپگر :"), cmboPrinter);
  form->addRow(QStringLiteral("تعداد چاپ :"), spnCopies);
  Body()->addLayout(form);
  auto* buttons = new QHBoxLayout;
  btnPreview = new QPushButton(QStringLiteral("پیش نمایش"), pnlMain);
  btnPrint = new QPushButton(QStringLiteral("چاپ"), pnlMain);
  btnPDF = new QPushButton(QStringLiteral("انتقال"), pnlMain);
  for (QPushButton* b : {btnPreview, btnPrint, btnPDF}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  Body()->addLayout(buttons);
  btnOK->hide();
  btnCancel->setText(QStringLiteral("بازگشت"));
  actDesign = new QAction(QStringLiteral("طراحی فاکتور"), this);
  actDesign->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  addAction(actDesign);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(btnPreview, &QPushButton::clicked, this, [this] { Choose(acPreview); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { Choose(acPrint); });
  connect(btnPDF, &QPushButton::clicked, this, [this] { Choose(acPDF); });
  connect(actDesign, &QAction::triggered, this, [this] { Choose(acDesign); });
  connect(edFormat, &TTolvanePNLValue::OnClickSearchBtn, this, [this] {
    QString id, name;
    if (!m_owner->Show_SearchFactorPrintFormats(edFormat, id, name)) return;
    edFormat->sCodeValue = id;
    edFormat->edValue->setText(name);
  });
  resize(420, 220);
}

void TfrmPrintFactor::Choose(int action) {
  m_owner->ActionKind = TActionType(action);
  bResult = true;
  accept();
}
