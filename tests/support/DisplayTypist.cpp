#include "DisplayTypist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "gui/TfrmAlarm.h"

namespace testsupport {

struct DisplayTypist::State {
  QObject context;  // the keys not yet typed go with the typist
  int typed = 0;
  int taken = 0;
};

namespace {

bool realDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The X key name of a key.
QString keysym(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Enter: return QStringLiteral("KP_Enter");
    case Qt::Key_PageUp: return QStringLiteral("Prior");
    case Qt::Key_PageDown: return QStringLiteral("Next");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
  if (!text.isEmpty()) return text.toLower();
  return QKeySequence(key).toString().toLower();
}

}  // namespace

DisplayTypist::DisplayTypist() : m(std::make_shared<State>()) {}

DisplayTypist::~DisplayTypist() = default;

void DisplayTypist::at(int ms, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  ++m->typed;
  std::weak_ptr<State> state = m;
  // one timer a key: a key whose handling opens a message box does not hold
  // back the keys typed after it, which reach the box's own event loop
  QTimer::singleShot(ms, Qt::PreciseTimer, &m->context, [state, key, modifiers, text] {
    if (auto s = state.lock()) ++s->taken;
    // no window named: the one with the focus when the key is taken, as a
    // display's queue delivers it
    qt_handleKeyEvent(nullptr, QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(nullptr, QEvent::KeyRelease, key, modifiers, text);
  });
}

void DisplayTypist::xdotool(int ms, const QStringList& keys, int everyMs) {
  // the X server's test keyboard types them, at its own pace, to the window
  // the window manager gave the focus
  auto* p = new QProcess(&m->context);
  ++m->typed;
  std::weak_ptr<State> state = m;
  QObject::connect(p, &QProcess::finished, &m->context, [state, p](int code) {
    if (code != 0) ADD_FAILURE() << "xdotool: " << p->readAllStandardError().toStdString();
    if (auto s = state.lock()) ++s->taken;
  });
  QObject::connect(p, &QProcess::errorOccurred, &m->context, [state](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    ADD_FAILURE() << "xdotool did not start";
    if (auto s = state.lock()) ++s->taken;
  });
  QTimer::singleShot(ms, Qt::PreciseTimer, &m->context, [p, keys, everyMs] {
    p->start(QStringLiteral("xdotool"),
             QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(everyMs)} + keys);
  });
}

void DisplayTypist::type(const QString& keys, int everyMs, int startMs) {
  if (realDisplay()) {
    QStringList names;
    for (const QChar c : keys) names << (c == QLatin1Char('\r') ? QStringLiteral("Return") : QString(c).toLower());
    xdotool(startMs, names, everyMs);
    return;
  }
  for (int i = 0; i < keys.size(); ++i) {
    const QChar c = keys.at(i);
    int key = c.isDigit() ? int(Qt::Key_0) + c.digitValue() : int(c.toUpper().unicode());
    if (c == QLatin1Char('\r')) key = Qt::Key_Return;
    at(startMs + i * everyMs, key, Qt::NoModifier, QString(c));
  }
}

void DisplayTypist::press(int key, Qt::KeyboardModifiers modifiers, int atMs) {
  if (realDisplay()) {
    QString name = keysym(key, QString());
    if (modifiers & Qt::ControlModifier) name = QStringLiteral("ctrl+") + name;
    if (modifiers & Qt::ShiftModifier) name = QStringLiteral("shift+") + name;
    if (modifiers & Qt::AltModifier) name = QStringLiteral("alt+") + name;
    xdotool(atMs, {name}, 0);
    return;
  }
  // a command key carries no text, as the keyboard gives it with Ctrl held
  at(atMs, key, modifiers, QString());
}

bool DisplayTypist::done() const { return m->taken == m->typed; }

bool DisplayTypist::waitDone(int timeoutMs) const {
  return QTest::qWaitFor([this] { return done(); }, timeoutMs);
}

bool FocusTo(QWidget* window) {
  window->activateWindow();
  if (!QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000))
    return false;
  return QTest::qWaitForWindowActive(window);
}

namespace {

TfrmAlarm* standingBox() {
  auto* box = qobject_cast<TfrmAlarm*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

struct BoxWatch : QObject {
  QStringList shown;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* box = qobject_cast<TfrmAlarm*>(o)) shown << box->LbMessage->text();
    return false;
  }
};

}  // namespace

QStringList TypeAtScreen(const std::function<void(DisplayTypist&)>& typing, int settleMs, const QList<int>& answers) {
  BoxWatch watch;
  qApp->installEventFilter(&watch);
  DisplayTypist keys;
  typing(keys);
  // a box's own event loop runs under the key that raised it: the answer is
  // typed from there
  std::unique_ptr<DisplayTypist> answer;
  QElapsedTimer standsSince;
  int tries = 0;
  qsizetype answering = -1;
  QTimer reader;
  reader.setInterval(20);
  QObject::connect(&reader, &QTimer::timeout, [&] {
    TfrmAlarm* box = standingBox();
    if (!box || !keys.done() || (answer && !answer->done())) {
      standsSince.invalidate();
      return;
    }
    if (!standsSince.isValid()) standsSince.start();
    // read: longer than the box waits for the keyboard to be still
    if (standsSince.elapsed() < TfrmAlarm::kReadMs + 300) return;
    standsSince.invalidate();
    // the box standing is the last one shown
    const qsizetype n = watch.shown.size() - 1;
    if (n != answering) {
      answering = n;
      tries = 0;
    }
    if (++tries > 5) {
      ADD_FAILURE() << "the message box does not take the key typed at it";
      box->reject();
      return;
    }
    if (!FocusTo(box)) ADD_FAILURE() << "the message box did not get the focus";
    answer = std::make_unique<DisplayTypist>();
    const int key = n >= 0 && n < answers.size() ? answers.at(n) : int(Qt::Key_Return);
    if (key == Qt::Key_Return) answer->type(QStringLiteral("\r"), 0);
    else answer->press(key, Qt::NoModifier);
  });
  reader.start();
  const bool idle = QTest::qWaitFor(
      [&] { return keys.done() && !standingBox() && (!answer || answer->done()); }, 60000);
  if (idle) QTest::qWait(settleMs);
  reader.stop();
  qApp->removeEventFilter(&watch);
  EXPECT_TRUE(idle && !standingBox()) << "the program is still busy with the keys or a box";
  return watch.shown;
}

}  // namespace testsupport
