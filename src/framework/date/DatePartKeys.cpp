#include "date/DatePartKeys.h"

#include <QApplication>
#include <QPointer>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>
#include <utility>

#include "SolarCalendar.h"
#include "core/NumberText.h"
#include "forms/KeyboardNav.h"

namespace {

// A key's text as a Latin digit (Persian and Arabic-Indic digits included).
QChar latinDigit(const QString& text) { return text.size() == 1 ? NumberText::latinDigit(text.at(0)) : QChar(); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A key that types a character (of any script): no Ctrl, Alt or Meta with it.
bool typesCharacter(const QKeyEvent* k) {
  return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !k->text().isEmpty() &&
         k->text().at(0).isPrint();
}

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

// A typed character that parts a date's numbers, as people write it (a blank too).
bool isSeparator(const QString& text) {
  return text == QLatin1String("/") || text == QLatin1String("-") || text == QLatin1String(".") ||
         text == QLatin1String(" ");
}

// the keys a run of typing keeps besides its digits
constexpr QChar kTab = u'\t';
constexpr QChar kSeparator = u'/';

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

// A year as typed so far: four digits of the box's years, three that begin one,
// or fewer: the start of one, or (unless `strict`: typed on from another part,
// a year is typed whole) a short year the box completes on leaving (1400 and
// its value) to one of them, or the first digit of such a short year.
bool yearMayBe(const QString& t, bool strict, DatePartKeys::Years years) {
  if (!allDigits(t) || t.size() > 4) return false;
  if (t.isEmpty()) return true;
  int scale = 1;
  for (int i = t.size(); i < 4; ++i) scale *= 10;
  const int v = t.toInt();
  if (v >= years.first / scale && v <= years.last / scale) return true;
  if (strict || t.size() > 2) return false;
  for (int y = years.first; y <= years.last; ++y) {
    const int s = y - 1400;
    if (s >= 0 && s <= 99 && (s == v || (t.size() == 1 && s / 10 == v))) return true;
  }
  return false;
}

// Whether a part's text as typed so far may still become a value of its own
// (`strictYear`: no short year).
bool mayHold(const QString& text, int part, bool strictYear, DatePartKeys::Years years) {
  if (part == DatePartKeys::Year) return yearMayBe(text, strictYear, years);
  return allDigits(text) && text.size() <= kLength[part] && !valuesOf(text, kLargest[part]).isEmpty();
}

// Why a year as typed so far is refused: no year the box takes, or none of the
// years its window keeps.
DatePartKeys::Refusal yearRefusal(const QString& t, bool strict) {
  return yearMayBe(t, strict, {}) ? DatePartKeys::Refusal::YearOutsideBook : DatePartKeys::Refusal::BadYear;
}

// A part's text as another part's check reads it: empty (not yet typed) when it
// cannot be a value of its own; a year is read only whole.
QString readable(const QString& text, int part, DatePartKeys::Years years) {
  if (part == DatePartKeys::Year && text.size() != 4) return {};
  return mayHold(text, part, true, years) ? text : QString();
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

// A whole date written into one part: "1405/07/30" (or with "-", "." or blanks),
// one- or two-digit month and day, or the eight digits "14050730".
std::optional<QStringList> wholeDate(const QString& text) {
  static const QRegularExpression written(
      QStringLiteral(R"(^\s*(\d{4})(?:\s*[/.\-]\s*|\s+)(\d{1,2})(?:\s*[/.\-]\s*|\s+)(\d{1,2})\s*$)"));
  static const QRegularExpression digits(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})\s*$)"));
  for (const QRegularExpression* re : {&written, &digits}) {
    const QRegularExpressionMatch m = re->match(text);
    if (!m.hasMatch()) continue;
    return QStringList{m.captured(1), m.captured(2).rightJustified(2, QLatin1Char('0')),
                       m.captured(3).rightJustified(2, QLatin1Char('0'))};
  }
  return std::nullopt;
}

// The part typing goes on to from a full one, in the order the date is written
// from where the typing began: from the day on to the month and the year,
// otherwise on through month and day.
int nextIn(int order, int part) {
  if (order == DatePartKeys::Day) return part == DatePartKeys::Year ? -1 : part - 1;
  return part == DatePartKeys::Day ? -1 : part + 1;
}

}  // namespace

// ---------------------------------------------------------------- the rule on keys

