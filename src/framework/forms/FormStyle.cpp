/*
 * Adjusts fonts, colours and widths of widgets the caller hands in. The colour helpers change a
 * copy of the widget's palette and set it back, while the border uses a style sheet. Both width
 * helpers start from the width they find and do not go below it.
 */
#include "forms/FormStyle.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace FormStyle {

QFont pixelFont(const QString& family, int pixels, bool bold) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

void setBackground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  // Without this a child widget leaves its background unpainted and the parent shows through.
  w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // Labels draw with WindowText and edit boxes with Text, so both roles are set.
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

void setTopBorder(QWidget* w, const QColor& c) {
  // The rule selects by object name to keep the border off the panel's children, so a nameless
  // widget needs a name first.
  const QString name = w->objectName().isEmpty() ? QStringLiteral("panel") : w->objectName();
  w->setObjectName(name);
  // A QWidget subclass may not draw a style sheet's border without this attribute.
  w->setAttribute(Qt::WA_StyledBackground, true);
  w->setStyleSheet(QStringLiteral("QWidget#%1 { border-top: 1px solid %2; }").arg(name, c.name()));
}

int widenColumnsToContents(QTableView* view, const QList<int>& columns) {
  if (!view || !view->model()) return 0;
  int grown = 0;
  for (int c : columns) {
    if (c < 0 || c >= view->model()->columnCount() || view->isColumnHidden(c)) continue;
    const int before = view->columnWidth(c);
    // the view's own measure of its rows (public on the base class)
    const int rows = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c);
    const int wanted = qMax(rows, view->horizontalHeader()->sectionSizeHint(c));
    if (wanted > before) {
      view->setColumnWidth(c, wanted);
      grown += wanted - before;
    }
  }
  return grown;
}

void growWithText(QLineEdit* box) {
  if (!box) return;
  const int design = box->minimumWidth();
  // Equal limits mean a fixed width, which has to be noted before the first fit changes them;
  // raising only the minimum of such a box would exceed its maximum.
  const bool fixed = box->maximumWidth() == design;
  const auto fit = [box, design, fixed] {
    const QMargins m = box->textMargins();
    const int frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->text()) + m.left() + m.right() + frame + 8;
    const int width = qMax(design, needed);
    if (fixed) box->setFixedWidth(width);
    else box->setMinimumWidth(width);
  };
  QObject::connect(box, &QLineEdit::textChanged, box, fit);
  // Text already in the box sends no signal, so the first fit is made by hand.
  fit();
}

}  // namespace FormStyle
