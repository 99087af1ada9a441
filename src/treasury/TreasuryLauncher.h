#pragma once

class TDMMain;
class TMainClass;
struct TFactorSettlement;

// What the launcher opens of the treasury. Each area installs its own entries
// from a file of its own; RegisterTreasury calls them all at start-up, after
// the launcher MainClassOBJ is made.
namespace TreasuryLauncher {

void RegisterTreasury();

void RegisterRasEntries(TMainClass& main);  // ras/
// Check lists, search and history, check flow and the due-check reminder.
void RegisterCheckEntries(TMainClass& main);
// Receipts and payments, the invoice's settlement and the ledger's drill-downs
// into a receipt or payment (payment/).
void RegisterPaymentEntries(TMainClass& main);
// The receipt or payment of an invoice, preset from it; true when it was saved.
bool SettleFactor(const TFactorSettlement& s, TDMMain* dm = nullptr);
// The check action lists, the payment's spent-check picker and the opening
// screen's check editor (checkaction/).
void RegisterCheckActionEntries(TMainClass& main);

}  // namespace TreasuryLauncher