struct DatePartKeys::Typing {
  QString text[3];
  int at = Year;  // the part the next key goes to
  int selStart = 0, selLength = 0, caret = 0;  // in `at`; the selection is typed over
  int movedTo = -1;                            // a Tab, Enter or separator here next is the move made
  DatePartKeys::Years years;                   // the years the box's dates may be in
  bool typed[3] = {false, false, false};       // by the user since coming into the box
  bool emptied[3] = {false, false, false};     // gave way to a whole date typed from the year
  bool canFocus[3] = {true, true, true};

  void arrive(int p) {
    at = p;
    selStart = 0;
    selLength = int(text[p].size());
    caret = selLength;
  }
};

struct DatePartKeys::Read {
  enum Kind { Taken, Refused, Dropped, Leave } kind = Taken;
  int part = Year;
  Refusal why = Refusal::BadYear;
  QString year = {};  // the year the refusal is read with
};

DatePartKeys::Read DatePartKeys::readKey(Typing& t, QChar key, int order, bool strictYear) {
  const int movedTo = std::exchange(t.movedTo, -1);
  if (key == kTab) {
    if (movedTo == t.at) return {};  // the move a full part made
    if (t.at == Day) return {Read::Leave};
    if (t.canFocus[t.at + 1]) t.arrive(t.at + 1);
    return {};
  }
  if (key == kSeparator) {
    if (t.text[t.at].isEmpty() || movedTo == t.at) return {};
    if (const int next = nextIn(order, t.at); next >= 0 && t.canFocus[next]) t.arrive(next);
    return {};
  }
  const int p = t.at;
  QString base = t.text[p];
  int caret = t.caret;
  if (t.selLength > 0) {
    base.remove(t.selStart, t.selLength);
    caret = t.selStart;
  }
  if (base.size() >= kLength[p]) {
    // a full part: the digit begins the next one
    const int next = nextIn(order, p);
    if (next < 0 || !t.canFocus[next]) return {Read::Dropped, p, badPart(p), t.text[Year]};
    t.arrive(next);
    return readKey(t, key, order, strictYear);
  }
  QString typed = base;
  typed.insert(caret, key);
  QString texts[3] = {t.text[0], t.text[1], t.text[2]};
  texts[p] = typed;
  const QString year = texts[Year];
  if (p == Year && strictYear && !yearMayBe(typed, true, t.years))
    return {Read::Refused, p, yearRefusal(typed, true), year};
  if (const auto why = refusal(texts[Year], texts[Month], texts[Day], Part(p), t.years)) {
    // a date written whole from the year on (each part before the one typed
    // typed in this visit): the parts still ahead of it, not typed yet, are the ones about to be typed and
    // give way (given back if the box is left before they are). Nothing before
    // the part typed, and nothing in typing begun at the month or the day,
    // changes for a digit: it is refused
    bool whole = order == Year;
    for (int o = Year; o < p; ++o) whole = whole && t.typed[o];
    QList<int> ahead;
    if (whole)
      for (int o : {Day, Month})
        if (o > p && !t.typed[o] && !texts[o].isEmpty()) ahead << o;
    QList<QList<int>> tries;
    for (int o : ahead) tries << QList<int>{o};
    if (ahead.size() == 2) tries << ahead;
    bool gaveWay = false;
    for (const QList<int>& emptied : tries) {
      QString left[3] = {texts[0], texts[1], texts[2]};
      for (int o : emptied) left[o].clear();
      if (refusal(left[Year], left[Month], left[Day], Part(p), t.years)) continue;
      for (int o : emptied) {
        t.text[o].clear();
        t.emptied[o] = true;
      }
      gaveWay = true;
      break;
    }
    if (!gaveWay) return {Read::Refused, p, *why, year};
  }
  // one digit fills a month above 1 or a day above 3; a smaller one may begin two
  // digits and waits for them (a 30th a common year refuses is said when its 0 is
  // typed, never turned into the 3rd)
  if (p != Year && typed.size() == 1 && key.digitValue() * 10 > kLargest[p]) typed.prepend(QLatin1Char('0'));
  t.text[p] = typed;
  t.typed[p] = true;
  t.emptied[p] = false;
  t.selStart = t.selLength = 0;
  t.caret = caret + int(typed.size() - base.size());
  if (typed.size() >= kLength[p]) {
    // a full part moves on, except a day typed first: it may be all that is mended
    const int next = order == Day && p == Day ? -1 : nextIn(order, p);
    if (next >= 0 && t.canFocus[next]) {
      t.arrive(next);
      t.movedTo = next;
    }
  }
  return {};
}

