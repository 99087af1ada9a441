#pragma once
#include <QString>
#include <QVariant>
#include <optional>

#include "core/Money.h"

// The rules of the legacy import that need no database: account translation,
// check statuses and row taxes.
namespace LegacyRules {

// A four-part account of the company chart; a null part stays null.
struct TAccount {
  QVariant kol;
  QVariant moeen;
  QVariant taf1;
  QVariant taf2;
};

// An old three-part account (K, M, T) read together with its translation
// columns: when `presence` (trimmed) is not empty the account moved under its
// special general account and becomes (K, K, newTaf1, newTaf2); otherwise it
// keeps its codes as (K, M, T, 0).
TAccount Translate(const QVariant& k, const QVariant& m, const QVariant& t, const QVariant& newTaf1,
                   const QVariant& newTaf2, const QVariant& presence);

// The new status of an old check status; empty for a status the program has no place for.
std::optional<int> CheckStatus(int oldStatus);

// The taxes of an old invoice row. totalTax is the old row's total tax
// (`TruckNum`): without it (0 or less) both are 0. Each step rounds at the
// fourth decimal.
struct TRowTax {
  Money taxGoods;
  Money otherTax;
};
TRowTax RowTax(Money tedad, Money price, Money discount, Money totalTax, Money taxPercent, Money avarezPercent,
               Money fixedOtherTax);

// A money value of an old row: null and blank read as 0.
Money MoneyOf(const QVariant& v);

}  // namespace LegacyRules
