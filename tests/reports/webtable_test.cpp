// The web print of a report grid: the table of the visible field columns (the
// texts as the grid shows them, every row it shows, nothing unescaped), one
// page per print that goes with its window, a page that cannot be written, and
// the page in a real browser: printed to PDF and asking to print through the
// window's printer.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

#include "PdfText.h"
#include "ReportsFixture.h"
#include "TestFiles.h"
#include "webtable/TWebTable.h"
#include "webtable/TfrmWebTable.h"

using namespace reportstest;

namespace {

// The th texts and the rows of td texts of a table, markup decoded.
struct ParsedTable {
  QStringList head;
  QList<QStringList> rows;
};

QString decode(QString s) {
  return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

ParsedTable parse(const QString& html) {
  ParsedTable t;
  static const QRegularExpression th("<th>(.*?)<div class=\"resizer\"></div></th>");
  static const QRegularExpression tr("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression td("<td>(.*?)</td>");
  const int body = int(html.indexOf("<tbody>"));
  for (auto it = th.globalMatch(html.left(body)); it.hasNext();) t.head << decode(it.next().captured(1));
  for (auto it = tr.globalMatch(html.mid(body)); it.hasNext();) {
    QStringList cells;
    const QString row = it.next().captured(1);
    for (auto c = td.globalMatch(row); c.hasNext();) cells << decode(c.next().captured(1));
    t.rows << cells;
  }
  return t;
}

// What the window's printer was asked.
struct RecordingPrinter : IWebTablePrinter {
  int calls = 0;
  void print(QWebEngineView*, QWidget*) override { ++calls; }
};

// Runs the script once the table window is up and its page made (or its
// making failed), then closes the window. The page is made from inside the
// window's own event loop, under the please-wait window's repaint, so the
// wait must not block: each tick only looks.
QPointer<QTimer> whenTable(const std::function<bool()>& ready, const std::function<void(TfrmWebTable*)>& script) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, ready, script] {
    auto* w = qobject_cast<TfrmWebTable*>(QApplication::activeModalWidget());
    if (!w || !ready()) {
      if (++*tries > 1500) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the table window did not make its page";
        if (w) w->close();
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    if (script) script(w);
    if (w->isVisible()) w->close();
  });
  timer->start();
  return timer;
}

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

class WebTableTest : public ReportsTest {
 protected:
  void SetUp() override {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ReportsTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&WebTableUi::setPrinter, &printer);
  }

  // A report window over rows of our own: the blank first column, a name, a
  // hidden column and an amount.
  std::unique_ptr<TfrmReportView> window(const QString& sql, const SqlParams& params = kRowValues) {
    auto w = std::make_unique<TfrmReportView>(nullptr, dm.get());
    w->AddColumn(QString(), QString(), 0, taCenter, true, Qt::black);
    w->AddColumn("GoodsName", "نام <b>&کالا", 150, taCenter, true, Qt::black);
    w->AddColumn("Secret", "پنهان", 150, taCenter, false, Qt::black);
    w->AddColumn("SumMoney", "مبلغ", 150, taCenter, true, Qt::black);
    dm->MainADOFun.FillADOQuery(w->ADOQList, sql, dm->MainADOConnection, params);
    w->DataChanged();
    return w;
  }

  // the rows' values bound, as the program sends every value
  static inline const QString kRows =
      "SELECT * FROM (SELECT unnest(:ids::integer[]) AS ID, unnest(:names::text[]) AS GoodsName, "
      "unnest(:secrets::text[]) AS Secret, unnest(:sums::numeric[]) AS SumMoney) AS t";
  static inline const SqlParams kRowValues = {{"ids", "{1,2,0}"},
                                              {"names", QStringLiteral("{\"شیر <b>&\",ماست,\"جمع کل\"}")},
                                              {"secrets", "{x1,x2,x3}"},
                                              {"sums", "{1234567,50.5,1234617.5}"}};

  RecordingPrinter printer;
};

