// The trial balance's server functions on the seeded company: every level adds
// up to the voucher lines, ranges, cost centre and the without-zero flag.
#include <QMap>

#include "LedgerFixture.h"
#include "core/Money.h"
#include "db/TDMMain.h"
#include "taraz/TTarazAzmayeshi.h"

namespace {

using ledgertest::LedgerTest;

// Runs the trial balance's statements at its four account levels and compares the rows with plain
// sums over the voucher lines and with fixed figures of the seeded company. The level helper fills
// a fresh report object with filter values and returns the opened query; totals and column then
// read that query, and lineSums supplies the independent figure. Both readers go back to the first
// row before they start, so one query can be read several times in any order. The later tests add
// vouchers of their own, narrow the ranges, or go through the print statements instead of the
// window ones.
struct Totals {
  Money bed, bes, mBed, mBes;
  int rows = 0;
  bool operator==(const Totals& o) const {
    return bed == o.bed && bes == o.bes && mBed == o.mBed && mBes == o.mBes && rows == o.rows;
  }
};

class TarazFunctionsTest : public LedgerTest {
 protected:
  // The rows of one level through the level window's own statement.
  TADOQuery level(TAccountLvl lvl, const QString& flag = "0", const QString& s = "0", const QString& e = "0",
                  const QString& sd = "", const QString& ed = "", const QString& cost = "0",
                  const QStringList& parents = {}) {
    // The report object lives only for this call. Its filters are strings: a voucher number, cost
    // code or parent of "0" and an empty date put no limit on the rows.
    TTarazAzmayeshi t(nullptr, dm.get());
    t.sWithoutZeroOpr = flag;
    t.sSSanad = s;
    t.sESanad = e;
    t.sSDate = sd;
    t.sEDate = ed;
    t.sCostCode = cost;
    // Parents are matched by position, from the general account down, and three is the most that
    // fit. With {"103", "1"} sKolCode becomes 103 and sMoeenCode 1, while sFirstTafCode keeps its
    // default.
    QString* p[] = {&t.sKolCode, &t.sMoeenCode, &t.sFirstTafCode};
    for (int i = 0; i < parents.size(); ++i) *p[i] = parents[i];
    const TTarazStatement st = t.LevelStatement(lvl);
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, st.sql, dm->MainADOConnection, st.params);
    return q;
  }
  // Adds up the four amount columns and counts the rows. The cursor stands past the last row
  // afterwards, so a caller that wants a field must call First again.
  static Totals totals(TADOQuery& q) {
    Totals t;
    for (q.First(); !q.Eof(); q.Next()) {
      t.bed += Money::fromVariant(q.FieldByName("Bed").Value());
      t.bes += Money::fromVariant(q.FieldByName("Bes").Value());
      t.mBed += Money::fromVariant(q.FieldByName("MondehBed").Value());
      t.mBes += Money::fromVariant(q.FieldByName("MondehBes").Value());
      ++t.rows;
    }
    return t;
  }
  // The condition is pasted in after AND, so "true" keeps every line of year 1 and "false" keeps
  // none; COALESCE then turns the empty sum into 0. Only bed and bes are filled here, which is why
  // the tests compare single fields and not whole Totals.
  Totals lineSums(const QString& where = "true") {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q,
                                "SELECT COALESCE(sum(D.Bed),0) AS Bed, COALESCE(sum(D.Bes),0) AS Bes FROM "
                                "tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
                                "WHERE D.YearCode = 1 AND " + where,
                                dm->MainADOConnection);
    Totals t;
    t.bed = Money::fromVariant(q.FieldByName("Bed").Value());
    t.bes = Money::fromVariant(q.FieldByName("Bes").Value());
    return t;
  }
  // Maps one column to another as text. A repeated key overwrites the earlier row, so the key must
  // be unique in the result: lower levels are read this way only with their parents fixed.
  static QMap<QString, QString> column(TADOQuery& q, const QString& key, const QString& field) {
    QMap<QString, QString> m;
    for (q.First(); !q.Eof(); q.Next()) m[q.FieldByName(key).AsString()] = q.FieldByName(field).AsString();
    return m;
  }
};

