#pragma once
#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class TDBGrid;

// An unbound grid column that shows one picture of an image list per row: the
// cell is drawn as usual, then the picture is stretched into a square whose
// side is the cell's height, at the cell's left edge or (centred) in its middle.
class TIconColumn : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // iconOf gives the picture's index for a dataset row (-1: none).
  TIconColumn(TDBGrid* grid, QList<QIcon> images, std::function<int(int datasetRow)> iconOf, bool centred = false);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The two pictures of the rights windows: 0 granted, 1 not granted.
  static QList<QIcon> GrantImages();
  // The picture of the administrator column.
  static QList<QIcon> AdminImages();

 private:
  TDBGrid* m_grid;
  QList<QIcon> m_images;
  std::function<int(int)> m_iconOf;
  bool m_centred;
};
