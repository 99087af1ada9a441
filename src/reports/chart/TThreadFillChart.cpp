/*
 * Reads the report's rows on connections of its own and writes a chart page from them, off the GUI
 * thread. A statement with a year parameter is run by ReadYears once per ticked year, side by
 * side; another is run once by ReadRows. Extract_Datas then sums the rows into labels and series,
 * and FillTemplate puts these into the HTML template. The finished chart is fetched with TakeChart
 * after the thread has ended. FCancel stops the first statement, and FYearCancels lists the ones
 * for the parallel runs, guarded by FYearsMutex.
 */
#include "chart/TThreadFillChart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <thread>

#include "chart/TChart.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/ServerCall.h"
#include "db/TADOQuery.h"

namespace {
const QString kReadError = QStringLiteral("در هنگام خواندن گزارش خطایی رخ داد: ");

// Binds the year placeholder to the year; false when the statement has none.
bool bindYear(SqlParams& params, qint64 year) {
  // The list is rebuilt with the year in place of the old value. If both "YearCode" and
  // ":YearCode" are there, the first is kept and the other dropped, so one year value is bound.
  SqlParams out;
  bool found = false;
  for (const auto& [name, value] : params.values()) {
    const bool isYear = name.compare(QLatin1String("YearCode"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String(":YearCode"), Qt::CaseInsensitive) == 0;
    if (isYear && found) continue;
    out.add(name, isYear ? QVariant(year) : value);
    found = found || isYear;
  }
  params = out;
  return found;
}
}

TThreadFillChart::TThreadFillChart(const QList<TChartYear>& AYears, bool AIsQueryStoredProc,
                                   const TADOConnection::Params& AConnection, const QString& AExePath,
                                   const TSQLStatement& ASQL, const TChart& AChart, QObject* AOwner)
    : QThread(AOwner),
      FClientDSFinanisalYear(AYears),
      FIsQueryStoredProc(AIsQueryStoredProc),
      FConnection(AConnection),
      FExePath(AExePath),
      FSQLString(ASQL),
      FChart(std::make_unique<TChart>(AChart.FFieldName_ScaleX, AChart.FScales_X_Title, AChart.FFieldName_ScaleY,
                                      AChart.FScales_Y_Title)) {
  // Copied on its own, since the TChart constructor derives the tooltip from the Y title and would
  // lose a different one.
  FChart->FTooltipTitle = AChart.FTooltipTitle;
}

TThreadFillChart::~TThreadFillChart() { CancelAndWait(); }

// Each wait lasts up to 200 ms; a timeout leads to another cancel, until the thread has ended. A
// thread that was not started counts as ended, so the loop runs once.
void TThreadFillChart::CancelAndWait() {
  // a cancel that reached the server between two statements is asked again
  do Cancel();
  while (!wait(200));
}

void TThreadFillChart::Cancel() {
  FCancel.Cancel();
  // The listed pointers belong to locals of ReadYears, which clears the list under this lock
  // before they are destroyed. Holding it keeps them valid during the loop.
  QMutexLocker lock(&FYearsMutex);
  for (TDbCancel* c : FYearCancels) c->Cancel();
}

// Leaves the worker without a chart, so it must be called only after run has ended.
std::unique_ptr<TChart> TThreadFillChart::TakeChart() { return std::move(FChart); }

// With years 3 and 5 ticked, the rows (A, 3, 10), (A, 3, 5), (B, 5, 7) and (C, 4, 9) give the
// labels A and B; year 3 gets 15 and 0, year 5 gets 0 and 7. C is no label, as year 4 is not
// ticked.
void TThreadFillChart::Extract_Datas(const QList<TChartYear>& AYears, const QList<TChartRow>& ARows, TChart& AChart) {
  QList<qint64> ticked;
  for (const TChartYear& y : AYears)
    if (y.IsChecked) ticked << y.Code;
  // X value -> one value per ticked year; a hash, since a chart of goods has
  // hundreds of thousands of labels, sorted once at the end
  QHash<QString, QVector<Money>> table;
  for (const TChartRow& r : ARows) {
    // The slot is the year's place among the ticked ones, the same order in which the series are
    // added below.
    const int slot = int(ticked.indexOf(r.YearCode));
    if (slot < 0) continue;
    auto& values = table[r.X];
    // An empty vector marks a label seen for the first time; it gets a zero for each ticked year,
    // so the series end up equally long.
    if (values.isEmpty()) values.fill(Money(), ticked.size());
    Money m;
    // A value that does not parse adds nothing, but its label stays.
    if (Money::tryParse(r.Y.trimmed(), &m)) values[slot] += m;
  }
  // X values of unticked years only are not labels
  for (const TChartYear& y : AYears)
    if (y.IsChecked) AChart.AddDataSet(y.Title);
  AChart.FChartLabel = table.keys();
  // Labels are sorted as text, so "10" comes before "2".
  std::sort(AChart.FChartLabel.begin(), AChart.FChartLabel.end());
  for (TChartDatasetConfig& d : AChart.FChartDataSet) d.FData.reserve(AChart.FChartLabel.size());
  for (const QString& label : AChart.FChartLabel) {
    const QVector<Money>& values = *table.constFind(label);
    for (int s = 0; s < ticked.size(); ++s) AChart.FChartDataSet[s].FData << values.at(s).toString();
  }
}

QString TThreadFillChart::FillTemplate(const QString& ATemplate, const TChart& AChart, const QString& ALibraryUrl) {
  QString page = ATemplate;
  page.replace(QStringLiteral("{{ChartLibrary}}"), ALibraryUrl.toHtmlEscaped());
  page.replace(QStringLiteral("{{data}}"), AChart.DataJson());
  page.replace(QStringLiteral("{{columnWidth}}"), QString::number(AChart.FChartLabel.size() * ChartBarWidth));
  // The titles go in as complete string literals, quotes included.
  page.replace(QStringLiteral("{{TooltipTitle}}"), TChart::ScriptString(AChart.FTooltipTitle));
  page.replace(QStringLiteral("{{Scales_Y_Title}}"), TChart::ScriptString(AChart.FScales_Y_Title));
  page.replace(QStringLiteral("{{Scales_X_Title}}"), TChart::ScriptString(AChart.FScales_X_Title));
  return page;
}

QString TThreadFillChart::PagesDir() {
  const QString dir = AppPaths::writableDir() + QStringLiteral("/ReportFiles/");
  QDir().mkpath(dir);
  return dir;
}

QString TThreadFillChart::ChartLibraryUrl(const QString& AExePath) {
  // The first file that exists wins: beside the template, then the report folder, then the
  // system's copy. Failing these, the bare name is left for the browser to resolve against the
  // page's folder.
  for (const QString& f : {AExePath + QStringLiteral("chart.min.js"), AppPaths::reportDir() + QStringLiteral("chart.min.js"),
                           QStringLiteral("/usr/share/javascript/chart.js/chart.min.js")})
    if (QFile::exists(f)) return QUrl::fromLocalFile(QFileInfo(f).absoluteFilePath()).toString();
  return QStringLiteral("chart.min.js");
}

bool TThreadFillChart::ReadYears(TADOConnection& conn, const QList<TSQLStatement>& runs, const QList<qint64>& years,
                                 QList<TChartRow>& ARows) {
  // runs[i] and years[i] belong together, and runs must not be empty: run 0 uses this thread and
  // conn, each further run a thread and connection of its own.
  const int n = int(runs.size());
  std::vector<QList<TChartRow>> parts(n);
  std::vector<QString> errors(n);
  // Each thread writes only its own slot, so no lock is needed. This holds for char but not for
  // vector<bool>, whose neighbouring elements share a byte.
  std::vector<char> read(n, 0);
  std::vector<std::unique_ptr<TDbCancel>> cancels;
  // Run 0 is stopped by FCancel, so run i has cancels[i - 1].
  for (int i = 1; i < n; ++i) cancels.push_back(std::make_unique<TDbCancel>());
  {
    QMutexLocker lock(&FYearsMutex);
    for (auto& c : cancels) FYearCancels.push_back(c.get());
  }
  const auto cancelOthers = [&] {
    for (auto& c : cancels) c->Cancel();
  };
  if (FCancel.Cancelled()) cancelOthers();  // a cancel that came before they were listed
  std::vector<std::thread> others;
  for (int i = 1; i < n; ++i)
    others.emplace_back([&, i] {
      // An exception leaving a std::thread function would end the program; its text is kept and
      // thrown after the join.
      try {
        if (cancels[i - 1]->Cancelled()) return;
        TADOConnection own;
        TDbError err;
        if (!own.open(FConnection, &err)) throw Exception(err.text(), QStringLiteral("EDatabaseError"));
        read[i] = ReadRows(own, *cancels[i - 1], runs[i], years[i], parts[i]);
      } catch (const Exception& e) {
        errors[i] = e.message();
      } catch (const std::exception& e) {
        errors[i] = QString::fromUtf8(e.what());
      }
    });
  // Joins before anything local goes, as the threads use these vectors by reference, then empties
  // the shared list so that Cancel finds no dead pointers.
  const auto finish = [&] {
    for (std::thread& t : others) t.join();
    QMutexLocker lock(&FYearsMutex);
    FYearCancels.clear();
  };
  try {
    read[0] = ReadRows(conn, FCancel, runs[0], years[0], parts[0]);
  } catch (...) {
    // The other years are of no use once the first has failed; cancelling them keeps the join
    // short.
    cancelOthers();
    finish();
    throw;
  }
  if (!read[0]) cancelOthers();
  finish();
  // Tested before the errors: after a cancel, statements may fail because of it, and that is not
  // to be reported.
  if (FCancel.Cancelled()) return false;
  for (const QString& e : errors)
    if (!e.isEmpty()) throw Exception(e, QStringLiteral("EDatabaseError"));
  for (int i = 0; i < n; ++i) {
    if (!read[i]) return false;
    // Appended in the order of the years, whichever run ended first.
    ARows << parts[i];
  }
  return true;
}

bool TThreadFillChart::ReadRows(TADOConnection& conn, TDbCancel& cancel, const TSQLStatement& st, qint64 AYear,
                                QList<TChartRow>& ARows) {
  TADOQuery q;
  cancel.Arm(conn);
  try {
    if (st.cursor) {
      TServerCall::OpenCursorsOf(conn, st.sql, st.params, {&q}, QStringLiteral("chart"));
    } else {
      QString sql = st.sql;
      // The sort order is added to plain queries only; a stored procedure's call is run as it
      // stands.
      if (!FIsQueryStoredProc)
        sql += QStringLiteral(" ORDER BY ") + TADO::quoteIdentifierPart(FChart->FFieldName_ScaleX.toLower());
      q.Open(conn, sql, st.params);
    }
  } catch (...) {
    cancel.Disarm();
    // An error after a cancel is taken as its result and gives false; other errors go on to the
    // caller.
    if (cancel.Cancelled()) return false;
    throw;
  }
  cancel.Disarm();
  // A cancel may also come when the statement has already succeeded; its rows are then dropped.
  if (cancel.Cancelled()) return false;
  const int rec = q.FieldIndex(QStringLiteral("RecType")), year = q.FieldIndex(QStringLiteral("YearCode"));
  const int x = q.FieldIndex(FChart->FFieldName_ScaleX), y = q.FieldIndex(FChart->FFieldName_ScaleY);
  for (int r = 0; r < q.RecordCount(); ++r) {
    // total rows never reach the chart
    if (rec >= 0 && q.Value(r, rec).toLongLong() != 0) continue;
    // A year given by the caller wins over the YearCode column; 0 means that the rows name their
    // own year.
    const qint64 rowYear = AYear != 0 ? AYear : (year >= 0 ? q.Value(r, year).toLongLong() : 0);
    ARows << TChartRow{rowYear, x >= 0 ? q.Value(r, x).toString() : QString(),
                       y >= 0 ? q.Value(r, y).toString() : QString()};
  }
  return true;
}

void TThreadFillChart::run() {
  try {
    TADOConnection conn;
    TDbError err;
    if (!conn.open(FConnection, &err)) throw Exception(err.text(), QStringLiteral("EDatabaseError"));
    if (FCancel.Cancelled()) return;
    QList<TChartRow> rows;
    // Bound to 0 on a copy, just to learn whether the statement has a year parameter; FSQLString
    // stays unbound for the runs below.
    SqlParams probe = FSQLString.params;
    if (bindYear(probe, 0)) {
      // A stock figure belongs to one year (it carries the year before it), so
      // a query bound to a year runs once per ticked year, its rows that year's;
      // the years' runs go side by side.
      QList<TSQLStatement> runs;
      QList<qint64> codes;
      for (const TChartYear& y : FClientDSFinanisalYear) {
        if (!y.IsChecked) continue;
        TSQLStatement st = FSQLString;
        bindYear(st.params, y.Code);
        runs << st;
        codes << y.Code;
      }
      // False means cancelled: run ends without Message or Completed, as the control cancels only
      // while it is being destroyed.
      if (!runs.isEmpty() && !ReadYears(conn, runs, codes, rows)) return;
    } else if (!ReadRows(conn, FCancel, FSQLString, 0, rows)) {
      return;
    }
    if (!rows.isEmpty()) Extract_Datas(FClientDSFinanisalYear, rows, *FChart);
    // rows of unticked years only draw nothing either
    if (FChart->FChartLabel.isEmpty()) {
      emit Message(QStringLiteral("مقداری برای نمایش وجود ندارد!"));
      emit Completed();
      return;
    }
    QFile tf(FExePath + QStringLiteral("ChartTemplate.html"));
    if (!tf.open(QIODevice::ReadOnly))
      throw Exception(tf.fileName() + QStringLiteral(": ") + tf.errorString(), QStringLiteral("EFOpenError"));
    const QString page = FillTemplate(QString::fromUtf8(tf.readAll()), *FChart, ChartLibraryUrl(FExePath));
    const QString path = PagesDir() + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() + QStringLiteral(".html");
    // A page under a fresh name that only this chart opens: written straight,
    // not flushed to the disk, and removed when it could not be written whole.
    QFile out(path);
    const QByteArray body = page.toUtf8();
    // NewOnly refuses an existing file, so made tells that this run created it and may remove it
    // on failure.
    const bool made = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    // The three bytes are the UTF-8 byte order mark, which tells the browser the encoding.
    if (!made || out.write("\xEF\xBB\xBF") != 3 || out.write(body) != body.size() || !out.flush()) {
      // Read before close, which resets the error text.
      const QString why = out.errorString();
      out.close();
      if (made) QFile::remove(path);
      throw Exception(path + QStringLiteral(": ") + why, QStringLiteral("EFCreateError"));
    }
    out.close();
    // Set only when the page is whole; from here on the chart deletes the file.
    FChart->FHTML_Path = path;
  } catch (const Exception& e) {
    if (!FCancel.Cancelled()) emit Message(kReadError + DbErrors::said(e, DbWork::Report));
  } catch (const std::exception& e) {
    if (!FCancel.Cancelled()) emit Message(kReadError + QString::fromUtf8(e.what()));
  }
  // Reached after a caught error as well, so the control can unlock the window.
  emit Completed();
}
