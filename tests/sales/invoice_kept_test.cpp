// An invoice header keeps the sums of its rows and each row its invoice's
// date, title kind and destination store (the invoice list filters by amount,
// the goods card reads an item's rows by date, without summing or joining). Checked here on the invoice save
// and on direct writes of rows and headers; the suites' fixture checks both
// after every other test too.
#include "SalesFixture.h"

namespace {

using salestest::Header;
using salestest::Row;
using salestest::SalesTest;

class InvoiceKeptTest : public SalesTest {
 protected:
  // "amount|row discounts|taxes|other taxes|quantity|cost centre" kept on a header.
  QString sums(const QString& id) {
    return value("SELECT Rows_BefDis || '|' || Rows_Dis || '|' || Rows_Tax || '|' || Rows_OtherTax || '|' || "
                 "Rows_Tedad::numeric(18,3) || '|' || COALESCE(Rows_CostCode::text, '-') "
                 "FROM tbl_Factor_Header WHERE FactorID = :i",
                 {{"i", id}});
  }
  // "date|kind|destination store" kept on each of an invoice's rows, in row order.
  QStringList rowDates(const QString& id) {
    return rows("SELECT Factor_Date || '|' || COALESCE(Factor_Kind::text, '-') || '|' || "
                "COALESCE(Factor_StoreMaghsad::text, '-') FROM tbl_Factor_Detail WHERE FactorID = :i ORDER BY ID",
                {{"i", id}});
  }
  // A header straight into the table, without rows.
  void header(qint64 id, qint64 number, const QString& date) {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2) VALUES (:id, 1, :n, :d, 2, 103, 1, 1, 1)",
         {{"id", id}, {"n", number}, {"d", date}});
  }
};

TEST_F(InvoiceKeptTest, SaveEditAndDeleteOfAnInvoiceKeepItsSumsAndDates) {
  Header h;
  h.number = 50;
  h.date = "1403/02/01";
  put({{"1001", "2", "150000", "10000", "9000", "1000", 0, 0}, {"1002", "1.5", "33333", "0", "0", "0", 0, 2}});
  save(h);
  const QString id = factorID(50, 1);
  // 2 x 150,000 + trunc(1.5 x 33,333) = 349,999; the save works out the taxes
  // (10% of 340,000 after the discount) and gives rows the header's cost centre
  EXPECT_EQ(sums(id), "349999|10000|34000|0|3.500|0");
  EXPECT_EQ(rowDates(id), (QStringList{"1403/02/01|1|0", "1403/02/01|1|0"}));

  // an edit to another day with other rows
  h.date = "1403/05/17";
  put({{"1001", "1", "70000", "0", "0", "0", 0, 0}});
  save(h, 1);
  EXPECT_EQ(sums(id), "70000|0|7000|0|1.000|0");
  EXPECT_EQ(rowDates(id), QStringList{"1403/05/17|1|0"});

  remove(50, 1);
  EXPECT_TRUE(sums(id).isEmpty());
}

TEST_F(InvoiceKeptTest, DirectWritesOfRowsAndHeadersKeepSumsAndDates) {
  header(9001, 9001, "1403/03/01");
  header(9002, 9002, "1403/04/01");
  const QString newest = "SELECT max(ID) FROM tbl_Factor_Detail";
  struct Case {
    const char* what;
    QString sql;
    QString sums9001, sums9002;
    QStringList dates9001, dates9002;
  };
  const std::vector<Case> cases = {
      {"rows of two invoices in one statement, one with a date of its own",
       "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price, "
       "GoodsDiscont, TAXGoods, OtherTAX, Factor_Date, Factor_Kind) VALUES "
       "(9001, 1, 1, NULL, '1001', 1, 3, 1000, 100, 50, 20, '1399/01/01', 9), "
       "(9001, 1, 1, 4, '1002', 1, 1, 500, 0, 0, 0, NULL, NULL), (9002, 1, 1, 7, '1001', 1, 2, 250, 0, 0, 0, NULL, NULL)",
       "3500|100|70|20|4.000|4", "500|0|0|0|2.000|7", {"1403/03/01|2|-", "1403/03/01|2|-"}, {"1403/04/01|2|-"}},
      {"a row's price and quantity changed", "UPDATE tbl_Factor_Detail SET Tedad = 2, Price = 999.5 WHERE FactorID = 9002",
       "3500|100|70|20|4.000|4", "1999|0|0|0|2.000|7", {"1403/03/01|2|-", "1403/03/01|2|-"}, {"1403/04/01|2|-"}},
      {"a row moved to the other invoice",
       "UPDATE tbl_Factor_Detail SET FactorID = 9002 WHERE FactorID = 9001 AND GoodsCode = '1001'",
       "500|0|0|0|1.000|4", "4999|100|70|20|5.000|7", {"1403/03/01|2|-"}, {"1403/04/01|2|-", "1403/04/01|2|-"}},
      {"a row given copies of its own",
       "UPDATE tbl_Factor_Detail SET Factor_Date = '1400/01/01', Factor_Kind = 9, Factor_StoreMaghsad = 3 "
       "WHERE ID = (" + newest + ")",
       "500|0|0|0|1.000|4", "4999|100|70|20|5.000|7", {"1403/03/01|2|-"}, {"1403/04/01|2|-", "1403/04/01|2|-"}},
      {"a header's date changed by itself", "UPDATE tbl_Factor_Header SET Factor_Date = '1403/06/30' WHERE FactorID = 9002",
       "500|0|0|0|1.000|4", "4999|100|70|20|5.000|7", {"1403/03/01|2|-"}, {"1403/06/30|2|-", "1403/06/30|2|-"}},
      {"a header made a transfer to store 2",
       "UPDATE tbl_Factor_Header SET TitleCode = (SELECT min(Code) FROM tbl_FactorKind WHERE FactorKind = 9), "
       "StoreMaghsad = 2 WHERE FactorID = 9002",
       "500|0|0|0|1.000|4", "4999|100|70|20|5.000|7", {"1403/03/01|2|-"}, {"1403/06/30|9|2", "1403/06/30|9|2"}},
      {"a title's kind changed", "UPDATE tbl_FactorKind SET FactorKind = 12 WHERE Code = 2",
       "500|0|0|0|1.000|4", "4999|100|70|20|5.000|7", {"1403/03/01|12|-"}, {"1403/06/30|9|2", "1403/06/30|9|2"}},
      {"the first row with a cost centre deleted", "DELETE FROM tbl_Factor_Detail WHERE FactorID = 9002 AND CostCode = 7",
       "500|0|0|0|1.000|4", "3000|100|70|20|3.000|-", {"1403/03/01|12|-"}, {"1403/06/30|9|2"}},
      {"every row of an invoice deleted", "DELETE FROM tbl_Factor_Detail WHERE FactorID = 9001", "0|0|0|0|0.000|-",
       "3000|100|70|20|3.000|-", {}, {"1403/06/30|9|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(c.sql);
    EXPECT_EQ(sums("9001"), c.sums9001);
    EXPECT_EQ(sums("9002"), c.sums9002);
    EXPECT_EQ(rowDates("9001"), c.dates9001);
    EXPECT_EQ(rowDates("9002"), c.dates9002);
  }
  // a header deleted with its rows leaves nothing behind
  exec("DELETE FROM tbl_Factor_Header WHERE FactorID IN (9001, 9002)");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail WHERE FactorID IN (9001, 9002)"), "0");
}

}  // namespace