DatePartKeys::Read DatePartKeys::readKeys(Typing& t, const QString& keys, int order, bool strictYear) {
  Read r;
  for (QChar k : keys) {
    r = readKey(t, k, order, strictYear);
    if (r.kind != Read::Taken) break;
  }
  return r;
}

struct DatePartKeys::Run {
  QLineEdit* start = nullptr;  // where the user came in; none after a click placed the caret, or a refusal
  int order = Year;
  bool strictYear = false;
  bool again = false;  // read again as a whole date from the year
  bool begun = false;
  QString held[3];  // the parts as the run found them
  Typing from;      // where its keys are read from
  Typing last;      // as its last key left the parts
  QString keys;
};

// ---------------------------------------------------------------- the rule on parts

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

QString DatePartKeys::secondHalfWords() { return QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست."); }

QString DatePartKeys::digitsOnlyWords() { return QStringLiteral("در تاریخ فقط رقم وارد کنید."); }

std::optional<DatePartKeys::Refusal> DatePartKeys::refusal(const QString& year, const QString& month,
                                                           const QString& day, Part part, Years years) {
  const QString texts[3] = {year, month, day};
  const QString& own = texts[part];
  if (!mayHold(own, part, false, years)) return part == Year ? yearRefusal(own, false) : badPart(part);
  QString read[3];
  for (int p = 0; p < 3; ++p) read[p] = p == part ? own : readable(texts[p], p, years);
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
                                                                 const QString& day, Years years) {
  const QString texts[3] = {year, month, day};
  for (Part p : {Day, Month, Year})
    if (texts[p].size() != kLength[p]) return badPart(p);
  for (Part p : {Day, Month, Year})
    if (const auto why = refusal(year, month, day, p, years)) return why;
  return std::nullopt;
}

QString DatePartKeys::text(Refusal why, const QString& year, const QString& halfYearWords, Years years) {
  switch (why) {
    case Refusal::YearOutsideBook:
      return QStringLiteral("سال وارد شده در محدوده سال مالی (%1) نیست.")
          .arg(years.first == years.last ? QString::number(years.first)
                                         : QStringLiteral("%1 تا %2").arg(years.first).arg(years.last));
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
    connect(p, &QLineEdit::inputRejected, this, [this, p] {
      auto it = m_turned.find(p);
      if (it == m_turned.end()) return;
      it->pending = true;
      // said once the line edit is through with the edit it turned away
      QTimer::singleShot(0, p, [this, p] { rejected(p); });
    });
    connect(p, &QLineEdit::textEdited, this, [this, p] { edited(p); });
    connect(p, &QLineEdit::textChanged, this, [this, p] { textChanged(p); });
  }
  // a part is shown selected only while the keys go to it: behind a dialog,
  // or once the focus went to another box (also while the window was not
  // active, which sends the parts no word of it), none is
  const QList<QPointer<QLineEdit>> parts{year, month, day};
  connect(qApp, &QApplication::focusChanged, this, [parts](QWidget*, QWidget* now) {
    // no box has it: a box taken away with the focus (a part of this one as
    // its window closes), or a window without one activated
    if (!now) return;
    // a part's own menu (copy, paste) works on what is selected
    if (now->window()->windowType() == Qt::Popup) return;
    for (const QPointer<QLineEdit>& p : parts)
      if (p && p != now) p->deselect();
  });
  noteWhole();
}

DatePartKeys::~DatePartKeys() = default;

void DatePartKeys::selectOnly(QLineEdit* part) {
  for (QLineEdit* p : m_parts)
    if (p != part) p->deselect();
  part->selectAll();
}

DatePartKeys::Part DatePartKeys::partOf(const QLineEdit* part) const {
  return static_cast<Part>(m_parts.indexOf(const_cast<QLineEdit*>(part)));
}

std::optional<DatePartKeys::Refusal> DatePartKeys::refusalWith(const QLineEdit* part, const QString& text) const {
  QString t[3] = {m_parts[0]->text(), m_parts[1]->text(), m_parts[2]->text()};
  const Part p = partOf(part);
  t[p] = text;
  return refusal(t[Year], t[Month], t[Day], p, m_years);
}

QString DatePartKeys::yearWith(const QLineEdit* part, const QString& text) const {
  return partOf(part) == Year ? text : m_parts[Year]->text();
}

void DatePartKeys::set(QLineEdit* part, const QString& text) {
  ++m_internal;
  part->setText(text);
  --m_internal;
  noteWhole();
}

void DatePartKeys::noteWhole() {
  for (QLineEdit* p : m_parts)
    if (p->text().size() == kLength[partOf(p)] && !refusalWith(p, p->text())) m_whole[p] = p->text();
}

// Every press of the application, seen before the widget it is for.
class DatePartKeys::ClickWatch : public QObject {
 public:
  explicit ClickWatch(DatePartKeys* keys) : QObject(keys), m_keys(keys) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    QWidget* box = m_keys->m_box;
    // the box's own clicks are its parts'; another window is not this one's business
    if (w == box || box->isAncestorOf(w) || w->window() != box->window()) return false;
    // nor is a click while the user is elsewhere, but for the one that took them out of the box
    const bool tookOut = std::exchange(m_keys->m_leftByClick, false);
    if (QWidget* f = QApplication::focusWidget(); !tookOut && (!f || !box->isAncestorOf(f))) return false;
    // a control that takes no focus would act on the date as it stands
    return m_keys->settle(false) != nullptr;
  }

 private:
  DatePartKeys* m_keys;
};

