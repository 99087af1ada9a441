// An invoice header keeps the sums of its rows and each row its invoice's
// date, title kind and destination store (the invoice list filters by amount,
// the goods card reads an item's rows by date, without summing or joining). Checked here on the invoice save
// and on direct writes of rows and headers; the suites' fixture checks both
// after every other test too.
#include "SalesFixture.h"
#include "db/TADO.h"
#include "db/Transaction.h"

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
  // What of an invoice differs from what it copies: "sums" when the header's
  // are not its rows', and each row whose date, kind or destination store is
  // not its header's and title's.
  QStringList differing(qint64 id) {
    return rows("SELECT 'sums ' || " + sumsOf("H") + " || ' <> ' || " + sumsOf("S") +
                    " FROM tbl_Factor_Header AS H CROSS JOIN LATERAL ("
                    "SELECT COALESCE(SUM(trunc(D.Tedad * D.Price)), 0) AS Rows_BefDis, "
                    "COALESCE(SUM(D.GoodsDiscont), 0) AS Rows_Dis, COALESCE(SUM(D.TAXGoods + D.OtherTAX), 0) AS Rows_Tax, "
                    "COALESCE(SUM(D.OtherTAX), 0) AS Rows_OtherTax, COALESCE(SUM(D.Tedad), 0) AS Rows_Tedad, "
                    "(array_agg(D.CostCode ORDER BY D.ID) FILTER (WHERE D.CostCode IS NOT NULL))[1] AS Rows_CostCode "
                    "FROM tbl_Factor_Detail AS D WHERE D.FactorID = H.FactorID) AS S "
                    "WHERE H.FactorID = :i AND " + sumsOf("H") + " <> " + sumsOf("S") +
                    " UNION ALL SELECT 'row ' || D.ID || ': ' || COALESCE(D.Factor_Date, '-') || '|' || "
                    "COALESCE(D.Factor_Kind::text, '-') FROM tbl_Factor_Detail AS D "
                    "JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID "
                    "LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode WHERE D.FactorID = :i "
                    "AND (D.Factor_Date, D.Factor_Kind, D.Factor_StoreMaghsad) "
                    "IS DISTINCT FROM (H.Factor_Date, K.FactorKind, H.StoreMaghsad)",
                {{"i", id}});
  }
  static QString sumsOf(const char* t) {
    return QStringLiteral("concat_ws('|', %1.Rows_BefDis, %1.Rows_Dis, %1.Rows_Tax, %1.Rows_OtherTax, "
                          "%1.Rows_Tedad::numeric(18,3), %1.Rows_CostCode)")
        .arg(QLatin1String(t));
  }
  // A row of goods 1001 straight into the table (cost centre 0: none).
  static QString addRow(const char* tedad, const char* price, int cost = 0) {
    return QStringLiteral("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, "
                          "Tedad, Price) VALUES (:id, 1, 1, NULLIF(%3, 0), '1001', 1, %1, %2)")
        .arg(QLatin1String(tedad), QLatin1String(price))
        .arg(cost);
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

// Two computers write one invoice at once: this one holds its transaction
// open with its statements done while the other writes in a transaction of its
// own, then commits. The other waits and goes through (at a stricter isolation
// level it may be refused instead); either way the header's sums are its rows'
// and every row has the header's date and its title's kind.
TEST_F(InvoiceKeptTest, TwoComputersWritingOneInvoiceAtOnceKeepItsSumsAndDates) {
  const QString redate = "UPDATE tbl_Factor_Header SET Factor_Date = '1403/04/01' WHERE FactorID = :id";
  struct Case {
    const char* what;
    QStringList here;   // this computer's statements, committed after the other has tried
    QStringList there;  // the other computer's, in one transaction
    bool refused;       // the other is refused (it could not see what this one committed)
  };
  const std::vector<Case> cases = {
      {"both add rows", {addRow("2", "1000"), addRow("1", "250", 7)}, {addRow("3", "1000")}, false},
      {"one edits a row's quantity and price, the other adds one",
       {"UPDATE tbl_Factor_Detail SET Tedad = 5, Price = 333 WHERE FactorID = :id"}, {addRow("3", "1000")}, false},
      {"one removes the rows, the other adds one", {"DELETE FROM tbl_Factor_Detail WHERE FactorID = :id"},
       {addRow("3", "1000", 5)}, false},
      {"one adds rows, the other edits them",
       {addRow("2", "1000")}, {"UPDATE tbl_Factor_Detail SET Tedad = Tedad + 1 WHERE FactorID = :id"}, false},
      {"one re-dates the invoice, the other adds a row", {redate}, {addRow("3", "1000")}, false},
      {"one adds a row, the other re-dates the invoice", {addRow("3", "1000")}, {redate}, false},
      {"one adds a row that changes no sum, the other re-dates the invoice at repeatable read",
       {addRow("0", "0")},
       {"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", "SELECT count(*) FROM tbl_Factor_Header", redate}, true},
      {"one adds a row, the other sets the sums itself",
       {addRow("3", "1000")}, {"UPDATE tbl_Factor_Header SET Rows_BefDis = 1, Rows_Tedad = 1 WHERE FactorID = :id"},
       false},
      {"one gives the invoice's title another kind, the other adds a row",
       {"UPDATE tbl_FactorKind SET FactorKind = 12 WHERE Code = 2"}, {addRow("3", "1000")}, false},
      {"one adds a row, the other gives the invoice's title another kind",
       {addRow("3", "1000")}, {"UPDATE tbl_FactorKind SET FactorKind = 2 WHERE Code = 2"}, false},
  };
  qint64 id = 9100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    header(id, id, "1403/03/01");
    const SqlParams p = {{"id", id}};
    exec(addRow("1", "500", 4), p);
    TTransaction tr(*fixture);
    for (const QString& sql : c.here) exec(sql, p);
    const OtherComputer other = anotherComputer(
        [&](TADOConnection& conn) {
          TTransaction theirs(conn);
          for (const QString& sql : c.there) TADO().ExecuteSQLCmd(sql, conn, p);
          theirs.Commit();
        },
        [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the other computer did not wait";
    EXPECT_EQ(other.error.isEmpty(), !c.refused) << other.error.toStdString();
    EXPECT_EQ(differing(id).join('\n').toStdString(), "");
  }
}

// A value a writer gives for a kept sum is replaced by the rows' (a new header
// has none yet), and rows emptied all at once leave every header at zero.
TEST_F(InvoiceKeptTest, SumsAWriterGivesAndRowsEmptiedAtOnceAreTheRows) {
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2, Rows_BefDis, Rows_Dis, Rows_Tax, Rows_OtherTax, Rows_Tedad, Rows_CostCode) "
       "VALUES (9001, 1, 9001, '1403/03/01', 2, 103, 1, 1, 1, 999, 9, 9, 9, 5, 3)");
  EXPECT_EQ(sums("9001"), "0|0|0|0|0.000|-");
  exec(addRow("2", "1000", 4), {{"id", 9001}});
  exec("UPDATE tbl_Factor_Header SET Rows_BefDis = 1, Rows_CostCode = 9, FactorComment = 'دستی' WHERE FactorID = 9001");
  EXPECT_EQ(sums("9001"), "2000|0|0|0|2.000|4");
  EXPECT_EQ(value("SELECT FactorComment FROM tbl_Factor_Header WHERE FactorID = 9001"), "دستی");

  put({{"1001", "2", "150000"}});
  save(Header{});
  ASSERT_NE(value("SELECT count(*) FROM tbl_Factor_Header WHERE Rows_Tedad <> 0"), "0");
  exec("TRUNCATE tbl_Factor_Detail");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE (Rows_BefDis, Rows_Dis, Rows_Tax, Rows_OtherTax, "
                  "Rows_Tedad, Rows_CostCode) IS DISTINCT FROM (0, 0, 0, 0, 0, NULL)"),
            "0");
}

