#pragma once

class QWidget;

// Windows opened from other windows.
namespace WindowStacking {
// Shows a window. Opened while a modal window is up (a report list, a filter
// dialog), it goes modal on top of that one: otherwise the modal window would
// keep it out of reach behind itself. Closing it returns to the window below.
void ShowOnTop(QWidget* window, bool maximized);
}  // namespace WindowStacking
