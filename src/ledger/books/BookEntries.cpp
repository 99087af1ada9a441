#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

void RegisterBookEntries(TMainClass& main) { Q_UNUSED(main); }

}  // namespace LedgerLauncher
