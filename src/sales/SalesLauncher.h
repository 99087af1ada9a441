#pragma once

class TMainClass;

// What the launcher opens of sales: the title picker (a blank invoice of the
// picked title), the invoice titles and the goods lookup.
namespace SalesLauncher {

void Show_Factors();
void Show_FactorKind();
// The free-standing goods lookup; the pick is not used.
void Show_SearchGoods();

// Start-up, after the launcher is made: makes the program-wide goods lookup
// SearchGoods_OBJ (when there is none yet), registers it as the framework's
// goods picker and installs the entries above into the launcher.
void RegisterSales(TMainClass& main);

}  // namespace SalesLauncher
