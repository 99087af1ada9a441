// Size of the filter dialog: columns, width, buttons, scroll mode and centring.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "SeededCompany.h"
#include "controls/TEditBox.h"
#include "filter/FilterLayout.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"

namespace {

// The dialog's own measures: sections 431 wide with 8 + 8 margins, flow padding
// 8 + 8, flow margins 5 + 5, section header 32, button strip 78, header 60.
FilterLayout::TScaleInput dialogInput(double zoom, int mainHeight, QList<int> parts, int panels = 23) {
  // The part heights and the main window height drive the choice of columns, while the panel
  // widths drive the form width, so a case can vary one without disturbing the other.
  FilterLayout::TScaleInput in;
  in.zoom = zoom;
  in.mainWindowHeight = mainHeight;
  in.sectionHeaderHeight = 32;
  in.elementPartHeights = parts;
  in.buttonStripHeight = 78;
  in.headerHeight = 60;
  for (int i = 0; i < panels; ++i) in.sectionPanelWidths << 431;
  in.sectionMarginLeft = in.sectionMarginRight = 8;
  in.flowPaddingLeft = in.flowPaddingRight = 8;
  in.flowMarginLeft = in.flowMarginRight = 5;
  return in;
}

// Voucher and invoice numbers and dates: each pair's panel (two rows) counted once.
const QList<int> kVoucherAndInvoice{116, 0, 116, 0};

}  // namespace

// One column takes 431 + 16 + 16 + 10 = 473 before the allowance, two take 862 + 32 + 16 + 10 =
// 920. The allowance is 15 times the zoom, or 30 times once widened, with the fraction cut: 15 x
// 1.5 = 22.5 gives 22. A main height of 1000 leaves room for one column, 500 does not.
TEST(FilterLayoutScale, WidthAndColumnsAt96And144Dpi) {
  struct Case {
    const char* what;
    double zoom;
    int mainHeight;
    bool expanded, docWide, goodsList;
    // The count matters at the low end: a single panel in two columns is reckoned as 2 x 473 = 946
    // instead of 920, and an empty flow keeps just 16 plus the allowance.
    int panels;
    int cols, width;
  } cases[] = {
      // 431 + 16 + 16 + 10 + 15
      {"96 dpi, one column", 1.0, 1000, false, false, false, 23, 1, 488},
      {"96 dpi, widened for the scroll bar", 1.0, 1000, true, false, false, 23, 1, 473 + 30},
      {"144 dpi allowance 22", 1.5, 1000, false, false, false, 23, 1, 473 + 22},
      {"144 dpi allowance 45 once widened", 1.5, 1000, true, false, false, 23, 1, 473 + 45},
      // 2 x 431 + 2 x 16 + 16 + 10
      {"wide voucher section: always two columns", 1.0, 5000, false, true, false, 23, 2, 920 + 15},
      {"too high for the main window", 1.0, 500, false, false, false, 23, 2, 920 + 15},
      {"two columns with the goods list", 1.5, 500, false, false, true, 23, 2, 920 + 20 + 22},
      {"one panel in the flow", 1.0, 500, false, false, false, 1, 2, 2 * (431 + 16 + 26) + 15},
      {"an empty flow", 1.0, 1000, false, false, false, 0, 1, 0 + 16 + 15},
  };
  for (const Case& c : cases) {
    FilterLayout::TScaleInput in = dialogInput(c.zoom, c.mainHeight, kVoucherAndInvoice, c.panels);
    in.expandedForScroll = c.expanded;
    in.documentWide = c.docWide;
    in.goodsList = c.goodsList;
    const FilterLayout::TScaleResult r = FilterLayout::OrganizeScale(in);
    EXPECT_EQ(r.colNum, c.cols) << c.what;
    EXPECT_EQ(r.formWidth, c.width) << c.what;
  }
}

TEST(FilterLayoutScale, HeightEstimateCountsAHeaderPerElement) {
  const FilterLayout::TScaleResult r = FilterLayout::OrganizeScale(dialogInput(1.0, 1000, kVoucherAndInvoice));
  // Each of the four entries in the list is charged this 42, including the two whose part height
  // is 0 because their panel was already counted.
  EXPECT_EQ(r.strip, 32 + 0 + 10);
  // 168 + 232 + 78 + 60 = 538.
  EXPECT_EQ(r.heightEstimate, 4 * 42 + 2 * 116 + 78 + 60);
  // the estimate decides: one pixel more than the main window allows gives two columns
  EXPECT_EQ(FilterLayout::OrganizeScale(dialogInput(1.0, r.heightEstimate + 60, kVoucherAndInvoice)).colNum, 1);
  // One column needs 538 + 60 = 598 of main window height; 597 is one short.
  EXPECT_EQ(FilterLayout::OrganizeScale(dialogInput(1.0, r.heightEstimate + 59, kVoucherAndInvoice)).colNum, 2);
  // 15 x 1.25 = 18.75 is cut to 18, not rounded to 19.
  EXPECT_EQ(FilterLayout::WidthAllowance(1.25, false), 18);
}

