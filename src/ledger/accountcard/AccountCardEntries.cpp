#include "LedgerLauncher.h"
#include "accountcard/TAccountCard.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

namespace {

// The controller keeps its filter dialog and every card it opened; like the
// cards opened from other reports it lives until the program ends.
void showAccountCard() {
  auto* card = new TAccountCard(nullptr);
  card->Show_AccountCard();
}

}  // namespace

void RegisterAccountCardEntries(TMainClass& main) { main.Entries.Show_AccountCard.Install(&showAccountCard); }

}  // namespace LedgerLauncher
