#include "WebSyncEntries.h"

#include <memory>

#include "launcher/TMainClass.h"
#include "mobile/TMobile.h"

namespace WebSyncLauncher {

void ShowMobileReport() {
  // freed however the window ends; the object clears Mobile_OBJ as it goes
  std::unique_ptr<TMobile> mobile = std::make_unique<TMobile>(nullptr);
  Mobile_OBJ = mobile.get();
  mobile->ShowMobile();
}

void RegisterWebSyncEntries(TMainClass& main) { main.Entries.ShowMobileReport.Install(&ShowMobileReport); }

}  // namespace WebSyncLauncher
