// The server functions of the books and balances over the seeded company.
#include <gtest/gtest.h>

#include "SeededCompany.h"

namespace {

class BookFunctionsTest : public testsupport::SeededDbTest {
 protected:
  // "Bed|Bes" totals of a query's Bed and Bes columns.
  QString totals(const QString& from) {
    return value("SELECT COALESCE(SUM(Bed), 0) || '|' || COALESCE(SUM(Bes), 0) FROM " + from);
  }
  QString yearTotals() { return totals("tbl_Document_Detail WHERE YearCode = 1"); }
  // The last running balance in the order the book prints.
  QString lastMondeh(const QString& from, const QString& order) {
    return value("SELECT Mondeh FROM " + from + " ORDER BY " + order + " DESC LIMIT 1");
  }
  // Adds a voucher of year 1 with its lines (Kol, Moeen, cost, Bed, Bes).
  void addVoucher(int num, const QString& date, const QList<std::tuple<int, int, QString, qint64, qint64>>& lines) {
    exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) VALUES (1, :n, :d, 'x')",
         {{"n", num}, {"d", date}});
    for (const auto& [k, m, cost, bed, bes] : lines)
      exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, CostCode, Bed, Bes) "
           "SELECT 1, SanadID, :k, :m, NULLIF(:c, '')::integer, :b, :s FROM tbl_Document_Header "
           "WHERE YearCode = 1 AND Sanad_Num = :n",
           {{"k", k}, {"m", m}, {"c", cost}, {"b", bed}, {"s", bes}, {"n", num}});
  }
};

TEST_F(BookFunctionsTest, JournalsAndTheirGroupingsAddUpToTheYearsLines) {
  const QString year = yearTotals();
  EXPECT_EQ(year, "631300000|631300000");
  const char* journals[] = {
      "FUN_ACC_DRoozname(1, 0, 0, '', '')",
      "FUN_ACC_DRoozname(1, 1, 5, '1403/01/01', '1403/12/30')",
      "FUN_ACC_DRooznameKolLvl_Doc(1, 1, 5, '1403/01/05', '1403/01/25')",
      "FUN_ACC_DRooznameKolLvl_Daily(1, '1403/01/05', '1403/01/25')",
      "FUN_ACC_DRooznameKolLvl_Monthly(1, '', '', 3)",
  };
  for (const char* j : journals) EXPECT_EQ(totals(QString::fromLatin1(j)), year) << j;
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_DRoozname(1, 0, 0, '', '')"),
            value("SELECT COUNT(*) FROM tbl_Document_Detail WHERE YearCode = 1"));
  // the general accounts book of every general account adds up too, per voucher, day and month
  for (const char* b : {"FUN_ACC_DAccountsKol_Doc(1, 0, 0, 0, '', '')", "FUN_ACC_DAccountsKol_Daily(1, 0, '', '')",
                        "FUN_ACC_DAccountsKol_Monthly(1, 0)"})
    EXPECT_EQ(totals(QString::fromLatin1(b)), year) << b;
  // an empty year has no rows at all
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_DRoozname(2, 0, 0, '', '')"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_DRooznameKolLvl_Monthly(2, '', '', 3)"), "0");
}

TEST_F(BookFunctionsTest, JournalAtGeneralLevelSplitsSidesAndClosesEachVoucherWithItsDescription) {
  EXPECT_EQ(rows("SELECT Sanad_Num, KolCode, KolName, Bed, Bes, isComment FROM "
                 "FUN_ACC_DRooznameKolLvl_Doc(1, 1, 1, '', '') ORDER BY Sanad_Num ASC, Bed DESC, Bes DESC, ID"),
            QStringList({"1|101|موجودی نقد و بانک|600000000|0|0", "1|601|هزینه ها|20000000|0|0",
                         "1|301|سرمایه|0|600000000|0", "1|101|موجودی نقد و بانک|0|20000000|0",
                         "1|0|سند افتتاحیه|0|0|1"}));
  // the daily rows are distinct without DISTINCT: one row per day, account and side
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_DRooznameKolLvl_Daily(1, '', '')"),
            value("SELECT COUNT(DISTINCT (Sanad_Date, KolCode, KolName, Bed, Bes, isComment)) "
                  "FROM FUN_ACC_DRooznameKolLvl_Daily(1, '', '')"));
}

