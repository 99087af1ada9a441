#pragma once
// A real X server (Xvfb) with a real window manager (openbox) that frames every
// window with borders and a title bar, as a user's desktop does. The offscreen
// platform lays a window out and paints it, but nothing there places it, frames
// it after it is mapped, or keeps it from running past the screen: a window
// can pass offscreen and still be wrong on a desktop.
//
// Qt's platform is chosen once per process, so the checks run in a child run
// of the test program itself, on the framed display:
//
//   TEST(MessageBoxFramed, ShowsTheWholeText) {
//     testsupport::FramedScreen screen;                 // 1600x1000
//     ASSERT_TRUE(screen.Started());
//     EXPECT_TRUE(screen.RunChild("MessageBoxFramedChild.*"));
//   }
//   TEST(MessageBoxFramedChild, ShowsTheWholeText) {
//     if (!testsupport::FramedScreen::InChild()) GTEST_SKIP() << "runs as a child";
//     ... show a window; FramedScreen::WaitFramed(w); FramedScreen::GrabScreen() ...
//   }
//
// A suite whose name ends in "Child" is run only by its parent (see
// kelvaro_tests). Every wait is bounded; the server and the window manager
// are stopped when the object goes.
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

class QWidget;

namespace testsupport {

class FramedScreen {
 public:
  // Starts Xvfb on a free display number and openbox on it.
  explicit FramedScreen(QSize size = QSize(1600, 1000));
  ~FramedScreen();
  FramedScreen(const FramedScreen&) = delete;
  FramedScreen& operator=(const FramedScreen&) = delete;

  // Both run; otherwise what went wrong.
  ::testing::AssertionResult Started() const;
  QString Display() const { return m_display; }

  // Runs the tests of this program that the GoogleTest filter names, in a
  // child process on this display (the xcb platform); passes when the child
  // ran at least one test and all of them passed. Its output is printed.
  ::testing::AssertionResult RunChild(const QString& filter, int timeoutMs = 180000) const;

  // True inside such a child run.
  static bool InChild();
  // The window's frame as the window manager drew it (title bar and borders
  // included), in screen coordinates.
  static QRect Frame(const QWidget* window);
  // Waits until the window manager has placed, framed and mapped the shown
  // window (its frame lies outside its client area, and the X server has it
  // where the window believes it is) and the condition holds, if one is given.
  static ::testing::AssertionResult WaitFramed(QWidget* window, const std::function<bool()>& also = {},
                                               int timeoutMs = 5000);
  // Moves the framed window so its frame's top left corner stands at `to`, and
  // waits until the window manager has moved it there: until then the window's
  // place is only what was asked, and whatever is placed from it lands wrong.
  static ::testing::AssertionResult MoveFramed(QWidget* window, const QPoint& to, int timeoutMs = 5000);
  // The whole screen as the user sees it: every window with the frame and
  // title bar the window manager drew.
  static QImage GrabScreen();
  // Saves a screen picture as <build>/pictures/<name>.png; returns the path.
  static QString Save(const QImage& picture, const QString& name);

 private:
  void stop();

  QTemporaryDir m_dir;
  std::unique_ptr<QProcess> m_xvfb;
  std::unique_ptr<QProcess> m_wm;
  QString m_display;
  QString m_error;
};

}  // namespace testsupport
