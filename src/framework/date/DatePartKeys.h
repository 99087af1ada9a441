#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// How the keyboard walks the parts of a date box, in the order a reader of the
// date reads them (year, month, day):
// - typing fills a part and moves on to the next one when it is full (a month
//   above 1 or a day above 3 is full at one digit and gets its leading zero;
//   a first digit that may begin a longer value waits for the second);
// - a digit that would make a month outside 1-12 or a day past its month's end
//   is refused as typed, and said at once (refused()): the part keeps what it
//   held, selected for a new try, and Tab or Enter does not leave it until a
//   digit is typed there again (the refusal is said again instead);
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
// Persian and Arabic digits are typed as their Latin digits.
class DatePartKeys : public QObject {
  Q_OBJECT
 public:
  // box holds the three parts
  DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day);

  // Why a typed digit was refused; each box says it in its own words.
  enum class Refusal {
    MonthOutOfRange,     // 00, or above 12
    DayOutOfRange,       // 00, or above 31
    Day31InSecondHalf,   // 31 in months 7-12
    Day30InACommonYear,  // 30 in the last month of a year that is not leap
  };
  // The refusal a part still stands under: its last typed digit was refused and
  // nothing has been typed into it since.
  std::optional<Refusal> refusalOf(const QLineEdit* part) const;

  // Moves the focus to the first control outside the box, forward or backward in
  // the window's tab order. False when there is none.
  bool leaveBox(bool forward);
  // Moves to the neighbouring part, or out of the box past either end.
  void step(QLineEdit* from, bool forward);
  QLineEdit* neighbour(QLineEdit* from, bool forward) const;
  // Focuses the year with its text selected, so what is typed next is a whole
  // new date (after a refused date, say).
  void startOver();
  // Whether a key pressed in one of the parts is an Enter the box takes itself:
  // one that moves between the parts, the one that follows a full part, or
  // Shift+Enter. False for other keys and for the Enter that leaves the box
  // past its last part.
  bool takesEnter(QObject* watched, const QKeyEvent* key) const;

 signals:
  // A digit typed into part was refused, or Tab or Enter was pressed in a part
  // still under its refusal; the box says why at once.
  void refused(QLineEdit* part, DatePartKeys::Refusal why);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Types one digit into part; returns the part that has the focus afterwards.
  QLineEdit* typeDigit(QLineEdit* part, QChar digit);
  // Types the digits of the run again from the year, the parts emptied first.
  QLineEdit* typeRunFromYear();
  // Why a part does not take text as typed so far, read against the parts before
  // it; none when it does (a part of one digit may still grow).
  std::optional<Refusal> refusal(const QLineEdit* part, const QString& text) const;
  void refuse(QLineEdit* part, Refusal why);
  bool canFocus(const QLineEdit* e) const;
  // a move of the box's own, selecting the part it reaches
  void moveTo(QLineEdit* to, Qt::FocusReason reason);
  void beginRun(QLineEdit* at);

  QWidget* m_box;
  QList<QLineEdit*> m_parts;  // reading order
  bool m_moving = false;
  // the part a full part moved on to: a Tab or Enter there next stays there
  QLineEdit* m_movedTo = nullptr;
  // the digits typed since the focus came into the box or a part was clicked,
  // with no other key between, and the part they began in (none once broken)
  QLineEdit* m_runStart = nullptr;
  QString m_run;
  QLineEdit* m_clickedInto = nullptr;  // the part a click has just brought the focus to
  // the part whose last typed digit was refused, until its text changes
  QLineEdit* m_refused = nullptr;
  Refusal m_refusal = Refusal::MonthOutOfRange;
};
