/*
 * Hands treasury requests to the same-named members of Entries and adds no logic. Kinds and the
 * payment id pass through unchanged.
 */
#include "launcher/TMainClass.h"

// The treasury lives above the shell and installs these entries at start-up.

void TMainClass::RasGiriCheck() { Entries.RasGiriCheck(); }

void TMainClass::IntelligenceRasGiri() { Entries.IntelligenceRasGiri(); }

void TMainClass::Show_Peyment_Insert(int payKind) { Entries.Show_Peyment_Insert(payKind); }

// Unlike Show_Peyment_Insert, this also needs the payment's id; an empty one is passed on as it
// is.
void TMainClass::Show_Peyment_Edit(int payKind, const QString& sPayID) { Entries.Show_Peyment_Edit(payKind, sPayID); }

void TMainClass::Show_Payment_List_Daryafty() { Entries.Show_Payment_List_Daryafty(); }

void TMainClass::Show_Payment_List_Pardakhty() { Entries.Show_Payment_List_Pardakhty(); }
void TMainClass::ShowCheckList(int kind) { Entries.ShowCheckList(kind); }
void TMainClass::Show_CheckList_CycleDaryaftPardakht() { Entries.Show_CheckList_CycleDaryaftPardakht(); }
void TMainClass::Show_CheckList_CycleDaryaftPardakht_Month() { Entries.Show_CheckList_CycleDaryaftPardakht_Month(); }

// chkKind is a bare int, as in ShowCheckList, and isn't range-checked here.
void TMainClass::Show_CheckActionList(int chkKind) { Entries.Show_CheckActionList(chkKind); }
