#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterAccountCardEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
