/*
 * Picks who shows the program's messages, afresh on each call: the installed answerer first, then
 * the default, then the message window.
 */
#include "gui/MessageService.h"

#include "gui/TfrmAlarm.h"

namespace {

// Borrowed: clear it before its object dies.
IMessageAnswerer* g_installed = nullptr;
IMessageAnswerer* g_default = nullptr;

}  // namespace

namespace MessageService {

IMessageAnswerer& answerer() {
  if (g_installed) return *g_installed;
  if (g_default) return *g_default;
  // the program's own message window
  return TAlarmAnswerer::instance();
}

void setAnswerer(IMessageAnswerer* a) { g_installed = a; }
void setDefaultAnswerer(IMessageAnswerer* a) { g_default = a; }
void plain(const QString& text) { answerer().plainMessage(text); }

}  // namespace MessageService
