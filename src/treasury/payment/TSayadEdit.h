#pragma once
#include <QLineEdit>

// The box of a check's Sayad number. It takes digits (a Persian keyboard's
// too, kept as 0-9) up to a whole Sayad number: a key, a paste or a drop that
// would make it anything else is turned away whole and the reason is said at
// once; blanks or a line's end around a pasted number are not its. A number
// the program puts in (a stored check) is shown as it is and judged on OK;
// when it is longer than a Sayad number it can be shortened.
// A search's box takes any part of a number as it stands, leading zeros kept.
class TSayadEdit : public QLineEdit {
  Q_OBJECT
 public:
  enum Takes { WholeNumber, PartOfNumber };
  explicit TSayadEdit(QWidget* parent = nullptr, Takes takes = WholeNumber);

  // Hides QLineEdit::setText: what the program sets is not a refused edit.
  void setText(const QString& text);

 private:
  friend class TSayadGuard;
  Takes m_takes;
  bool m_setting = false;
  QString m_before;  // the text before the edit being checked
  QString m_why;     // the last refusal's reason
};
