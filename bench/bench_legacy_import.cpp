// The legacy import over a generated older year database: 100,000 voucher
// lines and 20,000 invoice rows (with 3,000 parties and banks under the
// special accounts, 2,000 goods, 2,000 checks and 3,000 history rows), each run
// into a fresh copy of the company template.
//   bench_legacy_import --conn FILE [--repeat R]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchConnection.h"
#include "TEnteghalData.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

namespace {

// Builds an older year database on the server, then times TEnteghalData::Import() from it into a
// company database made anew for each run. One maintenance connection creates and drops both
// databases, while the layout and the generated rows go in through a connection of their own. The
// older database is made once and serves as the source of every run; the company database is
// replaced before each run, so no run meets rows left by the one before. The run times are
// collected in milliseconds and sorted at the end for the best and the median.
const char* const kOld = "db_77771402";
// Both names are dropped with force and without asking, at the start as well as at the end, so
// neither may belong to a database worth keeping.
const char* const kCompany = "bench_legacy_company";

// Server-side generation: every row is made by the server, nothing is sent per row.
const char* const kGenerate = R"SQL(
INSERT INTO tbl_Accsetting (Bed_K, Jary_K, Bank_K, OtherBed_K, OtherBes_K, Cash_K, Cash_M, Cash_T, Bank_M, Bank_T,
  Sell_K, Sell_M, Sell_T, Buy_K, Buy_M, Buy_T) VALUES (103, 203, 104, 0, 0, 101, 1, 0, 0, 0, 401, 1, 0, 501, 1, 0);
INSERT INTO tbl_VATSetting VALUES (0, 0, 0, 0, 0, 0);
INSERT INTO tbl_kol (Code, CName) VALUES (101, 'صندوق'), (103, 'بدهكاران'), (104, 'بانكها'), (203, 'بستانكاران'),
  (401, 'فروش'), (501, 'خريد'), (601, 'هزينه');
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) VALUES (101, 1, 'صندوق', 0), (401, 1, 'فروش', 0),
  (501, 1, 'خريد', 0);
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) SELECT 601, i, 'هزينه ' || i, 1 FROM generate_series(1, 20) i;
INSERT INTO tbl_Tafsili (KolCode, MoeenCode, Code, CName) SELECT 601, m, t, 'هزينه ' || m || '-' || t
  FROM generate_series(1, 20) m, generate_series(1, 10) t;
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild, MaxCredit) SELECT 103, i, 'مشتري ' || i, 0, i * 1000
  FROM generate_series(1, 1000) i;
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) SELECT 103, 1000 + i, 'گروه ' || i, 1 FROM generate_series(1, 10) i;
INSERT INTO tbl_Tafsili (KolCode, MoeenCode, Code, CName) SELECT 103, 1000 + g, t, 'شخص ' || g || '-' || t
  FROM generate_series(1, 10) g, generate_series(1, 100) t;
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) SELECT 104, i, 'بانك ' || i, 0 FROM generate_series(1, 20) i;
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) SELECT 203, i, 'تامين ' || i, 0 FROM generate_series(1, 980) i;
INSERT INTO tbl_Telephone (KolCode, MoeenCode, TafsiliCode, Mobile, Email)
  SELECT 103, i, 0, '0912' || lpad(i::text, 7, '0'), 'p' || i || '@x' FROM generate_series(1, 1000) i;
INSERT INTO tbl_Unit VALUES (1, 'عدد', 1627), (2, 'كارتن', 1628);
INSERT INTO tbl_GoodsGroup SELECT i, 'گروه كالا ' || i, CASE WHEN i = 20 THEN 1 ELSE 0 END FROM generate_series(1, 20) i;
INSERT INTO tbl_Goods (Code, CName, GroupCode, ParentID, VATPercent, AvarezPercent, OtherTAX, Price_1, UnitName_1,
  UnitName_2, IsActive)
  SELECT i, 'كالا ' || i, 1 + i % 20, CASE WHEN i > 100 AND i % 10 = 0 THEN 1 + i % 100 END, 9, i % 2, 5, 1000 + i,
         'عدد', 'كارتن', CASE WHEN i % 7 = 0 THEN NULL ELSE 1 END
  FROM generate_series(1, 2000) i;
INSERT INTO tbl_Storehouse VALUES (1, 'انبار 1', NULL), (2, 'انبار 2', NULL), (3, 'انبار 3', NULL);
INSERT INTO tbl_CostCenter VALUES (1, 'مركز 1'), (2, 'مركز 2');
INSERT INTO tbl_FactorKind (Code, FactorKind, CName, "I/O", Bed_K, Bes_K, IsCalcVAT, Visible) VALUES
  (1, 1, 'فاكتور فروش', 2, 103, 0, 1, 1), (2, 2, 'فاكتور خريد', 1, 0, 203, 1, 1);