TEST_F(BookFunctionsTest, LedgerLastBalanceIsTheAccountsBalance) {
  for (int kol : {101, 103, 201, 301, 401, 501, 601}) {
    SCOPED_TRACE(kol);
    const QString k = QString::number(kol);
    const QString balance = value("SELECT FUN_GETHesabMande(1, " + k + ", 0, 0, 0)");
    // over the whole year, and from a start date that leaves earlier lines to the brought-forward row
    for (const QString& range : {QStringLiteral("0, 0, '1403/01/01', '1403/12/30'"),
                                 QStringLiteral("0, 0, '1403/01/09', ''")}) {
      EXPECT_EQ(lastMondeh("FUN_ACC_DKol(1, " + k + ", 0, " + range + ")", "Sanad_Date DESC, Sanad_Num DESC, ID"),
                balance);
      EXPECT_EQ(lastMondeh("FUN_ACC_DAccountsKol_Doc(1, " + k + ", " + range + ")",
                           "Sanad_Date DESC, Sanad_Num DESC, Bed ASC, Bes ASC, ID"),
                balance);
    }
    EXPECT_EQ(lastMondeh("FUN_ACC_DAccountsKol_Daily(1, " + k + ", '1403/01/09', '')", "Sanad_Date DESC, ID"),
              balance);
    EXPECT_EQ(lastMondeh("FUN_ACC_DAccountsKol_Monthly(1, " + k + ")", "SanadMonth DESC, ID"), balance);
  }
  // the brought-forward row comes first with the balance before the start date
  EXPECT_EQ(rows("SELECT Sanad_Num, Sanad_Date, Comment, Bed, Bes, Mondeh FROM "
                 "FUN_ACC_DKol(1, 101, 0, 0, 0, '1403/01/09', '') ORDER BY Sanad_Date, Sanad_Num, ID"),
            QStringList({"0|1403/01/09|مانده از قبل|580000000|0|580000000",
                         "4|1403/01/12|دریافت نقدی|1650000|0|581650000",
                         "5|1403/01/25|دریافت نقدی|100000|0|581750000"}));
  // a credit balance goes into Bes
  EXPECT_EQ(value("SELECT Bed || '|' || Bes FROM FUN_ACC_DKol(1, 301, 0, 0, 0, '1403/01/09', '') WHERE ID = 0"),
            "0|600000000");
  // nothing before the start date: no brought-forward row
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_DKol(1, 101, 0, 0, 0, '1403/01/05', '') WHERE ID = 0"), "0");
}

TEST_F(BookFunctionsTest, LedgerKeepsToItsRangesAndCostCentre) {
  EXPECT_EQ(rows("SELECT Sanad_Num, Comment FROM FUN_ACC_DKol(1, 101, 1, 0, 0, '', '') ORDER BY Sanad_Num, ID"),
            QStringList({"1|پرداخت اجاره"}));
  EXPECT_EQ(rows("SELECT DISTINCT Sanad_Num FROM FUN_ACC_DKol(1, 101, 0, 2, 4, '', '') ORDER BY 1"),
            QStringList({"4"}));
  EXPECT_EQ(rows("SELECT DISTINCT Sanad_Num FROM FUN_ACC_DRoozname(1, 0, 0, '1403/01/08', '1403/01/10') ORDER BY 1"),
            QStringList({"2", "3"}));
}

