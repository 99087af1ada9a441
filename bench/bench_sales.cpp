// Times the goods lookup and the invoice save on a company filled by
// bench_ledger_generate (with its goods catalog):
// - the lookup window over every active item: from reading the keys to its
//   first screen painted, and each narrowing search (one to three words);
// - SP_SAL_SaveFactor of a 500-row invoice from the work tables, called as the
//   invoice window calls it: a purchase, then a sale under stock policy 3,
//   each again once the year's perpetual averages are kept.
//   bench_sales --conn DIR/conn.env --database NAME [--repeat 5]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchConnection.h"
#include "BenchTiming.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/TPagedListModel.h"
#include "catalog/TGoods.h"
#include "controls/TEditBox.h"
#include "goods/TSearchGoods.h"

namespace {

int g_repeat = 5;

struct Figure {
  QString name;
  double best = 0, median = 0;
  long rows = 0;
};
std::vector<Figure> g_figures;

void measure(const QString& name, const std::function<long()>& body) {
  const bench::Timing t = bench::Time(body, g_repeat);
  g_figures.push_back({name, t.best, t.median, t.rows});
  std::fprintf(stderr, "  %-60s %9.1f ms\n", qPrintable(name), t.best);
}

QString one(TDMMain& dm, const QString& sql) {
  TADOQuery q;
  dm.MainADOFun.FillADOQuery(q, sql, dm.MainADOConnection);
  return q.IsEmpty() ? QString() : q.Value(0, 0).toString();
}

struct Account {
  QString k, m, t1, t2;
};

Account account(TDMMain& dm, const QString& where) {
  TADOQuery q;
  dm.MainADOFun.FillADOQuery(q, "SELECT Kol, Moeen, FirstTafsili, SecondTafsili FROM VW_HCode WHERE " + where +
                                    " ORDER BY Kol, Moeen, FirstTafsili, SecondTafsili LIMIT 1",
                             dm.MainADOConnection);
  return {q.FieldByName("Kol").AsString(), q.FieldByName("Moeen").AsString(), q.FieldByName("FirstTafsili").AsString(),
          q.FieldByName("SecondTafsili").AsString()};
}

qint64 saveInvoice(TDMMain& dm, int title, qint64 number, const Account& party, const Account& counter) {
  TServerCall call(dm.MainADOConnection, QStringLiteral("SP_SAL_SaveFactor"));
  call.Arg("iNEW_EDIT", 0, "integer").Arg("iYearCode", "1", "bigint").Arg("Factor_Num", QString::number(number), "bigint")
      .Arg("Factor_Date", "1405/06/01", "text").Arg("TitleCode", title, "integer").Arg("Number", QString(), "text")
      .Arg("Hesab_K", party.k, "bigint").Arg("Hesab_M", party.m, "bigint").Arg("Hesab_T1", party.t1, "bigint")
      .Arg("Hesab_T2", party.t2, "bigint").Arg("Taraf_K", counter.k, "bigint").Arg("Taraf_M", counter.m, "bigint")
      .Arg("Taraf_T1", counter.t1, "bigint").Arg("Taraf_T2", counter.t2, "bigint").Arg("Store", 1, "bigint")
      .Arg("StoreMaghsad", 0, "bigint").Arg("Cost", 0, "bigint").Arg("IO", 0, "integer")
      .Arg("DiscontPercent", "0", "numeric").Arg("TotalDiscont", "10000", "numeric").Arg("FactorComment", "bench", "text")
      .Arg("UserID_REG", 1, "integer").Arg("Date_REG", "1405/06/01", "text").Arg("Time_REG", "10:00", "text")
      .Arg("UserID_Edit", 1, "integer").Arg("Date_Edit", "1405/06/01", "text").Arg("Time_Edit", "10:00", "text")
      .Arg("CalcTAX", true).Arg("TEMPFactorTable", "[BENCHFactor]", "text").Arg("TEMPDealer", "[BENCHDealer]", "text");
  call.Exec();
  return call.Out("Return_FactorNumber").AsInteger();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString connFile, database;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--conn" && more) connFile = args[++i];
    else if (a == "--database" && more) database = args[++i];
    else if (a == "--repeat" && more) g_repeat = std::max(1, args[++i].toInt());
    else {
      std::fprintf(stderr, "usage: bench_sales --conn conn.env --database NAME [--repeat N]\n");
      return 2;
    }
  }
  TDMMain dm;
  if (const int rc = bench::OpenCompany(connFile, database, dm)) return rc;
  const long active = one(dm, "SELECT count(*) FROM tbl_Goods WHERE isACTIVE = 0").toLong();
  std::fprintf(stderr, "%ld active goods items\n", active);

