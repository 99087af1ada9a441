// Times the sales reports and the year-comparison chart over a million
// invoice rows in two years, on a company filled by bench_ledger_generate (its
// goods catalog and parties): the grids of kinds 12, 17 and 23 as the report
// window sends them, and the chart worker of kind 12 ticking both years (the
// query over every year on its own connection, the series and the page).
//   bench_sales_chart --conn DIR/conn.env --database NAME [--invoices N] [--rows R] [--repeat 3]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchArgs.h"
#include "BenchConnection.h"
#include "BenchInvoices.h"
#include "BenchTiming.h"
#include "chart/TChart.h"
#include "chart/TThreadFillChart.h"
#include "db/TADO.h"
#include "db/TDMMain.h"

namespace {


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::InvoiceArgs opt;
  if (!bench::ReadInvoiceArgsOrUsage(app.arguments(), "bench_sales_chart", &opt)) return 2;
  bench::FigureTable figures(opt.repeat);
  const auto measure = [&](const QString& name, const std::function<long()>& body) { figures.measure(name, body); };
  figures.target("kind 12 chart over two years within 3× of the reference", {"kind 12 chart"}, 3.0);
  TDMMain dm;
  // A non-zero code ends the run here with that same code, before any invoice is written.
  if (const int rc = bench::OpenCompany(opt.connFile, opt.database, dm)) return rc;
  TADO& ado = dm.MainADOFun;
  TADOConnection& conn = dm.MainADOConnection;

