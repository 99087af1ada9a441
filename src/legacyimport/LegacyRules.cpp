/*
 * Pure conversions of single values from the older database, without state, which the import steps
 * call row by row.
 */
#include "LegacyRules.h"

namespace LegacyRules {

TAccount Translate(const QVariant& k, const QVariant& m, const QVariant& t, const QVariant& newTaf1,
                   const QVariant& newTaf2, const QVariant& presence) {
  // For example (11, 3, 5) with new codes 101 and 102 becomes (11, 11, 101, 102).
  if (!presence.isNull() && !presence.toString().trimmed().isEmpty()) return {k, k, newTaf1, newTaf2};
  return {k, m, t, QVariant(0)};
}

std::optional<int> CheckStatus(int oldStatus) {
  switch (oldStatus) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    case 5: return 5;
    case 6: return 7;
    case 7: return 2;
    case 8: return 3;
    case 25: return 6;
    case 28: return 4;
    default: return std::nullopt;
  }
}

TRowTax RowTax(Money tedad, Money price, Money discount, Money totalTax, Money taxPercent, Money avarezPercent,
               Money fixedOtherTax) {
  // An old row without tax stays without it, even when its goods carry percentages.
  if (totalTax <= Money(0)) return {Money(0), Money(0)};
  const Money hundred(100);
  const Money net = tedad * price - discount;
  TRowTax r;
  r.taxGoods = net * taxPercent / hundred;
  // A percentage wins over the fixed amount, which counts per unit. With 10 units at 1000 and
  // discount 500 the net is 9500: 9 percent gives 855, while a fixed 20 gives 200.
  r.otherTax = avarezPercent > Money(0) ? net * avarezPercent / hundred : fixedOtherTax * tedad;
  return r;
}

Money MoneyOf(const QVariant& v) {
  if (v.isNull()) return Money(0);
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return Money(0);
  return Money::parse(s);
}

}  // namespace LegacyRules
