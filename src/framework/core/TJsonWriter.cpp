/*
 * Builds one JSON document as text, while a stack of open objects and arrays checks that each call
 * comes in a legal place. Every value, scalar or container, passes beforeValue(); containers then
 * go through push() and pop(), scalars through Raw() or the text form of Value(). Once the stack
 * is empty again after a value, the document is done and a further value raises.
 */
#include "core/TJsonWriter.h"

#include "core/Exceptions.h"
#include "core/Money.h"

namespace {

[[noreturn]] void misuse(const char* what) {
  throw Exception(QStringLiteral("JSON writer: ") + QString::fromLatin1(what));
}

void appendEscape(QString& out, char16_t unit) {
  static const char kHex[] = "0123456789abcdef";
  out += QLatin1String("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(unit >> shift) & 0xF]);
}

}  // namespace

TJsonWriter::TJsonWriter(TEscaping escaping) : m_escaping(escaping) {}

QString TJsonWriter::Quote(const QString& text, TEscaping escaping) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  const int n = int(text.size());
  for (int i = 0; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    switch (c) {
      case u'"': out += QLatin1String("\\\""); continue;
      case u'\\': out += QLatin1String("\\\\"); continue;
      case u'\b': out += QLatin1String("\\b"); continue;
      case u'\f': out += QLatin1String("\\f"); continue;
      case u'\n': out += QLatin1String("\\n"); continue;
      case u'\r': out += QLatin1String("\\r"); continue;
      case u'\t': out += QLatin1String("\\t"); continue;
      default: break;
    }
    if (c < 0x20) {
      appendEscape(out, c);
      continue;
    }
    // A lone surrogate cannot be written as UTF-8 nor read back by a peer:
    // it becomes the replacement character, as invalid UTF-8 does on reading.
    if (QChar::isHighSurrogate(c) || QChar::isLowSurrogate(c)) {
      // Only a high half directly followed by a low half is a character. Both units are then
      // written together and the extra ++i steps over the low half, which would otherwise be met
      // alone and replaced.
      const bool pair = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode());
      if (!pair) {
        if (escaping == jeAscii) appendEscape(out, 0xFFFD);
        else out += QChar(0xFFFD);
        continue;
      }
      if (escaping == jeAscii) {
        appendEscape(out, c);
        appendEscape(out, text.at(i + 1).unicode());
      } else {
        out += text.at(i);
        out += text.at(i + 1);
      }
      ++i;
      continue;
    }
    // U+007F itself passes unescaped in both modes.
    if (escaping == jeAscii && c > 0x7F) appendEscape(out, c);
    else out += QChar(c);
  }
  out += QLatin1Char('"');
  return out;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? by hand: a chart's page asks
// this of every one of its hundreds of thousands of values.
bool TJsonWriter::IsJsonNumber(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  const auto digit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
  // Moves i past a run of digits and tells whether there was at least one, which is what makes
  // "1." and "1e+" fail.
  const auto digits = [&] {
    const qsizetype from = i;
    while (digit(i)) ++i;
    return i > from;
  };
  if (i < n && text.at(i) == u'-') ++i;
  if (!digit(i)) return false;
  // A leading zero stands alone: in "012" i stops at 1, and the last test, i == n, refuses the
  // text.
  if (text.at(i) == u'0') ++i;
  else digits();
  if (i < n && text.at(i) == u'.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
    ++i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

void TJsonWriter::beforeValue() {
  if (m_done) misuse("a second value after the document ended");
  if (m_stack.isEmpty()) return;
  Frame& f = m_stack.last();
  if (f.object) {
    if (!f.haveKey) misuse("a value without a member name");
    // The name is used up by this value, so the next one needs its own Key(). No comma is written
    // here because Key() has already put it before the name.
    f.haveKey = false;
  } else {
    if (f.count > 0) m_out += QLatin1Char(',');
  }
  ++f.count;
}

void TJsonWriter::push(bool object) {
  // This must run before the new frame is stacked: the container counts as a value of the one
  // around it, which supplies the comma or the name.
  beforeValue();
  m_out += QLatin1Char(object ? '{' : '[');
  m_stack.append(Frame{object});
}

void TJsonWriter::pop(bool object) {
  if (m_stack.isEmpty() || m_stack.last().object != object) misuse("an end that matches no begin");
  // An object closed right after Key() would end in "name":} and be unreadable.
  if (m_stack.last().haveKey) misuse("a member name without a value");
  m_stack.removeLast();
  m_out += QLatin1Char(object ? '}' : ']');
  if (m_stack.isEmpty()) m_done = true;
}

TJsonWriter& TJsonWriter::BeginObject() {
  push(true);
  return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
  pop(true);
  return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
  push(false);
  return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
  pop(false);
  return *this;
}

TJsonWriter& TJsonWriter::Key(const QString& name) {
  if (m_stack.isEmpty() || !m_stack.last().object) misuse("a member name outside an object");
  Frame& f = m_stack.last();
  if (f.haveKey) misuse("two member names in a row");
  // The count is raised by beforeValue() and not here, so it holds the finished members and the
  // first name gets no comma.
  if (f.count > 0) m_out += QLatin1Char(',');
  m_out += Quote(name, m_escaping);
  m_out += QLatin1Char(':');
  f.haveKey = true;
  return *this;
}

TJsonWriter& TJsonWriter::Value(const QString& text) {
  beforeValue();
  m_out += Quote(text, m_escaping);
  if (m_stack.isEmpty()) m_done = true;
  return *this;
}

TJsonWriter& TJsonWriter::Value(const char* utf8) { return Value(QString::fromUtf8(utf8)); }

TJsonWriter& TJsonWriter::Value(bool b) { return Raw(b ? QStringLiteral("true") : QStringLiteral("false")); }

TJsonWriter& TJsonWriter::Value(int n) { return Raw(QString::number(n)); }

TJsonWriter& TJsonWriter::Value(qint64 n) { return Raw(QString::number(n)); }

TJsonWriter& TJsonWriter::Value(const Money& m) { return Raw(m.toString()); }

TJsonWriter& TJsonWriter::Null() { return Raw(QStringLiteral("null")); }

TJsonWriter& TJsonWriter::Number(const QString& decimalText) {
  // Surrounding blanks are dropped first, since the number check accepts none; the message still
  // quotes the text as it was given.
  const QString t = decimalText.trimmed();
  if (!IsJsonNumber(t)) throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(decimalText));
  return Raw(t);
}

// Only the place of the text is checked, not its content. Numbers, booleans and null end here too,
// so a single scalar outside any container completes the document.
TJsonWriter& TJsonWriter::Raw(const QString& text) {
  beforeValue();
  m_out += text;
  if (m_stack.isEmpty()) m_done = true;
  return *this;
}

bool TJsonWriter::Complete() const { return m_done; }
