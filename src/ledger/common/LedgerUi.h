#pragma once
#include <QColor>
#include <QString>

#include "controls/TEditBox.h"
#include "forms/FormControls.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Small building blocks of the ledger's forms.
namespace LedgerUi {

// A colour given as a Windows colour value ($BBGGRR).
QColor WinColor(int bgr);

// The shared entry controls (edit box, digits-only filter, choice box, caption row).
using FormControls::Combo;
using FormControls::DigitsOnly;
using FormControls::Edit;
using FormControls::Row;
// A read-only box on a grey background that the Tab key skips.
void MakeReadOnly(QLineEdit* e, const QColor& background = QColor(0xC0, 0xC0, 0xC0));

// The title band across the top of a report window: 41 pixels high, the
// title centred in white bold on the given background.
QLabel* TitlePanel(QWidget* parent, const QString& title, const QColor& background);

// Puts a window at the top right of the main window's desk, below its menu,
// its right edge `gap` pixels left of the desk's (WindowPlacement.h).
void PlaceTopRight(QWidget* window, int gap);

}  // namespace LedgerUi