TEST_F(TarazFunctionsTest, EveryLevelAddsUpToTheLinesAndTheYearBalances) {
  const Totals lines = lineSums();
  // Pins the seed first. Without a fixed figure, empty tables would give 0 on both sides and the
  // comparisons of turnover below would still agree.
  ASSERT_EQ(lines.bed, Money(631300000));
  ASSERT_EQ(lines.bed, lines.bes);
  TADOQuery kol = level(alKol);
  const Totals k = totals(kol);
  EXPECT_EQ(k.rows, 7);
  EXPECT_EQ(k.bed, lines.bed);
  EXPECT_EQ(k.bes, lines.bes);
  // a balanced year: the debit balances equal the credit balances
  EXPECT_EQ(k.mBed, k.mBes);
  // Less than the turnover because debit and credit are netted inside each account: 631,300,000 -
  // 608,750,000 = 22,550,000 cancels out.
  EXPECT_EQ(k.mBed, Money(608750000));

  // every parent 0: the whole level; its turnover is the Kol level's
  for (TAccountLvl l : {alMoeen, alFirstTaf, alSecondTaf}) {
    SCOPED_TRACE(int(l));
    TADOQuery q = level(l, "0", "0", "0", "", "", "0", {"0", "0", "0"});
    const Totals t = totals(q);
    EXPECT_EQ(t.bed, k.bed);
    EXPECT_EQ(t.bes, k.bes);
    // Only the difference has to match across levels, as each account shows its balance on one
    // side. Children with 50 debit and 20 credit add up to 50 and 20, their parent shows 30 and 0,
    // and both differ by 30.
    EXPECT_EQ(t.mBed - t.mBes, k.mBed - k.mBes);
  }
  // Kol 101 at the Moeen level equals its Kol row
  TADOQuery m = level(alMoeen, "0", "0", "0", "", "", "0", {"101"});
  // 501,750,000 + 100,000,000 = 601,750,000, the debit turnover expected of the Kol row below.
  EXPECT_EQ(column(m, "MoeenCode", "Bed"), (QMap<QString, QString>{{"1", "501750000"}, {"2", "100000000"}}));
  EXPECT_EQ(column(m, "MoeenCode", "CountChildren"), (QMap<QString, QString>{{"1", "0"}, {"2", "1"}}));
  EXPECT_EQ(column(kol, "KolCode", "Bed").value("101"), "601750000");
  EXPECT_EQ(column(kol, "KolCode", "KolName").value("101"), QStringLiteral("موجودی نقد و بانک"));
  // balances split by side
  EXPECT_EQ(column(kol, "KolCode", "MondehBes").value("103"), "100000");
  EXPECT_EQ(column(kol, "KolCode", "MondehBed").value("103"), "0");

  // two parties under 103.1.1, one of them settled
  TADOQuery f = level(alFirstTaf, "0", "0", "0", "", "", "0", {"103", "1"});
  EXPECT_EQ(column(f, "FirstTafCode", "CountChildren"), (QMap<QString, QString>{{"1", "2"}}));
  TADOQuery s = level(alSecondTaf, "0", "0", "0", "", "", "0", {"103", "1", "1"});
  EXPECT_EQ(column(s, "SecondTafCode", "SecondTafName"),
            (QMap<QString, QString>{{"1", QStringLiteral("علی رضایی")}, {"2", QStringLiteral("شرکت آلفا")}}));
}

