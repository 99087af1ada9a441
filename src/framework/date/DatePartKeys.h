#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The years a date box takes: its own, or fewer (DatePartKeys::Years).
struct DateYears {
  int first = 1300;
  int last = 1499;
};

// How the parts of a date box (year, month, day, in the order the date is read)
// take what comes in, and the one rule every way in answers to.
//
// What a part may hold: digits only; a year of 1300-1499, three digits that
// begin one, or one or two digits (a short year the box completes, or the start
// of a whole one); a month 01-12 or a first digit that may begin one; a day
// 01-31 likewise. Together the parts, each read as what it may still become,
// make at least one date that exists (a 31st is no day of months 7-12, Esfand 30
// only of a leap year). GetDateValue of a box therefore never gives a date that
// cannot exist, by whatever way the parts were filled.
//
// Every way in goes through the rule:
// - typing (keys, in any order of the parts): a digit that would make a date
//   that cannot exist with what the other parts hold (whether the user typed
//   it, or the window put it there), or that no part may hold, is refused at
//   once, said, and no other part changes: a 31st typed into a month of 30
//   days, or a month of 30 days typed after a 31st, leaves the month and the
//   day as they were. One way only lets a part give way: a date typed whole
//   from the year on (1404 07 05 over 1404/06/31), where the parts after the
//   one typed that the user has not typed since coming into the box are the
//   ones about to be typed: they are emptied, to be typed next, and the year
//   never gives way. When the user leaves the box, or gives a command of the
//   window from it, a part that gave way and is still empty gets back what it
//   held when that fits again; otherwise why it cannot is said at once and the
//   user is put on it. The refused part goes back to its last whole value when
//   that gives back the date the parts held before the typing (the date the
//   user had, which then stands as any date does); otherwise the part is left
//   empty, selected (the value it held beside what was typed would show a date
//   nobody typed), and is not left by Tab, Enter or a command until it is
//   typed into again;
// - digits are read as a date is written from where the typing began: from the
//   year on (year, month, day); from a clicked month on to the day; from a
//   clicked day on to the month and then the year (22 09 1405 from the day is
//   1405/09/22). Digits that fit no part there are read again as a whole date
//   from the year (1405 07 30 typed from a clicked day or month is 1405/07/30);
//   digits no part has room for (past a date typed from the year, or typed into
//   a full part after its caret was moved into it) are refused and said, the parts as
//   they were. A character that is neither a digit nor a separator ("/", "-",
//   "." or a blank) is refused and said, in one sentence for every part. Nothing
//   typed leaves the box;
// - a paste, a drop, an input method, an undo or a redo (by keys or from the
//   part's menu) that would make a date that cannot exist is refused whole, said
//   at once, and the part keeps its last whole value; blanks around what comes
//   in are not its; a whole date pasted or dropped into any part fills the three
//   parts, or is refused whole;
// - a part the box sets (setPart) is refused the same, said; a whole date the
//   box sets it checks itself before holdDate puts it in.
// Tab and Enter go to the next part, Shift+Tab and Shift+Enter to the previous
// one; past either end they leave the box, never coming back into it. The Tab,
// Enter or separator typed right after a full part moved on is taken as that
// move, so it never skips a part. Left and Right move between the parts as they
// are laid out. A part that gets the focus has its text selected, so typing
// replaces it: reached by the keyboard, clicked into (again too, while it has
// the focus), or the part a window opens or comes back in (unless the user was
// halfway through typing that part). Ctrl+Y redoes, as the platform's own redo
// keys do. Persian and Arabic digits are taken as their Latin digits.
// A window's command asks the box first (confirm), whichever way it starts: by
// a key pressed in a part, by a click elsewhere in the window while something
// waits, or through the window's own call.
class DatePartKeys : public QObject {
  Q_OBJECT
 public:
  enum Part { Year, Month, Day };
  // Why a part was refused.
  enum class Refusal {
    BadYear,             // not digits, or no year of 1300-1499
    BadMonth,            // not digits, 00, or above 12
    BadDay,              // not digits, 00, or above 31
    Day31InSecondHalf,   // a 31st in months 7-12
    Day30InACommonYear,  // Esfand 30 of a year that is not leap
    YearOutsideBook,     // a year the box takes, not one of the years its window keeps
  };
  // The first and last year a date box takes.
  static constexpr int FirstYear = DateYears{}.first;
  static constexpr int LastYear = DateYears{}.last;
  // The years a box's dates may be in: its own (FirstYear to LastYear) unless
  // its window keeps fewer (a document's box: the years of its financial year).
  using Years = DateYears;
  // How the program's date box says a 31st of the second half is refused.
  static QString secondHalfWords();
  // How every date box says a character that is no digit is refused.
  static QString digitsOnlyWords();

