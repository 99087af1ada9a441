/*
 * Renders a window into an image and judges it from two sources: the geometry of the live widgets
 * and the pixels of the last grab. The constructor sizes, shows and settles the window before
 * grabbing it, and pixel checks read that stored image, so a changed window needs Refresh before
 * the next one. The pixel helpers build on each other: the background is the commonest colour, ink
 * is what lies far enough from it, and contrast is measured against it. Window checks stop at
 * their first failure, while the menu check gathers a line for each bad entry.
 */
#include "PictureCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <climits>
#include <cmath>

#ifndef KELVARO_PICTURE_DIR
// Applies when the build names no folder; being relative, it then lands below the working
// directory.
#define KELVARO_PICTURE_DIR "pictures"
#endif

namespace testsupport {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Relative luminance, 0 for black and 1 for white. Each channel is made linear before it is
// weighted, because the stored values do not grow in step with light.
double luminance(const QColor& c) {
  auto ch = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
}

// Pixels this far from the background (sum of channel differences) count as ink.
constexpr int kInkDistance = 90;

// Runs from 0 to 765 (black against white) and ignores alpha. A grey of 200 on white is 3 * 55 =
// 165 away and counts as ink; one of 225 is exactly 90 away and does not.
int distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Lets posted layouts and paints run so the window shows what it will show.
void settle(QWidget* w) {
  // Several rounds, because activating one layout can post requests for others, which the next
  // round then handles.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (w->layout()) w->layout()->activate();
    QCoreApplication::processEvents();
  }
}

// A widget inside a scroll area's viewport (cell editors, a scrolled panel):
// what is out of sight there is scrolled, not clipped.
bool insideScrolledArea(const QWidget* w, const QWidget* window) {
  // The walk starts at the parent, so a viewport is not exempt on its own account, only what lies
  // below it. It ends at the window, so a scroll area further out has no say.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
  return false;
}

// Gives the model's column number, which stays right when the user has moved columns about. The
// first match wins; no model or no match gives -1.
int headerColumn(QAbstractItemView* view, const QString& title) {
  QAbstractItemModel* m = view->model();
  if (!m) return -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed() == title.trimmed()) return c;
  return -1;
}

}  // namespace

PictureCheck::PictureCheck(QWidget* window, QSize size) : m_window(window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1600, 1000);
  // A default QSize is -1 by -1 and so not valid, which selects the screen's size. m_size keeps
  // the size asked for and later names the saved file, even if a minimum size holds the window
  // larger.
  m_size = size.isValid() ? size : screenSize;
  // A window already maximized at the wanted size is left as it is. Otherwise the state is cleared
  // first, since a maximized or full-screen window may not keep the size that resize asks for.
  if (!(window->isMaximized() && window->size() == m_size)) {
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window->resize(m_size);
  }
  if (!window->isVisible()) window->show();
  // Showing can change the size, for example in the window's own show handler, so it is asked for
  // once more.
  if (window->size() != m_size) window->resize(m_size);
  settle(window);
  Refresh();
}

std::unique_ptr<PictureCheck> PictureCheck::AsOpened(QWidget* window) {
  window->show();
  QApplication::processEvents();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1600, 1000);
  const QSize own = window->size();
  // These expectations mark the test as failed but do not stop it, so the picture is still made
  // for inspection. On a 1600x1000 screen a window of 1700x900 fails here and is then grabbed at
  // 1600x900.
  EXPECT_LE(own.width(), screenSize.width()) << describe(window).toStdString();
  EXPECT_LE(own.height(), screenSize.height()) << describe(window).toStdString();
  return std::make_unique<PictureCheck>(window, own.boundedTo(screenSize));
}

