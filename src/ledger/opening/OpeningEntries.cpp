/*
 * Installs the Show_AvalDore entry, which runs the opening window modally on a TAvalDore living
 * for that call.
 */
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "opening/TAvalDore.h"

namespace LedgerLauncher {

namespace {

void showAvalDore() {
  TAvalDore aval;
  aval.ShowAvalDore();
}

}  // namespace

void RegisterOpeningEntries(TMainClass& main) { main.Entries.Show_AvalDore.Install(&showAvalDore); }

}  // namespace LedgerLauncher
