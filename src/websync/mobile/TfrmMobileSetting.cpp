#include "mobile/TfrmMobileSetting.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <QUrl>

#include "controls/TEditBox.h"
#include "forms/FormStyle.h"
#include "gui/Bidi.h"
#include "gui/MessageService.h"

TfrmMobileSetting* frmMobileSetting = nullptr;

namespace {
// An address inside a Persian sentence: one left-to-right run that a line
// never breaks (a word joiner after each of its characters).
QString wholeAddress(const QString& address) {
  QString joined;
  for (const QChar c : address) {
    joined += c;
    joined += QChar(0x2060);
  }
  joined.chop(1);
  return Bidi::isolateLtr(joined);
}
}  // namespace

const QString TfrmMobileSetting::kMsgBadAddress = QStringLiteral("آدرس سرور معتبر نیست؛ آن را مانند ") +
                                                  wholeAddress(QStringLiteral("192.168.1.10")) + QStringLiteral(" یا ") +
                                                  wholeAddress(QStringLiteral("https://reports.example.com")) +
                                                  QStringLiteral(" وارد نمایید");

QString TfrmMobileSetting::MsgNoAnswer(const QString& url) {
  return QStringLiteral("سروری در نشانی ") + wholeAddress(url) +
         QStringLiteral(" پاسخ نمی دهد. تنظیمات با همین نشانی ذخیره شود؟");
}

TfrmMobileSetting::TfrmMobileSetting(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMobileSetting"));
  setWindowTitle(QStringLiteral("تنظیمات اتصال"));
  setFixedSize(680, 250);

  pnlHeader = new QLabel(QStringLiteral("تنظیمات اتصال"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(48);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(pnlHeader, QColor(0x26, 0x32, 0x38));
  FormStyle::setTextColor(pnlHeader, Qt::white);

  const QFont font = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16);
  lblIP = new QLabel(QStringLiteral(" آی پی سرور:"), this);
  edIP = new QLineEdit(this);
  edIP->setObjectName(QStringLiteral("edIP"));
  lblPort = new QLabel(QStringLiteral(" پورت:"), this);
  edPort = new TEditBox(this);
  edPort->setObjectName(QStringLiteral("edPort"));
  edPort->SetVar(Int);
  edPort->SetTag(10);
  edPort->SetMaxLength(10);
  edPort->SetValue(QStringLiteral("0"));
  edPort->setFixedWidth(120);
  lblPort->setBuddy(edPort);  // names the box in what it says
  for (QWidget* w : {static_cast<QWidget*>(lblIP), static_cast<QWidget*>(edIP), static_cast<QWidget*>(lblPort),
                     static_cast<QWidget*>(edPort)})
    w->setFont(font);
  edIP->setFixedHeight(36);
  edIP->setMinimumWidth(300);  // a whole address with its scheme shows
  edPort->setFixedHeight(36);
  // the dialog is right to left like the others; inside their boxes an
  // address and a port read left to right
  edIP->setLayoutDirection(Qt::LeftToRight);
  edPort->setLayoutDirection(Qt::LeftToRight);

  // each label before its own box, the port's set apart from the address
  auto* fields = new QHBoxLayout;
  fields->setContentsMargins(16, 16, 16, 8);
  fields->setSpacing(8);
  fields->addWidget(lblIP);
  fields->addWidget(edIP, 1);
  fields->addSpacing(24);
  fields->addWidget(lblPort);
  fields->addWidget(edPort);
  Body()->addWidget(pnlHeader);
  Body()->addLayout(fields);
  Body()->addStretch(1);
  setTabOrder(edIP, edPort);
}

bool TfrmMobileSetting::ServerUrl(const QString& address, const QString& port, QString* url, QString* error,
                                  bool* portAtFault) {
  auto fail = [&](const QString& why, bool atPort) {
    if (error) *error = why;
    if (portAtFault) *portAtFault = atPort;
    return false;
  };
  QString a = address.trimmed();
  const QString p = port.trimmed();
  if (a.isEmpty() || p.isEmpty()) return fail(kMsgEmpty, !a.isEmpty());
  while (a.endsWith(QLatin1Char('/'))) a.chop(1);
  // a bare address is the service's plain web address
  if (!a.isEmpty() && !a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  const QUrl u(a, QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  if (!u.isValid() || a.endsWith(QLatin1Char(':')) || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty() ||
      u.port() != -1 || !u.path().isEmpty() || u.hasQuery() || u.hasFragment() || !u.userInfo().isEmpty())
    return fail(kMsgBadAddress, false);
  bool ok = false;
  const int number = p.toInt(&ok);
  bool digits = true;
  for (const QChar c : p) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digits || !ok || number < 1 || number > 65535) return fail(kMsgBadPort, true);
  if (url) *url = a + QLatin1Char(':') + QString::number(number);
  return true;
}

bool TfrmMobileSetting::Answers(const QString& url, int timeoutMs) {
  const QUrl u(url);
  if (u.host().isEmpty() || u.port() <= 0) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QTcpSocket socket;
  socket.connectToHost(u.host(), quint16(u.port()));
  const bool ok = socket.waitForConnected(timeoutMs);
  socket.abort();
  QApplication::restoreOverrideCursor();
  return ok;
}

void TfrmMobileSetting::btnOKClick() {
  QString why, url;
  bool atPort = false;
  if (!ServerUrl(edIP->text(), edPort->text(), &url, &why, &atPort)) {
    MessageService::alarm(why, ErrorMsg);
    if (atPort)
      edPort->setFocus();
    else
      edIP->setFocus();
    return;
  }
  // a mistyped port is said now, not found later as a dead connection; a
  // server that is down for a while may still be stored
  if (!Answers(url, kAnswerTimeoutMs) && !MessageService::askDestructive(MsgNoAnswer(url))) {
    edPort->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
