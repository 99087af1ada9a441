#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// How the keyboard walks the parts of a date box, in the order a reader of the
// date reads them (year, month, day), and the one rule every way into a part
// answers to:
// - typing fills a part and moves on to the next one when it is full (a month
//   above 1 or a day above 3 is full at one digit and gets its leading zero;
//   a first digit that may begin a longer value waits for the second);
// - what would make a date that cannot exist, read with the other parts as they
//   stand, is refused as typed, pasted or dropped, and said at once (refused()):
//   a month outside 1-12, a day outside its month, a 31st of the second half
//   whichever of day and month comes first, Esfand 30 of a common year whichever
//   of the three comes last, and anything but digits. The part keeps what it
//   held, selected for a new try; nothing is ever turned into another date.
//   A part left unfinished by a refusal is not left by Tab or Enter until it is
//   typed into again (the refusal is said again instead). A date typed on from
//   one part through the next (digits, Tab, Enter or a separator) is read as it
//   comes: the parts ahead that the user has not typed since coming into the box
//   are about to be typed over, so a digit that clashes only with them is
//   refused as soon as the user does anything else, or leaves the box (the part
//   then goes back to what it held before that digit, selected, and the refusal
//   is said);
// - a whole date pasted or dropped into any part fills the three parts, or is
//   refused whole;
// - Tab and Enter go to the next part, Shift+Tab and Shift+Enter to the
//   previous one; past either end they leave the box, never coming back into it.
//   The Tab or Enter typed right after a full part moved on is taken as that
//   move, so it never skips a part;
// - nothing typed leaves the box: digits past a date typed from the year are
//   dropped, and a whole date typed from the month or the day (clicked into,
//   say) starts again at the year (from a month, as soon as its first two
//   digits are a year's 13 or 14 rather than a month);
// - Left and Right move between the parts as they are laid out, left to right;
// - a part that gets the focus has its text selected, so typing replaces it:
//   reached by the keyboard, clicked into, or the part a window opens or comes
//   back in (unless the user was halfway through typing that part).
// Persian and Arabic digits are taken as their Latin digits.
class DatePartKeys : public QObject {
  Q_OBJECT
 public:
  enum Part { Year, Month, Day };
  // Why a part was refused.
  enum class Refusal {
    BadYear,             // not digits, or no year
    BadMonth,            // not digits, 00, or above 12
    BadDay,              // not digits, 00, or above 31
    Day31InSecondHalf,   // a 31st in months 7-12
    Day30InACommonYear,  // Esfand 30 of a year that is not leap
  };

  // Why a date of these parts, read as typed so far, cannot exist because of the
  // part named; none when it still can. A part of fewer digits than it holds may
  // still grow or take its leading zero, and a year is known once it has its four
  // digits; a part that cannot be a value of its own is read as not yet typed when
  // another part is checked, so no part is blamed for another's fault.
  static std::optional<Refusal> refusal(const QString& year, const QString& month, const QString& day, Part part);
  // Why a whole date (three parts, each of its full length) cannot exist, checked
  // day, month, year; none when it exists.
  static std::optional<Refusal> refusalOfDate(const QString& year, const QString& month, const QString& day);
  // A refusal in a box's words: the format texts and the leap-year one are every
  // box's, naming the year; the second half's 31st is said in the box's own words.
  static QString text(Refusal why, const QString& year, const QString& halfYearWords);

  // box holds the three parts; halfYearWords is how the box says a 31st of the
  // second half is refused
  DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day, QString halfYearWords);

  // The words of the refusal a part still stands under: it was left unfinished by
  // a refusal and nothing has been typed into it since.
  std::optional<QString> refusalOf(const QLineEdit* part) const;
  // Why a part, as it stands, cannot be in a date with the other parts; none when it can.
  std::optional<Refusal> check(const QLineEdit* part) const;
  // The text of a refusal, for this box.
  QString text(Refusal why, const QString& year) const { return text(why, year, m_halfYearWords); }
  // Puts the completed text of a part left short (a leading zero, a year's
  // century) when the date can still exist with it; otherwise the part keeps what
  // was typed and the refusal is said. False when refused.
  bool complete(QLineEdit* part, const QString& completed);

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
  // As a part is left: refuses a digit typed on that still clashes with the
  // parts ahead now that the user stopped typing on; its part goes back to what
  // it held, the refusal is said, and the part gets the focus back once the move
  // in progress is over. The part refused, or none.
  QLineEdit* settle();
  // Whether a digit typed on waits on the parts ahead being typed over: the
  // parts are not checked on leaving one for the next until the user stops.
  bool typingOn() const { return !m_pending.isEmpty(); }
  // Whether a key pressed in one of the parts is an Enter the box takes itself:
  // one that moves between the parts, the one that follows a full part, or
  // Shift+Enter. False for other keys and for the Enter that leaves the box
  // past its last part.
  bool takesEnter(QObject* watched, const QKeyEvent* key) const;

 signals:
  // Something typed, pasted or dropped into part was refused, or Tab or Enter was
  // pressed in a part still under its refusal; the box says text at once.
  void refused(QLineEdit* part, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PartValidator;
  friend class PartValidator;
  // What the parts' validator makes of a part's new text: digits made Latin, and
  // a refusal or a whole date noted for rejected().
  bool takes(QLineEdit* part, QString& text);
  // After the line edit turned an edit away (or an undo brought a refused text
  // back): the refusal is said, or a whole date is put in.
  void rejected(QLineEdit* part);
  void putDate(QLineEdit* at, const QString& year, const QString& month, const QString& day);
  Part partOf(const QLineEdit* part) const;
  int lengthOf(const QLineEdit* part) const;
  std::optional<Refusal> refusalWith(const QLineEdit* part, const QString& text) const;
  QLineEdit* settle(bool leaving);
  // Types one digit into part; returns the part that has the focus afterwards.
  QLineEdit* typeDigit(QLineEdit* part, QChar digit);
  // Types the digits of the run again from the year, the parts emptied first.
  QLineEdit* typeRunFromYear();
  void refuse(QLineEdit* part, Refusal why, const QString& year);
  bool canFocus(const QLineEdit* e) const;
  // a move of the box's own, selecting the part it reaches
  void moveTo(QLineEdit* to, Qt::FocusReason reason);
  void beginRun(QLineEdit* at);

  QWidget* m_box;
  QList<QLineEdit*> m_parts;  // reading order
  QString m_halfYearWords;
  bool m_moving = false;
  // the part a full part moved on to: a Tab or Enter there next stays there
  QLineEdit* m_movedTo = nullptr;
  // the digits typed since the focus came into the box or a part was clicked,
  // with no other key between, and the part they began in (none once broken)
  QLineEdit* m_runStart = nullptr;
  QString m_run;
  // the part a date is being typed on from, in reading order (Tab, Enter and
  // separators going on with it): the parts ahead of a typed digit are typed over next
  QLineEdit* m_aheadFrom = nullptr;
  QLineEdit* m_clickedInto = nullptr;  // the part a click has just brought the focus to
  // the part left unfinished by a refusal, until its text changes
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
  QHash<const QLineEdit*, QString> m_kept;  // each part's last text the rule took
  // digits typed on that clash only with the parts ahead, and what their part held before
  struct Pending {
    QLineEdit* part;
    QString held;
  };
  QList<Pending> m_pending;
  bool m_typing = false;  // a typed digit is being put into its part
  // the parts the user typed, pasted or dropped into since the focus came into the
  // box: a part ahead that is one of them is not typed over, it is the date's
  QSet<const QLineEdit*> m_typedHere;
  QLineEdit* m_edited = nullptr;            // the part whose user edit is being reported
};
