#pragma once
#include "filter/TEnumSet.h"

// The input sections of the filter dialog. The ordinal order is the order of the
// dialog's checks and of its first-focus search; it must not change.
enum TInputElemnt {
  ieDocumentNum = 0,
  ieDocumentDate,
  ieFactorNum,
  ieFactorDate,
  ieGoods,
  ieStore,
  ieGoodsList,
  ieGoodsGroup_All,
  ieGoodsGroup1,
  ieGoodsGroup2,
  ieUser,  // 10
  ieGoodsGroup3,
  ieCostCenter,
  ieOptions,
  ieFactorKind,
  ieNumber,
  ieMarketer,
  ieAccount,
  ieHesabCode_All,
  ieHesabKol,
  ieHesabMoeen,  // 20
  ieHesabTaf1,
  ieHesabTaf2,
  ieTruck,
  ieMoney,
  ieCheckBox,
  ieCombo,
  ieRadioFirst,
  ieDate,
  ieSeller,
  ieRadioSecond,  // 30
  ieHesabFloatAcc,
  ieComment,
  ieCheckSaresid,
  ieCheckRow,
};
inline constexpr int kInputElemntCount = 35;
using TSetInputElemnt = TEnumSet<TInputElemnt, kInputElemntCount>;

// Layout and focus options of one report's filter.
enum TFilterSetting {
  fsMake_DocumentData_Wide = 0,    // voucher section two columns wide
  fsMake_FactorData_Wide,          // invoice section two columns wide
  fsDoNotFocusOn_CantEmptyInputSet // no first focus on the first required section
};
using TSetFilterSetting = TEnumSet<TFilterSetting, 3>;

// Settings the user may change in the filter's settings dialog.
enum TUserSetting {
  usChangeCloseAction_ByUser = 0  // close-on-OK may be switched
};
using TSetUserSetting = TEnumSet<TUserSetting, 1>;
