#pragma once
#include "filter/Pickers.h"

// The framework's account lookup answered by the ledger's program-wide
// account search.
class LedgerAccountPicker : public IAccountPicker {
 public:
  bool PickAccount(QWidget* anchor, const QString& sKolFilter, const QString& sMoeenFilter, const QString& sTaf1Filter,
                   TAccountPick& pick) override;
};