QLineEdit* DatePartKeys::shortPart() const {
  for (QLineEdit* p : m_parts)
    if (!p->text().isEmpty() && p->text().size() < kLength[partOf(p)]) return p;
  return nullptr;
}

void DatePartKeys::saysShortParts(bool on) {
  m_saysShort = on;
  watchClicks();
}

void DatePartKeys::watchClicks() {
  const bool want = !m_emptied.isEmpty() || (m_saysShort && shortPart());
  if (want == (m_clickWatch != nullptr)) return;
  if (want) {
    m_clickWatch = new ClickWatch(this);
    qApp->installEventFilter(m_clickWatch);
  } else {
    // it may be the watch that is settling the parts: gone once its event is over
    qApp->removeEventFilter(m_clickWatch);
    std::exchange(m_clickWatch, nullptr)->deleteLater();
  }
}

bool DatePartKeys::takes(QLineEdit* part, QString& text) {
  text = NumberText::latinDigits(text);
  if (m_internal) return true;  // the rule's own writing
  // a number copied with blanks or a line's end around it (a sheet's cell) is that number
  if (const QString bare = text.trimmed(); bare.size() != text.size() && !bare.isEmpty()) text = bare;
  if (const auto date = wholeDate(text); date && text.trimmed().size() > kLength[partOf(part)]) {
    m_turned[part] = Turned{std::nullopt, QString(), *date};
    return false;
  }
  if (const auto why = refusalWith(part, text)) {
    m_turned[part] = Turned{why, yearWith(part, text), {}};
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
  if (turned.why) refuse(part, *turned.why, turned.year, false);
}

void DatePartKeys::edited(QLineEdit* part) {
  if (m_internal) return;
  m_edited = part;
  m_typedHere.insert(part);
  // an undo or a redo: the line edit asks the validator but keeps the text it refused
  if (const auto why = refusalWith(part, part->text())) {
    m_turned.remove(part);
    refuse(part, *why, yearWith(part, part->text()), false);
  }
}

void DatePartKeys::textChanged(QLineEdit* part) {
  const bool edited = std::exchange(m_edited, nullptr) == part;
  const QString text = part->text();  // the signal's may be older: an edit refused meanwhile
  if (!m_internal) {
    // a text the program puts in is not a refusal to say, nor typed
    if (!edited) {
      m_turned.remove(part);
      m_typedHere.remove(part);
      m_emptied.remove(part);
    }
    if (text.isEmpty()) m_whole[part] = QString();
    noteWhole();
  }
  if (!text.isEmpty()) m_emptied.remove(part);
  watchClicks();
  // a part set, cleared or typed into anew is no longer under its refusal
  if (m_refused == part) m_refused = nullptr;
}

void DatePartKeys::putDate(QLineEdit* at, const QString& year, const QString& month, const QString& day) {
  if (const auto why = refusalOfDate(year, month, day, m_years)) {
    if (!at->hasFocus() && m_box->window()->isActiveWindow() && canFocus(at)) moveTo(at, Qt::OtherFocusReason);
    return refuse(at, *why, year, false);
  }
  writeDate(year, month, day);
  for (QLineEdit* p : m_parts) m_typedHere.insert(p);
  if (m_box->window()->isActiveWindow() && canFocus(m_parts[Day])) moveTo(m_parts[Day], Qt::OtherFocusReason);
}

bool DatePartKeys::setPart(QLineEdit* part, const QString& text) {
  if (!setChecked(part, text)) return false;
  m_typedHere.remove(part);
  if (m_refused == part) m_refused = nullptr;
  return true;
}

void DatePartKeys::holdDate(const QString& year, const QString& month, const QString& day) {
  writeDate(year, month, day);
  // a date of the window's: nothing of the user's typing stands any more
  for (QLineEdit* p : m_parts) m_typedHere.remove(p);
}

void DatePartKeys::writeDate(const QString& year, const QString& month, const QString& day) {
  // the parts are emptied first, so none is read against a part of the old date
  ++m_internal;
  for (QLineEdit* p : m_parts) p->clear();
  m_parts[Year]->setText(year);
  m_parts[Month]->setText(month);
  m_parts[Day]->setText(day);
  --m_internal;
  noteWhole();
  // a whole date put in: nothing waits to come back, nothing stands refused
  m_emptied.clear();
  watchClicks();
  m_refused = nullptr;
}

std::optional<QString> DatePartKeys::refusalOf(const QLineEdit* part) const {
  if (!part || part != m_refused) return std::nullopt;
  return text(m_refusal, m_refusedYear);
}

std::optional<DatePartKeys::Refusal> DatePartKeys::check(const QLineEdit* part) const {
  return refusalWith(part, part->text());
}

bool DatePartKeys::complete(QLineEdit* part, const QString& completed) { return setChecked(part, completed); }

bool DatePartKeys::setChecked(QLineEdit* part, const QString& text) {
  if (const auto why = refusalWith(part, text)) {
    emit refused(part, this->text(*why, yearWith(part, text)));
    return false;
  }
  set(part, text);
  return true;
}

bool DatePartKeys::heldBeforeTyping(const QLineEdit* part, const QString& text) const {
  if (!m_run || !m_run->begun) return false;
  for (int p = 0; p < 3; ++p)
    if ((m_parts[p] == part ? text : m_parts[p]->text()) != m_run->held[p]) return false;
  return true;
}

void DatePartKeys::refuse(QLineEdit* part, Refusal why, const QString& year, bool typed) {
  // the part goes back to its last whole value, or is emptied when that no longer fits
  QString back = m_whole.value(part);
  if (refusalWith(part, back)) back.clear();
  // after a digit typed, only to give back the date the user had: beside what
  // else they typed it would show a date nobody typed
  if (typed && !heldBeforeTyping(part, back)) back.clear();
  if (part->text() != back) set(part, back);
  if (!part->hasFocus() && m_box->window()->isActiveWindow() && canFocus(part)) moveTo(part, Qt::OtherFocusReason);
  selectOnly(part);
  // a part left empty is typed anew before the date goes on; the date the user
  // had is theirs to keep
  if (typed && back.isEmpty()) standUnder(part, why, year);
  else if (m_refused == part) m_refused = nullptr;
  // what follows is a new try at this part, not the rest of a run of digits
  beginRun(nullptr);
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
  selectOnly(to);
}

void DatePartKeys::beginRun(QLineEdit* at) {
  m_movedTo = nullptr;
  m_run = std::make_unique<Run>();
  m_run->start = at;
  m_run->order = at ? partOf(at) : Year;
  // typed on from the month or the day, a year is typed whole
  m_run->strictYear = at && partOf(at) != Year;
}

void DatePartKeys::startOver() { mend(m_parts.first()); }

void DatePartKeys::mend(QLineEdit* part) {
  if (!canFocus(part)) return;
  moveTo(part, Qt::OtherFocusReason);
  beginRun(part);
}

QLineEdit* DatePartKeys::confirm(bool putOn) {
  if (QLineEdit* said = settle(false)) return said;
  // a part whose typing was refused is typed anew before the date is taken
  QLineEdit* part = m_refused;
  if (!part) return nullptr;
  emit refused(part, text(m_refusal, m_refusedYear));
  if (putOn) mend(part);
  return part;
}

void DatePartKeys::standUnder(QLineEdit* part, Refusal why, const QString& year) {
  m_refused = part;
  m_refusal = why;
  m_refusedYear = year;
}

void DatePartKeys::sayAgain(QLineEdit* part) {
  emit refused(part, text(m_refusal, m_refusedYear));
  selectOnly(part);
}

bool DatePartKeys::takesEnter(QObject* watched, const QKeyEvent* key) const {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part) || !isEnter(key->key())) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ShiftModifier) return true;
  if (mods != Qt::NoModifier) return false;
  if (m_refused == part) return true;  // said again, and the part kept
  // as the keys move: only past the last part does Enter leave the box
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

