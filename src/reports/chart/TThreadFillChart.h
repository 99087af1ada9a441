#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <vector>

#include "db/TADOConnection.h"
#include "db/TDbCancel.h"
#include "filter/TSQL.h"

class TChart;

// A financial year of the year chooser, copied for the worker.
struct TChartYear {
  qint64 Code = 0;
  qint64 YearName = 0;
  QString Title;
  bool IsChecked = false;
};

// One report row as the chart reads it: its year, X text and Y number text.
struct TChartRow {
  qint64 YearCode = 0;
  QString X;
  QString Y;
};

// Builds one chart page off the window's thread: runs the report's query over
// every year on a connection of its own, keeps the detail rows of the ticked
// years, makes one series per ticked year, fills "ChartTemplate.html" and
// writes the page. It reaches the window only through its two queued signals.
// Never terminated: Cancel stops its statement and the owner waits for it.
class TThreadFillChart : public QThread {
  Q_OBJECT
 public:
  TThreadFillChart(const QList<TChartYear>& AYears, bool AIsQueryStoredProc, const TADOConnection::Params& AConnection,
                   const QString& AExePath, const TSQLStatement& ASQL, const TChart& AChart,
                   QObject* AOwner = nullptr);
  ~TThreadFillChart() override;

  // Any thread: the running statement is cancelled; nothing is reported.
  void Cancel();
  // Cancels until the worker has ended.
  void CancelAndWait();
  // After the end: the chart made (its page recorded when written).
  std::unique_ptr<TChart> TakeChart();

  // The ticked years in the order of the year rows, the sorted X values, and
  // per ticked year one value per X value (0 where the year has none; rows of
  // one X value in one year add up).
  static void Extract_Datas(const QList<TChartYear>& AYears, const QList<TChartRow>& ARows, TChart& AChart);
  // The page: the template with its placeholders filled.
  static QString FillTemplate(const QString& ATemplate, const TChart& AChart, const QString& ALibraryUrl);
  // Where pages are written (created when missing).
  static QString PagesDir();
  // The chart library's file URL: beside the templates, else the program's
  // report folder, else where the system package installs it.
  static QString ChartLibraryUrl(const QString& AExePath);
  static constexpr int ChartBarWidth = 60;

 signals:
  void Message(const QString& text);
  void Completed();

 protected:
  void run() override;

 private:
  // Appends the detail rows of one run (AYear != 0: they take that year).
  // False when cancelled.
  bool ReadRows(TADOConnection& conn, TDbCancel& cancel, const TSQLStatement& st, qint64 AYear,
                QList<TChartRow>& ARows);
  // One run per ticked year, side by side on connections of their own; the
  // rows in the years' order. False when cancelled.
  bool ReadYears(TADOConnection& conn, const QList<TSQLStatement>& runs, const QList<qint64>& years,
                 QList<TChartRow>& ARows);
  QList<TChartYear> FClientDSFinanisalYear;
  bool FIsQueryStoredProc;
  TADOConnection::Params FConnection;
  QString FExePath;
  TSQLStatement FSQLString;
  std::unique_ptr<TChart> FChart;
  TDbCancel FCancel;
  // the other years' statements while they run, cancelled with FCancel
  QMutex FYearsMutex;
  std::vector<TDbCancel*> FYearCancels;
};
