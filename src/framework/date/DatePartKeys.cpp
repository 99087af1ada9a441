#include "date/DatePartKeys.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>
#include <utility>

#include "SolarCalendar.h"

namespace {

// A typed digit as a Latin digit (Persian and Arabic-Indic digits included).
QChar latinDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return c;
  if (u >= 0x06F0 && u <= 0x06F9) return QChar(u'0' + (u - 0x06F0));
  if (u >= 0x0660 && u <= 0x0669) return QChar(u'0' + (u - 0x0660));
  return {};
}

QChar latinDigit(const QString& text) { return text.size() == 1 ? latinDigit(text.at(0)) : QChar(); }

QString latinDigits(QString text) {
  for (QChar& c : text)
    if (const QChar d = latinDigit(c); !d.isNull()) c = d;
  return text;
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

// A typed character that parts a date's numbers, as people write it.
bool isSeparator(const QString& text) {
  return text == QLatin1String("/") || text == QLatin1String("-") || text == QLatin1String(".");
}

constexpr int kLength[3] = {4, 2, 2};
constexpr int kLargest[3] = {0, 12, 31};

bool allDigits(const QString& s) {
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The values a month or a day typed so far may still become: itself, with its
// leading zero, or with a second digit; every value when nothing is typed.
QList<int> valuesOf(const QString& text, int largest) {
  QList<int> out;
  const auto add = [&](int v) {
    if (v >= 1 && v <= largest && !out.contains(v)) out << v;
  };
  if (text.isEmpty()) {
    for (int v = 1; v <= largest; ++v) add(v);
  } else if (text.size() == 1) {
    const int d = text.toInt();
    add(d);
    for (int u = 0; u < 10; ++u) add(d * 10 + u);
  } else {
    add(text.toInt());
  }
  return out;
}

// A part's text as another part's check reads it: empty (not yet typed) when it
// cannot be a value of its own.
QString readable(const QString& text, int part) {
  if (!allDigits(text) || text.size() > kLength[part]) return {};
  if (part == DatePartKeys::Year) return text.size() == 4 && text.toInt() >= solar::MinYear ? text : QString();
  return valuesOf(text, kLargest[part]).isEmpty() ? QString() : text;
}

// Whether some date of these parts can still exist; a year is known at four digits.
bool canExist(const QString& year, const QString& month, const QString& day) {
  const bool known = year.size() == 4;
  const int y = year.toInt();
  const QList<int> days = valuesOf(day, 31);
  for (int m : valuesOf(month, 12)) {
    const int last = known ? solar::DaysOfMonth(solar::dkSolar, y, m) : (m <= 6 ? 31 : 30);
    for (int d : days)
      if (d <= last) return true;
  }
  return false;
}

DatePartKeys::Refusal badPart(int part) {
  switch (part) {
    case DatePartKeys::Year: return DatePartKeys::Refusal::BadYear;
    case DatePartKeys::Month: return DatePartKeys::Refusal::BadMonth;
    default: return DatePartKeys::Refusal::BadDay;
  }
}

// A whole date written into one part: "1405/07/30" (or with "-" or "."), one- or
// two-digit month and day, or the eight digits "14050730".
std::optional<QStringList> wholeDate(const QString& text) {
  static const QRegularExpression written(QStringLiteral(R"(^\s*(\d{4})\s*[/.\-]\s*(\d{1,2})\s*[/.\-]\s*(\d{1,2})\s*$)"));
  static const QRegularExpression digits(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})\s*$)"));
  for (const QRegularExpression* re : {&written, &digits}) {
    const QRegularExpressionMatch m = re->match(text);
    if (!m.hasMatch()) continue;
    return QStringList{m.captured(1), m.captured(2).rightJustified(2, QLatin1Char('0')),
                       m.captured(3).rightJustified(2, QLatin1Char('0'))};
  }
  return std::nullopt;
}

}  // namespace

// The parts' validator: the line edit turns away whatever the rule refuses, by
// whatever way it came (pasted, dropped, typed through an input method).
class DatePartKeys::PartValidator : public QValidator {
 public:
  PartValidator(DatePartKeys* keys, QLineEdit* part) : QValidator(part), m_keys(keys), m_part(part) {}
  State validate(QString& input, int&) const override { return m_keys->takes(m_part, input) ? Acceptable : Invalid; }

 private:
  DatePartKeys* m_keys;
  QLineEdit* m_part;
};

