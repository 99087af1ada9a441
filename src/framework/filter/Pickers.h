#pragma once
#include <QString>

class QWidget;

// Lookups that the framework offers but later subsystems implement: the account
// lookup (ledger) and the goods lookup (sales). Each subsystem registers its
// implementation at start-up; until then the framework's callers find none and
// do nothing.

// An account chosen in the account lookup: the four code parts ("0" for an
// unused level) and the account's name.
struct TAccountPick {
  QString KolCode = QStringLiteral("0");
  QString MoeenCode = QStringLiteral("0");
  QString Taf1Code = QStringLiteral("0");
  QString Taf2Code = QStringLiteral("0");
  QString HesabName;
};

class IAccountPicker {
 public:
  virtual ~IAccountPicker() = default;
  // Shows the account lookup next to anchor, limited to the accounts under the
  // given Kol, Moeen and first detail codes (empty or "0": not limited; the
  // filter passes none, i.e. all accounts). True with pick filled when the user
  // chose an account; false leaves pick as it was.
  virtual bool PickAccount(QWidget* anchor, const QString& sKolFilter, const QString& sMoeenFilter,
                           const QString& sTaf1Filter, TAccountPick& pick) = 0;
};

// A goods item chosen in the goods lookup.
struct TGoodsPick {
  QString Code;
  QString Name;
  QString UnitName;      // main unit
  QString UnitNameFari;  // secondary unit
};

class IGoodsPicker {
 public:
  virtual ~IGoodsPicker() = default;
  // Shows the goods lookup; true with pick filled when an item was chosen.
  virtual bool PickGoods(QWidget* anchor, TGoodsPick& pick) = 0;
};

namespace Pickers {
// The registered lookups (not owned), or nullptr.
IAccountPicker* accountPicker();
IGoodsPicker* goodsPicker();
// Registers a lookup; nullptr removes it.
void setAccountPicker(IAccountPicker* picker);
void setGoodsPicker(IGoodsPicker* picker);
}  // namespace Pickers
