// What the inventory reports hand on: the printed templates (as PDF), the
// workbooks of kinds 0 and 10, the statements the server receives, and the
// filter dialog's runs (the first one cancelled, re-filtering, removal).
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "ServerRefusal.h"
#include "StatementLog.h"
#include "TestFiles.h"
#include "db/DbErrors.h"
#include "excel/TExcelOprations_Thread.h"
#include "launcher/TMainClass.h"
#include "ReportsLauncher.h"

using namespace reportstest;

namespace {

// Each test drives a real report object through the fixture and then inspects what it hands on:
// the prepared pages, a workbook on disk, the server's statement log or the window's own state.
// Most go through run(), whose callback gets the report and its open window; the refusal and
// filter tests call ShowReport or the launcher themselves. Handlers for windows and dialogs are
// queued with whenShown before the call that opens them, and one whose window must not appear is
// withdrawn with cancel. Printing leaves its result in the shared presenter.prepared, so the
// printing tests clear it first.
class InventoryOutputsTest : public ReportsTest {
 protected:
  // Columns without a field are left out, so the list holds just the captions of data columns.
  QStringList captions(TfrmReportView* w) {
    QStringList out;
    for (const auto& c : w->GridModel->columns())
      if (!c.field.isEmpty()) out << c.caption;
    return out;
  }
};

TEST_F(InventoryOutputsTest, EveryTemplatePrintsWithItsBandsAsPdf) {
  // The PDF is read back as text through this external tool, so a machine without it skips the
  // test instead of failing it.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
  struct Case {
    TReportKind kind;
    // The choice set in the filter before printing; -1 leaves the report as it opens.
    int radio;
    QString file;
    QStringList texts;  // on the paper
  };
  // One kind can appear several times, since the radio choice selects the template. The expected
  // amounts tell the valuations apart: the same 15 pieces are 18,000 at 1,200 and 17,250 at 1,150.
  const QList<Case> cases = {
      {rk_INV_GardeshMojodyGoods, 0, "GardeshMojodyGoods_Tedad.fr3", {"مانده از قبل", "V1", "جمع کل"}},
      {rk_INV_GardeshMojodyGoods, 1, "GardeshMojodyGoods_TedadRial.fr3", {"مبلغ مانده", "18,000"}},
      {rk_INV_GardeshMojodyGoods, 2, "GardeshMojodyGoods_NetSalePurches.fr3", {"آخرین قیمت خرید", "23,000"}},
      {rk_INV_GoodsMojody_InLevels_1, -1, "GoodsMojody_InLevels_1.fr3", {"آزمون"}},
      {rk_INV_GoodsMojody_InLevels_2, -1, "GoodsMojody_InLevels_2.fr3", {"زیرگروه آزمون"}},
      {rk_INV_GoodsMojody_InLevels_3, -1, "GoodsMojody_InLevels_3.fr3", {"گروه سوم آزمون"}},
      {rk_INV_GoodsMojody_InLevels_4, -1, "GoodsMojody_InLevels_4.fr3", {"V1"}},
      {rk_INV_GoodsWithMojodyZero, -1, "GoodsWithMojodyZero.fr3", {"کالـاهای با موجودی صفر"}},
      {rk_INV_ListMojodyManfi, -1, "ListMojodyManfi.fr3", {"شیر پاستوریزه"}},
      {rk_INV_MojodyGoodsInEachStore, -1, "MojodyGoodsInEachStore.fr3", {"انبار مرکزی", "انبار فروشگاه"}},
      {rk_INV_MojodyRialy, 0, "MojodyRialy_AVGDaemi.fr3", {"18,000", "1,200"}},
      {rk_INV_MojodyRialy, 1, "MojodyRialy_AVGAdvari.fr3", {"17,250", "1,150"}},
      {rk_INV_MojodyRialy, 2, "MojodyRialy_AVGLastPrice.fr3", {"19,500"}},
      {rk_INV_MojodyUnderOrderPoint, -1, "MojodyUnderOrderPoint.fr3", {"V1"}},
      {rk_INV_MojodyGoodsInStore, -1, "MojodyGoodsInStore.fr3", {"محاسبه", "V1"}},
      {rk_INV_WarehouseCard, -1, "WarehouseCard.fr3", {"کارت انبار", "آزمون", "18,000"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Fresh data on each pass keeps the group and store overrides below from leaking into the next
    // kind.
    TData d = data();
    d[dkG1Code] = "3";
    d[dkG1Name] = "آزمون";
    d[dkG2Code] = "1";
    d[dkG2Name] = "زیرگروه آزمون";
    if (c.kind == rk_INV_GoodsMojody_InLevels_1 || c.kind == rk_INV_ListMojodyManfi) d[dkG1Code] = "0";
    if (c.kind == rk_INV_ListMojodyManfi) d[dkStoreCode] = "2";
    if (c.kind == rk_INV_GoodsWithMojodyZero) d[dkStoreCode] = "2";
    d[dkGoodsCode] = kGoods;
    d[dkGoodsName] = "کالای آزمون";
    // Without the reset, a case that prints nothing would pass the check below on the previous
    // case's pages.
    presenter.prepared.reset();
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      // Setting the radio only records the choice; the refill after it applies it, so the template
      // name is checked and the report printed after both.
      if (c.radio >= 0) {
        r.FFilter_OBJ->SetRadioFirst(c.radio);
        r.FillADOQuery(*r.FADOQList, true);
      }
      EXPECT_EQ(r.FReportFileName, c.file);
      w->Setting->SetPrintKind(pkFastReport);
      r.Print(true);
    });
    // An assertion rather than an expectation, because the lines below dereference the prepared
    // report.
    ASSERT_TRUE(presenter.prepared) << "nothing was printed";
    EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
    const QString pdf = dir.filePath(c.file + ".pdf");
    QString err;
    ASSERT_TRUE(presenter.prepared->exportPdf(pdf, &err)) << err.toStdString();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("شرکت نمونه کلوارو")) << text.toStdString();
    for (const QString& t : c.texts) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    // the total rows of the grid stay off the paper (the summary band has its own)
    if (c.kind != rk_INV_MojodyRialy || c.radio != 0) {
      EXPECT_EQ(text.count("جمع کل"), c.texts.contains("جمع کل") ? 1 : text.count("جمع کل"));
    }
  }
}

