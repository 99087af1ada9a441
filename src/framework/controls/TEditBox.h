#pragma once
#include <QLineEdit>
#include <QString>

class TADOQuery;

// Kinds of formatted edit box, in their fixed order (ordinals 0 to 8).
enum KindVar { Str = 0, Int, IntKama, IntKamaReial, Web, Email, Tel, FloatKama, Float };

// The outcome of reformatting one text for one kind; pure, so it can be checked
// without a widget.
struct TEditBoxFormat {
  enum Look { NoLookChange, NormalLook, LinkLook, PlainBlackLook };
  QString text;            // the text to show
  bool replaced = false;   // text differs from the input and must be set
  QString value;           // the unformatted value
  bool valueSet = false;   // the kind defines a value (all kinds here do)
  int caret = -1;          // caret position afterwards; -1 leaves it
  int selStart = -1;       // a selection to make afterwards (start, length)
  int selLength = 0;
  int maxLength = -1;      // typing limit the kind sets; -1 leaves it
  Look look = NoLookChange;
  bool overflow = false;   // the value lies outside the fixed-point range
};

// The program's one-line text control: reformats its text by its kind on every
// change and keeps the unformatted Value beside it.
class TEditBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEditBox(QWidget* parent = nullptr);

  // The unformatted value ("0" for an empty numeric box).
  const QString& Value() const { return FValue; }
  // Sets the text and reformats it; a text set here is never cut to MaxLength.
  // Raises EConvertError when a numeric value lies outside the fixed-point range.
  void SetValue(const QString& value);

  KindVar KindValue() const { return FVar; }
  // Stores the kind and reformats the current text.
  void SetVar(KindVar kind);

  bool FocuseColor() const { return FFocuseColor; }
  void SetFocuseColor(bool on) { FFocuseColor = on; }

  // A number the form keeps with the box; for Int and Float a positive Tag is the
  // typing limit.
  int Tag() const { return m_tag; }
  void SetTag(int tag);

  // Typing limit (0 = none). It applies to what the user types or pastes only.
  int MaxLength() const { return m_maxLength; }
  void SetMaxLength(int n) { m_maxLength = n; }
  // The box's name as its label gives it; a box given none is named by its
  // caption. It says what it refuses for its limit, in the server's words
  // (TextLengthGuard::TooLong).
  const QString& BoxName() const { return m_boxName; }
  void SetBoxName(const QString& name) { m_boxName = name; }

  // Optional binding to a field of a dataset's current row.
  TADOQuery* DataSource = nullptr;
  QString DataField;
  // Loads the bound field's text with SetValue.
  Q_INVOKABLE void Fill();
  // Writes Value into the bound field of the dataset's current row.
  Q_INVOKABLE void Save();

  // Shortens the zeros that a blank appends so that digits and zeros stay within 15.
  static void SetZero(const QString& S, QString& N);
  // The reformatting rule, without a widget.
  static TEditBoxFormat FormatText(const QString& text, KindVar kind, int tag = 0);
  // Typing limit a kind sets (-1: the kind leaves it alone).
  static int KindMaxLength(KindVar kind, int tag);

 signals:
  void OnRealChange();
  void OnRealEnter();
  void OnRealExit();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void onTextChanged();
  void applyFormat(bool throwOnOverflow);
  void applyLook(TEditBoxFormat::Look look);
  bool acceptsTyped(const QString& newText) const;

  friend class TEditBoxLengthGuard;
  KindVar FVar = Str;
  QString FValue;
  bool FFocuseColor = true;
  int m_tag = 0;
  int m_maxLength = 0;
  QString m_boxName;
  int m_applying = 0;    // inside our own setText
  bool m_direct = false; // SetValue handles the change itself
  QString m_lastText;    // text before the change being validated
  QPalette m_normalPalette;
  bool m_coloured = false;
};