  // Why a date of these parts, read as typed so far, cannot exist because of the
  // part named; none when it still can. A part of fewer digits than it holds may
  // still grow or take its leading zero, and a year is known once it has its four
  // digits; a part that cannot be a value of its own is read as not yet typed when
  // another part is checked, so no part is blamed for another's fault.
  static std::optional<Refusal> refusal(const QString& year, const QString& month, const QString& day, Part part,
                                        Years years = {});
  // Why a whole date (three parts, each of its full length) cannot exist, checked
  // day, month, year; none when it exists.
  static std::optional<Refusal> refusalOfDate(const QString& year, const QString& month, const QString& day,
                                              Years years = {});
  // A refusal in a box's words: the format texts and the leap-year one are every
  // box's, naming the year; the second half's 31st is said in the box's own words.
  static QString text(Refusal why, const QString& year, const QString& halfYearWords, Years years = {});

  // box holds the three parts; halfYearWords is how the box says a 31st of the
  // second half is refused
  DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day, QString halfYearWords);
  ~DatePartKeys() override;

  // The words of the refusal a part still stands under: a digit typed into it
  // was refused (or it was emptied and could not get its value back) and nothing
  // has been typed into it since.
  std::optional<QString> refusalOf(const QLineEdit* part) const;
  // Why a part, as it stands, cannot be in a date with the other parts; none when it can.
  std::optional<Refusal> check(const QLineEdit* part) const;
  // The text of a refusal, for this box.
  QString text(Refusal why, const QString& year) const { return text(why, year, m_halfYearWords, m_years); }
  // The years the box's dates may be in; typed, pasted or set, a year outside
  // them is refused as any part the rule refuses (a short year by the year it
  // completes to, or may still).
  void setYears(Years years) { m_years = years; }
  Years years() const { return m_years; }
  // Puts the completed text of a part left short (a leading zero, a year's
  // century) when the date can still exist with it; otherwise the part keeps what
  // was typed and the refusal is said. False when refused.
  bool complete(QLineEdit* part, const QString& completed);
  // The box's setter of a part: put in by the window through the rule. Refused,
  // the parts stay as they were and why is said. False when refused.
  bool setPart(QLineEdit* part, const QString& text);
  // A whole date put in as given, one that cannot exist too: a stored date the
  // window must not drop unseen. Checking it, saying why, and refusing it where
  // it is read, is the box's.
  void holdDate(const QString& year, const QString& month, const QString& day);

  // Moves the focus to the first control outside the box, forward or backward in
  // the window's tab order. False when there is none.
  bool leaveBox(bool forward);
  // Moves to the neighbouring part, or out of the box past either end.
  void step(QLineEdit* from, bool forward);
  QLineEdit* neighbour(QLineEdit* from, bool forward) const;
  // Focuses the year with its text selected, so what is typed next is a whole
  // new date (after a refused date, say).
  void startOver();
  // Focuses a part with its text selected, for the user to mend it.
  void mend(QLineEdit* part);
  // As the focus leaves the box: each emptied part gets back what it held, or why
  // it cannot is said and the user is put on it once the move in progress is
  // over; a part left short is said the same (saysShortParts). The part said,
  // or none.
  QLineEdit* settle();
  // The box asked before a command of its window takes the date, by whatever
  // way it starts: the parts that gave way come back or why one cannot is said,
  // a part left short is said (saysShortParts), the user put on it; else a part
  // under its refusal has it said again, the user put on it when `putOn`. The
  // part said, or none.
  QLineEdit* confirm(bool putOn = true);
  // Whether a part left short (a year of fewer than four digits, a month or a
  // day of one) is said as the box is left or a command given from it, as a
  // part that cannot come back is: for a box that does not complete such parts.
  void saysShortParts(bool on);
  // Whether parts emptied by typing wait for the user to leave the box: the
  // parts are not checked on leaving one for the next until then.
  bool typingOn() const { return !m_emptied.isEmpty(); }
  // Whether a key pressed in one of the parts is an Enter the box takes itself:
  // one that moves between the parts, the one that follows a full part, or
  // Shift+Enter. False for other keys and for the Enter that leaves the box
  // past its last part.
  bool takesEnter(QObject* watched, const QKeyEvent* key) const;
  // Whether a command of the window (Ctrl+S, F2...) pressed in one of the parts
  // waits: the box has something to say first (a part that gave way and cannot
  // come back, a part under its refusal, a part left short), and says it; asked
  // as every other way a command starts asks the box. `shortcut`: asked at the
  // key's shortcut, whose key press that follows is then taken quietly.
  bool holdsCommand(QObject* watched, const QKeyEvent* key, bool shortcut);

 signals:
  // Something that came into part was refused, or Tab, Enter or a command was
  // pressed in a part still under its refusal; the box says text at once.
  void refused(QLineEdit* part, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PartValidator;
  friend class PartValidator;
  // The parts as keys leave them, and where the next key goes.
  struct Typing;
  // What a key did to a Typing.
  struct Read;
  // The typing since the user came into a part: where it began, its keys, and
  // the parts as it found them; each key is read again from there.
  struct Run;
  // The rule read on keys, with no widget: `order` is where the typing began
  // (Year, Month or Day), `strictYear` takes no short year.
  static Read readKey(Typing& t, QChar key, int order, bool strictYear);
  static Read readKeys(Typing& t, const QString& keys, int order, bool strictYear);

  // What the parts' validator makes of a part's new text (pasted, dropped, from
  // an input method or an undo): digits made Latin, and a refusal or a whole
  // date noted for rejected().
  bool takes(QLineEdit* part, QString& text);
  // After the line edit turned an edit away: the refusal is said, or a whole
  // date is put in.
  void rejected(QLineEdit* part);
  // An edit the line edit did not turn away (an undo or a redo) that the rule
  // refuses: the part goes back, said.
  void edited(QLineEdit* part);
  void textChanged(QLineEdit* part);
  void putDate(QLineEdit* at, const QString& year, const QString& month, const QString& day);
  // The three parts written whole, by the rule itself.
  void writeDate(const QString& year, const QString& month, const QString& day);
  Part partOf(const QLineEdit* part) const;
  std::optional<Refusal> refusalWith(const QLineEdit* part, const QString& text) const;
  QString yearWith(const QLineEdit* part, const QString& text) const;
  // A digit, a separator or a forward Tab or Enter typed in part, read with the
  // run's keys before it. True when the box took the key.
  bool typeKey(QLineEdit* part, QChar key);
  // A new run of typing that begins in `at` (none: its keys are read from the
  // year, and no whole date is read again from them); nothing has moved on yet.
  void beginRun(QLineEdit* at);
  Typing now(QLineEdit* at) const;
  void apply(const Typing& t);
  // A refused key or edit: the part goes back to its last whole value, selected,
  // and why is said. `typed` (a digit typed): it goes back only when that gives
  // back the date the user had before typing, else it is emptied and stands
  // under its refusal.
  void refuse(QLineEdit* part, Refusal why, const QString& year, bool typed);
  // Whether the parts, with `text` in `part`, are as the run of typing found them.
  bool heldBeforeTyping(const QLineEdit* part, const QString& text) const;
  // The part stands under the refusal until typed into anew.
  void standUnder(QLineEdit* part, Refusal why, const QString& year);
  // The refusal the part stands under is said again, its text selected.
  void sayAgain(QLineEdit* part);
  // leaving: the focus is on its way out of the box (else a command was given in it)
  QLineEdit* settle(bool leaving);
  // The first part, in reading order, that holds fewer digits than a whole one.
  QLineEdit* shortPart() const;
  // Notes each part's text as its last whole value when it is one.
  void noteWhole();
  // While parts wait to come back, a click elsewhere in the window (on a button
  // that takes no focus, say) is watched for.
  void watchClicks();
  void set(QLineEdit* part, const QString& text);
  // The text put in when the rule takes it; else the part stays and why is said.
  bool setChecked(QLineEdit* part, const QString& text);
  bool canFocus(const QLineEdit* e) const;
  // a move of the box's own, selecting the part it reaches
  void moveTo(QLineEdit* to, Qt::FocusReason reason);
  // The part's text selected, and no other part's: one part shows where the keys go.
  void selectOnly(QLineEdit* part);
  // A key that runs a command of the window rather than editing a part.
  static bool isCommand(const QKeyEvent* k);
  // A key that redoes in a part: the platform's, and Ctrl+Y everywhere.
  static bool isRedoKey(const QKeyEvent* k);

  QWidget* m_box;
  QList<QLineEdit*> m_parts;  // reading order
  Years m_years;
  QString m_halfYearWords;
  bool m_moving = false;
  int m_internal = 0;  // the rule itself is writing into the parts
  // the part a full part moved on to: a Tab, Enter or separator there next stays there
  QLineEdit* m_movedTo = nullptr;
  QLineEdit* m_clickedInto = nullptr;  // the part a click has just brought the focus to
  std::unique_ptr<Run> m_run;
  // the part under a refusal, until its text changes
  QLineEdit* m_refused = nullptr;
  Refusal m_refusal = Refusal::BadMonth;
  QString m_refusedYear;  // the year the refusal was read with
  // what the validator last turned away in each part: a refusal, or a whole date
  struct Turned {
    std::optional<Refusal> why;
    QString year;
    QStringList date;  // year, month, day of a whole date
    bool pending = false;
  };
  QHash<const QLineEdit*, Turned> m_turned;
  QHash<const QLineEdit*, QString> m_whole;    // each part's last whole value
  QHash<const QLineEdit*, QString> m_emptied;  // parts that gave way, with what they held
  // the parts the user typed, pasted or dropped into since the focus came into the box
  QSet<const QLineEdit*> m_typedHere;
  QLineEdit* m_edited = nullptr;  // the part whose user edit is being reported
  int m_eatKey = 0;               // the key press of a command refused at its shortcut
  bool m_saysShort = false;       // see saysShortParts
  bool m_leftByClick = false;     // the focus left the box for a click the watch has yet to see
  class ClickWatch;
  ClickWatch* m_clickWatch = nullptr;  // owned; only while parts wait to come back or one is left short
};