-- 5,000 invoices of four rows: 3,000 sales, 2,000 purchases.
INSERT INTO tbl_Factor (Factor_Num, TitleCode, Factor_Date, Acc_K, Acc_M, Acc_T, Taraf_K, Taraf_M, Taraf_T,
  FactorDicsont, Sanad_Num, GoodsCode, StrhCode, "I/O", Tedad, Price, GoodsDiscont, TruckNum)
  SELECT CASE WHEN f <= 3000 THEN f ELSE f - 3000 END, CASE WHEN f <= 3000 THEN 1 ELSE 2 END,
         '1402/' || lpad((1 + f % 12)::text, 2, '0') || '/10',
         CASE WHEN f <= 3000 THEN 103 ELSE 203 END, 1 + f % 900, 0, CASE WHEN f <= 3000 THEN 401 ELSE 501 END, 1, 0,
         0, f, 1 + (f * 4 + r) % 2000, 1 + r % 3, CASE WHEN f <= 3000 THEN 2 ELSE 1 END, 1 + r, 1000 + f, 0,
         CASE WHEN r = 0 THEN '' ELSE '1' END
  FROM generate_series(1, 5000) f, generate_series(0, 3) r;
-- 25,000 vouchers of four lines; the first 5,000 belong to the invoices.
INSERT INTO tbl_document (Sanad_Num, SanadDate, KolCode, MoeenCode, TafsiliCode, Comment, Bed, Bes, Remain,
  CostCenterCode)
  SELECT s, '1402/' || lpad((1 + s % 12)::text, 2, '0') || '/15',
         (ARRAY[103, 401, 104, 601])[l + 1],
         CASE l WHEN 0 THEN CASE WHEN s % 3 = 0 THEN 1000 + 1 + s % 10 ELSE 1 + s % 1000 END WHEN 1 THEN 1
                WHEN 2 THEN 1 + s % 20 ELSE 1 + s % 20 END,
         CASE l WHEN 0 THEN CASE WHEN s % 3 = 0 THEN 1 + s % 100 ELSE 0 END WHEN 3 THEN 1 + s % 10 ELSE 0 END,
         'شرح ' || s, CASE WHEN l IN (0, 3) THEN 1000 + s ELSE 0 END, CASE WHEN l IN (1, 2) THEN 1000 + s ELSE 0 END,
         1, l % 3
  FROM generate_series(1, 25000) s, generate_series(0, 3) l;
INSERT INTO tbl_check (Row, Chk_Num, Chk_Kind, Vos_Pas, Money, RecDate, ExpDate, Bank, Bank_K, Bank_M, Bank_T,
  ACC_K, ACC_M, ACC_T, Taraf_K, Taraf_M, Taraf_T, VP_K, VP_M, VP_T, IsREG, IsActive)
  SELECT i, (100000 + i)::text, i % 2, (ARRAY[0, 1, 2, 3, 25, 28])[1 + i % 6], 1000 * i, '1402/06/01', '1402/01/01',
         'بانك', 104, 1 + i % 20, 0, 103, 1 + i % 1000, 0, 101, 1, 0, 0, 0, 0, 1, 1
  FROM generate_series(1, 2000) i;
INSERT INTO tbl_NEWMovadian (Num, Status, Factor_Date, Serial, TaxID)
  SELECT i, CASE WHEN i % 10 = 0 THEN 'FAILED' ELSE 'SUCCESS' END, '1402/01/10', 5000000 + i, 'T' || i
  FROM generate_series(1, 3000) i;
ANALYZE tbl_kol, tbl_Moeen, tbl_Tafsili, tbl_Telephone, tbl_Goods, tbl_GoodsGroup, tbl_Unit, tbl_Factor, tbl_FactorKind, tbl_document, tbl_check, tbl_NEWMovadian;
)SQL";

