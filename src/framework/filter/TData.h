#pragma once
#include <QString>
#include <array>

#include "filter/TEnumSet.h"

// Kinds of filter value. The ordinal is the storage order and the bit of a kind
// in a TSetDataKind; it must not change.
enum TDataKind {
  dkComment = 0,
  dkCostCode,
  dkCostName,
  dkEDocDate,
  dkEDocNum,
  dkEFactDate,
  dkEFactNum,
  dkEMoney,
  dkENumber,
  dkFactKindCode,
  dkFlowtAccName,  // 10
  dkFlowtAccCode,
  dkSCheckRow,
  dkECheckRow,
  dkSCheckSaresid,
  dkECheckSaresid,
  dkSellerKCode,
  dkSellerMCode,
  dkSellerT1Code,
  dkSellert2Code,
  dkSellerName,  // 20
  dkG1Code,
  dkG1Name,
  dkG2Code,
  dkG2Name,
  dkG3Code,
  dkG3Name,
  dkGoodsCode,
  dkGoodsName,
  dkGUnitName,
  dkGUnitNameFari,  // 30
  dkMarketerCode,
  dkMarketerName,
  dkSDocDate,
  dkSDocNum,
  dkSFactDate,
  dkSFactNum,
  dkSMoney,
  dkSNumber,
  dkStoreCode,
  dkStoreName,  // 40
  dkHesabKCode,
  dkHesabKName,
  dkHesabMCode,
  dkHesabMName,
  dkHesabT1Code,
  dkHesabT1Name,
  dkHesabT2Code,
  dkHesabT2Name,
  dkAccountName,
  dkAccKCode,  // 50
  dkAccMCode,
  dkAccT1Code,
  dkAccT2Code,
  dkTitleCode,
  dkTitleName,
  dkTruckCode,
  dkTruckName,
  dkUserID,
  dkUserName,
  dkYearCode,  // 60
  dkSDate,
  dkEDate,
};
inline constexpr int kDataKindCount = 63;

using TSetDataKind = TEnumSet<TDataKind, kDataKindCount>;
using TArrDataKind = std::array<QString, kDataKindCount>;

// Codes, numbers, amounts and the year: empty is "0" (nothing chosen).
extern const TSetDataKind NumericDataTypes;
// Names, dates and the comment: empty is the empty text.
extern const TSetDataKind StringDataTypes;

// The filter values of one report: one text per kind, and the kinds the report
// uses (FRelatedDataTypes) and keeps when its filter is removed (FNecessaryDataTypes).
// A new TData has every text empty (not "0") and both sets empty.
class TData {
 public:
  TArrDataKind FData;
  TSetDataKind FRelatedDataTypes;
  TSetDataKind FNecessaryDataTypes;

  QString& operator[](TDataKind k) { return FData[size_t(k)]; }
  const QString& operator[](TDataKind k) const { return FData[size_t(k)]; }

  // "0" for a numeric kind, empty for the others.
  static QString EmptyValue(TDataKind k);
  static bool IsNumeric(TDataKind k) { return NumericDataTypes.contains(k); }
  // The kind's name as the code writes it ("dkGoodsCode"), for messages and tests.
  static QString KindName(TDataKind k);
};
