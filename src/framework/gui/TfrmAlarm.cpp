#include "gui/TfrmAlarm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>
#include <QShortcut>
#include <QStyle>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "sound/ToneService.h"

namespace {

// The box's measures. The width is the one of a short message; a long one
// widens the box up to kWidest before it grows tall, and the box is always as
// tall as its whole text.
constexpr int kWidth = 404;
constexpr int kWidest = 720;
constexpr int kIconWidth = 68;
constexpr int kIconHeight = 71;
constexpr int kSide = 12;     // the right edge, beside the icon
constexpr int kTextEnd = 22;  // the left edge, where the last word of a full line ends
constexpr int kIconGap = 8;   // between the icon and the text
constexpr int kTop = 16;      // under the title bar
constexpr int kGap = 16;      // between the text and the buttons
constexpr int kBottom = 14;   // under the buttons
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 40;
// A text of more lines than this widens the box first.
constexpr int kLinesBeforeWidening = 6;

QLabel* makeIcon(QWidget* parent, QStyle::StandardPixmap which, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->resize(kIconWidth, kIconHeight);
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
  b->resize(kButtonWidth, kButtonHeight);
  // Enter presses the button that has the focus, as the box expects.
  b->setAutoDefault(true);
  return b;
}

int textWidthOf(int boxWidth) { return boxWidth - kTextEnd - kSide - kIconWidth - kIconGap; }

// The widest word of the text: a line is never narrower.
int widestWord(const QString& text, const QFontMetrics& fm) {
  int widest = 0;
  for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = qMax(widest, fm.horizontalAdvance(w));
  return widest;
}

}  // namespace

TfrmAlarm::TfrmAlarm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAlarm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  QFont base(QStringLiteral("Tahoma"));
  base.setPixelSize(13);
  setFont(base);

  LbMessage = new QLabel(this);
  LbMessage->setObjectName(QStringLiteral("LbMessage"));
  LbMessage->setWordWrap(true);
  // beside the icon on the right, also for a short text (a plain AlignRight would flip to the left)
  LbMessage->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  LbMessage->setTextFormat(Qt::PlainText);
  // a line that fills the width ends at the left edge, and the last letter's
  // tail (a final ن, ی or ل) reaches past its advance: room for it to show
  LbMessage->setContentsMargins(6, 0, 0, 0);
  QFont mf(QStringLiteral("Benyamin"));
  mf.setPixelSize(15);
  LbMessage->setFont(mf);
  // a text taller than the screen scrolls inside the box
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("scrollMessage"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidgetResizable(false);
  m_scroll->hide();

  imgInfo = makeIcon(this, QStyle::SP_MessageBoxInformation, "imgInfo");
  imgQuestion = makeIcon(this, QStyle::SP_MessageBoxQuestion, "imgQuestion");
  imgError = makeIcon(this, QStyle::SP_MessageBoxCritical, "imgError");
  imgWarning = makeIcon(this, QStyle::SP_MessageBoxWarning, "imgWarning");

  btnYes = makeButton(this, QStringLiteral("بلی"), "btnYes");
  btnCancel = makeButton(this, QStringLiteral("خير"), "btnCancel");
  btnOk = makeButton(this, QStringLiteral("تایید"), "btnOk");
  Arrange();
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
  Arrange();
}

