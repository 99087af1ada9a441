#pragma once

// What every window of the program shares, set once on the application before
// the first window: Qt's own dialogs (folder and file pickers, print setup) in
// Persian, and disabled text that stays readable. The program and the test
// programs both apply it, so tests see the windows as a user does.
namespace ProgramLook {
void Apply();
// The forms' and templates' font names ("Benyamin", "Melody", "B Titr"...)
// mapped to the Persian fonts installed on this computer.
void InstallFonts();
}
