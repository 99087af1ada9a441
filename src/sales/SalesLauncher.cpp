/*
 * Gives the launcher its sales commands and wires up the sales modules at start-up. RegisterSales
 * sets up the goods lookup and picker first, then installs its own entries and lets the four sales
 * modules add theirs.
 */
#include "SalesLauncher.h"

#include "SalesBooksEntries.h"
#include "catalog/CatalogEntries.h"
#include "factorlist/FactorListEntries.h"
#include "filter/Pickers.h"
#include "goods/TSearchGoods.h"
#include "invoice/InvoiceEntries.h"
#include "launcher/TMainClass.h"
#include "titles/TFactorKind.h"
#include "titles/TSelectFactor.h"
#include "invoice/TFactors.h"

namespace SalesLauncher {

void Show_Factors() {
  // a picked title opens a blank invoice in a modal window
  TSelectFactor picker;
  // Runs with the title code the picker hands over; the id "0" together with fInsertMode asks for
  // a new invoice.
  picker.OpenFactor = [](int title) {
    TFactors f(nullptr);
    f.FactorTitleCode = title;
    f.Show_Factor_Detail(QStringLiteral("0"), fInsertMode, true);
  };
  picker.Show_FactorDetail();
}

void Show_FactorKind() { TMainClass::ShowEntityList<TFactorKind, TfrmFactorKind>(QStringLiteral("تنظیمات فاکتورها")); }

void Show_SearchGoods() {
  if (SearchGoods_OBJ) SearchGoods_OBJ->ShowShearch();
}

void RegisterSales(TMainClass& main) {
  // Static because Pickers receives its address and uses it after this function has returned.
  static TSalesGoodsPicker picker;
  if (!SearchGoods_OBJ) new TSearchGoods(nullptr);  // lives until the process ends
  Pickers::setGoodsPicker(&picker);
  main.Entries.Show_Factors.Install(&Show_Factors);
  main.Entries.Show_FactorKind.Install(&Show_FactorKind);
  main.Entries.Show_SearchGoods.Install(&Show_SearchGoods);
  InvoiceEntries::Register(main);
  CatalogEntries::RegisterCatalog(main);
  FactorListEntries::Register(main);
  SalesBooksEntries::Register(main);
}

}  // namespace SalesLauncher
