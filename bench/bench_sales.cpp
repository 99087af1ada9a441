// Times the goods lookup and the goods list on a company filled by
// bench_ledger_generate (with its goods catalog):
// - the lookup window over every active item: from reading the keys to its
//   first screen painted, and each narrowing search (one to three words);
// - the catalog's goods list of one group of 20,000 items and its searches.
// The invoice save is timed by bench_invoice_save.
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