TEST_F(WebTableTest, TheTableHoldsTheVisibleFieldColumnsAsShown) {
  auto w = window(kRows);
  struct Case {
    const char* name;
    QString search;
    QList<QStringList> rows;
  };
  const QList<Case> cases = {
      // every row, the total row too; amounts as the grid shows them; markup as text
      {"all rows", "", {{"شیر <b>&", "1,234,567"}, {"ماست", "50.5"}, {"جمع کل", "1,234,617.5"}}},
      // the rows the local search left
      {"searched", "ماست", {{"ماست", "50.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->GridModel->setLocalFilter("GoodsName", c.search);
    const QString html = TWebTable::TableHtml(*w->DBGridList);
    EXPECT_FALSE(html.contains("<b>")) << html.toStdString();
    EXPECT_FALSE(html.contains("x1"));  // the hidden column
    const ParsedTable t = parse(html);
    EXPECT_EQ(t.head, (QStringList{"نام <b>&کالا", "مبلغ"}));
    EXPECT_EQ(t.rows, c.rows);
  }
}

TEST_F(WebTableTest, AnEmptyReportGivesAHeaderAndAnEmptyBody) {
  auto w = window(kRows + " WHERE false");
  const QString html = TWebTable::TableHtml(*w->DBGridList);
  EXPECT_TRUE(html.contains("<tbody></tbody>")) << html.toStdString();
  EXPECT_EQ(parse(html).head, (QStringList{"نام <b>&کالا", "مبلغ"}));
  const QString page = TWebTable::FillTemplate("<body>{{table}}|{{table}}</body>", "T");
  EXPECT_EQ(page, "<body>T|T</body>");
  // the report's name heads the page, escaped; without one, the window's own words
  EXPECT_EQ(TWebTable::FillTemplate("<title>{{title}}</title><h1>{{title}}</h1>{{table}}", "T", " سود & زیان "),
            QStringLiteral("<title>سود &amp; زیان</title><h1>سود &amp; زیان</h1>T"));
  EXPECT_EQ(TWebTable::FillTemplate("<h1>{{title}}</h1>", "T"), QStringLiteral("<h1>چاپ گزارش</h1>"));
}

TEST_F(WebTableTest, EachPrintWritesItsOwnPageThatGoesWithItsWindow) {
  auto w = window(kRows);
  QStringList pages;
  for (int i = 0; i < 2; ++i) {
    TWebTable table;
    table.FReportDir = KELVARO_SOURCE_DIR "/ReportFiles/";
    whenTable([&] { return !table.FHTMLPath.isEmpty(); }, [&](TfrmWebTable*) {
      ASSERT_TRUE(QFile::exists(table.FHTMLPath));
      EXPECT_TRUE(table.FHTMLPath.startsWith(QDir(programDir->path()).filePath("ReportFiles/")));
      QFile f(table.FHTMLPath);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QString page = QString::fromUtf8(f.readAll());
      EXPECT_FALSE(page.contains("{{table}}"));
      EXPECT_TRUE(page.contains("شیر &lt;b&gt;&amp;"));
      pages << table.FHTMLPath;
    });
    table.ShowTable({}, w->DBGridList);
    ASSERT_EQ(pages.size(), i + 1);
    EXPECT_FALSE(QFile::exists(pages.last()));  // gone when its window closed
  }
  EXPECT_NE(pages[0], pages[1]);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

TEST_F(WebTableTest, APageThatCannotBeMadeIsReportedAndLeavesNothing) {
  auto w = window(kRows);
  struct Case {
    const char* name;
    QString reportDir;
    bool blockPages;
  };
  QTemporaryDir empty;
  for (const Case& c : {Case{"no template", empty.path(), false},
                        Case{"pages folder unwritable", KELVARO_SOURCE_DIR "/ReportFiles/", true}}) {
    SCOPED_TRACE(c.name);
    answers.entries.clear();
    const QString pagesDir = programDir->path() + "/ReportFiles";
    QDir(pagesDir).removeRecursively();
    if (c.blockPages) {
      QFile blocker(pagesDir);  // a file where the pages' folder should be
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TWebTable table;
    table.FReportDir = c.reportDir;
    // the window closes itself after its message: nothing for the poll to do
    QPointer<QTimer> poll = whenTable([] { return false; }, nullptr);
    table.ShowTable({}, w->DBGridList);
    ASSERT_FALSE(poll.isNull());
    delete poll.data();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith("در هنگام ساختن صفحه چاپ خطایی رخ داد: ")) << answers.last().toStdString();
    EXPECT_TRUE(table.FHTMLPath.isEmpty());
    QFile::remove(pagesDir);
  }
}

TEST_F(WebTableTest, ThePageLoadsPrintsToPdfAndAsksTheWindowToPrint) {
  auto w = window(kRows);
  TWebTable table;
  table.FReportDir = KELVARO_SOURCE_DIR "/ReportFiles/";
  QString pdf = QDir(programDir->path()).filePath("table.pdf");
  whenTable([&] { return !table.FHTMLPath.isEmpty(); }, [&](TfrmWebTable* f) {
    f->resize(1600, 1000);
    QWebEnginePage* page = f->EdgeBrowser->page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return evalJs(page, "window.tableReady === true").toBool(); }, 10000));
    // the cell reads as written, no element was made of it
    EXPECT_EQ(evalJs(page, "document.querySelector('tbody td').textContent").toString(), "شیر <b>&");
    EXPECT_EQ(evalJs(page, "document.querySelectorAll('tbody b').length").toInt(), 0);
    EXPECT_EQ(evalJs(page, "document.querySelectorAll('tbody tr').length").toInt(), 3);
    EXPECT_EQ(evalJs(page, "document.querySelectorAll('thead .resizer').length").toInt(), 2);
    if (qEnvironmentVariableIsSet("KELVARO_PICTURES")) {
      QTest::qWait(500);
      f->grab().save(qEnvironmentVariable("KELVARO_PICTURES") + "/webtable_window.png");
    }
    QSignalSpy printed(f->EdgeBrowser, &QWebEngineView::pdfPrintingFinished);
    f->EdgeBrowser->printToPdf(pdf);
    ASSERT_TRUE(printed.wait(60000));
    EXPECT_TRUE(printed.first().at(1).toBool());
    // "چاپ گزارش" runs the page's print, which the window hands to its printer
    f->btnPrint->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.calls == 1; }, 10000));
  });
  table.ShowTable({}, w->DBGridList);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = testsupport::pdfText(pdf);
  EXPECT_TRUE(text.contains("ماست")) << text.toStdString();
  EXPECT_TRUE(text.contains("1,234,567")) << text.toStdString();
  EXPECT_EQ(printer.calls, 1);
}

