/*
 * Flows the items into lines, starting a new line when the next item would pass the right edge of
 * the area. Measuring and placing both go through doLayout, so the height reported by
 * heightForWidth follows the same wrapping that setGeometry applies. The layout owns the items in
 * m_items and deletes them at the end, whereas takeAt hands ownership to the caller.
 */
#include "filter/TFlowLayout.h"

#include <QStyle>
#include <QWidget>

// A widget's size within its own limits (a fixed width holds).
static QSize itemSize(QLayoutItem* item) {
  // The maximum is applied last, so it wins over both the hint and the minimum.
  if (QWidget* w = item->widget())
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
  return item->sizeHint();
}

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) { setSpacing(0); }

TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* TFlowLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

void TFlowLayout::moveWidget(QWidget* w, int index) {
  for (int i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->widget() == w) {
      QLayoutItem* item = m_items.takeAt(i);
      // The item has already been taken out, so the index counts positions among the remaining
      // items; one that is too large puts the widget last.
      m_items.insert(qBound(0, index, int(m_items.size())), item);
      invalidate();
      return;
    }
  }
}

QList<QWidget*> TFlowLayout::widgets() const {
  QList<QWidget*> out;
  for (QLayoutItem* item : m_items)
    if (item->widget()) out << item->widget();
  return out;
}

int TFlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
  QSize s;
  for (QLayoutItem* item : m_items)
    if (!item->isEmpty()) s = s.expandedTo(item->minimumSize().grownBy(m_itemMargins));
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
  // one item per line at the widest item's width
  int w = 0;
  for (QLayoutItem* item : m_items)
    if (!item->isEmpty()) w = qMax(w, itemSize(item).width() + m_itemMargins.left() + m_itemMargins.right());
  const QMargins m = contentsMargins();
  w += m.left() + m.right();
  return QSize(w, heightForWidth(w));
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  doLayout(rect, true);
}

// Returns the height used, margins included; with apply false nothing is moved.
int TFlowLayout::doLayout(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  bool any = false;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const QSize s = itemSize(item);
    const int w = s.width() + m_itemMargins.left() + m_itemMargins.right();
    const int h = s.height() + m_itemMargins.top() + m_itemMargins.bottom();
    // The first item of a line is not wrapped, so one wider than the area overflows instead of
    // leaving an empty line above it. In an area 100 wide, items of 60 and 50 would end at 110, so
    // the second starts a new line.
    if (x > area.x() && x + w > area.x() + area.width()) {
      x = area.x();
      y += lineHeight;
      lineHeight = 0;
    }
    if (apply) {
      const QRect logical(x + m_itemMargins.left(), y + m_itemMargins.top(), s.width(), s.height());
      // Positions are computed left to right and mirrored here: in an area 100 wide starting at 0,
      // an item 30 wide at x 0 lands at x 70 when the direction is right to left.
      item->setGeometry(QStyle::visualRect(dir, area, logical));
    }
    x += w;
    lineHeight = qMax(lineHeight, h);
    any = true;
  }
  // With items placed, y already contains the top margin; without them the two margins are added
  // on their own.
  return (any ? y + lineHeight - rect.y() : 0) + m.bottom() + (any ? 0 : m.top());
}
