// Times the opening of a check list over 200,000 checks, as the list window
// opens it: the keys in due-date order, the count and sums, and the first
// screen of rows; then a search-box search and a tick.
//
// Run from the build folder: bench/bench_check_list
// It starts the throwaway test database server when none is running and adds
// the checks to the seeded test company.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "BenchTiming.h"
#include "SeededCompany.h"
#include "checklist/TCheckReport.h"
#include "checklist/TfrmCheckList.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/TPagedListModel.h"

namespace {
struct Bench : testsupport::SeededDbTest {
  void TestBody() override {}
  using SeededDbTest::SetUp;
  using SeededDbTest::TearDown;
  using DbTest::dm;
};

int timeList(TDMMain& dm) {
  // 200,000 checks: two thirds received in every status, a third issued, due
  // over two years, owned by the two parties
  dm.MainADOFun.ExecuteSQLCmd(
      "INSERT INTO tbl_Check (CheckGUID, YearCode, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status, "
      "Check_Money, SarResid_Date, Sodor_Date, BankName, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, Account_K, Account_M, "
      "Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2, Comment, Active) "
      "SELECT 100000 + g, 1, g, (700000 + g)::text, (5550000000000000 + g)::text, CASE WHEN g % 3 = 0 THEN 2 ELSE 1 END, "
      "1 + g % 8, 1000 * (g % 997 + 1), "
      "(1403 + g % 2)::text || '/' || lpad((1 + g % 12)::text, 2, '0') || '/' || lpad((1 + g % 28)::text, 2, '0'), "
      "'1403/01/01', 'بانک ملت', 101, 2, 1, 3, CASE WHEN g % 3 = 0 THEN 201 ELSE 103 END, 1, 1, 1 + g % 2, 103, 2, 0, 0, "
      "'چک ' || g, CASE WHEN g % 8 IN (0, 2, 6) THEN 1 ELSE 0 END FROM generate_series(1, 200000) AS g",
      dm.MainADOConnection);
  dm.MainADOFun.ExecuteSQLCmd("ANALYZE tbl_Check", dm.MainADOConnection);
  struct Case {
    const char* what;
    TCheckList kind;
    TActivateCheck active;
  };
  for (const Case& k : {Case{"received checks, all (133,334)", clDaryaft, acAll},
                        Case{"issued checks, all (66,666)", clPardakht, acAll},
                        Case{"received in the cash box", clInSanogh, acActive}}) {
    TCheckReport c(nullptr, &dm);
    const bench::Timing t = bench::Time(
        [&] {
          c.OpenList(k.kind, TCheckFilterState{}, k.active);
          // the first screen as the grid asks for it
          for (int r = 0; r < 40 && r < c.frmCheckList->Model->rowCount(); ++r)
            c.frmCheckList->Model->Field(r, QStringLiteral("HesabName"));
          return long(c.iRowCount);
        },
        3);
    std::printf("check list, %s: %ld rows, best %.0f ms, median %.0f ms\n", k.what, t.rows, t.best, t.median);
  }
  TCheckReport c(nullptr, &dm);
  c.OpenList(clDaryaft, TCheckFilterState{}, acAll);
  const bench::Timing s = bench::Time(
      [&] {
        c.SearchCheck(QStringLiteral("7001"));
        return long(c.iRowCount);
      },
      3);
  std::printf("search box \"7001\": %ld rows, best %.0f ms, median %.0f ms\n", s.rows, s.best, s.median);
  c.SearchCheck(QString());
  const bench::Timing tick = bench::Time(
      [&] {
        c.TikRow(true);
        return long(c.lstTicked.size());
      },
      3);
  std::printf("a tick with the sums read again: best %.0f ms, median %.0f ms\n", tick.best, tick.median);
  return 0;
}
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
    rc = timeList(*b.dm);
    b.TearDown();
  }
  if (started) QProcess::execute(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pgtest"), {"stop", pgDir});
  return rc;
}