TEST_F(WebTableTest, TheReportWindowsWebPrintShowsTheReportsRows) {
  hooks.set(TFactoreReport::WebPrint, TFactoreReport::WebPrint);
  TWebTable::Register();
  TData d = data();
  d[dkG1Code] = "3";
  QString page, title, windowTitle;
  run(rk_INV_MojodyGoodsInStore, d, [&](TFactoreReport&, TfrmReportView* w) {
    title = w->ReportTitle();
    whenTable(
        [&] {
          const QStringList files = QDir(programDir->path() + "/ReportFiles").entryList({"*.html"}, QDir::Files);
          if (files.isEmpty()) return false;
          QFile f(programDir->path() + "/ReportFiles/" + files.first());
          if (!f.open(QIODevice::ReadOnly)) return false;
          page = QString::fromUtf8(f.readAll());
          return true;
        },
        [&](TfrmWebTable* f) { windowTitle = f->windowTitle(); });
    w->actPrintWeb->trigger();
    EXPECT_EQ(w->Setting->FPrintKind, pkWeb);
  });
  const ParsedTable t = parse(page.mid(page.indexOf("<table>")));
  ASSERT_FALSE(t.head.isEmpty()) << page.toStdString();
  // the page and its window are titled with the report's name
  ASSERT_FALSE(title.isEmpty());
  EXPECT_TRUE(page.contains("<h1>" + title.toHtmlEscaped() + "</h1>")) << page.toStdString();
  EXPECT_TRUE(page.contains("<title>" + title.toHtmlEscaped() + "</title>"));
  EXPECT_EQ(windowTitle, QStringLiteral("چاپ گزارش - ") + title);
  EXPECT_TRUE(t.head.contains("کد کالا")) << t.head.join("|").toStdString();
  bool found = false;
  for (const QStringList& r : t.rows) found = found || (r.contains("V1") && r.contains("کالای آزمون") && r.contains("15"));
  EXPECT_TRUE(found) << page.toStdString();
  EXPECT_TRUE(QDir(programDir->path() + "/ReportFiles").entryList({"*.html"}, QDir::Files).isEmpty());
}

}  // namespace
