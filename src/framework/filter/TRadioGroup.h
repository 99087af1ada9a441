#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A group of option buttons laid out in columns, one of them selected
// (ItemIndex, -1 for none).
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  void AddItems(const QStringList& items);
  void ClearItems();
  QStringList Items() const { return m_items; }
  int Count() const { return int(m_items.size()); }
  QString Item(int index) const { return m_items.value(index); }

  int ItemIndex() const;
  // -1 clears the selection; other indexes outside the items do nothing.
  void SetItemIndex(int index);

  void SetColumns(int columns);
  int Columns() const { return m_columns; }
  QRadioButton* Button(int index) const;

 private:
  void relayout();
  QStringList m_items;
  QList<QRadioButton*> m_buttons;
  QButtonGroup* m_group;
  QGridLayout* m_grid;
  int m_columns = 3;
};
