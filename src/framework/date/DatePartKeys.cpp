#include "date/DatePartKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "SolarCalendar.h"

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

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

DatePartKeys::DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day)
    : QObject(box), m_box(box), m_parts{year, month, day} {
  for (QLineEdit* p : m_parts) {
    p->installEventFilter(this);
    // a part set, cleared or typed into anew is no longer under its refusal
    connect(p, &QLineEdit::textChanged, this, [this, p] {
      if (m_refused == p) m_refused = nullptr;
    });
  }
}

std::optional<DatePartKeys::Refusal> DatePartKeys::refusalOf(const QLineEdit* part) const {
  if (!part || part != m_refused) return std::nullopt;
  return m_refusal;
}

std::optional<DatePartKeys::Refusal> DatePartKeys::refusal(const QLineEdit* part, const QString& text) const {
  if (part == m_parts[0] || text.size() < 2) return std::nullopt;  // the year is checked when it is left
  const int v = text.toInt();
  if (part == m_parts[1]) {
    if (v < 1 || v > 12) return Refusal::MonthOutOfRange;
    return std::nullopt;
  }
  if (v < 1 || v > 31) return Refusal::DayOutOfRange;
  bool ok = false;
  const int month = m_parts[1]->text().toInt(&ok);
  if (!ok || month < 7 || month > 12) return std::nullopt;
  if (v == 31) return Refusal::Day31InSecondHalf;
  // the last month has its 30th day only in a leap year; a year not yet whole may be one
  const QString year = m_parts[0]->text();
  if (month == 12 && v == 30 && year.size() == 4 && solar::DaysOfMonth(solar::dkSolar, year.toInt(), 12) == 29)
    return Refusal::Day30InACommonYear;
  return std::nullopt;
}

void DatePartKeys::refuse(QLineEdit* part, Refusal why) {
  m_refused = part;
  m_refusal = why;
  // what follows is a new try at this part, not the rest of a run of digits
  m_runStart = nullptr;
  m_movedTo = nullptr;
  part->selectAll();
  emit refused(part, why);
}

bool DatePartKeys::canFocus(const QLineEdit* e) const {
  return e->isEnabled() && e->isVisibleTo(e->window()) && e->focusPolicy() != Qt::NoFocus;
}

QLineEdit* DatePartKeys::neighbour(QLineEdit* from, bool forward) const {
  const int i = int(m_parts.indexOf(from)) + (forward ? 1 : -1);
  return i >= 0 && i < m_parts.size() ? m_parts[i] : nullptr;
}

void DatePartKeys::moveTo(QLineEdit* to, Qt::FocusReason reason) {
  m_moving = true;
  to->setFocus(reason);
  m_moving = false;
  to->selectAll();
}

void DatePartKeys::beginRun(QLineEdit* at) {
  m_runStart = at;
  m_run.clear();
}

void DatePartKeys::startOver() {
  QLineEdit* year = m_parts.first();
  if (!canFocus(year)) return;
  moveTo(year, Qt::OtherFocusReason);
  m_movedTo = nullptr;
  beginRun(year);
}

bool DatePartKeys::takesEnter(QObject* watched, const QKeyEvent* key) const {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part) || !isEnter(key->key())) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ShiftModifier) return true;
  if (mods != Qt::NoModifier) return false;
  if (m_refused == part) return true;  // said again, and the part kept
  // as eventFilter moves: only past the last part does Enter leave the box
  return m_movedTo == part || neighbour(part, true) != nullptr;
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
    moveTo(next, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return;
  }
  // with nowhere to go the part stays, but what follows is not typed over it
  if (!next && !leaveBox(forward)) from->deselect();
}

QLineEdit* DatePartKeys::typeRunFromYear() {
  QLineEdit* year = m_parts.first();
  const QString run = m_run;
  moveTo(year, Qt::OtherFocusReason);
  for (QLineEdit* p : m_parts) p->clear();
  beginRun(year);
  QLineEdit* to = year;
  for (QChar d : run) {
    m_run += d;
    to = typeDigit(to, d);
  }
  return to;
}

