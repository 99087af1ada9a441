// Times the inventory reports over a million invoice rows on a company filled
// by bench_ledger_generate (with its goods catalog): the statements the report
// window runs for the quantity and value turnovers (kind 0), the stock value by each of
// the three valuations (kind 8) and the stock in store (kind 10), every row
// read into the window's dataset.
//   bench_inventory_reports --conn DIR/conn.env --database NAME [--invoices N] [--rows R] [--repeat 3]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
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


int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::InvoiceArgs opt;
  if (!bench::ReadInvoiceArgsOrUsage(app.arguments(), "bench_inventory_reports", &opt)) return 2;
  bench::FigureTable figures(opt.repeat);
  const auto measure = [&](const QString& name, const std::function<long()>& body) { figures.measure(name, body); };
  figures.target("kinds 0 (quantities), 8 last price, 8 periodic average and 10 within 2× of the reference",
                 {"kind 0 quantity", "kind 8 stock value, last price", "kind 8 stock value, periodic", "kind 10"}, 2.0);
  figures.target("kind 8 perpetual weighted average within 2.5× of the reference",
                 {"kind 8 stock value, perpetual"}, 2.5);
  figures.target("kind 0 value turnover (walked) within 3× of the reference", {"kind 0 value turnover"}, 3.0);
  TDMMain dm;
  if (const int rc = bench::OpenCompany(opt.connFile, opt.database, dm)) return rc;
  TADO& ado = dm.MainADOFun;
  TADOConnection& conn = dm.MainADOConnection;

  // The invoices: a third purchases, the rest sales, over the year, each with
  // its rows spread over the goods catalog and two stores.
  QElapsedTimer gen;
  gen.start();
  const QString rowsMade = bench::AddStockInvoices(ado, conn, opt.invoices, opt.rowsPer);
  std::fprintf(stderr, "inventory reports: %s invoice rows (made in %.1f s)\n",
               qPrintable(rowsMade), double(gen.elapsed()) / 1000.0);

  // The statements as the report window sends them (bound values, working year 1).
  const auto grid = [&](const QString& sql, const SqlParams& params) {
    return [&, sql, params] {
      TADOQuery q;
      ado.FillADOQuery(q, sql, conn, params);
      return long(q.RecordCount());
    };
  };
  const QString loadBefore = bench::LoadAverage();
  // The reference: the stock of every goods item in plain SQL, one grouped
  // pass over the invoice rows, every row read into a dataset.
  measure(bench::kStockReferenceName, grid(bench::kStockReferenceSql, SqlParams{{"YearCode", 1}}));
  const SqlParams base{{"YearCode", 1}, {"StoreCode", 0}, {"G1Code", 0}, {"G2Code", 0}, {"G3Code", 0}, {"Chk0", 0}};
  SqlParams turnover = base;
  turnover.add("SFactDate", QString()).add("EFactDate", QString());
  measure("kind 0 quantity turnover, every goods item",
          grid("SELECT ID, GoodsCode, GoodsName, UnitName, PreviousMondeh, Varedeh, Sadereh, Mondeh, RecType FROM "
               "FUN_INV_GardeshMojodyGoods_Tedad (:YearCode::bigint, :SFactDate::varchar, :EFactDate::varchar, "
               ":StoreCode::bigint, :G1Code::bigint, :G2Code::bigint, :G3Code::bigint, :Chk0::integer) WHERE (1=1) "
               "  ORDER BY RecType, GoodsCode",
               turnover));
  SqlParams fromDate = base;
  fromDate.add("SFactDate", QString("1405/07/01")).add("EFactDate", QString("1405/09/30"));
  measure("kind 0 quantity turnover, one season",
          grid("SELECT ID, GoodsCode, GoodsName, UnitName, PreviousMondeh, Varedeh, Sadereh, Mondeh, RecType FROM "
               "FUN_INV_GardeshMojodyGoods_Tedad (:YearCode::bigint, :SFactDate::varchar, :EFactDate::varchar, "
               ":StoreCode::bigint, :G1Code::bigint, :G2Code::bigint, :G3Code::bigint, :Chk0::integer) WHERE (1=1) "
               "  ORDER BY RecType, GoodsCode",
               fromDate));
  measure("kind 0 value turnover at the perpetual average, one season",
          grid("SELECT ID, GoodsCode, GoodsName, PreviousMondehTedad, PreviousMondehMoney, SumVaredehTedad, "
               "SumVaredehMoney, SumSaderehTedad, SumSaderehMoney, MondehTedad, MondehMoney,  RecType FROM "
               "FUN_INV_GardeshMojodyGoods_TedadRial (:YearCode::bigint, :SFactDate::varchar, :EFactDate::varchar, "
               ":StoreCode::bigint, :G1Code::bigint, :G2Code::bigint, :G3Code::bigint, :Chk0::integer) WHERE (1=1) "
               "  ORDER BY RecType,GoodsCode",
               fromDate));
  measure("kind 8 stock value, last price (the default)",
          grid("SELECT ID, GoodsCode, GoodsName, UnitName, Mojody, LastPrice, TotalMoney, RecType, YearCode FROM "
               "FUN_INV_MojodyRialy_LastPrice (:YearCode::bigint, :StoreCode::bigint, :G1Code::bigint, "
               ":G2Code::bigint, :G3Code::bigint, :Chk0::integer) WHERE (1=1)   ORDER BY RecType,GoodsCode",
               base));
  measure("kind 8 stock value, periodic weighted average",
          grid("SELECT ID, GoodsCode, GoodsName, UnitName, Mojody, Price_AVGMozonAdvary, TotalMoney, RecType, "
               "YearCode FROM FUN_INV_MojodyRialy_AVGAdvary (:YearCode::bigint, :StoreCode::bigint, :G1Code::bigint, "
               ":G2Code::bigint, :G3Code::bigint, :Chk0::integer) WHERE (1=1)   ORDER BY RecType,GoodsCode",
               base));
  // The first stock value at the perpetual average of a year makes the year's
  // states whole; every one after it reads them.
  measure("kind 8 perpetual average: the year's states made whole (its first report)", [&] {
    ado.ExecuteSQLCmd("DELETE FROM tbl_INV_AvgKeptYear WHERE YearCode = 1", conn);
    ado.ExecuteSQLCmd("SELECT FUN_INV_AvgKeepYear(1)", conn);
    return 0L;
  });
  SqlParams daemi = base;
  daemi.add("GoodsList", QStringList());
  const auto perpetual =
      grid("SELECT ID, GoodsCode, GoodsName, MojoodiTedad, AVGPrice, MojoodiPriceTotal, RecType, YearCode FROM "
           "SP_INV_MojodyRialy_AVGDaemi (:YearCode::bigint, :StoreCode::bigint, :G1Code::bigint, "
           ":G2Code::bigint, :G3Code::bigint, :GoodsList::varchar[], :Chk0::integer)",
           daemi);
  measure("kind 8 stock value, perpetual weighted average", [&] {
    ado.ExecuteSQLCmd("SELECT FUN_INV_AvgKeepYear(1)", conn);  // as the window asks first
    return perpetual();
  });
  measure("kind 10 stock in store",
          grid("SELECT ID, GoodsCode, GoodsName, Mojody, UnitName, MojodyFari_Stored, MojodyFari_ByFormul, Khordeh, "
               "FaniNum, G1Code, G1_Name, G2Code, G2_Name, G3Code, G3_Name, IsUnitFormulVar, Tax, UnitCode, "
               "Unit2Code, UnitNameFari, OrderPoint_Min, OrderPoint_Max, RecType, YearCode FROM "
               "FUN_INV_MojodyGoodsInStore (:YearCode::bigint, :StoreCode::bigint, :G1Code::bigint, "
               ":G2Code::bigint, :G3Code::bigint) WHERE (1=1)   ORDER BY RecType,GoodsCode",
               base));
  // The programs after this one time other reads over invoices they make: the
  // year is left as it was found, its averages not kept.
  ado.ExecuteSQLCmd("DELETE FROM tbl_INV_AvgKeptYear WHERE YearCode = 1", conn);
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 900000000", conn);
  std::printf("\nload average %s before, %s after (1, 5, 15 min)\n", qPrintable(loadBefore),
              qPrintable(bench::LoadAverage()));
  figures.print();
  return 0;
}
