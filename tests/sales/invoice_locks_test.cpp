// Invoices saved, edited and deleted by several computers at once. Every lock
// a save or delete needs is taken before its first write, in one order, so two
// computers wait for each other and never deadlock; each goods item counts
// once per transaction, and an invoice of any size holds few enough locks for
// the server's shared lock table. A refusal the server still gives for a
// conflict or a full lock table reads as a Persian sentence, and the invoice
// window keeps what was typed for the next save.
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>

#include "KeptAverages.h"
#include "InvoiceFixture.h"
#include "SmallServer.h"
#include "db/TADO.h"
#include "db/Transaction.h"

namespace {

using namespace salestest;
using testsupport::TestServer;

class InvoiceLocksTest : public InvoiceTest {
 protected:
  // Goods P<from> .. P<to>, without tax.
  void addGoods(int from, int to) {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) "
         "SELECT 'P' || g, 'کالای ' || g, 1, 1, 1, 0, 0 FROM generate_series(:a::integer, :b::integer) AS g",
         {{"a", from}, {"b", to}});
  }
  static QList<Row> rowsOf(const QStringList& goods) {
    QList<Row> list;
    for (const QString& g : goods) list << Row{g, "1", "1000"};
    return list;
  }
  static Header purchase(qint64 number = 0) {
    Header h;
    h.title = 2;
    h.hk = 201;
    h.tk = 501;
    h.number = number;
    return h;
  }
  static Header sale(qint64 number = 0) {
    Header h;
    h.number = number;
    return h;
  }
  static void removeOn(TADOConnection& conn, qint64 number, int title, const QString& factorTable,
                       const QString& dealerTable) {
    TServerCall call(conn, QStringLiteral("SP_SAL_DeleteFactor"));
    call.Arg("iYearCode", QString::number(seeded::kYear), "bigint").Arg("Factor_Num", QString::number(number), "bigint")
        .Arg("TitleCode", title, "integer").Arg("UserID_Delete", 1, "integer").Arg("Date_Delete", "1403/02/05", "text")
        .Arg("Time_Delete", "11:00", "text").Arg("TEMPFactorTable", factorTable, "text")
        .Arg("TEMPDealer", dealerTable, "text");
    call.Exec();
  }
  // The program's own save and delete, as the invoice window runs them, from
  // a computer's work tables.
  static TFactorCall callOf(const QString& factorTable, const QString& dealerTable, int title) {
    TFactorCall c;
    c.sYear = QString::number(seeded::kYear);
    c.TitleCode = title;
    c.IO = 2;
    c.User = 1;
    c.Day = QStringLiteral("1403/02/05");
    c.Time = QStringLiteral("11:00");
    c.FactorTable = factorTable;
    c.DealerTable = dealerTable;
    return c;
  }
  static TFactorSaveValues valuesOf(const Header& h) {
    TFactorSaveValues v;
    v.sFactor_Number = QString::number(h.number);
    v.sFactorDate = h.date;
    v.sFactorComment = h.comment;
    v.Number = h.secondNumber;
    v.Hesab_K = QString::number(h.hk), v.Hesab_M = QString::number(h.hm);
    v.Hesab_T1 = QString::number(h.ht1), v.Hesab_T2 = QString::number(h.ht2);
    v.Taraf_K = QString::number(h.tk), v.Taraf_M = QString::number(h.tm);
    v.Taraf_T1 = QString::number(h.tt1), v.Taraf_T2 = QString::number(h.tt2);
    v.Anbar = QString::number(h.store);
    v.AnbarMaghsad = QString::number(h.storeMaghsad);
    v.CostCode = QString::number(h.cost);
    v.PercentDiscont = h.percent;
    v.TotalDiscont = h.totalDiscont;
    v.bCalcTAX = h.calcTax;
    return v;
  }
  // A sale of the goods, sent to the tax authority and accepted: its id.
  QString sentSale(qint64 number, const QStringList& goods) {
    put(rowsOf(goods));
    save(sale(number));
    const QString id = factorID(number, 1);
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Serial, Mozo, KindSorat, Olgo, "
         "Tasvieh, Status, TAXID, TIK) VALUES (1, :f, '1403/02/01', :n, "
         "(SELECT COALESCE(MAX(Serial), 0) + 1 FROM tbl_Movadian), 1, 1, 1, 1, 'SUCCESS', 'A11216' || :f, 0)",
         {{"f", id.toLongLong()}, {"n", number}});
    return id;
  }
  // An invoice's submission records, "subject|status" ("-" for none), oldest first.
  QStringList records(const QString& id) {
    return rows("SELECT Mozo, COALESCE(Status, '-') FROM tbl_Movadian WHERE FactorID = :f ORDER BY ID",
                {{"f", id.toLongLong()}});
  }
  // The goods items whose kept end state differs from the year's walk, in
  // every store together and in store 1.
  QString keptAgainstWalk() { return rows(testsupport::KeptAgainstWalkSql({0, 1})).join('\n'); }
  QString keptYears() { return value("SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"); }
};

