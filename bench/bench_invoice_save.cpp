// Times the invoice save on a company filled by bench_ledger_generate (with its
// goods catalog): SP_SAL_SaveFactor of a 500-row invoice from the work tables,
// called as the invoice window calls it, a purchase of new goods (the
// reference) and the same goods sold again under stock policy 3, then the same
// two once the year's perpetual averages are kept. First in the year as it is
// (no invoices yet), then, on the same connection (a till open all day), over
// N invoices of R rows each (default 50,000 and 20: a million invoice rows, a
// third purchases, over the year; 0: not at all), timed. Each part is a table
// of its own, its purchase the reference. While the year is kept, the same
// invoices are also saved through the invoice window's controller (TFactors,
// offscreen) as a user saves them: a new purchase, a new sale under stock
// policy 3 (the success dialog closed, the window's next blank invoice), and
// that sale saved again as an edit; the rows stand in this computer's work
// table as typing leaves them, and only Save_Factor is timed.
//   bench_invoice_save --conn DIR/conn.env --database NAME [--invoices N] [--rows R] [--repeat 3]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "BenchArgs.h"
#include "BenchConnection.h"
#include "BenchInvoices.h"
#include "BenchTiming.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "controls/TTolvaneCoding.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "temptables/TMakeTempTable.h"