// Each column the sums read, changed alone on a row, moves its invoice's sums;
// a change that leaves every sum as it was (a comment, a gold wage, a price
// whose amount stays the same whole Rials) does not write the header.
TEST_F(InvoiceKeptTest, EachColumnTheSumsReadMovesThemAloneAndNothingElseWritesTheHeader) {
  header(9001, 9001, "1403/03/01");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price, "
       "GoodsDiscont, TAXGoods, OtherTAX) VALUES (9001, 1, 1, 4, '1001', 1, 0.5, 1000, 10, 5, 3)");
  ASSERT_EQ(sums("9001"), "500|10|8|3|0.500|4");
  const QString written = "SELECT xmin::text FROM tbl_Factor_Header WHERE FactorID = 9001";
  struct Case {
    const char* change;
    const char* sums;  // empty: the header is not written
  } cases[] = {
      {"Tedad = 2", "2000|10|8|3|2.000|4"},
      {"Price = 1500", "3000|10|8|3|2.000|4"},
      {"GoodsDiscont = 20", "3000|20|8|3|2.000|4"},
      {"TAXGoods = 7", "3000|20|10|3|2.000|4"},
      {"OtherTAX = 1", "3000|20|8|1|2.000|4"},
      {"CostCode = 6", "3000|20|8|1|2.000|6"},
      {"GoodsComment = 'شرح', GOLD_Ojrat = 100", ""},
      {"Tedad = 0.5, Price = 1000", "500|20|8|1|0.500|6"},
      {"Price = 1000.01", ""},  // trunc(0.5 x 1,000.01) is still 500
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const QString before = value(written);
    exec(QStringLiteral("UPDATE tbl_Factor_Detail SET %1 WHERE FactorID = 9001").arg(QLatin1String(c.change)));
    if (*c.sums) {
      EXPECT_EQ(sums("9001"), c.sums);
    } else {
      EXPECT_EQ(value(written), before);
    }
    EXPECT_EQ(differing(9001), QStringList());
  }
}

