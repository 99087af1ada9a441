/*
 * Builds the dialog in which a new password is typed twice, and lets it be confirmed only when the
 * password passes TUsers::ValidatePass and both boxes agree. The dialog stores nothing: TUsers
 * fills in the user's name, runs it, then reads bResult and edPass to write the hash.
 */
#include "security/TfrmChangePassword.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "controls/TEditBox.h"
#include "forms/FormStyle.h"
#include "forms/WindowLook.h"
#include "gui/MessageService.h"
#include "security/RetypeBox.h"
#include "security/TUsers.h"

namespace {
QPixmap headerPicture() {
  QPixmap pm(360, 64);
  QPainter p(&pm);
  QLinearGradient g(0, 0, pm.width(), 0);
  g.setColorAt(0, QColor(0x00, 0x40, 0x80));
  g.setColorAt(1, QColor(0x00, 0x80, 0xC0));
  p.fillRect(pm.rect(), g);
  // a padlock
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 4));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse.
  // Its ends lie at y = 23 (10 plus half of 26), just above the body that starts at 24, and both
  // shapes are centred on x = 320.
  p.drawArc(QRect(pm.width() - 52, 10, 24, 26), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRect(pm.width() - 58, 24, 36, 28), 4, 4);
  return pm;
}
}  // namespace

TfrmChangePassword::TfrmChangePassword(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmChangePassword"));
  setWindowTitle(QStringLiteral("تغییر رمز عبور"));
  imgHeader = new QLabel(pnlMain);
  imgHeader->setPixmap(headerPicture());
  // The 360-pixel picture stretches to the dialog's width, while the fixed height equals its own
  // 64 pixels.
  imgHeader->setScaledContents(true);
  imgHeader->setFixedHeight(64);
  Body()->addWidget(imgHeader);

  auto* form = new QFormLayout;
  lblUsers = new QLabel(QStringLiteral("نام کاربری :"), pnlMain);
  cmboUsers = new QComboBox(pnlMain);
  cmboUsers->setObjectName(QStringLiteral("cmboUsers"));
  cmboUsers->setEnabled(false);
  // disabled, the user's name stays readable (no grey face under grey text)
  WindowLook::readableWhenDisabled(cmboUsers);
  lblPass = new QLabel(QStringLiteral("رمز ورود :"), pnlMain);
  edPass = new TEditBox(pnlMain);
  edPass->setObjectName(QStringLiteral("edPass"));
  edPass->setEchoMode(QLineEdit::Password);
  lblPassTekrar = new QLabel(QStringLiteral("تکرار رمز :"), pnlMain);
  edPassTekrar = new TEditBox(pnlMain);
  edPassTekrar->setObjectName(QStringLiteral("edPassTekrar"));
  edPassTekrar->setEchoMode(QLineEdit::Password);
  form->addRow(lblUsers, cmboUsers);
  form->addRow(lblPass, edPass);
  form->addRow(lblPassTekrar, edPassTekrar);
  Body()->addLayout(form);
  edPass->setFocus();
}

void TfrmChangePassword::btnOKClick() {
  if (!TUsers::ValidatePass(edPass->text())) {
    RetypeBox(edPass);
    return;
  }
  // The texts are compared as typed, without trimming, so "abcde" and "abcde " are refused as
  // different although ValidatePass accepts either.
  if (edPass->text() != edPassTekrar->text()) {
    MessageService::answerer().alarm(TUsers::MsgPassRepeat(), ErrorMsg, false);
    RetypeBox(edPassTekrar);
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
