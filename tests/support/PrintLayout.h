#pragma once
// Checks of a printed page as its reader sees it: every text whole in its box
// on the prepared page, and the ink of a cell clear of its borders on a
// picture of the PDF.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class TPreparedReport;
class TReportMemo;

namespace testsupport {

// Every memo text of the page fits its box at the size it is drawn: no word
// wider than the box, no line below its bottom.
::testing::AssertionResult EveryTextFitsItsBox(const TPreparedReport& r, int page = 0);
// The same for one memo's text in a box of the size given; what does not fit
// is added to faults.
void CheckTextFits(const TReportMemo& m, const QRectF& box, const QString& text, QStringList& faults);

// The ink of a cell of the picture lies inside it, clear of both side borders.
::testing::AssertionResult InkInside(const QImage& picture, const QRectF& rect);

// The first page of a PDF as a picture at the report's own 96 dots per inch
// (saved beside the PDF as <pngBase>.png); a null image when it cannot be made.
QImage PdfFirstPage(const QString& pdf, const QString& pngBase);

}  // namespace testsupport
