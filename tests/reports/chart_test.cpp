// The year-comparison charts: the series a chart gets from the report's rows,
// the worker over a real query, the chart of a report window over two years
// (the window locked while it loads, the page gone with the chart), the
// page in a real browser, and destroying the control while its worker runs.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

#include <cmath>

#include "PictureCheck.h"
#include "SalesFixture.h"
#include "chart/TChart.h"
#include "chart/TChartControl.h"
#include "chart/TThreadFillChart.h"
#include "chart/TframeChart.h"

using namespace reportstest;

namespace {

// Year codes run from 1 to n, so code i is the year 1400 + i; ticked lists codes, not positions.
// years(3, {1, 2}) gives 1401 and 1402 ticked and 1403 unticked.
QList<TChartYear> years(int n, QList<qint64> ticked) {
  QList<TChartYear> out;
  for (int i = 1; i <= n; ++i) out << TChartYear{i, 1400 + i, QStringLiteral("سال %1").arg(1400 + i), ticked.contains(i)};
  return out;
}

TEST(ChartSeries, TwoYearsGiveTwoSeriesInTheFirstColours) {
  TChart chart("GoodsName", "کالـاها", "SumTedad", "جمع تعداد");
  // year 3 is not ticked; "ب" is only in year 1, "ج" only in year 3
  const QList<TChartRow> rows = {{1, "ب", "10.000"}, {2, "الف", "4"}, {1, "الف", "35"}, {3, "ج", "9"},
                                 {1, "الف", "1.5"}};
  // Only ticked years become data sets, and a label found only in an unticked year is dropped, so
  // "ج" appears nowhere. For "الف" in year 1 the two rows add up, 35 + 1.5 = 36.5, and the sum
  // "10.000" is written without its trailing zeros as "10".
  TThreadFillChart::Extract_Datas(years(3, {1, 2}), rows, chart);
  ASSERT_EQ(chart.FChartDataSet.size(), 2);
  EXPECT_EQ(chart.FChartLabel, (QStringList{"الف", "ب"}));
  EXPECT_EQ(chart.FChartDataSet[0].FLabel, "سال 1401");
  EXPECT_EQ(chart.FChartDataSet[1].FLabel, "سال 1402");
  // rows of one label in one year add up; a label of one year is 0 in the other
  EXPECT_EQ(chart.FChartDataSet[0].FData, (QStringList{"36.5", "10"}));
  EXPECT_EQ(chart.FChartDataSet[1].FData, (QStringList{"4", "0"}));
  // The first data set takes the first entry of a fixed palette, the second the next. An entry
  // holds a fill and a border colour, each with a hover variant.
  EXPECT_EQ(chart.FChartDataSet[0].FBackgroundColor, QColor(109, 109, 227));
  EXPECT_EQ(chart.FChartDataSet[0].FBorderColor, QColor(48, 48, 192));
  EXPECT_EQ(chart.FChartDataSet[1].FHoverBackgroundColor, QColor(227, 171, 109));
  EXPECT_EQ(chart.FChartDataSet[1].FHoverBorderColor, QColor(192, 115, 48));
  EXPECT_EQ(TChart::ColorToRGBA(chart.FChartDataSet[1].FBorderColor), "rgba(192, 115, 48, 1.00)");
  EXPECT_EQ(chart.FTooltipTitle, "جمع تعداد: ");
}

// Labels come once each, in the order of their text whatever order the rows
// came in, each with its own sum in each year.
TEST(ChartSeries, ManyLabelsComeSortedOnceWithTheirOwnSums) {
  TChart chart("X", "x", "Y", "y");
  // The rows come in falling order, so sorted labels can't be a by-product of their arrival. Of
  // the 1000 rows, four share each of the 250 labels. As 250 is even, i and i % 250 are odd or
  // even together, which puts all four rows of a label into the same year.
  QList<TChartRow> rows;
  for (int i = 999; i >= 0; --i) {
    const QString label = QStringLiteral("کالا %1").arg(i % 250, 3, 10, QLatin1Char('0'));
    rows << TChartRow{1 + i % 2, label, QString::number(i)};
  }
  // Two labels at the edges of the order: an empty one, which is kept as a label of its own, and a
  // Latin one, which sorts before the Persian ones. With the 250 others they make 252.
  rows << TChartRow{2, "", "7"} << TChartRow{1, "Z", "0.25"};
  TThreadFillChart::Extract_Datas(years(2, {1, 2}), rows, chart);
  ASSERT_EQ(chart.FChartLabel.size(), 252);
  EXPECT_EQ(chart.FChartLabel.first(), "");
  EXPECT_EQ(chart.FChartLabel.at(1), "Z");
  EXPECT_EQ(chart.FChartLabel.last(), "کالا 249");
  // Strictly less, not less or equal, so this proves both the order and that no label comes twice.
  for (int k = 1; k < chart.FChartLabel.size(); ++k) EXPECT_LT(chart.FChartLabel.at(k - 1), chart.FChartLabel.at(k));
  // "کالا 007": rows 7, 257, 507, 757 (odd: year 2) and none in year 1
  const qsizetype at = chart.FChartLabel.indexOf("کالا 007");
  // 7 + 257 + 507 + 757 = 1528, all in year 2; year 1 must still hold a "0" at the same position,
  // because the data of each set is matched to the labels by index.
  EXPECT_EQ(chart.FChartDataSet[0].FData.at(at), "0");
  EXPECT_EQ(chart.FChartDataSet[1].FData.at(at), "1528");
  // "کالا 010": 10, 260, 510, 760 in year 1
  EXPECT_EQ(chart.FChartDataSet[0].FData.at(chart.FChartLabel.indexOf("کالا 010")), "1540");
  EXPECT_EQ(chart.FChartDataSet[1].FData.at(0), "7");
  EXPECT_EQ(chart.FChartDataSet[0].FData.at(1), "0.25");
}

TEST(ChartSeries, FromThe21stYearColoursAreRandom) {
  testsupport::HookGuard hooks;
  int next = 30;
  // Each call gives the next number from 30, so the colours below show how many channels were
  // asked for and in which order.
  hooks.set(TChart::RandomChannel, [&] { return next++; });
  TChart chart("X", "x", "Y", "y");
  QList<qint64> all;
  for (int i = 1; i <= 21; ++i) all << i;
  TThreadFillChart::Extract_Datas(years(21, all), {{21, "a", "1"}}, chart);
  ASSERT_EQ(chart.FChartDataSet.size(), 21);
  // The twentieth set still has a fixed colour. Had any of the first twenty drawn from
  // RandomChannel, the numbers of the last set would not begin at 30.
  EXPECT_EQ(chart.FChartDataSet[19].FBackgroundColor, QColor(108, 217, 182));
  const TChartDatasetConfig& s = chart.FChartDataSet[20];
  // Four colours of three channels take twelve calls, 30 to 41, in the order background, border,
  // hover background, hover border.
  EXPECT_EQ(s.FBackgroundColor, QColor(30, 31, 32));
  EXPECT_EQ(s.FBorderColor, QColor(33, 34, 35));
  EXPECT_EQ(s.FHoverBackgroundColor, QColor(36, 37, 38));
  EXPECT_EQ(s.FHoverBorderColor, QColor(39, 40, 41));
  EXPECT_EQ(s.FData, QStringList{"1"});
}

TEST(ChartSeries, DataIsJsonThatNoLabelCanBreak) {
  TChart chart("X", "x", "Y", "y");
  // A quote of either kind, a comma inside a label and a closing script tag: each would end a
  // string, a list item or the script block if the text were pasted in unescaped.
  chart.FChartLabel = {"O'Brien", "</script><b>", "a \"b\", c"};
  chart.AddDataSet("سال '1403'").FData = {"1", "2.5", "-3"};
  const QString json = chart.DataJson();
  // An HTML parser ends a script block at "</script>" even inside a JavaScript string, so the
  // sequence "</" must not appear in the JSON at all.
  EXPECT_FALSE(json.contains("</"));
  EXPECT_TRUE(json.contains("\"O'Brien\""));
  // The sums are held as strings but written as bare numbers, without quotes.
  EXPECT_TRUE(json.contains("\"data\":[1,2.5,-3]")) << json.toStdString();
  // The backslash breaks up the tag for the HTML parser, while JavaScript reads "\/" as a plain
  // slash, so the text itself is unchanged.
  EXPECT_EQ(TChart::ScriptString("a</script>"), "\"a<\\/script>\"");
}

class ChartWorkerTest : public SalesReportsTest {
 protected:
  // Runs one worker to its end with the codes 1 and 2 ticked and hands its chart to the caller,
  // who owns it; the page on disk lives as long as that chart. What the worker reports is added to
  // messages.
  std::unique_ptr<TChart> runWorker(const QString& sql, bool proc, QStringList* messages) {
    TChart model("X", "x", "Y", "y");
    TThreadFillChart worker(years(2, {1, 2}), proc, dm->MainADOConnection.params(),
                            QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/"), TSQLStatement{sql, {}}, model);
    // The connection names no receiver object, so the lambda runs directly in the thread that
    // emits. The callers read the list only after wait() has returned.
    QObject::connect(&worker, &TThreadFillChart::Message, [messages](const QString& m) { *messages << m; });
    worker.start();
    EXPECT_TRUE(worker.wait(60000));
    return worker.TakeChart();
  }
};

TEST_F(ChartWorkerTest, RunsTheQueryOverAllYearsOnItsOwnConnection) {
  // The worker reads four columns: year code, label, value and RecType. The last row plays the
  // report's grand total, with year 0 and RecType 1; taken as data it would add a third label.
  const QString rows = "SELECT * FROM (VALUES (1::bigint, 'b', 5, 0), (1, 'a', 3, 0), (2, 'a', 7, 0), "
                       "(0, 'جمع کل', 15, 1)) AS t(YearCode, X, Y, RecType)";
  struct Case {
    const char* name;
    QString sql;
    bool proc;
  };
  // a procedure's statement gets no ORDER BY: after LIMIT it would not run
  for (const Case& c : {Case{"query", rows + " WHERE (1=1)", false}, Case{"procedure", rows + " LIMIT 100", true}}) {
    SCOPED_TRACE(c.name);
    QStringList messages;
    auto chart = runWorker(c.sql, c.proc, &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(chart->FChartLabel, (QStringList{"a", "b"}));  // no total row
    ASSERT_EQ(chart->FChartDataSet.size(), 2);
    // Label "a" has 7 in year 2, "b" has no row there and gets 0. A statement run once for each
    // ticked year, with its rows added up, would show 14 here.
    EXPECT_EQ(chart->FChartDataSet[1].FData, (QStringList{"7", "0"}));
    ASSERT_TRUE(QFile::exists(chart->FHTML_Path));
    EXPECT_TRUE(QFileInfo(chart->FHTML_Path).fileName().startsWith('{'));
    QFile f(chart->FHTML_Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll();
    // The page starts with the UTF-8 byte order mark, and no "{{" of the template's placeholders
    // may be left in it.
    EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(page.contains("{{"));
    // Copied out first, because the reset destroys the chart that holds the path.
    const QString path = chart->FHTML_Path;
    chart.reset();
    EXPECT_FALSE(QFile::exists(path));  // the page goes with its chart
  }
  QStringList messages;
  // no row, or rows of unticked years only
  const QString year3 = "SELECT 3::bigint AS YearCode, 'z' AS X, 1 AS Y, 0 AS RecType";
  for (const QString& sql : {rows + " WHERE X = 'none'", year3}) {
    messages.clear();
    auto empty = runWorker(sql, false, &messages);
    // An empty result is told to the user and leaves no page behind: the path stays empty.
    EXPECT_EQ(messages, QStringList{"مقداری برای نمایش وجود ندارد!"});
    EXPECT_TRUE(empty->FHTML_Path.isEmpty());
  }
  messages.clear();
  // A statement the server refuses ends in one message with a fixed beginning; only that beginning
  // is compared, as the rest is the error's own text.
  runWorker("SELECT * FROM no_such_table", true, &messages);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("در هنگام خواندن گزارش خطایی رخ داد: ")) << messages[0].toStdString();
}

TEST_F(ChartWorkerTest, APageThatCannotBeWrittenIsReported) {
  // a file where the pages' folder should be
  QFile blocker(programDir->path() + "/ReportFiles");
  // Opening for writing creates the empty file; it stays on disk after close().
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QStringList messages;
  // The query itself is valid and returns a row for a ticked year, so the one message can only
  // come from writing the page.
  auto chart = runWorker("SELECT 1::bigint AS YearCode, 'a' AS X, 1 AS Y, 0 AS RecType", true, &messages);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("در هنگام خواندن گزارش خطایی رخ داد: ")) << messages[0].toStdString();
  EXPECT_TRUE(chart->FHTML_Path.isEmpty());
}

TEST_F(ChartWorkerTest, TickedYearsRunSideBySideAndACancelStopsEveryOne) {
  TChart model("X", "x", "Y", "y");
  // The statement names its year by a parameter, so it has to run once per ticked year with that
  // year's code bound, unlike a statement that reads all years at once. Each run sleeps two
  // minutes, longer than every deadline below.
  const QString sql = "SELECT :YearCode::bigint AS YearCode, 'x' AS X, 1 AS Y, 0 AS RecType FROM pg_sleep(120)";
  TThreadFillChart worker(years(2, {1, 2}), false, dm->MainADOConnection.params(),
                          QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/"),
                          TSQLStatement{sql, SqlParams{{"YearCode", 0}}}, model);
  QStringList messages;
  QObject::connect(&worker, &TThreadFillChart::Message, [&messages](const QString& m) { messages << m; });
  // Counts the server's active statements that hold the sleep, asked over the test's own
  // connection. That connection is left out by its process id. strpos compares the text as it
  // stands, where LIKE would read the underscore as a wildcard.
  const auto sleeping = [&] {
    TADOQuery q;
    q.Open(dm->MainADOConnection,
           "SELECT count(*) AS n FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid() "
           "AND strpos(query, :text) > 0",
           {{"text", "pg_sleep(120)"}});
    return q.FieldByName("n").AsInteger();
  };
  worker.start();
  // Connecting takes a moment, so the count is polled for up to 30 seconds. Statements run one
  // after the other could never reach 2 in that time, as the first alone sleeps for 120.
  QElapsedTimer clock;
  clock.start();
  while (sleeping() < 2 && clock.elapsed() < 30000) QThread::msleep(50);
  EXPECT_EQ(sleeping(), 2);  // both years' statements at once, each on its own connection
  worker.Cancel();
  // The wait of 60 seconds is shorter than the sleep, so returning in time shows that the
  // statements were broken off and not waited out.
  EXPECT_TRUE(worker.wait(60000));
  // A cancel is no error: nothing is reported to the user.
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  // The server may need a moment to end a cancelled statement, hence a second round of polling
  // with the clock set back.
  clock.restart();
  while (sleeping() > 0 && clock.elapsed() < 10000) QThread::msleep(50);
  EXPECT_EQ(sleeping(), 0);
}

class ChartWindowTest : public SalesReportsTest {
 protected:
  void SetUp() override {
    // Chromium refuses to start as root with its sandbox on. The variable has to be set before the
    // web engine starts, so it comes ahead of the rest of the set-up.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    SalesReportsTest::SetUp();
    if (HasFatalFailure()) return;
    // Gives each report a real chart control over the test's data module. The report keeps it in
    // FChartControl, where the tests fetch it with a dynamic_cast.
    hooks.set(TFactoreReport::ChartFactory,
              [this](TFactoreReport&) -> IReportChart* { return new TChartControl(dm.get()); });
  }
};

TEST_F(ChartWindowTest, TwoYearsOfAReportInItsWindow) {
  TData d = data();
  sales(d);
  group4(d);
  run(rk_SAL_Forosh_Kharid_etc_Goods, d, [&](TFactoreReport& r, TfrmReportView* w) {
    auto* cc = dynamic_cast<TChartControl*>(r.FChartControl.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->FListTikedYearCodes, QList<qint64>{1});  // the working year at first
    EXPECT_EQ(cc->FFrame_Chart->comboSacleX->currentData().toString(), "GoodsName");
    // Row 0 of the year list is 1403, the working year, and row 1 is 1404.
    cc->FFrame_Chart->ToggleRow(1);  // and 1404
    EXPECT_EQ(cc->FListTikedYearCodes, (QList<qint64>{1, 2}));
    // The spy has to exist before FillChart, or a signal sent early would be missed.
    QSignalSpy shown(cc, &TChartControl::ChartShown);
    w->Setting->SetDataVisual(dvChart);
    cc->FillChart();
    // These checks stand before the event loop runs again: the worker's result can't be taken in
    // until shown.wait() below, so the chart is still loading here.
    EXPECT_TRUE(cc->Loading());
    EXPECT_FALSE(w->close());  // refused while the chart loads
    EXPECT_FALSE(cc->FFrame_Chart->btnRefreshChart->isEnabled());
    ASSERT_TRUE(shown.wait(60000));
    EXPECT_FALSE(w->FIsProcessing);
    EXPECT_TRUE(cc->FFrame_Chart->btnRefreshChart->isEnabled());
    const TChart& c = *cc->FChart;
    EXPECT_EQ(c.FChartLabel, (QStringList{"کالای فروش دو", "کالای فروش یک"}));
    ASSERT_EQ(c.FChartDataSet.size(), 2);
    EXPECT_EQ(c.FChartDataSet[0].FLabel, "سال مالی 1403");
    EXPECT_EQ(c.FChartDataSet[1].FLabel, "سال مالی 1404");
    // Only sales count: the second goods item sold 10 in 1403, the first 30 + 5 = 35 over two
    // invoices. The return of 2 and the consignments have other titles and are left out.
    EXPECT_EQ(c.FChartDataSet[0].FData, (QStringList{"10", "35"}));
    EXPECT_EQ(c.FChartDataSet[1].FData, (QStringList{"4", "20"}));
    // The path is copied because the query below clears the chart it belongs to.
    const QString page = c.FHTML_Path;
    EXPECT_TRUE(QFile::exists(page));
    // A picture is taken only on request; the three seconds let the browser draw the page.
    if (qEnvironmentVariableIsSet("KELVARO_PICTURES")) {
      w->resize(1600, 1000);
      QTest::qWait(3000);
      w->grab().save(qEnvironmentVariable("KELVARO_PICTURES") + "/chart_window.png");
    }
    // each report query clears the chart
    r.FillADOQuery(*r.FADOQList, true);
    EXPECT_FALSE(QFile::exists(page));
  });
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// Stock is a figure of one year: each year's series is that year's own stock,
// also where the report reads a cursor (every store).
TEST_F(ChartWindowTest, StockChartsShowEachYearsOwnStock) {
  // y is the field picked for the value axis; year1 and year2 are the data expected for 1403 and
  // 1404, the second goods item first, as its label sorts first.
  struct Case {
    TReportKind kind;
    const char* y;
    QStringList year1, year2;
  };
  // Stock in 1403 is 50 - 10 = 40 for the second item and 100 - 30 - 5 + 2 = 67 for the first;
  // consignments carry IO 0 and don't move it. In 1404 there are only sales, 4 and 20, and nothing
  // is carried over, so both go negative. The list of negative stock has no rows for 1403, which
  // gives zeros there.
  const Case cases[] = {
      {rk_INV_GoodsMojody_InLevels_4, "MojodyTedad", {"40", "67"}, {"-4", "-20"}},
      {rk_INV_ListMojodyManfi, "Mojody", {"0", "0"}, {"-4", "-20"}},
      {rk_INV_MojodyGoodsInEachStore, "Store_1", {"40", "67"}, {"-4", "-20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    TData d = data();
    group4(d);
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      auto* cc = dynamic_cast<TChartControl*>(r.FChartControl.get());
      ASSERT_NE(cc, nullptr);
      QComboBox* y = cc->FFrame_Chart->comboSacleY;
      const int at = y->findData(QString::fromLatin1(c.y));
      // findData gives -1 for a field the combo doesn't offer.
      ASSERT_GE(at, 0);
      // Setting the index in code sends no activated signal, unlike a user's pick; the call after
      // it hands the choice to the control.
      y->setCurrentIndex(at);
      cc->ChooseFieldInCombo();
      cc->FFrame_Chart->ToggleRow(1);
      QSignalSpy shown(cc, &TChartControl::ChartShown);
      w->Setting->SetDataVisual(dvChart);
      cc->FillChart();
      ASSERT_TRUE(shown.wait(60000));
      const TChart& chart = *cc->FChart;
      EXPECT_EQ(chart.FChartLabel, (QStringList{"کالای فروش دو", "کالای فروش یک"}));
      ASSERT_EQ(chart.FChartDataSet.size(), 2);
      EXPECT_EQ(chart.FChartDataSet[0].FData, c.year1);
      EXPECT_EQ(chart.FChartDataSet[1].FData, c.year2);
    });
  }
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

TEST_F(ChartWindowTest, NoTickedYearIsRefused) {
  TData d = data();
  sales(d);
  run(rk_SAL_Forosh_Kharid_etc_Goods, d, [&](TFactoreReport& r, TfrmReportView* w) {
    auto* cc = dynamic_cast<TChartControl*>(r.FChartControl.get());
    // Row 0 is ticked from the start, so one toggle leaves no year at all.
    cc->FFrame_Chart->ToggleRow(0);
    cc->FillChart();
    EXPECT_FALSE(cc->Loading());
    // The refusal must also leave the window unlocked, since a window marked as processing refuses
    // to close.
    EXPECT_FALSE(w->FIsProcessing);
  });
  EXPECT_EQ(answers.texts(), QStringList{"یک سال مالی انتخاب کنید!"});
}

TEST_F(ChartWindowTest, DestroyingTheControlWaitsForItsWorker) {
  // The window is declared before the control that is given a pointer to it, so it outlives the
  // control.
  TfrmReportView w(nullptr, dm.get());
  auto cc = std::make_unique<TChartControl>(dm.get());
  cc->ShowChart("X", "x", "Y", "y", "1", &w, true);
  // a statement that would run for a minute
  cc->SetSQLQuery(TSQLStatement{"SELECT 1::bigint AS YearCode, 'a' AS X, 1 AS Y, 0 AS RecType FROM pg_sleep(60)", {}});
  w.show();
  cc->FillChart();
  ASSERT_TRUE(cc->Loading());
  EXPECT_TRUE(w.FIsProcessing);
  EXPECT_FALSE(w.close());
  // Time for the worker to connect and reach its statement, so that the reset meets a running
  // query.
  QTest::qWait(300);
  QElapsedTimer t;
  t.start();
  cc.reset();  // cancels the statement, waits for the worker
  // Well under the 60 seconds the statement sleeps: the destructor must cancel it, as merely
  // waiting for its end would take too long.
  EXPECT_LT(t.elapsed(), 20000);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// Captures the page's script errors.
class RecordingPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  QStringList errors;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString&) override {
    // Only errors are kept, as "line: message"; warnings and plain log output are dropped, so an
    // empty list means that no script error was logged.
    if (level == ErrorMessageLevel) errors << QStringLiteral("%1: %2").arg(line).arg(message);
  }
};

// Makes the asynchronous runJavaScript read like a plain call: a local event loop runs until the
// callback delivers the value. After ten seconds the loop ends anyway and the result is an invalid
// QVariant, which reads as false, 0 or an empty text.
QVariant evalJs(QWebEnginePage* page, const QString& script) {
  QVariant result;
  QEventLoop loop;
  page->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return result;
}

// The chart's page written from the program's template and opened in a real
// browser, waited for until its chart is drawn.
void openPage(TChart& chart, const QString& name, QWebEngineView& view, RecordingPage*& page,
              QSize size = QSize(1200, 700)) {
  // An ASSERT in here leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a page that was never loaded.
  QFile tf(KELVARO_SOURCE_DIR "/ReportFiles/ChartTemplate.html");
  ASSERT_TRUE(tf.open(QIODevice::ReadOnly));
  const QString path = TThreadFillChart::PagesDir() + name + ".html";
  {
    // The inner block closes the file, and so flushes it, before the browser reads it.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(TThreadFillChart::FillTemplate(QString::fromUtf8(tf.readAll()), chart,
                                             TThreadFillChart::ChartLibraryUrl(KELVARO_SOURCE_DIR "/ReportFiles/"))
                  .toUtf8());
  }
  // From here on the page belongs to the chart, which deletes the file when it is destroyed.
  chart.FHTML_Path = path;
  // The page is a child of the view, so the pointer handed back is good only while the view lives.
  page = new RecordingPage(&view);
  view.setPage(page);
  view.resize(size);
  view.show();
  QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
  page->load(QUrl::fromLocalFile(path));
  ASSERT_TRUE(loaded.wait(60000));
  ASSERT_TRUE(loaded.first().first().toBool());
  QVariant ready;
  // loadFinished says only that the document is loaded; the page sets chartReady itself once its
  // chart is there. Up to 100 rounds with a pause of 100 ms are allowed.
  for (int i = 0; i < 100 && ready.toBool() != true; ++i) {
    ready = evalJs(page, "window.chartReady === true");
    if (!ready.toBool()) QTest::qWait(100);
  }
  ASSERT_TRUE(ready.toBool());
}

TEST_F(ChartWindowTest, APageWithHostileLabelsDrawsAndPrints) {
  auto chart = std::make_unique<TChart>("X", "کالـاها", "Y", "جمع '\"تعداد</script>");
  // One label has a quote, one tries to close the script block and start its own, one is plain
  // Persian. If the second got through as markup, window.hacked would be 1.
  TThreadFillChart::Extract_Datas(years(2, {1, 2}),
                                  {{1, "O'Brien", "5"}, {2, "</script><script>window.hacked=1</script>", "3"},
                                   {1, "شیر", "7"}},
                                  *chart);
  const QString path = TThreadFillChart::PagesDir() + "{TEST}.html";
  QWebEngineView view;
  RecordingPage* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openPage(*chart, "{TEST}", view, page));
  EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join("\n").toStdString();
  EXPECT_FALSE(evalJs(page, "window.hacked === 1").toBool());
  // The labels reach the chart unchanged and in text order: "<" comes before "O", and both before
  // the Persian letters.
  EXPECT_EQ(evalJs(page, "JSON.stringify(window.chart.data.labels)").toString(),
            "[\"</script><script>window.hacked=1</script>\",\"O'Brien\",\"شیر\"]");
  // Counts the canvas pixels that aren't fully transparent: getImageData gives four bytes a pixel,
  // and the loop looks at each fourth one, the alpha value. An untouched canvas gives 0.
  const int drawn = evalJs(page,
                           "(function(){var c=document.getElementById('chart');"
                           "var d=c.getContext('2d').getImageData(0,0,c.width,c.height).data;var n=0;"
                           "for(var i=3;i<d.length;i+=4){if(d[i])n++;}return n;})()")
                        .toInt();
  EXPECT_GT(drawn, 1000);
  const QString pdf = QDir(programDir->path()).filePath("chart.pdf");
  QSignalSpy printed(page, &QWebEnginePage::pdfPrintingFinished);
  page->printToPdf(pdf);
  ASSERT_TRUE(printed.wait(60000));
  // The signal carries the file path first and the success flag second.
  EXPECT_TRUE(printed.first().at(1).toBool());
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  if (qEnvironmentVariableIsSet("KELVARO_PICTURES"))
    view.grab().save(qEnvironmentVariable("KELVARO_PICTURES") + "/chart_page.png");
  chart.reset();
  EXPECT_FALSE(QFile::exists(path));
}