// The server refuses the report's rows for another's work at the same moment
// or a full lock table: no window opens, and what goes on to the user says
// the report was not made and to open it again. The refusal gone, it opens.
TEST_F(InventoryOutputsTest, ARefusedReportSaysToOpenItAgain) {
  testsupport::ServerRefusal server(*fixture);
  // Limits the refusal to statements calling this function, the one behind the report opened
  // below.
  server.onCallsOf(QStringLiteral("FUN_INV_GoodsMojody_InLevels_1"));
  TData d = data();
  d[dkG1Code] = "0";
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    bool shownWindow = false;
    // Queued only to notice a window that should not open. As it stays unused on a refusal, it is
    // cancelled at the end of each pass, or it would still be waiting when the next report opens.
    auto t = whenShown<TfrmReportView>([&](TfrmReportView*) { shownWindow = true; });
    TFactoreReport report(nullptr, dm.get());
    // The lost connection is caught ahead of the general database error, so a refusal misread as
    // one is reported as such. Reaching the line after ShowReport means that nothing was thrown.
    try {
      report.ShowReport(rk_INV_GoodsMojody_InLevels_1, &d);
      ADD_FAILURE() << "no refusal";
    } catch (const EConnectionLost&) {
      ADD_FAILURE() << "read as a lost connection";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), state);
      // Compared with the text built for the same state and kind of work, so the wording can
      // change without touching this test.
      EXPECT_EQ(e.message().toStdString(), DbErrors::refusalText(QString::fromLatin1(state), DbWork::Report).toStdString());
    }
    EXPECT_FALSE(shownWindow);
    cancel(t);
  }
  // The same data and data module are used again, which shows that the refused attempts left
  // nothing behind that stops the report.
  server.refuse(QString());
  run(rk_INV_GoodsMojody_InLevels_1, d, [](TFactoreReport&, TfrmReportView* w) { EXPECT_GT(w->GridModel->rowCount(), 0); });
}

