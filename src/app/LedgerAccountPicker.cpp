/*
 * Answers an account request through the shared search object: the caller's three filters are set
 * on it, they decide the level it opens at, and the chosen codes are copied back.
 */
#include "LedgerAccountPicker.h"

#include "lookup/TSearchHesab.h"

namespace {
// A blank filter becomes "0", which the level choice below reads as no limit.
QString scope(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }
}  // namespace

bool LedgerAccountPicker::PickAccount(QWidget* anchor, const QString& sKolFilter, const QString& sMoeenFilter,
                                      const QString& sTaf1Filter, TAccountPick& pick) {
  Q_UNUSED(anchor);
  if (!SearchHesab_OBJ) return false;
  TSearchHesab& s = *SearchHesab_OBJ;
  s.sKol_Filter = scope(sKolFilter);
  s.sMoeen_Filter = scope(sMoeenFilter);
  s.sTaf1_Filter = scope(sTaf1Filter);
  // the narrowest level the caller limited
  TShowKind kind = kTotal;
  // Tested from the deepest level up: "103" with two blanks opens at kKol.
  if (s.sTaf1_Filter != QLatin1String("0")) kind = kTafsili;
  else if (s.sMoeen_Filter != QLatin1String("0")) kind = kMoeen;
  else if (s.sKol_Filter != QLatin1String("0")) kind = kKol;
  if (!s.ShowShearch(kind)) return false;
  pick.KolCode = s.sKolCode;
  pick.MoeenCode = s.sMoeenCode;
  pick.Taf1Code = s.sTaf1Code;
  pick.Taf2Code = s.sTaf2Code;
  pick.HesabName = s.sHesabName;
  return true;
}
