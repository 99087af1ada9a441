/*
 * Judges printed output in two ways: by measuring fonts against the boxes of a prepared report,
 * and by looking for ink in a picture of the page. Both work at 96 dots per inch, so measured
 * widths and rendered pixels share a scale. Text faults are gathered for a whole page and reported
 * together, while the ink check stops at the first.
 */
#include "PrintLayout.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PictureCheck.h"
#include "report/ReportPaint.h"
#include "report/TReport.h"

namespace testsupport {

void CheckTextFits(const TReportMemo& m, const QRectF& box, const QString& text, QStringList& faults) {
  if (text.isEmpty()) return;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  TReportFont font = m.Font;
  // The size fitted to this box and text replaces the memo's own, so a memo whose text is shrunk
  // to fit is not reported as too wide.
  font.size = ReportPaint::fittedFontSize(m, box.width(), text, box.height());
  const QFontMetricsF fm(font.toQFont(96));
  const QRectF inner = box.adjusted(m.Padding, m.Padding, -m.Padding, -m.Padding);
  for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
    if (fm.horizontalAdvance(word) > inner.width() + 0.5)
      faults << m.Name + QStringLiteral(": ") + word + QStringLiteral(" is wider than its box");
  // a memo that does not wrap draws each line whole or cut at its sides
  if (!m.WordWrap)
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (fm.horizontalAdvance(line) > inner.width() + 0.5)
        faults << m.Name + QStringLiteral(": \"") + line + QStringLiteral("\" is wider than its box");
  // a text of more than one line needs the height of all its lines
  if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= inner.width()) return;
  // The width is fixed and the height practically unlimited, so the result grows with each wrapped
  // line. A text needing 54 px fails in an inner height of 50, even with the 1 px tolerance.
  const QRectF need = fm.boundingRect(QRectF(0, 0, inner.width(), 1e6), Qt::TextWordWrap, text);
  if (need.height() > inner.height() + 1)
    faults << m.Name + QStringLiteral(": \"") + text + QStringLiteral("\" is cut at the box's bottom");
}

::testing::AssertionResult EveryTextFitsItsBox(const TPreparedReport& r, int page) {
  if (page < 0 || page >= r.pageCount()) return ::testing::AssertionFailure() << "no page " << page;
  QStringList faults;
  for (const auto& i : r.pages[size_t(page)].items) {
    // The kind is tested before the cast below, which does no check of its own.
    if (i.object->kind() != TReportObjectKind::Memo || i.text.isEmpty()) continue;
    CheckTextFits(*static_cast<const TReportMemo*>(i.object), i.rect, i.text, faults);
  }
  if (faults.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults.join(QLatin1Char('\n')).toStdString();
}

::testing::AssertionResult InkInside(const QImage& picture, const QRectF& rect) {
  // Cutting 2 px off each side keeps the borders out of the ink. For a cell from 100 to 199 the
  // search starts at 102, and ink at 102 or 103 counts as touching the border.
  const QRect cell = rect.toAlignedRect().adjusted(2, 2, -2, -2);
  const QRect ink = PictureCheck::InkBounds(picture, cell);
  if (ink.isEmpty()) return ::testing::AssertionFailure() << "nothing printed";
  if (ink.left() <= cell.left() + 1) return ::testing::AssertionFailure() << "runs into the left border";
  if (ink.right() >= cell.right() - 1) return ::testing::AssertionFailure() << "runs into the right border";
  return ::testing::AssertionSuccess();
}

QImage PdfFirstPage(const QString& pdf, const QString& pngBase) {
  QProcess ppm;
  ppm.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
             pngBase});
  // A missing tool gives an empty program name, which cannot start, so that too ends in a null
  // image. With -singlefile the output carries no page number, hence the plain name read next.
  if (!ppm.waitForFinished(30000) || ppm.exitCode() != 0) return QImage();
  return QImage(pngBase + QStringLiteral(".png"));
}

}  // namespace testsupport
