#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterDocListEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
