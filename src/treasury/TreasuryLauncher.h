#pragma once

class TMainClass;

// What the launcher opens of the treasury. Each area installs its own entries
// from a file of its own; RegisterTreasury calls them all at start-up, after
// the launcher MainClassOBJ is made.
namespace TreasuryLauncher {

void RegisterTreasury();

void RegisterRasEntries(TMainClass& main);  // ras/

}  // namespace TreasuryLauncher