void PictureCheck::Refresh() {
  // m_window is a QPointer and turns null when the window is destroyed; the last picture is then
  // kept.
  if (!m_window) return;
  settle(m_window);
  m_image = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString PictureCheck::PictureDir() {
  const QString dir = QStringLiteral(KELVARO_PICTURE_DIR);
  QDir().mkpath(dir);
  return dir;
}

QString PictureCheck::save(const QString& name) const {
  const QString path = PictureDir() + QStringLiteral("/%1_%2x%3.png").arg(name).arg(m_size.width()).arg(m_size.height());
  m_image.save(path);
  return path;
}

AssertionResult PictureCheck::KeysWhole(QMenu* menu, const QString& name) {
  // popup returns at once where exec would block until a choice is made; the wait below makes sure
  // there is something to grab.
  menu->popup(QPoint(200, 100));
  if (!QTest::qWaitForWindowExposed(menu)) return AssertionFailure() << "the menu did not show";
  settle(menu);
  const QImage img = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  img.save(PictureDir() + QStringLiteral("/%1_%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
  // the key of each entry, as the menu writes it after the caption's tab
  QList<QPair<QAction*, QString>> keys;
  // The widest key sets the width of the strip searched in every entry, so this loop must finish
  // before any entry is judged. Entries without a tab in their text name no key and are passed
  // over.
  int column = 0;
  for (QAction* a : menu->actions()) {
    const QString key = a->text().section(QLatin1Char('\t'), 1);
    if (!a->isVisible() || key.isEmpty()) continue;
    keys.append({a, key});
    column = qMax(column, menu->fontMetrics().horizontalAdvance(key));
  }
  // inside the menu's frame (a style may draw one though it gives it no width)
  const int frame = qMax(1, menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
  // Kept clear of the frame, whose line would otherwise be taken for ink of a key beside it.
  const QRect inside = img.rect().adjusted(frame, frame, -frame, -frame);
  AssertionResult r = AssertionSuccess();
  bool ok = true;
  for (const auto& [a, key] : keys) {
    const QRect item = menu->actionGeometry(a).intersected(inside);
    // the keys stand at the caption's far side: the left in a right-to-left menu
    const int width = column + 15;
    const QRect keys = menu->isRightToLeft() ? QRect(item.left(), item.top(), width, item.height())
                                             : QRect(item.right() - width + 1, item.top(), width, item.height());
    const QRect ink = InkBounds(img, keys);
    // Ink is usually a little narrower than the advance, which includes the blank sides of the
    // glyphs, hence the 4 px allowance: a key 50 px wide must show at least 46 px of ink.
    const int wanted = menu->fontMetrics().horizontalAdvance(key);
    // a key cut by the menu's edge runs up to it
    const bool whole = !ink.isEmpty() && ink.width() >= wanted - 4 && ink.left() > inside.left() &&
                       ink.right() < inside.right();
    if (whole) continue;
    if (ok) r = AssertionFailure();
    ok = false;
    r << "\n" << a->text().section(QLatin1Char('\t'), 0, 0).toStdString() << ": the key " << key.toStdString()
      << " (" << wanted << " px) shows " << (ink.isEmpty() ? 0 : ink.width()) << " px of ink from " << ink.left() << " px";
  }
  menu->hide();
  return r;
}

QString PictureCheck::describe(const QWidget* w) {
  QString s = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) s += QLatin1Char(' ') + w->objectName();
  QString text;
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  else if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->text();
  // Only the first 40 characters are quoted, which keeps failure messages short.
  if (!text.isEmpty()) s += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
  return s;
}

// mapTo needs the window to be an ancestor of the widget. The result is used directly as picture
// coordinates, so one pixel of the picture must stand for one unit of the window.
QRect PictureCheck::rectInWindow(const QWidget* w) const {
  return QRect(w->mapTo(m_window.data(), QPoint(0, 0)), w->size());
}

// ---------------------------------------------------------------- pixels

QColor PictureCheck::Background(const QImage& img, const QRect& r) {
  // Works because text covers less of a box than its ground: with 2000 pixels of which 400 are
  // glyphs, the ground wins. A rectangle wholly outside the picture has no counts and gives white.
  QHash<QRgb, int> counts;
  const QRect box = r.intersected(img.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) ++counts[img.pixel(x, y) & 0xFFFFFF];
  QRgb best = 0xFFFFFF;
  int n = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > n) {
      n = it.value();
      best = it.key();
    }
  return QColor(best);
}

QRect PictureCheck::InkBounds(const QImage& img, const QRect& r) {
  const QRect box = r.intersected(img.rect());
  const QRgb bg = Background(img, box).rgb();
  // The limits start crossed over, so if no pixel counts as ink, left stays above right and the
  // empty rectangle is returned.
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (distance(img.pixel(x, y), bg) > kInkDistance) {
        left = qMin(left, x);
        right = qMax(right, x);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
      }
  if (left > right) return QRect();
  // Both corners are inclusive: ink from x = 10 to x = 19 gives a width of 10, which callers
  // compare with text widths.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

double PictureCheck::Contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double PictureCheck::MaxContrast(const QImage& img, const QRect& r) {
  const QRect box = r.intersected(img.rect());
  const QColor bg = Background(img, box);
  double best = 1.0;
  // Each colour is measured once, since the luminance needs a power for each channel and a box
  // repeats few colours many times.
  QHash<QRgb, bool> seen;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      if (seen.contains(p)) continue;
      seen.insert(p, true);
      best = qMax(best, Contrast(QColor(p), bg));
    }
  return best;
}

double PictureCheck::ShareOf(const QImage& img, const QRect& r, const QColor& colour) {
  const QRect box = r.intersected(img.rect());
  int hits = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      // A difference of 9 in each channel sums to 27 and still counts as the colour; 10 in each
      // makes 30 and does not. This lets in slight shading.
      const QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) < 30)
        ++hits;
    }
  return box.isEmpty() ? 0.0 : double(hits) / (box.width() * box.height());
}

