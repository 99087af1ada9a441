#pragma once

// The inventory (0-11) and sales (12-24) reports of the report window. The
// main menu passes one to the launcher, so the kind lives here.
enum TReportKind {
  rk_INV_GardeshMojodyGoods = 0,
  rk_INV_GoodsMojody_InLevels_1,
  rk_INV_GoodsMojody_InLevels_2,
  rk_INV_GoodsMojody_InLevels_3,
  rk_INV_GoodsMojody_InLevels_4,
  rk_INV_GoodsWithMojodyZero,
  rk_INV_ListMojodyManfi,
  rk_INV_MojodyGoodsInEachStore,
  rk_INV_MojodyRialy,
  rk_INV_MojodyUnderOrderPoint,
  rk_INV_MojodyGoodsInStore,  // 10
  rk_INV_WarehouseCard,
  rk_SAL_Forosh_Kharid_etc_Goods,
  rk_SAL_Forosh_Rozaneh,
  rk_SAL_Goods_GroupForPeople,
  rk_SAL_ListAmaniGoods,
  rk_SAL_ListGoodsDocumensOfPeople,
  rk_SAL_NetSaleFactorPeople,
  rk_SAL_NetSalesPurchase,
  rk_SAL_PersonNoFactor,
  rk_SAL_PriceOf_Goods_InFactor,  // 20
  rk_SAL_PurchasedGoods_ByPerson,
  rk_SAL_ReportPersonGoods,
  rk_SAL_RizForosh_Rozaneh,
  rk_SAL_SoratVasiatPeopleInFactor,
};
inline constexpr int kReportKindCount = 25;

// The role tag of the menu entry that opens a kind (the nearest tag on the
// entry or the sub-menus above it); 0 for the drill-down kinds.
inline int ReportKindRoleTag(TReportKind k) {
  switch (k) {
    case rk_SAL_RizForosh_Rozaneh: return 1008;
    case rk_SAL_Forosh_Rozaneh: return 1009;
    case rk_SAL_NetSalesPurchase: return 1010;
    case rk_SAL_Forosh_Kharid_etc_Goods:
    case rk_SAL_PurchasedGoods_ByPerson:
    case rk_SAL_ReportPersonGoods:
    case rk_SAL_SoratVasiatPeopleInFactor:
    case rk_SAL_PersonNoFactor:
    case rk_SAL_NetSaleFactorPeople:
    case rk_SAL_Goods_GroupForPeople:
    case rk_SAL_ListGoodsDocumensOfPeople:
    case rk_SAL_PriceOf_Goods_InFactor: return 1012;
    default: return 0;
  }
}
