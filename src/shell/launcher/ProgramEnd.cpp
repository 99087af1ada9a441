#include "launcher/ProgramEnd.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
bool g_requested = false;
std::function<void()> g_action;
}  // namespace

namespace ProgramEnd {

void Request() {
  g_requested = true;
  if (g_action) {
    g_action();
    return;
  }
  // Queued, so the caller's own code (a closing dialog, a message) finishes first.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool Requested() { return g_requested; }

void Reset() { g_requested = false; }

void SetAction(std::function<void()> action) { g_action = std::move(action); }

}  // namespace ProgramEnd
