/*
 * Installs handlers in three launcher entries; each handler builds its turnover object locally
 * when called, so nothing is created at registration and no state passes from one call to the
 * next.
 */
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "turnover/TKarkardHesab.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmAccountCardGroup.h"

namespace LedgerLauncher {

void RegisterTurnoverEntries(TMainClass& main) {
  main.Entries.Show_RizGardeshHesab.Install([] {
    TRizGardeshHesab riz(nullptr);
    riz.ShowRizGardeshHesab(true);
  });
  main.Entries.Show_KarkardHesab.Install([] {
    TKarkardHesab karkard(nullptr);
    karkard.ShowKarkard(true);
  });
  main.Entries.Show_AccountCardGroup.Install([] {
    TfrmAccountCardGroup dialog;
    dialog.exec();
  });
}

}  // namespace LedgerLauncher