QLineEdit* DatePartKeys::settle() {
  QWidget* f = QApplication::focusWidget();
  return m_moving || (f && m_box->isAncestorOf(f)) ? nullptr : settle(true);
}

QLineEdit* DatePartKeys::settle(bool leaving) {
  QLineEdit* unfit = nullptr;
  Refusal why = Refusal::BadDay;
  QString year;
  for (QLineEdit* p : m_parts) {
    const auto it = m_emptied.constFind(p);
    if (it == m_emptied.cend() || !p->text().isEmpty()) continue;
    const QString held = it.value();
    if (const auto w = refusalWith(p, held)) {
      if (!unfit) {
        unfit = p;
        why = *w;
        year = yearWith(p, held);
      }
    } else {
      set(p, held);  // it fits again: nothing the user did not type is lost
    }
  }
  m_emptied.clear();
  // a part left short that the box does not complete is no part of a date
  if (!unfit && m_saysShort && m_box->isVisible())
    if (QLineEdit* p = shortPart()) {
      unfit = p;
      why = badPart(partOf(p));
      year = m_parts[Year]->text();
    }
  watchClicks();
  if (!unfit) return nullptr;
  standUnder(unfit, why, year);
  m_movedTo = nullptr;
  // the user is put on the part; a focus on its way out is brought back after
  QWidget* f = QApplication::focusWidget();
  if (!leaving && f && m_box->isAncestorOf(f) && canFocus(unfit)) {
    moveTo(unfit, Qt::OtherFocusReason);
    beginRun(unfit);
  } else if (m_box->window()->isActiveWindow()) {
    QTimer::singleShot(0, unfit, [this, unfit] { mend(unfit); });
  }
  emit refused(unfit, text(why, year));
  return unfit;
}

