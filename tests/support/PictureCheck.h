#pragma once
// Picture checks: a window rendered offscreen at a given size, saved as a PNG
// under the build folder, and asked what a picture shows that a model test
// does not: a column that lies outside the viewport, text aligned to the wrong
// side, grey text on a grey box, a caption cut short, a window with a bare
// program title.
//
//   PictureCheck pic(window);                       // the primary screen's size
//   pic.save("voucher_editor");                     // <build>/pictures/voucher_editor_1600x1000.png
//   EXPECT_TRUE(pic.Titled());
//   EXPECT_TRUE(pic.ColumnsVisible(grid, {"بدهکار", "بستانکار"}));
//   EXPECT_TRUE(pic.RightAligned(grid, "نام حساب"));
//   EXPECT_TRUE(pic.Readable(edSanadNum));
//   EXPECT_TRUE(pic.NothingClipped());
//
// The tests of tests/ui run twice, with a primary screen of 1600x1000 and of
// 1280x800 (see tests/ui/CMakeLists.txt); elsewhere the size can be given.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

class QAbstractItemView;
class QLineEdit;
class QMenu;
class QTableView;

namespace testsupport {

class PictureCheck {
 public:
  // Shows the top-level window at the size (an empty size: the primary
  // screen's available size), lets it lay itself out and grabs it.
  explicit PictureCheck(QWidget* window, QSize size = QSize());
  // Shows the window at the size it opens with, which must fit the primary
  // screen (a failure of the test otherwise), and grabs it at that size.
  static std::unique_ptr<PictureCheck> AsOpened(QWidget* window);

  // Grabs the window again (after a change).
  void Refresh();
  const QImage& Image() const { return m_image; }
  QSize Size() const { return m_size; }
  QWidget* Window() const { return m_window; }

  // Saves the picture as <build>/pictures/<name>_<w>x<h>.png; returns the path.
  QString save(const QString& name) const;
  // The folder of the pictures (made when missing).
  static QString PictureDir();

  // The window's title is not empty and not the program's name alone.
  ::testing::AssertionResult Titled() const;
  // The widget is shown and lies wholly inside the window and inside every
  // widget above it (no part cut off by the window's edge or a parent).
  ::testing::AssertionResult Visible(QWidget* w) const;
  // The columns with these header titles are shown and lie wholly inside the
  // grid's viewport without scrolling.
  ::testing::AssertionResult ColumnsVisible(QAbstractItemView* view, const QStringList& titles) const;
  // The text of every visible, non-empty cell of the column titled so is drawn
  // against the cell's right edge (Persian text in a right-to-left grid).
  ::testing::AssertionResult RightAligned(QAbstractItemView* view, const QString& title) const;
  // The box shows text, and its text stands out from its background (a
  // contrast of at least 3:1 between the box's own colour and its ink).
  ::testing::AssertionResult Readable(QWidget* box) const;
  // The label's, button's or box's text fits in it.
  ::testing::AssertionResult NotClipped(QWidget* w) const;
  // Every visible label, button and read-only box of the window shows its
  // whole text, and every visible child lies inside the window.
  ::testing::AssertionResult NothingClipped() const;

  // Pops the menu up, saves its picture as <name>_<w>x<h>.png beside the
  // windows' and passes when every entry that names a key shows the whole key
  // inside the menu: its ink as wide as the key is in the menu's font, in the
  // keys' column, clear of the menu's edge.
  static ::testing::AssertionResult KeysWhole(QMenu* menu, const QString& name);

  // Pixel helpers, also for pictures of prints.
  // The most frequent colour of the rectangle.
  static QColor Background(const QImage& img, const QRect& r);
  // The bounds of the pixels that differ clearly from the background (empty when none).
  static QRect InkBounds(const QImage& img, const QRect& r);
  // The largest contrast ratio (1..21) between a pixel of the rectangle and its background.
  static double MaxContrast(const QImage& img, const QRect& r);
  static double Contrast(const QColor& a, const QColor& b);
  // The share (0..1) of the rectangle's pixels in about that colour.
  static double ShareOf(const QImage& img, const QRect& r, const QColor& colour);
  // The object names of the boxes shown selected in a picture of the window
  // (their text on the selection's colour).
  static QStringList ShownSelected(const QImage& img, const QWidget* window, const QList<QLineEdit*>& boxes);

 private:
  // The rectangle of a widget in the window's picture.
  QRect rectInWindow(const QWidget* w) const;
  static QString describe(const QWidget* w);

  QPointer<QWidget> m_window;
  QSize m_size;
  QImage m_image;
};

}  // namespace testsupport
