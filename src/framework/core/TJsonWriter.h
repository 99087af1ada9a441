#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

class Money;

// Writes compact JSON text member by member, in the order the caller writes
// them, for peers that read a document member by member. Strings are always
// escaped (quote, backslash, control characters); in the ASCII mode every
// character outside U+0020..U+007F is written as "\u" and four hexadecimal
// digits, characters beyond U+FFFF as their surrogate pair, so the text is
// plain ASCII. Numbers come from integers, the money type or exact decimal
// text, never through double.
//
//   TJsonWriter w(TJsonWriter::jeAscii);
//   w.BeginObject().Member("phone", phone).Member("userroleid", 1).EndObject();
//   channel.Post(url, w.ToUtf8());
//
// A call out of place (a value without a member name inside an object, a name
// outside one, an end that does not match) raises: it is a fault of the caller.
class TJsonWriter {
 public:
  enum TEscaping {
    jeUtf8,   // only what JSON requires is escaped
    jeAscii,  // also everything outside U+0020..U+007F
  };

  explicit TJsonWriter(TEscaping escaping = jeUtf8);

  TJsonWriter& BeginObject();
  TJsonWriter& EndObject();
  TJsonWriter& BeginArray();
  TJsonWriter& EndArray();
  // The name of the next member; only inside an object, before its value.
  TJsonWriter& Key(const QString& name);

  TJsonWriter& Value(const QString& text);
  TJsonWriter& Value(const char* utf8);
  TJsonWriter& Value(bool b);
  TJsonWriter& Value(int n);
  TJsonWriter& Value(qint64 n);
  // The amount's plain decimal text ("-1234.5", "0").
  TJsonWriter& Value(const Money& m);
  TJsonWriter& Value(double) = delete;  // numbers never pass through double
  TJsonWriter& Null();
  // A number from its decimal text ("12", "-0.125", "1e3"); raises
  // EConvertError when the text is not a JSON number.
  TJsonWriter& Number(const QString& decimalText);
  // Text written as it is, in place of a value; the caller answers for it
  // (placeholders a later step replaces, a document made by another writer).
  TJsonWriter& Raw(const QString& text);

  template <class T>
  TJsonWriter& Member(const QString& name, const T& value) {
    Key(name);
    return Value(value);
  }
  TJsonWriter& MemberNull(const QString& name) { return Key(name).Null(); }
  TJsonWriter& MemberNumber(const QString& name, const QString& decimalText) { return Key(name).Number(decimalText); }

  // True once one whole value (with every object and array closed) is written.
  bool Complete() const;
  // The text so far.
  const QString& Text() const { return m_out; }
  // The text as UTF-8 (plain ASCII in the ASCII mode).
  QByteArray ToUtf8() const { return m_out.toUtf8(); }

  // The JSON string literal of a text, quotes included.
  static QString Quote(const QString& text, TEscaping escaping);
  // Whether a text is a JSON number.
  static bool IsJsonNumber(const QString& text);

 private:
  struct Frame {
    bool object;
    int count = 0;
    bool haveKey = false;
  };
  void beforeValue();
  void push(bool object);
  void pop(bool object);

  TEscaping m_escaping;
  QString m_out;
  QVector<Frame> m_stack;
  bool m_done = false;
};
