/*
 * Computes the filter dialog's sizes from plain numbers, keeping no state between calls.
 * OrganizeScale picks one or two columns and the width; the other functions place the buttons, fit
 * the height and centre the window.
 */
#include "filter/FilterLayout.h"

#include <algorithm>
#include <cmath>

namespace FilterLayout {

namespace {
// Drops the fraction toward zero, so 18.75 gives 18 and -18.75 gives -18.
int trunc(double v) { return int(std::trunc(v)); }
}  // namespace

int WidthAllowance(double zoom, bool expandedForScroll) { return trunc(zoom * (expandedForScroll ? 30 : 15)); }

// Estimates the height as if all elements were stacked in one column, then goes to two columns if
// that does not fit or a wide kind is flagged. With a main window of 768, the limit is 708.
TScaleResult OrganizeScale(const TScaleInput& in) {
  TScaleResult r;
  r.strip = in.sectionHeaderHeight + in.sectionHeaderBottomMargin + iMarginTop_Bottom;
  int h = 0;
  for (int part : in.elementPartHeights) h += r.strip + part;
  h += in.buttonStripHeight + in.headerHeight;
  r.heightEstimate = h;

  const int panels = int(in.sectionPanelWidths.size());
  r.mainWidthOfElements = panels ? *std::min_element(in.sectionPanelWidths.begin(), in.sectionPanelWidths.end()) : 0;
  const int lr = in.sectionMarginLeft + in.sectionMarginRight;
  const int flowPad = in.flowPaddingLeft + in.flowPaddingRight + in.flowMarginLeft + in.flowMarginRight;

  int width;
  if (in.mainWindowHeight - kMainWindowMargin < h || in.documentWide || in.factorWide) {
    r.colNum = 2;
    if (panels > 1)
      width = 2 * r.mainWidthOfElements + 2 * lr + flowPad;
    else if (panels == 1)
      width = 2 * (r.mainWidthOfElements + lr + flowPad);
    else
      width = 2 * (r.mainWidthOfElements + lr);
    if (in.goodsList) width += 20;
  } else {
    r.colNum = 1;
    width = r.mainWidthOfElements + lr + (panels ? flowPad : 0);
  }
  r.widthBeforeAllowance = width;
  r.formWidth = width + WidthAllowance(in.zoom, in.expandedForScroll);
  return r;
}

// For a strip of 400 and three visible buttons of 80, 160 is free, so back is at 80, OK at 165 and
// third at 250.
TButtonPlaces OrgenizeButton(int stripWidth, int okWidth, int backWidth, int thirdWidth, bool thirdVisible) {
  int free = stripWidth - okWidth - backWidth;
  if (thirdVisible) free -= thirdWidth;
  const int left = free / 2;  // toward zero, as div
  TButtonPlaces p;
  p.back = left;
  p.ok = left + backWidth + 5;
  p.third = left + okWidth + backWidth + 10;
  return p;
}

// The width changes only when the expanded state flips, so the caller must pass expandedAfter back
// in next time, or the window would widen again on each call.
TScrollFit CheckHeight_ForScroll(int mainWindowHeight, int flowHeight, int headerHeight, int buttonStripHeight,
                                 bool expandedForScroll, double zoom) {
  TScrollFit f;
  f.expandedAfter = expandedForScroll;
  if (mainWindowHeight - kMainWindowMargin < flowHeight + headerHeight + buttonStripHeight) {
    f.scrollMode = true;
    f.scrollHeight = mainWindowHeight - headerHeight - buttonStripHeight - kScrollReserve;
    if (!expandedForScroll) {
      f.widthDelta = trunc(zoom * 20);
      f.expandedAfter = true;
    }
  } else if (expandedForScroll) {
    f.widthDelta = -trunc(zoom * 20);
    f.expandedAfter = false;
  }
  return f;
}

// Halves round up: 701 and 400 give 151. A window taller than the main one gets a negative top.
int CenteredTop(int mainWindowHeight, int windowHeight) {
  return int(std::ceil((mainWindowHeight - windowHeight) / 2.0));
}

}  // namespace FilterLayout
