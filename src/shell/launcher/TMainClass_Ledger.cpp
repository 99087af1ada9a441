/*
 * Forwards each ledger request made on the launcher to the member of the same name on Entries, so
 * no ledger header is needed here. The methods keep no state, check no argument and return no
 * result; what a screen needs to know travels in the parameters. Nothing here tests whether an
 * entry is installed, so what a call does before installation is settled by Entries alone.
 */
#include "launcher/TMainClass.h"

// The chart of accounts lives in the ledger, which installs these entries at
// start-up.

void TMainClass::Show_HesabKolForm() { Entries.Show_HesabKolForm(); }

// Both parameters are strings, so a caller that swaps code and name still compiles; the code comes
// first.
void TMainClass::Show_HesabMoeenForm(const QString& sKolCode, const QString& sKolName) {
  Entries.Show_HesabMoeenForm(sKolCode, sKolName);
}

// The order is parent code, then the code and name of the level below it. All three are strings,
// so the compiler can't catch a wrong order.
void TMainClass::Show_HesabFirstTafsili(const QString& sKolCode, const QString& sMoeenCode, const QString& sMoeenName) {
  Entries.Show_HesabFirstTafsili(sKolCode, sMoeenCode, sMoeenName);
}

void TMainClass::Show_TafsiliGroup() { Entries.Show_TafsiliGroup(); }

// iGroupType goes through as a plain int with no range check, so its meaning rests with the caller
// and the installed entry.
void TMainClass::Show_HesabSecondTafsili(const QString& sGroupCode, const QString& sGroupName, int iGroupType) {
  Entries.Show_HesabSecondTafsili(sGroupCode, sGroupName, iGroupType);
}

void TMainClass::Show_AccSettingForm() { Entries.Show_AccSettingForm(); }

void TMainClass::Show_CostCenter() { Entries.Show_CostCenter(); }

void TMainClass::Show_Comment() { Entries.Show_Comment(); }

void TMainClass::Show_SearchHesab() { Entries.Show_SearchHesab(); }

void TMainClass::Show_Document_Detail() { Entries.Show_Document_Detail(); }
void TMainClass::Show_Document_List() { Entries.Show_Document_List(); }
void TMainClass::Show_PrintDocument() { Entries.Show_PrintDocument(); }
void TMainClass::Show_DocumentSearch() { Entries.Show_DocumentSearch(); }
void TMainClass::Show_AccountCard() { Entries.Show_AccountCard(); }
void TMainClass::Show_RizGardeshHesab() { Entries.Show_RizGardeshHesab(); }
void TMainClass::Show_KarkardHesab() { Entries.Show_KarkardHesab(); }
void TMainClass::Show_AccountCardGroup() { Entries.Show_AccountCardGroup(); }
void TMainClass::Show_ListBed() { Entries.Show_ListBed(); }
void TMainClass::Show_ListBes() { Entries.Show_ListBes(); }
void TMainClass::Show_ListBedBes() { Entries.Show_ListBedBes(); }
void TMainClass::Show_TarazAzmayeshi() { Entries.Show_TarazAzmayeshi(); }
void TMainClass::Show_PrintTarazAz() { Entries.Show_PrintTarazAz(); }
// Returns nothing, so a caller can't learn from this call whether the export succeeded.
void TMainClass::Export_TarazToExcel() { Entries.Export_TarazToExcel(); }
void TMainClass::Show_Report_DRozKolLevel() { Entries.Show_Report_DRozKolLevel(); }
void TMainClass::Show_Report_DRoz() { Entries.Show_Report_DRoz(); }
void TMainClass::Show_Report_DKol() { Entries.Show_Report_DKol(); }
void TMainClass::Show_Report_DAccountsKol() { Entries.Show_Report_DAccountsKol(); }
void TMainClass::Show_TarazCostCenter() { Entries.Show_TarazCostCenter(); }
void TMainClass::Show_TarazHesabGroup() { Entries.Show_TarazHesabGroup(); }
void TMainClass::Show_DocListNoCostCenter() { Entries.Show_DocListNoCostCenter(); }
void TMainClass::Show_PrintHesabs() { Entries.Show_PrintHesabs(); }
void TMainClass::Show_ExportExcelHesabs() { Entries.Show_ExportExcelHesabs(); }
void TMainClass::Show_AvalDore() { Entries.Show_AvalDore(); }
void TMainClass::ShowDafater() { Entries.ShowDafater(); }
void TMainClass::ShowMovadianCSR() { Entries.ShowMovadianCSR(); }
