#pragma once
#include "launcher/TBaseDataKind.h"

class IHokmOpener;
class TMainClass;

// What the launcher opens of the payroll: each creates the entity without
// owner, sets its title (and scope), shows its list modally and frees it when
// the list closes (also when the list raises).
namespace PayrollLauncher {

void Show_Kargah();
void Show_Personel();
void Show_DatapayRoll(TBaseDataKind BDKind);
void Show_Elemnt();
void Show_Elemnt_Karkard();
// The monthly work data of a workshop.
void Show_monthData();
// The monthly calculation of a workshop (picked first).
void Show_CalcList();
// The yearly income-tax rates.
void Show_TaxRate();

// Start-up, after the launcher is made: installs the entries above as the
// launcher's payroll methods.
void RegisterPayrollEntries(TMainClass& main);
// Start-up, once the scratch tables exist: the personnel list opens contracts.
void RegisterHokmOpener();

// The contracts of one person, opened from the personnel list; the contracts
// area registers it at start-up (not owned; nullptr removes it). Without one the
// personnel list's contract commands stay disabled.
void SetHokmOpener(IHokmOpener* opener);
IHokmOpener* HokmOpener();

}  // namespace PayrollLauncher
