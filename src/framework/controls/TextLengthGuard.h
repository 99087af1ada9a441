#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;

// Holds a one-line box to the length of the column its text is stored in.
// Whatever would make the text longer than that (typed, pasted, dropped, an
// input method's text) is refused whole: the box keeps what it held, and the
// refusal is said at once in the server's words for the same text (TooLong:
// "<box> بیش از N حرف است", or digits for a number box, or what the box takes
// when it has no name). Shortening is always taken. A text the program sets
// is set whole, never cut (it sets what the column held).
class TextLengthGuard : public QValidator {
 public:
  // What the limit counts, as the refusal names it.
  enum Counts { Letters, Digits };

  // Installs the guard as the box's validator; the box owns it. A box given no
  // name is named by its caption (NameOf). `format`, when given, judges what
  // the length lets through (digits only, a number's range) as the box's
  // validator did.
  static TextLengthGuard* Install(QLineEdit* box, int maxLength, const QString& boxName = QString(),
                                  Counts counts = Letters, QValidator* format = nullptr);

  // A box for a voucher's or an invoice's number: ten digits at most, a whole
  // number the column holds; an eleventh digit is refused and said, never cut.
  static TextLengthGuard* InstallNumber(QLineEdit* box, const QString& boxName);

  // The refusal of a text longer than maxLength letters (or digits), as the
  // server says it; without a name, what the box takes.
  static QString TooLong(const QString& boxName, int maxLength, Counts counts = Letters);
  // The name a box's refusals give it: `given`, else the caption of the label
  // whose buddy the box (or the control it is part of) is, up to its colon.
  static QString NameOf(const QWidget* box, const QString& given);
  // Whether a change that leaves `after` where `beforeLength` letters stood is
  // taken: it fits, or it makes the text no longer.
  static bool Takes(const QString& after, qsizetype beforeLength, int maxLength);
  // Says `text` once the box has undone the change to `refused`; refusals that
  // come before it is said are said once. Nothing is said when the box still
  // holds `refused`: the program set it.
  static void SayLater(QLineEdit* box, const QString& refused, const QString& text);
  // Says, as SayLater, that `refused` is longer than the box named `boxName`
  // (NameOf) takes.
  static void Refuse(QLineEdit* box, const QString& refused, const QString& boxName, int maxLength, Counts counts);

  int MaxLength() const { return m_maxLength; }
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  TextLengthGuard(QLineEdit* box, int maxLength, const QString& boxName, Counts counts, QValidator* format);

  int m_maxLength;
  QString m_boxName;
  Counts m_counts;
  QValidator* m_format;
  qsizetype m_lastLength = 0;  // the text as last taken
};
