/*
 * Turns XML text into a tree of Node values and turns such a tree back into text. Parsing is a
 * single forward pass: a cursor moves over the input, each element is read by a recursive call,
 * and any syntax error ends the pass with an exception that carries the byte offset. References
 * are decoded while reading and characters are escaped again while writing, so the tree holds
 * plain values, whereas comments, processing instructions and doctypes travel through unchanged.
 * Two writers share the escaping: one keeps whitespace inside elements as it was, the other lays
 * the tree out for reading.
 */
#include "MiniXml.h"

#include "TaxStrings.h"

#include <stdexcept>

namespace tax::xml {

std::string_view Node::localName() const {
  const auto colon = name.find(':');
  // For "x:row" this gives "row". The view points into name, so it must not outlive the node or a
  // change of its name.
  return colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 1);
}

// Compares the full name, prefix included, unlike child(). The pointer refers into attrs, so a
// later setAttr that appends may leave it dangling.
const std::string* Node::attr(std::string_view qualifiedName) const {
  for (const auto& [k, v] : attrs)
    if (k == qualifiedName) return &v;
  return nullptr;
}

void Node::setAttr(const std::string& qualifiedName, const std::string& value) {
  for (auto& [k, v] : attrs)
    if (k == qualifiedName) {
      v = value;
      return;
    }
  // A new attribute goes to the end, so those already present keep their order when written.
  attrs.emplace_back(qualifiedName, value);
}

Node* Node::child(std::string_view local) {
  for (auto& c : children)
    if (c.kind == Element && c.localName() == local) return &c;
  return nullptr;
}

const Node* Node::child(std::string_view local) const {
  // The cast is only there to share the search; the other overload changes nothing in the node.
  return const_cast<Node*>(this)->child(local);
}

std::string Node::innerText() const {
  // Text is a leaf. A Raw node has no children, so calling this on one directly gives an empty
  // string, not its markup.
  if (kind == Text) return text;
  std::string out;
  for (const auto& c : children)
    if (c.kind != Raw) out += c.innerText();
  return out;
}