// One computer of a round-based run: its own connection and work tables; each
// round it does its step, then waits for the other at the round's end, so the
// two computers' steps of a round run at the same moment.
struct Computer {
  QString name;
  std::function<void(TADOConnection&, const QString& factor, const QString& dealer, int round)> step;
  QStringList refusals;  // "round: SQLSTATE message" of each refused step
};

// Runs two computers for `rounds` rounds on the test database; `before` runs
// while both wait at the start of each round.
void runTogether(const QString& database, const QString& likeFactor, const QString& likeDealer, Computer& a,
                 Computer& b, int rounds, const std::function<void(int round)>& before = {}) {
  int next = 0;
  auto between = [&]() noexcept {
    try {
      if (before) before(next);
    } catch (const Exception& e) {
      a.refusals << QStringLiteral("before %1: %2").arg(next).arg(e.message());
    }
    ++next;
  };
  std::barrier together(2, between);
  auto run = [&](Computer& c) {
    TADOConnection conn;
    bool ready = conn.open(TestServer::get().params(database));
    if (!ready) c.refusals << "no connection";
    const QString factor = "[" + c.name + "Factor]", dealer = "[" + c.name + "Dealer]";
    try {
      if (ready) {
        TADO ado;
        ado.ExecuteSQLCmd("CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"" + c.name + "Factor\" (LIKE " + likeFactor +
                              " INCLUDING ALL)",
                          conn);
        ado.ExecuteSQLCmd("CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"" + c.name + "Dealer\" (LIKE " + likeDealer +
                              " INCLUDING ALL)",
                          conn);
      }
    } catch (const Exception& e) {
      c.refusals << e.message();
      ready = false;
    }
    for (int r = 0; r < rounds; ++r) {
      together.arrive_and_wait();
      if (!ready) continue;
      try {
        c.step(conn, factor, dealer, r);
      } catch (const EDatabaseError& e) {
        c.refusals << QStringLiteral("%1: %2 %3").arg(r).arg(e.sqlState(), e.message());
      } catch (const Exception& e) {
        c.refusals << QStringLiteral("%1: %2").arg(r).arg(e.message());
      }
    }
    conn.close();
  };
  std::thread other([&] { run(b); });
  run(a);
  other.join();
}