QStringList PictureCheck::ShownSelected(const QImage& img, const QWidget* window, const QList<QLineEdit*>& boxes) {
  QStringList l;
  for (const QLineEdit* b : boxes) {
    // In a box of 100x20 more than 300 of the 2000 pixels must have the selection's colour. Both
    // palette groups are tried because a window without focus draws its selection in the inactive
    // colour.
    const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
    // a box shown selected: its text on the selection's colour
    if (ShareOf(img, r, b->palette().color(QPalette::Active, QPalette::Highlight)) > 0.15 ||
        ShareOf(img, r, b->palette().color(QPalette::Inactive, QPalette::Highlight)) > 0.15)
      l << b->objectName();
  }
  return l;
}

// ---------------------------------------------------------------- checks

AssertionResult PictureCheck::Titled() const {
  const QString t = m_window->windowTitle().trimmed();
  if (t.isEmpty()) return AssertionFailure() << describe(m_window).toStdString() << " has no title";
  if (t == QLatin1String("Kelvaro") || t == QApplication::applicationName())
    return AssertionFailure() << describe(m_window).toStdString() << " is titled only \"" << t.toStdString() << "\"";
  return AssertionSuccess();
}

AssertionResult PictureCheck::Visible(QWidget* w) const {
  if (!w) return AssertionFailure() << "no widget";
  if (!w->isVisible()) return AssertionFailure() << describe(w).toStdString() << " is not shown";
  const QRect r = rectInWindow(w);
  if (!m_window->rect().contains(r))
    return AssertionFailure() << describe(w).toStdString() << " at (" << r.x() << "," << r.y() << " " << r.width()
                              << "x" << r.height() << ") is cut by the window's edge (" << m_window->width() << "x"
                              << m_window->height() << ")";
  // Every ancestor is tested on its own, since a widget can lie inside the window and still be cut
  // by a smaller parent between them.
  for (const QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget()) {
    const QRect inParent(w->mapTo(p, QPoint(0, 0)), w->size());
    if (!p->rect().contains(inParent))
      return AssertionFailure() << describe(w).toStdString() << " is cut by " << describe(p).toStdString();
  }
  return AssertionSuccess();
}

