/*
 * Shows the result of a connection test as an icon and one coloured sentence, with a single button
 * to close it. The constructor builds the box in its success state, and the caller uses SetKind to
 * switch it, before or while it is shown.
 */
#include "TfrmMovConnectDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

TfrmMovConnectDialog::TfrmMovConnectDialog(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovConnectDialog"));
  setWindowTitle(QStringLiteral("بررسی اتصال"));
  auto* row = new QHBoxLayout;
  Image1 = new QLabel(pnlMain);
  Image1->setObjectName(QStringLiteral("Image1"));
  lblMessage = new QLabel(pnlMain);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  lblMessage->setMinimumWidth(360);
  lblMessage->setAlignment(Qt::AlignCenter);
  row->addWidget(Image1);
  row->addWidget(lblMessage, 1);
  Body()->addLayout(row);
  // The base dialog's cancel button is only hidden, so code that refers to it still finds it.
  btnCancel->hide();
  btnOK->setText(QStringLiteral("تایید"));
  // a box with one button: Enter closes it as the button does
  KeyboardNav::addCommand(this, QStringLiteral("N3"), QStringLiteral("تایید"), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WindowShortcut, [this] { btnOK->click(); });
  // Comes last because SetKind writes to Image1 and lblMessage, which must exist by then.
  SetKind(tOK);
}

// Text, colour and icon are all set from one test, so they cannot disagree. Any kind other than
// tOK gets the failure look.
void TfrmMovConnectDialog::SetKind(TKind kind) {
  Kind = kind;
  const bool ok = kind == tOK;
  lblMessage->setText(ok ? QStringLiteral("با موفقیت به سرور متصل شد") : QStringLiteral("کلید خصوصی یا یکتا اشتباه است"));
  lblMessage->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ok ? QStringLiteral("#008040") : QStringLiteral("#800000")));
  const QIcon icon = QApplication::style()->standardIcon(ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical);
  Image1->setPixmap(icon.pixmap(64, 64));
}