// Under the stock settings a company starts with (every title warns of
// negative stock, none refuses it) and in a year whose averages are kept, one
// computer edits a purchase from goods P1 to P3 while another edits a sale
// from P3 to P1, and back; mixed in, new invoices of both goods in opposite
// orders and their deletes. No step is refused, and every kept state is the
// year's walk afterwards.
TEST_F(InvoiceLocksTest, TwoComputersCrossingGoodsInTheirEditsNeverDeadlock) {
  addGoods(1, 3);
  ASSERT_EQ(value("SELECT count(*) FROM tbl_FactorKind WHERE AlarmMojody = 3"), "0");
  struct Case {
    const char* what;
    bool mixed;  // every third round a new invoice, every third its delete
  };
  const Case cases[] = {{"crossing edits", false}, {"edits, new saves and deletes mixed", true}};
  qint64 numbers = 100;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const qint64 bought = ++numbers, sold = ++numbers, extra = 1000 + numbers;
    put(rowsOf({"P1"}));
    save(purchase(bought));
    put(rowsOf({"P3"}));
    save(sale(sold));
    exec("SELECT FUN_INV_AvgKeepYear(1)");
    ASSERT_EQ(keptYears(), "1");
    // edits cross: P1 to P3 on one computer, P3 to P1 on the other, then back
    auto computer = [&](const QString& name, Header (*header)(qint64), qint64 number, const QStringList& there,
                        const QStringList& back) {
      return Computer{name, [=, mixed = k.mixed](TADOConnection& conn, const QString& factor, const QString& dealer,
                                                 int round) {
                        const QString table = "\"TEMPTolvaneDB\".\"" + name + "Factor\"";
                        TADO().ExecuteSQLCmd("DELETE FROM " + table, conn);
                        const int step = mixed ? round % 3 : 0;
                        if (step == 2) {
                          removeOn(conn, extra, header(0).title, factor, dealer);
                          return;
                        }
                        const bool odd = (mixed ? round / 3 : round) % 2 == 1;
                        if (step == 1) {
                          putRows(conn, table, rowsOf(odd ? back + there : there + back));
                          saveOn(conn, header(extra), 0, factor, dealer);
                          return;
                        }
                        putRows(conn, table, rowsOf(odd ? back : there));
                        saveOn(conn, header(number), 1, factor, dealer);
                      },
                      {}};
    };
    Computer a = computer("PC11", purchase, bought, {"P3"}, {"P1"});
    Computer b = computer("PC12", sale, sold, {"P1"}, {"P3"});
    runTogether(database->name(), factorSql, dealerSql, a, b, 200);
    EXPECT_EQ(a.refusals.join('\n').toStdString(), "");
    EXPECT_EQ(b.refusals.join('\n').toStdString(), "");
    EXPECT_EQ(keptYears(), "1");
    EXPECT_EQ(keptAgainstWalk(), QString());
  }
}

// A title's kind changed beside the saves, edits and deletes of its invoices
// (its rows take the new kind) in a year whose averages are kept: the change
// locks the headers of the title's invoices before their rows, and a save
// holds its title before its invoice, so the two wait for each other and
// never deadlock. Every row ends with its title's kind, and every kept state
// is the year's walk.
TEST_F(InvoiceLocksTest, ATitlesKindChangedBesideSavesOfItsInvoicesNeverDeadlocks) {
  addGoods(1, 4);
  // a sale title that posts no voucher, so a purchase return's kind (3) moves the same goods out
  exec("INSERT INTO tbl_FactorKind SELECT (jsonb_populate_record(K, jsonb_build_object('code', 320, "
       "'sabtsanad', 0, 'isonlyview', 0))).* FROM tbl_FactorKind AS K WHERE K.Code = 1");
  Header base = sale();
  base.title = 320;
  for (int n = 1; n <= 20; ++n) {
    Header h = base;
    h.number = n;
    put(rowsOf({"P1", "P2", "P3", "P4"}));
    save(h);
  }
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  struct Case {
    const char* what;
    bool deletesOnly;  // each round deletes an invoice saved before it
  };
  const Case cases[] = {{"a new invoice, its edit and its delete in turn", false},
                        {"a delete every round", true}};
  qint64 numbers = 100;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const qint64 first = numbers;
    numbers += 1000;
    auto numberOf = [&, first, deletesOnly = k.deletesOnly](int round) {
      return first + (deletesOnly ? round : round / 3);
    };
    Computer saves{"PC61", [&, deletesOnly = k.deletesOnly](TADOConnection& conn, const QString& factor,
                                                            const QString& dealer, int round) {
                     const QString table = "\"TEMPTolvaneDB\".\"PC61Factor\"";
                     Header h = base;
                     h.number = numberOf(round);
                     const int step = deletesOnly ? 2 : round % 3;
                     if (step == 2) {
                       removeOn(conn, h.number, 320, factor, dealer);
                       return;
                     }
                     TADO().ExecuteSQLCmd("DELETE FROM " + table, conn);
                     putRows(conn, table, rowsOf(step == 0 ? QStringList{"P1", "P2", "P3"}
                                                           : QStringList{"P4", "P3", "P2", "P1"}));
                     saveOn(conn, h, step, factor, dealer);
                   },
                   {}};
    Computer kind{"PC62", [](TADOConnection& conn, const QString&, const QString&, int) {
                    TADO().ExecuteSQLCmd("UPDATE tbl_FactorKind SET FactorKind = CASE WHEN FactorKind = 1 THEN 3 "
                                         "ELSE 1 END WHERE Code = 320",
                                         conn);
                  },
                  {}};
    runTogether(database->name(), factorSql, dealerSql, saves, kind, 300, [&, deletesOnly = k.deletesOnly](int round) {
      if (!deletesOnly) return;
      Header h = base;
      h.number = numberOf(round);
      put(rowsOf({"P1", "P2", "P3"}));
      save(h);
    });
    EXPECT_EQ(saves.refusals.join('\n').toStdString(), "");
    EXPECT_EQ(kind.refusals.join('\n').toStdString(), "");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode = 320"), "20");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail AS D JOIN tbl_Factor_Header AS H "
                    "ON H.FactorID = D.FactorID JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode "
                    "WHERE D.Factor_Kind IS DISTINCT FROM K.FactorKind"),
              "0");
    EXPECT_EQ(keptYears(), "1");
    EXPECT_EQ(keptAgainstWalk(), QString());
  }
}

