#pragma once
#include <QString>

class TMainClass;

// What the launcher opens of the chart of accounts: each creates the entity
// without owner, sets its title and scope, shows its list modally and frees it
// when the list closes (also when the list raises). These are the entries'
// bodies: the chart's lists open one another through the launcher (Launcher()),
// so that the entry's rights check runs on that way too.
namespace LedgerLauncher {

// The program-wide launcher MainClassOBJ; raises when there is none.
TMainClass& Launcher();

void Show_HesabKolForm();
void Show_HesabMoeenForm(const QString& sKolCode, const QString& sKolName);
void Show_HesabFirstTafsili(const QString& sKolCode, const QString& sMoeenCode, const QString& sMoeenName);
void Show_TafsiliGroup();
void Show_HesabSecondTafsili(const QString& sGroupCode, const QString& sGroupName, int iGroupType);
void Show_AccSettingForm();
void Show_CostCenter();
void Show_Comment();
// The free-standing account search (scope kTotal); the pick is not used.
void Show_SearchHesab();

// Start-up, after the launcher MainClassOBJ is made: makes the program-wide
// account lookup SearchHesab_OBJ (when there is none yet) and installs the
// entries above as the launcher's TMainClass::Show_Hesab... methods.
void RegisterLedgerChart();

// Each ledger area installs its own launcher entries from a file of its own;
// RegisterLedgerChart calls them all.
void RegisterVoucherEntries(TMainClass& main);      // vouchers/
void RegisterAccountCardEntries(TMainClass& main);  // accountcard/
void RegisterDocListEntries(TMainClass& main);      // doclist/
void RegisterTrialBalanceEntries(TMainClass& main); // taraz/
void RegisterTurnoverEntries(TMainClass& main);     // turnover/
void RegisterBookEntries(TMainClass& main);         // books/
void RegisterDebtorsEntries(TMainClass& main);      // debtors/
void RegisterOpeningEntries(TMainClass& main);      // opening/
void RegisterCommercialEntries(TMainClass& main);   // commercial/

}  // namespace LedgerLauncher
