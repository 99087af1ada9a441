#pragma once
#include <QColor>
#include <QString>

#include "controls/TEditBox.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Small building blocks of the ledger's forms.
namespace LedgerUi {

// A colour given as a Windows colour value ($BBGGRR).
QColor WinColor(int bgr);

// A formatted edit box of a kind, with a typing limit (0: the kind's own).
TEditBox* Edit(QWidget* parent, const char* name, KindVar kind, int maxLength = 0);
// A read-only box on a grey background that the Tab key skips.
void MakeReadOnly(QLineEdit* e, const QColor& background = QColor(0xC0, 0xC0, 0xC0));
// Keeps only the digits 0-9 of what is typed or pasted into the box.
void DigitsOnly(QLineEdit* e);
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items);
// A caption in column 0 and the control in column 1 of a row.
QLabel* Row(QGridLayout* layout, int row, const QString& caption, QWidget* control, int column = 0);

// The title band across the top of a report window: 41 pixels high, the
// title centred in white bold on the given background.
QLabel* TitlePanel(QWidget* parent, const QString& title, const QColor& background);

// Puts a window at the top edge of the screen with its right edge `gap` pixels
// left of the screen's right edge.
void PlaceTopRight(QWidget* window, int gap);

}  // namespace LedgerUi