  // ---- the goods lookup, as its window reads it
  {
    TSearchGoods lookup;
    TfrmSearchGoods window(&lookup);
    window.resize(1600, 1000);
    lookup.frmSearchGoods = &window;
    window.show();
    auto search = [&](int n, const QString& a, const QString& b = {}, const QString& c = {}) {
      lookup.SearchGoods(n, a, b, c);
      window.grab();  // the first screen painted: its one page of rows read
      return long(window.Model->rowCount());
    };
    measure(QStringLiteral("goods lookup: every active item, first screen"), [&] { return search(0, {}); });
    std::fprintf(stderr, "  pages read for the first screen: %d\n", window.Model->PagesRead());
    measure(QStringLiteral("goods lookup: one word (شیر)"), [&] { return search(1, QStringLiteral("شیر")); });
    measure(QStringLiteral("goods lookup: two words (شیر کاله)"),
            [&] { return search(2, QStringLiteral("شیر"), QStringLiteral("کاله")); });
    measure(QStringLiteral("goods lookup: three words (شیر کاله کوچک)"),
            [&] { return search(3, QStringLiteral("شیر"), QStringLiteral("کاله"), QStringLiteral("کوچک")); });
    measure(QStringLiteral("goods lookup: a code-like word (12345)"), [&] { return search(1, QStringLiteral("12345")); });
    lookup.frmSearchGoods = nullptr;
  }