void TfrmAlarm::Arrange() {
  // the narrowest width that holds the text in a few lines and its widest word
  const QFontMetrics fm(LbMessage->font());
  const QString text = LbMessage->text();
  const int word = widestWord(text, fm);
  int width = kWidth;
  while (width < kWidest && (word > textWidthOf(width) ||
                             LbMessage->heightForWidth(textWidthOf(width)) > kLinesBeforeWidening * fm.lineSpacing()))
    width = qMin(kWidest, width + 80);
  const int textWidth = textWidthOf(width);
  const int textHeight = qMax(LbMessage->heightForWidth(textWidth), fm.lineSpacing());
  // the room a screen leaves for the text, with the box's title bar and buttons
  QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
  const int room = (scr ? scr->availableGeometry().height() : 768) - 120 - kTop - kGap - kButtonHeight - kBottom;
  const int bodyHeight = qMax(kIconHeight, qMin(textHeight, qMax(kIconHeight, room)));
  const QRect body(kTextEnd, kTop, textWidth, bodyHeight);
  if (textHeight > bodyHeight) {
    m_scroll->setGeometry(body);
    LbMessage->setParent(m_scroll);
    LbMessage->resize(textWidth - m_scroll->verticalScrollBar()->sizeHint().width(),
                      LbMessage->heightForWidth(textWidth - m_scroll->verticalScrollBar()->sizeHint().width()));
    m_scroll->setWidget(LbMessage);
    m_scroll->show();
  } else {
    if (m_scroll->widget() == LbMessage) m_scroll->takeWidget();
    if (LbMessage->parentWidget() != this) LbMessage->setParent(this);
    m_scroll->hide();
    LbMessage->setGeometry(body);
    LbMessage->show();
  }
  for (QLabel* icon : {imgInfo, imgQuestion, imgError, imgWarning}) icon->move(width - kSide - kIconWidth, kTop);
  // right to left: Yes at the right, No beside it; OK in the middle
  const int buttons = kTop + bodyHeight + kGap;
  const int middle = width / 2;
  btnYes->move(middle + 18, buttons);
  btnCancel->move(middle - 18 - kButtonWidth, buttons);
  btnOk->move(middle - kButtonWidth / 2, buttons);
  setFixedSize(width, buttons + kButtonHeight + kBottom);
}

void TfrmAlarm::ConfigureByKind() {
  bConfrim = false;
  m_declined = false;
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

void TfrmAlarm::keyPressEvent(QKeyEvent* e) {
  // Enter, Space and Esc answer the box; a character typed on is the next
  // box's, once this one is answered (an error or a question keeps its keys:
  // what was typed was refused, or the answer is awaited)
  const bool typesOn = (MsgKind == InfoMsg || MsgKind == WarrningMsg) && !e->text().isEmpty() &&
                       e->text().at(0).isPrint() && !e->text().at(0).isSpace() &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!typesOn) return QDialog::keyPressEvent(e);
  TypedAhead << TypedKey{e->key(), e->modifiers(), e->text(), false};
  e->accept();
}

namespace {

// Typing, as opposed to a command: a character, Enter or Backspace, without
// Ctrl, Alt or Meta.
bool isTyping(const QKeyEvent* k) {
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace: return true;
    default: break;
  }
  return !k->text().isEmpty() && k->text().at(0).isPrint();
}

bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: return true;
    default: return false;
  }
}

// While the box stands, the other windows of the program take no input: a
// click, a command key, a close asked by the desktop go nowhere, and what is
// typed there is kept for the box the user typed it for. The box does not let
// the toolkit block those windows itself: a window it blocks drops the keys
// typed into it, and until the desktop hands the box the focus (and before
// the program, busy with what raised the box, got to them) the keys typed on
// are addressed to the window below.
class BelowKeeper : public QObject {
 public:
  explicit BelowKeeper(TfrmAlarm* box) : m_box(box) {
    qApp->installEventFilter(this);
    // the desktop gave the focus to a window below: back to the box, as it
    // does for a modal window
    m_focus = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
      if (w && m_box->isVisible() && w != m_box->windowHandle() && QGuiApplication::modalWindow() == m_box->windowHandle())
        m_box->activateWindow();
    });
  }
  ~BelowKeeper() override {
    QObject::disconnect(m_focus);
    qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!isInput(e->type())) return false;
    const bool answered = !m_box->isVisible();
    QWindow* boxWindow = m_box->windowHandle();
    // a window shown over the box takes its input as usual
    if (!answered && QGuiApplication::modalWindow() != boxWindow) return false;
    if (e->type() == QEvent::Shortcut) {
      // a command of a window below does nothing while the box stands
      if (answered) return false;
      for (QObject* p = o; p; p = p->parent())
        if (p == m_box) return false;
      return true;
    }
    // the input of the program's windows reaches them through their window
    // first: it is judged there
    auto* w = qobject_cast<QWindow*>(o);
    if (!w || (w == boxWindow && !answered)) return false;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (isTyping(k)) m_box->TypedAhead << TfrmAlarm::TypedKey{k->key(), k->modifiers(), k->text(), answered};
        return true;
      }
      case QEvent::ShortcutOverride:
        // taken here, so no shortcut of the window acts: the key comes as a key
        e->accept();
        return true;
      case QEvent::KeyRelease:
        return true;
      default:
        break;
    }
    // once answered, the windows take their clicks again; only keys wait for
    // the caller to move on
    if (answered) return false;
    if (e->type() == QEvent::MouseButtonPress) {
      m_box->raise();
      m_box->activateWindow();
    }
    if (e->type() == QEvent::Close) e->ignore();
    return true;
  }

 private:
  TfrmAlarm* m_box;
  QMetaObject::Connection m_focus;
};