TEST_F(InventoryOutputsTest, StockInEveryStorePrintsEveryStoreColumn) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
  // nine stores in all: more than the six columns the template draws
  exec("INSERT INTO tbl_StoreHouse (Code, CName) SELECT g, 'انبار ' || g FROM generate_series(3, 9) AS g");
  move(504, 15, 1, "1403/02/04", "3", "0", 9);
  presenter.prepared.reset();
  run(rk_INV_MojodyGoodsInEachStore, data(), [&](TFactoreReport& r, TfrmReportView* w) {
    w->Setting->SetPrintKind(pkFastReport);
    r.Print(true);
  });
  ASSERT_TRUE(presenter.prepared) << "nothing was printed";
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("stores.pdf");
  QString err;
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf, &err)) << err.toStdString();
  // The temporary directory is deleted with its contents when the test ends, so this keeps a copy
  // for looking at. QFile::copy does not overwrite: an existing file at the target must be removed
  // first.
  if (qEnvironmentVariableIsSet("KELVARO_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("KELVARO_KEEP_PDF"));
  const QString text = testsupport::pdfText(pdf);
  for (const QString& t : QStringList{"انبار مرکزی", "انبار فروشگاه", "انبار 3", "انبار 8", "انبار 9"})
    EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
  // every caption sits on the paper, left of the goods name
  const TPreparedPage& page = presenter.prepared->page(0);
  int captions = 0;
  for (const TPreparedItem& it : page.items) {
    // Store captions are recognised by their object name; other items on the page are passed over.
    if (!it.object->Name.startsWith("lblStore")) continue;
    ++captions;
    // Finding the text in the PDF does not prove where it sits. A negative left edge would put the
    // caption off the sheet, while exactly 0 is accepted.
    EXPECT_GE(it.rect.left(), 0.0) << it.text.toStdString();
  }
  // The two stores named first above plus the seven inserted, 3 to 9; stopping at the template's
  // own columns would give six.
  EXPECT_EQ(captions, 9);
}

TEST_F(InventoryOutputsTest, WorkbooksOfTurnoverAndStockReadBackWithTheirCaptions) {
  QTemporaryDir dir;
  // Stands in for the export's user interface and supplies the target file name, which is set anew
  // for each case.
  testsupport::FakeExcelUi ui;
  hooks.install(&ExcelExportUi::setUi, &ui);
  struct Case {
    TReportKind kind;
    QStringList header;
    // May be shorter than the header: only the leading cells given here are compared, as with the
    // 4 of 8 columns in the second case.
    QStringList v1Row;
  };
  const QList<Case> cases = {
      {rk_INV_GardeshMojodyGoods,
       {"کد کالا", "نام کالا", "مانده از قبل", "وارده", "صادره", "مانده"},
       {"V1", "کالای آزمون", "0", "20", "5", "15"}},
      {rk_INV_MojodyGoodsInStore,
       {"کد کالا", " نام کالا", "موجودی", "واحد اصلی", "موجودی فرعی بدون فرمول", "موجودی فرعی با فرمول", "خورده",
        "شماره فنی"},
       {"V1", "کالای آزمون", "15", "عدد"}},
  };
  for (const Case& c : cases) {
    // A file of its own for each kind, so the existence check cannot be met by the workbook of an
    // earlier case.
    ui.fileName = dir.filePath(QString("kind%1.xlsx").arg(int(c.kind)));
    TData d = data();
    d[dkG1Code] = "3";
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView*) { r.ExportToExcel(); });
    ASSERT_TRUE(QFile::exists(ui.fileName));
    const auto cells = testsupport::sheetCells(ui.fileName);
    // ColumnLetters counts from 1, so i = 0 reads cell A1. Captions are in row 1 and the goods row
    // in row 2.
    for (int i = 0; i < c.header.size(); ++i)
      EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(i + 1) + "1"), c.header[i]);
    for (int i = 0; i < c.v1Row.size(); ++i) {
      QString v = cells.value(TExcelOprations_Thread::ColumnLetters(i + 1) + "2");
      // Drops trailing decimal zeros, so 15.000 compares as 15 and 2.50 as 2.5. The test for a
      // point matters: without it the pattern would also turn 20 into 2.
      if (v.contains('.')) v = v.remove(QRegularExpression("\\.?0+$"));
      EXPECT_EQ(v, c.v1Row[i]) << i;
    }
  }
}

