#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterOpeningEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
