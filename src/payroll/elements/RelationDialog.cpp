/*
 * Builds the header, grid and pop-up menu for the relation dialogs, so they share one look. Each
 * widget gets a Qt parent that owns it, so callers keep plain pointers and delete nothing. The
 * grid only refers to the caller's data set; the caller fills it and refreshes the grid
 * afterwards.
 */
#include "elements/RelationDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include "controls/TDBGrid.h"
#include "forms/FormStyle.h"

namespace RelationDialog {

QLabel* Header(QWidget* parent, const QString& text) {
  auto* header = new QLabel(text, parent);
  header->setObjectName(QStringLiteral("pnlHeader"));
  header->setFixedHeight(41);
  header->setAlignment(Qt::AlignCenter);
  header->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(header, QColor(0x2C, 0x6E, 0x9D));
  FormStyle::setTextColor(header, QColor(Qt::white));
  return header;
}

TDBGrid* Grid(QWidget* parent, TADOQuery* dataSet) {
  auto* grid = new TDBGrid(parent);
  grid->setObjectName(QStringLiteral("DBGridList"));
  grid->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  grid->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  grid->SetDataSet(dataSet);
  grid->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  grid->SetSelectedColors(QColor(0x2C, 0x9D, 0xF8), QColor(Qt::white));
  return grid;
}

void AddMenu(TDBGrid* grid, const QList<QAction*>& commands) {
  auto* menu = new QMenu(grid);
  for (QAction* a : commands) menu->addAction(a);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling view the requested point is in viewport coordinates, so it is mapped from the
  // viewport; mapping from the grid would shift the menu by the header's size.
  QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                   [grid, menu](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
}

}  // namespace RelationDialog
