#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

// Holds a one-line box to the length of the column its text is stored in.
// Whatever would make the text longer than that (typed, pasted, dropped, an
// input method's text) is refused whole: the box keeps what it held, and the
// refusal is said at once in the server's words for the same text,
// "<box> بیش از N حرف است". Shortening is always taken. A text the program
// sets is set whole, never cut (it sets what the column held).
class TextLengthGuard : public QValidator {
 public:
  // Installs the guard as the box's validator; the box owns it.
  static TextLengthGuard* Install(QLineEdit* box, int maxLength, const QString& boxName);

  // The refusal of a text longer than maxLength letters, as the server says it.
  static QString TooLong(const QString& boxName, int maxLength);
  // Whether a change that leaves `after` where `beforeLength` letters stood is
  // taken: it fits, or it makes the text no longer.
  static bool Takes(const QString& after, qsizetype beforeLength, int maxLength);
  // Says `text` once the box has undone the change to `refused`; refusals that
  // come before it is said are said once. Nothing is said when the box still
  // holds `refused`: the program set it.
  static void SayLater(QLineEdit* box, const QString& refused, const QString& text);

  int MaxLength() const { return m_maxLength; }
  State validate(QString& input, int& pos) const override;

 private:
  TextLengthGuard(QLineEdit* box, int maxLength, const QString& boxName);

  int m_maxLength;
  QString m_boxName;
  qsizetype m_lastLength = 0;  // the text as last taken
};