  // ---- saving a 500-row invoice
  dm.MainADOFun.ExecuteSQLCmd(
      "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"BENCHFactor\" (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY "
      "KEY, storecode integer, costcode integer, goodscode varchar(255), goodsname varchar(255), goodsunit varchar(100), "
      "tedadfari numeric(18,3), tedad numeric(18,3), price numeric(25,2), percentdiscont numeric(5,2), goodsdiscont "
      "numeric(25,0), taxgoods numeric(25,0), othertax numeric(25,0), goodscomment varchar(255), width numeric(10,2), "
      "length numeric(10,2), thickness numeric(10,2), area numeric(10,2), saderat_vazn numeric(18,3), saderat_arz "
      "numeric(25,2), saderat_arzkind varchar(50), saderat_arzrate numeric(25,0), saderat_arzeshriali numeric(25,0), "
      "saderat_arzesharzi numeric(25,2), gold_ojrat numeric(25,0), gold_sod numeric(25,0), gold_amalkary numeric(25,0), "
      "gold_sum numeric(25,0), gold_taxojrat numeric(25,0))",
      dm.MainADOConnection);
  dm.MainADOFun.ExecuteSQLCmd(
      "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"BENCHDealer\" (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY "
      "KEY, kolcode integer NOT NULL, moeencode integer NOT NULL, taf1code integer NOT NULL, taf2code integer NOT NULL, "
      "hesabname varchar(255), prct numeric(18,2), prc numeric(25,0))",
      dm.MainADOConnection);
  const Account party = account(dm, "SecondTafsili = 100001");
  const Account sales = account(dm, "Kol = 24"), buys = account(dm, "Kol = 26");
  const Account discount = account(dm, "Kol = 25"), vat = account(dm, "Kol = 32");
  for (const char* kind : {"SaleDiscont", "BuyDiscont"})
    dm.MainADOFun.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1 "
                                "WHERE KindCode = :c",
                                dm.MainADOConnection, {{"k", discount.k}, {"m", discount.m}, {"t1", discount.t1}, {"c", kind}});
  for (const char* kind : {"VAT_Sale", "VAT_Buy"})
    dm.MainADOFun.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1 "
                                "WHERE KindCode = :c",
                                dm.MainADOConnection, {{"k", vat.k}, {"m", vat.m}, {"t1", vat.t1}, {"c", kind}});
  dm.MainADOFun.ExecuteSQLCmd("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE Code = 1", dm.MainADOConnection);
  // 500 rows over 500 goods items, each with a discount and a tax
  auto put = [&](int round) {
    dm.MainADOFun.ExecuteSQLCmd("DELETE FROM \"TEMPTolvaneDB\".\"BENCHFactor\"", dm.MainADOConnection);
    dm.MainADOFun.ExecuteSQLCmd(
        "INSERT INTO \"TEMPTolvaneDB\".\"BENCHFactor\" (goodscode, tedad, price, goodsdiscont, taxgoods, othertax) "
        "SELECT 'G' || lpad((g + :r * 500)::text, 6, '0'), 2, 125000, 1000, 22410, 0 FROM generate_series(1, 500) AS g",
        dm.MainADOConnection, {{"r", round}});
  };
  int round = 0, sale = 0;
  // a purchase of new goods, then those goods sold again under stock policy 3:
  // a stock lock and check per goods
  const auto saves = [&](const QString& suffix) {
    measure(QStringLiteral("invoice save: 500-row purchase") + suffix, [&] {
      put(round++);
      saveInvoice(dm, 2, 0, party, buys);
      return 500L;
    });
    measure(QStringLiteral("invoice save: 500-row sale, stock policy 3") + suffix, [&] {
      put(sale++ % round);
      saveInvoice(dm, 1, 0, party, sales);
      return 500L;
    });
  };
  saves(QStringLiteral(" with its voucher"));
  // the same two once the year's perpetual averages are kept: each save brings
  // its goods' states up to date
  dm.MainADOFun.ExecuteSQLCmd("SELECT FUN_INV_AvgKeepYear(1)", dm.MainADOConnection);
  saves(QStringLiteral(", perpetual averages kept"));
  dm.MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_INV_AvgKeptYear WHERE YearCode = 1", dm.MainADOConnection);
  dm.MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Document_Header WHERE FactorID IN (SELECT FactorID FROM tbl_Factor_Header "
                              "WHERE FactorComment = 'bench')",
                              dm.MainADOConnection);
  dm.MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorComment = 'bench'", dm.MainADOConnection);

  // ---- the catalog's goods list of one group holding 20,000 items, as its
  // window opens it and searches it by name
  {
    dm.MainADOFun.ExecuteSQLCmd("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName) VALUES "
                                "(990, 0, 0, 'بنچ'), (990, 10, 0, 'بنچ') ON CONFLICT DO NOTHING",
                                dm.MainADOConnection);
    dm.MainADOFun.ExecuteSQLCmd("UPDATE tbl_Goods SET G1Code = 990, G2Code = 10, G3Code = 0 WHERE ID IN "
                                "(SELECT ID FROM tbl_Goods WHERE IsService = 0 ORDER BY ID LIMIT 20000)",
                                dm.MainADOConnection);
    TGoods goods;
    goods.sG1Code = "990";
    goods.sG2Code = "10";
    TfrmGoods window(&goods);
    window.resize(1600, 1000);
    goods.frmEntity = &window;
    window.show();
    auto open = [&](const QString& word) {
      window.edSearch->blockSignals(true);
      window.edSearch->SetValue(word);
      window.edSearch->blockSignals(false);
      if (word.isEmpty()) goods.FillADOQuery();
      else goods.Search();
      window.grab();
      return long(window.ADOQList.RecordCount());
    };
    measure(QStringLiteral("goods list: a group of 20,000 items, first screen"), [&] { return open({}); });
    // every page read, as a print or a sort by title needs; the whole list was
    // read this way (in one statement) before the list read by pages
    measure(QStringLiteral("goods list: a group of 20,000 items, every row"), [&] {
      open({});
      window.FetchAllRows();
      return long(window.ADOQList.RecordCount());
    });
    measure(QStringLiteral("goods list: the whole group in one statement (before)"), [&] {
      open({});
      SqlParams whole;
      for (const auto& [name, value] : window.ADOQList.Params().values())
        whole.add(name, name == QLatin1String("PageRows") ? QVariant(1000000) : value);
      TADOQuery q;
      q.Open(*window.ADOQList.Connection(), window.ADOQList.SQL(), whole);
      return long(q.RecordCount());
    });
    measure(QStringLiteral("goods list: name search (شیر)"), [&] { return open(QStringLiteral("شیر")); });
    measure(QStringLiteral("goods list: name search (کاله کوچک)"), [&] { return open(QStringLiteral("کاله کوچک")); });
    goods.frmEntity = nullptr;
  }

  std::printf("\n%-62s %10s %10s %9s\n", "measure", "best ms", "median ms", "rows");
  for (const Figure& fg : g_figures)
    std::printf("%-62s %10.1f %10.1f %9ld\n", qPrintable(fg.name), fg.best, fg.median, fg.rows);
  return 0;
}