// One statement writes rows of thousands of invoices (an import, a benchmark's
// set-up) on a session that had already summed a few headers while the rows
// table was analysed empty (a new company, a restored one): the invoices are
// summed in one pass, not each over the whole table, so the statement ends in
// a few seconds (it ran for minutes when each header's sum kept the plan made
// for the empty table) and every header holds its rows' sums.
TEST_F(InvoiceKeptTest, AStatementOverThousandsOfInvoicesSumsThemInOnePass) {
  exec("DELETE FROM tbl_Factor_Header");
  exec("ANALYZE tbl_Factor_Detail");
  exec("ANALYZE tbl_Factor_Header");
  for (int i = 1; i <= 10; ++i) header(8000 + i, 8000 + i, "1403/03/01");
  exec("DO $$ BEGIN FOR i IN 1..10 LOOP UPDATE tbl_Factor_Header SET Rows_Tedad = 0 WHERE FactorID = 8000 + i; "
       "END LOOP; END $$");
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) SELECT 900000000 + g, 1, 900000000 + g, '1403/04/01', 2, 103, 1, 1, 1 "
       "FROM generate_series(1, 10000) AS g");
  exec("SET statement_timeout = '30s'");
  const QString error = testsupport::tryExec(
      *fixture,
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
      "SELECT 900000000 + g, 1, 1, NULLIF(r % 2, 0), CASE WHEN r % 2 = 0 THEN '1001' ELSE '1002' END, 1, r, 1000 "
      "FROM generate_series(1, 10000) AS g CROSS JOIN generate_series(1, 4) AS r");
  exec("RESET statement_timeout");
  ASSERT_EQ(error.toStdString(), "");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE FactorID > 900000000 AND (Rows_BefDis, Rows_Tedad, "
                  "Rows_CostCode) IS DISTINCT FROM (10000, 10, 1)"),
            "0");
  exec("DELETE FROM tbl_Factor_Header WHERE FactorID > 900000000");
}


