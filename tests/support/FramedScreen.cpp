/*
 * Runs an X server and a window manager as child processes, reruns the test program on that
 * display, and gives the rerun the means to wait for, move and photograph its windows. The parent
 * run holds the object: the constructor brings the two processes up in order or leaves a message
 * in m_error, which Started turns into a test result and RunChild consults before it launches
 * anything. The child run uses the static functions, which keep no state. WaitFramed and
 * MoveFramed both poll settled, which holds Qt's idea of a window against the server's, so a
 * picture is best taken after one of them has passed.
 */
#include "FramedScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <iostream>
#include <optional>

#include "PictureCheck.h"

namespace testsupport {

namespace {

// RunChild sets this variable for the child and InChild looks for it; its presence counts, not its
// value.
constexpr const char* kChildFlag = "KELVARO_FRAMED_SCREEN_CHILD";

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Polls the condition until it holds or the time is up.
bool waitUntil(const std::function<bool()>& ready, int ms) {
  // The condition is tried before the deadline, so it gets one try even with no time left. The
  // thread sleeps without running Qt's events, so this suits conditions that come true outside the
  // program, such as a file appearing.
  QDeadlineTimer deadline(ms);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

// Accepts null and a process already stopped, so stop may run after a failed start and again in
// the destructor. A process that ignores the polite request for five seconds is killed.
void end(QProcess* p) {
  if (!p || p->state() == QProcess::NotRunning) return;
  p->terminate();
  if (!p->waitForFinished(5000)) {
    p->kill();
    p->waitForFinished(5000);
  }
}

}  // namespace

// Never throws for a failed start: each step that fails fills m_error and returns, and the later
// steps rely on the earlier ones.
FramedScreen::FramedScreen(QSize size) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) {
    m_error = QStringLiteral("Xvfb or openbox is not installed (scripts/setup installs both)");
    return;
  }
  if (!m_dir.isValid()) {
    m_error = QStringLiteral("no temporary folder");
    return;
  }
  // the server picks a free display number itself and writes it out
  m_xvfb = std::make_unique<QProcess>();
  // Standard output carries the display number, so the server's messages are kept apart on
  // standard error, where the failure text below reads them.
  m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
  // Descriptor 1 is standard output, read below. A size of 1600 by 1000 gives the screen
  // "1600x1000x24", 24 being the colour depth. With -noreset the server keeps its state when its
  // last client leaves.
  m_xvfb->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-noreset")});
  if (!m_xvfb->waitForStarted(10000)) {
    m_error = QStringLiteral("Xvfb did not start: ") + m_xvfb->errorString();
    return;
  }
  QByteArray number;
  QDeadlineTimer deadline(15000);
  // The number is complete only with its newline: a first read of "1" could be the start of "12".
  // The loop also ends when the server dies or the time is up.
  while (!number.contains('\n') && !deadline.hasExpired() && m_xvfb->state() == QProcess::Running) {
    m_xvfb->waitForReadyRead(200);
    number += m_xvfb->readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    m_error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_xvfb->readAllStandardError());
    stop();
    return;
  }
  // Output of "12\n" becomes the display name ":12".
  m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

  // the window manager says it is up by making a file
  const QString ready = m_dir.filePath(QStringLiteral("wm-ready"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  // Home and configuration folders lie in the temporary folder, so the personal settings of
  // whoever runs the tests do not change how windows are framed.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("HOME"), m_dir.path());
  m_wm = std::make_unique<QProcess>();
  m_wm->setProcessEnvironment(env);
  m_wm->setProcessChannelMode(QProcess::MergedChannels);
  m_wm->start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                        QStringLiteral("touch ") + ready});
  // The wait also ends when openbox is no longer running, so the file is looked for once more to
  // tell the two endings apart.
  if (!m_wm->waitForStarted(10000) ||
      !waitUntil([&] { return QFile::exists(ready) || m_wm->state() != QProcess::Running; }, 15000) ||
      !QFile::exists(ready)) {
    m_error = QStringLiteral("openbox did not come up on %1: %2").arg(m_display, QString::fromLocal8Bit(m_wm->readAll()));
    stop();
  }
}

FramedScreen::~FramedScreen() { stop(); }

void FramedScreen::stop() {
  // The window manager goes first, while the server it is connected to still stands.
  end(m_wm.get());
  end(m_xvfb.get());
}

AssertionResult FramedScreen::Started() const {
  // An empty m_error only says that the start went well; the window manager may have stopped
  // since.
  if (m_error.isEmpty() && m_wm && m_wm->state() == QProcess::Running) return AssertionSuccess();
  return AssertionFailure() << (m_error.isEmpty() ? QStringLiteral("the window manager stopped") : m_error).toStdString();
}

