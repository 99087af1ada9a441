/*
 * Connects the check lists to the launcher entry and the voucher editor's hook; each call builds
 * its own TCheckReport on the stack, which lives until the modal list closes.
 */
#include "TreasuryLauncher.h"
#include "checkcycle/TCheckCycle_DaryaftPardakht.h"
#include "checkforward/TCheckForward.h"
#include "checklist/TCheckReport.h"
#include "checksearch/TCheckSearch.h"
#include "launcher/TMainClass.h"
#include "vouchers/TDocument.h"

namespace CheckListEntries {

void Install(TMainClass* main) {
  if (main)
    main->Entries.ShowCheckList.Install([](int kind) {
      // The kind arrives as a plain int, so the flow report's 13 and 14 are dropped before the
      // cast.
      if (kind < int(clInSanogh) || kind > int(clPardakhtBargashtani)) return;
      TCheckReport c;
      c.ShowCheckList(TCheckList(kind));
    });
  TDocument::ShowChecksHook = [](TDocument* doc, const QString& sSanadID, int height) {
    TCheckReport c(nullptr, doc ? &doc->dm() : nullptr);
    c.ShowChecksInDocument(sSanadID, height);
  };
}

}  // namespace CheckListEntries

namespace TreasuryLauncher {

void RegisterCheckEntries(TMainClass& main) {
  CheckListEntries::Install(&main);
  CheckSearchEntries::Install(&main);
  CheckCycleEntries::Install(&main);
  CheckForwardEntries::Install(&main);
}

}  // namespace TreasuryLauncher
