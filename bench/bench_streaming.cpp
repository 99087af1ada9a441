// Memory and first-output times of the two long reads of the ledger: exporting
// every voucher line of the year to a workbook, and the print preview of the
// busiest account's card. Each is run as the program runs it now (rows read
// forward in blocks) and as it ran before (every row read into memory first),
// each case in a process of its own so its peak resident memory is its own.
//   bench_streaming --conn DIR/conn.env --database NAME [--year 1]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "BenchConnection.h"
#include "accountcard/TAccountCard.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "excel/TExcelOprations_Thread.h"
#include "gui/MessageService.h"
#include "report/TReport.h"
#include "report/TfrmReportPreview.h"

namespace {

// In a child process this leaves stdout without a result line, which the parent shows as
// "(failed)".
[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qPrintable(what));
  std::exit(1);
}

// Resident memory of this process (kB): now, and the most it has been.
qint64 statusKb(const char* key) {
  // The key carries its colon. For "VmHWM:   123456 kB" the key is cut off, the rest trimmed, and
  // the part before the next blank gives 123456. A file that does not open or a key that is not
  // found gives -1.
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Answers every alarm with true and keeps the texts, so no dialog waits for a user on the
// offscreen platform and a failed export can still report what was said.
struct Silent : IMessageAnswerer {
  QStringList texts;
  bool alarm(const QString& text, TAlarmKind, bool) override {
    texts << text;
    return true;
  }
  void plainMessage(const QString& text) override { texts << text; }
};

// Stands in for the export's dialogs: it hands back a preset file name and reports the workbook as
// opened without opening it. The clock belongs to the caller and has to be set before the export
// starts.
struct WorkbookUi : IExcelExportUi {
  QString file;
  QElapsedTimer* clock = nullptr;
  double firstRowMs = -1;
  int maximum = -2, last = 0;
  QString askSaveFileName() override { return file; }
  void progressBegin(const QString&, int max) override { maximum = max; }
  void progressStep(int position) override {
    // A negative value means no step has come yet, so only the first one sets the time. The last
    // position reported is printed as the row count.
    if (firstRowMs < 0) firstRowMs = double(clock->nsecsElapsed()) / 1e6;
    last = position;
  }
  void progressEnd() override {}
  bool openFile(const QString&) override { return true; }
};

TADOConnection::Params readConn(const QString& connFile, const QString& database) {
  TADOConnection::Params p;
  if (!bench::ReadConnectionFile(connFile, database, &p)) fail("cannot read " + connFile);
  return p;
}

// The nine columns stand in the same order as the nine captions below; a column added or moved
// here needs the same change there.
const QString kLines = QStringLiteral(
    "SELECT H.Sanad_Num, H.Sanad_Date, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Comment, D.Bed, D.Bes "
    "FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
    "WHERE D.YearCode = :y ORDER BY D.SanadID, D.ID");
const QStringList kLineCaptions = {"شماره سند", "تاریخ", "کل", "معین", "تفصیلی", "تفصیلی دو", "شرح", "بدهکار", "بستانکار"};

// One case; prints "key=value" results on one line.
int runCase(const QString& name, const TADOConnection::Params& p, int year) {
  TADOConnection conn;
  TDbError err;
  if (!conn.open(p, &err)) fail(err.text());
  Silent silent;
  MessageService::setAnswerer(&silent);
  QTemporaryDir dir;
  // Taken with the application and the connection already up but before any query, so the growth
  // printed at the end is what the case itself adds.
  const qint64 baseKb = statusKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  QString out;

  // The name decides twice: a prefix of "excel" picks the export, and only the exact "-forward"
  // names pick the forward read. Any other name runs as the whole-result card case.
  if (name.startsWith("excel")) {
    WorkbookUi ui;
    ui.file = dir.filePath("lines.xlsx");
    ui.clock = &t;
    ExcelExportUi::setUi(&ui);
    TExcelOprations_Thread x;
    bool ok;
    if (name == "excel-forward") {
      // This form gets the SQL and the connection and does the reading itself; the other one gets
      // a query that is already filled.
      ok = x.Start(kLines, {{"y", year}}, "lines", kLineCaptions, conn);
    } else {  // as before: the whole result in memory, then written
      TADOQuery q;
      q.Open(conn, kLines, {{"y", year}});
      // Marks every field as shown, so both cases write the same columns.
      QHash<QString, bool> shown;
      for (const QString& f : q.FieldNames()) shown.insert(f, true);
      ok = x.Start(q, "lines", kLineCaptions, shown);
    }
    if (!ok) fail("export failed: " + silent.texts.join(" | "));
    out = QStringLiteral("rows=%1 first_ms=%2 total_ms=%3 file_mb=%4")
              .arg(ui.last)
              .arg(ui.firstRowMs, 0, 'f', 0)
              .arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 0)
              .arg(double(QFileInfo(ui.file).size()) / 1048576.0, 0, 'f', 1);
  } else {
    // the busiest account of the year, over the whole year, as the card window asks for it
    TADOQuery b;
    // The positions in GROUP BY skip 5, the line count, which orders the result instead. The two
    // dates are grouped only because they are selected: with one year they are the same on every
    // row.
    b.Open(conn,
           "SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, count(*) AS n, Y.StartDate, Y.EndDate "
           "FROM tbl_Document_Detail AS D JOIN tbl_FinancialYears AS Y ON Y.Code = D.YearCode WHERE D.YearCode = :y "
           "GROUP BY 1, 2, 3, 4, 6, 7 ORDER BY 5 DESC LIMIT 1",
           {{"y", year}});
    TAccountCardParams cp;
    cp.sYear = QString::number(year);
    cp.sK = b.FieldByName("Kol").AsString();
    cp.sM = b.FieldByName("Moeen").AsString();
    cp.sT1 = b.FieldByName("FirstTaf").AsString();
    cp.sT2 = b.FieldByName("SecondTaf").AsString();
    cp.sCost = "0";
    cp.sStartDate = b.FieldByName("StartDate").AsString();
    cp.sEndDate = b.FieldByName("EndDate").AsString();
    const QString sql = TAccountCard::CardSelect(srtDate) + TAccountCard::OrderClause(srtDate);
    const SqlParams params = TAccountCard::CardParams(cp);
    TReport r;
    if (!r.LoadFromFile(QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/AccountCard.fr3"))) fail("no template");
    // Started again here, so finding the account and loading the template are not counted.
    t.restart();
    TADOQuery rows;
    int pages = 0, rowsAtFirstPage = 0;
    bool allReadAtFirstPage = true;
    double firstPageMs = -1;
    if (name == "card-forward") {
      // as TfrmPrintReports::OpenReportRows(true) and the preview window do
      TADOConnection own;
      if (!own.open(p, &err)) fail(err.text());
      rows.OpenForward(own, sql, params, 500);
      r.SetDataSet(kReportMainDataSet, rows);
      TfrmReportPreview preview(r);
      preview.resize(1600, 1000);
      preview.show();
      // Preparation advances while events are processed, so the loop keeps pumping them until it
      // is done and notes the first moment a page is there.
      while (!preview.PreparationDone()) {
        QApplication::processEvents();
        if (firstPageMs < 0 && preview.ShownPages() > 0) {
          // repaint() draws at once, where update() would only queue it, so the time includes the
          // painting.
          preview.PageView()->viewport()->repaint();  // the first page painted
          firstPageMs = double(t.nsecsElapsed()) / 1e6;
          rowsAtFirstPage = rows.RecordCount();
          allReadAtFirstPage = rows.AllRead();
        }
      }
      pages = preview.Prepared()->pageCount();
      // rows is declared outside this block and outlives own, so the read is closed before its
      // connection goes.
      rows.Close();
    } else {  // as before: every row read, then every page laid out, then shown
      // The whole result is in memory before the report sees it, and it is passed on as const; the
      // forward case passes rows modifiable, since reading goes on during layout.
      rows.Open(conn, sql, params);
      r.SetDataSet(kReportMainDataSet, static_cast<const TADOQuery&>(rows));
      TfrmReportPreview preview(r);
      preview.show();
      // Lays out every page before the first paint, so first_page_ms here includes the full
      // preparation, and allReadAtFirstPage keeps its initial true.
      preview.FinishPreparation();
      QApplication::processEvents();
      preview.PageView()->viewport()->repaint();
      firstPageMs = double(t.nsecsElapsed()) / 1e6;
      rowsAtFirstPage = rows.RecordCount();
      pages = preview.Prepared()->pageCount();
    }
    out = QStringLiteral("card_rows=%1 pages=%2 first_page_ms=%3 rows_read_at_first_page=%4 all_read_then=%5 total_ms=%6")
              .arg(b.FieldByName("n").AsString())
              .arg(pages)
              .arg(firstPageMs, 0, 'f', 0)
              .arg(rowsAtFirstPage)
              .arg(allReadAtFirstPage ? "yes" : "no")
              .arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 0);
  }
  // The high-water mark still holds the peak although the case has released its queries and
  // preview by now. With a base of 80 MB and a peak of 230 MB, the growth is 150 MB.
  const qint64 peakKb = statusKb("VmHWM:");
  std::printf("%s base_mb=%.0f peak_mb=%.0f growth_mb=%.0f\n", qPrintable(out), baseKb / 1024.0, peakKb / 1024.0,
              (peakKb - baseKb) / 1024.0);
  // Both registrations point at local objects, so they are cleared before returning.
  MessageService::setAnswerer(nullptr);
  ExcelExportUi::setUi(nullptr);
  return 0;
}

}  // namespace

