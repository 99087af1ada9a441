#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterTrialBalanceEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
