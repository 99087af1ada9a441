/*
 * Builds a QTableView set up as a read-only list, so the windows that call it share one selection
 * mode, row height and pair of fonts.
 */
#include "forms/ListGrid.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableView>

#include "forms/FormStyle.h"
#include "forms/TPagedListModel.h"

QTableView* MakeListGrid(QWidget* parent, TPagedListModel* model, const QString& name, const QColor& highlight) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(26);
  grid->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  grid->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // The widths are copied once, and a header ignores a width for a section it does not have, so
  // the model must be set above and have its columns before this call.
  for (int i = 0; i < model->Columns().size(); ++i) grid->setColumnWidth(i, model->Columns()[i].width);
  QPalette p = grid->palette();
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  grid->setPalette(p);
  return grid;
}