TEST(FilterLayoutButtons, BackOkAndThirdFromTheLeft) {
  // The row is centred by the button widths alone: (488 - 280) / 2 = 104. The gaps of 5 are added
  // afterwards and do not shift the first button. The third width is passed here too but has no
  // effect while the flag is false.
  auto p = FilterLayout::OrgenizeButton(488, 140, 140, 140, false);
  EXPECT_EQ(p.back, 104);
  EXPECT_EQ(p.ok, 104 + 140 + 5);
  p = FilterLayout::OrgenizeButton(488, 140, 140, 140, true);
  // With three buttons the free width is 488 - 420 = 68, half of it on the left.
  EXPECT_EQ(p.back, 34);
  EXPECT_EQ(p.ok, 179);
  EXPECT_EQ(p.third, 34 + 280 + 10);
  // an odd free width is halved toward zero
  EXPECT_EQ(FilterLayout::OrgenizeButton(489, 140, 140, 0, false).back, 104);
  // A form narrower than its buttons gives a negative start, (100 - 280) / 2, which is not clamped
  // to 0.
  EXPECT_EQ(FilterLayout::OrgenizeButton(100, 140, 140, 0, false).back, -90);
}

// The flag passed in tells whether the form is already widened, and expandedAfter is the value to
// pass next time. That is what keeps the 20 x zoom from being added twice or taken off a form that
// never got it.
TEST(FilterLayoutScroll, WidensOnceAndNarrowsBack) {
  using FilterLayout::CheckHeight_ForScroll;
  // 600 + 60 + 78 is more than 700 - 60
  auto f = CheckHeight_ForScroll(700, 600, 60, 78, false, 1.0);
  EXPECT_TRUE(f.scrollMode);
  EXPECT_EQ(f.scrollHeight, 700 - 60 - 78 - 100);
  EXPECT_EQ(f.widthDelta, 20);
  EXPECT_TRUE(f.expandedAfter);
  f = CheckHeight_ForScroll(700, 600, 60, 78, true, 1.5);
  EXPECT_TRUE(f.scrollMode);
  EXPECT_EQ(f.widthDelta, 0);
  // 738 now fits into 1000 - 60 = 940, so the widening is given back at the current zoom: 20 x 1.5
  // = 30.
  f = CheckHeight_ForScroll(1000, 600, 60, 78, true, 1.5);
  EXPECT_FALSE(f.scrollMode);
  EXPECT_EQ(f.widthDelta, -30);
  EXPECT_FALSE(f.expandedAfter);
  f = CheckHeight_ForScroll(1000, 600, 60, 78, false, 1.5);
  EXPECT_EQ(f.widthDelta, 0);
  // Halves go up, also below zero: 256.5 becomes 257 and -93.5 becomes -93.
  EXPECT_EQ(FilterLayout::CenteredTop(1000, 487), 257);
  EXPECT_EQ(FilterLayout::CenteredTop(300, 487), -93);
}

// ---------------------------------------------------------------- the dialog

class FilterLayoutDialog : public testsupport::SeededDbTest {
 protected:
  // The lambdas read the fixture's fields at the time of the call, so a test can assign zoom or
  // mainHeight midway and the next layout pass sees the new value.
  void SetUp() override {
    SeededDbTest::SetUp();
    hooks.install(&TMainFilter::SetZoomSource, [this] { return zoom; });
    hooks.install(&TMainFilter::SetMainWindowSource, [this] { return QRect(0, 0, 1400, mainHeight); });
  }
  double zoom = 1.0;
  int mainHeight = 1000;
};

TEST_F(FilterLayoutDialog, VoucherAndInvoiceSectionsGiveTheDesignedWidth) {
  TMainFilter f;
  f.OrganizeFilterInputs(QStringLiteral("t"), {ieDocumentNum, ieDocumentDate, ieFactorNum, ieFactorDate}, {}, {}, {},
                         TMainFilter::DefaultColor());
  // The elements must be chosen first, since the scale is measured from the sections they bring
  // in.
  f.OrganizeScale();
  EXPECT_EQ(f.FColNum, 1);
  EXPECT_EQ(f.MainWidthOfElemets, 431);
  EXPECT_EQ(f.FForm_MainFilter->width(), 488);
  // buttons centred in the width before the allowance
  EXPECT_EQ(f.FForm_MainFilter->btnCancel->x(), (473 - 280) / 2);
  EXPECT_EQ(f.FForm_MainFilter->btnOK->x(), (473 - 280) / 2 + 145);

  // Only the allowance follows the zoom here; the 473 below it stays the same.
  zoom = 1.5;
  f.OrganizeScale();
  EXPECT_EQ(f.FForm_MainFilter->width(), 473 + 22);
}