std::optional<DatePartKeys::Refusal> DatePartKeys::refusal(const QString& year, const QString& month,
                                                           const QString& day, Part part) {
  const QString texts[3] = {year, month, day};
  const QString& own = texts[part];
  if (!allDigits(own) || own.size() > kLength[part]) return badPart(part);
  if (part == Year ? own.size() == 4 && own.toInt() < solar::MinYear : valuesOf(own, kLargest[part]).isEmpty())
    return badPart(part);
  QString read[3];
  for (int p = 0; p < 3; ++p) read[p] = p == part ? own : readable(texts[p], p);
  if (canExist(read[Year], read[Month], read[Day])) return std::nullopt;
  // the other parts cannot make a date with any value of this one: not its fault
  QString without[3] = {read[Year], read[Month], read[Day]};
  without[part].clear();
  if (!canExist(without[Year], without[Month], without[Day])) return std::nullopt;
  // a date that a leap year would have is Esfand 30 of a common year
  if (read[Year].size() == 4 && canExist(QString(), read[Month], read[Day])) return Refusal::Day30InACommonYear;
  return Refusal::Day31InSecondHalf;
}

std::optional<DatePartKeys::Refusal> DatePartKeys::refusalOfDate(const QString& year, const QString& month,
                                                                 const QString& day) {
  const QString texts[3] = {year, month, day};
  for (Part p : {Day, Month, Year})
    if (texts[p].size() != kLength[p]) return badPart(p);
  for (Part p : {Day, Month, Year})
    if (const auto why = refusal(year, month, day, p)) return why;
  return std::nullopt;
}

QString DatePartKeys::text(Refusal why, const QString& year, const QString& halfYearWords) {
  switch (why) {
    case Refusal::BadYear: return QStringLiteral("فرمت سال ورودی اشتباه است.");
    case Refusal::BadMonth: return QStringLiteral("فرمت ماه ورودی اشتباه است.");
    case Refusal::BadDay: return QStringLiteral("فرمت روز ورودی اشتباه است.");
    case Refusal::Day31InSecondHalf: return halfYearWords;
    case Refusal::Day30InACommonYear: return QStringLiteral("سال %1 کبیسه نیست و 12/29 معتبر است").arg(year);
  }
  return {};
}

DatePartKeys::DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day, QString halfYearWords)
    : QObject(box), m_box(box), m_parts{year, month, day}, m_halfYearWords(std::move(halfYearWords)) {
  for (QLineEdit* p : m_parts) {
    p->installEventFilter(this);
    // the rule, not the line edit, says how long a part is: a paste reaches it whole
    p->setMaxLength(32767);
    p->setValidator(new PartValidator(this, p));
    m_kept[p] = p->text();
    connect(p, &QLineEdit::inputRejected, this, [this, p] {
      auto it = m_turned.find(p);
      if (it == m_turned.end()) return;
      it->pending = true;
      // said once the line edit is through with the edit it turned away
      QTimer::singleShot(0, p, [this, p] { rejected(p); });
    });
    connect(p, &QLineEdit::textEdited, this, [this, p] {
      m_edited = p;
      m_typedHere.insert(p);
    });
    connect(p, &QLineEdit::textChanged, this, [this, p](const QString& text) {
      // a text the program puts in is not a refusal to say
      const bool edited = std::exchange(m_edited, nullptr) == p;
      if (!edited) m_turned.remove(p);
      if (!refusalWith(p, text)) m_kept[p] = text;
      // a part set, cleared or typed into anew is no longer under its refusal,
      // nor is a digit typed on in it to be refused later once it is set otherwise
      if (m_refused == p) m_refused = nullptr;
      if (!m_typing) m_pending.removeIf([p](const Pending& x) { return x.part == p; });
      if (!m_typing && !edited) m_typedHere.remove(p);
    });
  }
}

DatePartKeys::Part DatePartKeys::partOf(const QLineEdit* part) const {
  return static_cast<Part>(m_parts.indexOf(const_cast<QLineEdit*>(part)));
}

int DatePartKeys::lengthOf(const QLineEdit* part) const { return kLength[partOf(part)]; }

std::optional<DatePartKeys::Refusal> DatePartKeys::refusalWith(const QLineEdit* part, const QString& text) const {
  QString t[3] = {m_parts[0]->text(), m_parts[1]->text(), m_parts[2]->text()};
  const Part p = partOf(part);
  t[p] = text;
  return refusal(t[Year], t[Month], t[Day], p);
}