TEST_F(TarazFunctionsTest, WithoutZeroLeavesOutAccountsWithoutTurnover) {
  // Ali's 1,650,000 was invoiced and paid: balance 0, but turnover, so he stays
  TADOQuery all = level(alSecondTaf, "0", "0", "0", "", "", "0", {"103", "1", "1"});
  // Same accounts with the flag on. The flag looks at turnover and not at the balance, so the
  // result must keep both parties.
  TADOQuery nz = level(alSecondTaf, "1", "0", "0", "", "", "0", {"103", "1", "1"});
  EXPECT_EQ(column(all, "SecondTafCode", "Bed").keys(), QStringList({"1", "2"}));
  EXPECT_EQ(column(nz, "SecondTafCode", "Bed").keys(), QStringList({"1", "2"}));
  EXPECT_EQ(column(nz, "SecondTafCode", "MondehBed").value("1"), "0");
  // an account without lines never shows, flag or not
  TADOQuery kol = level(alKol);
  EXPECT_FALSE(column(kol, "KolCode", "Bed").contains("901"));

  // 500 debit and 500 credit on 601.1 in voucher 6; a line of 0 on 901.1 in voucher 7
  exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date) VALUES "
       "(800, 1, 6, '1403/02/01'), (801, 1, 7, '1403/03/01')");
  // Voucher 800 gives 601.1 a turnover of 500 on each side and a balance of 0; voucher 801 gives
  // 901.1 a line but no turnover. The two accounts therefore separate a test on turnover from a
  // test on the balance or on the mere presence of lines.
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed, Bes) VALUES "
       "(1, 800, 601, 1, 500, 0), (1, 800, 601, 1, 0, 500), (1, 801, 901, 1, 0, 0)");
  struct Case {
    TAccountLvl lvl;
    QStringList parents;
    const char* key;
  } cases[] = {
      {alKol, {}, "KolCode"},
      {alMoeen, {"0"}, "MoeenCode"},
      {alFirstTaf, {"0", "0"}, "FirstTafCode"},
      {alSecondTaf, {"0", "0", "0"}, "SecondTafCode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.lvl));
    // Collects the general account of each row whatever the level, so one expected list serves all
    // four. Sorting removes the dependence on row order, but duplicates stay, so a second row for
    // the same account would fail the comparison.
    auto accounts = [&](const QString& flag, const QString& s, const QString& e) {
      TADOQuery q = level(c.lvl, flag, s, e, "", "", "0", c.parents);
      QStringList l;
      for (q.First(); !q.Eof(); q.Next()) l << q.FieldByName("KolCode").AsString();
      l.sort();
      return l;
    };
    // vouchers 6 and 7 only: the settled account has turnover, the line of 0 has none
    EXPECT_EQ(accounts("1", "6", "7"), QStringList{"601"});
    EXPECT_EQ(accounts("0", "6", "7"), (QStringList{"601", "901"}));
    // outside the range the settled account has no turnover either
    EXPECT_FALSE(accounts("1", "7", "7").contains("601"));
  }
  // the parent of an account without turnover does not count it as a child
  TADOQuery m = level(alMoeen, "1", "7", "7", "", "", "0", {"901"});
  EXPECT_TRUE(m.IsEmpty());
  // With the flag off the line of 0 is enough to bring up 901.1, which has no detail accounts
  // below it.
  TADOQuery m0 = level(alMoeen, "0", "7", "7", "", "", "0", {"901"});
  EXPECT_EQ(column(m0, "MoeenCode", "CountChildren"), (QMap<QString, QString>{{"1", "0"}}));

  // the printed trial balances follow the flag the same way
  TTarazAzmayeshi t(nullptr, dm.get());
  t.sSSanad = "6";
  t.sESanad = "7";
  for (TAccountLvl l : {alKol, alMoeen, alFirstTaf, alSecondTaf}) {
    SCOPED_TRACE(int(l));
    for (bool flag : {true, false}) {
      // The print statement takes the flag as an argument; the object's sWithoutZeroOpr is not set
      // here. The codes are compared unsorted, so the order of the general accounts is checked as
      // well.
      const TTarazStatement st = t.PrintStatement(l, {601, 901}, flag);
      TADOQuery q;
      dm->MainADOFun.FillADOQuery(q, st.sql, dm->MainADOConnection, st.params);
      QStringList kols;
      for (q.First(); !q.Eof(); q.Next()) kols << q.FieldByName("KolCode").AsString();
      EXPECT_EQ(kols, flag ? QStringList{"601"} : QStringList({"601", "901"}));
    }
  }
}