// Counts read on an axis of whole numbers, however few (one invoice a day has
// no axis of tenths); values with fractions keep theirs. Both axes are written
// in Persian digits throughout: the value axis's zero too, the dates beside it.
TEST_F(ChartWindowTest, CountsReadOnAnAxisOfWholeNumbers) {
  // first and second are the values of two days in one year; whole tells whether each tick of the
  // value axis must be a whole number.
  struct Case {
    const char* name;
    const char *first, *second;
    bool whole;
  };
  const Case cases[] = {
      {"one invoice a day", "1", "1", true},
      {"a few invoices", "2", "3", true},
      {"quantities with fractions", "0.5", "1.25", false},
      {"amounts", "1250000", "3400000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chart = std::make_unique<TChart>("Factor_Date", "تاریخ", "FTedad", "تعداد فاکتور");
    TThreadFillChart::Extract_Datas(years(1, {1}), {{1, "1403/01/05", c.first}, {1, "1403/01/06", c.second}},
                                    *chart);
    // Declared after the chart, the view goes first at the end of each round; the chart then
    // removes its page, so the same page name can be used again.
    QWebEngineView view;
    RecordingPage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPage(*chart, "{COUNTS}", view, page, QSize(1600, 1000)));
    EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join("\n").toStdString();
    // A tick has a number in value and its written form in label. The numbers are checked for
    // fractions, the labels further down for their digits.
    const QVariantList ticks = evalJs(page, "window.chart.scales.y.ticks.map(function (t) { return t.value; })").toList();
    ASSERT_GE(ticks.size(), 2);
    QStringList read;
    bool allWhole = true;
    for (const QVariant& t : ticks) {
      read << t.toString();
      allWhole = allWhole && t.toDouble() == std::floor(t.toDouble());
    }
    // Checked in both directions: for 0.5 and 1.25 at least one tick must have a fraction, so
    // rounding every axis to whole numbers would fail too.
    EXPECT_EQ(allWhole, c.whole) << read.join(", ").toStdString();
    const QStringList labels =
        evalJs(page, "window.chart.scales.y.ticks.map(function (t) { return String(t.label); })").toStringList();
    // The first tick is the lowest, and the axis starts at zero. value(0) gives an empty text for
    // an empty list, so a missing label fails the check and doesn't crash.
    EXPECT_EQ(labels.value(0), QStringLiteral("۰")) << labels.join(" | ").toStdString();
    static const QRegularExpression latin(QStringLiteral("[0-9]"));
    for (const QString& l : labels) EXPECT_FALSE(l.contains(latin)) << l.toStdString();
    QStringList dates =
        evalJs(page, "window.chart.scales.x.ticks.map(function (t) { return String(t.label); })").toStringList();
    dates.sort();
    EXPECT_EQ(dates, (QStringList{QStringLiteral("۱۴۰۳/۰۱/۰۵"), QStringLiteral("۱۴۰۳/۰۱/۰۶")}));
    // c refers to the array's own element, so comparing addresses picks out the first case.
    if (&c == &cases[0]) view.grab().save(testsupport::PictureCheck::PictureDir() + "/chart_counts_1600x1000.png");
  }
}

