#include "SalesLauncher.h"

#include "filter/Pickers.h"
#include "goods/TSearchGoods.h"
#include "launcher/TMainClass.h"
#include "titles/TFactorKind.h"
#include "titles/TSelectFactor.h"

namespace SalesLauncher {

void Show_Factors() {
  // the invoice window opens through picker.OpenFactor; without one a pick opens nothing
  TSelectFactor picker;
  picker.Show_FactorDetail();
}

void Show_FactorKind() { TMainClass::ShowEntityList<TFactorKind, TfrmFactorKind>(QStringLiteral("تنظیمات فاکتورها")); }

void Show_SearchGoods() {
  if (SearchGoods_OBJ) SearchGoods_OBJ->ShowShearch();
}

void RegisterSales(TMainClass& main) {
  static TSalesGoodsPicker picker;
  if (!SearchGoods_OBJ) new TSearchGoods(nullptr);  // lives until the process ends
  Pickers::setGoodsPicker(&picker);
  main.Entries.Show_Factors.Install(&Show_Factors);
  main.Entries.Show_FactorKind.Install(&Show_FactorKind);
  main.Entries.Show_SearchGoods.Install(&Show_SearchGoods);
}

}  // namespace SalesLauncher
