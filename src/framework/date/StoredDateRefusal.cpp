/*
 * Holds back a refusal text until its box is visible and control is back in the event loop, then
 * says it once.
 */
#include "date/StoredDateRefusal.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

StoredDateRefusal::StoredDateRefusal(QWidget* box, std::function<void(const QString&)> say)
    : QObject(box), m_box(box), m_say(std::move(say)) {
  box->installEventFilter(this);
}

void StoredDateRefusal::Refuse(const QString& value, const QString& text) {
  if (value == m_value) return;
  m_value = value;
  m_unsaid = text;
  if (m_box->isVisible()) sayWhenUp();  // else once the box shows
}

void StoredDateRefusal::Forget() {
  m_value.clear();
  m_unsaid.clear();
}

void StoredDateRefusal::sayWhenUp() {
  // Refusals that arrive before the timer fires share one call, and the latest text wins.
  if (m_queued) return;
  m_queued = true;
  // after what the window is doing now (loading the rest of its document)
  QTimer::singleShot(0, this, [this] {
    m_queued = false;
    // The box may have been hidden or the text forgotten meanwhile; text kept for a hidden box
    // waits for its next Show event.
    if (m_unsaid.isEmpty() || !m_box->isVisible()) return;
    // Emptied before the call, so an event loop run by the message cannot say it twice.
    m_say(std::exchange(m_unsaid, QString()));
  });
}

bool StoredDateRefusal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_box && event->type() == QEvent::Show && !m_unsaid.isEmpty()) sayWhenUp();
  return QObject::eventFilter(watched, event);
}