TEST_F(FilterLayoutDialog, WideVoucherSectionForcesTwoColumns) {
  TMainFilter f;
  f.OrganizeFilterInputs(QStringLiteral("t"), {ieDocumentNum, ieDocumentDate}, {}, {fsMake_DocumentData_Wide}, {},
                         TMainFilter::DefaultColor());
  // Far more height than two elements need, so the second column can only come from the wide
  // section.
  mainHeight = 5000;
  f.OrganizeScale();
  EXPECT_EQ(f.FColNum, 2);
  EXPECT_EQ(f.FForm_MainFilter->width(), 935);
  // 2 x 431 + 16: the section spans both columns and the margins between them.
  EXPECT_EQ(f.FForm_MainFilter->Section(secDocument).panel->maximumWidth(), 878);
}

TEST_F(FilterLayoutDialog, OpeningPastTheMainWindowScrollsAndWidensOnce) {
  TMainFilter f;
  f.OrganizeFilterInputs(QStringLiteral("t"),
                         {ieDocumentNum, ieDocumentDate, ieStore, ieCostCenter, ieUser, ieComment, ieMoney, ieNumber},
                         {}, {}, {}, TMainFilter::DefaultColor());
  TfrmMainFilter* d = f.FForm_MainFilter;
  mainHeight = 10000;
  // Measured with ample height so that the form starts with one column and base is the width
  // without any widening.
  f.OrganizeScale();
  EXPECT_EQ(f.FColNum, 1);
  const int base = d->width();
  f.Pop_FoldAll(false);
  const int closed = d->sboxInputs->height();
  f.Pop_FoldAll(true);
  const int open = d->sboxInputs->height();
  // The midpoint used below needs room on both sides. In scroll mode the box gets the midpoint
  // less 40, so a gap above 100 also keeps it taller than the closed sections.
  ASSERT_GT(open, closed + 100);
  EXPECT_FALSE(f.bForm_Expanded_For_Scroll);

  // a main window that holds the closed sections but not the open ones
  mainHeight = (closed + open) / 2 + 60 + 78 + 60;
  // With closed 300 and open 500, mainHeight would be 598 and the limit 538: closed needs 438 and
  // fits, open needs 638 and scrolls.
  f.Pop_FoldAll(false);
  EXPECT_FALSE(f.bForm_Expanded_For_Scroll);
  EXPECT_EQ(d->width(), base);
  f.Pop_FoldAll(true);
  EXPECT_TRUE(f.bForm_Expanded_For_Scroll);
  EXPECT_EQ(d->width(), base + 20);
  EXPECT_EQ(d->sboxInputs->height(), mainHeight - 60 - 78 - 100);
  f.ShowComment(false, true);  // still too high: no second widening
  EXPECT_TRUE(f.bForm_Expanded_For_Scroll);
  EXPECT_EQ(d->width(), base + 20);
  f.Pop_FoldAll(false);
  EXPECT_FALSE(f.bForm_Expanded_For_Scroll);
  EXPECT_EQ(d->width(), base);
  // Leaving scroll mode restores the natural height of the box as well as the width.
  EXPECT_EQ(d->sboxInputs->height(), closed);
  // centred on the main window's height
  EXPECT_EQ(d->y(), int(std::ceil((mainHeight - d->height()) / 2.0)));
}

TEST_F(FilterLayoutDialog, WheelScrollsOnlyOverTheSections) {
  TMainFilter f;
  f.OrganizeFilterInputs(QStringLiteral("t"),
                         {ieDocumentNum, ieDocumentDate, ieStore, ieCostCenter, ieUser, ieComment, ieMoney, ieNumber},
                         {}, {}, {}, TMainFilter::DefaultColor());
  mainHeight = 420;
  TfrmMainFilter* d = f.FForm_MainFilter;
  // ShowFilter does not return until the dialog is closed, so the checks are queued beforehand and
  // run from its event loop. The captured locals outlive the call.
  QTimer::singleShot(0, [&] {
    f.Pop_FoldAll(true);
    QScrollBar* bar = d->sboxInputs->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // Two steps of 30 must fit in the range, or the value of 60 expected below would be clamped.
    EXPECT_GT(bar->maximum(), 60);
    // A delta of 120 is one notch of a usual wheel, negative meaning down. sendEvent delivers at
    // once, so the bar can be read right after.
    const auto wheel = [](QWidget* w, int delta) {
      QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &e);
    };
    wheel(d->edSNumber, -120);
    EXPECT_EQ(bar->value(), 30);
    wheel(d->edSDocNum, -120);
    EXPECT_EQ(bar->value(), 60);
    wheel(d->edSDocNum, 120);
    EXPECT_EQ(bar->value(), 30);
    // Over the header and the button strip the bar must stay at 30.
    wheel(d->pnlHeader, -120);
    wheel(d->pnlButtons, -120);
    EXPECT_EQ(bar->value(), 30);
    // Closes the dialog; without it ShowFilter would keep the test waiting. Cancelling is also why
    // it returns false.
    d->btnCancel->click();
  });
  EXPECT_FALSE(f.ShowFilter());
}
