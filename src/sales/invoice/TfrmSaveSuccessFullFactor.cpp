#include "invoice/TfrmSaveSuccessFullFactor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSaveSuccessFullFactor::TfrmSaveSuccessFullFactor(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("ثبت فاکتور"));
  auto* text = new QLabel(QStringLiteral("فاکتور با موفقیت ثبت شد"), pnlMain);
  text->setAlignment(Qt::AlignCenter);
  text->setStyleSheet(QStringLiteral("QLabel { font-size: 15pt; font-weight: bold; color: #008000; padding: 18px; }"));
  Body()->addWidget(text);
  btnOK->setText(QStringLiteral("تسویه فاکتور"));
  btnCancel->setText(QStringLiteral("تایید"));
  resize(380, 170);
}
