#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterCommercialEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
