#include "gui/TfrmAlarm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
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
#include <limits>
#include <optional>
#include <memory>

#include "gui/MessageService.h"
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
  // A key sent to the box itself, not through the display (whose keys the
  // keeper judged): Enter, Space and Esc answer the box; a character typed on
  // at an information or a warning is kept for the box below
  const bool typesOn = (MsgKind == InfoMsg || MsgKind == WarrningMsg) && !e->text().isEmpty() &&
                       e->text().at(0).isPrint() && !e->text().at(0).isSpace() &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!typesOn) return QDialog::keyPressEvent(e);
  TypedAhead << TypedKey{e->key(), e->modifiers(), e->text(), false, m_under, m_document};
  e->accept();
}

bool TfrmAlarm::LetsGoOn() const {
  switch (MsgKind) {
    case InfoMsg:
    case WarrningMsg: return true;
    case QuestionMsg:
    case Question_Cancel: return bConfrim;
    case ErrorMsg: break;
  }
  return false;
}

namespace {

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown: return true;
    default: return false;
  }
}

// The keys a box acts on: its answers, and the moves between its buttons.
bool isBoxKey(const QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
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
//
// A key answers the box only when the user has read it: the box showed, and
// the keyboard was still for a while with the box standing, before the key.
// A key typed before the box showed, or on in the same run of typing, was
// typed for the window below: kept, wherever it reached, as is a character
// typed at the box. A key the user answers with that reached the window below
// (the desktop had not yet given the box the focus) is the box's.
class BelowKeeper : public QObject {
 public:
  BelowKeeper(TfrmAlarm* box, QWidget* under, quint64 document) : m_box(box), m_under(under), m_document(document) {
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
    QWindow* boxWindow = m_box->windowHandle();
    // the box is on the screen from its first picture
    if (e->type() == QEvent::Expose && o == boxWindow && boxWindow->isExposed() && !m_shown.isValid()) m_shown.start();
    if (!isInput(e->type())) return false;
    const bool answered = !m_box->isVisible();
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
    if (!w) return false;
    const bool atBox = w == boxWindow && !answered;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: {
        auto* k = static_cast<QKeyEvent*>(e);
        // a key the program sends, this keeper's own among them
        if (atBox && !e->spontaneous()) return false;
        if (isModifierKey(k->key())) return !atBox;
        const bool answers = !answered && readsIt(k);
        if (e->type() == QEvent::ShortcutOverride) {
          if (atBox && answers) return false;
          // taken here, so no shortcut of a window acts: the key comes as a key
          e->accept();
          return true;
        }
        m_lastKeyAt = k->timestamp();
        if (answers) {
          if (atBox) return false;
          // typed at the box before the desktop gave it the focus
          QKeyEvent to(QEvent::KeyPress, k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                       k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
          to.setTimestamp(k->timestamp());
          QCoreApplication::sendEvent(boxWindow, &to);
          return true;
        }
        m_box->TypedAhead << TfrmAlarm::TypedKey{k->key(), k->modifiers(), k->text(), answered, m_under, m_document};
        return true;
      }
      case QEvent::KeyRelease:
        return !(atBox && (!e->spontaneous() || m_taking));
      default:
        break;
    }
    if (atBox) return false;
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
  // Whether the user, having read the box, answers it with this key. Asked at
  // the key's shortcut and again at its press: the same answer both times.
  bool readsIt(const QKeyEvent* k) {
    if (k->timestamp() == m_judgedAt && k->key() == m_judgedKey && m_judged) return *m_judged;
    bool reads = isBoxKey(k);
    if (reads && !m_taking)
      reads = m_shown.isValid() && m_shown.elapsed() >= TfrmAlarm::kReadMs && stillBefore(k) >= TfrmAlarm::kReadMs;
    if (reads) m_taking = true;
    m_judgedAt = k->timestamp();
    m_judgedKey = k->key();
    m_judged = reads;
    return reads;
  }

  // How long before the key the keyboard was still, by the display's stamps of
  // the keys the box saw (the keys before it were typed before it showed, and
  // so before the box was read: its own standing time covers them).
  qint64 stillBefore(const QKeyEvent* k) const {
    if (!m_lastKeyAt) return std::numeric_limits<qint64>::max();
    // the display's clock may run round (a server's 32-bit milliseconds)
    return qint64(quint32(quint32(k->timestamp()) - quint32(*m_lastKeyAt)));
  }

  TfrmAlarm* m_box;
  QPointer<QWidget> m_under;
  quint64 m_document;
  QMetaObject::Connection m_focus;
  std::optional<quint64> m_lastKeyAt;  // the last key the box saw pressed
  QElapsedTimer m_shown;   // since the box was on the screen
  bool m_taking = false;   // the user has answered with a key: the box's keys are the box's
  quint64 m_judgedAt = 0;
  int m_judgedKey = 0;
  std::optional<bool> m_judged;
};

const char* const kDocumentProperty = "kelvaroTypedDocument";

// Keys on their way to the window they were typed for once a box is answered:
// the next box that shows before they got there was shown after they were
// typed, and takes them as its own. What went nowhere waits to be said.
struct OnTheirWay {
  QList<TfrmAlarm::TypedKey> keys;
  QList<TfrmAlarm::TypedKey> dropped;
  bool scheduled = false;
};

OnTheirWay& onTheirWay() {
  static OnTheirWay w;
  return w;
}

// Whether the keys are worth a word: an Enter that went nowhere moved nothing,
// anything else typed would have changed something.
bool worthSaying(const QList<TfrmAlarm::TypedKey>& keys) {
  for (const TfrmAlarm::TypedKey& k : keys)
    if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter && k.window && k.window->isVisible()) return true;
  return false;
}

// The box a key goes to: the one with the focus in the window it was typed
// for (which may be waiting for the desktop to give it the activation back),
// while that window holds the same document; none otherwise.
QWidget* targetOf(const TfrmAlarm::TypedKey& k) {
  if (!k.window || !k.window->isVisible() || TfrmAlarm::DocumentOf(k.window) != k.document) return nullptr;
  QWidget* to = QApplication::focusWidget();
  if (!to) to = k.window->window()->focusWidget();
  return to && to->window() == k.window->window() ? to : nullptr;
}

// Keys typed while kept keys are on their way (the caller not yet back in the
// program's loop) join them, behind: the keys go in the order typed.
class BehindKeeper : public QObject {
 public:
  static void watch(bool on) {
    static BehindKeeper* keeper = new BehindKeeper;
    if (on) qApp->installEventFilter(keeper);
    else qApp->removeEventFilter(keeper);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    OnTheirWay& way = onTheirWay();
    if (way.keys.isEmpty() || !e->spontaneous() || !qobject_cast<QWindow*>(o)) return false;
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        e->accept();
        return true;
      case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!isModifierKey(k->key()))
          way.keys << TfrmAlarm::TypedKey{k->key(), k->modifiers(), k->text(), true, way.keys.last().window,
                                          way.keys.last().document};
        return true;
      }
      case QEvent::KeyRelease: return true;
      default: return false;
    }
  }
};