// An edit removes and writes the same goods, and each slot counts once: an
// invoice of 501 goods edited in a kept year keeps the year kept. The stock
// locks are a fixed set of slots, so a save or delete of any size (an opening
// stock of thousands of items) holds a few locks of the server's shared lock
// table, not one per goods item.
TEST_F(InvoiceLocksTest, AnInvoiceHoldsFewLocksWhateverItsSizeAndAnEditCountsEachGoodsOnce) {
  addGoods(1, 3000);
  // the advisory locks the program's connection holds at the end of a change, before its commit
  auto locksHeldBy = [&](const std::function<void()>& change) {
    TTransaction tr(dm->MainADOConnection);
    change();
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(
        q, "SELECT count(*) AS n FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory'",
        dm->MainADOConnection);
    tr.Commit();
    return int(q.FieldByName("n").AsInteger());
  };
  struct Case {
    const char* what;
    int policy;  // of every goods-out title
    bool kept;
    int goods;
  };
  const Case cases[] = {
      {"501 goods in a kept year", 1, true, 501},
      {"3,000 goods under policy 3", 3, false, 3000},
      {"3,000 goods under policy 3 in a kept year", 3, true, 3000},
      {"3,000 goods in a kept year", 1, true, 3000},
  };
  qint64 number = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE IO = 2", {{"p", k.policy}});
    exec("DELETE FROM tbl_INV_AvgKeptYear");
    if (k.kept) exec("SELECT FUN_INV_AvgKeepYear(1)");
    ++number;
    Header opening;
    opening.title = 5;
    opening.number = number;
    exec("DELETE FROM " + factorSql);
    exec("INSERT INTO " + factorSql + " (GoodsCode, Tedad, Price) SELECT 'P' || g, 2, 1000 + g "
         "FROM generate_series(1, :n::integer) AS g",
         {{"n", k.goods}});
    // a few, whatever the number of goods: the stock's, the year's, the
    // number's and the invoice serial's
    const int bound = 100;
    EXPECT_LE(locksHeldBy([&] { save(opening); }), bound) << "the save";
    EXPECT_LE(locksHeldBy([&] { save(opening, 1); }), bound) << "its edit, the same goods";
    EXPECT_EQ(keptYears(), k.kept ? "1" : "0");
    EXPECT_LE(locksHeldBy([&] { remove(number, 5); }), bound) << "its delete";
    EXPECT_EQ(factorID(number, 5), QString());
    EXPECT_EQ(keptYears(), k.kept ? "1" : "0");
    if (k.kept) { EXPECT_EQ(keptAgainstWalk(), QString()); }
  }
}

