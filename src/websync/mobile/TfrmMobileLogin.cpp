/*
 * Asks for a mobile number and a password and confirms only when both pass the checks. The number
 * is cleaned while it is typed, by a validator that turns other digits into 0-9 and refuses
 * everything else. OK runs ValidateInputs, which focuses the first field at fault and hands back
 * the message to show. NormalizeIranPhone is separate: nothing in the dialog calls it, so edPhone
 * keeps the number as typed.
 */
#include "mobile/TfrmMobileLogin.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "controls/TextLengthGuard.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "mobile/TMobile.h"

namespace {

// Digits only; Persian and Arabic-Indic digits typed on a Persian keyboard
// become 0-9. The length guard holds it to eleven.
class TPhoneValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // QValidator lets validate change the text in place, which is how the digits are converted.
  // Empty text is Acceptable, so the box can be cleared; ValidateInputs catches an empty number.
  State validate(QString& input, int&) const override {
    for (QChar& c : input) {
      const int d = c.digitValue();
      // digitValue is -1 for anything but a digit. The Persian five, U+06F5, gives 5 and becomes
      // '5'; ASCII digits are left alone.
      if (d >= 0 && c.unicode() > 0x7F) c = QChar(u'0' + d);
    }
    for (const QChar c : input)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    return Acceptable;
  }
};

}  // namespace

TfrmMobileLogin::TfrmMobileLogin(TMobile* mobile, QWidget* parent) : TfrmBaseDialog(parent), m_mobile(mobile) {
  NotAnEntryDialog();  // a login: nothing typed here is stored
  setObjectName(QStringLiteral("frmMobileLogin"));
  setWindowTitle(QStringLiteral("ورود / ثبت نام در سامانه"));
  setFixedSize(420, 300);

  pnlHeader = new QLabel(QStringLiteral("ورود / ثبت نام در سامانه"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(48);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(pnlHeader, QColor(0x26, 0x32, 0x38));
  FormStyle::setTextColor(pnlHeader, Qt::white);

  const QFont font = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16);
  lblPhone = new QLabel(QStringLiteral("موبایل:"), this);
  edPhone = new QLineEdit(this);
  edPhone->setObjectName(QStringLiteral("edPhone"));
  edPhone->setAlignment(Qt::AlignCenter);
  TextLengthGuard::Install(edPhone, 11, QStringLiteral("موبایل"), TextLengthGuard::Digits, new TPhoneValidator);
  edPhone->setLayoutDirection(Qt::LeftToRight);
  lblPassword = new QLabel(QStringLiteral("رمز عبور:"), this);
  edPassword = new QLineEdit(this);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  edPassword->setAlignment(Qt::AlignCenter);
  edPassword->setLayoutDirection(Qt::LeftToRight);
  for (QWidget* w : {static_cast<QWidget*>(lblPhone), static_cast<QWidget*>(edPhone),
                     static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(edPassword)})
    w->setFont(font);
  for (QLineEdit* e : {edPhone, edPassword}) e->setFixedHeight(36);

  auto* fields = new QGridLayout;
  fields->setContentsMargins(24, 16, 24, 8);
  fields->setHorizontalSpacing(12);
  fields->setVerticalSpacing(12);
  fields->addWidget(lblPhone, 0, 0);
  fields->addWidget(edPhone, 0, 1);
  fields->addWidget(lblPassword, 1, 0);
  fields->addWidget(edPassword, 1, 1);
  Body()->addWidget(pnlHeader);
  Body()->addLayout(fields);
  Body()->addStretch(1);
  setTabOrder(edPhone, edPassword);
}

void TfrmMobileLogin::FormShow() {
  TfrmBaseDialog::FormShow();
  // Opening the dialog already reports the user as not logged in, before anything is typed.
  if (m_mobile) m_mobile->SetStatusConn(scNotLogin);
  edPhone->setFocus();
}

QString TfrmMobileLogin::NormalizeIranPhone(const QString& APhone) {
  QString digits;
  // Drops spaces, dashes and the plus sign, but also Persian digits, which are not converted here.
  for (const QChar c : APhone)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  // "0098-912-345-6789" is now "00989123456789"; dropping four characters and putting "0" in front
  // gives "09123456789".
  if (digits.startsWith(QLatin1String("0098"))) return QLatin1Char('0') + digits.mid(4);
  if (digits.startsWith(QLatin1String("98"))) return QLatin1Char('0') + digits.mid(2);
  // Anything without a country code comes back as its bare digits, with no check of length; text
  // without digits gives an empty string.
  return digits;
}

void TfrmMobileLogin::ShowFieldError(QWidget* AControl) {
  AControl->setFocus();
  QApplication::beep();
}

bool TfrmMobileLogin::ValidateInputs(QString& AErrMsg) {
  AErrMsg.clear();
  const QString password = edPassword->text().trimmed();
  if (edPhone->text().trimmed().isEmpty()) {
    AErrMsg = QStringLiteral("لطفاً ایمیل یا شماره موبایل را وارد کنید.");
    ShowFieldError(edPhone);
    return false;
  }
  if (password.isEmpty()) {
    AErrMsg = QStringLiteral("رمز عبور را وارد کنید.");
    ShowFieldError(edPassword);
    return false;
  }
  // The length is that of the trimmed text, so "ab12 " counts as 4 and is refused. The box itself
  // keeps its spaces.
  if (password.size() <= 4) {
    AErrMsg = QStringLiteral("رمزعبور باید بیشتر از 4 رقم باشد!");
    ShowFieldError(edPassword);
    return false;
  }
  return true;
}

void TfrmMobileLogin::btnOKClick() {
  QString message;
  if (!ValidateInputs(message)) {
    MessageService::alarm(message, ErrorMsg);
    return;
  }
  // The base class confirms the dialog; the return above leaves it open with the typed text in
  // place.
  TfrmBaseDialog::btnOKClick();
}
