// Times the goods builder of the management report builder over a million
// invoice rows on a company filled by bench_ledger_generate (with its goods
// catalog): the statement the builder composes for the seeded ticks, for the
// base columns alone and for every column (last prices and per-store stock
// included), every row read into a dataset as the window reads them.
//   bench_report_creator --conn DIR/conn.env --database NAME [--invoices N] [--rows R] [--repeat 3]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchArgs.h"
#include "BenchConnection.h"
#include "BenchInvoices.h"
#include "BenchTiming.h"
#include "creator/TReportCreator.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "tools/TfrmFilterChoosColumn.h"

namespace {

bool g_explain = false;

}  // namespace

int main(int argc, char** argv) {
  // the column chooser is a window: it holds the ticked rows the statement is made from
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::InvoiceArgs opt;
  if (!bench::ReadInvoiceArgsOrUsage(app.arguments(), "bench_report_creator", &opt, true)) return 2;
  g_explain = opt.explain;
  bench::FigureTable figures(opt.repeat);
  const auto measure = [&](const QString& name, const std::function<long()>& body) { figures.measure(name, body); };
  figures.target("goods builder, every column and every store, within 2.5× of the reference",
                 {"goods builder, every column and every store"}, 2.5);
  TDMMain dm;
  if (const int rc = bench::OpenCompany(opt.connFile, opt.database, dm)) return rc;
  TADO& ado = dm.MainADOFun;
  TADOConnection& conn = dm.MainADOConnection;
  dm.sFinancialYear_Code = QStringLiteral("1");

  // The same invoices as the inventory benchmark: a third purchases, the rest
  // sales, over the year, rows spread over the catalog and two stores.
  QElapsedTimer gen;
  gen.start();
  const QString rowsMade = bench::AddStockInvoices(ado, conn, opt.invoices, opt.rowsPer);
  std::fprintf(stderr, "report builder: %s invoice rows (made in %.1f s)\n",
               qPrintable(rowsMade), double(gen.elapsed()) / 1000.0);

  TReportCreator creator(nullptr, &dm);
  creator.FType = rctFactorGoods;
  creator.FData[dkYearCode] = QStringLiteral("1");
  creator.SyncStoreHouses();
  creator.FForm_ChooseColumn_Filter = new TfrmFilterChoosColumn;
  TADOQuery saved;
  ado.FillADOQuery(saved, "SELECT FieldName, Tik FROM tbl_ReportCreatorFields WHERE ReportType = 1", conn);
  const auto tickOnly = [&](const QString& where) {
    ado.ExecuteSQLCmd("UPDATE tbl_ReportCreatorFields SET Tik = CASE WHEN " + where + " THEN 1 ELSE 0 END "
                      "WHERE ReportType = 1",
                      conn);
    creator.FForm_ChooseColumn_Filter->OpenColumns(conn, 1);
  };
  const auto builder = [&] {
    const TSQLStatement st = creator.BuildStatement();
    if (g_explain) {
      static QSet<QString> shown;  // each statement's plan once
      if (!shown.contains(st.sql)) {
        shown.insert(st.sql);
        TADOQuery plan;
        ado.FillADOQuery(plan, "EXPLAIN (ANALYZE, BUFFERS) " + st.sql, conn, st.params);
        for (int r = 0; r < plan.RecordCount(); ++r) std::fprintf(stderr, "%s\n", qPrintable(plan.Value(r, 0).toString()));
      }
    }
    TADOQuery q;
    ado.FillADOQuery(q, st.sql, conn, st.params);
    return long(q.RecordCount());
  };

  const QString loadBefore = bench::LoadAverage();
  measure(bench::kStockReferenceName, [&] {
    TADOQuery q;
    ado.FillADOQuery(q, bench::kStockReferenceSql, conn, SqlParams{{"YearCode", 1}});
    return long(q.RecordCount());
  });
  tickOnly("FieldName IN ('GoodsCode', 'GoodsName', 'Unit1Name', 'SUM_AfterDis_Sale', 'SUM_AfterDis_Purchase', "
           "'Total_Mojody')");
  measure("goods builder, the seeded ticks (sums and stock)", builder);
  tickOnly("IsStore = 0 AND FieldName NOT LIKE 'SUM%' AND FieldName NOT LIKE 'Total%' AND FieldName NOT LIKE 'Last%'");
  measure("goods builder, every base column, no sums", builder);
  tickOnly("true");
  measure("goods builder, every column and every store", builder);
  // put the ticks back and the invoices away
  for (saved.First(); !saved.Eof(); saved.Next())
    ado.ExecuteSQLCmd("UPDATE tbl_ReportCreatorFields SET Tik = :t WHERE ReportType = 1 AND FieldName = :f", conn,
                      SqlParams{{"t", saved.FieldByName("Tik").AsInteger()}, {"f", saved.FieldByName("FieldName").AsString()}});
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 900000000", conn);
  std::printf("\nload average %s before, %s after (1, 5, 15 min)\n", qPrintable(loadBefore),
              qPrintable(bench::LoadAverage()));
  figures.print();
  return 0;
}
