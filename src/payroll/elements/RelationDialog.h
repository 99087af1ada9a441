#pragma once
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QWidget;
class TADOQuery;
class TDBGrid;

// The parts the two relation dialogs of the element editor share.
namespace RelationDialog {
QLabel* Header(QWidget* parent, const QString& text);
TDBGrid* Grid(QWidget* parent, TADOQuery* dataSet);
// The grid's pop-up menu with the commands.
void AddMenu(TDBGrid* grid, const QList<QAction*>& commands);
}  // namespace RelationDialog
