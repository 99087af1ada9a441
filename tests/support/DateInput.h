#pragma once
// Ways into a part of a date box other than typing it: a paste through the
// clipboard and a drop of text dragged from another window, each as the user
// does it, through the events the part gets.
#include <QString>

#include "gui/MessageService.h"

class QLineEdit;
class QWidget;
class TEditDate2;

namespace testsupport {

// Puts text on the clipboard, clicks into the part (which selects its text) and
// presses Ctrl+V there.
void pasteInto(QLineEdit* part, const QString& text);
// Drags text from outside the window over the part and drops it there.
void dropOnto(QLineEdit* part, const QString& text);
// Puts a date's texts ("1404/12/30", "1403/13/01", "1403/07/") straight into
// the three parts of a date box, past its setters and the parts' rule, as code
// reaching into the box could: for the checks after the box, which must still
// refuse what does not exist.
void putDateParts(TEditDate2* box, const QString& date);
// Lets the events queued by the last action run (a refusal is said once the part
// is through with the edit).
void settleEvents();
// A picture of a 1600x1000 screen with the window in its middle and the
// program's message box of the text below it, the box with what was typed in
// sight; saved
// as <build>/pictures/<name>_1600x1000.png. Returns the path.
QString saveWithMessage(QWidget* window, const QString& text, TAlarmKind kind, const QString& name);

}  // namespace testsupport
