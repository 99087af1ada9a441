/*
 * Runs pdftotext, reads the word boxes from the markup it prints, groups them into lines by their
 * top edge and builds each line from its rightmost word leftwards. A tool that cannot start or
 * needs over a minute gives an empty list.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

namespace testsupport {

QStringList PdfLinesRightToLeft(const QString& pdfPath) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), pdfPath, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) return {};
  struct Word {
    double xMin, xMax;
    QString text;
  };
  // The map's order puts the lines top to bottom; tops of 100.2 and 100.4 both round to 100 and
  // share a line.
  std::map<int, std::vector<Word>> lines;  // by the rounded top of the word
  QXmlStreamReader r(p.readAllStandardOutput());
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement() || r.name() != QLatin1String("word")) continue;
    const auto a = r.attributes();
    const double top = a.value(QLatin1String("yMin")).toDouble();
    Word w{a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("xMax")).toDouble(), r.readElementText()};
    lines[qRound(top)].push_back(w);
  }
  // Invisible direction marks would make a line differ from the same text typed in a test.
  static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  QStringList out;
  for (auto& [top, words] : lines) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.xMax > b.xMax; });
    QString line;
    double left = 0;
    // After a word starting at 300, one ending at 299.5 is joined, one ending at 296 gets a space.
    for (size_t i = 0; i < words.size(); ++i) {
      // a glyph that touches the one on its right belongs to the same word
      if (i > 0 && left - words[i].xMax > 0.8) line += QLatin1Char(' ');
      line += words[i].text;
      left = words[i].xMin;
    }
    line = line.normalized(QString::NormalizationForm_KC);
    line.remove(marks);
    out << line.simplified();
  }
  return out;
}

}  // namespace testsupport
