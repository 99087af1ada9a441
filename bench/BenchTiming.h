#pragma once
// The timing loop every benchmark shares: one warm-up run, then `repeat` runs,
// the best and the median of them, and the rows the last run read.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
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

// The machine's load (1, 5 and 15 minutes), printed beside the figures.
inline QString LoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace bench
