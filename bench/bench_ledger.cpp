// Times the ledger's reading paths on a company filled by bench_ledger_generate
// and prints each figure with its ratio to the plain per-Kol aggregate over the
// year's lines (the reference). Server functions that do not exist yet are
// reported as "not built" and skipped; the stand-ins in plain SQL show what the
// indexes allow meanwhile.
//   bench_ledger --conn DIR/conn.env --database NAME [--year 1] [--repeat 3] [--explain]
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "BenchConnection.h"
#include "BenchTiming.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "accountcard/TAccountCard.h"
#include "filter/TData.h"
#include "filter/TSQL.h"
#include "turnover/TRizGardeshHesab.h"

namespace {

struct Bound {
  QString sql;
  QVariantList values;  // positional, for the '?' placeholders
};

TADOConnection* g_conn = nullptr;
bool g_explain = false;
int g_repeat = 3;

[[noreturn]] void fail(const QString& what, const QString& why) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(why));
  std::exit(1);
}

// The statements are written with '?' marks; each becomes a named placeholder
// of the program's data layer (":p1", ":p2"...), its value bound.
void named(const Bound& b, QString& sql, SqlParams& params) {
  int n = 0;
  for (const QChar ch : b.sql) {
    if (ch != QLatin1Char('?')) {
      sql += ch;
      continue;
    }
    const QString name = QStringLiteral("p%1").arg(++n);
    sql += QLatin1Char(':') + name;
    params.add(name, b.values.value(n - 1));
  }
}

TADOQuery run(const Bound& b) {
  QString sql;
  SqlParams params;
  named(b, sql, params);
  TADOQuery q;
  try {
    q.Open(*g_conn, sql, params);
  } catch (const Exception& e) {
    fail(b.sql, e.message());
  }
  return q;
}

void exec(const QString& sql) {
  try {
    TADO().ExecuteSQLCmd(sql, *g_conn);
  } catch (const Exception& e) {
    fail(sql, e.message());
  }
}

QVariant scalar(const Bound& b) {
  const TADOQuery q = run(b);
  return q.IsEmpty() ? QVariant() : q.Value(0, 0);
}

bool functionExists(const QString& name) {
  return scalar({QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = lower(?)"), {name}}).toInt() > 0;
}

bool viewExists(const QString& name) {
  return scalar({QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = lower(?) AND relkind IN ('v','m')"),
                 {name}})
             .toInt() > 0;
}

// EXPLAIN cannot be prepared, so it runs inside a temporary function that
// takes the statement and its values as an array; each '?' becomes an array
// element cast to its value's type.
void explain(const QString& title, const Bound& b) {
  if (!g_explain) return;
  static bool made = false;
  if (!made) {
    exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION pg_temp.bench_explain(q text, v text[]) RETURNS SETOF text "
        "LANGUAGE plpgsql AS $f$ DECLARE r text; BEGIN "
        "FOR r IN EXECUTE 'EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) ' || q USING v LOOP RETURN NEXT r; END LOOP; "
        "END $f$"));
    made = true;
  }
  QString sql;
  QStringList vals;
  int n = 0;
  for (const QChar ch : b.sql) {
    if (ch != QLatin1Char('?')) {
      sql += ch;
      continue;
    }
    const QVariant& v = b.values.at(n);
    const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                        v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong ||
                        v.typeId() == QMetaType::Long || v.typeId() == QMetaType::ULong;
    sql += QStringLiteral("($1[%1])::%2").arg(++n).arg(number ? "integer" : "bpchar");
    vals << v.toString();
  }
  const TADOQuery q = run({QStringLiteral("SELECT * FROM pg_temp.bench_explain(?, ?::text[])"),
                           {sql, QStringLiteral("{%1}").arg(vals.join(','))}});
  std::printf("\n-- EXPLAIN ANALYZE: %s\n", qPrintable(title));
  for (int r = 0; r < q.RecordCount(); ++r) std::printf("   %s\n", qPrintable(q.Value(r, 0).toString()));
}