DatePartKeys::Typing DatePartKeys::now(QLineEdit* at) const {
  Typing t;
  for (int p = 0; p < 3; ++p) {
    t.text[p] = m_parts[p]->text();
    t.typed[p] = m_typedHere.contains(m_parts[p]);
    t.canFocus[p] = canFocus(m_parts[p]);
  }
  t.at = partOf(at);
  t.caret = at->cursorPosition();
  if (at->hasSelectedText()) {
    t.selStart = at->selectionStart();
    t.selLength = int(at->selectedText().size());
  }
  t.movedTo = m_movedTo ? partOf(m_movedTo) : -1;
  t.years = m_years;
  return t;
}

void DatePartKeys::apply(const Typing& t) {
  ++m_internal;
  // the parts that gave way first, so no part is read against one of them
  for (int p = 0; p < 3; ++p)
    if (t.text[p].isEmpty()) m_parts[p]->clear();
  for (int p = 0; p < 3; ++p) {
    QLineEdit* e = m_parts[p];
    const QString now = e->text(), want = t.text[p];
    if (now == want) continue;
    // typed into the part being typed: an edit of its own, so an undo takes it back
    QString base = now;
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
      at = e->selectionStart();
      base.remove(at, e->selectedText().size());
    }
    if (e->hasFocus() && want.size() > base.size() && want.startsWith(base.left(at)) &&
        want.endsWith(base.mid(at)))
      e->insert(want.mid(at, want.size() - base.size()));
    else
      e->setText(want);
  }
  --m_internal;
  noteWhole();
  for (int p = 0; p < 3; ++p) {
    if (t.typed[p]) m_typedHere.insert(m_parts[p]);
    // what it held is kept to come back, from the first time it gave way
    if (t.emptied[p] && !m_run->held[p].isEmpty() && !m_emptied.contains(m_parts[p]))
      m_emptied.insert(m_parts[p], m_run->held[p]);
  }
  watchClicks();
  QLineEdit* at = m_parts[t.at];
  if (!at->hasFocus() && canFocus(at)) moveTo(at, Qt::OtherFocusReason);
  if (t.selLength > 0) at->setSelection(t.selStart, t.selLength);
  else at->setCursorPosition(t.caret);
  m_movedTo = t.movedTo >= 0 ? m_parts[t.movedTo] : nullptr;
  m_run->last = t;
}

