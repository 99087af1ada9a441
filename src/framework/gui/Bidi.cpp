/*
 * Scans text for strong letters, isolates and digit codes, and adds or strips the invisible marks
 * that fix its reading order. Both scans count the open isolates, and a line break sets that count
 * back to zero. The functions share no changing state.
 */
#include "gui/Bidi.h"

#include <QRegularExpression>

namespace Bidi {

Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection fallback) {
  int depth = 0;  // inside isolates strong letters do not count
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text.at(i).unicode();
    // A surrogate pair is joined first, so a letter beyond U+FFFF is classed by its whole code
    // point.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    switch (QChar::direction(c)) {
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
        ++depth;
        break;
      case QChar::DirPDI:
        if (depth > 0) --depth;
        break;
      case QChar::DirL:
        if (depth == 0) return Qt::LeftToRight;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        if (depth == 0) return Qt::RightToLeft;
        break;
      case QChar::DirB:
        // A paragraph end closes open isolates, but the scan goes on, so a later paragraph may
        // decide.
        depth = 0;
        break;
      default:
        break;
    }
  }
  return fallback;
}

QString isolateLtr(const QString& text) { return QChar(kLRI) + text + QChar(kPDI); }

QString isolateCodes(const QString& text) {
  // Latin or Persian digits, at least two groups joined by "-", not part of a
  // longer run of digits, slashes or decimals
  static const QRegularExpression code(QStringLiteral(
      "(?<![0-9\\x{06F0}-\\x{06F9}/-]|[0-9\\x{06F0}-\\x{06F9}]\\.)"
      "[0-9\\x{06F0}-\\x{06F9}]+(?:-[0-9\\x{06F0}-\\x{06F9}]+)+"
      "(?![0-9\\x{06F0}-\\x{06F9}/-]|\\.[0-9\\x{06F0}-\\x{06F9}])"));
  if (!text.contains(QLatin1Char('-'))) return text;
  QString out;
  qsizetype from = 0;
  int depth = 0;  // isolates open at `from`
  auto walk = [&](qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      const char16_t c = text.at(i).unicode();
      if (c == kLRI || c == kRLI || c == kFSI) ++depth;
      else if (c == kPDI && depth > 0) --depth;
      else if (c == u'\n') depth = 0;
    }
  };
  for (auto it = code.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    walk(m.capturedStart());
    out += QStringView(text).mid(from, m.capturedStart() - from);
    from = m.capturedStart();
    // from stays at the match, so the next walk counts nothing twice: in LRI 1-2 PDI 3-4 the first
    // code is left alone, then the PDI brings depth to 0 and 3-4 is wrapped.
    if (depth > 0) continue;  // copied with the rest
    out += QChar(kLRI) + m.captured() + QChar(kPDI);
    from = m.capturedEnd();
  }
  out += QStringView(text).mid(from);
  return out;
}

QString pathText(const QString& path) {
  QString out;
  out.reserve(path.size() + 8);
  out += QChar(kLRI);
  for (QChar c : path) {
    out += c;
    // a/b comes out as LRI a / LRM b PDI.
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) out += QChar(kLRM);
  }
  out += QChar(kPDI);
  return out;
}

// Removes these marks wherever they stand, so a path comes back exact only if it held none itself.
QString pathFromText(const QString& text) {
  QString out = text;
  out.remove(QChar(kLRI));
  out.remove(QChar(kPDI));
  out.remove(QChar(kLRM));
  return out;
}

}  // namespace Bidi
