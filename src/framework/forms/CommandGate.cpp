/*
 * Asks the gates found at any depth under a window one after another and stops at the first that
 * speaks, so one command raises at most one message.
 */
#include "forms/CommandGate.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

CommandGate::CommandGate(QWidget* box, std::function<bool()> speaks)
    : QObject(box), m_box(box), m_speaks(std::move(speaks)) {}

bool CommandGate::Holds(const QWidget* window) {
  if (!window) return false;
  QList<CommandGate*> gates = window->findChildren<CommandGate*>();
  // the box the user is in first
  const QWidget* focus = QApplication::focusWidget();
  // Stable, so the remaining gates keep their order among themselves.
  std::stable_partition(gates.begin(), gates.end(),
                        [focus](const CommandGate* g) { return focus && g->m_box->isAncestorOf(focus); });
  for (CommandGate* g : gates) {
    if (!g->m_box->isEnabled() || !g->m_box->isVisibleTo(window)) continue;
    if (g->m_speaks()) return true;
  }
  return false;
}
