#pragma once
#include <QString>
#include <QStringList>

#include "controls/TEditBox.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small building blocks of the data-entry panels of every subsystem.
namespace FormControls {

// A formatted edit box of a kind, with a typing limit (0: the kind's own).
TEditBox* Edit(QWidget* parent, const char* name, KindVar kind, int maxLength = 0);
// Keeps only the digits 0-9 of what is typed into the box.
void DigitsOnly(QLineEdit* e);
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items);
// A caption in column `column` and the control in the next column of a row;
// the caption is the control's buddy, which names the box in what it says.
QLabel* Row(QGridLayout* layout, int row, const QString& caption, QWidget* control, int column = 0);
// A list window's command button added to a layout: never the default button
// and never taking the focus from the grid.
QPushButton* CommandButton(QWidget* parent, QBoxLayout* layout, const QString& caption, const char* name);
// The width a grid's goods code column needs for the longest code there is, a
// bar code's thirteen digits, in the grid's font with a cell's margin each side.
int GoodsCodeColumnWidth(const QWidget* grid, int cellMargin);

}  // namespace FormControls
