/*
 * Keeps a list of radio buttons, their texts and an exclusive button group in step, so that one
 * position serves as list index and button id. AddItems appends buttons and lays out the grid
 * again, as does a change of the column count.
 */
#include "filter/TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
  m_group = new QButtonGroup(this);
  m_group->setExclusive(true);
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(6, 4, 6, 4);
}

void TRadioGroup::AddItems(const QStringList& items) {
  for (const QString& t : items) {
    auto* b = new QRadioButton(t, this);
    // The id is the position in m_buttons, so checkedId() can serve as ItemIndex, including its -1
    // for no selection.
    m_group->addButton(b, int(m_buttons.size()));
    m_buttons << b;
    m_items << t;
  }
  relayout();
}

void TRadioGroup::ClearItems() {
  qDeleteAll(m_buttons);
  m_buttons.clear();
  m_items.clear();
}

int TRadioGroup::ItemIndex() const { return m_group->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  if (index == -1) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // the loop.
    m_group->setExclusive(false);
    for (QRadioButton* b : m_buttons) b->setChecked(false);
    m_group->setExclusive(true);
    return;
  }
  if (index < 0 || index >= m_buttons.size()) return;
  m_buttons[index]->setChecked(true);
}

void TRadioGroup::SetColumns(int columns) {
  m_columns = qMax(1, columns);
  relayout();
}

QRadioButton* TRadioGroup::Button(int index) const { return m_buttons.value(index); }

void TRadioGroup::relayout() {
  for (QRadioButton* b : m_buttons) m_grid->removeWidget(b);
  // filled column by column, as many rows as the items need
  const int n = int(m_buttons.size());
  // Rounds up: 7 items in 3 columns need 3 rows, and item 4 lands in row 1, column 1.
  const int rows = (n + m_columns - 1) / m_columns;
  for (int i = 0; i < n; ++i) m_grid->addWidget(m_buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
}
