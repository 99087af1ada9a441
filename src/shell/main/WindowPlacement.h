#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

// Where the program's windows go on the screen.
namespace WindowPlacement {

// Where the lists that stand beside the main window go (the chart of
// accounts, the goods groups): at the top right of the main window's desk,
// below its menu bar and clear of its ribbon, so the menu stays in reach.
// Without a main window on the screen, the top right of the screen's work
// area. The window keeps its size; a window taller than the room below the
// menu is moved up only as far as it must to stay on the screen.
// gap: pixels left of the right edge; top: pixels below the top edge (a
// window opened from another stands a little left of and below it).
void TopRight(QWidget* window, int gap, int top = 0);

// The frame the window system draws around a top-level window (title bar and
// borders): the window's own once it is framed; before, what the platform
// says it will draw, else the frame of the last window the program saw framed
// (an X window manager frames a window only once it is on the screen).
QMargins FrameOf(const QWidget* window);

// The window's own rectangle moved, and shrunk where it must be, so that with
// its frame it lies inside the work area of the screen it is on (else the
// primary screen's).
QRect FittedToScreen(const QRect& wanted, const QMargins& frame);

// Keeps the window's frame inside the screen's work area as it opens: once
// the window system has framed the shown window, a window whose frame runs
// past the work area (its title bar above the screen, its foot below it) is
// moved and shrunk into it. Where the window goes afterwards is the user's.
void KeepFrameOnScreen(QWidget* window);

}  // namespace WindowPlacement
