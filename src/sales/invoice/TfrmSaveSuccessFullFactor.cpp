#include "invoice/TfrmSaveSuccessFullFactor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/KeyboardNav.h"

TfrmSaveSuccessFullFactor::TfrmSaveSuccessFullFactor(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("ثبت فاکتور"));
  auto* text = new QLabel(QStringLiteral("فاکتور با موفقیت ثبت شد"), pnlMain);
  text->setAlignment(Qt::AlignCenter);
  text->setStyleSheet(QStringLiteral("QLabel { font-size: 15pt; font-weight: bold; color: #008000; padding: 18px; }"));
  Body()->addWidget(text);
  btnOK->setText(QStringLiteral("تسویه فاکتور"));
  btnCancel->setText(QStringLiteral("تایید"));
  // a message, not an entry: nothing typed here to lose
  NotAnEntryDialog();
  // Enter presses the button with the focus: "تایید" as the dialog opens,
  // which reads the message and closes it
  KeyboardNav::addCommand(this, QStringLiteral("mnuEnter"), QStringLiteral("اینتر"),
                          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, Qt::WindowShortcut,
                          [this] { (btnOK->hasFocus() ? btnOK : btnCancel)->click(); });
  resize(380, 170);
}

void TfrmSaveSuccessFullFactor::FormShow() {
  TfrmBaseDialog::FormShow();
  // the button Enter presses shows the focus
  btnCancel->setFocus(Qt::OtherFocusReason);
}
