// Times the invoice list and the goods stock card on a company filled by
// bench_ledger_generate (with its goods catalog), after adding N invoices with
// R rows each (default 100,000 and 10: a million rows), half of them sales of
// one title, and every invoice's first row on one busy goods item (N
// movements). Each figure is the window's first screen: the list read and the
// rows the grid shows around its current (last) row.
//   bench_factorlist --conn DIR/conn.env --database NAME [--invoices N] [--rows R] [--repeat 3]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchArgs.h"
#include "BenchConnection.h"
#include "BenchInvoices.h"
#include "BenchTiming.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "factorlist/TFactoreList.h"
#include "factorlist/TfrmFactorr_List.h"
#include "forms/TPagedListModel.h"
#include "kardex/TKardexGoodsPerson.h"
#include "kardex/TfrmKardexGoodsPerson.h"
#include "lookups/TMainMethods.h"

namespace {


// The rows a screen shows above the last one, read as the grid paints them.
void readScreen(const TPagedListModel* m, const QString& field) {
  for (int r = std::max(0, m->rowCount() - 30); r < m->rowCount(); ++r) (void)m->Field(r, field);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::InvoiceArgs opt;
  opt.invoices = 100000;
  opt.rowsPer = 10;
  if (!bench::ReadInvoiceArgsOrUsage(app.arguments(), "bench_factorlist", &opt)) return 2;
  bench::FigureTable figures(opt.repeat);
  const auto measure = [&](const QString& name, const std::function<long()>& body) { figures.measure(name, body); };
  figures.target("invoice list, amount range, within 1.5× of the reference",
                 {"invoice list, one title, amount range"}, 1.5);
  figures.target("goods card first screen within 1.5× of the reference", {"goods card, one item"}, 1.5);
  TDMMain dm;
  if (const int rc = bench::OpenCompany(opt.connFile, opt.database, dm)) return rc;
  dm.sFinancialYear_Code = "1";
  TMainMethods methods;
  TADO& ado = dm.MainADOFun;
  TADOConnection& conn = dm.MainADOConnection;

  QElapsedTimer gen;
  gen.start();
  const SqlParams np{{"n", qlonglong(opt.invoices)}, {"r", qlonglong(opt.rowsPer)}};
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 800000000", conn);
  ado.ExecuteSQLCmd("INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode) VALUES ('BUSY', 'کالای پرگردش', 1, 1) "
                    "ON CONFLICT (Code) DO NOTHING",
                    conn);
  // odd invoices are sales (title 1) to 600 parties, even ones purchases (title 2),
  // dated over the twelve months of 1405, a common year (Esfand has 29 days)
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
      "Hesab_T1, Hesab_T2, TotalDiscont, UserID_REG) "
      "SELECT 800000000 + g, 1, 800000000 + g, '1405/' || lpad((((g - 1) * 12 / :n::bigint) + 1)::text, 2, '0') || '/' || "
      "lpad(((g % 28) + 1)::text, 2, '0'), CASE WHEN g % 2 = 1 THEN 1 ELSE 2 END, 0, 0, 0, g % 600, 0, 1 "
      "FROM generate_series(1, :n::bigint) AS g",
      conn, np);
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price, "
      "GoodsDiscont, TAXGoods) "
      "WITH K AS MATERIALIZED (SELECT row_number() OVER (ORDER BY Code) - 1 AS n, Code FROM tbl_Goods "
      "WHERE COALESCE(IsService, 0) = 0 AND Code <> 'BUSY'), N AS (SELECT count(*) AS c FROM K) "
      "SELECT 800000000 + g, 1, 1 + (g + r) % 2, 0, CASE WHEN r = 1 THEN 'BUSY' ELSE K.Code END, "
      "CASE WHEN g % 2 = 1 THEN 2 ELSE 1 END, 1 + r % 5, 1000 + g % 500, 0, 0 "
      "FROM generate_series(1, :n::bigint) AS g CROSS JOIN generate_series(1, :r::bigint) AS r CROSS JOIN N "
      "JOIN K ON K.n = (g * :r::bigint + r) % N.c",
      conn, np);
  bench::SettleInvoiceTables(ado, conn);
  TADOQuery count;
  ado.FillADOQuery(count, "SELECT count(*) AS c FROM tbl_Factor_Detail", conn);
  std::fprintf(stderr, "invoice list and stock cards: %ld invoices, %s invoice rows (made in %.1f s)\n", opt.invoices,
               qPrintable(count.FieldByName("c").AsString()), double(gen.elapsed()) / 1000.0);

  const QString loadBefore = bench::LoadAverage();
  measure(bench::kStockReferenceName, [&] {
    TADOQuery q;
    ado.FillADOQuery(q, bench::kStockReferenceSql, conn, SqlParams{{"YearCode", 1}});
    return long(q.RecordCount());
  });
  TData list;
  list[dkYearCode] = "1";
  list[dkTitleCode] = "1";
  list[dkTitleName] = "فروش";
  list[dkSFactDate] = "1405/01/01";
  list[dkEFactDate] = "1405/12/29";
  list[dkSFactNum] = "0";
  list[dkEFactNum] = "0";
  measure("invoice list, one title, first screen", [&] {
    TFactoreList l(nullptr, &dm);
    l.SetValues(list);
    l.OpenList(false);
    l.FData = list;
    l.FillADOQuery();
    readScreen(l.FForm_FactoreList->Model, "Net_Factor");
    return long(l.FForm_FactoreList->Model->rowCount());
  });
  measure("invoice list, one title, amount range (keys from the view)", [&] {
    TFactoreList l(nullptr, &dm);
    l.SetValues(list);
    l.OpenList(false);
    l.FData = list;
    l.FData[dkSMoney] = "1";
    l.FData[dkEMoney] = "999999999999";
    l.FillADOQuery();
    readScreen(l.FForm_FactoreList->Model, "Net_Factor");
    return long(l.FForm_FactoreList->Model->rowCount());
  });

  TData goods;
  goods[dkYearCode] = "1";
  goods[dkGoodsCode] = "BUSY";
  goods[dkGoodsName] = "کالای پرگردش";
  goods[dkStoreCode] = "0";
  goods[dkSFactDate] = "1405/01/01";
  goods[dkEFactDate] = "1405/12/29";
  measure("goods card, one item of N movements, first screen", [&] {
    TKardexGoodsPerson c(nullptr, &dm);
    c.OpenKardex(kkGoods, &goods);
    readScreen(c.frmKardex->Model, "Mondeh");
    return long(c.frmKardex->Model->rowCount());
  });
  goods[dkSFactDate] = "1405/07/01";
  measure("goods card, second half of the year (brought forward)", [&] {
    TKardexGoodsPerson c(nullptr, &dm);
    c.OpenKardex(kkGoods, &goods);
    readScreen(c.frmKardex->Model, "Mondeh");
    return long(c.frmKardex->Model->rowCount());
  });
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 800000000", conn);
  ado.ExecuteSQLCmd("DELETE FROM tbl_Goods WHERE Code = 'BUSY'", conn);
  std::printf("\ninvoice list and goods card: load average %s before, %s after (1, 5, 15 min)\n", qPrintable(loadBefore),
              qPrintable(bench::LoadAverage()));
  figures.print();
  return 0;
}
