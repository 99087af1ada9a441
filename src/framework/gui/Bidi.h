#pragma once
#include <QString>
#include <Qt>

// Text direction helpers for Persian screens and reports. A paragraph takes its
// direction from its first strong letter; file paths and other left-to-right
// runs inside Persian text are isolated, so their slashes and parts keep their
// order whatever surrounds them.
namespace Bidi {

constexpr char16_t kLRI = 0x2066;  // left-to-right isolate
constexpr char16_t kRLI = 0x2067;
constexpr char16_t kFSI = 0x2068;
constexpr char16_t kPDI = 0x2069;  // end of an isolate
constexpr char16_t kLRM = 0x200E;  // left-to-right mark

// The direction of the first strong letter outside isolates; fallback when
// the text has none (digits, signs, blanks only).
Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection fallback);

// text as one left-to-right run inside any paragraph.
QString isolateLtr(const QString& text);

// The text with every code of digits joined by "-" ("102-1-1-5", a phone or
// bank account number) made a left-to-right isolate, so it reads in its own
// order beside Persian letters (which would otherwise turn its parts around).
// Runs already inside an isolate and parts of dates ("1403/01/05") are left
// as they are.
QString isolateCodes(const QString& text);

// A file or folder path for showing inside Persian text: a left-to-right isolate
// with a mark after every separator, so Persian folder names stay in the
// path's order (left to right, the root first). For showing only: the marks
// are not part of the path.
QString pathText(const QString& path);
// The path back from pathText (the marks and isolates removed).
QString pathFromText(const QString& text);

}  // namespace Bidi