namespace {

[[noreturn]] void Fail(const char* what, size_t pos) {
  throw std::runtime_error(std::string("XML: ") + what + " at offset " + std::to_string(pos));
}

// Expands references in one text run or attribute value. basePos is the offset of s within the
// whole input, so errors point into the document and not into the fragment.
std::string Decode(std::string_view s, size_t basePos) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i);
    if (semi == std::string_view::npos) Fail("unterminated reference", basePos + i);
    const std::string_view ent = s.substr(i + 1, semi - i - 1);
    if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "amp") out += '&';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      unsigned long cp = 0;
      const bool hex = ent[1] == 'x' || ent[1] == 'X';
      // For "&#x41;" ent is "#x41", digits is "41" and base 16 gives 65, the letter A; "&#65;"
      // takes the decimal way to the same letter.
      const std::string digits(ent.substr(hex ? 2 : 1));
      if (digits.empty()) Fail("bad character reference", basePos + i);
      size_t used = 0;
      try {
        cp = std::stoul(digits, &used, hex ? 16 : 10);
      } catch (const std::exception&) {
        Fail("bad character reference", basePos + i);
      }
      // stoul stops quietly at the first character it can't use: "12z" gives 12 with used at 2 of
      // 3, and is refused here.
      if (used != digits.size()) Fail("bad character reference", basePos + i);
      AppendUtf8(out, cp > 0x10FFFF ? char32_t(0xFFFD) : char32_t(cp));
    } else {
      Fail("unknown entity", basePos + i);
    }
    // The loop's own increment then steps past the semicolon.
    i = semi;
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameChar(char c) {
  // Anything that is not a delimiter counts, so colons and the bytes of UTF-8 letters pass without
  // a table of legal characters.
  return !IsSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  Document Run() {
    Document doc;
    // A UTF-8 byte order mark is skipped and not stored, so Write does not give it back.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    bool haveRoot = false;
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size()) break;
      if (s_[pos_] != '<') Fail("text outside the root element", pos_);
      if (IsMarkupOther()) {
        (haveRoot ? doc.after : doc.before).push_back(ReadOther());
      } else {
        if (haveRoot) Fail("second root element", pos_);
        doc.root = ReadElement();
        haveRoot = true;
      }
    }
    if (!haveRoot) Fail("no root element", pos_);
    return doc;
  }

 private:
  bool IsMarkupOther() const {
    return pos_ + 1 < s_.size() && (s_[pos_ + 1] == '?' || s_[pos_ + 1] == '!');
  }

  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }

  // Comment, processing instruction, doctype or CDATA (CDATA comes back as Text).
  Node ReadOther() {
    Node n;
    const size_t start = pos_;
    // compare shortens its range at the end of the input, so a cut-off document fails to match
    // instead of reading past the end. The comment and CDATA tests must come before the last
    // branch, which takes any other "<!".
    if (s_.compare(pos_, 4, "<!--") == 0) {
      // The search starts behind the opening four characters, so the dashes of "<!-->" can't serve
      // as the closing ones too.
      const size_t end = s_.find("-->", pos_ + 4);
      if (end == std::string_view::npos) Fail("unterminated comment", pos_);
      pos_ = end + 3;
    } else if (s_.compare(pos_, 9, "<![CDATA[") == 0) {
      const size_t end = s_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) Fail("unterminated CDATA", pos_);
      n.kind = Node::Text;
      // The content is taken literally, without Decode. The section markers are not remembered:
      // "<![CDATA[a<b]]>" is written back as "a&lt;b".
      n.text = std::string(s_.substr(pos_ + 9, end - pos_ - 9));
      pos_ = end + 3;
      return n;
    } else if (s_.compare(pos_, 2, "<?") == 0) {
      const size_t end = s_.find("?>", pos_ + 2);
      if (end == std::string_view::npos) Fail("unterminated processing instruction", pos_);
      pos_ = end + 2;
    } else {
      // <!DOCTYPE ...> with an optional internal subset, kept as read and never used.
      int depth = 0;
      size_t i = pos_ + 2;
      for (; i < s_.size(); ++i) {
        // A '>' inside the bracketed subset does not end the declaration: in "<!DOCTYPE a
        // [<!ELEMENT b ANY>]>" the first one is met at depth 1 and passed over, the second at
        // depth 0 ends it.
        if (s_[i] == '[') ++depth;
        else if (s_[i] == ']') --depth;
        else if (s_[i] == '>' && depth <= 0) break;
      }
      if (i >= s_.size()) Fail("unterminated declaration", pos_);
      pos_ = i + 1;
    }
    n.kind = Node::Raw;
    n.text = std::string(s_.substr(start, pos_ - start));
    return n;
  }

  std::string ReadName() {
    const size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    if (pos_ == start) Fail("name expected", pos_);
    return std::string(s_.substr(start, pos_ - start));
  }

  // Expects the cursor on '<' and leaves it just behind the element. Child elements are read by
  // recursion, so the call stack grows with the nesting depth.
  Node ReadElement() {
    Node n;
    ++pos_;  // '<'
    n.name = ReadName();
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size()) Fail("unterminated tag", pos_);
      if (s_[pos_] == '/') {
        if (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '>') Fail("'>' expected", pos_);
        pos_ += 2;
        return n;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      std::string key = ReadName();
      SkipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '=') Fail("'=' expected", pos_);
      ++pos_;
      SkipSpace();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("quote expected", pos_);
      const char q = s_[pos_++];
      const size_t end = s_.find(q, pos_);
      if (end == std::string_view::npos) Fail("unterminated attribute", pos_);
      // Decoding comes after the closing quote was found, so a "&quot;" within the value can't end
      // it early.
      n.attrs.emplace_back(std::move(key), Decode(s_.substr(pos_, end - pos_), pos_));
      pos_ = end + 1;
    }
    // Content.
    while (true) {
      if (pos_ >= s_.size()) Fail("missing end tag of " + n.name, pos_);
      if (s_[pos_] == '<') {
        if (s_.compare(pos_, 2, "</") == 0) {
          pos_ += 2;
          const std::string endName = ReadName();
          if (endName != n.name) Fail("mismatched end tag", pos_);
          SkipSpace();
          if (pos_ >= s_.size() || s_[pos_] != '>') Fail("'>' expected", pos_);
          ++pos_;
          return n;
        }
        if (IsMarkupOther()) {
          Node other = ReadOther();
          // Neighbouring text is joined, so "a<![CDATA[b]]>c" becomes one Text child "abc". A
          // comment in between keeps the two sides apart.
          if (other.kind == Node::Text && !n.children.empty() && n.children.back().kind == Node::Text)
            n.children.back().text += other.text;
          else
            n.children.push_back(std::move(other));
        } else {
          n.children.push_back(ReadElement());
        }
      } else {
        const size_t end = s_.find('<', pos_);
        // With no further '<' the rest of the input is taken as text, and the next round then
        // reports the missing end tag.
        const size_t stop = end == std::string_view::npos ? s_.size() : end;
        Node t;
        t.kind = Node::Text;
        t.text = Decode(s_.substr(pos_, stop - pos_), pos_);
        pos_ = stop;
        if (!n.children.empty() && n.children.back().kind == Node::Text)
          n.children.back().text += t.text;
        else
          n.children.push_back(std::move(t));
      }
    }
  }

  // Takes a std::string so that messages can be put together. It hides the free function of the
  // same name, hence the qualified call.
  [[noreturn]] void Fail(const std::string& what, size_t pos) { xml::Fail(what.c_str(), pos); }

  std::string_view s_;
  size_t pos_ = 0;
};

