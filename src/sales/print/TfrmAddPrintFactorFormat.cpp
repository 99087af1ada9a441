#include "print/TfrmAddPrintFactorFormat.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/TextLengthGuard.h"
#include "gui/MessageService.h"

TfrmAddPrintFactorFormat::TfrmAddPrintFactorFormat(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("قالب فاکتور"));
  auto* form = new QFormLayout;
  edBase = new QLineEdit(pnlMain);
  edBase->setReadOnly(true);
  edName = new QLineEdit(pnlMain);
  TextLengthGuard::Install(edName, 17);  // named by its caption
  form->addRow(QStringLiteral("سربرگ :"), edBase);
  form->addRow(QStringLiteral("نام قالب :"), edName);
  Body()->addLayout(form);
  btnOK->setText(QStringLiteral("ثبت (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
}

void TfrmAddPrintFactorFormat::btnOKClick() {
  if (edName->text().trimmed().isEmpty()) {
    MessageService::alarm(QStringLiteral("نام قالب را وارد نمایید"), ErrorMsg);
    edName->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
