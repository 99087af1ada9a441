#pragma once
// Shared set-up of the report tests: the seeded company with one more goods
// item of a group of its own and known movements, and a report run whose
// window a script reads before it closes.
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <functional>

#include "ReportFakes.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "inventory/TFactoreReport.h"
#include "ledger/LedgerFixture.h"
#include "report/ReportUi.h"
#include "view/TfrmReportView.h"

namespace reportstest {

// The test goods: group 3 holds only it.
inline const char* const kGoods = "V1";

class ReportsTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
    hooks.install(&ReportUi::setPresenter, &presenter);
    exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES (3, 0, 0, 'آزمون', 0), "
         "(3, 1, 0, 'زیرگروه آزمون', 0), (3, 1, 1, 'گروه سوم آزمون', 0)");
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, OrderPoint_Min) "
         "VALUES ('V1', 'کالای آزمون', 3, 1, 0, 1, 20)");
    // buy 10 at 1,000, sell 5, buy 10 at 1,300: 15 units left
    move(501, 2, 11, "1403/02/01", "10", "1000");
    move(502, 1, 11, "1403/02/02", "5", "1500");
    move(503, 2, 12, "1403/02/03", "10", "1300");
  }

  // One invoice of a title with one row of a goods item (the test goods) at a store (1).
  void move(qint64 id, int title, qint64 number, const QString& date, const QString& tedad, const QString& price,
            int store = 1, const QString& goods = QString::fromLatin1(kGoods)) {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
         "Hesab_T1, Hesab_T2) VALUES (:id, 1, :n, :d, :t, 103, 1, 1, 1)",
         {{"id", id}, {"n", number}, {"d", date}, {"t", title}});
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
         "SELECT :id, 1, :s, 0, :g, IO, :q::numeric, :p::numeric FROM tbl_FactorKind WHERE Code = :t",
         {{"id", id}, {"s", store}, {"g", goods}, {"q", tedad}, {"p", price}, {"t", title}});
  }

  // Filter values of a drill-down run: every kind its empty value, the year set.
  TData data() const {
    TData d;
    for (int i = 0; i < kDataKindCount; ++i) d[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
    d[dkYearCode] = QStringLiteral("1");
    return d;
  }

  // Runs a kind over the values given (no filter dialog); the script sees the
  // report and its window before the window closes.
  void run(TReportKind kind, const TData& d, const std::function<void(TFactoreReport&, TfrmReportView*)>& script) {
    TFactoreReport report(nullptr, dm.get());
    bool ran = false;
    whenShown<TfrmReportView>([&](TfrmReportView* w) { script(report, w); }, &ran);
    report.ShowReport(kind, &d);
    EXPECT_TRUE(ran);
  }

  // The grid's rows as shown: the fields' display texts joined by "|".
  static QStringList shown(TfrmReportView* w, const QStringList& fields) {
    QStringList out;
    TReportGridModel* m = w->GridModel;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (const QString& f : fields) {
        const int c = m->columnOfField(f);
        cells << (c >= 0 ? m->index(r, c).data().toString()
                         : TReportGridModel::formatAmount(m->fieldText(r, f)));
      }
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // The goods code column, when the window has one, holds the longest code the
  // catalogue makes (three group codes and a serial: thirteen digits) in the grid's font.
  static ::testing::AssertionResult CodeColumnHoldsThirteenDigits(TfrmReportView* w) {
    const int c = w->GridModel->columnOfField(QStringLiteral("GoodsCode"));
    if (c < 0) return ::testing::AssertionSuccess();
    const int need = QFontMetrics(w->DBGridList->font()).horizontalAdvance(QStringLiteral("1001000123456")) + 6;
    const int width = w->DBGridList->columnWidth(c);
    if (width >= need) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the code column is " << width << " wide, a code needs " << need;
  }

  testsupport::RecordingPresenter presenter;
};

}  // namespace reportstest
