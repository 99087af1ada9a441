/*
 * Hands the launcher object to the four area registrations in turn, and does nothing while that
 * object is null.
 */
#include "TreasuryLauncher.h"

#include "launcher/TMainClass.h"

namespace TreasuryLauncher {

void RegisterTreasury() {
  if (!MainClassOBJ) return;
  RegisterRasEntries(*MainClassOBJ);
  RegisterPaymentEntries(*MainClassOBJ);
  RegisterCheckEntries(*MainClassOBJ);
  RegisterCheckActionEntries(*MainClassOBJ);
}

}  // namespace TreasuryLauncher
