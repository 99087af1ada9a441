#pragma once
#include <QLayout>
#include <QList>
#include <QMargins>

// Places its widgets in reading order (right to left for a right-to-left
// widget), wrapping to a new line when the width is used up; a line is as high
// as its tallest widget. Hidden widgets take no place. Every widget keeps the
// same margins around it.
class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr);
  ~TFlowLayout() override;

  void setItemMargins(const QMargins& m) { m_itemMargins = m; invalidate(); }
  QMargins itemMargins() const { return m_itemMargins; }

  // Moves a widget of the layout to a position of the order.
  void moveWidget(QWidget* w, int index);
  QList<QWidget*> widgets() const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(m_items.size()); }
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int doLayout(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> m_items;
  QMargins m_itemMargins;
};