// The tax rows window changes a row's gold wage while another computer saves
// the same invoice: the save holds the invoice and then removes its rows. The
// wage is neither a sum nor a stock movement, so its change takes its row
// alone, and the two go one after the other.
TEST_F(InvoiceLocksTest, AGoldWageEditAndASaveOfTheSameInvoiceGoOneAfterTheOther) {
  addGoods(1, 1);
  put(rowsOf({"P1"}));
  save(sale(300));
  const QString id = factorID(300, 1);
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  TTransaction tr(*fixture);
  exec("SELECT 1 FROM tbl_Factor_Header WHERE FactorID = :f FOR UPDATE", {{"f", id}});
  QString removed;
  const OtherComputer wage = anotherComputer(
      [&](TADOConnection& conn) {
        TADO().ExecuteSQLCmd("UPDATE tbl_Factor_Detail SET GOLD_Ojrat = :o::numeric, GOLD_Sum = :o::numeric "
                             "WHERE ID = (SELECT min(ID) FROM tbl_Factor_Detail WHERE FactorID = :f) AND FactorID = :f",
                             conn, {{"o", "5000"}, {"f", id}});
      },
      [&] {
        removed = testsupport::tryExec(*fixture, "DELETE FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", id}});
        tr.Commit();
      });
  EXPECT_TRUE(wage.finishedBeforeRelease) << "the wage's change waited for the invoice";
  EXPECT_EQ(wage.error, QString());
  EXPECT_EQ(removed, QString());
}

// The server still refuses a transaction now and then for another's at the
// same moment (a deadlock with a program of another kind, a serialization
// failure) or for a full lock table. The invoice window says so in Persian,
// and keeps the invoice as typed, so the user saves again.
TEST_F(InvoiceLocksTest, ARefusalForAConflictOrAFullLockTableKeepsWhatWasTyped) {
  // the server refuses a write of invoice rows with the state zz_refusal holds
  exec("CREATE TABLE zz_refusal (State text)");
  exec("CREATE FUNCTION zz_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "IF EXISTS (SELECT 1 FROM zz_refusal) THEN "
       "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = (SELECT State FROM zz_refusal LIMIT 1); END IF; "
       "RETURN NULL; END $$");
  exec("CREATE TRIGGER zz_refuse BEFORE INSERT ON tbl_Factor_Detail FOR EACH STATEMENT EXECUTE FUNCTION zz_refuse()");
  put({{seeded::kGoodsMilk, "3", "1000000"}});
  const qint64 number = save(sale());
  const QString id = factorID(number, 1);
  const QString stored = "SELECT string_agg(GoodsCode || 'x' || trim_scale(Tedad), ',' ORDER BY ID) "
                         "FROM tbl_Factor_Detail WHERE FactorID = :f";
  // each refusal's own sentence: why, nothing written, the input kept, save again
  const struct {
    const char* state;
    const char* said;
  } refusals[] = {
      {"40P01", "این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ "
                "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید."},
      {"40001", "این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ "
                "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید."},
      {"53200", "حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ "
                "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. کمی بعد دوباره ذخیره کنید."},
  };
  for (const auto& [state, said] : refusals) {
    SCOPED_TRACE(state);
    exec("DELETE FROM zz_refusal");
    exec("INSERT INTO zz_refusal VALUES (:s)", {{"s", state}});
    open(1, QString::number(number), fEditMode);
    factor->MakeFactor_Editable(true);
    model()->AppendRow({{ffGoodsCode, seeded::kGoodsYoghurt}, {ffTedad, "2"}, {ffPrice, "500"}});
    const QString before = footprint();
    answers.entries.clear();
    form()->actSave->trigger();
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.last().toStdString(), said);
    EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
    // the window as it was: the invoice loaded and open for editing, both rows
    EXPECT_EQ(factor->FactorDataMode, fEditMode);
    EXPECT_EQ(factor->FactorViewMode, fEditableMode);
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->Text(1, ffGoodsCode), seeded::kGoodsYoghurt);
    EXPECT_EQ(model()->Text(1, ffTedad), "2.000");
    // and nothing written
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(value(stored, {{"f", id}}), QString(seeded::kGoodsMilk) + "x3");
    // closed (leaving it confirmed): the edit goes with the window
    form()->close();
    factor.reset();
  }
  // the refusal gone, the same save goes through
  exec("DELETE FROM zz_refusal");
  open(1, QString::number(number), fEditMode);
  factor->MakeFactor_Editable(true);
  model()->AppendRow({{ffGoodsCode, seeded::kGoodsYoghurt}, {ffTedad, "2"}, {ffPrice, "500"}});
  answers.entries.clear();
  form()->actSave->trigger();
  EXPECT_TRUE(answers.texts().contains("فاکتور با موفقیت ذخیره شد")) << answers.texts().join('\n').toStdString();
  EXPECT_EQ(value(stored, {{"f", id}}), QString(seeded::kGoodsMilk) + "x3," + seeded::kGoodsYoghurt + "x2");
}

