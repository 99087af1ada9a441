#pragma once

class TMainClass;

// What the launcher opens of the web reporting service.
namespace WebSyncLauncher {

// Creates a TMobile without owner into Mobile_OBJ, shows its window and frees
// it when the window closes, also when an exception passes.
void ShowMobileReport();

// Start-up, after the launcher is made: installs the entries above as the
// launcher's methods.
void RegisterWebSyncEntries(TMainClass& main);

}  // namespace WebSyncLauncher