AssertionResult PictureCheck::ColumnsVisible(QAbstractItemView* view, const QStringList& titles) const {
  auto* table = qobject_cast<QTableView*>(view);
  if (!table) return AssertionFailure() << "not a table view";
  if (AssertionResult v = Visible(table); !v) return v;
  QHeaderView* h = table->horizontalHeader();
  // The viewport leaves out the row header and the scroll bar, so a column hidden behind either
  // does not count as visible.
  const int width = table->viewport()->width();
  for (const QString& t : titles) {
    const int c = headerColumn(view, t);
    if (c < 0) return AssertionFailure() << "no column titled \"" << t.toStdString() << "\"";
    if (table->isColumnHidden(c) || h->sectionSize(c) == 0)
      return AssertionFailure() << "column \"" << t.toStdString() << "\" is hidden";
    // The position already takes scrolling into account: negative means scrolled off to the left.
    // In a viewport of 800 px a column at 700 that is 120 px wide ends at 820 and fails.
    const int x = h->sectionViewportPosition(c);
    const int w = h->sectionSize(c);
    if (x < 0 || x + w > width)
      return AssertionFailure() << "column \"" << t.toStdString() << "\" lies at " << x << ".." << (x + w)
                                << " outside the viewport 0.." << width;
  }
  return AssertionSuccess();
}

AssertionResult PictureCheck::RightAligned(QAbstractItemView* view, const QString& title) const {
  const int c = headerColumn(view, title);
  if (c < 0) return AssertionFailure() << "no column titled \"" << title.toStdString() << "\"";
  QAbstractItemModel* m = view->model();
  // visualRect answers in viewport coordinates, while the picture covers the whole window, so each
  // cell is moved by the viewport's corner before its pixels are read.
  const QRect port = rectInWindow(view->viewport());
  int seen = 0;
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex i = m->index(r, c);
    if (m->data(i, Qt::DisplayRole).toString().trimmed().isEmpty()) continue;
    QRect cell = view->visualRect(i);
    if (cell.isEmpty()) continue;
    cell.translate(port.topLeft());
    // The inset of 1 px keeps grid lines from counting as ink. Cells of which only a sliver
    // remains in view are then skipped, as they show too little to judge.
    cell = cell.intersected(port).adjusted(1, 1, -1, -1);
    if (cell.width() < 8 || cell.height() < 4) continue;
    const QRect ink = InkBounds(m_image, cell);
    if (ink.isEmpty()) continue;
    ++seen;
    // Fails only if the text is nearer the left edge and also more than 10 px from the right. Gaps
    // of 5 left and 60 right fail; 2 and 8 pass, as the text then nearly fills the cell.
    const int gapRight = cell.right() - ink.right();
    const int gapLeft = ink.left() - cell.left();
    if (gapRight > gapLeft && gapRight > 10)
      return AssertionFailure() << "row " << r << " of \"" << title.toStdString() << "\" is drawn " << gapLeft
                                << " px from the left and " << gapRight << " px from the right";
  }
  // Without this an empty column, or one scrolled out of sight, would pass with nothing looked at.
  if (seen == 0) return AssertionFailure() << "no text drawn in \"" << title.toStdString() << "\"";
  return AssertionSuccess();
}