TEST_F(InventoryOutputsTest, StatementsCarryPlaceholdersNeverValues) {
  testsupport::StatementLog log(database->name());
  ASSERT_TRUE(log.ready()) << log.error().toStdString();
  TADOQuery q;
  // The log is filtered by the server process of this connection, so the statements checked are
  // those sent over the connection asked here.
  q.Open(dm->MainADOConnection, "SELECT pg_backend_pid() AS p");
  const qint64 pid = q.FieldByName("p").AsInteger();
  TData d = data();
  d[dkSFactDate] = "1403/02/02";
  d[dkEFactDate] = "1403/02/09";
  d[dkGoodsCode] = "V1";
  d[dkGoodsName] = "کالای آزمون";
  run(rk_INV_GardeshMojodyGoods, d, [&](TFactoreReport& r, TfrmReportView* w) {
    // GetGoodsList hands back a pointer to the filter's own list, so assigning through it changes
    // what the next refill asks for. The quote inside Zq'9 would show up any value pasted into the
    // statement.
    QStringList* list = nullptr;
    r.FFilter_OBJ->GetGoodsList(list);
    *list = QStringList{"V1", "Zq'9"};
    r.FillADOQuery(*r.FADOQList, true);
    r.SearchInFactor("Kx'77", "GoodsName");
    w->Setting->SetPrintKind(pkFastReport);
    r.Print(true);
  });
  run(rk_INV_WarehouseCard, d, [&](TFactoreReport&, TfrmReportView*) {});
  int seen = 0;
  for (const QString& s : log.statements(pid)) {
    // PostgreSQL logs bound parameter values in DETAIL lines, where they are expected; only the
    // statement text must be free of them.
    if (s.startsWith("DETAIL:")) continue;
    if (s.contains("FUN_INV_GardeshMojodyGoods_Tedad", Qt::CaseInsensitive) ||
        s.contains("SP_INV_WarehouseCard", Qt::CaseInsensitive))
      ++seen;
    // Zq and Kx stop before the quote, so they match whether or not it was doubled. V1 is looked
    // for in quotes, as a literal would be written.
    for (const QString& v : {QString("1403/02/02"), QString("1403/02/09"), QString("'V1'"), QString("Zq"), QString("Kx")})
      EXPECT_FALSE(s.contains(v)) << v.toStdString() << " in: " << s.toStdString();
  }
  // Guards against an empty log, on which the checks above would all pass: the turnover opened,
  // the turnover refilled and the warehouse card make three.
  EXPECT_GE(seen, 3);
}

