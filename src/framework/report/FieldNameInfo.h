#pragma once
#include <QString>

// Names of dataset fields a report window reads from its current row for its
// row actions; empty when the report has no such field.

// The four account code parts and the account's name.
struct TAccountInfo {
  QString FKolCode, FMoeenCode, FTaf1Code, FTaf2Code, FName;
};

// The goods code and name.
struct TGoodsInfo {
  QString FCode, FName;
};

// The invoice's id, number, date, title code and name, and base kind.
struct TFactorInfo {
  QString FID, FNumber, FDate, FTitleCode, FTitleName, FKindCode;
};
