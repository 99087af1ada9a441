/*
 * Asks for a user and password and closes as confirmed only when TSecurity::ValidateUser accepts
 * them; that call also records the logged-in user. The constructor leaves cmboUsers empty, so it
 * has to be filled before FormShow can preselect the last user. Enter in the password box clicks
 * btnOK, so keyboard and mouse take the same path.
 */
#include "security/TfrmLogin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/TEditBox.h"
#include "db/TADO.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "security/RetypeBox.h"
#include "security/TSecurity.h"

TfrmLogin* frmLogin = nullptr;

// The security object is kept as a plain pointer and used without a null test, so it must be valid
// for as long as the dialog can be confirmed.
TfrmLogin::TfrmLogin(TSecurity* security, QWidget* parent) : TfrmBaseDialog(parent), m_security(security) {
  NotAnEntryDialog();  // a login: nothing typed here is stored
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("ورود"));
  auto* form = new QFormLayout;
  lblUsers = new QLabel(QStringLiteral("نام کاربری :"), pnlMain);
  cmboUsers = new QComboBox(pnlMain);
  cmboUsers->setObjectName(QStringLiteral("cmboUsers"));
  cmboUsers->setEditable(false);  // pick only
  cmboUsers->setMinimumWidth(220);
  lblPass = new QLabel(QStringLiteral("رمز ورود :"), pnlMain);
  edPass = new TEditBox(pnlMain);
  edPass->setObjectName(QStringLiteral("edPass"));
  edPass->setEchoMode(QLineEdit::Password);
  form->addRow(lblUsers, cmboUsers);
  form->addRow(lblPass, edPass);
  Body()->addLayout(form);

  btnOK->setText(QStringLiteral("ورود"));
  btnCancel->setText(QStringLiteral("خروج"));
  // Enter in the password box logs in rather than moving on
  KeyboardNav::addCommand(edPass, QStringLiteral("popLogin"), QStringLiteral("ورود"),
                          {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetShortcut, [this] { btnOK->click(); });
}

void TfrmLogin::FormShow() {
  TfrmBaseDialog::FormShow();
  const QString last = TADO::GET_Registray_StringValue(QStringLiteral("\\Tolvane"), QStringLiteral("LastUser"));
  const int i = cmboUsers->findText(last, Qt::MatchExactly);
  // findText gives -1 when the remembered name is not in the list, for instance after that user
  // was deleted; the current selection then stays.
  if (i >= 0) cmboUsers->setCurrentIndex(i);
  edPass->setFocus();
}

void TfrmLogin::btnOKClick() {
  if (m_security->ValidateUser(cmboUsers->currentText(), edPass->text())) {
    TfrmBaseDialog::btnOKClick();
    return;
  }
  // A refusal leaves the dialog unconfirmed, so the user can try again.
  MessageService::answerer().alarm(QStringLiteral("رمز ورود اشتباه است"), ErrorMsg, false);
  RetypeBox(edPass);
}
