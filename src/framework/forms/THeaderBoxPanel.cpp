/*
 * Keeps a set of caption and value boxes in a wrapping flow and finds them by name through one
 * hash. A box is added hidden, and setting its value is what shows it; calls with an unknown name
 * do nothing or return an empty result. The static functions work out the layout from the size
 * constants alone, without looking at the boxes.
 */
#include "forms/THeaderBoxPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "filter/TFlowLayout.h"
#include "forms/FormStyle.h"

THeaderBoxPanel::THeaderBoxPanel(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(Qt::RightToLeft);
  m_flow = new TFlowLayout(this);
  m_flow->setContentsMargins(kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing);
  m_flow->setItemMargins(QMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin));
  FormStyle::setBackground(this, QColor(0xF4, 0xF7, 0xFA));
}

void THeaderBoxPanel::AddBox(const QString& name, const QString& caption, bool wide) {
  Box b;
  auto* frame = new QFrame(this);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::StyledPanel);
  // A wide box also covers the margins between two boxes: 2 * 320 + 4 = 644, which with its own
  // margins fills exactly two cells of 324.
  frame->setFixedSize(wide ? 2 * kBoxWidth + 2 * kBoxMargin : kBoxWidth, kBoxHeight);
  frame->setStyleSheet(QStringLiteral("QFrame { background: #FFFFFF; }"));
  auto* l = new QHBoxLayout(frame);
  l->setContentsMargins(4, 1, 4, 1);
  l->setSpacing(4);
  b.caption = new QLabel(caption, frame);
  b.caption->setStyleSheet(QStringLiteral("color: #1B3A57; font-weight: bold; border: none;"));
  b.value = new QLabel(frame);
  b.value->setObjectName(name + QStringLiteral("Value"));
  b.value->setStyleSheet(QStringLiteral("color: black; border: none;"));
  b.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(b.caption);
  l->addWidget(b.value, 1);
  b.panel = frame;
  frame->hide();
  m_flow->addWidget(frame);
  m_boxes.insert(name, b);
}

void THeaderBoxPanel::SetBox(const QString& name, const QString& value, const QColor& color) {
  auto it = m_boxes.find(name);
  if (it == m_boxes.end()) return;
  it->value->setText(value);
  // A new style sheet replaces the label's old one whole, so the border rule has to be given again
  // with the colour.
  it->value->setStyleSheet(QStringLiteral("border: none; color: %1;")
                               .arg(color.isValid() ? color.name() : QStringLiteral("black")));
  it->panel->show();
}

void THeaderBoxPanel::HideBox(const QString& name) {
  auto it = m_boxes.find(name);
  if (it != m_boxes.end()) it->panel->hide();
}

void THeaderBoxPanel::HideAll() {
  for (const Box& b : m_boxes) b.panel->hide();
}

// Asks isHidden, not isVisible, so a box that was set counts as shown even while the window itself
// is not on screen.
bool THeaderBoxPanel::IsBoxShown(const QString& name) const {
  auto it = m_boxes.find(name);
  return it != m_boxes.end() && !it->panel->isHidden();
}

QString THeaderBoxPanel::BoxValue(const QString& name) const {
  auto it = m_boxes.find(name);
  return it == m_boxes.end() ? QString() : it->value->text();
}

QString THeaderBoxPanel::BoxCaption(const QString& name) const {
  auto it = m_boxes.find(name);
  return it == m_boxes.end() ? QString() : it->caption->text();
}

// At width 980, (980 - 8) / 324 gives 3 boxes; at 979 it gives 2.
int THeaderBoxPanel::BoxesPerRow(int flowWidth) {
  return qMax(1, (flowWidth - 2 * kInnerSpacing) / (kBoxWidth + 2 * kBoxMargin));
}

// Rounds up: 7 boxes at 3 per row take (7 + 2) / 3 = 3 rows, and none take 0. Each box counts as
// one cell.
int THeaderBoxPanel::RowsFor(int count, int flowWidth) {
  const int per = BoxesPerRow(flowWidth);
  return (qMax(0, count) + per - 1) / per;
}

int THeaderBoxPanel::HeightForRows(int rows) {
  return 2 * kInnerSpacing + rows * (kBoxHeight + 2 * kBoxMargin);
}
