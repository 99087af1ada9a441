#pragma once
#include <QString>

class TADOConnection;

// The mapping tables and translating views of the legacy import. They are
// temporary objects of the import's own connection to the older database, so
// the older database itself never changes; they are gone when that connection
// ends (or its transaction rolls back).
//
// Mapping tables: __Moeen (the single new subsidiary account of each special
// general account), __TafsiliGroup (detail groups, codes from 100),
// __Second_Tafsili (floating accounts, codes from 100), __HesabRelation (their
// links). Views: __DocumentList, __Document, __FactorList, __FatcorDetail,
// __CHECK; each pair NewTaf1/NewTaf2 is the group and floating code of an old
// three-part account, null when it has none.
//
// The views also leave out what the older database holds incomplete: invoice
// rows without goods, quantity or price, checks without dates or number; a
// missing row store reads as 1 and a null or blank total tax as 0.
namespace LegacyMapping {

void MakeObjects(TADOConnection& legacy);

// The mapping rules for one special general account; each does nothing when
// the account has no subsidiary account. Rows are numbered in old-code order.
void SP_CodeMapping_NoGroupingMoeen(TADOConnection& legacy, int kol);
void SP_CodeMapping_GroupingMoeen(TADOConnection& legacy, int kol);

}  // namespace LegacyMapping
