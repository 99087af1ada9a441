#pragma once
#include <QList>
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// How the keyboard walks the parts of a date box, in the order a reader of the
// date reads them (year, month, day):
// - typing fills a part and moves on to the next one when it is full (a month
//   above 1 or a day above 3 is full at one digit and gets its leading zero);
// - a digit typed into the full last part is not the date's: it goes to the
//   control after the box;
// - Tab and Enter go to the next part, Shift+Tab and Shift+Enter to the
//   previous one; past either end they leave the box, never coming back into it;
// - Left and Right move between the parts as they are laid out, left to right;
// - a part reached by the keyboard has its text selected, so typing replaces it.
// Persian and Arabic digits are typed as their Latin digits.
class DatePartKeys : public QObject {
  Q_OBJECT
 public:
  // box holds the three parts
  DatePartKeys(QWidget* box, QLineEdit* year, QLineEdit* month, QLineEdit* day);

  // Moves the focus to the first control outside the box, forward or backward in
  // the window's tab order. False when there is none.
  bool leaveBox(bool forward);
  // Moves to the neighbouring part, or out of the box past either end.
  void step(QLineEdit* from, bool forward);
  QLineEdit* neighbour(QLineEdit* from, bool forward) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool typeDigit(QLineEdit* part, QChar digit);
  // the largest value a part takes, which tells when one digit already fills it
  int largest(const QLineEdit* part) const;
  bool canFocus(const QLineEdit* e) const;

  QWidget* m_box;
  QList<QLineEdit*> m_parts;  // reading order
};
