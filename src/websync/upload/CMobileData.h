#pragma once
#include <QString>
#include <array>

// The twenty-one tables the upload sends, in the order they are posted (the
// deletions run the other way round).
enum TTableKind {
  tkAccSetting,
  tkCostCenter,
  tkKol,
  tkMoeen,
  tkFirstTafsili,
  tkSecondGroup,
  tkHesabRelation,
  tkSecondTafsili,
  tkTelephone,
  tkUnits,
  tkStoreHouse,
  tkGoodsGroup,
  tkGoods,
  tkFactorKind,
  tkFactorHeader,
  tkFactorDetail,
  tkPaymentHeader,
  tkPaymentDetail,
  tkCheck,
  tkDocumentHeader,
  tkDocumentDetail,
};

// How one table is read and where it goes.
struct TableDescriptor {
  QString CountSQL;        // "SELECT COUNT(*) AS TotalCount FROM ..." (the year bound as :YearCode)
  QString SelectSql;       // the columns read, with the same condition
  QString OrderField;      // a unique key: the table's order key completed with its primary key
  QString Endpoint;        // "api/tables/" + the service's name of the table
  QString ProgressComent;  // "در حال %s " + the caption; %s takes "حذف" or "ارسال"
  TTableKind Kind;
  bool HasYearFilter;      // only the working financial year's rows
};

inline constexpr int kTableCount = 21;

// Row n has kind n.
extern const std::array<TableDescriptor, kTableCount> ArryOfTableDescriptors;

// Added to every table's row count in the progress total, so the gauge never
// fills before the progress panel goes.
inline constexpr int GCountOfTables = 23;
