#pragma once
#include <QString>

class QWidget;

// What every window of the program shows alike: a Persian title, and boxes that
// stay readable when disabled.
namespace WindowLook {
// The program's name as the user sees it, the same in every title, the splash
// and every text that names the program.
QString programName();
// The program's caption ("نرم افزار حسابداری" and the name), for the main
// window and a window that has no title of its own.
QString programCaption();
// Gives an untitled window its header band's text ("pnlHeader"), else the
// program's caption (never the bare program name); a window narrower than
// its title is widened so the title bar shows it whole.
void ensureTitle(QWidget* window);
// Keeps a disabled box's text readable: the palette's disabled text colour on
// the face an enabled box has, never grey over grey.
void readableWhenDisabled(QWidget* box);
}  // namespace WindowLook
