/*
 * Installs one handler for each book or balance entry of the launcher; a handler passes its own
 * filter kind to showBook, which creates a controller only when the entry is called.
 */
#include "LedgerLauncher.h"
#include "books/TAccountReport.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

namespace {

// One controller per request, without owner, gone when its filter closes.
void showBook(TAccountKindFillter kind) {
  // The controller can live on the stack because ShowFilterReport returns only after its filter is
  // done.
  TAccountReport report;
  report.ShowFilterReport(kind);
}

}  // namespace

void RegisterBookEntries(TMainClass& main) {
  main.Entries.Show_Report_DRozKolLevel.Install([] { showBook(kfDRozKolLvl); });
  main.Entries.Show_Report_DRoz.Install([] { showBook(kfDRoz); });
  main.Entries.Show_Report_DKol.Install([] { showBook(kfDKol); });
  main.Entries.Show_Report_DAccountsKol.Install([] { showBook(kfDAccountsKol); });
  main.Entries.Show_TarazCostCenter.Install([] { showBook(kfTarazCostCenter); });
  main.Entries.Show_TarazHesabGroup.Install([] { showBook(kfTarazHesabGroup); });
  main.Entries.Show_DocListNoCostCenter.Install([] { showBook(kfDocListNoCost); });
}

}  // namespace LedgerLauncher
