#pragma once
// The timing loop every benchmark shares: one warm-up run, then `repeat` runs,
// the best and the median of them, and the rows the last run read.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct Timing {
  double best = 0, median = 0;
  long rows = 0;
};

inline Timing Time(const std::function<long()>& body, int repeat) {
  body();  // warm the cache: the figures are for a working program, not a cold start
  std::vector<double> ms;
  Timing t;
  for (int i = 0; i < std::max(1, repeat); ++i) {
    QElapsedTimer clock;
    clock.start();
    t.rows = body();
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  t.best = ms.front();
  t.median = ms[ms.size() / 2];
  return t;
}

// As Time, for a body that makes ready each run itself and times only the
// part the figure is of: it returns that part's milliseconds.
inline Timing TimeOwnPart(const std::function<double()>& body, int repeat, long rows) {
  body();
  std::vector<double> ms;
  for (int i = 0; i < std::max(1, repeat); ++i) ms.push_back(body());
  std::sort(ms.begin(), ms.end());
  Timing t;
  t.best = ms.front();
  t.median = ms[ms.size() / 2];
  t.rows = rows;
  return t;
}

// The machine's load (1, 5 and 15 minutes), printed beside the figures.
inline QString LoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The reference the inventory, invoice-list and chart programs divide by: the
// stock of every goods item in plain SQL, one grouped pass over the year's
// invoice rows, every row read into a dataset.
inline const char* const kStockReferenceName = "reference: stock per goods item in plain SQL";
inline const char* const kStockReferenceSql =
    "SELECT GoodsCode, SUM(CASE IO WHEN 1 THEN Tedad WHEN 2 THEN -Tedad ELSE 0 END) AS Mojody "
    "FROM tbl_Factor_Detail WHERE YearCode = :YearCode::bigint GROUP BY GoodsCode ORDER BY GoodsCode";

// A program's figures, printed as a table whose "x ref" column is each best
// time over the first figure's (the run's own reference), so a busy machine
// moves the times but not the ratios.
class FigureTable {
 public:
  explicit FigureTable(int repeat) : m_repeat(repeat) {}
  void measure(const QString& name, const std::function<long()>& body) {
    const Timing t = Time(body, m_repeat);
    m_rows.push_back({name, t});
    std::fprintf(stderr, "  %-58s %9.1f ms (median %.1f, %ld rows)\n", qPrintable(name), t.best, t.median, t.rows);
  }
  // A figure whose body times its own part (TimeOwnPart).
  void measureOwnPart(const QString& name, const std::function<double()>& body, long rows) {
    const Timing t = TimeOwnPart(body, m_repeat, rows);
    m_rows.push_back({name, t});
    std::fprintf(stderr, "  %-58s %9.1f ms (median %.1f, %ld rows)\n", qPrintable(name), t.best, t.median, t.rows);
  }
  // A goal: every figure whose name starts with one of `prefixes` within
  // `maxRatio` of the reference; printed after the table with the worst ratio.
  void target(const QString& text, const QStringList& prefixes, double maxRatio) {
    m_targets.push_back({text, prefixes, maxRatio});
  }
  void print() const {
    std::printf("\n| measure | best ms | median ms | x ref | rows |\n|---|---:|---:|---:|---:|\n");
    const double ref = reference();
    for (const Row& r : m_rows)
      std::printf("| %s | %.1f | %.1f | %.2f | %ld |\n", qPrintable(r.name), r.t.best, r.t.median, r.t.best / ref,
                  r.t.rows);
    if (!m_targets.empty()) std::printf("\n| target | this run | met |\n|---|---|---|\n");
    for (const Target& g : m_targets) {
      double worst = -1;
      for (const Row& r : m_rows)
        for (const QString& p : g.prefixes)
          if (r.name.startsWith(p)) worst = std::max(worst, r.t.best / ref);
      if (worst < 0)
        std::printf("| %s | - | - |\n", qPrintable(g.text));
      else
        std::printf("| %s | %.2f× | %s |\n", qPrintable(g.text), worst, worst <= g.maxRatio ? "yes" : "no");
    }
    std::fflush(stdout);
  }

 private:
  double reference() const { return m_rows.empty() || m_rows.front().t.best <= 0 ? 1 : m_rows.front().t.best; }
  struct Row {
    QString name;
    Timing t;
  };
  struct Target {
    QString text;
    QStringList prefixes;
    double maxRatio;
  };
  int m_repeat;
  std::vector<Row> m_rows;
  std::vector<Target> m_targets;
};

}  // namespace bench