const char* const kDocumentProperty = "kelvaroTypedDocument";

}  // namespace

int TfrmAlarm::exec() {
  // modal to nothing but itself: the windows below keep their keys, which
  // the keeper takes while the box stands
  setWindowModality(Qt::WindowModal);
  BelowKeeper keeper(this);
  return QDialog::exec();
}

void TfrmAlarm::DocumentStarts(QWidget* window) {
  if (!window) return;
  QWidget* top = window->window();
  top->setProperty(kDocumentProperty, top->property(kDocumentProperty).toULongLong() + 1);
}

quint64 TfrmAlarm::DocumentOf(const QWidget* window) {
  return window ? window->window()->property(kDocumentProperty).toULongLong() : 0;
}

void TfrmAlarm::HandOn(const QList<TypedKey>& keys, TAlarmKind kind, QWidget* window, quint64 document) {
  const bool notice = kind == InfoMsg || kind == WarrningMsg;
  QList<TypedKey> go;
  for (const TypedKey& k : keys)
    if (notice || k.afterAnswer) go << k;
  if (go.isEmpty() || !window) return;
  QPointer<QWidget> under(window->window());
  QTimer::singleShot(0, qApp, [go, under, document] {
    // the window went, or holds another document now: the keys were typed for
    // no box there
    if (!under || !under->isVisible() || DocumentOf(under) != document) return;
    for (const TypedKey& k : go) {
      // asked for each key: one may move the focus on (a full part of a date)
      QWidget* w = QApplication::focusWidget();
      if (w && w->window() != under) return;
      if (!w) w = under->focusWidget();
      if (!w) return;
      QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
      QApplication::sendEvent(w, &release);
    }
  });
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
  m_declined = true;
  reject();
}

TReply TfrmAlarm::Reply() const { return bConfrim ? TReply::Yes : m_declined ? TReply::No : TReply::NotNow; }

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
  return ask(text, kind, cancelFocus) == TReply::Yes;
}

TReply TAlarmAnswerer::ask(const QString& text, TAlarmKind kind, bool cancelFocus) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning("%s", qPrintable(text));
    // nobody answered: nothing is done on it
    return TReply::NotNow;
  }
  TReply result = TReply::NotNow;
  runOnGuiThread([&] {
    // no owner; freed also when showing it raises
    std::unique_ptr<TfrmAlarm> frm(new TfrmAlarm(nullptr));
    frm->SetMessage(text, kind, cancelFocus);
    QPointer<QWidget> under = QApplication::activeWindow();
    if (!under && QApplication::focusWidget()) under = QApplication::focusWidget()->window();
    const quint64 document = TfrmAlarm::DocumentOf(under);
    frm->exec();
    result = frm->Reply();
    TfrmAlarm::HandOn(frm->TypedAhead, kind, under, document);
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
