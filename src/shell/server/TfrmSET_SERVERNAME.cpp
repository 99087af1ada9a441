/*
 * Asks for the server's IPv4 address, tests it, stores it and ends the program. FormShow puts the
 * stored address into the four boxes, and btnOKClick joins them again and takes the result through
 * a format check and a connection test before store. An empty or all-zero address skips both tests
 * and is stored as an empty string.
 */
#include "server/TfrmSET_SERVERNAME.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "launcher/ProgramEnd.h"
#include "server/UNetworkCheck.h"

namespace {
const char* kUnreachable = "سرور در دسترس نمی باشد";
const char* kBadFormat = "فرمت آدرس IP معتبر نمی باشد";
const char* kStored = "با موفقیت  به سرور متصل شد";
const char* kNotWritten = "آدرس سرور در فایل تنظیمات ذخیره نشد";
const char* kAlarm = "ممکن است IP آدرس سرور را به درستی وارد ننمودین!";
}  // namespace

TfrmSET_SERVERNAME::TfrmSET_SERVERNAME(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmSET_SERVERNAME"));
  setWindowTitle(QStringLiteral("اتصال به سرور"));
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("آدرس IP سرور :"), pnlMain);
  row->addWidget(caption);
  // The address reads left to right whatever the window's direction.
  auto* boxes = new QWidget(pnlMain);
  boxes->setLayoutDirection(Qt::LeftToRight);
  auto* boxRow = new QHBoxLayout(boxes);
  boxRow->setContentsMargins(0, 0, 0, 0);
  // Pointers to the four members let one loop create the boxes and still fill Edit1 to Edit4.
  TEditBox** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
  for (int i = 0; i < 4; ++i) {
    auto* e = new TEditBox(boxes);
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    e->SetMaxLength(3);
    e->setFixedWidth(56);
    e->setAlignment(Qt::AlignCenter);
    boxRow->addWidget(e);
    if (i < 3) boxRow->addWidget(new QLabel(QStringLiteral("."), boxes));
    *edits[i] = e;
  }
  row->addWidget(boxes);
  row->addStretch(1);
  Body()->addLayout(row);
  lbAlarm = new QLabel(QString::fromUtf8(kAlarm), pnlMain);
  lbAlarm->setObjectName(QStringLiteral("lbAlarm"));
  FormStyle::setTextColor(lbAlarm, Qt::red);
  lbAlarm->hide();
  Body()->addWidget(lbAlarm);
  // The tab order follows the address, left to right.
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
}

QString TfrmSET_SERVERNAME::JoinedAddress() const {
  return QStringList{Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(),
                     Edit4->text().trimmed()}
      .join(QLatin1Char('.'));
}

void TfrmSET_SERVERNAME::LoadAddress() {
  uint8_t a = 0, b = 0, c = 0, d = 0;
  // The result is not needed, because the outputs are usable after a failure too: "10.20.abc.5"
  // shows 10, 20, 0, 0, and an empty setting shows four zeros.
  UNetworkCheck::TrySplitIPv4(TADO::_ReadSERVER_NAME(), a, b, c, d);
  Edit1->SetValue(QString::number(a));
  Edit2->SetValue(QString::number(b));
  Edit3->SetValue(QString::number(c));
  Edit4->SetValue(QString::number(d));
}

void TfrmSET_SERVERNAME::FormShow() {
  TfrmBaseDialog::FormShow();
  LoadAddress();
}

void TfrmSET_SERVERNAME::btnOKClick() {
  const QString address = JoinedAddress();
  if (address == QLatin1String("...") || address == QLatin1String("0.0.0.0")) {
    store(QString());  // this computer's own server
    return;
  }
  // An empty box, as in "10.0..5", returns false and gets this alarm. A value such as 300 leaves
  // the method as an exception instead.
  if (!UNetworkCheck::IsValidIPv4(address)) {
    MessageService::alarm(QString::fromUtf8(kBadFormat), ErrorMsg);
    Edit1->setFocus();
    return;
  }
  // Waits up to 800 ms for one connection to the configured port; the last 0 means no second port
  // is tried. On failure the dialog stays open for another attempt.
  if (!UNetworkCheck::IsHostReachable(address, 800, 32, 0)) {
    FormStyle::setBackground(this, Qt::red);
    MessageService::alarm(QString::fromUtf8(kUnreachable), ErrorMsg);
    return;
  }
  store(address);
}

void TfrmSET_SERVERNAME::store(const QString& address) {
  TADO::_WriteSERVER_Name(address);
  // A settings file that could not be written must not be reported as stored.
  if (TADO::_ReadSERVER_NAME() != address)
    throw Exception(QString::fromUtf8(kNotWritten), QStringLiteral("EInOutError"));
  // Reached only when the setting reads back exactly as written; the exception above leaves the
  // dialog open and the program running.
  FormStyle::setBackground(this, Qt::green);
  MessageService::alarm(QString::fromUtf8(kStored), InfoMsg);
  // The base handler is named explicitly, as a plain call would enter this class's btnOKClick and
  // start the checks and the storing again.
  TfrmBaseDialog::btnOKClick();
  ProgramEnd::Request();
}
