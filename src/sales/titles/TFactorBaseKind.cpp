/*
 * Translates between the base kinds, their stored codes and their Persian names, all from one
 * constant table.
 */
#include "titles/TFactorBaseKind.h"

namespace {
struct KindRow {
  TFactorBaseKind kind;
  int code;
  const char* name;
};
// The rows must keep the order of the enum, because StoredCode and PersianName use the kind as an
// index: fkBuy is 2, and row 2 holds code 2.
const KindRow kRows[] = {
    {fkSale, 1, "فروش"},
    {fkBakSale, 4, "برگشت از فروش"},
    {fkBuy, 2, "خرید"},
    {fkBakBuy, 3, "برگشت از خرید"},
    {fkAvalDore, 5, ""},
    {fkAmanat_Pardakht, 8, "امانات پرداختنی"},
    {fkAmanat_Daryaft, 88, "امانات دریافتنی"},
    {fkPishFactor, 10, "پیش فاکتور"},
    {fkEnteghal, 9, "انتقال بین انبار ها"},
    {fkTolid, 12, "فاکتور تولید"},
    {fkEzafat, 6, "رسید"},
    {fkKosorat, 7, "حواله"},
};
}  // namespace

namespace FactorBaseKind {

int StoredCode(TFactorBaseKind kind) { return kRows[kind].code; }

std::optional<TFactorBaseKind> FromStoredCode(int code) {
  // Codes have gaps and follow no order, hence a search: 88 gives fkAmanat_Daryaft.
  for (const KindRow& r : kRows)
    if (r.code == code) return r.kind;
  return std::nullopt;
}

QString PersianName(TFactorBaseKind kind) { return QString::fromUtf8(kRows[kind].name); }

}  // namespace FactorBaseKind
