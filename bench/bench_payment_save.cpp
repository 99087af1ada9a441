// Times the save of a 300-line payment from the scratch tables, as the
// document window saves it: 100 cash lines, 100 card lines with a fee and 100
// issued checks, in one transaction with its register rows and its voucher.
//
// Run from the build folder: bench/bench_payment_save
// It starts the throwaway test database server when none is running and saves
// into the seeded test company.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "SeededCompany.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "temptables/TMakeTempTable.h"

namespace {
// Drives a database test fixture from a plain main to time five payment saves, without a test
// runner. Bench supplies the empty test body and makes SetUp, TearDown and dm public, so main can
// call them itself; dm is used only between the two calls. For each save timeSaves fills the
// scratch tables through the temporary connection, then calls the save procedure on the main
// connection, handing it the table names as text. A failed save ends the rounds and becomes the
// exit code, after the teardown.
struct Bench : testsupport::SeededDbTest {
  void TestBody() override {}
  using SeededDbTest::SetUp;
  using SeededDbTest::TearDown;
  using DbTest::dm;
};

// Five saves of a new 300-line payment; 0 when all saved.
int timeSaves(TDMMain& dm) {
  TMakeTempTable temp(&dm);
  const QString cash = TMakeTempTable::SqlName(temp.sTEMPPayment_CASH);
  const QString checks = TMakeTempTable::SqlName(temp.sTEMPPayment_Check);
  // The card lines below carry a KarMozd of 10, so the setting of that name gets its account
  // before the first save.
  dm.MainADOFun.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = 601, MoeenCode = 1 WHERE KindCode = 'Karmozd'",
                              dm.MainADOConnection);
  int rc = 0;
  std::printf("payment save, 300 lines (ms):");
  for (int round = 0; round < 5; ++round) {
    // One series makes both kinds: g up to 100 gives cash lines on 101/1 without a fee, and the
    // rest card lines on 101/2/1/3. For g = 150 that is a card line of 1150 with a fee of 10.
    dm.MainADOFun.ExecuteSQLCmd(
        "INSERT INTO " + cash + " (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind, KarMozd, Comment) "
        "SELECT 2, 101, CASE WHEN g <= 100 THEN 1 ELSE 2 END, CASE WHEN g <= 100 THEN 0 ELSE 1 END, "
        "CASE WHEN g <= 100 THEN 0 ELSE 3 END, 1000 + g, CASE WHEN g <= 100 THEN 1 ELSE 2 END, "
        "CASE WHEN g <= 100 THEN 0 ELSE 10 END, 'ردیف ' || g FROM generate_series(1, 200) AS g",
        dm.TEMPADOConnection);
    // The round is part of the check number, so the five rounds give 500 different numbers, from
    // B0-1 to B4-100.
    dm.MainADOFun.ExecuteSQLCmd(
        "INSERT INTO " + checks + " (PayKind, Check_Kind, Check_Number, Check_Status, Check_Money, SarResid_Date, "
        "BankName, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2) "
        "SELECT 2, 2, 'B" + QString::number(round) + "-' || g, 1, 5000 + g, '1403/06/01', 'بانک ملت', 101, 2, 1, 3, "
        "201, 2, 0, 0 FROM generate_series(1, 100) AS g",
        dm.TEMPADOConnection);
    // Started after the scratch rows are in, so the figure covers the procedure call and the
    // commit but not the filling.
    QElapsedTimer t;
    t.start();
    try {
      TTransaction tr(dm.MainADOConnection);
      TServerCall call(dm.MainADOConnection, QStringLiteral("SP_PM_SavePayment"));
      call.Arg("iNEW_Edit", 0, "integer").Arg("iYearCode", "1", "bigint").Arg("PayID", "0", "bigint")
          .Arg("PayKind", 2, "integer").Arg("PayDate", "1403/05/01", "text").Arg("FactorID", "0", "bigint")
          .Arg("Discont", "0", "numeric").Arg("SanadComment", "bench", "text").Arg("CostCode", "0", "bigint")
          .Arg("kol", "201", "bigint").Arg("moeen", "1", "bigint").Arg("Taf1", "1", "bigint").Arg("Taf2", "2", "bigint")
          .Arg("UserID_Reg", 1, "integer").Arg("DateTime_Reg", "1403/05/01", "text").Arg("Time_REG", "10:00", "text")
          .Arg("UserID_Edit", 1, "integer").Arg("DateTime_Edit", "1403/05/01", "text").Arg("Time_EDIT", "10:00", "text")
          .Arg("TEMP_CheckTable", temp.sTEMPPayment_Check, "text").Arg("TEMP_CASHTable", temp.sTEMPPayment_CASH, "text")
          .Arg("TEMP_VagozaryTable", temp.sTEMPPayment_Vagozary, "text");
      call.Exec();
      tr.Commit();
    } catch (const std::exception&) {
      std::printf(" failed\n");
      rc = 1;
      break;
    } catch (...) {
      std::printf(" failed\n");
      rc = 1;
      break;
    }
    std::printf(" %lld", static_cast<long long>(t.elapsed()));
  }
  std::printf("\n");
  return rc;
}
}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when Qt picks its platform plugin; no
  // display is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pgDir = QStringLiteral(KELVARO_TEST_PG_DIR);
  bool started = false;
  // The presence of conn.env stands for a running server. Only a server started here is stopped at
  // the end, so one that was already up stays up.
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
    std::printf("seeded test company: ");
    rc = timeSaves(*b.dm);
    b.TearDown();
  }
  if (started) QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"), {"stop", pgDir});
  return rc;
}