bool DatePartKeys::takes(QLineEdit* part, QString& text) {
  text = latinDigits(text);
  if (m_typing) return true;  // a typed digit was read by typeDigit
  if (const auto date = wholeDate(text); date && text.trimmed().size() > lengthOf(part)) {
    m_turned[part] = Turned{std::nullopt, QString(), *date};
    return false;
  }
  if (const auto why = refusalWith(part, text)) {
    m_turned[part] = Turned{why, partOf(part) == Year ? text : m_parts[0]->text(), {}};
    return false;
  }
  return true;
}

void DatePartKeys::rejected(QLineEdit* part) {
  const auto it = m_turned.find(part);
  if (it == m_turned.end() || !it->pending) return;
  const Turned turned = *it;
  m_turned.erase(it);
  if (!turned.date.isEmpty()) return putDate(part, turned.date[0], turned.date[1], turned.date[2]);
  // an undo brings back a text the line edit does not turn away: the part goes
  // back to what it held
  if (refusalWith(part, part->text())) part->setText(m_kept.value(part));
  if (!part->hasFocus() && m_box->window()->isActiveWindow() && canFocus(part)) moveTo(part, Qt::OtherFocusReason);
  if (turned.why) refuse(part, *turned.why, turned.year);
}

void DatePartKeys::putDate(QLineEdit* at, const QString& year, const QString& month, const QString& day) {
  if (const auto why = refusalOfDate(year, month, day)) {
    if (!at->hasFocus() && m_box->window()->isActiveWindow() && canFocus(at)) moveTo(at, Qt::OtherFocusReason);
    return refuse(at, *why, year);
  }
  // the parts are emptied first, so none is read against a part of the old date
  for (QLineEdit* p : m_parts) p->clear();
  m_parts[Year]->setText(year);
  m_parts[Month]->setText(month);
  m_parts[Day]->setText(day);
  if (m_box->window()->isActiveWindow() && canFocus(m_parts[Day])) moveTo(m_parts[Day], Qt::OtherFocusReason);
}

std::optional<QString> DatePartKeys::refusalOf(const QLineEdit* part) const {
  if (!part || part != m_refused) return std::nullopt;
  return text(m_refusal, m_refusedYear);
}

std::optional<DatePartKeys::Refusal> DatePartKeys::check(const QLineEdit* part) const {
  return refusalWith(part, part->text());
}

bool DatePartKeys::complete(QLineEdit* part, const QString& completed) {
  if (const auto why = refusalWith(part, completed)) {
    emit refused(part, text(*why, partOf(part) == Year ? completed : m_parts[Year]->text()));
    return false;
  }
  part->setText(completed);
  return true;
}

void DatePartKeys::refuse(QLineEdit* part, Refusal why, const QString& year) {
  // a part left unfinished is typed into anew before the date goes on
  m_refused = part->text().size() < lengthOf(part) ? part : nullptr;
  m_refusal = why;
  m_refusedYear = year;
  // what follows is a new try at this part, not the rest of a run of digits
  m_runStart = nullptr;
  m_aheadFrom = nullptr;
  m_movedTo = nullptr;
  part->selectAll();
  emit refused(part, text(why, year));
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
  m_aheadFrom = at;
  m_run.clear();
}

void DatePartKeys::startOver() { mend(m_parts.first()); }