TEST_F(TarazFunctionsTest, VoucherDateAndCostRanges) {
  struct Case {
    const char* name;
    QString s, e, sd, ed, cost;
    QString where;  // the same lines in plain SQL
  };
  // Each row pairs filter values with a condition that must select the same lines. An open end is
  // "0" for a number and empty for a date, so "4" with "0" means from voucher 4 on. Number and
  // date ranges apply together, and 6 to 9 lies beyond the seeded vouchers, where both sides must
  // come to 0.
  const Case cases[] = {
      {"numbers 2-3", "2", "3", "", "", "0", "H.Sanad_Num BETWEEN 2 AND 3"},
      {"from number 4", "4", "0", "", "", "0", "H.Sanad_Num >= 4"},
      {"dates", "0", "0", "1403/01/10", "1403/01/12", "0", "H.Sanad_Date BETWEEN '1403/01/10' AND '1403/01/12'"},
      {"until a date", "0", "0", "", "1403/01/08", "0", "H.Sanad_Date <= '1403/01/08'"},
      {"both ranges", "1", "4", "1403/01/06", "1403/12/30", "0", "H.Sanad_Num BETWEEN 1 AND 4 AND H.Sanad_Date >= '1403/01/06'"},
      {"whole year spelled out", "1", "5", "1403/01/01", "1403/12/30", "0", "true"},
      {"cost centre", "0", "0", "", "", "1", "D.CostCode = 1"},
      {"nothing in range", "6", "9", "", "", "0", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TADOQuery q = level(alKol, "0", c.s, c.e, c.sd, c.ed, c.cost);
    const Totals t = totals(q);
    const Totals lines = lineSums(c.where);
    EXPECT_EQ(t.bed, lines.bed);
    EXPECT_EQ(t.bes, lines.bes);
    // The lower level must apply the same ranges and cost centre as the Kol level; parent "0"
    // takes in all its accounts.
    TADOQuery m = level(alMoeen, "0", c.s, c.e, c.sd, c.ed, c.cost, {"0"});
    EXPECT_EQ(totals(m).bed, lines.bed);
  }
  // cost centre 1: only the rent and its payment
  TADOQuery q = level(alKol, "0", "0", "0", "", "", "1");
  // Account 101 keeps its row with a debit of 0 because the payment stands on its credit side.
  EXPECT_EQ(column(q, "KolCode", "Bed"), (QMap<QString, QString>{{"101", "0"}, {"601", "20000000"}}));
}

TEST_F(TarazFunctionsTest, PrintFunctionsCarryParentNamesAndAddUp) {
  TTarazAzmayeshi t(nullptr, dm.get());
  t.sSSanad = "0";
  t.sESanad = "0";
  const QList<int> all{101, 103, 201, 301, 401, 501, 601, 901};
  // Set in the first pass and compared in the later ones, so alKol has to stay first in the loop.
  Money kolBed;
  for (TAccountLvl l : {alKol, alMoeen, alFirstTaf, alSecondTaf}) {
    SCOPED_TRACE(int(l));
    const TTarazStatement st = t.PrintStatement(l, all, false);
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, st.sql, dm->MainADOConnection, st.params);
    const Totals s = totals(q);
    if (l == alKol) kolBed = s.bed;
    EXPECT_EQ(s.bed, kolBed);
    // Holds because the list names all the general accounts of a balanced year; with a part of
    // them the two sides need not be equal.
    EXPECT_EQ(s.mBed, s.mBes);
    q.First();
    EXPECT_EQ(q.FieldByName("KolName").AsString(), QStringLiteral("موجودی نقد و بانک"));
    // The comparison relies on the detail levels coming after the others in TAccountLvl. Without a
    // chosen cost centre the column holds 0.
    if (l >= alFirstTaf) { EXPECT_EQ(q.FieldByName("CostCode").AsString(), "0"); }
  }
  // the chosen general accounts only
  const TTarazStatement st = t.PrintStatement(alSecondTaf, {103}, true);
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, st.sql, dm->MainADOConnection, st.params);
  QStringList accounts;
  // Joins the four codes of a row into one path. An account without detail accounts still appears
  // at the lowest level, with 0 in the unused places, as 103-2-0-0 does.
  for (q.First(); !q.Eof(); q.Next())
    accounts << q.FieldByName("KolCode").AsString() + "-" + q.FieldByName("MoeenCode").AsString() + "-" +
                    q.FieldByName("FirstTafCode").AsString() + "-" + q.FieldByName("SecondTafCode").AsString();
  // Ali (103-1-1-1) is settled but has turnover: printed with the flag
  EXPECT_EQ(accounts, QStringList({"103-1-1-1", "103-1-1-2", "103-2-0-0"}));
}

}  // namespace