struct Figure {
  QString name;
  double bestMs = 0, medianMs = 0;
  long rows = 0;
  QString note;
};
std::vector<Figure> g_figures;

// Runs body g_repeat times (after one warm-up run) and records best and median.
void measure(const QString& name, const std::function<long()>& body, const QString& note = {}) {
  const bench::Timing t = bench::Time(body, g_repeat);
  g_figures.push_back({name, t.best, t.median, t.rows, note});
  std::fprintf(stderr, "  %-55s %9.1f ms\n", qPrintable(name), t.best);
}

void skip(const QString& name, const QString& why) { g_figures.push_back({name, -1, -1, 0, why}); }

// The best time of the first figure whose name starts so; -1 when missing.
double best(const QString& start) {
  for (const Figure& fg : g_figures)
    if (fg.name.startsWith(start)) return fg.bestMs;
  return -1;
}

// What the ledger's reads are held to, worked out from this run's figures.
void printTargets() {
  const auto ms = [](double v) { return QString::number(qRound64(v)) + QStringLiteral(" ms"); };
  const auto row = [](const char* target, bool known, bool met, const QString& figure) {
    std::printf("| %s | %s | %s |\n", target, qPrintable(figure), !known ? "-" : met ? "yes" : "no");
  };
  std::printf("\n| target | this run | met |\n|---|---|---|\n");
  const double ref = best("reference"), kol = best("trial balance, Kol"), first = best("trial balance, first"),
               second = best("trial balance, second"), card = best("account card, busiest"),
               stand = best("stand-in: busiest account's card"), riz = best("detailed turnover"),
               group = best("group card"), journal = best("journal, general-account level, year: first");
  row("Kol-level trial balance within 3× of the reference", kol > 0 && ref > 0, kol <= 3 * ref,
      QStringLiteral("%1×").arg(kol / ref, 0, 'f', 2));
  row("first detail level no slower than the second detail level", first > 0 && second > 0, first <= second,
      ms(first) + QStringLiteral(" / ") + ms(second));
  row("account card within 1.3× of its plain-SQL stand-in", card > 0 && stand > 0, card <= 1.3 * stand,
      QStringLiteral("%1× (%2 / %3)").arg(card / stand, 0, 'f', 2).arg(ms(card), ms(stand)));
  row("account card of the busiest account under 1 s", card > 0, card < 1000, ms(card));
  row("detailed turnover of the busiest account within 3× of the reference", riz > 0 && ref > 0, riz <= 3 * ref,
      QStringLiteral("%1× (%2)").arg(riz / ref, 0, 'f', 2).arg(ms(riz)));
  row("group card of a busy group: first screen within 1× of the reference", group > 0 && ref > 0, group <= ref,
      QStringLiteral("%1× (%2)").arg(group / ref, 0, 'f', 2).arg(ms(group)));
  row("journal per voucher over the year: first screen under 1 s", journal > 0, journal < 1000, ms(journal));
}

long fetchQuery(const Bound& b) { return run(b).RecordCount(); }

// The first screen of a list: one screenful read with LIMIT, the rest never
// read, as a list window that fetches while scrolling would do.
long firstScreen(const Bound& b, int screen) {
  Bound l = b;
  l.sql += QStringLiteral(" LIMIT ?");
  l.values << screen;
  return fetchQuery(l);
}

// A report's rows read forward as its preview reads them (blocks of 500 on a
// cursor). With firstOnly the time ends at the first block, the preview's first
// page; otherwise every row is read through, only the current block held.
long forwardRead(const Bound& b, bool firstOnly) {
  QString sql;
  SqlParams params;
  named(b, sql, params);
  TADOQuery q;
  try {
    q.OpenForward(*g_conn, sql, params, 500);
    if (!firstOnly)
      while (q.FetchMore()) q.ReleaseBefore(q.RecordCount() - 1);
  } catch (const Exception& e) {
    fail(b.sql, e.message());
  }
  const long rows = q.RecordCount();
  q.Close();
  return rows;
}

