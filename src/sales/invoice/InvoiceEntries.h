#pragma once
class TMainClass;
class QString;
class TDMMain;

// The invoice window's ways in: the menu's titles, the title picker, the
// ledger's drill-downs and the opening-balance stock button.
namespace InvoiceEntries {

// A blank invoice of the title in a modeless window; the window frees its controller.
void Show_Factor(int titleCode);
// A saved invoice in a modal window (drill-downs).
void ShowSavedFactor(int titleCode, const QString& factorNumber, TDMMain* dm = nullptr);
// Installs the launcher entry and fills the hooks the ledger declared.
void Register(TMainClass& main);

}  // namespace InvoiceEntries