void DatePartKeys::mend(QLineEdit* part) {
  m_pending.clear();  // the date as it stands has been refused whole
  if (!canFocus(part)) return;
  moveTo(part, Qt::OtherFocusReason);
  m_movedTo = nullptr;
  beginRun(part);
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

QLineEdit* DatePartKeys::settle() { return m_moving ? nullptr : settle(true); }


QLineEdit* DatePartKeys::settle(bool leaving) {
  QLineEdit* refused = nullptr;
  while (!m_pending.isEmpty()) {
    const Pending p = m_pending.takeLast();
    const auto why = refusalWith(p.part, p.part->text());
    if (!why) continue;
    const QString year = partOf(p.part) == Year ? p.part->text() : m_parts[Year]->text();
    p.part->setText(p.held);
    if (refused) continue;
    refused = p.part;
    // the part is selected for a new try; a focus on its way elsewhere is brought back after
    QWidget* f = QApplication::focusWidget();
    if (!leaving && f && m_box->isAncestorOf(f) && canFocus(p.part)) moveTo(p.part, Qt::OtherFocusReason);
    else if (m_box->window()->isActiveWindow()) QTimer::singleShot(0, p.part, [this, part = p.part] { mend(part); });
    refuse(p.part, *why, year);
  }
  return refused;
}

QLineEdit* DatePartKeys::typeRunFromYear() {
  QLineEdit* year = m_parts.first();
  const QString run = m_run;
  moveTo(year, Qt::OtherFocusReason);
  m_pending.clear();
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
  const QString held = part->text();
  QString typed = held;
  int at = part->cursorPosition();
  if (part->hasSelectedText()) {
    at = part->selectionStart();
    typed.remove(at, part->selectedText().size());
  }
  const int max = lengthOf(part);
  if (typed.size() >= max && m_refused == part) {
    // a refused part is typed into anew before the date goes on
    refuse(part, m_refusal, m_refusedYear);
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
  std::optional<Refusal> why = refusalWith(part, typed);
  // a date typed on from an earlier part: the parts ahead are typed over next
  bool clashesAhead = false;
  if (why && m_aheadFrom && partOf(m_aheadFrom) <= partOf(part)) {
    QString t[3] = {m_parts[Year]->text(), m_parts[Month]->text(), m_parts[Day]->text()};
    t[partOf(part)] = typed;
    for (int p = partOf(part) + 1; p < 3; ++p)
      if (!m_typedHere.contains(m_parts[p])) t[p].clear();
    clashesAhead = !refusal(t[Year], t[Month], t[Day], partOf(part));
  }
  if (why && !clashesAhead) {
    // no month begins 13 or 14, every year the box takes does: a whole date
    // typed into a clicked month begins again at the year
    if (part == m_parts[1] && m_runStart == part && (m_run == QLatin1String("13") || m_run == QLatin1String("14")) &&
        canFocus(m_parts.first()))
      return typeRunFromYear();
    refuse(part, *why, part == m_parts[Year] ? typed : m_parts[Year]->text());
    return part;
  }
  if (m_refused == part) m_refused = nullptr;
  m_typing = true;
  part->insert(QString(digit));
  // one digit fills a month above 1 or a day above 3; a smaller one may begin two
  // digits and waits for them, in every month (a 30th a common year refuses is
  // said when its 0 is typed, never turned into the 3rd)
  if (max == 2 && part->text().size() == 1 && digit.digitValue() * 10 > kLargest[partOf(part)])
    part->setText(QLatin1Char('0') + digit);
  m_typing = false;
  m_typedHere.insert(part);
  if (clashesAhead) m_pending.append({part, held});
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
        const bool halfTyped = m_runStart && !m_run.isEmpty() && part->text().size() < lengthOf(part);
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
    case QEvent::FocusOut: {
      // the user stopped typing on: a digit that clashes with what lies ahead is refused now
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (m_moving || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      settle(true);
      // the visit is over: what was typed in it is from now on what the box holds
      if (QWidget* f = QApplication::focusWidget(); !f || !m_box->isAncestorOf(f)) m_typedHere.clear();
      return false;
    }
    case QEvent::MouseButtonPress:
      if (settle(false)) return true;
      // a click in the part that already had the focus places the caret to mend it
      if (std::exchange(m_clickedInto, nullptr) != part) {
        m_movedTo = nullptr;
        m_runStart = nullptr;
        m_aheadFrom = nullptr;
      }
      return false;
    case QEvent::Drop: {
      // text dropped on a part takes the part's place, as a paste over it does
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasText() || part->isReadOnly()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (canFocus(part)) moveTo(part, Qt::OtherFocusReason);
      part->selectAll();
      part->insert(drop->mimeData()->text());
      return true;
    }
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
  const bool printable = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !k->text().isEmpty() &&
                         k->text().at(0).isPrint();
  // Tab, Enter and a date's separator go on through the date as its digits do
  const bool forward =
      ((key == Qt::Key_Tab || isEnter(key)) && mods == Qt::NoModifier) || (printable && isSeparator(k->text()));
  if (digit.isNull()) {
    m_runStart = nullptr;
    if (!forward) {
      m_aheadFrom = nullptr;
      if (settle(false)) return true;
    }
  }
  if ((key == Qt::Key_Tab || isEnter(key)) && mods == Qt::NoModifier) {
    // a part whose digit was refused is not left unfinished: the refusal is said again
    if (m_refused == part) refuse(part, m_refusal, m_refusedYear);
    else if (movedTo != part) step(part, true);
    return true;
  }
  if (digit.isNull() && printable) {
    // no other character is a date's: a separator typed between its numbers
    // goes on to the next part as Tab does, inside the box; the rest are dropped
    if (!isSeparator(k->text()) || part->text().isEmpty()) return true;
    if (m_refused == part) refuse(part, m_refusal, m_refusedYear);
    else if (QLineEdit* next = neighbour(part, true); movedTo != part && next && canFocus(next)) step(part, true);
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