  // Half the invoices in each of two years: a third purchases, the rest sales,
  // to the generated parties, rows spread over the goods catalog.
  QElapsedTimer gen;
  gen.start();
  // Both inserts get the same two values: the header insert uses only n, the detail insert uses n
  // and r.
  const SqlParams np{{"n", qlonglong(opt.invoices)}, {"r", qlonglong(opt.rowsPer)}};
  // Clears invoices that an interrupted run may have left, since the closing delete comes at the
  // end of main. The generated numbers start at 910000001, so the bound covers every one of them.
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 910000000", conn);
  // Odd values of g below go to year 2, so its row has to exist first. A year 2 that is already
  // there is kept as it is.
  ado.ExecuteSQLCmd("INSERT INTO tbl_FinancialYears (Code, YearName, Title) VALUES (2, 1406, 'سال مالی 1406') "
                    "ON CONFLICT (Code) DO NOTHING",
                    conn);
  // g = 5 gives invoice 910000005 in year 2, dated 1406/06/06, with TitleCode 1, a discount of 500
  // and party number 5 % c; g = 6 gets TitleCode 2. Days stop at 28, so they fit every month. When
  // the view yields no party, GREATEST keeps the modulo from dividing by zero, and the LEFT JOIN
  // with COALESCE still writes the invoice, to account 103, 1, 0, 0.
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
      "Hesab_T1, Hesab_T2, TotalDiscont, UserID_REG) "
      "WITH P AS MATERIALIZED (SELECT row_number() OVER (ORDER BY Kol, Moeen, FirstTafsili, SecondTafsili) - 1 AS n, "
      "Kol, Moeen, FirstTafsili, SecondTafsili FROM VW_HCode WHERE SecondTafsili <> 0 LIMIT 2000), "
      "N AS (SELECT GREATEST(count(*), 1) AS c FROM P) "
      "SELECT 910000000 + g, 1 + g % 2, 910000000 + g, (1405 + g % 2) || '/' || lpad(((g % 12) + 1)::text, 2, '0') "
      "|| '/' || lpad(((g % 28) + 1)::text, 2, '0'), CASE WHEN g % 3 = 0 THEN 2 ELSE 1 END, COALESCE(P.Kol, 103), "
      "COALESCE(P.Moeen, 1), COALESCE(P.FirstTafsili, 0), COALESCE(P.SecondTafsili, 0), g % 7 * 100, 1 "
      "FROM generate_series(1, :n::bigint) AS g CROSS JOIN N LEFT JOIN P ON P.n = g % N.c",
      conn, np);
  // The id and year repeat the header's expressions, and IO tests g % 3 as TitleCode does, so the
  // rows agree with their invoice; change them together. With :r = 3, the row g = 5, r = 2 takes
  // goods number 17 % c, store 2, IO 2, quantity 3, price 1005, discount 20 and tax 0. g * :r + r
  // runs on without gaps from invoice to invoice, so the rows walk through the catalog and wrap
  // round.
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price, "
      "GoodsDiscont, TAXGoods) "
      "WITH K AS MATERIALIZED (SELECT row_number() OVER (ORDER BY Code) - 1 AS n, Code FROM tbl_Goods "
      "WHERE COALESCE(IsService, 0) = 0), N AS (SELECT count(*) AS c FROM K) "
      "SELECT 910000000 + g, 1 + g % 2, 1 + (g + r) % 2, 0, K.Code, CASE WHEN g % 3 = 0 THEN 1 ELSE 2 END, 1 + r % 5, "
      "1000 + g % 500, r % 3 * 10, r % 2 * 90 "
      "FROM generate_series(1, :n::bigint) AS g CROSS JOIN generate_series(1, :r::bigint) AS r CROSS JOIN N "
      "JOIN K ON K.n = (g * :r::bigint + r) % N.c",
      conn, np);
  bench::SettleInvoiceTables(ado, conn);
  TADOQuery count;
  ado.FillADOQuery(count, "SELECT count(*) AS c FROM tbl_Factor_Detail", conn);
  // The time covers everything since gen.start(): the delete, the inserts, the settling call and
  // this count.
  std::fprintf(stderr, "sales reports and chart: %s invoice rows in two years (made in %.1f s)\n",
               qPrintable(count.FieldByName("c").AsString()), double(gen.elapsed()) / 1000.0);

  // Ends in an open WHERE (1=1) and a trailing space so the grid can append its ORDER BY; the
  // chart worker gets it without one.
  const QString kind12 =
      "SELECT ID, GoodsCode, GoodsName, SumTedad, UnitName, SumTedadFari, UnitNameFari, SumTaxGoods, SumTotalDiscount, "
      "SumTotal_AfterDisTax, RecType, YearCode FROM FUN_SAL_Forosh_Kharid_etc_Goods (:YearCode::bigint, "
      ":SFactDate::varchar, :EFactDate::varchar, :SFactNum::bigint, :EFactNum::bigint, :HesabKCode::bigint, "
      ":HesabMCode::bigint, :HesabT1Code::bigint, :HesabT2Code::bigint, :G1Code::bigint, :G2Code::bigint, "
      ":G3Code::bigint, :StoreCode::bigint, :TitleCode::bigint, :Chk1::integer) WHERE (1=1) ";
  // Has no YearCode: each use copies the set and adds its own, 1 for the grid and 0 for the chart.
  // TitleCode 1 is what the insert gave the invoices whose g is not divisible by 3.
  SqlParams args12{{"SFactDate", QString()}, {"EFactDate", QString()}, {"SFactNum", 0},   {"EFactNum", 0},
                   {"HesabKCode", 0},        {"HesabMCode", 0},        {"HesabT1Code", 0}, {"HesabT2Code", 0},
                   {"G1Code", 0},            {"G2Code", 0},            {"G3Code", 0},      {"StoreCode", 0},
                   {"TitleCode", 1},         {"Chk1", 0}};
  // Builds a body for measure. The closure keeps its own copies of sql and params, so it does not
  // lean on the temporaries handed to grid, while ado and conn refer into dm, which lives until
  // main returns. A new query is opened on each run, and its row count is the result.
  const auto grid = [&](const QString& sql, const SqlParams& params) {
    return [&, sql, params] {
      TADOQuery q;
      ado.FillADOQuery(q, sql, conn, params);
      return long(q.RecordCount());
    };
  };
  // Read after the filling, so load caused by making the rows is part of the "before" figure.
  const QString loadBefore = bench::LoadAverage();
  measure(bench::kStockReferenceName, grid(bench::kStockReferenceSql, SqlParams{{"YearCode", 1}}));
  SqlParams year1 = args12;
  year1.add("YearCode", 1);
  measure("kind 12 sales per goods, one year", grid(kind12 + "ORDER BY RecType, SumTotal_AfterDisTax DESC, ID", year1));
  measure("kind 17 net sales per party, one year",
          grid("SELECT * FROM FUN_SAL_NetSaleFactorPeople (:YearCode::bigint, '', '', 0, 0, 0, 0) WHERE (1=1) "
               "ORDER BY RecType, ID",
               SqlParams{{"YearCode", 1}}));
  measure("kind 23 daily sales with settlements, one year",
          grid("SELECT * FROM FUN_SAL_RizForosh_Rozaneh (:YearCode::bigint, 1, '', '', 0) WHERE (1=1) "
               "ORDER BY RecType, ID",
               SqlParams{{"YearCode", 1}}));

  // The chart of kind 12 over both years: the worker as the window runs it.
  SqlParams all = args12;
  all.add("YearCode", 0);
  TChart model("GoodsName", "کالـاهـا", "SumTedad", "جمع تعداد");
  QList<TChartYear> years;
  TADOQuery y;
  ado.FillADOQuery(y, "SELECT Code, YearName, Title FROM tbl_FinancialYears ORDER BY Code", conn);
  // Every year in the table is listed, but only codes up to 2, the two that were filled, are
  // ticked.
  for (y.First(); !y.Eof(); y.Next())
    years << TChartYear{y.FieldByName("Code").AsInteger(), y.FieldByName("YearName").AsInteger(),
                        y.FieldByName("Title").AsString(), y.FieldByName("Code").AsInteger() <= 2};
  const QString templates = QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/");
  measure("kind 12 chart over two years (worker: query, series, page)", [&] {
    // Built inside the timed body, so each run pays for a new thread. It is given the connection's
    // parameters rather than conn, as it works on a connection of its own.
    TThreadFillChart worker(years, false, conn.params(), templates, TSQLStatement{kind12, all}, model);
    QString message;
    // Connected without a context object, the lambda runs directly in the thread that emits, so
    // message is read only after wait() has returned.
    QObject::connect(&worker, &TThreadFillChart::Message, [&](const QString& m) { message = m; });
    worker.start();
    worker.wait();
    if (!message.isEmpty()) std::fprintf(stderr, "  chart: %s\n", qPrintable(message));
    auto chart = worker.TakeChart();
    // The result is labels times series: 50 labels in 2 series count as 100.
    return long(chart->FChartLabel.size() * chart->FChartDataSet.size());
  });
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 910000000", conn);
  std::printf("\nsales reports and chart: load average %s before, %s after (1, 5, 15 min)\n", qPrintable(loadBefore),
              qPrintable(bench::LoadAverage()));
  figures.print();
  return 0;
}
