#include "TreasuryLauncher.h"
#include "launcher/TMainClass.h"
#include "ras/TRasGiriCheck.h"

// The controller lives on the stack: it goes when its window closes, also when
// the window raises.
namespace TreasuryLauncher {

void RegisterRasEntries(TMainClass& main) {
  main.Entries.RasGiriCheck.Install([] {
    TRasGiriCheck c;
    c.ShowHeaderRasList();
  });
  main.Entries.IntelligenceRasGiri.Install([] {
    TRasGiriCheck c;
    c.ShowIntelligence(false);
  });
}

}  // namespace TreasuryLauncher