void goOn();

void scheduleGoOn() {
  OnTheirWay& way = onTheirWay();
  if (way.scheduled || (way.keys.isEmpty() && way.dropped.isEmpty())) return;
  way.scheduled = true;
  BehindKeeper::watch(true);
  QTimer::singleShot(0, qApp, goOn);
}

// Once the caller has moved on (the next cell of a row, say), each key goes to
// the box that has the focus in the window it was typed for, while that window
// holds the same document; a box shown meanwhile takes the rest. What cannot
// go, and what went nowhere, is said.
void goOn() {
  OnTheirWay& way = onTheirWay();
  way.scheduled = false;
  BehindKeeper::watch(false);
  while (!way.keys.isEmpty()) {
    QWidget* to = targetOf(way.keys.first());
    if (!to) {
      way.dropped << way.keys;
      way.keys.clear();
      break;
    }
    const TfrmAlarm::TypedKey k = way.keys.takeFirst();
    // the key's handling may take its box away (a cell's editor closing)
    const QPointer<QWidget> receiver(to);
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
    if (receiver) QApplication::sendEvent(receiver, &release);
  }
  const QList<TfrmAlarm::TypedKey> dropped = std::exchange(way.dropped, {});
  if (worthSaying(dropped))
    MessageService::alarm(QStringLiteral("آنچه پیش از خواندن پیام تایپ شد وارد نشد:\n") + TfrmAlarm::KeysText(dropped),
                          InfoMsg);
}

}  // namespace

int TfrmAlarm::exec() {
  m_under = QApplication::activeWindow();
  if (!m_under && QApplication::focusWidget()) m_under = QApplication::focusWidget()->window();
  m_document = DocumentOf(m_under);
  // keys on their way when the box came were typed before it showed
  OnTheirWay& way = onTheirWay();
  for (TypedKey k : std::exchange(way.keys, {})) {
    k.afterAnswer = false;
    TypedAhead << k;
  }
  Dropped << std::exchange(way.dropped, {});
  // modal to nothing but itself: the windows below keep their keys, which
  // the keeper takes while the box stands
  setWindowModality(Qt::WindowModal);
  int result = 0;
  {
    BelowKeeper keeper(this, m_under, m_document);
    result = QDialog::exec();
  }
  PassOn();
  return result;
}

void TfrmAlarm::PassOn() {
  // what was typed before the box was read goes on only where what raised the
  // box went on as typed; what was typed after the answer, where the caller
  // goes
  OnTheirWay& way = onTheirWay();
  way.dropped << std::exchange(Dropped, {});
  const bool goesOn = LetsGoOn();
  for (const TypedKey& k : std::exchange(TypedAhead, {})) (k.afterAnswer || goesOn ? way.keys : way.dropped) << k;
  scheduleGoOn();
}

void TfrmAlarm::DocumentStarts(QWidget* window) {
  if (!window) return;
  QWidget* top = window->window();
  top->setProperty(kDocumentProperty, top->property(kDocumentProperty).toULongLong() + 1);
}

quint64 TfrmAlarm::DocumentOf(const QWidget* window) {
  return window ? window->window()->property(kDocumentProperty).toULongLong() : 0;
}

QString TfrmAlarm::KeysText(const QList<TypedKey>& keys) {
  QStringList words;
  QString run;
  for (const TypedKey& k : keys) {
    const bool character = !k.text.isEmpty() && k.text.at(0).isPrint() &&
                           !(k.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character) {
      run += k.text;
      continue;
    }
    if (!run.isEmpty()) words << std::exchange(run, {});
    const Qt::KeyboardModifiers mods = k.modifiers & ~Qt::KeypadModifier;
    // Enter by the name a Persian keyboard's user calls it
    if ((k.key == Qt::Key_Return || k.key == Qt::Key_Enter) && mods == Qt::NoModifier)
      words << QStringLiteral("اینتر");
    else
      words << QKeySequence(QKeyCombination(mods, Qt::Key(k.key))).toString(QKeySequence::NativeText);
  }
  if (!run.isEmpty()) words << run;
  return words.join(QLatin1Char(' '));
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
    frm->exec();
    result = frm->Reply();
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
