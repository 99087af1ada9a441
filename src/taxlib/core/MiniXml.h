#pragma once
// A small XML reader and writer for the workbook's parts and the reply formatter.
// It keeps attribute order, prefixes and unknown content, expands only the five
// predefined entities and character references, and never loads a DTD.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tax::xml {

struct Node {
  enum Kind { Element, Text, Raw };  // Raw: comment, processing instruction, doctype
  Kind kind = Element;
  std::string name;                                        // Element: qualified name
  std::vector<std::pair<std::string, std::string>> attrs;  // Element: decoded values
  std::vector<Node> children;                              // Element
  std::string text;  // Text: decoded text; Raw: the markup as read

  // Name without its prefix.
  std::string_view localName() const;
  const std::string* attr(std::string_view qualifiedName) const;
  void setAttr(const std::string& qualifiedName, const std::string& value);
  // First child element with this local name, or nullptr.
  Node* child(std::string_view local);
  const Node* child(std::string_view local) const;
  // Concatenated text of this node and its descendants.
  std::string innerText() const;
};

struct Document {
  std::vector<Node> before;  // declaration, comments before the root
  Node root;
  std::vector<Node> after;
};

// Throws std::runtime_error on malformed input.
Document Parse(std::string_view text);
// Serialises; the declaration (when the document had one) comes first.
std::string Write(const Document& doc);
// Indented form: whitespace-only text dropped, two blanks per level.
std::string WriteIndented(const Document& doc);
std::string EscapeText(std::string_view text);
std::string EscapeAttr(std::string_view text);

}  // namespace tax::xml