bool DatePartKeys::typeKey(QLineEdit* part, QChar key) {
  if (!m_run) m_run = std::make_unique<Run>();
  const Typing here = now(part);
  const auto same = [](const Typing& a, const Typing& b) {
    return a.at == b.at && a.text[0] == b.text[0] && a.text[1] == b.text[1] && a.text[2] == b.text[2];
  };
  if (!m_run->begun || !same(here, m_run->last)) {
    // the first key of the run, or the parts changed another way since its last
    if (m_run->begun) m_run = std::make_unique<Run>();
    m_run->begun = true;
    m_run->from = m_run->last = here;
    for (int p = 0; p < 3; ++p) m_run->held[p] = here.text[p];
  }
  m_run->keys += key;
  Typing t = m_run->from;
  const Read r = readKeys(t, m_run->keys, m_run->order, m_run->strictYear);
  if ((r.kind == Read::Refused || r.kind == Read::Dropped) && !m_run->again && m_run->start &&
      partOf(m_run->start) != Year) {
    // digits that fit no part from a clicked month or day: a whole date from the year
    Typing fresh = m_run->from;
    for (int p = 0; p < 3; ++p) {
      fresh.text[p].clear();
      fresh.typed[p] = false;
      fresh.emptied[p] = !m_run->held[p].isEmpty();
    }
    fresh.arrive(Year);
    fresh.movedTo = -1;
    Typing again = fresh;
    if (readKeys(again, m_run->keys, Year, true).kind == Read::Taken) {
      m_run->again = true;
      m_run->order = Year;
      m_run->strictYear = true;
      m_run->from = fresh;
      // what the parts took as read the other way was never a value of theirs
      for (int p = 0; p < 3; ++p)
        m_whole[m_parts[p]] = m_run->held[p].size() == kLength[p] ? m_run->held[p] : QString();
      apply(again);
      return true;
    }
  }
  switch (r.kind) {
    case Read::Taken:
      apply(t);
      return true;
    case Read::Leave:
      m_run->keys.chop(1);
      if (!leaveBox(true)) {
        // nowhere to go: the part stays, and what follows is not typed over it
        part->deselect();
        m_run = std::make_unique<Run>();
      }
      return true;
    case Read::Dropped:
      // no part has room for it: said, and the parts stay as they are
      m_run->keys.chop(1);
      emit refused(m_parts[r.part], text(r.why, r.year));
      return true;
    case Read::Refused:
      m_run->keys.chop(1);
      refuse(m_parts[r.part], r.why, r.year, true);
      return true;
  }
  return true;
}

bool DatePartKeys::holdsCommand(QObject* watched, const QKeyEvent* key, bool shortcut) {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part) || !isCommand(key)) return false;
  // said at its shortcut already
  if (!shortcut && std::exchange(m_eatKey, 0) == key->key()) return true;
  // the box is asked as by every other way a command starts
  if (!confirm(true)) return false;
  if (shortcut) m_eatKey = key->key();
  return true;
}