QString thousands(long n) {
  QString s = QString::number(n);
  for (int i = s.size() - 3; i > (n < 0 ? 1 : 0); i -= 3) s.insert(i, QLatin1Char(','));
  return s;
}


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString connFile, database;
  int year = 1;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--conn" && more) connFile = args[++i];
    else if (a == "--database" && more) database = args[++i];
    else if (a == "--year" && more) year = args[++i].toInt();
    else if (a == "--repeat" && more) g_repeat = std::max(1, args[++i].toInt());
    else if (a == "--explain") g_explain = true;
    else {
      std::fprintf(stderr, "usage: bench_ledger --conn conn.env --database NAME [--year N] [--repeat N] [--explain]\n");
      return 2;
    }
  }
  TADOConnection::Params p;
  if (!bench::ReadConnectionFile(connFile, database, &p)) {
    std::fprintf(stderr, "cannot read the connection file %s\n", qPrintable(connFile));
    return 2;
  }
  TADOConnection conn;
  TDbError err;
  if (!conn.open(p, &err)) {
    std::fprintf(stderr, "cannot connect: %s\n", qPrintable(err.text()));
    return 1;
  }
  g_conn = &conn;

  // The data the figures are about.
  const long lines =
      scalar({QStringLiteral("SELECT count(*) FROM tbl_Document_Detail WHERE YearCode = ?"), {year}}).toLongLong();
  const long vouchers =
      scalar({QStringLiteral("SELECT count(*) FROM tbl_Document_Header WHERE YearCode = ?"), {year}}).toLongLong();
  const TADOQuery b = run({QStringLiteral("SELECT Kol, Moeen, FirstTaf, SecondTaf, count(*) FROM tbl_Document_Detail "
                                          "WHERE YearCode = ? GROUP BY 1, 2, 3, 4 ORDER BY 5 DESC LIMIT 1"),
                           {year}});
  if (b.IsEmpty()) {
    std::fprintf(stderr, "year %d has no voucher lines: run bench_ledger_generate first\n", year);
    return 1;
  }
  const QVariant bk = b.Value(0, 0), bm = b.Value(0, 1), bt1 = b.Value(0, 2), bt2 = b.Value(0, 3);
  const long busyLines = b.Value(0, 4).toLongLong();
  const TADOQuery yr = run({QStringLiteral("SELECT StartDate, EndDate FROM tbl_FinancialYears WHERE Code = ?"), {year}});
  const QString sDate = yr.Value(0, 0).toString(), eDate = yr.Value(0, 1).toString();
  const QString loadBefore = bench::LoadAverage();
  std::printf("company %s, year %d (%s .. %s): %ld vouchers, %ld lines; busiest account %s-%s-%s-%s with %ld lines\n",
              qPrintable(database), year, qPrintable(sDate), qPrintable(eDate), vouchers, lines,
              qPrintable(bk.toString()), qPrintable(bm.toString()), qPrintable(bt1.toString()),
              qPrintable(bt2.toString()), busyLines);

  const QVariant one = 1, lastNum = QVariant::fromValue(vouchers), zero = 0;

  // ---- the reference
  const Bound reference{QStringLiteral("SELECT Kol, sum(Bed), sum(Bes) FROM tbl_Document_Detail WHERE YearCode = ? "
                                       "GROUP BY Kol"),
                        {year}};
  measure("reference: per-Kol sum over the year's lines", [&] { return fetchQuery(reference); });
  explain("reference aggregate", reference);

  // ---- trial balance, one call per level with every parent 0
  struct Level {
    const char* label;
    const char* function;
    const char* columns;
    int parents;
    const char* order;
  };
  const Level levels[] = {
      {"trial balance, Kol level", "FUN_ACC_TarazAz_Kol", "KolCode, KolName, Bed, Bes, MondehBed, MondehBes", 0,
       "KolCode"},
      {"trial balance, Moeen level", "FUN_ACC_TarazAz_Moeen",
       "MoeenCode, KolCode, MoeenName, Bed, Bes, MondehBed, MondehBes, CountChildren", 1, "KolCode, MoeenCode"},
      {"trial balance, first detail level", "FUN_ACC_TarazAz_FirstTaf",
       "FirstTafCode, MoeenCode, KolCode, FirstTafName, Bed, Bes, MondehBed, MondehBes, CountChildren", 2,
       "KolCode, MoeenCode, FirstTafCode"},
      {"trial balance, second detail level", "FUN_ACC_TarazAz_SecondTaf",
       "SecondTafCode, FirstTafCode, MoeenCode, KolCode, SecondTafName, Bed, Bes, MondehBed, MondehBes", 3,
       "KolCode, MoeenCode, FirstTafCode, SecondTafCode"},
  };
  for (const Level& l : levels) {
    if (!functionExists(l.function)) {
      skip(l.label, QStringLiteral("%1 not built yet").arg(l.function));
      continue;
    }
    // year, cost centre (all), without-zero flag, parents (all), voucher range, date range
    QVariantList v{year, zero, zero};
    QStringList marks{"?", "?", "?"};
    for (int i = 0; i < l.parents; ++i) v << zero, marks << "?";
    v << one << lastNum << sDate << eDate;
    marks << "?" << "?" << "?" << "?";
    const Bound q{QStringLiteral("SELECT %1 FROM %2(%3) ORDER BY %4")
                      .arg(l.columns, l.function, marks.join(", "), l.order),
                  v};
    measure(l.label, [&] { return fetchQuery(q); });
    explain(l.label, q);
  }
  // What a Kol-level balance needs from the lines, in plain SQL: the turnover
  // of the voucher and date range, joined to the headers for the range.
  const Bound tbKolPlain{
      QStringLiteral("SELECT D.Kol, K.CName, sum(D.Bed) AS Bed, sum(D.Bes) AS Bes FROM tbl_Document_Detail AS D "
                     "JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID JOIN tbl_Kol AS K ON K.Code = D.Kol "
                     "WHERE D.YearCode = ? AND H.Sanad_Num BETWEEN ? AND ? AND H.Sanad_Date BETWEEN ? AND ? "
                     "GROUP BY D.Kol, K.CName ORDER BY D.Kol"),
      {year, one, lastNum, sDate, eDate}};
  measure("stand-in: Kol balance in plain SQL (range join)", [&] { return fetchQuery(tbKolPlain); });
  explain("Kol balance in plain SQL", tbKolPlain);
  // The deepest level's shape: the year's turnover of every account.
  const Bound tbAccounts{QStringLiteral("SELECT Kol, Moeen, FirstTaf, SecondTaf, sum(Bed), sum(Bes) "
                                       "FROM tbl_Document_Detail WHERE YearCode = ? GROUP BY 1, 2, 3, 4"),
                         {year}};
  measure("stand-in: turnover of every account in plain SQL", [&] { return fetchQuery(tbAccounts); });
  explain("turnover of every account", tbAccounts);

  // ---- account card of the busiest account, read as the card window reads it
  const QString order = QStringLiteral("ORDER BY Sanad_Date, SanadID, ID");
  if (functionExists("FUN_ACC_AccoutnCard")) {
    TAccountCardParams cp;
    cp.sYear = QString::number(year);
    cp.sK = bk.toString();
    cp.sM = bm.toString();
    cp.sT1 = bt1.toString();
    cp.sT2 = bt2.toString();
    cp.sCost = QStringLiteral("0");
    cp.sStartDate = sDate;
    cp.sEndDate = eDate;
    const QString cardSql = TAccountCard::GridSelect(srtDate) + TAccountCard::OrderClause(srtDate);
    const SqlParams cardParams = TAccountCard::CardParams(cp);
    measure("account card, busiest account", [&] {
      TADOQuery q;
      TAccountCard::AddBalanceViews(q);
      TADO ado;
      TAccountCard::ReadCard(ado, *g_conn, q, cardSql, cardParams);
      return long(q.RecordCount());
    });
    const Bound card{QStringLiteral("SELECT Sanad_Date, Sanad_Num, Comment, Bed, Bes, ROW_Number() OVER (%1) AS Radif, "
                                    "SUM(Bed-Bes) OVER (%1) AS Mande, FactorNumber, PayID, CostName, TIK, FactorID, "
                                    "YearCode, ID, SanadID FROM FUN_ACC_AccoutnCard(?, ?, ?, ?, ?, ?, ?, ?) %1")
                         .arg(order),
                     {year, bk, bm, bt1, bt2, zero, sDate, eDate}};
    explain("account card", card);
  } else {
    skip("account card, busiest account", "FUN_ACC_AccoutnCard not built yet");
  }
  const Bound cardPlain{
      QStringLiteral("SELECT H.Sanad_Date, H.Sanad_Num, D.Comment, D.Bed, D.Bes, "
                     "ROW_NUMBER() OVER (ORDER BY H.Sanad_Date, D.SanadID, D.ID) AS Radif, "
                     "SUM(D.Bed - D.Bes) OVER (ORDER BY H.Sanad_Date, D.SanadID, D.ID) AS Mande, H.SanadComment, "
                     "D.CostCode, D.TIK, D.ID, D.SanadID FROM tbl_Document_Detail AS D "
                     "JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
                     "WHERE D.YearCode = ? AND D.Kol = ? AND D.Moeen = ? AND D.FirstTaf = ? AND D.SecondTaf = ? "
                     "AND H.Sanad_Date BETWEEN ? AND ? ORDER BY H.Sanad_Date, D.SanadID, D.ID"),
      {year, bk, bm, bt1, bt2, sDate, eDate}};
  measure("stand-in: busiest account's card in plain SQL", [&] { return fetchQuery(cardPlain); });
  explain("account card in plain SQL", cardPlain);

  // ---- the other reports that read a whole account or level
  {
    // detailed turnover of the busiest account, as its window reads it
    TData d;
    d[dkYearCode] = QString::number(year);
    d[dkSDocDate] = sDate;
    d[dkEDocDate] = eDate;
    d[dkAccKCode] = bk.toString();
    d[dkAccMCode] = bm.toString();
    d[dkAccT1Code] = bt1.toString();
    d[dkAccT2Code] = bt2.toString();
    d[dkCostCode] = QStringLiteral("0");
    TSQL riz;
    TRizGardeshHesab::BuildQuery(riz, d);
    measure("detailed turnover, busiest account", [&] {
      TADOQuery q;
      TADO ado;
      TRizGardeshHesab::ReadQuery(ado, *g_conn, q, riz);
      return long(q.RecordCount());
    });
  }
  {
    // the group account card over every subsidiary account of the busiest
    // account's general account, read forward as its preview reads it
    const TADOQuery g = run({QStringLiteral("SELECT min(Moeen), max(Moeen), count(*) FROM tbl_Document_Detail "
                                            "WHERE YearCode = ? AND Kol = ?"),
                             {year, bk}});
    const Bound group{QStringLiteral("SELECT * FROM SP_ACC_AccountCardGroup(?::bigint, ?::integer, 1, ?::bigint, "
                                     "?::bigint, ?::bigint)"),
                      {year, zero, bk, g.Value(0, 0), g.Value(0, 1)}};
    measure(QStringLiteral("group card, general account %1 (%2 lines): first screen").arg(bk.toString()).arg(
                g.Value(0, 2).toLongLong()),
            [&] { return forwardRead(group, true); });
    measure(QStringLiteral("group card, general account %1: every row").arg(bk.toString()),
            [&] { return forwardRead(group, false); });
    explain("group card", group);
  }
  {
    // the journal at general-account level per voucher over the whole year,
    // in the order and the blocks its preview reads
    const Bound journal{QStringLiteral("SELECT Sanad_Num, Sanad_Date, KolCode, KolName, Bed, Bes, isComment "
                                       "FROM FUN_ACC_DRooznameKolLvl_Doc(?::bigint, ?::bigint, ?::bigint, ?::text, "
                                       "?::text) ORDER BY Sanad_Num ASC, Bed DESC, Bes DESC, ID"),
                        {year, one, lastNum, sDate, eDate}};
    measure("journal, general-account level, year: first screen", [&] { return forwardRead(journal, true); });
    measure("journal, general-account level, year: every row", [&] { return forwardRead(journal, false); });
    explain("journal, general-account level", journal);
  }

  // ---- balances
  const Bound mandeBusy{QStringLiteral("SELECT FUN_GETHesabMande(?, ?, ?, ?, ?)"), {year, bk, bm, bt1, bt2}};
  measure("FUN_GETHesabMande, busiest account", [&] { return fetchQuery(mandeBusy); });
  const Bound mandeKol{QStringLiteral("SELECT FUN_GETHesabMande(?, ?, 0, 0, 0)"), {year, bk}};
  measure("FUN_GETHesabMande, busiest account's Kol", [&] { return fetchQuery(mandeKol); });
  const TADOQuery party = run({QStringLiteral("SELECT Kol, Moeen, FirstTaf, SecondTaf FROM tbl_Document_Detail "
                                              "WHERE YearCode = ? AND SecondTaf <> 0 ORDER BY ID DESC LIMIT 1"),
                               {year}});
  if (!party.IsEmpty()) {
    const Bound mandeParty{QStringLiteral("SELECT FUN_GETHesabMande(?, ?, ?, ?, ?)"),
                           {year, party.Value(0, 0), party.Value(0, 1), party.Value(0, 2), party.Value(0, 3)}};
    measure("FUN_GETHesabMande, one party", [&] { return fetchQuery(mandeParty); });
  }

  // ---- lookups
  const Bound hcode{QStringLiteral("SELECT * FROM VW_HCode"), {}};
  measure("VW_HCode, every postable account", [&] { return fetchQuery(hcode); });
  explain("VW_HCode", hcode);

  // ---- voucher list: the list window's cursor goes to the last voucher, so
  // both ends of the year are timed.
  const bool haveList = viewExists("VW_DocumentList");
  const QString listSql =
      haveList ? QStringLiteral("SELECT * FROM VW_DocumentList WHERE YearCode = ? ")
               : QStringLiteral("SELECT H.*, S.SBed, S.SBes FROM tbl_Document_Header AS H "
                                "CROSS JOIN LATERAL (SELECT sum(D.Bed) AS SBed, sum(D.Bes) AS SBes "
                                "FROM tbl_Document_Detail AS D WHERE D.SanadID = H.SanadID) AS S "
                                "WHERE H.YearCode = ? ");
  const QString listName = haveList ? QStringLiteral("VW_DocumentList") : QStringLiteral("headers with sums");
  const Bound listFirst{listSql + "ORDER BY Sanad_Num", {year}};
  const Bound listLast{listSql + "ORDER BY Sanad_Num DESC", {year}};
  measure(QStringLiteral("voucher list (%1): first screen, 40 rows").arg(listName),
          [&] { return firstScreen(listFirst, 40); });
  measure(QStringLiteral("voucher list (%1): last screen, 40 rows").arg(listName),
          [&] { return firstScreen(listLast, 40); });
  measure(QStringLiteral("voucher list (%1): every row fetched").arg(listName), [&] { return fetchQuery(listFirst); });
  explain("voucher list, whole year", listFirst);
  if (haveList) {
    // What the list window reads before it shows: the keys of the year in list
    // order, then the one page of rows the grid paints first.
    const Bound keys{QStringLiteral("SELECT SanadID, Sanad_Num FROM VW_DocumentList WHERE YearCode = ? "
                                    "ORDER BY YearCode, Sanad_Num"),
                     {year}};
    measure("voucher list window: keys of the year", [&] { return fetchQuery(keys); });
    explain("voucher list keys", keys);
    const Bound page{QStringLiteral("SELECT * FROM VW_DocumentList WHERE SanadID = ANY(ARRAY(SELECT SanadID FROM "
                                    "tbl_Document_Header WHERE YearCode = ? ORDER BY Sanad_Num DESC LIMIT 200))"),
                     {year}};
    measure("voucher list window: one 200-row page by key", [&] { return fetchQuery(page); });
  }

  // ---- saving a 500-line voucher: through the voucher controller once it
  // has a benchmark of its own (bench_voucher_save); here the server side of
  // the save: header and 500 lines in one transaction, one statement for the
  // lines, removed again afterwards.
  const TADOQuery acc = run({QStringLiteral("SELECT Kol, Moeen, FirstTaf, SecondTaf FROM tbl_Document_Detail "
                                            "WHERE YearCode = ? ORDER BY ID LIMIT 500"),
                             {year}});
  QVariantList ks, ms, t1s, t2s, beds, bess;
  for (int i = 0; i < acc.RecordCount(); ++i) {
    ks << acc.Value(i, 0);
    ms << acc.Value(i, 1);
    t1s << acc.Value(i, 2);
    t2s << acc.Value(i, 3);
    beds << (i % 2 == 0 ? 10000 : 0);
    bess << (i % 2 == 0 ? 0 : 10000);
  }
  auto arr = [](const QVariantList& l) {
    QStringList s;
    for (const QVariant& v : l) s << v.toString();
    return QStringLiteral("{%1}").arg(s.join(','));
  };
  measure("stand-in: save a 500-line voucher in plain SQL", [&] {
    exec("BEGIN");
    const TADOQuery h = run({QStringLiteral("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) "
                                            "SELECT ?, COALESCE(max(Sanad_Num), 0) + 1, ?, 'bench' FROM tbl_Document_Header "
                                            "WHERE YearCode = ? RETURNING SanadID"),
                             {year, eDate, year}});
    const QVariant id = h.Value(0, 0);
    run({QStringLiteral("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
                        "SELECT ?, ?, k, m, t1, t2, bd, bs FROM unnest(?::int[], ?::int[], ?::bigint[], ?::bigint[], "
                        "?::numeric[], ?::numeric[]) AS u(k, m, t1, t2, bd, bs)"),
         {year, id, arr(ks), arr(ms), arr(t1s), arr(t2s), arr(beds), arr(bess)}});
    exec("COMMIT");
    return long(ks.size());
  });
  run({QStringLiteral("DELETE FROM tbl_Document_Header WHERE YearCode = ? AND SanadComment = 'bench'"), {year}});

  // ---- the table, as the README keeps it for this size
  const double ref = g_figures.front().bestMs;
  std::printf("\n### Last run: %s lines, %s vouchers\n\n", qPrintable(thousands((lines))),
              qPrintable(thousands((vouchers))));
  std::printf("%s, %d cores, load average %s before and %s after (1, 5, 15 min); busiest account %s-%s-%s-%s with "
              "%s lines.\n\n",
              qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))),
              QThread::idealThreadCount(), qPrintable(loadBefore), qPrintable(bench::LoadAverage()),
              qPrintable(bk.toString()), qPrintable(bm.toString()), qPrintable(bt1.toString()),
              qPrintable(bt2.toString()), qPrintable(thousands((busyLines))));
  std::printf("| measure | best ms | median ms | × ref | rows |\n|---|---:|---:|---:|---:|\n");
  for (const Figure& fg : g_figures) {
    if (fg.bestMs < 0) {
      std::printf("| %s | - | - | - | - (%s) |\n", qPrintable(fg.name), qPrintable(fg.note));
      continue;
    }
    std::printf("| %s | %.1f | %.1f | %.2f | %s |\n", qPrintable(fg.name), fg.bestMs, fg.medianMs, fg.bestMs / ref,
                qPrintable(thousands((fg.rows))));
  }
  printTargets();
  return 0;
}
