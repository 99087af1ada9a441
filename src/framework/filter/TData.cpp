/*
 * Sorts the data kinds into numeric and string ones and gives each its empty value and its name as
 * text. The two sets do not overlap, and together they cover every name in KindName's table, so a
 * new kind needs an entry in one set and in the table.
 */
#include "filter/TData.h"

// Codes, numbers, check rows, money amounts and the user ID.
const TSetDataKind NumericDataTypes{
    dkCostCode,     dkEDocNum,      dkEFactNum,    dkEMoney,      dkENumber,    dkFactKindCode, dkFlowtAccCode,
    dkSCheckRow,    dkECheckRow,    dkSellerKCode, dkSellerMCode, dkSellerT1Code, dkSellert2Code, dkG1Code,
    dkG2Code,       dkG3Code,       dkGoodsCode,   dkMarketerCode, dkSDocNum,   dkSFactNum,     dkSMoney,
    dkSNumber,      dkStoreCode,    dkHesabKCode,  dkHesabMCode,  dkHesabT1Code, dkHesabT2Code, dkAccKCode,
    dkAccMCode,     dkAccT1Code,    dkAccT2Code,   dkTitleCode,   dkTruckCode,  dkUserID,       dkYearCode};

// Names, comments and also the dates, which are therefore handled as text.
const TSetDataKind StringDataTypes{
    dkComment,      dkCostName,   dkEDocDate,   dkEFactDate,  dkFlowtAccName, dkSCheckSaresid, dkECheckSaresid,
    dkSellerName,   dkG1Name,     dkG2Name,     dkG3Name,     dkGoodsName,    dkGUnitName,     dkGUnitNameFari,
    dkMarketerName, dkSDocDate,   dkSFactDate,  dkStoreName,  dkHesabKName,   dkHesabMName,    dkHesabT1Name,
    dkHesabT2Name,  dkAccountName, dkTitleName, dkTruckName,  dkUserName,     dkSDate,         dkEDate};

// A numeric kind is empty as "0", any other kind as an empty string.
QString TData::EmptyValue(TDataKind k) { return IsNumeric(k) ? QStringLiteral("0") : QString(); }

QString TData::KindName(TDataKind k) {
  // Indexed by the kind's integer value, so the order must match the enum exactly; a name out of
  // place would mislabel kinds without any error.
  static const char* const names[kDataKindCount] = {
      "dkComment",      "dkCostCode",      "dkCostName",      "dkEDocDate",     "dkEDocNum",
      "dkEFactDate",    "dkEFactNum",      "dkEMoney",        "dkENumber",      "dkFactKindCode",
      "dkFlowtAccName", "dkFlowtAccCode",  "dkSCheckRow",     "dkECheckRow",    "dkSCheckSaresid",
      "dkECheckSaresid", "dkSellerKCode",  "dkSellerMCode",   "dkSellerT1Code", "dkSellert2Code",
      "dkSellerName",   "dkG1Code",        "dkG1Name",        "dkG2Code",       "dkG2Name",
      "dkG3Code",       "dkG3Name",        "dkGoodsCode",     "dkGoodsName",    "dkGUnitName",
      "dkGUnitNameFari", "dkMarketerCode", "dkMarketerName",  "dkSDocDate",     "dkSDocNum",
      "dkSFactDate",    "dkSFactNum",      "dkSMoney",        "dkSNumber",      "dkStoreCode",
      "dkStoreName",    "dkHesabKCode",    "dkHesabKName",    "dkHesabMCode",   "dkHesabMName",
      "dkHesabT1Code",  "dkHesabT1Name",   "dkHesabT2Code",   "dkHesabT2Name",  "dkAccountName",
      "dkAccKCode",     "dkAccMCode",      "dkAccT1Code",     "dkAccT2Code",    "dkTitleCode",
      "dkTitleName",    "dkTruckCode",     "dkTruckName",     "dkUserID",       "dkUserName",
      "dkYearCode",     "dkSDate",         "dkEDate"};
  const int i = int(k);
  // A value outside the table, such as a cast from a bad integer, gives an empty string instead of
  // reading past the array.
  return i >= 0 && i < kDataKindCount ? QString::fromLatin1(names[i]) : QString();
}