// The program's own edit and delete of invoices the tax authority accepted:
// an edit that changes what the packet carries adds a correction record
// (none while one waits: it carries the books when it goes) and a delete a
// cancellation, in the change's own transaction. Two computers at once on a
// year whose averages are kept: one edits an invoice while the other deletes
// the same invoice, or another with goods crossing its goods, taking turns.
// Every lock, the tax records' too, is taken in one order before the first
// write, so nothing is refused but the edit of an invoice the other has just
// deleted; every deleted invoice keeps its main record and one cancellation,
// every invoice edited keeps one correction waiting.
TEST_F(InvoiceLocksTest, TheProgramsEditAndDeleteOfSentInvoicesNeverDeadlock) {
  addGoods(1, 3);
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  struct Case {
    const char* what;
    bool same;  // the edit is of the invoice being deleted
  };
  const Case cases[] = {{"one edits the invoice the other deletes", true}, {"crossing goods", false}};
  const int rounds = 200;
  qint64 base = 1000;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    base += 1000;
    // each computer's own sent invoice it edits, when not the one deleted
    const QString ownA = sentSale(base + 900, {"P2", "P3"}), ownB = sentSale(base + 901, {"P1", "P2"});
    QStringList deleted;  // the invoice of each round that is deleted
    std::array<int, 2> edits = {0, 0};  // edits that went through, of A and of B
    // the goods of each computer's own invoice as last saved, and whether it waits with a correction
    std::array<QStringList, 2> own = {QStringList{"P2", "P3"}, QStringList{"P1", "P2"}};
    std::array<bool, 2> corrected = {false, false};
    const auto victimGoods = [](int round) {
      return round % 3 == 0 ? QStringList{"P1", "P2"} : QStringList{"P3", "P2"};
    };
    auto computer = [&](const QString& name, int me) {
      return Computer{name,
                      [&, name, me, same = k.same](TADOConnection& conn, const QString& factor, const QString& dealer,
                                                   int round) {
                        const bool editing = round % 2 == me;
                        const qint64 victim = base + round;
                        if (!editing) {
                          const QString notice = TFactors::DeleteOn(conn, callOf(factor, dealer, 1),
                                                                    QString::number(victim));
                          if (notice != QStringLiteral("صورت حساب ابطالی صادر شد"))
                            throw Exception(QStringLiteral("no cancellation: ") + notice);
                          return;
                        }
                        const QString table = "\"TEMPTolvaneDB\".\"" + name + "Factor\"";
                        TADO().ExecuteSQLCmd("DELETE FROM " + table, conn);
                        const QStringList goods =
                            round % 4 < 2 ? QStringList{"P2", "P3"} : QStringList{"P3", "P1"};
                        putRows(conn, table, rowsOf(goods));
                        QString notice;
                        TFactors::SaveOn(conn, callOf(factor, dealer, 1), true,
                                         valuesOf(sale(same ? victim : base + 900 + me)), notice);
                        // a correction when the rows changed, unless one waits already
                        const QStringList before = same ? victimGoods(round) : own[me];
                        const bool owed = goods != before && (same || !corrected[me]);
                        if (notice != (owed ? QStringLiteral("صورت حساب اصلاحی صادر شد") : QString()))
                          throw Exception(QStringLiteral("the edit said: ") + notice);
                        if (!same) {
                          own[me] = goods;
                          corrected[me] = corrected[me] || owed;
                        }
                        ++edits[me];
                      },
                      {}};
    };
    Computer a = computer("PC21", 0), b = computer("PC22", 1);
    runTogether(database->name(), factorSql, dealerSql, a, b, rounds, [&](int round) {
      deleted << sentSale(base + round, victimGoods(round));
    });
    // the one refusal there may be: the edit of an invoice deleted a moment before
    for (const Computer* c : {&a, &b}) {
      QStringList others;
      for (const QString& r : c->refusals)
        if (!k.same || !r.contains(QStringLiteral("P0002 فاکتور شماره"))) others << r;
      EXPECT_EQ(others.join('\n').toStdString(), "") << c->name.toStdString();
    }
    ASSERT_EQ(deleted.size(), rounds);
    for (int r = 0; r < rounds; ++r) {
      EXPECT_EQ(factorID(base + r, 1), QString()) << r;
      EXPECT_EQ(records(deleted[r]), (QStringList{"1|SUCCESS", "3|-"})) << r;
    }
    if (!k.same) {
      EXPECT_EQ(edits[0], rounds / 2);
      EXPECT_EQ(edits[1], rounds / 2);
      EXPECT_EQ(records(ownA), (QStringList{"1|SUCCESS", "2|-"}));
      EXPECT_EQ(records(ownB), (QStringList{"1|SUCCESS", "2|-"}));
    }
    EXPECT_EQ(keptYears(), "1");
    EXPECT_EQ(keptAgainstWalk(), QString());
  }
}

