/*
 * Opens the catalog lists from the launcher: RegisterCatalog installs one function per list, and
 * each builds its entity and form when called. The group tree needs its level count before the
 * form is made.
 */
#include "catalog/CatalogEntries.h"

#include "catalog/CatalogDb.h"
#include "catalog/TGoodsGroup.h"
#include "catalog/TUnits.h"
#include "common/LedgerDb.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"

namespace CatalogEntries {

void Show_GoodsGroup() {
  // A false answer stops here; the level count is read after this check, so a choice made during
  // it counts.
  if (!LedgerDb::Methods().check_Goods_Level()) return;
  TGoodsGroup entity;
  entity.iGoodsLevel = CatalogDb::GoodsLevel();
  entity.sTitle = QStringLiteral("معرفی گروه کالـا و خدمات");
  entity.ListForm<TfrmGoodsGroup>();
}

void Show_StoreHouse() { TMainClass::ShowEntityList<TStoreHouse, TfrmStoreHouse>(QStringLiteral("تعریف انبارها")); }

void Show_UnitsForm() {
  TMainClass::ShowEntityList<TUnits, TfrmUnits>(QStringLiteral("تعریف واحدهای اندازه گیری"));
}

void RegisterCatalog(TMainClass& main) {
  main.Entries.Show_GoodsGroup.Install(&Show_GoodsGroup);
  main.Entries.Show_StoreHouse.Install(&Show_StoreHouse);
  main.Entries.Show_UnitsForm.Install(&Show_UnitsForm);
}

}  // namespace CatalogEntries
