#include <memory>

#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "taraz/TTarazAzmayeshi.h"

namespace LedgerLauncher {

namespace {

// One controller per request, freed when its entry returns (also when it raises).
void showTaraz(bool bJustPrint) {
  auto c = std::make_unique<TTarazAzmayeshi>();
  c->Show_FilterTaraz(bJustPrint);
}

void exportTaraz() {
  auto c = std::make_unique<TTarazAzmayeshi>();
  c->Show_FilterExcel();
}

}  // namespace

void RegisterTrialBalanceEntries(TMainClass& main) {
  main.Entries.Show_TarazAzmayeshi.Install([] { showTaraz(false); });
  main.Entries.Show_PrintTarazAz.Install([] { showTaraz(true); });
  main.Entries.Export_TarazToExcel.Install(&exportTaraz);
}

}  // namespace LedgerLauncher
