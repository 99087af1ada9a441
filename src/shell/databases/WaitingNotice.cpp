#include "databases/WaitingNotice.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>

namespace {
WaitingNotice::Observer g_observer;
QPointer<QLabel> g_window;
}  // namespace

namespace {
// Windows live on the interface thread only; a worker making a database shows none.
bool onInterfaceThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

WaitingNotice::WaitingNotice(const QString& text) : m_shown(onInterfaceThread()) {
  if (!m_shown) return;
  if (g_observer) g_observer(text, true);
  if (!g_window) {
    g_window = new QLabel;
    g_window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    g_window->setAlignment(Qt::AlignCenter);
    g_window->setLayoutDirection(Qt::RightToLeft);
    g_window->setMinimumSize(360, 90);
    g_window->setFrameStyle(QFrame::Box);
    g_window->setObjectName(QStringLiteral("frmWaiting"));
  }
  g_window->setText(text);
  g_window->show();
  g_window->raise();
  g_window->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitingNotice::~WaitingNotice() {
  if (!m_shown) return;
  if (g_window) g_window->hide();
  if (g_observer) g_observer(QString(), false);
}

void WaitingNotice::SetObserver(Observer o) { g_observer = std::move(o); }
