/*
 * Connects the launcher and the invoice window to production formulas, the telephone list and the
 * regions. Register installs the three launcher bodies and sets two static hooks on TFactors,
 * through which invoices reach TTolid without calling it by name.
 */
#include "SalesBooksEntries.h"

#include "invoice/TFactors.h"
#include "launcher/TMainClass.h"
#include "regions/TManategh.h"
#include "telephone/TTelephone.h"
#include "tolid/TTolid.h"

namespace SalesBooksEntries {

void ShowFormolTolid() {
  TTolid t;
  t.bShow_JustMasrafFor_ONEGoods = false;
  t.show_FormolTolid();
}

void Show_Telephone() { TMainClass::ShowEntityList<TTelephone, TfrmTelephone>(QStringLiteral("دفـترتلفـن")); }

void Show_Manategh() { TMainClass::ShowEntityList<TManategh, TfrmManategh>(QStringLiteral("تعریف مناطق")); }

void Register(TMainClass& main) {
  main.Entries.ShowFormolTolid.Install(&ShowFormolTolid);
  main.Entries.Show_Telephone.Install(&Show_Telephone);
  main.Entries.Show_Manategh.Install(&Show_Manategh);
  // a production row's suggested price (no window) and the F6 command (window)
  TFactors::FormolTolidHook = [](const QString& sGoodsCode, bool bShowWindow, Money& cost) {
    TTolid t;
    if (bShowWindow) {
      t.bShow_JustMasrafFor_ONEGoods = true;
      t.sMainToidGoodsCode = sGoodsCode.trimmed();
      t.show_FormolTolid();
    }
    // Priced after show_FormolTolid has returned when a window was asked for. The window gets the
    // trimmed code, the calculation the code as handed in.
    cost = TTolid::Calc_FinalPrice(sGoodsCode);
    return true;
  };
  TFactors::MasrafFactorHook = [](const QString& sFactorID) {
    TTolid t;
    t.Show_MasrafFactor(sFactorID);
  };
}

}  // namespace SalesBooksEntries
