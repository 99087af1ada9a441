#include "main/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include "main/TfrmMain.h"

namespace WindowPlacement {

namespace {

// The frame of the last window seen framed: the next window gets the same.
QMargins g_lastFrame;

QMargins drawnFrame(const QWidget* window) {
  const QWindow* w = window->windowHandle();
  if (!w || !window->isVisible()) return {};
  return w->frameMargins();
}

// Watches one window from its showing until its frame is known and fitted.
class FrameKeeper : public QObject {
 public:
  explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    m_settled.setSingleShot(true);
    m_settled.setInterval(kSettleMs);
    connect(&m_settled, &QTimer::timeout, this, [this] { m_armed = false; });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        if (o == m_window) {
          m_armed = true;
          m_fits = 0;
          m_settled.stop();
          // the window system tells of the frame through the native window
          if (QWindow* w = m_window->windowHandle(); w && w != m_watched) {
            w->installEventFilter(this);
            m_watched = w;
          }
          check();
        }
        break;
      case QEvent::Hide:
        if (o == m_window) m_armed = false;
        break;
      case QEvent::Expose:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        check();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void check() {
    if (!m_armed || !m_window || !m_window->isVisible()) return;
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
      m_armed = false;  // the window system places those
      return;
    }
    const QMargins frame = drawnFrame(m_window);
    if (frame.isNull()) return;  // not framed yet
    g_lastFrame = frame;
    const QRect now = m_window->geometry();
    const QRect fitted = FittedToScreen(now, frame);
    if (fitted == now) {
      // in its place; the window manager may still answer a request made
      // before the frame was known, so it is watched a little longer; moves
      // after that are the user's
      if (!m_settled.isActive()) m_settled.start();
      return;
    }
    m_settled.stop();
    // the window manager may still be placing it: asked again until it holds, a few times at most
    if (++m_fits > 5) {
      m_armed = false;
      return;
    }
    m_window->setGeometry(fitted);
  }

  QPointer<QWidget> m_window;
  QPointer<QWindow> m_watched;
  bool m_armed = false;
  int m_fits = 0;
  QTimer m_settled;
  static constexpr int kSettleMs = 1500;
};

}  // namespace

void TopRight(QWidget* window, int gap, int top) {
  QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect work = s->availableGeometry();
  int right = work.right();
  int y = work.top();
  if (frmMain && frmMain->isVisible() && frmMain->centralWidget()) {
    // the desk begins below the menu bar; the ribbon stands at one side of it
    const QWidget* desk = frmMain->centralWidget();
    const QRect area(desk->mapToGlobal(QPoint(0, 0)), desk->size());
    y = qMax(y, area.top());
    right = qMin(right, area.right());
  }
  const QSize size = window->frameGeometry().size();
  y = qMax(work.top(), qMin(y + top, work.bottom() + 1 - size.height()));
  window->move(right + 1 - size.width() - gap, y);
}

QMargins FrameOf(const QWidget* window) {
  const QMargins drawn = drawnFrame(window);
  if (!drawn.isNull()) return drawn;
  if (const QWindow* w = window->windowHandle(); w && !w->frameMargins().isNull()) return w->frameMargins();
  return g_lastFrame;
}

QRect FittedToScreen(const QRect& wanted, const QMargins& frame) {
  QScreen* screen = wanted.isValid() ? QGuiApplication::screenAt(wanted.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return wanted;
  const QRect room = screen->availableGeometry().marginsRemoved(frame);
  QRect r = wanted;
  r.setSize(r.size().boundedTo(room.size()));
  r.moveLeft(qBound(room.left(), r.left(), room.right() - r.width() + 1));
  r.moveTop(qBound(room.top(), r.top(), room.bottom() - r.height() + 1));
  return r;
}

void KeepFrameOnScreen(QWidget* window) {
  if (window) new FrameKeeper(window);
}

}  // namespace WindowPlacement
