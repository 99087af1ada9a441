#include "gui/TfrmAlarm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <functional>
#include <memory>

#include "sound/ToneService.h"

namespace {

QLabel* makeIcon(QWidget* parent, QStyle::StandardPixmap which, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(404 - 68 - 2, 20, 68, 71);
  l->setAlignment(Qt::AlignCenter);
  l->setPixmap(parent->style()->standardIcon(which).pixmap(64, 64));
  l->hide();
  return l;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  QFont f(QStringLiteral("Melody"));
  f.setPixelSize(15);
  f.setBold(true);
  b->setFont(f);
  b->resize(100, 40);
  // Enter presses the button that has the focus, as the box expects.
  b->setAutoDefault(true);
  return b;
}

}  // namespace

TfrmAlarm::TfrmAlarm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAlarm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setLayoutDirection(Qt::RightToLeft);
  setFixedSize(404, 176);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  QFont base(QStringLiteral("Tahoma"));
  base.setPixelSize(13);
  setFont(base);

  LbMessage = new QLabel(this);
  LbMessage->setObjectName(QStringLiteral("LbMessage"));
  LbMessage->setGeometry(0, 4, 341, 114);
  LbMessage->setContentsMargins(8, 0, 8, 0);
  LbMessage->setWordWrap(true);
  // beside the icon on the right, also for a short text (a plain AlignRight would flip to the left)
  LbMessage->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  LbMessage->setTextFormat(Qt::PlainText);
  QFont mf(QStringLiteral("Benyamin"));
  mf.setPixelSize(15);
  LbMessage->setFont(mf);

  imgInfo = makeIcon(this, QStyle::SP_MessageBoxInformation, "imgInfo");
  imgQuestion = makeIcon(this, QStyle::SP_MessageBoxQuestion, "imgQuestion");
  imgError = makeIcon(this, QStyle::SP_MessageBoxCritical, "imgError");
  imgWarning = makeIcon(this, QStyle::SP_MessageBoxWarning, "imgWarning");

  btnYes = makeButton(this, QStringLiteral("بلی"), "btnYes");
  btnCancel = makeButton(this, QStringLiteral("خير"), "btnCancel");
  btnOk = makeButton(this, QStringLiteral("تایید"), "btnOk");
  // right to left: Yes at the right, No beside it; OK in the middle
  btnYes->move(220, 126);
  btnCancel->move(90, 126);
  btnOk->move(152, 126);
  connect(btnYes, &QPushButton::clicked, this, &TfrmAlarm::btnYesClick);
  connect(btnOk, &QPushButton::clicked, this, &TfrmAlarm::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmAlarm::btnCancelClick);
  // Esc closes with the answer still False (QDialog's own Esc does the same).
  auto* close1 = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  close1->setObjectName(QStringLiteral("Close1"));
  connect(close1, &QShortcut::activated, this, &QDialog::reject);
}

QString TfrmAlarm::CaptionOf(TAlarmKind kind) {
  switch (kind) {
    case QuestionMsg:
    case Question_Cancel:
      return QStringLiteral("ســوال");
    case InfoMsg:
      return QStringLiteral("اطلاع");
    case ErrorMsg:
      return QStringLiteral("خطــــا");
    case WarrningMsg:
      return QStringLiteral("اخطـــار");
  }
  return QString();
}

void TfrmAlarm::SetMessage(const QString& text, TAlarmKind kind, bool cancelFocus) {
  bCancelFocuse = cancelFocus;
  LbMessage->setText(text);
  MsgKind = kind;
}

void TfrmAlarm::ConfigureByKind() {
  bConfrim = false;
  setWindowTitle(CaptionOf(MsgKind));
  const bool question = MsgKind == QuestionMsg || MsgKind == Question_Cancel;
  imgQuestion->setVisible(question);
  imgInfo->setVisible(MsgKind == InfoMsg);
  imgError->setVisible(MsgKind == ErrorMsg);
  imgWarning->setVisible(MsgKind == WarrningMsg);
  btnYes->setVisible(question);
  btnCancel->setVisible(question);
  btnOk->setVisible(!question);
  QPushButton* focus = btnOk;
  if (MsgKind == QuestionMsg) focus = bCancelFocuse ? btnCancel : btnYes;
  else if (MsgKind == Question_Cancel) focus = btnCancel;
  focus->setDefault(true);
  focus->setFocus(Qt::OtherFocusReason);
}

void TfrmAlarm::FormShow() {
  ConfigureByKind();
  switch (MsgKind) {
    case InfoMsg: ToneService::play(700, 300); break;
    case ErrorMsg: ToneService::play(500, 900); break;
    case WarrningMsg: ToneService::play(500, 700); break;
    default: break;
  }
  centreOnMainWindow();
}

void TfrmAlarm::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TfrmAlarm::centreOnMainWindow() {
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
      main = w;
      break;
    }
  const QRect area = main ? main->frameGeometry()
                          : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmAlarm::btnYesClick() {
  bConfrim = true;
  accept();
}

void TfrmAlarm::btnOkClick() {
  bConfrim = true;
  accept();
}

void TfrmAlarm::btnCancelClick() {
  bConfrim = false;
  reject();
}

// ---------------------------------------------------------------------------

static bool runOnGuiThread(const std::function<void()>& fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (QThread::currentThread() == app->thread()) {
    fn();
  } else {
    // A worker's message is shown by the interface thread, which the worker waits for.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
  }
  return true;
}

bool TAlarmAnswerer::alarm(const QString& text, TAlarmKind kind, bool cancelFocus) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning("%s", qPrintable(text));
    return false;
  }
  bool result = false;
  runOnGuiThread([&] {
    // no owner; freed also when showing it raises
    std::unique_ptr<TfrmAlarm> frm(new TfrmAlarm(nullptr));
    frm->SetMessage(text, kind, cancelFocus);
    frm->exec();
    result = frm->bConfrim;
  });
  return result;
}

void TAlarmAnswerer::plainMessage(const QString& text) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning("%s", qPrintable(text));
    return;
  }
  runOnGuiThread([&] {
    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setText(text);
    box.exec();
  });
}

TAlarmAnswerer& TAlarmAnswerer::instance() {
  static TAlarmAnswerer a;
  return a;
}
