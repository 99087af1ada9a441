#include "PrintLayout.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PictureCheck.h"
#include "report/ReportPaint.h"
#include "report/TReport.h"

namespace testsupport {

::testing::AssertionResult EveryTextFitsItsBox(const TPreparedReport& r, int page) {
  if (page < 0 || page >= r.pageCount()) return ::testing::AssertionFailure() << "no page " << page;
  QStringList faults;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const auto& i : r.pages[size_t(page)].items) {
    if (i.object->kind() != TReportObjectKind::Memo || i.text.isEmpty()) continue;
    const auto* m = static_cast<const TReportMemo*>(i.object);
    TReportFont font = m->Font;
    font.size = ReportPaint::fittedFontSize(*m, i.rect.width(), i.text);
    const QFontMetricsF fm(font.toQFont(96));
    const QRectF inner = i.rect.adjusted(m->Padding, m->Padding, -m->Padding, -m->Padding);
    for (const QString& word : i.text.split(blanks, Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > inner.width() + 0.5)
        faults << m->Name + QStringLiteral(": ") + word + QStringLiteral(" is wider than its box");
    // a text of more than one line needs the height of all its lines
    if (!i.text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(i.text) <= inner.width()) continue;
    const QRectF need = fm.boundingRect(QRectF(0, 0, inner.width(), 1e6), Qt::TextWordWrap, i.text);
    if (need.height() > inner.height() + 1)
      faults << m->Name + QStringLiteral(": \"") + i.text + QStringLiteral("\" is cut at the box's bottom");
  }
  if (faults.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults.join(QLatin1Char('\n')).toStdString();
}

::testing::AssertionResult InkInside(const QImage& picture, const QRectF& rect) {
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
  if (!ppm.waitForFinished(30000) || ppm.exitCode() != 0) return QImage();
  return QImage(pngBase + QStringLiteral(".png"));
}

}  // namespace testsupport