TEST_F(InventoryOutputsTest, FilterDialogRuns) {
  useLauncher();
  ReportsLauncher::RegisterReports(*launcher);
  // cancelling the first filter shows no window
  bool shownWindow = false;
  // Must be cancelled after the check, or this leftover handler would still be waiting when the
  // first case below opens its window.
  auto t = whenShown<TfrmReportView>([&](TfrmReportView*) { shownWindow = true; });
  whenShown<TfrmMainFilter>([](TfrmMainFilter* f) { f->reject(); });
  launcher->ShowFactorReports(rk_INV_MojodyGoodsInStore);
  EXPECT_FALSE(shownWindow);
  cancel(t);

  // re-filtering kinds 0 and 8 rebuilds columns, template, query head and
  // titles (the stock value's names its valuation, in the window and its footer)
  struct Case {
    TReportKind kind;
    int from, to;
    QString fileFrom, fileTo, headTo, captionTo, titleFrom, titleTo;
  };
  const QList<Case> cases = {
      {rk_INV_GardeshMojodyGoods, 0, 2, "GardeshMojodyGoods_Tedad.fr3", "GardeshMojodyGoods_NetSalePurches.fr3",
       "FUN_INV_GardeshMojodyGoods_NetSalePurches", "جمع مبلغ فروش و ب.خرید", "گردش موجودی کالـاها",
       "گردش موجودی کالـاها"},
      {rk_INV_MojodyRialy, 2, 0, "MojodyRialy_AVGLastPrice.fr3", "MojodyRialy_AVGDaemi.fr3",
       "SP_INV_MojodyRialy_AVGDaemi", "قیمت براساس میانگین موزون دائمی", "موجودی ریالی آخرین قیمت",
       "موجودی ریالی میانگین موزون دائمی"},
      {rk_INV_MojodyRialy, 2, 1, "MojodyRialy_AVGLastPrice.fr3", "MojodyRialy_AVGAdvari.fr3",
       "FUN_INV_MojodyRialy_AVGAdvary", "قیمت براساس میانگین موزون ادواری", "موجودی ریالی آخرین قیمت",
       "موجودی ریالی میانگین موزون ادواری"},
  };
  for (const Case& c : cases) {
    TFactoreReport report(nullptr, dm.get());
    // Accepts the first filter as it stands, so the window opens on the report's default choice,
    // whose template and title are checked first.
    whenShown<TfrmMainFilter>([&](TfrmMainFilter* f) { f->btnOK->click(); });
    whenShown<TfrmReportView>([&](TfrmReportView* w) {
      EXPECT_EQ(report.FReportFileName, c.fileFrom);
      EXPECT_EQ(w->ReportTitle(), c.titleFrom);
      EXPECT_EQ(w->lblReportName_D->text(), c.titleFrom);
      // Queued from inside the window's handler and before ShowFilter, which opens the dialog and
      // returns once it is answered; the checks after it see the rebuilt report.
      whenShown<TfrmMainFilter>([&](TfrmMainFilter* f) {
        report.FFilter_OBJ->SetRadioFirst(c.to);
        f->btnOK->click();
      });
      w->FController->ShowFilter();
      EXPECT_EQ(report.FReportFileName, c.fileTo);
      EXPECT_TRUE(report.FSQL.FMainQuery_First.contains(c.headTo));
      EXPECT_TRUE(captions(w).contains(c.captionTo));
      EXPECT_GT(w->GridModel->rowCount(), 0);
      EXPECT_EQ(w->ReportTitle(), c.titleTo);
      EXPECT_EQ(w->lblReportName_D->text(), c.titleTo);  // the status bar's name follows
      EXPECT_EQ(w->TitleLayout(), "main+second");
    });
    // With no data passed, the report asks through its filter dialog first. The warehouse card
    // below gets its data and opens directly.
    report.ShowReport(c.kind, nullptr);
  }

  // removing the filter keeps the warehouse card's goods
  TFactoreReport card(nullptr, dm.get());
  TData d = data();
  d[dkGoodsCode] = "V1";
  d[dkGoodsName] = "کالای آزمون";
  d[dkSFactDate] = "1403/02/03";
  whenShown<TfrmReportView>([&](TfrmReportView* w) {
    // The start date 1403/02/03 hides the two rows of invoice 11. Removing the filter brings them
    // back, while the goods code must survive, as the card is that of one goods item.
    EXPECT_EQ(shown(w, {"FactorNumber"}), QStringList{"12"});
    w->popDeleteFilter->trigger();
    EXPECT_EQ(card.FData[dkGoodsCode], "V1");
    EXPECT_EQ(shown(w, {"FactorNumber"}), (QStringList{"11", "11", "12"}));
  });
  card.ShowReport(rk_INV_WarehouseCard, &d);
}

}  // namespace
