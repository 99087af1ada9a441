#pragma once
#include <QList>

// The size computation of the filter dialog, kept free of widgets: the dialog
// measures its parts and the main window, this decides the columns, the width,
// the button places, the scroll mode and the vertical place.
namespace FilterLayout {

inline constexpr int iMarginTop_Bottom = 10;  // added per shown element to the height estimate
inline constexpr int SCROLL_STEP = 30;        // pixels per mouse-wheel message
inline constexpr int kMainWindowMargin = 60;  // main window height less the usable height
inline constexpr int kScrollReserve = 100;    // kept free under the scroll area in scroll mode
inline constexpr int kMinFormWidth = 430;

struct TScaleInput {
  double zoom = 1.0;
  int mainWindowHeight = 0;
  // One section header in the estimate: the header strip, its bottom margin.
  int sectionHeaderHeight = 0;
  int sectionHeaderBottomMargin = 0;
  // Per element in use, in element order: the height of its own part of the
  // dialog (0 where it adds nothing beyond the header).
  QList<int> elementPartHeights;
  int buttonStripHeight = 0;
  int headerHeight = 0;
  // Widths of every section panel of the flow, shown or not.
  QList<int> sectionPanelWidths;
  int sectionMarginLeft = 0;  // margins of the first section panel
  int sectionMarginRight = 0;
  int flowPaddingLeft = 0;
  int flowPaddingRight = 0;
  int flowMarginLeft = 0;
  int flowMarginRight = 0;
  bool documentWide = false;
  bool factorWide = false;
  bool goodsList = false;
  bool expandedForScroll = false;
};

struct TScaleResult {
  int strip = 0;           // one header in the estimate
  int heightEstimate = 0;  // H
  int mainWidthOfElements = 0;
  int colNum = 1;
  int widthBeforeAllowance = 0;  // the width the buttons are placed in
  int formWidth = 0;             // with the zoom allowance
};

TScaleResult OrganizeScale(const TScaleInput& in);

// Left edges of the three buttons in a strip (left to right: back, OK, third).
struct TButtonPlaces {
  int back = 0;
  int ok = 0;
  int third = 0;
};
TButtonPlaces OrgenizeButton(int stripWidth, int okWidth, int backWidth, int thirdWidth, bool thirdVisible);

// Re-fitting: whether the sections scroll, the scroll area's height then, and
// how the window's width changes.
struct TScrollFit {
  bool scrollMode = false;
  int scrollHeight = 0;  // only in scroll mode
  int widthDelta = 0;
  bool expandedAfter = false;
};
TScrollFit CheckHeight_ForScroll(int mainWindowHeight, int flowHeight, int headerHeight, int buttonStripHeight,
                                 bool expandedForScroll, double zoom);

// The window's top when centred on the main window's height.
int CenteredTop(int mainWindowHeight, int windowHeight);

// The zoom allowance added to the width: Trunc(zoom x 30) once widened for the
// scroll bar, else Trunc(zoom x 15).
int WidthAllowance(double zoom, bool expandedForScroll);

}  // namespace FilterLayout
