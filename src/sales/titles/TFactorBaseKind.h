#pragma once
#include <QString>
#include <optional>

// The base kind of an invoice, in its fixed order. Each is stored in
// tbl_FactorKind.FactorKind under its own code (see StoredCode).
enum TFactorBaseKind {
  fkSale = 0,         // 1  sale
  fkBakSale,          // 4  return from a sale
  fkBuy,              // 2  purchase
  fkBakBuy,           // 3  return of a purchase
  fkAvalDore,         // 5  opening stock of the year
  fkAmanat_Pardakht,  // 8  consignment out
  fkAmanat_Daryaft,   // 88 consignment in
  fkPishFactor,       // 10 pre-invoice
  fkEnteghal,         // 9  transfer between stores
  fkTolid,            // 12 production
  fkEzafat,           // 6  store receipt
  fkKosorat           // 7  store issue
};

namespace FactorBaseKind {

// The code a kind is stored under.
int StoredCode(TFactorBaseKind kind);
// The kind stored under a code; none for a code that names no kind (11, the
// production consumption, for example): such an invoice is handled as a sale.
std::optional<TFactorBaseKind> FromStoredCode(int code);
// The kind's Persian words; empty for the opening stock, which has none.
QString PersianName(TFactorBaseKind kind);

}  // namespace FactorBaseKind