void WriteNode(std::string& out, const Node& n) {
  switch (n.kind) {
    case Node::Text:
      out += EscapeText(n.text);
      return;
    case Node::Raw:
      // Raw markup was never decoded, so escaping it would damage it.
      out += n.text;
      return;
    case Node::Element:
      break;
  }
  out += '<';
  out += n.name;
  for (const auto& [k, v] : n.attrs) {
    out += ' ';
    out += k;
    out += "=\"";
    out += EscapeAttr(v);
    out += '"';
  }
  // "<a></a>" and "<a/>" give the same tree, and both are written in the short form.
  if (n.children.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  for (const auto& c : n.children) WriteNode(out, c);
  out += "</";
  out += n.name;
  out += '>';
}

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!IsSpace(c)) return false;
  return true;
}

void WriteIndentedNode(std::string& out, const Node& n, int depth) {
  const std::string pad(static_cast<size_t>(depth) * 2, ' ');
  if (n.kind != Node::Element) {
    out += pad;
    out += n.kind == Node::Text ? EscapeText(n.text) : n.text;
    out += '\n';
    return;
  }
  // The pointers lead into n.children, which stays unchanged during the call.
  std::vector<const Node*> kids;
  for (const auto& c : n.children)
    if (!(c.kind == Node::Text && IsBlank(c.text))) kids.push_back(&c);
  out += pad;
  out += '<';
  out += n.name;
  for (const auto& [k, v] : n.attrs) {
    out += ' ';
    out += k;
    out += "=\"";
    out += EscapeAttr(v);
    out += '"';
  }
  if (kids.empty()) {
    out += "/>\n";
    return;
  }
  // A lone text stays on the line of its tags, so the layout adds no whitespace to the value. Text
  // mixed with other children does get a line and padding of its own.
  if (kids.size() == 1 && kids[0]->kind == Node::Text) {
    out += '>';
    out += EscapeText(kids[0]->text);
    out += "</" + n.name + ">\n";
    return;
  }
  out += ">\n";
  for (const Node* c : kids) WriteIndentedNode(out, *c, depth + 1);
  out += pad + "</" + n.name + ">\n";
}

}  // namespace

// Expects plain text: input that is already escaped is escaped again, "&lt;" becoming "&amp;lt;".
std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EscapeAttr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // An XML reader turns literal line breaks and tabs in an attribute into blanks; written as
      // references they survive.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

// The parser only views the text, but the nodes own their strings, so the text may go once this
// returns.
Document Parse(std::string_view text) { return Parser(text).Run(); }

std::string Write(const Document& doc) {
  std::string out;
  for (const auto& n : doc.before) {
    WriteNode(out, n);
    // Whitespace between top-level nodes is dropped while reading, so the line break after the
    // declaration has to be put back here.
    if (n.kind == Node::Raw && n.text.rfind("<?xml", 0) == 0) out += "\r\n";
  }
  WriteNode(out, doc.root);
  for (const auto& n : doc.after) WriteNode(out, n);
  return out;
}

std::string WriteIndented(const Document& doc) {
  std::string out;
  for (const auto& n : doc.before) WriteIndentedNode(out, n, 0);
  WriteIndentedNode(out, doc.root, 0);
  for (const auto& n : doc.after) WriteIndentedNode(out, n, 0);
  // WriteIndentedNode ends its output with a line break; the last one is taken off.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tax::xml
