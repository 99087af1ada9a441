/*
 * Passes sales and goods requests from the launcher to the same-named members of Entries, without
 * state or checks of its own. Callers depend on the launcher's interface alone.
 */
#include "launcher/TMainClass.h"

// Sales lives on top of the shell and installs these entries at start-up.

void TMainClass::Show_Factor(int titleCode) { Entries.Show_Factor(titleCode); }
void TMainClass::Show_Factors() { Entries.Show_Factors(); }
void TMainClass::Show_FactorKind() { Entries.Show_FactorKind(); }
void TMainClass::Show_SearchGoods() { Entries.Show_SearchGoods(); }
void TMainClass::Show_GoodsGroup() { Entries.Show_GoodsGroup(); }
void TMainClass::Show_StoreHouse() { Entries.Show_StoreHouse(); }
void TMainClass::Show_UnitsForm() { Entries.Show_UnitsForm(); }
// Has the same empty parameter list as Show_Factors, so mixing up the two names still compiles but
// reaches a different entry.
void TMainClass::Show_FactorList() { Entries.Show_FactorList(); }
void TMainClass::ShowKardexGoods() { Entries.ShowKardexGoods(); }
void TMainClass::ShowKardexPerson() { Entries.ShowKardexPerson(); }
void TMainClass::ShowFormolTolid() { Entries.ShowFormolTolid(); }
void TMainClass::Show_Telephone() { Entries.Show_Telephone(); }
void TMainClass::Show_Manategh() { Entries.Show_Manategh(); }
