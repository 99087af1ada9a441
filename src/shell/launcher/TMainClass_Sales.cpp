#include "launcher/TMainClass.h"

// Sales lives on top of the shell and installs these entries at start-up.

void TMainClass::Show_Factors() { Entries.Show_Factors(); }
void TMainClass::Show_FactorKind() { Entries.Show_FactorKind(); }
void TMainClass::Show_SearchGoods() { Entries.Show_SearchGoods(); }
