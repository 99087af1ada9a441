#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterDebtorsEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