// A session wrote a few invoices while the invoice tables were vacuumed empty
// (a company emptied, a restored one, a benchmark that had just removed its
// million rows), so it planned each look-up it runs once per row for a table
// of a page: the row's header (its trigger and the foreign key check), a
// re-dated header's rows, a removed header's rows. Then thousands come in and
// go in single statements: each look-up reads the few entries of its key,
// not the whole table again for every row (millions of rows read here, and
// twenty minutes for a million rows after fifty thousand headers).
TEST_F(InvoiceKeptTest, LookUpsPlannedWhileTheTablesWereEmptyReadByKeyOnceTheyGrow) {
  exec("DELETE FROM tbl_Factor_Header");
  exec("VACUUM ANALYZE tbl_Factor_Header");
  exec("VACUUM ANALYZE tbl_Factor_Detail");
  const auto invoices = [&](int first, int count) {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2) SELECT g, 1, g, '1403/04/01', 2, 103, 1, 1, 1 FROM generate_series(:f::bigint, :l::bigint) AS g",
         {{"f", first}, {"l", first + count - 1}});
  };
  const QString addRows =
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
      "SELECT g, 1, 1, 0, CASE WHEN r = 1 THEN '1001' ELSE '1002' END, 1, r, 1000 "
      "FROM generate_series(:f::bigint, :l::bigint) AS g CROSS JOIN generate_series(1, 2) AS r";
  const QString redate = "UPDATE tbl_Factor_Header SET Factor_Date = '1403/05/01' WHERE FactorID BETWEEN :f::bigint AND :l::bigint";
  const QString remove = "DELETE FROM tbl_Factor_Header WHERE FactorID BETWEEN :f::bigint AND :l::bigint";
  // ten invoices written, re-dated and removed while the tables are a page
  invoices(8001, 10);
  for (const QString& sql : {addRows, redate, remove}) exec(sql, {{"f", 8001}, {"l", 8010}});

  invoices(900001, 2000);
  struct Case {
    const char* what;
    QString sql;
    const char* read;  // the table each row looks up
  };
  const std::vector<Case> cases = {
      {"4,000 rows of 2,000 new invoices", addRows, "tbl_Factor_Header"},
      {"the 2,000 invoices re-dated", redate, "tbl_Factor_Detail"},
      {"the 2,000 invoices removed", remove, "tbl_Factor_Detail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTransaction tr(*fixture);
    exec(c.sql, {{"f", 900001}, {"l", 902000}});
    // the table's rows and index entries the statement read
    const qint64 read =
        value("SELECT pg_stat_get_xact_tuples_returned(:t::regclass) + (SELECT sum(pg_stat_get_xact_tuples_returned("
              "I.indexrelid)) FROM pg_index AS I WHERE I.indrelid = :t::regclass)",
              {{"t", c.read}})
            .toLongLong();
    tr.Commit();
    EXPECT_LT(read, 20000) << "rows of " << c.read << " read for 4,000 rows";
  }
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail"), "0");
}


// Two computers each bring in thousands of invoices at once, so each
// statement analyses the tables it doubled: the second never waits for the
// first's analysis (held to the end of its transaction), and both go through.
TEST_F(InvoiceKeptTest, TwoBulkWritersNeverWaitForEachOthersAnalysis) {
  const QString invoices =
      "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
      "Hesab_T1, Hesab_T2) SELECT g, 1, g, '1403/04/01', 2, 103, 1, 1, 1 FROM generate_series(:f::bigint, :l::bigint) AS g";
  const QString rows =
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
      "SELECT g, 1, 1, 0, '1001', 1, 2, 1000 FROM generate_series(:f::bigint, :l::bigint) AS g";
  const SqlParams mine = {{"f", 900001}, {"l", 903000}}, theirs = {{"f", 910001}, {"l", 913000}};
  TTransaction tr(*fixture);
  for (const QString& sql : {invoices, rows}) exec(sql, mine);
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) {
        TTransaction t(conn);
        for (const QString& sql : {invoices, rows}) TADO().ExecuteSQLCmd(sql, conn, theirs);
        t.Commit();
      },
      [&] { tr.Commit(); });
  EXPECT_TRUE(other.finishedBeforeRelease) << "the other computer waited";
  EXPECT_EQ(other.error.toStdString(), "");
  EXPECT_EQ(value("SELECT count(*) || '|' || sum(Rows_Tedad) FROM tbl_Factor_Header WHERE FactorID > 900000"),
            "6000|12000.000");
}

}  // namespace