// Esc closes a report shown as a chart as it closes one shown as a grid,
// wherever the chart page has the focus: its tools, its year list or the
// drawn chart itself.
TEST_F(ChartWindowTest, EscClosesAReportShownAsAChart) {
  for (const char* where : {"tools", "years", "chart"}) {
    SCOPED_TRACE(where);
    TData d = data();
    sales(d);
    group4(d);
    // Kept outside the script, because it is checked after the run, when the window is gone.
    bool closed = false;
    run(rk_SAL_Forosh_Kharid_etc_Goods, d, [&](TFactoreReport& r, TfrmReportView* w) {
      auto* cc = dynamic_cast<TChartControl*>(r.FChartControl.get());
      ASSERT_NE(cc, nullptr);
      TframeChart* frame = cc->FFrame_Chart;
      QTest::mouseClick(w->btnDataVisual, Qt::LeftButton);
      ASSERT_EQ(w->pgMain->currentWidget(), w->tsChart);
      QSignalSpy shown(cc, &TChartControl::ChartShown);
      QTest::mouseClick(frame->btnRefreshChart, Qt::LeftButton);
      ASSERT_TRUE(shown.wait(60000));
      QWidget* target = nullptr;
      if (QString(where) == "tools") {
        target = frame->comboSacleY;
      } else if (QString(where) == "years") {
        // The year list has to be opened with its button before it can take the focus.
        QTest::mouseClick(frame->btnShowYearCode, Qt::LeftButton);
        target = frame->DBGridFinansialYear;
      } else {
        ASSERT_NE(frame->EdgeBrowser, nullptr);
        // A web view passes the keyboard focus on to an inner widget, its focus proxy; the key has
        // to go there, as it would for a user who clicked on the chart.
        target = frame->EdgeBrowser->focusProxy() ? frame->EdgeBrowser->focusProxy() : frame->EdgeBrowser;
      }
      testsupport::PictureCheck pic(w, QSize(1600, 1000));
      if (QString(where) == "chart") {  // the page drawn at the window's size
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evalJs(frame->EdgeBrowser->page(), "window.chartReady === true").toBool(); }, 30000));
      }
      pic.Refresh();
      pic.save(QStringLiteral("report_chart_") + where);
      target->setFocus();
      // Focus may arrive only after some events have been handled; a key sent earlier would not
      // test the widget meant.
      ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 5000));
      QTest::keyClick(target, Qt::Key_Escape);
      // Polled, since a key pressed in the browser may reach the window only after a detour
      // through the event loop.
      closed = QTest::qWaitFor([&] { return !w->isVisible(); }, 10000);
      if (!closed) w->reject();  // the run goes on
    });
    EXPECT_TRUE(closed);
  }
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

}  // namespace
