#pragma once

class TMainClass;

// What the launcher opens of the goods catalog.
namespace CatalogEntries {

// The group tree: after the number of group levels is settled (asked once,
// while no group exists), the first-level groups.
void Show_GoodsGroup();
void Show_StoreHouse();
void Show_UnitsForm();

// Installs the entries above into the launcher.
void RegisterCatalog(TMainClass& main);

}  // namespace CatalogEntries
