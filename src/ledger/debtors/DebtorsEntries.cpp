#include <QObject>

#include "LedgerLauncher.h"
#include "debtors/TListBedBes.h"
#include "debtors/TfrmListBedBes.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

namespace {

// Each call makes a controller of its own with a non-modal window; the
// controller goes when its window closes, or at once when the first filter is
// cancelled.
void showList(TListKind kind) {
  auto* list = new TListBedBes(nullptr);
  QObject::connect(list->FForm_ListBedBes, &QDialog::finished, list, &TListBedBes::DestroyAll_ListBed);
  try {
    list->ShowList(kind);
  } catch (...) {
    if (!list->FForm_ListBedBes || !list->FForm_ListBedBes->isVisible()) delete list;
    throw;
  }
  if (!list->FForm_ListBedBes || !list->FForm_ListBedBes->isVisible()) delete list;
}

}  // namespace

void RegisterDebtorsEntries(TMainClass& main) {
  main.Entries.Show_ListBed.Install([] { showList(lkBed); });
  main.Entries.Show_ListBes.Install([] { showList(lkBes); });
  main.Entries.Show_ListBedBes.Install([] { showList(lkBedBes); });
}

}  // namespace LedgerLauncher
