#include "launcher/TMainClass.h"

// The payroll lists live in the payroll, which installs these entries at
// start-up.

void TMainClass::Show_Kargah() { Entries.Show_Kargah(); }
void TMainClass::Show_Personel() { Entries.Show_Personel(); }
void TMainClass::Show_DatapayRoll(TBaseDataKind BDKind) { Entries.Show_DatapayRoll(BDKind); }
void TMainClass::Show_Elemnt() { Entries.Show_Elemnt(); }
void TMainClass::Show_Elemnt_Karkard() { Entries.Show_Elemnt_Karkard(); }
void TMainClass::Show_monthData() { Entries.Show_monthData(); }
void TMainClass::Show_CalcList() { Entries.Show_CalcList(); }
void TMainClass::Show_TaxRate() { Entries.Show_TaxRate(); }