AssertionResult PictureCheck::Readable(QWidget* box) const {
  if (AssertionResult v = Visible(box); !v) return v;
  QString text;
  if (auto* e = qobject_cast<QLineEdit*>(box)) text = e->text();
  else if (auto* l = qobject_cast<QLabel*>(box)) text = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(box)) text = b->text();
  else if (auto* cb = qobject_cast<QComboBox*>(box)) text = cb->currentText();
  if (text.trimmed().isEmpty()) return AssertionFailure() << describe(box).toStdString() << " shows no text";
  // The inset keeps the box's frame out of the measurement; a dark border would lend faint text a
  // contrast it does not have.
  const QRect r = rectInWindow(box).adjusted(3, 3, -3, -3);
  const double contrast = MaxContrast(m_image, r);
  // Grey 160 on white reaches about 2.6 and fails.
  if (contrast < 3.0)
    return AssertionFailure() << describe(box).toStdString() << ": its text hardly stands out from its background "
                              << Background(m_image, r).name().toStdString() << " (contrast " << contrast << ")";
  return AssertionSuccess();
}

AssertionResult PictureCheck::NotClipped(QWidget* w) const {
  const QFontMetrics fm = w->fontMetrics();
  QString text;
  int room = 0, height = 0;
  if (auto* l = qobject_cast<QLabel*>(w)) {
    // Text that wraps or is formatted has no single width to compare with the room, so such labels
    // pass unmeasured.
    if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) || l->text().isEmpty())
      return AssertionSuccess();
    text = l->text();
    const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // A negative indent tells QLabel to choose its own and must not add to the room.
    room = cr.width() - qMax(0, l->indent());
    height = cr.height();
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    text = b->text();
    // The ampersand marks the shortcut letter and is not drawn, so "&Save" is measured as "Save".
    text.remove(QLatin1Char('&'));
    // A button 100 px wide with a 16 px icon has 100 - 20 - 6 = 74 px for its text.
    room = b->width() - (b->icon().isNull() ? 0 : b->iconSize().width() + 4) - 6;
    height = b->height();
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The text as displayed, which in a password box is the masking characters and not the
    // content.
    text = e->displayText();
    const QMargins tm = e->textMargins();
    room = e->width() - tm.left() - tm.right() - 6;
    height = e->height();
  } else {
    return AssertionSuccess();
  }
  if (text.isEmpty()) return AssertionSuccess();  // an icon-only button
  // Only the first line is measured for width, and the height test asks for room for one line.
  const QString first = text.section(QLatin1Char('\n'), 0, 0);
  const int need = fm.horizontalAdvance(first);
  if (need > room)
    return AssertionFailure() << describe(w).toStdString() << " needs " << need << " px for its text and has " << room;
  if (fm.height() > height + 1)
    return AssertionFailure() << describe(w).toStdString() << " is " << height << " px high for text of "
                              << fm.height() << " px";
  return AssertionSuccess();
}

AssertionResult PictureCheck::NothingClipped() const {
  for (QWidget* w : m_window->findChildren<QWidget*>()) {
    // findChildren goes down through all levels and also returns dialogs and popups owned by the
    // window; those are windows with a place of their own and are skipped.
    if (!w->isVisible() || w->isWindow() || insideScrolledArea(w, m_window)) continue;
    const QRect r = rectInWindow(w);
    if (!m_window->rect().contains(r))
      return AssertionFailure() << describe(w).toStdString() << " at (" << r.x() << "," << r.y() << " "
                                << r.width() << "x" << r.height() << ") runs past the window's edge ("
                                << m_window->width() << "x" << m_window->height() << ")";
    // An editable line edit may rightly hold more text than it shows, as it scrolls with the
    // cursor, so only read-only ones must fit.
    const bool checked = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                         (qobject_cast<QLineEdit*>(w) && static_cast<QLineEdit*>(w)->isReadOnly());
    if (!checked) continue;
    // a line edit inside another control (a spin box, a combo box) is that control's business
    if (qobject_cast<QLineEdit*>(w) && w->parentWidget() && !w->parentWidget()->layout() &&
        qobject_cast<QComboBox*>(w->parentWidget()))
      continue;
    if (AssertionResult n = NotClipped(w); !n) return n;
  }
  return AssertionSuccess();
}

}  // namespace testsupport
