#pragma once

class QWidget;

// Where the lists that stand beside the main window go (the chart of
// accounts, the goods groups): at the top right of the main window's desk,
// below its menu bar and clear of its ribbon, so the menu stays in reach.
// Without a main window on the screen, the top right of the screen's work
// area. The window keeps its size; a window taller than the room below the
// menu is moved up only as far as it must to stay on the screen.
namespace WindowPlacement {

// gap: pixels left of the right edge; top: pixels below the top edge (a
// window opened from another stands a little left of and below it).
void TopRight(QWidget* window, int gap, int top = 0);

}  // namespace WindowPlacement
