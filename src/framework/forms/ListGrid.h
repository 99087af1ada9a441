#pragma once
#include <QColor>
#include <QString>

class QTableView;
class QWidget;
class TPagedListModel;

// The grid of a list window over its paged model: whole rows, one at a time,
// read only, the lists' fonts and row height, the model's column widths and
// the window's highlight colour.
QTableView* MakeListGrid(QWidget* parent, TPagedListModel* model, const QString& name, const QColor& highlight);
