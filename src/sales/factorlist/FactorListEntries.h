#pragma once

class TMainClass;

// Installs the invoice list and the stock cards in the launcher: the menu
// entries and the report window's and account activity's row actions.
namespace FactorListEntries {
void Register(TMainClass& main);
}
