#pragma once
// The program's message box as the screen shows it, on the framed screen of a
// FramedScreen child run: the whole text, a margin under the title bar and
// above the buttons, nothing cut at either side.
#include <QString>

#include <gtest/gtest.h>

#include "gui/MessageService.h"

namespace testsupport {

// Asks through the program's own message box (the default answerer), takes
// the picture of the screen once the window manager has framed the box, saves
// it as <build>/pictures/<picture>.png and closes the box with Esc. Passes
// when the picture shows the whole text with its margins.
::testing::AssertionResult ShowsWholeMessage(const QString& text, TAlarmKind kind, const QString& picture);

}  // namespace testsupport