// Plays two roles: without --case it starts itself once per case and prints the table; with --case
// it runs that one case and prints its result line.
int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, which is when Qt picks its platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString connFile, database, only;
  int year = 1;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    // Guards the args[++i] reads: an option given last, without its value, ends in the usage
    // message.
    const bool more = i + 1 < args.size();
    if (args[i] == "--conn" && more) connFile = args[++i];
    else if (args[i] == "--database" && more) database = args[++i];
    else if (args[i] == "--year" && more) year = args[++i].toInt();
    else if (args[i] == "--case" && more) only = args[++i];
    else fail("usage: bench_streaming --conn conn.env --database NAME [--year N]");
  }
  // Read in the parent too, so a bad connection file stops the run before any child starts.
  const TADOConnection::Params p = readConn(connFile, database);
  if (!only.isEmpty()) return runCase(only, p, year);

  // The names have to match the ones runCase compares with.
  struct Case {
    const char* name;
    const char* title;
  } cases[] = {
      {"excel-forward", "voucher lines to a workbook, read forward"},
      {"excel-whole", "voucher lines to a workbook, whole result first (before)"},
      {"card-forward", "account card preview, read forward"},
      {"card-whole", "account card preview, whole result first (before)"},
  };
  std::printf("\n%-58s %s\n", "case", "results (peak_mb: the process's peak resident memory)");
  for (const Case& c : cases) {
    QProcess child;
    // Only stderr is passed through, so a child's failure text reaches the user while its stdout
    // is kept for the table.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--conn", connFile, "--database", database, "--year", QString::number(year), "--case", c.name});
    // Waits without a time limit, so the cases never overlap and compete for the server.
    child.waitForFinished(-1);
    const QString result = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    std::printf("%-58s %s\n", c.title, qPrintable(result.isEmpty() ? QStringLiteral("(failed)") : result));
    std::fflush(stdout);
  }
  return 0;
}
