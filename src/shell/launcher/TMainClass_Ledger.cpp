#include "launcher/TMainClass.h"

// The chart of accounts lives in the ledger, which installs these entries at
// start-up.

void TMainClass::Show_HesabKolForm() { Entries.Show_HesabKolForm(); }

void TMainClass::Show_HesabMoeenForm(const QString& sKolCode, const QString& sKolName) {
  Entries.Show_HesabMoeenForm(sKolCode, sKolName);
}

void TMainClass::Show_HesabFirstTafsili(const QString& sKolCode, const QString& sMoeenCode, const QString& sMoeenName) {
  Entries.Show_HesabFirstTafsili(sKolCode, sMoeenCode, sMoeenName);
}

void TMainClass::Show_TafsiliGroup() { Entries.Show_TafsiliGroup(); }

void TMainClass::Show_HesabSecondTafsili(const QString& sGroupCode, const QString& sGroupName, int iGroupType) {
  Entries.Show_HesabSecondTafsili(sGroupCode, sGroupName, iGroupType);
}

void TMainClass::Show_AccSettingForm() { Entries.Show_AccSettingForm(); }

void TMainClass::Show_CostCenter() { Entries.Show_CostCenter(); }

void TMainClass::Show_Comment() { Entries.Show_Comment(); }

void TMainClass::Show_SearchHesab() { Entries.Show_SearchHesab(); }
