#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterTurnoverEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
