#pragma once
#include <QString>
#include <QStringList>

namespace testsupport {

// The lines of a PDF's first page as a reader of a Persian page reads them:
// the words of each line (pdftotext's word boxes) from the right edge to the
// left, glyphs that touch joined into one word, letter forms folded (NFKC).
// A label laid out right to left reads as written ("از سند :"); one mirrored
// by a left-to-right layout reads with its colon first.
QStringList PdfLinesRightToLeft(const QString& pdfPath);

}  // namespace testsupport
