#include "date/DatePartKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// A typed digit as a Latin digit (Persian and Arabic-Indic digits included).
QChar latinDigit(const QString& text) {
  if (text.size() != 1) return {};
  const char16_t u = text.at(0).unicode();
  if (u >= u'0' && u <= u'9') return QChar(u);
  if (u >= 0x06F0 && u <= 0x06F9) return QChar(u'0' + (u - 0x06F0));
  if (u >= 0x0660 && u <= 0x0669) return QChar(u'0' + (u - 0x0660));
  return {};
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

DatePartKeys::DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day)
    : QObject(box), m_box(box), m_parts{year, month, day} {
  for (QLineEdit* p : m_parts) p->installEventFilter(this);
}

int DatePartKeys::largest(const QLineEdit* part) const {
  if (part == m_parts[1]) return 12;
  if (part == m_parts[2]) return 31;
  return 9999;
}

bool DatePartKeys::canFocus(const QLineEdit* e) const {
  return e->isEnabled() && e->isVisibleTo(e->window()) && e->focusPolicy() != Qt::NoFocus;
}

QLineEdit* DatePartKeys::neighbour(QLineEdit* from, bool forward) const {
  const int i = int(m_parts.indexOf(from)) + (forward ? 1 : -1);
  return i >= 0 && i < m_parts.size() ? m_parts[i] : nullptr;
}

bool DatePartKeys::leaveBox(bool forward) {
  QWidget* top = m_box->window();
  QWidget* start = forward ? m_parts.last() : m_parts.first();
  QWidget* w = start;
  for (int guard = 0; guard < 100000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) return false;
    // the box's own parts are never where the focus goes on leaving it
    if (w == m_box || m_box->isAncestorOf(w) || w->window() != top || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() || !w->isVisibleTo(top)) continue;
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

void DatePartKeys::step(QLineEdit* from, bool forward) {
  QLineEdit* next = neighbour(from, forward);
  if (next && canFocus(next)) {
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->selectAll();
    return;
  }
  // with nowhere to go the part stays, but what follows is not typed over it
  if (!next && !leaveBox(forward)) from->deselect();
}

bool DatePartKeys::typeDigit(QLineEdit* part, QChar digit) {
  QString held = part->text();
  if (part->hasSelectedText()) held.remove(part->selectionStart(), part->selectedText().size());
  const int max = part->maxLength();
  if (held.size() >= max) {
    // a full part: the digit starts the next part, or, after the last one, the next control
    if (QLineEdit* next = neighbour(part, true)) {
      if (!canFocus(next)) return true;
      next->setFocus(Qt::OtherFocusReason);
      next->selectAll();
      return typeDigit(next, digit);
    }
    if (leaveBox(true)) {
      QWidget* to = QApplication::focusWidget();
      if (to && to != m_box && !m_box->isAncestorOf(to)) {
        const int key = Qt::Key_0 + digit.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(digit));
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(digit));
        QCoreApplication::sendEvent(to, &release);
      }
    }
    return true;
  }
  part->insert(QString(digit));
  // one digit fills a month above 1 or a day above 3
  if (max == 2 && part->text().size() == 1 && digit.digitValue() * 10 > largest(part))
    part->setText(QLatin1Char('0') + digit);
  if (part->text().size() >= max) {
    QLineEdit* next = neighbour(part, true);
    if (next && canFocus(next)) {
      next->setFocus(Qt::OtherFocusReason);
      next->selectAll();
    }
  }
  return true;
}

bool DatePartKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part)) return false;
  if (event->type() == QEvent::FocusIn) {
    // a click places the caret after the focus arrives: select once it has
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason) QTimer::singleShot(0, part, [part] { part->selectAll(); });
    else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) part->selectAll();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  const int key = k->key();
  if (key == Qt::Key_Tab && mods == Qt::NoModifier) {
    step(part, true);
    return true;
  }
  if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
    step(part, false);
    return true;
  }
  if (isEnter(key) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
    step(part, mods == Qt::NoModifier);
    return true;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier) {
    // the parts lie left to right in reading order, whatever the layout direction
    QLineEdit* to = neighbour(part, key == Qt::Key_Right);
    if (to && canFocus(to)) {
      to->setFocus(Qt::OtherFocusReason);
      return true;
    }
    return false;
  }
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QChar digit = latinDigit(k->text());
  if (digit.isNull() || part->isReadOnly()) return false;
  if (!m_box->isVisible() || !m_box->window()->isVisible()) return false;
  return typeDigit(part, digit);
}
