/*
 * Turns whatever an event handler throws into one Exception and passes it to a single replaceable
 * handler. guarded() catches and calls handle(), which drops EAbort, converts the rest through
 * toException() and calls the handler, or the default message box when none is set. The handler is
 * shared between threads under g_lock.
 */
#include "app/ErrorRouting.h"

#include <QMutex>
#include <QObject>
#include <typeinfo>

#include "gui/MessageService.h"

namespace {
QMutex g_lock;
ErrorRouting::Handler g_handler;

void defaultHandler(QObject*, const Exception& e) {
  MessageService::plain(e.className() + QStringLiteral(" : ") + e.message());
}
}  // namespace

namespace ErrorRouting {

void setHandler(Handler h) {
  QMutexLocker l(&g_lock);
  g_handler = std::move(h);
}

Exception toException(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const Exception& ex) {
    return ex;
  } catch (const std::bad_alloc&) {
    return Exception(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
  } catch (const std::exception& ex) {
    return Exception(QString::fromUtf8(ex.what()), QStringLiteral("Exception"));
  } catch (...) {
    return Exception(QStringLiteral("Unknown exception"), QStringLiteral("Exception"));
  }
}

void handle(QObject* sender, std::exception_ptr e) {
  if (!e) return;
  try {
    // Rethrown only to recognise EAbort by type; everything else falls through to the conversion.
    std::rethrow_exception(e);
  } catch (const EAbort&) {
    return;  // a silent end of a flow
  } catch (...) {
  }
  const Exception ex = toException(e);
  Handler h;
  {
    // The handler is copied under the lock and called outside it, so it can call setHandler()
    // without deadlocking.
    QMutexLocker l(&g_lock);
    h = g_handler;
  }
  try {
    if (h) h(sender, ex);
    else defaultHandler(sender, ex);
  } catch (...) {
    const Exception inner = toException(std::current_exception());
    qWarning("exception handler failed: %s : %s", qPrintable(inner.className()), qPrintable(inner.message()));
  }
}

bool guarded(QObject* sender, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    handle(sender, std::current_exception());
    return false;
  }
}

}  // namespace ErrorRouting