namespace {

struct Account {
  QString k, m, t1, t2;
};

Account account(TADO& ado, TADOConnection& conn, const QString& where) {
  TADOQuery q;
  ado.FillADOQuery(q, "SELECT Kol, Moeen, FirstTafsili, SecondTafsili FROM VW_HCode WHERE " + where +
                          " ORDER BY Kol, Moeen, FirstTafsili, SecondTafsili LIMIT 1",
                   conn);
  return {q.FieldByName("Kol").AsString(), q.FieldByName("Moeen").AsString(), q.FieldByName("FirstTafsili").AsString(),
          q.FieldByName("SecondTafsili").AsString()};
}

void saveInvoice(TADOConnection& conn, int title, const Account& party, const Account& counter) {
  TServerCall call(conn, QStringLiteral("SP_SAL_SaveFactor"));
  call.Arg("iNEW_EDIT", 0, "integer").Arg("iYearCode", "1", "bigint").Arg("Factor_Num", "0", "bigint")
      .Arg("Factor_Date", "1405/06/01", "text").Arg("TitleCode", title, "integer").Arg("Number", QString(), "text")
      .Arg("Hesab_K", party.k, "bigint").Arg("Hesab_M", party.m, "bigint").Arg("Hesab_T1", party.t1, "bigint")
      .Arg("Hesab_T2", party.t2, "bigint").Arg("Taraf_K", counter.k, "bigint").Arg("Taraf_M", counter.m, "bigint")
      .Arg("Taraf_T1", counter.t1, "bigint").Arg("Taraf_T2", counter.t2, "bigint").Arg("Store", 1, "bigint")
      .Arg("StoreMaghsad", 0, "bigint").Arg("Cost", 0, "bigint").Arg("IO", 0, "integer")
      .Arg("DiscontPercent", "0", "numeric").Arg("TotalDiscont", "10000", "numeric").Arg("FactorComment", "bench", "text")
      .Arg("UserID_REG", 1, "integer").Arg("Date_REG", "1405/06/01", "text").Arg("Time_REG", "10:00", "text")
      .Arg("UserID_Edit", 1, "integer").Arg("Date_Edit", "1405/06/01", "text").Arg("Time_Edit", "10:00", "text")
      .Arg("CalcTAX", true).Arg("TEMPFactorTable", "[BENCHFactor]", "text").Arg("TEMPDealer", "[BENCHDealer]", "text");
  call.Exec();
}

// What the window says while a timed save runs: kept to be printed when the
// save fails; every question answered "no".
struct QuietAnswerer : IMessageAnswerer {
  QString last;
  bool alarm(const QString& text, TAlarmKind, bool) override {
    last = text;
    return false;
  }
  void plainMessage(const QString& text) override { last = text; }
};

void setCoding(TTolvaneCoding* c, const Account& a) {
  c->SetKolCode(a.k);
  c->SetMoeenCode(a.m);
  c->SetTaf1Code(a.t1);
  c->SetTaf2Code(a.t2);
}

// The invoice window on a title, its blank new invoice made (not shown).
std::unique_ptr<TFactors> openWindow(TDMMain& dm, const TMakeTempTable& temp, int title) {
  auto f = std::make_unique<TFactors>(nullptr, &dm, temp.sTEMPFactorTableName, temp.sTEMPDealer);
  f->FactorTitleCode = title;
  f->Show_Factor_Detail("0", fInsertMode, false, false);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::InvoiceArgs opt;
  if (!bench::ReadInvoiceArgsOrUsage(app.arguments(), "bench_invoice_save", &opt)) return 2;
  QTemporaryDir programDir;
  TDMMain dm;
  if (const int rc = bench::OpenCompanyAsProgram(opt.connFile, opt.database, programDir, dm)) return rc;
  TADO& ado = dm.MainADOFun;
  TADOConnection& conn = dm.MainADOConnection;
  {
    TADOQuery y;
    ado.FillADOQuery(y, "SELECT Code, YearName, StartDate, EndDate FROM tbl_FinancialYears WHERE Code = 1", conn);
    dm.sFinancialYear_Code = y.FieldByName("Code").AsString();
    dm.sFinancialYear_Name = y.FieldByName("YearName").AsString();
    dm.sFinancailYear_StartDATE = y.FieldByName("StartDate").AsString().trimmed();
    dm.sFinancailYear_EndDATE = y.FieldByName("EndDate").AsString().trimmed();
  }
  // what the program has made by the time an invoice window opens
  TMainMethods methods;
  TSecurity security(&dm);
  security.sUSER_ID = "1";
  TMakeTempTable temp(&dm);
  const QString workTable = TMakeTempTable::SqlName(temp.sTEMPFactorTableName);
  // The program before this one has just removed its million invoice rows.
  // The server's autovacuum empties the invoice tables before the saves below
  // in some runs and after them in others; the run takes the first case
  // always: the saves then plan their look-ups on tables of a page, and the
  // million rows added on the same connection meet those plans.
  bench::SettleInvoiceTables(ado, conn);

  // The work tables as the program makes them for a computer, the system
  // accounts the voucher needs, and stock policy 3 on the sale title.
  ado.ExecuteSQLCmd(
      "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"BENCHFactor\" (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY "
      "KEY, storecode integer, costcode integer, goodscode varchar(255), goodsname varchar(255), goodsunit varchar(100), "
      "tedadfari numeric(18,3), tedad numeric(18,3), price numeric(25,2), percentdiscont numeric(5,2), goodsdiscont "
      "numeric(25,0), taxgoods numeric(25,0), othertax numeric(25,0), goodscomment varchar(255), width numeric(10,2), "
      "length numeric(10,2), thickness numeric(10,2), area numeric(10,2), saderat_vazn numeric(18,3), saderat_arz "
      "numeric(25,2), saderat_arzkind varchar(50), saderat_arzrate numeric(25,0), saderat_arzeshriali numeric(25,0), "
      "saderat_arzesharzi numeric(25,2), gold_ojrat numeric(25,0), gold_sod numeric(25,0), gold_amalkary numeric(25,0), "
      "gold_sum numeric(25,0), gold_taxojrat numeric(25,0))",
      conn);
  ado.ExecuteSQLCmd(
      "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"BENCHDealer\" (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY "
      "KEY, kolcode integer NOT NULL, moeencode integer NOT NULL, taf1code integer NOT NULL, taf2code integer NOT NULL, "
      "hesabname varchar(255), prct numeric(18,2), prc numeric(25,0))",
      conn);
  const Account party = account(ado, conn, "SecondTafsili = 100001");
  const Account sales = account(ado, conn, "Kol = 24"), buys = account(ado, conn, "Kol = 26");
  const Account discount = account(ado, conn, "Kol = 25"), vat = account(ado, conn, "Kol = 32");
  for (const char* kind : {"SaleDiscont", "BuyDiscont"})
    ado.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1 "
                      "WHERE KindCode = :c",
                      conn, {{"k", discount.k}, {"m", discount.m}, {"t1", discount.t1}, {"c", kind}});
  for (const char* kind : {"VAT_Sale", "VAT_Buy"})
    ado.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1 "
                      "WHERE KindCode = :c",
                      conn, {{"k", vat.k}, {"m", vat.m}, {"t1", vat.t1}, {"c", kind}});
  // the titles' own counter accounts, which the window posts to
  for (const auto& [kind, a] : {std::pair{"Sale", sales}, std::pair{"Buy", buys}})
    ado.ExecuteSQLCmd("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1 "
                      "WHERE KindCode = :c",
                      conn, {{"k", a.k}, {"m", a.m}, {"t1", a.t1}, {"c", kind}});
  ado.ExecuteSQLCmd("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE Code = 1", conn);
  // 500 rows over 500 goods items, each with a discount and a tax; a
  // purchase brings more than the year's invoices took out, a sale takes 2
  const auto put = [&](int round, int quantity) {
    ado.ExecuteSQLCmd("DELETE FROM \"TEMPTolvaneDB\".\"BENCHFactor\"", conn);
    ado.ExecuteSQLCmd(
        "INSERT INTO \"TEMPTolvaneDB\".\"BENCHFactor\" (goodscode, tedad, price, goodsdiscont, taxgoods, othertax) "
        "SELECT 'G' || lpad((g + :r * 500)::text, 6, '0'), :q, 125000, 1000, 22410, 0 FROM generate_series(1, 500) AS g",
        conn, {{"r", round}, {"q", quantity}});
  };

  int round = 0, sale = 0;
  // The same through the window: the rows of round r as typing leaves them
  // in the work table (names from the catalogue, each row's taxes worked out
  // by the window), the header's boxes filled; Save_Factor timed, the
  // success dialog closed as soon as it is up.
  QuietAnswerer said;
  // the statements one save sends, on both of the window's connections
  quint64 trips = 0;
  QList<QPair<QString, quint64>> windowTrips;
  const auto sent = [&] { return dm.MainADOConnection.roundTrips() + dm.TEMPADOConnection.roundTrips(); };
  const auto windowSave = [&](TFactors& f, const Account& counter) {
    TfrmFactor_Detail* w = f.frmFactor;
    setCoding(w->edHesabCoding, party);
    setCoding(w->edTarafHesabCoding, counter);
    TFactorSaveValues v;
    v.sFactor_Number = w->edFactor_Num->text();
    v.sFactorDate = "1405/06/01";
    v.sFactorComment = "bench";
    v.Hesab_K = party.k, v.Hesab_M = party.m, v.Hesab_T1 = party.t1, v.Hesab_T2 = party.t2;
    v.Taraf_K = counter.k, v.Taraf_M = counter.m, v.Taraf_T1 = counter.t1, v.Taraf_T2 = counter.t2;
    v.Anbar = "1";
    v.TotalDiscont = "10000";
    v.bCalcTAX = true;
    MessageService::setAnswerer(&said);
    said.last.clear();
    QTimer::singleShot(0, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("TfrmSaveSuccessFullFactor")) top->close();
    });
    const quint64 before = sent();
    QElapsedTimer t;
    t.start();
    const bool ok = f.Save_Factor(v);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    trips = sent() - before;
    MessageService::setAnswerer(nullptr);
    if (!ok) {
      std::fprintf(stderr, "the window's save failed: %s\n", qPrintable(said.last));
      std::exit(1);
    }
    return ms;
  };
  const auto windowNew = [&](int title, int r, int quantity, const Account& counter) {
    ado.ExecuteSQLCmd("DELETE FROM " + workTable, conn);
    std::unique_ptr<TFactors> f = openWindow(dm, temp, title);
    ado.ExecuteSQLCmd("INSERT INTO " + workTable +
                          " (GoodsCode, GoodsName, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX) "
                          "SELECT G.Code, G.CName, :q, 125000, 1000, 0, 0 FROM generate_series(1, 500) AS n "
                          "JOIN tbl_Goods AS G ON G.Code = 'G' || lpad((n + :r * 500)::text, 6, '0') ORDER BY n",
                      conn, {{"r", r}, {"q", quantity}});
    f->Rows()->Requery();
    f->RecalcAllRowsTAX();
    const double ms = windowSave(*f, counter);
    return std::make_pair(std::move(f), ms);
  };
  const auto windowSaves = [&](bench::FigureTable& figures, const QString& suffix) {
    int bought = 0;
    windowTrips.clear();
    figures.measureOwnPart(QStringLiteral("invoice window: 500-row purchase") + suffix, [&] {
      bought = round++;
      return windowNew(2, bought, 1000, buys).second;
    }, 500);
    windowTrips.append({QStringLiteral("a purchase"), trips});
    QString number;
    figures.measureOwnPart(QStringLiteral("invoice window: 500-row sale, stock policy 3") + suffix, [&] {
      auto [f, ms] = windowNew(1, bought, 2, sales);
      TADOQuery n;
      ado.FillADOQuery(n, "SELECT max(Factor_Num) AS n FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = 1 "
                          "AND FactorComment = 'bench'", conn);
      number = n.FieldByName("n").AsString();
      return ms;
    }, 500);
    windowTrips.append({QStringLiteral("a sale"), trips});
    figures.measureOwnPart(QStringLiteral("invoice window: that sale saved again as an edit") + suffix, [&] {
      // the window opened afresh on the list's invoice (an edit saved leaves its rows)
      ado.ExecuteSQLCmd("DELETE FROM " + workTable, conn);
      std::unique_ptr<TFactors> f = openWindow(dm, temp, 1);
      f->Fill_Factor(number);
      f->MakeFactor_Editable(true);
      return windowSave(*f, sales);
    }, 500);
    windowTrips.append({QStringLiteral("an edit"), trips});
  };

  // A purchase of new goods, then those goods sold again under stock policy 3
  // (a stock lock and check per goods item); the same two once the year's
  // perpetual averages are kept (the rows' statement brings the states of its
  // goods up to date). The year is left not kept.
  const auto part = [&](const QString& rows) {
    bench::FigureTable figures(opt.repeat);
    figures.target("sale under stock policy 3 with the perpetual averages kept within 1.5× of the purchase",
                   {"invoice save: 500-row sale, stock policy 3, perpetual averages kept"}, 1.5);
    const QString loadBefore = bench::LoadAverage();
    const auto saves = [&](const QString& suffix) {
      figures.measure(QStringLiteral("invoice save: 500-row purchase") + suffix, [&] {
        put(round++, 1000);
        saveInvoice(conn, 2, party, buys);
        return 500L;
      });
      figures.measure(QStringLiteral("invoice save: 500-row sale, stock policy 3") + suffix, [&] {
        put(sale++ % round, 2);
        saveInvoice(conn, 1, party, sales);
        return 500L;
      });
    };
    saves(QStringLiteral(", with its voucher"));
    ado.ExecuteSQLCmd("SELECT FUN_INV_AvgKeepYear(1)", conn);
    saves(QStringLiteral(", perpetual averages kept"));
    windowSaves(figures, QStringLiteral(", perpetual averages kept"));
    ado.ExecuteSQLCmd("DELETE FROM tbl_INV_AvgKeptYear WHERE YearCode = 1", conn);
    std::printf("\n%s; load average %s before, %s after (1, 5, 15 min)\n", qPrintable(rows), qPrintable(loadBefore),
                qPrintable(bench::LoadAverage()));
    figures.print();
    QStringList counts;
    for (const auto& [what, n] : windowTrips) counts << QStringLiteral("%1 %2").arg(what).arg(n);
    std::printf("\nStatements one save through the window sends: %s.\n", qPrintable(counts.join(", ")));
  };
  part(QStringLiteral("No invoices in the year but the saves' own"));
  if (opt.invoices > 0) {
    const QString loadBefore = bench::LoadAverage();
    QElapsedTimer gen;
    gen.start();
    const QString made = bench::AddStockInvoices(ado, conn, opt.invoices, opt.rowsPer);
    const double seconds = double(gen.elapsed()) / 1000.0;
    std::printf("\n%ld invoices of %ld rows added on the same connection right after the previous program "
                "removed as many (headers, rows, the tables vacuumed): %.1f s, %.1f µs a row; load average %s "
                "before, %s after (1, 5, 15 min)\n",
                opt.invoices, opt.rowsPer, seconds, seconds * 1e6 / double(opt.invoices * opt.rowsPer),
                qPrintable(loadBefore), qPrintable(bench::LoadAverage()));
    std::fflush(stdout);
    part(QStringLiteral("Over %1 invoice rows in the year, on the same connection").arg(made));
  }

  // The programs after this one find the year as it was: without these invoices.
  ado.ExecuteSQLCmd("DELETE FROM tbl_Document_Header WHERE FactorID IN (SELECT FactorID FROM tbl_Factor_Header "
                    "WHERE FactorComment = 'bench')",
                    conn);
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorComment = 'bench' OR FactorID > 900000000", conn);
  return 0;
}