// Under stock policy 3 two computers each save two invoices of 600 goods of
// their own in one transaction (purchases, opening stock), the second saves
// at the same moment when the first let both go on. The stock locks are a
// fixed set of slots, each taken once, in slot order, so a transaction that
// already holds some never asks for its year's lock whole while the other
// holds it shared; and 600 goods fall in every slot, so the first save of
// either takes them all and the other's first save waits for it: one waits
// for the other, and both commit. (Invoices whose goods fall in a few slots
// are not so ordered across saves: the program saves one invoice per
// transaction.)
TEST_F(InvoiceLocksTest, TwoTransactionsOfSeveralLargeSavesNeverDeadlock) {
  addGoods(1, 2400);
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE IO = 2");
  std::atomic<int> firstSaved{0};
  auto computer = [&](const QString& name, const Header& h, int firstGoods, QString& refusal) {
    try {
      TADOConnection conn;
      if (!conn.open(TestServer::get().params(database->name()))) throw Exception(QStringLiteral("no connection"));
      const QString table = "\"TEMPTolvaneDB\".\"" + name + "Factor\"";
      TADO ado;
      ado.ExecuteSQLCmd("CREATE TABLE " + table + " (LIKE " + factorSql + " INCLUDING ALL)", conn);
      ado.ExecuteSQLCmd("CREATE TABLE \"TEMPTolvaneDB\".\"" + name + "Dealer\" (LIKE " + dealerSql + " INCLUDING ALL)",
                        conn);
      auto fill = [&](int from) {
        ado.ExecuteSQLCmd("DELETE FROM " + table, conn);
        ado.ExecuteSQLCmd("INSERT INTO " + table + " (GoodsCode, Tedad, Price) SELECT 'P' || g, 1, 1000 "
                              "FROM generate_series(:a::integer, :a::integer + 599) AS g",
                          conn, {{"a", from}});
      };
      TTransaction tr(conn);
      fill(firstGoods);
      saveOn(conn, h, 0, "[" + name + "Factor]", "[" + name + "Dealer]");
      // the other's first save too, unless it waits for this transaction
      ++firstSaved;
      for (int i = 0; i < 250 && firstSaved < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      fill(firstGoods + 600);
      saveOn(conn, h, 0, "[" + name + "Factor]", "[" + name + "Dealer]");
      tr.Commit();
    } catch (const EDatabaseError& e) {
      refusal = e.sqlState() + " " + e.message();
    } catch (const Exception& e) {
      refusal = e.message();
    }
  };
  QString refusedA, refusedB;
  Header opening;
  opening.title = 5;
  std::thread other([&] { computer("PC31", opening, 1201, refusedB); });
  computer("PC32", purchase(), 1, refusedA);
  other.join();
  EXPECT_EQ(refusedA.toStdString(), "");
  EXPECT_EQ(refusedB.toStdString(), "");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode IN (2, 5) AND Rows_Tedad = 600"), "4");
}

// A small shop's server (max_connections 50): its lock table, shared by every
// session, holds a few thousand locks. Twelve computers each save an opening
// stock of a thousand goods of their own, on titles of their own, into a year
// whose averages are kept, all at once, each committing once the others have
// saved or wait for it (so saves that nothing orders hold their locks
// together). A save holds the same few stock locks whatever its size, so
// every save commits and the kept states are the walk's.
TEST_F(InvoiceLocksTest, TwelveSavesOfAThousandGoodsAtOnceOnASmallServerAllCommit) {
  const int computers = 12, goods = 1000;
  addGoods(1, computers * goods);
  exec("INSERT INTO tbl_FactorKind SELECT (jsonb_populate_record(K, jsonb_build_object('code', 300 + g, "
       "'factorname', K.FactorName || ' ' || g))).* FROM tbl_FactorKind AS K, generate_series(1, :n::integer) AS g "
       "WHERE K.Code = 5",
       {{"n", computers}});
  exec("SELECT FUN_INV_AvgKeepYear(1)");
  SmallServer small(QStringLiteral("-c max_connections=50"));
  ASSERT_EQ(small.error().toStdString(), "");
  ASSERT_TRUE(small.copy(database->name())) << small.error().toStdString();

  std::barrier together(computers);
  QStringList refusals[computers];
  std::atomic<int> through{0};  // computers past their save, saved or refused
  auto computer = [&](int i) {
    bool arrived = false, counted = false;
    try {
      TADOConnection conn;
      if (!conn.open(small.params(database->name()))) throw Exception(QStringLiteral("no connection"));
      const QString name = QStringLiteral("PC%1").arg(40 + i);
      const QString table = "\"TEMPTolvaneDB\".\"" + name + "Factor\"";
      TADO ado;
      ado.ExecuteSQLCmd("CREATE TABLE " + table + " (LIKE " + factorSql + " INCLUDING ALL)", conn);
      ado.ExecuteSQLCmd("CREATE TABLE \"TEMPTolvaneDB\".\"" + name + "Dealer\" (LIKE " + dealerSql + " INCLUDING ALL)",
                        conn);
      ado.ExecuteSQLCmd("INSERT INTO " + table + " (GoodsCode, Tedad, Price) SELECT 'P' || g, 2, 1000 "
                            "FROM generate_series(:a::integer, :b::integer) AS g",
                        conn, {{"a", i * goods + 1}, {"b", (i + 1) * goods}});
      Header opening;
      opening.title = 301 + i;
      together.arrive_and_wait();
      arrived = true;
      // each commits only once every other has saved too or waits for it:
      // saves that nothing orders hold their locks at the same time
      TTransaction tr(conn);
      saveOn(conn, opening, 0, "[" + name + "Factor]", "[" + name + "Dealer]");
      ++through;
      counted = true;
      for (int wait = 0; wait < 500; ++wait) {
        const int waiting = testsupport::queryRows(conn, "SELECT count(*) FROM pg_stat_activity "
                                                         "WHERE datname = current_database() AND wait_event_type = 'Lock'")
                                .value(0)
                                .toInt();
        if (through + waiting >= computers) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      tr.Commit();
    } catch (const EDatabaseError& e) {
      refusals[i] << e.sqlState() + " " + e.message();
    } catch (const Exception& e) {
      refusals[i] << e.message();
    }
    if (!counted) ++through;
    if (!arrived) together.arrive_and_wait();
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < computers; ++i) threads.emplace_back(computer, i);
  computer(0);
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < computers; ++i) EXPECT_EQ(refusals[i].join('\n').toStdString(), "") << "computer " << i;

  TADOConnection there;
  ASSERT_TRUE(there.open(small.params(database->name())));
  EXPECT_EQ(testsupport::queryRows(there, "SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode > 300 "
                                          "AND Rows_Tedad = 2000"),
            QStringList{QString::number(computers)});
  EXPECT_EQ(testsupport::queryRows(there, "SELECT count(*) FROM tbl_INV_AvgKeptYear WHERE YearCode = 1"),
            QStringList{"1"});
  EXPECT_EQ(testsupport::queryRows(there, testsupport::KeptAgainstWalkSql({0, 1})), QStringList());
}

}  // namespace