bool DatePartKeys::isRedoKey(const QKeyEvent* k) {
  // Ctrl+Y as well as the platform's own keys (Ctrl+Shift+Z on a Linux desktop)
  return k->matches(QKeySequence::Redo) ||
         (k->key() == Qt::Key_Y && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

bool DatePartKeys::isCommand(const QKeyEvent* k) {
  const int key = k->key();
  if (isModifierKey(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab || isEnter(key) || key == Qt::Key_Escape ||
      isRedoKey(k))
    return false;
  // a character typed (a letter of any script) is typing, said as such
  if (typesCharacter(k)) return false;
  return !KeyboardNav::isEditingKey(k);
}

bool DatePartKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* part = qobject_cast<QLineEdit*>(watched);
  if (!part || !m_parts.contains(part)) return false;
  switch (event->type()) {
    case QEvent::FocusIn: {
      m_leftByClick = false;
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason) return false;
      if (reason == Qt::ActiveWindowFocusReason) {
        // a window opening in the part, or coming back to it: ready for a whole
        // date, unless the user left the window halfway through typing the part
        const bool halfTyped = m_run && m_run->start && !m_run->keys.isEmpty() &&
                               part->text().size() < kLength[partOf(part)];
        if (halfTyped) return false;
      }
      // coming into the box, or clicked into a part: a date may begin here
      if (!m_moving) beginRun(part);
      // a click places the caret after the focus arrives: select once it has
      if (reason == Qt::MouseFocusReason) {
        m_clickedInto = part;
        QTimer::singleShot(0, part, [this, part] { selectOnly(part); });
      } else {
        selectOnly(part);
      }
      return false;
    }
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (m_moving || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      if (QWidget* f = QApplication::focusWidget(); f && m_box->isAncestorOf(f)) return false;
      // the visit is over: what gave way comes back or is said, and what was typed
      // is from now on what the box holds. Left by a click, the click's own press
      // (watched) says it, and goes no further than that
      if (reason == Qt::MouseFocusReason && m_clickWatch) {
        m_leftByClick = true;
        // a press the watch never saw (taken on its way): said once the click is over
        QTimer::singleShot(0, this, [this] {
          if (std::exchange(m_leftByClick, false)) settle(true);
        });
      } else {
        settle(true);
      }
      m_typedHere.clear();
      m_run.reset();
      return false;
    }
    case QEvent::MouseButtonPress:
      // a click in the part that already had the focus selects it, as the click
      // that brought the focus does: a date may begin here
      if (std::exchange(m_clickedInto, nullptr) == part) return false;
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        beginRun(nullptr);
        return false;
      }
      beginRun(part);
      QTimer::singleShot(0, part, [this, part] { selectOnly(part); });
      return false;
    case QEvent::Drop: {
      // text dropped on a part takes the part's place, as a paste over it does
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasText() || part->isReadOnly()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (canFocus(part)) moveTo(part, Qt::OtherFocusReason);
      selectOnly(part);
      part->insert(drop->mimeData()->text());
      return true;
    }
    case QEvent::ShortcutOverride: {
      auto* k = static_cast<QKeyEvent*>(event);
      // the part's own redo, whatever the window's keys
      if (isRedoKey(k)) {
        k->accept();
        return true;
      }
      // a command of the window (a save, say) while the box has something to say:
      // said, and the command waits for the part to be mended
      if (k->isAccepted() || !holdsCommand(part, k, true)) return false;
      k->accept();
      return true;
    }
    case QEvent::KeyPress:
      break;
    default:
      return false;
  }
  auto* k = static_cast<QKeyEvent*>(event);
  const int key = k->key();
  if (isRedoKey(k)) {
    // through the rule as every undo and redo: what it refuses is said and undone
    if (!part->isReadOnly()) part->redo();
    beginRun(nullptr);
    return true;
  }
  if (holdsCommand(part, k, false)) return true;
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (isModifierKey(key)) return false;
  const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const QChar digit = plain ? latinDigit(k->text()) : QChar();
  const bool printable = typesCharacter(k);
  const bool forward = (key == Qt::Key_Tab || isEnter(key)) && mods == Qt::NoModifier;
  const bool separator = printable && isSeparator(k->text());
  if (forward || separator) {
    // a part under its refusal is not left unfinished: the refusal is said again
    if (m_refused == part) {
      sayAgain(part);
      return true;
    }
    return typeKey(part, forward ? kTab : kSeparator);
  }
  if (!digit.isNull()) {
    if (part->isReadOnly() || !m_box->isVisible() || !m_box->window()->isVisible()) return false;
    return typeKey(part, digit);
  }
  // no other character is a date's: said, and the part and the digits typed
  // before it stay as they are, so the typing goes on after the message
  if (printable) {
    if (!part->isReadOnly()) emit refused(part, digitsOnlyWords());
    return true;
  }
  // anything else: what follows is not the rest of a run of digits
  beginRun(nullptr);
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
  return false;
}
