#include "gui/Bidi.h"

namespace Bidi {

Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection fallback) {
  int depth = 0;  // inside isolates strong letters do not count
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text.at(i).unicode();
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
        depth = 0;
        break;
      default:
        break;
    }
  }
  return fallback;
}

QString isolateLtr(const QString& text) { return QChar(kLRI) + text + QChar(kPDI); }

QString pathText(const QString& path) {
  QString out;
  out.reserve(path.size() + 8);
  out += QChar(kLRI);
  for (QChar c : path) {
    out += c;
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) out += QChar(kLRM);
  }
  out += QChar(kPDI);
  return out;
}

QString pathFromText(const QString& text) {
  QString out = text;
  out.remove(QChar(kLRI));
  out.remove(QChar(kPDI));
  out.remove(QChar(kLRM));
  return out;
}

}  // namespace Bidi
