/*
 * Connects the check actions to their callers by setting one launcher entry and two static hooks
 * to functions that build a short-lived object and run it.
 */
#include "TreasuryLauncher.h"
#include "checkaction/TCheckAction.h"
#include "launcher/TMainClass.h"
#include "opening/TAvalDore.h"
#include "payment/TPayment.h"

namespace TreasuryLauncher {

namespace {
void showActionList(int chkKind) {
  TActionKind k;
  // An ordinal out of range, such as 13, opens no window.
  if (!ActionKindFromInt(chkKind, k)) return;
  TCheckAction c;
  c.actKind = k;
  c.ShowCheckList();
}

// The payment's spent-check button: received checks ticked in the list go into
// the payment's own spent-check table.
void chooseSpentChecks(TPayment& p) {
  TCheckAction c(&p, &p.dm());
  c.actKind = act_Temp_Vagozary;
  // Must be set before the list opens: both the duplicate test at ticking and the final insert use
  // this table name.
  c.sVagozaryTableSql = p.VagozaryTableSql();
  c.ShowCheckList();
}

void openingCheck(TAvalDore::TPayKind kind, TAvalDore::TOperationMode op, TADOQuery& q) {
  TPayment p;
  // Any kind other than pkPardakht is treated as pkDaryaft.
  p.PayKind = kind == TAvalDore::pkPardakht ? pkPardakht : pkDaryaft;
  p.Insert_Edit_AvalDore_Check(op == TAvalDore::opEdit ? opEdit : opInsert, q);
}
}  // namespace

void RegisterCheckActionEntries(TMainClass& main) {
  main.Entries.Show_CheckActionList.Install(&showActionList);
  TPayment::ChooseSpentChecksHook = &chooseSpentChecks;
  TAvalDore::CheckEditorHook = &openingCheck;
}

}  // namespace TreasuryLauncher
