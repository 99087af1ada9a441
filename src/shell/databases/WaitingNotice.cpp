/*
 * Shows the shared waiting window for the lifetime of a guard object, and reports showing and
 * closing to an observer when one is set.
 */
#include "databases/WaitingNotice.h"

#include <QApplication>
#include <QThread>

#include "dialogs/TfrmWaiting.h"

namespace {
WaitingNotice::Observer g_observer;

// Windows live on the interface thread only; a worker making a database shows none.
bool onInterfaceThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

// m_shown is decided once, so the destructor undoes only what this constructor did; a guard made
// on a worker thread does nothing at either end.
WaitingNotice::WaitingNotice(const QString& text) : m_shown(onInterfaceThread()) {
  if (!m_shown) return;
  if (g_observer) g_observer(text, true);
  TfrmWaiting* w = WaitingWindow();
  w->sMSG = text;
  w->ShowAndPaint();
}

WaitingNotice::~WaitingNotice() {
  if (!m_shown) return;
  if (frmWaiting) frmWaiting->hide();
  if (g_observer) g_observer(QString(), false);
}

void WaitingNotice::SetObserver(Observer o) { g_observer = std::move(o); }
