/*
 * Builds temporary tables and views on the older database that turn old three-part accounts into
 * new four-part ones. MakeObjects() must run first: it creates empty mapping tables and the views
 * that look accounts up in them. The two SP_CodeMapping functions then fill those tables for one
 * general account per call. The views hold no rows of their own, so they see whatever the mapping
 * has inserted by the time they are read. Reading them before the mapping is done would give
 * accounts without their new codes.
 */
#include "LegacyMapping.h"

#include <QStringList>

#include "db/SqlParams.h"
#include "db/TADO.h"

namespace LegacyMapping {
namespace {

void run(TADOConnection& c, const QString& sql, const SqlParams& p = {}) { TADO().ExecuteSQLCmd(sql, c, p); }

// The group and floating code of the old account (k, m, t), as columns
// <prefix>NewTaf1 and <prefix>NewTaf2 of the lateral join `alias`.
QString translation(const QString& alias, const QString& k, const QString& m, const QString& t) {
  // The arguments k, m and t are column expressions of the outer query, not values. LIMIT 1 keeps
  // the outer row single when an old account was mapped twice, and the lowest ID_Code wins. LEFT
  // JOIN with ON true keeps rows without a match, with taf1 and taf2 null; a null code part
  // matches nothing. The views rename taf1 and taf2 to their own NewTaf columns.
  return QStringLiteral(
             " LEFT JOIN LATERAL (SELECT s.GroupCode AS taf1, s.ID_Code AS taf2 FROM __Second_Tafsili s"
             " WHERE s.OLDKolCode = %2 AND s.OLDMoeenCode = %3 AND s.OLDTafsiliCode = %4"
             " ORDER BY s.ID_Code LIMIT 1) %1 ON true")
      .arg(alias, k, m, t);
}

// The newest contact of an old account.
QString contact(const QString& k, const QString& m, const QString& t) {
  // The highest ID counts as the newest. An account without a contact still gives one row, with
  // the contact columns null. The alias c is fixed because kContactValues reads its columns
  // through it.
  return QStringLiteral(
             " LEFT JOIN LATERAL (SELECT * FROM tbl_Telephone c WHERE c.KolCode = %1 AND c.MoeenCode = %2"
             " AND c.TafsiliCode = %3 ORDER BY c.ID DESC LIMIT 1) c ON true")
      .arg(k, m, t);
}

// The INSERTs pair this list with their SELECT by position. The SELECTs supply the first six
// columns, GroupCode to Etebar, themselves; from Mobile on, the values come from kContactValues in
// the same order. A column added to one list needs its partner at the same place in the other.
const char* const kFloatingColumns =
    "GroupCode, OLDKolCode, OLDMoeenCode, OLDTafsiliCode, CName, Etebar, Mobile, Telephone, Address, Comment,"
    " TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, Bank_AccountNumber, Email,"
    " F1, F2, F3, F4, F5, F6, F7, F8, F9, F10";
// The constant '0' stands at the place of Bank_AccountNumber, so that column is filled even for an
// account that has no contact.
const char* const kContactValues =
    "c.Mobile, c.Tel, c.Address, c.Other, c.HType, c.CodeNat, c.CodeEco, c.CodePost, c.CodeShobe, '0', c.Email,"
    " c.Fd1, c.Fd2, c.Fd3, c.Fd4, c.Fd5, c.Fd6, c.Fd7, c.Fd8, c.Fd9, c.Fd10";

}  // namespace

// Creates the tables before the views, because the views with translated accounts refer to
// __Second_Tafsili. Call it once per connection: the names are taken until the temporary objects
// go.
void MakeObjects(TADOConnection& legacy) {
  // The identity columns number the rows as they are inserted, so the ORDER BY of each mapping
  // INSERT decides the new codes. The index leads with the three old codes and ends with ID_Code,
  // which serves the lookup and its ORDER BY in translation().
  run(legacy, QStringLiteral(
                  "CREATE TEMP TABLE __Moeen (ID integer GENERATED ALWAYS AS IDENTITY (START WITH 1) PRIMARY KEY,"
                  " KolCode integer, Code integer, CName varchar(255));"
                  "CREATE TEMP TABLE __TafsiliGroup (Code integer GENERATED ALWAYS AS IDENTITY (START WITH 100)"
                  " PRIMARY KEY, KolCode integer, OLDMoeenCode integer, NewMoeenCode integer, CName varchar(255),"
                  " bGroupMoeen smallint);"
                  "CREATE TEMP TABLE __Second_Tafsili (ID_Code integer GENERATED ALWAYS AS IDENTITY (START WITH 100)"
                  " PRIMARY KEY, OLDKolCode integer, OLDMoeenCode integer, OLDTafsiliCode integer, GroupCode integer,"
                  " CName varchar(255), MantagheID integer, Etebar numeric(18,0), EtebarCheck numeric(18,0),"
                  " PorsantPercent numeric(10,0), PriceNumber smallint, Mobile varchar(50), Telephone varchar(50),"
                  " Address varchar(255), Comment varchar(255), TAXPersonType smallint, TAXCodeMeli varchar(50),"
                  " TAXShenaseMeli varchar(50), TAXCodePosti varchar(50), TAXCodeShobe varchar(50),"
                  " Bank_AccountNumber varchar(50), Bank_Address varchar(255), Bank_Terminal varchar(50),"
                  " Bank_SortPos smallint, ShabaNum varchar(50), CardNumber varchar(50), Email varchar(255),"
                  " F1 varchar(250), F2 varchar(250), F3 varchar(250), F4 varchar(250), F5 varchar(250),"
                  " F6 varchar(250), F7 varchar(250), F8 varchar(250), F9 varchar(250), F10 varchar(250));"
                  "CREATE INDEX ON __Second_Tafsili (OLDKolCode, OLDMoeenCode, OLDTafsiliCode, ID_Code);"
                  "CREATE TEMP TABLE __HesabRelation (ID integer GENERATED ALWAYS AS IDENTITY (START WITH 1)"
                  " PRIMARY KEY, KolCode integer NOT NULL, MoeenCode integer NOT NULL, Taf1Code bigint NOT NULL,"
                  " TafGroupCode integer NOT NULL)"));

  // sum() passes over nulls and gives null only when a group has no value at all. Convert_Document
  // relies on that to tell a missing total from a total of 0.
  run(legacy, QStringLiteral("CREATE TEMP VIEW __DocumentList AS"
                             " SELECT Sanad_Num, SanadDate, sum(Bed) AS SBed, sum(Bes) AS SBes"
                             " FROM tbl_document GROUP BY Sanad_Num, SanadDate"));
  // The old codes stay beside the translated ones, so the reader can fall back on them when
  // NewTaf2 is null.
  run(legacy, QStringLiteral("CREATE TEMP VIEW __Document AS"
                             " SELECT d.Sanad_Num, d.SanadDate, d.KolCode, d.MoeenCode, d.TafsiliCode, d.Comment,"
                             " d.Bed, d.Bes, d.Remain, d.Factor_Num, d.SanadComment, d.ChkNum, d.CostCenterCode,"
                             " tr.taf1 AS NewTaf1, tr.taf2 AS NewTaf2 FROM tbl_document d") +
                  translation(QStringLiteral("tr"), QStringLiteral("d.KolCode"), QStringLiteral("d.MoeenCode"),
                              QStringLiteral("d.TafsiliCode")));
  // The header fields of the first row of each invoice, read once for all invoices.
  run(legacy, QStringLiteral("CREATE TEMP VIEW __FactorList AS"
                             " SELECT v.*, f.Number, f.Taraf_K, f.Taraf_M, f.Taraf_T, f.ConsumFkCode,"
                             " tr.taf1 AS NewTaf1, tr.taf2 AS NewTaf2,"
                             " v.TitleCode::bigint * 1000000 + v.Factor_Num AS FactorID, k.IsCalcVAT AS ISVAT"
                             " FROM VW_FactorList v"
                             " LEFT JOIN (SELECT DISTINCT ON (Factor_Num, TitleCode) Factor_Num, TitleCode, Number,"
                             " Taraf_K, Taraf_M, Taraf_T, ConsumFkCode FROM tbl_Factor ORDER BY Factor_Num, TitleCode) f"
                             " ON f.Factor_Num = v.Factor_Num AND f.TitleCode = v.TitleCode"
                             " LEFT JOIN tbl_FactorKind k ON k.Code = v.TitleCode") +
                  translation(QStringLiteral("tr"), QStringLiteral("v.Acc_K"), QStringLiteral("v.Acc_M"),
                              QStringLiteral("v.Acc_T")));
  // FactorID puts title and number into one id: title 1, number 25 gives 1000025. It stays unique
  // while numbers are below 1000000. The cast to bigint comes before the product because title
  // 2148 would already pass the integer range. Goods and titles are left-joined, so a row with an
  // unknown goods code stays, with null percentages.
  run(legacy, QStringLiteral(
                  "CREATE TEMP VIEW __FatcorDetail AS"
                  " SELECT f.Factor_Num, f.TitleCode, f.GoodsCode, COALESCE(f.StrhCode, 1) AS StrhCode,"
                  " f.\"I/O\", f.Tedad, f.Price, f.GoodsDiscont, f.GoodsComment,"
                  " COALESCE(NULLIF(btrim(f.TruckNum::text), ''), '0') AS TruckNum,"
                  " f.TitleCode::bigint * 1000000 + f.Factor_Num AS FactorID,"
                  " g.VATPercent AS TAX, g.AvarezPercent AS Avarez, g.OtherTAX AS OtherTAX, k.IsCalcVAT AS ISVAT"
                  " FROM tbl_Factor f LEFT JOIN tbl_Goods g ON g.Code = f.GoodsCode"
                  " LEFT JOIN tbl_FactorKind k ON k.Code = f.TitleCode"
                  " WHERE f.GoodsCode IS NOT NULL AND f.Tedad IS NOT NULL AND f.Price IS NOT NULL"));
  // A check carries three old accounts, and each gets its own lateral join under its own alias,
  // since one alias could not serve three. The WHERE text is added last because it has to follow
  // the joins.
  run(legacy, QStringLiteral("CREATE TEMP VIEW __CHECK AS"
                             " SELECT c.*, a.taf1 AS NewTaf1, a.taf2 AS NewTaf2, b.taf1 AS BankNewTaf1,"
                             " b.taf2 AS BankNewTaf2, v.taf1 AS actionNewTaf1, v.taf2 AS actionNewTaf2"
                             " FROM tbl_check c") +
                  translation(QStringLiteral("a"), QStringLiteral("c.ACC_K"), QStringLiteral("c.ACC_M"),
                              QStringLiteral("c.ACC_T")) +
                  translation(QStringLiteral("b"), QStringLiteral("c.Bank_K"), QStringLiteral("c.Bank_M"),
                              QStringLiteral("c.Bank_T")) +
                  translation(QStringLiteral("v"), QStringLiteral("c.VP_K"), QStringLiteral("c.VP_M"),
                              QStringLiteral("c.VP_T")) +
                  QStringLiteral(" WHERE c.RecDate IS NOT NULL AND c.Chk_Num IS NOT NULL AND c.ExpDate IS NOT NULL"));
}

// Moves the subsidiaries without children of one general account into floating accounts under a
// single group. Say account 11 has such subsidiaries 1 and 2 and nothing is mapped yet: __Moeen
// gets (11, 11), the group gets code 100, the floating accounts get 100 and 101, and the relation
// becomes (11, 11, 100, 100).
void SP_CodeMapping_NoGroupingMoeen(TADOConnection& legacy, int kol) {
  const SqlParams p{{QStringLiteral("kol"), kol}};
  // Without this condition a general account that has no subsidiaries would still get a new
  // subsidiary and an empty group.
  const QString has = QStringLiteral(" AND EXISTS (SELECT 1 FROM tbl_Moeen m WHERE m.KolCode = :kol::integer)");
  // The general account's own code serves as the code of its new subsidiary, which is why
  // Translate() can answer (K, K, ...) without a lookup.
  run(legacy,
      QStringLiteral("INSERT INTO __Moeen (KolCode, Code, CName)"
                     " SELECT k.Code, k.Code, k.CName FROM tbl_kol k WHERE k.Code = :kol::integer") + has +
          QStringLiteral(" ORDER BY k.Code LIMIT 1"),
      p);
  // OLDMoeenCode 0 with bGroupMoeen 0 marks the group shared by the childless subsidiaries. It
  // must exist before the next INSERT, which looks its code up.
  run(legacy,
      QStringLiteral("INSERT INTO __TafsiliGroup (KolCode, OLDMoeenCode, NewMoeenCode, CName, bGroupMoeen)"
                     " SELECT k.Code, 0, k.Code, k.CName, 0 FROM tbl_kol k WHERE k.Code = :kol::integer") + has +
          QStringLiteral(" ORDER BY k.Code LIMIT 1"),
      p);
  // The old subsidiary is stored with detail code 0, so old rows written as (kol, moeen, 0) find
  // it. Its contact is looked up under detail 0 as well.
  run(legacy,
      QStringLiteral("INSERT INTO __Second_Tafsili (") + QLatin1String(kFloatingColumns) +
          QStringLiteral(") SELECT (SELECT g.Code FROM __TafsiliGroup g WHERE g.KolCode = :kol::integer AND g.bGroupMoeen = 0"
                         " ORDER BY g.Code LIMIT 1), :kol::integer, m.Code, 0, m.CName, m.MaxCredit, ") +
          QLatin1String(kContactValues) + QStringLiteral(" FROM tbl_Moeen m") +
          contact(QStringLiteral("m.KolCode"), QStringLiteral("m.Code"), QStringLiteral("0")) +
          QStringLiteral(" WHERE m.KolCode = :kol::integer AND m.HaveChild = 0 ORDER BY m.Code"),
      p);
  // Reads the group back rather than remembering its code. The same number is used as first detail
  // code and as group code.
  run(legacy,
      QStringLiteral("INSERT INTO __HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode)"
                     " SELECT :kol::integer, :kol::integer, g.Code, g.Code FROM __TafsiliGroup g"
                     " WHERE g.KolCode = :kol::integer AND g.bGroupMoeen = 0 ORDER BY g.Code"),
      p);
}

// Gives each subsidiary with children a group of its own and turns its details into floating
// accounts. It runs after SP_CodeMapping_NoGroupingMoeen, which makes the one new subsidiary these
// groups belong to. Continuing the example there, subsidiary 3 with detail 5 gets group 101 and
// floating code 102, so (11, 3, 5) becomes (11, 11, 101, 102).
void SP_CodeMapping_GroupingMoeen(TADOConnection& legacy, int kol) {
  const SqlParams p{{QStringLiteral("kol"), kol}};
  // The general account's name is appended in brackets, which tells apart subsidiaries of the same
  // name under different general accounts.
  run(legacy,
      QStringLiteral("INSERT INTO __TafsiliGroup (KolCode, OLDMoeenCode, NewMoeenCode, CName, bGroupMoeen)"
                     " SELECT :kol::integer, m.Code, :kol::integer, m.CName || ' (' || k.CName || ')', 1"
                     " FROM tbl_Moeen m JOIN tbl_kol k ON k.Code = m.KolCode"
                     " WHERE m.KolCode = :kol::integer AND m.HaveChild = 1 ORDER BY m.Code"),
      p);
  // The group is found by the old subsidiary code, so the groups have to be inserted first. A
  // detail whose subsidiary is not flagged HaveChild = 1 finds none and is stored with a null
  // GroupCode.
  run(legacy,
      QStringLiteral("INSERT INTO __Second_Tafsili (") + QLatin1String(kFloatingColumns) +
          QStringLiteral(") SELECT (SELECT g.Code FROM __TafsiliGroup g WHERE g.KolCode = :kol::integer AND g.bGroupMoeen = 1"
                         " AND g.OLDMoeenCode = t.MoeenCode ORDER BY g.Code LIMIT 1),"
                         " t.KolCode, t.MoeenCode, t.Code, t.CName, t.MaxCredit, ") +
          QLatin1String(kContactValues) + QStringLiteral(" FROM tbl_Tafsili t") +
          contact(QStringLiteral("t.KolCode"), QStringLiteral("t.MoeenCode"), QStringLiteral("t.Code")) +
          QStringLiteral(" WHERE t.KolCode = :kol::integer ORDER BY t.MoeenCode, t.Code"),
      p);
  // The test for bGroupMoeen = 1 leaves out the group that SP_CodeMapping_NoGroupingMoeen has
  // already linked.
  run(legacy,
      QStringLiteral("INSERT INTO __HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode)"
                     " SELECT :kol::integer, :kol::integer, g.Code, g.Code FROM __TafsiliGroup g"
                     " WHERE g.KolCode = :kol::integer AND g.bGroupMoeen = 1 ORDER BY g.Code"),
      p);
}

}  // namespace LegacyMapping