// Turns an Exception into a message on stderr and false, so each caller decides whether a failure
// matters: a failed CREATE or generation ends the program, while the result of a DROP is ignored.
bool run(TADOConnection& c, const QString& sql) {
  try {
    TADO().ExecuteSQLCmd(sql, c);
    return true;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString connFile;
  int repeat = 3;
  const QStringList args = app.arguments();
  // The bound i + 1 keeps args[i + 1] in range, so a flag given last without a value is passed
  // over. A --repeat value that is not a number becomes 0 through toInt, which the run loop raises
  // to one run.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--conn")) connFile = args[i + 1];
    if (args[i] == QLatin1String("--repeat")) repeat = args[i + 1].toInt();
  }
  TADOConnection::Params sa;
  if (!bench::ReadConnectionFile(connFile, QStringLiteral("postgres"), &sa)) {
    std::fprintf(stderr, "usage: bench_legacy_import --conn FILE [--repeat R]\n");
    return 2;
  }
  // This connection stays outside the two benchmark databases, because PostgreSQL refuses to drop
  // the database a session is connected to. CREATE and DROP DATABASE also cannot run inside a
  // transaction block.
  TADOConnection maint;
  if (!maint.open(sa)) return 1;
  // FORCE ends sessions still open on the database, which would otherwise make the DROP fail; IF
  // EXISTS lets the first run on a server pass.
  run(maint, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kOld)));
  if (!run(maint, QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(kOld)))) return 1;
  {
    TADOConnection old;
    TADOConnection::Params p = sa;
    p.database = QLatin1String(kOld);
    if (!old.open(p)) return 1;
    QFile layout(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/legacy/older_layout.sql"));
    if (!layout.open(QIODevice::ReadOnly)) return 2;
    QElapsedTimer gen;
    gen.start();
    // The layout must run first, since the generated INSERTs need its tables, and || skips the
    // generation when the layout fails. The generated vouchers balance and use accounts inserted
    // earlier: voucher 3 debits 103/1004/4 and 601/4/4 with 1003 each, and credits 401/1 and 104/4
    // with 1003 each.
    if (!run(old, QString::fromUtf8(layout.readAll())) || !run(old, QString::fromUtf8(kGenerate))) return 1;
    std::printf("older database generated in %.1f s\n", double(gen.elapsed()) / 1000);
    TADOQuery q;
    // Counted from the tables instead of assumed, so the printed size is what the import will
    // really read. The expected figures are 25,000 vouchers × 4 lines = 100,000 and 5,000 invoices
    // × 4 rows = 20,000.
    q.Open(old, QStringLiteral("SELECT (SELECT count(*) FROM tbl_document) AS lines,"
                               " (SELECT count(*) FROM tbl_Factor) AS rows"));
    std::printf("voucher lines %s, invoice rows %s\n", qPrintable(q.FieldByName(QStringLiteral("lines")).AsString()),
                qPrintable(q.FieldByName(QStringLiteral("rows")).AsString()));
  }

  // Only the login differs from the connection file here; the name of the older database is handed
  // over separately, through sDBNameSQL2000.
  TADOConnection::Params legacy = sa;
  legacy.user = QStringLiteral("TolvaneUser");
  legacy.password = QStringLiteral("5829");
  std::vector<double> ms;
  // At least one run is made even for a zero or negative repeat, so ms is never empty when front()
  // and the median are read.
  for (int i = 0; i < std::max(1, repeat); ++i) {
    run(maint, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kCompany)));
    // The copy fails while another session is connected to tpl_company, as PostgreSQL needs the
    // template to itself.
    if (!run(maint, QStringLiteral("CREATE DATABASE %1 TEMPLATE tpl_company").arg(QLatin1String(kCompany)))) return 1;
    TADOConnection::Params company = sa;
    company.database = QLatin1String(kCompany);
    {
      TADOConnection c;
      if (!c.open(company)) return 1;
      // The year code 1 inserted here is the same code passed to TEnteghalData below, so the two
      // must be changed together.
      run(c, QStringLiteral("INSERT INTO tbl_FinancialYears (Code, YearName) VALUES (1, 1402)"));
    }
    TEnteghalData w(company, legacy, QStringLiteral("1"));
    w.sDBNameSQL2000 = QLatin1String(kOld);
    QElapsedTimer clock;
    // Started after the database copy and the construction of the importer, so only Import() is
    // measured.
    clock.start();
    if (!w.Import()) {
      std::fprintf(stderr, "import failed: %s\n", qPrintable(w.sErrorMessage));
      return 1;
    }
    // Nanoseconds divided by a million keep the fraction of a millisecond that elapsed() would cut
    // off.
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    std::printf("run %d: %.0f ms\n", i + 1, ms.back());
  }
  // Sorting puts the best time first and the median at size / 2: index 1 of three runs, and for an
  // even count such as four, index 2, the slower of the two middle runs.
  std::sort(ms.begin(), ms.end());
  std::printf("legacy import: best %.0f ms, median %.0f ms over %zu runs\n", ms.front(), ms[ms.size() / 2], ms.size());
  // Reached only after every run succeeded. An earlier return leaves the databases in place, and
  // the next start drops them before making them again.
  run(maint, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kCompany)));
  run(maint, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kOld)));
  return 0;
}
