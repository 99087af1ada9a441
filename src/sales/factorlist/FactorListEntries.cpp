/*
 * Connects the launcher's entries to the invoice list and the stock cards. Each callback builds
 * its own controller on the stack, so no state passes from one call to the next. The plain entries
 * start without data, while the ByData ones pass on the caller's values.
 */
#include "factorlist/FactorListEntries.h"

#include "factorlist/TFactoreList.h"
#include "kardex/TKardexGoodsPerson.h"
#include "launcher/TMainClass.h"

namespace FactorListEntries {

void Register(TMainClass& main) {
  main.Entries.Show_FactorList.Install([] {
    TFactoreList list(nullptr);
    list.ShowFactoreList(true);
  });
  // the reports' row action: the report's title and dates, no filter dialog
  main.Entries.Show_FactorList_ByData.Install([](const TData& data) {
    TFactoreList list(nullptr);
    // The values must be in before the list opens, because false skips the dialog that would
    // otherwise supply them.
    list.SetValues(data);
    list.ShowFactoreList(false);
  });
  main.Entries.ShowKardexGoods.Install([] {
    TKardexGoodsPerson card(nullptr);
    card.ShowKardex(kkGoods, nullptr);
  });
  main.Entries.ShowKardexPerson.Install([] {
    TKardexGoodsPerson card(nullptr);
    card.ShowKardex(kkPerson, nullptr);
  });
  main.Entries.ShowKardexGoods_ByData.Install([](const TData& data, const QString& unit, const QString& unitFari) {
    TKardexGoodsPerson card(nullptr);
    card.sUniName = unit;
    card.sUniNameFari = unitFari;
    card.ShowKardex(kkGoods, &data);
  });
  main.Entries.ShowKardexPerson_ByData.Install([](const TData& data) {
    TKardexGoodsPerson card(nullptr);
    card.ShowKardex(kkPerson, &data);
  });
}

}  // namespace FactorListEntries