AssertionResult FramedScreen::RunChild(const QString& filter, int timeoutMs) const {
  if (!Started()) return Started();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  // Names the X11 platform outright, whatever the parent run uses. The Wayland variable goes too,
  // so nothing in the child finds the desktop's own session.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  if (!child.waitForStarted(10000)) return AssertionFailure() << "the child run did not start";
  // QProcess goes on reading the child's output during this wait, so a talkative child does not
  // block on a full pipe.
  if (!child.waitForFinished(timeoutMs)) {
    child.kill();
    child.waitForFinished(5000);
    return AssertionFailure() << "the child run did not end in time:\n" << child.readAll().toStdString();
  }
  const QString out = QString::fromUtf8(child.readAll());
  std::cout << out.toStdString() << std::flush;
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return AssertionFailure() << "the child run failed (exit " << child.exitCode() << ")";
  // An exit code of 0 is not enough: GoogleTest also gives it when the filter matches nothing or
  // tests are skipped. One skipped test fails the whole run here.
  if (!out.contains(QStringLiteral("[  PASSED  ]")) || out.contains(QStringLiteral("[  SKIPPED ]")) ||
      out.contains(QStringLiteral("[  PASSED  ] 0 tests")))
    return AssertionFailure() << "the child ran no test of " << filter.toStdString();
  return AssertionSuccess();
}

bool FramedScreen::InChild() { return qEnvironmentVariableIsSet(kChildFlag); }

QRect FramedScreen::Frame(const QWidget* window) {
  // Before the native window exists there is no handle, and the widget's own frame is the only one
  // to give.
  const QWindow* w = window->windowHandle();
  return w ? w->frameGeometry() : window->frameGeometry();
}

namespace {

// Where the X server has the window's client area, as the window manager left
// it; the window's own idea of its place runs ahead of that after a move and
// behind it until the window manager's answer is read.
std::optional<QPoint> serverPlace(const QWidget* window) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
  // Without xwininfo, or without its answer in two seconds, there is no place to give, and settled
  // then stays false.
  if (!xwininfo.waitForFinished(2000) || xwininfo.exitCode() != 0) return std::nullopt;
  int x = 0, y = 0, found = 0;
  for (QString line : QString::fromLatin1(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    // "Absolute upper-left X:  120" gives 120, the part after the colon. Counting the lines found
    // tells a window really at 0,0 from output that could not be read.
    if (line.startsWith(QLatin1String("Absolute upper-left X:"))) x = line.section(QLatin1Char(':'), 1).toInt(), ++found;
    if (line.startsWith(QLatin1String("Absolute upper-left Y:"))) y = line.section(QLatin1Char(':'), 1).toInt(), ++found;
  }
  if (found != 2) return std::nullopt;
  return QPoint(x, y);
}

// Shown, framed, mapped, and standing where the window believes it stands.
bool settled(QWidget* window) {
  const QWindow* handle = window->windowHandle();
  // A frame equal to the client area means no borders or title bar yet. These cheap checks come
  // first because the next one starts a process at each poll.
  if (!window->isVisible() || !handle || !handle->isExposed() || FramedScreen::Frame(window) == window->geometry()) return false;
  return serverPlace(window) == window->geometry().topLeft();
}

}  // namespace

AssertionResult FramedScreen::WaitFramed(QWidget* window, const std::function<bool()>& also, int timeoutMs) {
  // qWaitFor runs events between polls, which lets Qt read the window manager's answers. The extra
  // condition is asked only once the window has settled.
  const bool ok = QTest::qWaitFor([&] { return settled(window) && (!also || also()); }, timeoutMs);
  if (ok) return AssertionSuccess();
  const QRect f = Frame(window), g = window->geometry();
  // Here -1,-1 stands for no answer from the server.
  const QPoint s = serverPlace(window).value_or(QPoint(-1, -1));
  return AssertionFailure() << (settled(window) ? "the condition did not come true"
                                                : "the window manager did not place and frame the window")
                            << " in " << timeoutMs << " ms; frame " << f.x() << "," << f.y() << " " << f.width() << "x"
                            << f.height() << ", client " << g.x() << "," << g.y() << " " << g.width() << "x"
                            << g.height() << ", on the server " << s.x() << "," << s.y();
}

AssertionResult FramedScreen::MoveFramed(QWidget* window, const QPoint& to, int timeoutMs) {
  // Besides the frame, this ensures that the window handle used below exists. Each of the two
  // waits may take the full timeoutMs.
  if (AssertionResult framed = WaitFramed(window, {}, timeoutMs); !framed) return framed;
  // the frame's own place: the widget's idea of its frame may still be the
  // unframed window's
  window->windowHandle()->setFramePosition(to);
  // With a 4 pixel border and a 20 pixel title bar, a move to 100,50 puts the client area at
  // 104,70: the frame is compared with the request, the client area with the server.
  const bool there = QTest::qWaitFor([&] { return Frame(window).topLeft() == to && settled(window); }, timeoutMs);
  if (there) return AssertionSuccess();
  const QRect f = Frame(window);
  const QPoint s = serverPlace(window).value_or(QPoint(-1, -1));
  return AssertionFailure() << "the window manager did not move the window in " << timeoutMs << " ms; asked "
                            << to.x() << "," << to.y() << ", frame " << f.x() << "," << f.y() << ", client on the server "
                            << s.x() << "," << s.y();
}

QImage FramedScreen::GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // let the server draw what was asked of it
  QCoreApplication::processEvents();
  // Window id 0 means the whole screen, not one window. The conversion gives readers of the pixels
  // one layout whatever the screen's format.
  return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// A picture saved earlier under the same name is overwritten.
QString FramedScreen::Save(const QImage& picture, const QString& name) {
  const QString path = PictureCheck::PictureDir() + QLatin1Char('/') + name + QStringLiteral(".png");
  picture.save(path);
  return path;
}

}  // namespace testsupport
