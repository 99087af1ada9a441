/*
 * Paints a cell in two stages: the style draws background and selection with the text taken out,
 * then the name is drawn bold with the callback's text in small type beneath it.
 */
#include "vouchers/TDocNameDelegate.h"

#include <QApplication>
#include <QPainter>

#include "forms/FormStyle.h"

TDocNameDelegate::TDocNameDelegate(std::function<QString(const QModelIndex&)> under, QObject* parent)
    : QStyledItemDelegate(parent), m_under(std::move(under)) {}

void TDocNameDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const QString name = o.text;
  // Emptied so that the style does not draw the name too; it was kept just before for the bold
  // drawing.
  o.text.clear();
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);

  const bool selected = option.state & QStyle::State_Selected;
  const QString under = m_under ? m_under(index) : QString();
  const QRect r = option.rect.adjusted(6, 2, -6, -2);
  // A cell 40 high leaves 36 after the margins: 21 for the name, 15 below it. Without under text
  // the name is centred in all 36.
  const int nameHeight = under.isEmpty() ? r.height() : r.height() * 3 / 5;
  p->save();
  p->setLayoutDirection(Qt::RightToLeft);
  QFont nameFont = option.font;
  nameFont.setBold(true);
  p->setFont(nameFont);
  p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  // AlignAbsolute keeps AlignRight at the right edge, which the right-to-left painter would
  // otherwise mirror.
  const int flags = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine;
  const QRect top(r.left(), r.top(), r.width(), nameHeight);
  p->drawText(top, flags, QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, top.width()));
  if (!under.isEmpty()) {
    QFont small = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 11);
    p->setFont(small);
    p->setPen(selected ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
    const QRect bottom(r.left(), r.top() + nameHeight, r.width(), r.height() - nameHeight);
    p->drawText(bottom, flags, QFontMetrics(small).elidedText(under, Qt::ElideRight, bottom.width()));
  }
  p->restore();
}