QLineEdit* DatePartKeys::typeDigit(QLineEdit* part, QChar digit) {
  QString typed = part->text();
  int at = part->cursorPosition();
  if (part->hasSelectedText()) {
    at = part->selectionStart();
    typed.remove(at, part->selectedText().size());
  }
  const int max = part->maxLength();
  if (typed.size() >= max && m_refused == part) {
    // a refused part is typed into anew before the date goes on
    refuse(part, m_refusal);
    return part;
  }
  if (typed.size() >= max) {
    // a full part: the digit starts the next part
    if (QLineEdit* next = neighbour(part, true)) {
      if (!canFocus(next)) return part;
      moveTo(next, Qt::OtherFocusReason);
      return typeDigit(next, digit);
    }
    // past the last part: a date typed from a clicked month or day begins again at
    // the year; after a date typed from the year the digit is dropped
    QLineEdit* year = m_parts.first();
    if (!m_runStart || m_runStart == year || !canFocus(year)) return part;
    return typeRunFromYear();
  }
  typed.insert(at, digit);
  if (const auto why = refusal(part, typed)) {
    // no month begins 13 or 14, every year the box takes does: a whole date
    // typed into a clicked month begins again at the year
    if (part == m_parts[1] && m_runStart == part && (m_run == QLatin1String("13") || m_run == QLatin1String("14")) &&
        canFocus(m_parts.first()))
      return typeRunFromYear();
    refuse(part, *why);
    return part;
  }
  if (m_refused == part) m_refused = nullptr;
  part->insert(QString(digit));
  // one digit fills a month above 1 or a day above 3; a smaller one may begin two
  // digits and waits for them, in every month (a 30th a common year refuses is
  // said when its 0 is typed, never turned into the 3rd)
  const int calendarLargest = part == m_parts[1] ? 12 : 31;
  if (max == 2 && part->text().size() == 1 && digit.digitValue() * 10 > calendarLargest)
    part->setText(QLatin1Char('0') + digit);
  if (part->text().size() >= max) {
    QLineEdit* next = neighbour(part, true);
    if (next && canFocus(next)) {
      moveTo(next, Qt::OtherFocusReason);
      m_movedTo = next;
      return next;
    }
  }
  return part;
}

bool DatePartKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part)) return false;
  switch (event->type()) {
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason) return false;
      if (reason == Qt::ActiveWindowFocusReason) {
        // a window opening in the part, or coming back to it: ready for a whole
        // date, unless the user left the window halfway through typing the part
        const bool halfTyped = m_runStart && !m_run.isEmpty() && part->text().size() < part->maxLength();
        if (halfTyped) return false;
      }
      // coming into the box, or clicked into a part: a date may begin here
      if (!m_moving) {
        m_movedTo = nullptr;
        beginRun(part);
      }
      // a click places the caret after the focus arrives: select once it has
      if (reason == Qt::MouseFocusReason) {
        m_clickedInto = part;
        QTimer::singleShot(0, part, [part] { part->selectAll(); });
      } else {
        part->selectAll();
      }
      return false;
    }
    case QEvent::MouseButtonPress:
      // a click in the part that already had the focus places the caret to mend it
      if (std::exchange(m_clickedInto, nullptr) != part) {
        m_movedTo = nullptr;
        m_runStart = nullptr;
      }
      return false;
    case QEvent::KeyPress:
      break;
    default:
      return false;
  }
  auto* k = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  const int key = k->key();
  if (isModifierKey(key)) return false;
  // the Tab or Enter right after a full part moved on is that very move
  QLineEdit* const movedTo = std::exchange(m_movedTo, nullptr);
  const QChar digit = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ? QChar() : latinDigit(k->text());
  if (digit.isNull()) m_runStart = nullptr;
  if ((key == Qt::Key_Tab || isEnter(key)) && mods == Qt::NoModifier) {
    // a part whose digit was refused is not left unfinished: the refusal is said again
    if (m_refused == part) refuse(part, m_refusal);
    else if (movedTo != part) step(part, true);
    return true;
  }
  if (key == Qt::Key_Backtab || ((key == Qt::Key_Tab || isEnter(key)) && mods == Qt::ShiftModifier)) {
    step(part, false);
    return true;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier) {
    // the parts lie left to right in reading order, whatever the layout direction
    QLineEdit* to = neighbour(part, key == Qt::Key_Right);
    if (to && canFocus(to)) {
      moveTo(to, Qt::OtherFocusReason);
      return true;
    }
    return false;
  }
  if (digit.isNull() || part->isReadOnly()) return false;
  if (!m_box->isVisible() || !m_box->window()->isVisible()) return false;
  if (m_runStart) m_run += digit;
  typeDigit(part, digit);
  return true;
}
