// Times the invoice controller on a 500-row sale: loading it into the work
// table and the window's model, and saving it again, as the window does.
//
// Run from the build folder: bench/bench_invoice_window
// It starts the throwaway test database server when none is running.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <cstdio>

#include "SeededCompany.h"
#include "controls/TTolvaneCoding.h"
#include "db/TADO.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "temptables/TMakeTempTable.h"

namespace {
struct Bench : testsupport::SeededDbTest {
  void TestBody() override {}
  using SeededDbTest::SetUp;
  using SeededDbTest::TearDown;
  using DbTest::dm;
  using DbTest::answers;
};
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pgDir = QStringLiteral(KELVARO_TEST_PG_DIR);
  bool started = false;
  if (!QFile::exists(pgDir + "/conn.env")) {
    if (QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"),
                          {"start", pgDir, QStringLiteral(KELVARO_SOURCE_DIR), QStringLiteral(KELVARO_DBTEMPLATE_TOOL)}) != 0) {
      std::fprintf(stderr, "could not start the test database server\n");
      return 1;
    }
    started = true;
  }
  int rc = 0;
  {
    Bench b;
    b.SetUp();
    TMainMethods methods;
    TSecurity security(b.dm.get());
    security.sUSER_ID = "1";
    TMakeTempTable temp(b.dm.get());
    // no stock check, and the discount and tax accounts the voucher posts to
    TADOConnection& conn = b.dm->MainADOConnection;
    b.dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_FactorKind SET AlarmMojody = 2 WHERE Code = 1", conn);
    b.dm->MainADOFun.ExecuteSQLCmd("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (401, 3, 'تخفیفات فروش'), "
                                   "(201, 3, 'مالیات بر ارزش افزوده فروش')",
                                   conn);
    b.dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = CASE KindCode WHEN 'SaleDiscont' THEN 401 ELSE 201 "
                                   "END, MoeenCode = 3, FirstTafasiliCode = 0, SecondTafsiliCode = 0 "
                                   "WHERE KindCode IN ('SaleDiscont', 'VAT_Sale')",
                                   conn);
    const int kRows = 500;
    TFactors f(nullptr, b.dm.get(), temp.sTEMPFactorTableName, temp.sTEMPDealer);
    f.FactorTitleCode = 1;
    f.Show_Factor_Detail("0", fInsertMode, false, false);
    b.dm->MainADOFun.ExecuteSQLCmd(
        "INSERT INTO " + TMakeTempTable::SqlName(temp.sTEMPFactorTableName) +
            " (GoodsCode, GoodsName, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX) "
            "SELECT CASE WHEN g % 2 = 0 THEN '1001' ELSE '1002' END, 'کالا', 1 + g % 7, 1000 + g, 0, 100, 0 "
            "FROM generate_series(1, :n) AS g",
        b.dm->MainADOConnection, {{"n", kRows}});
    f.NewFactor(false);
    TfrmFactor_Detail* w = f.frmFactor;
    w->edHesabCoding->SetKolCode("103");
    w->edHesabCoding->SetMoeenCode("1");
    w->edHesabCoding->SetTaf1Code("1");
    w->edHesabCoding->SetTaf2Code("1");
    const QString number = w->edFactor_Num->text();
    // the first save makes the invoice (the success dialog is not part of the figure)
    TFactorSaveValues v;
    v.sFactor_Number = number;
    v.sFactorDate = "1403/05/01";
    v.Hesab_K = "103", v.Hesab_M = "1", v.Hesab_T1 = "1", v.Hesab_T2 = "1";
    v.Taraf_K = "401", v.Taraf_M = "1", v.Taraf_T1 = "0", v.Taraf_T2 = "0";
    v.Anbar = "1";
    v.bCalcTAX = true;
    std::printf("invoice of %d rows (ms): load / re-save:", kRows);
    bool first = true;
    for (int round = 0; round < 5; ++round) {
      if (first) {
        // a new invoice's save ends in the success dialog: answer it from a timer
        QTimer::singleShot(0, [] {
          for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("TfrmSaveSuccessFullFactor")) top->close();
        });
        if (!f.Save_Factor(v)) {
          std::printf(" first save failed: %s\n", qPrintable(b.answers.last()));
          rc = 1;
          break;
        }
        first = false;
      }
      QElapsedTimer t;
      t.start();
      f.Fill_Factor(number);
      const qint64 load = t.elapsed();
      f.MakeFactor_Editable(true);
      t.restart();
      const bool ok = f.Save_Factor(v);
      const qint64 save = t.elapsed();
      // an edit saved stays in sight, its rows read back as stored
      if (!ok || f.Rows()->rowCount() != kRows) {
        std::printf(" re-save failed: %s\n", qPrintable(b.answers.last()));
        rc = 1;
        break;
      }
      std::printf(" %lld/%lld", static_cast<long long>(load), static_cast<long long>(save));
    }
    std::printf("\n");
    b.TearDown();
  }
  if (started) QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"), {"stop", pgDir});
  return rc;
}