TEST_F(BookFunctionsTest, MonthlyJournalOptionsTreatTheYearsFirstAndLastVouchers) {
  addVoucher(6, "1403/02/10", {{601, 1, "", 300, 0}, {101, 1, "", 0, 300}});
  addVoucher(7, "1403/12/29", {{301, 1, "", 5000, 0}, {901, 1, "", 0, 5000}});
  struct Case {
    int option;
    const char* totals;
    const char* months;
    const char* number;
  } cases[] = {
      {0, "11300300|11300300", "1,2", "0"},            // neither the opening (1) nor the closing (7) voucher
      {1, "620000000|620000000", "1", "1"},            // the opening voucher only
      {2, "5000|5000", "12", "7"},                     // the closing voucher only
      {3, "631305300|631305300", "1,2,12", "0"},       // every voucher
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const QString f = QStringLiteral("FUN_ACC_DRooznameKolLvl_Monthly(1, '', '', %1)").arg(c.option);
    EXPECT_EQ(totals(f), c.totals);
    EXPECT_EQ(value("SELECT string_agg(m::text, ',' ORDER BY m) FROM (SELECT DISTINCT SanadMonth AS m FROM " + f +
                    ") AS x"),
              c.months);
    EXPECT_EQ(value("SELECT string_agg(DISTINCT Sanad_Num::text, ',') FROM " + f), c.number);
  }
  EXPECT_EQ(rows("SELECT SanadMonth, Bed, Bes, Mondeh FROM FUN_ACC_DAccountsKol_Monthly(1, 601) ORDER BY SanadMonth"),
            QStringList({"1|20000000|0|20000000", "2|300|0|20000300"}));
}

TEST_F(BookFunctionsTest, CostCentreBalanceGathersLinesWithoutCostCentreUnderZero) {
  addVoucher(6, "1403/01/26", {{601, 1, "2", 700, 0}, {101, 1, "", 0, 700}});
  EXPECT_EQ(rows("SELECT CostCode, CostName, SumBed, SumBes FROM FUN_ACC_TarazCostCenter(1, 0, 0, '', '') "
                 "ORDER BY CostCode"),
            QStringList({"0||611300000|611300700", "1|دفتر مرکزی|20000000|20000000", "2|کارگاه|700|0"}));
  // the print leaves cost centre 0 out
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_TarazCostCenter(1, 0, 0, '', '') WHERE CostCode <> 0"), "2");
  EXPECT_EQ(rows("SELECT CostCode FROM FUN_ACC_TarazCostCenter(1, 6, 6, '', '') ORDER BY 1"),
            QStringList({"0", "2"}));
}

TEST_F(BookFunctionsTest, DetailGroupBalanceSumsTheLinesOfEachGroup) {
  const QString all = "FUN_ACC_TarazHesabGroup(1, 0, 0, 0, '', '')";
  EXPECT_EQ(rows("SELECT GroupCode, GroupName, Bed, Bes, MondehBed, MondehBes FROM " + all),
            QStringList({"1|مشتریان و فروشندگان|1650000|9650000|0|8000000", "2|بانک ها|100000000|0|100000000|0"}));
  // the groups' turnover is that of the lines carrying a second detail account of a group
  EXPECT_EQ(totals(all), value("SELECT SUM(D.Bed) || '|' || SUM(D.Bes) FROM tbl_Document_Detail AS D "
                               "JOIN tbl_Second_Tafsili AS S ON S.Code = D.SecondTaf WHERE D.YearCode = 1"));
  // a cost centre restricts the lines
  exec("UPDATE tbl_Document_Detail SET CostCode = 2 WHERE SecondTaf = 3");
  EXPECT_EQ(rows("SELECT GroupCode, Bed FROM FUN_ACC_TarazHesabGroup(1, 2, 0, 0, '', '')"), QStringList({"2|100000000"}));
  EXPECT_EQ(value("SELECT COUNT(*) FROM FUN_ACC_TarazHesabGroup(2, 0, 0, 0, '', '')"), "0");
}

}  // namespace
