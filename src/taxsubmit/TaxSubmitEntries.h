#pragma once

class TDMMain;

// What the tax submission installs at start-up.
namespace TaxSubmitLauncher {

// Hands this computer's tax library settings to the library and installs the
// invoice document's tax hook (corrections, cancellations, the invoice's
// submission state) and the launcher's tax submission list. dm: null for the program-wide DMMain.
void RegisterTaxSubmit(TDMMain* dm = nullptr);

// The key pair and certificate request window, through the controller (the
// launcher entry ShowMovadianCSR).
void ShowMovadianCSR();

}  // namespace TaxSubmitLauncher
