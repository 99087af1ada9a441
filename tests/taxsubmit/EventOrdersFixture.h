#pragma once
// What the random sequences of event orders (event_orders_test.cpp) stand on:
// two computers on one company, driven from one thread, each with a clock of
// its own beside the database server's one clock; a program that stops, or
// loses its connection, between the engine's transactions; the books' sales
// as the sequence itself records them (SaleBooks.h); what the sequence learns
// of the packets and of the authority's log; the checks made after every
// step, after every save and at the end; and what a failing sequence prints.
//
// The checks judge from what the sequence saw: what a sale's packets are to
// carry comes from its own record of the rows (a plain read of the invoice's
// table), of the catalogue and of the buyer as they were when the sale's
// first main packet was marked, and of the VAT rate each row was reckoned
// at; what the authority holds, from the fake's own log of what it received
// and decided; what the books learnt of a packet, from the answers the
// sequence saw the authority give and the program store. A record's state is
// read as the words stored in it (none or "FAILED": it may be sent;
// "SUCCESS": accepted; any other: it waits for an answer), never through the
// program's functions.
#include <algorithm>
#include <deque>
#include <QDateTime>
#include <QSet>
#include <QTextStream>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "SaleBooks.h"
#include "TaxSubmitFixture.h"
#include "TMovadianEngine.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"

namespace taxsubmittest {

// The second taxpayer the settings may be switched to.
inline const char* const kOtherFiscalId = "A22327";

// A record's state as this test reads the stored status (an SQL condition on
// the column given): it may be sent, it was accepted, it waits for an answer.
inline QString sendableSql(const char* status) {
  return QStringLiteral("btrim(COALESCE(%1, '')) IN ('', 'FAILED')").arg(QLatin1String(status));
}
inline QString acceptedSql(const char* status) {
  return QStringLiteral("btrim(COALESCE(%1, '')) = 'SUCCESS'").arg(QLatin1String(status));
}
inline QString waitingSql(const char* status) {
  return QStringLiteral("btrim(COALESCE(%1, '')) NOT IN ('', 'FAILED', 'SUCCESS')").arg(QLatin1String(status));
}

class EventOrdersFixture : public TaxSubmitTest {
 protected:
  // One computer: its data module, the list window's controller it works in
  // (a program started again gets a new one, with nothing listed), and how
  // far its own clock is off the database server's.
  struct Machine {
    QString name;
    TDMMain* dm = nullptr;
    std::unique_ptr<TDMMain> own;
    std::unique_ptr<TMovadian_ListFactors> list;
    qint64 pid = 0;        // its session on the server
    bool dropped = false;  // its connection was cut; the next statement finds it so
    qint64 clockOff = 0;   // seconds its clock is ahead of the server's (behind when below 0)
    // what it asked the authority and has not stored yet: keys (uid, or
    // "ref:" and the reference number) with the answer and whether by hand
    struct Ask {
      std::string key, status;
      bool byHand;
      long at = 0;  // the authority's log, counted, at its reply
    };
    std::vector<Ask> asking;
    // why its engine asks the authority now (it says so before each ask)
    TAskWhy why = TAskWhy::Due;
    // the records its list showed when the user asked about all it shows
    std::set<qint64> shown;
  };
  // Thrown from the engine's hook: the program stops there.
  struct ProgramStopped {
    const Machine* machine;
  };
  // A sale of the books: its number, invoice, buyer, its own goods item (the
  // earlier tables' sales have one), the goods rows an edit took out (one may
  // come back), and whether it was deleted; and what its packets say, as the
  // sequence recorded it: of each goods item and of the buyer once fixed (at
  // the mark of its first main packet, or for a goods item first added
  // later, at that save), and the VAT rate each goods item's rows are
  // reckoned at (the catalogue's at the save that reckoned them; once fixed,
  // kept).
  struct Book {
    qint64 n = 0;
    QString f, goods;
    int party = 0;
    struct Row {
      QString goods, qty, price;
    };
    QList<Row> taken;
    QList<Row> before;  // its rows before the last save that changed them
    bool deleted = false;
    std::map<QString, GoodsPrint> print;
    std::map<QString, QString> rate;
    BuyerPrint buyer;
    bool buyerKept = false;
  };
  // What a packet marked for a record is to carry, as the sequence recorded
  // the books when its content was read; for a main that fixed its sale,
  // what it fixed.
  struct Expectation {
    QString sale;
    ExpectedInvoice invoice;
    bool cancellation = false;
    bool fixes = false;
    std::map<QString, GoodsPrint> print;
    BuyerPrint buyer;
  };

  void SetUp() override {
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    // a new authority for every sequence: nothing of another run is decided by this one's draws
    fake->Forget();
    fake->EnforceRules(true);
    fake->RegisterTaxpayer(kOtherFiscalId, otherKeys().publicPem);
    // nothing is held at the authority: no request waits for its time-out, which only
    // guards against a machine too busy to answer in time
    ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "5000"));
    m_server = QDateTime(QDate(2024, 6, 10), QTime(9, 0));  // 1403/03/21
    // the program's clock is the computer's that acts now
    hooks.install(&DateClock::setNow, std::function<QDateTime()>([this] { return programNow(); }));
    // the pause after each call is counted, never waited
    hooks.set(TMovadian_ListFactors::Pause, std::function<void(int)>([this](int ms) { m_paused += ms; }));
    // the windows' saves reach the company through the data module of the computer that acts
    hooks.set(DMMain, dm.get());
    // the seeded sales share their goods: only the sequence's own are in the books
    for (qint64 n : {1, 2, 3}) remove(n, 1);
    m_a.name = QStringLiteral("A");
    m_a.dm = dm.get();
    m_b.name = QStringLiteral("B");
    m_b.own = std::make_unique<TDMMain>();
    m_b.own->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
    m_b.own->sFinancialYear_Code = dm->sFinancialYear_Code;
    m_b.dm = m_b.own.get();
    DMMain = dm.get();
    for (Machine* m : {&m_a, &m_b}) {
      ASSERT_TRUE(m->dm->ConnectCompany(database->name()));
      startProgram(*m);
    }
    serverClock.SetTo(m_server, {fixture.get()});
  }
  void TearDown() override {
    m_settling = true;
    m_acting = nullptr;
    DMMain = dm.get();
    fake->RegisterTaxpayer(kFiscalId, keys->publicPem);
    if (m_refusing) fake->Reopen();
    fake->Forget();
    m_a.list.reset();
    m_b.list.reset();
    m_b.own.reset();
    TaxSubmitTest::TearDown();
  }

  static const taxtest::RsaKeyPair& otherKeys() {
    static const taxtest::RsaKeyPair k = taxtest::MakeRsaKeyPair();
    return k;
  }
  static const taxtest::RsaKeyPair& renewedKeys() {
    static const taxtest::RsaKeyPair k = taxtest::MakeRsaKeyPair();
    return k;
  }

  // ------------------------------------------------------------ the clocks

  // The database server's clock, which decides asking; the clock of the
  // computer acting now (the server's when none does).
  QDateTime serverNow() const { return m_server; }
  QDateTime programNow() const { return m_server.addSecs(m_acting ? m_acting->clockOff : 0); }
  // The server's clock is the database's: set to the sequence's server clock
  // before each step and at the engine's steps, so the real time a step takes
  // never adds up, through the sequence's own session only. A computer's
  // session may be inside a send's first transaction there: a clock written
  // through it would hold the clock's row until the send commits, and the one
  // thread driving both would wait on it for ever. A computer's session is
  // only looked at.
  void syncClock(Machine& m) {
    if (m.dropped || !m.dm) return;
    try {
      TADO().ExecuteSQLCmd(QStringLiteral("SELECT 1"), m.dm->MainADOConnection);
    } catch (const EConnectionLost&) {
      // its session ended with a stopped program: the next statement finds it so
      m.dropped = true;
    }
  }
  void syncClocks() {
    syncClock(m_a);
    syncClock(m_b);
    serverClock.SetTo(m_server, {fixture.get()});
  }
  // Time goes on (to a whole number of 61 seconds in the newer tables: no
  // two moments are then a day apart to the second, so the real time a
  // step takes never decides whether a packet is a day old).
  void advance(qint64 seconds) {
    observe();
    if (m_table >= 3) seconds = (seconds + 60) / 61 * 61;
    m_server = m_server.addSecs(seconds);
    syncClocks();
  }

  // The program acts as computer m: its clock, its data module.
  class Acting {
   public:
    Acting(EventOrdersFixture& f, Machine* m) : m_f(f), m_was(f.m_acting), m_dm(DMMain) {
      f.m_acting = m;
      if (m) DMMain = m->dm;
    }
    ~Acting() {
      m_f.m_acting = m_was;
      DMMain = m_dm;
    }
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;

   private:
    EventOrdersFixture& m_f;
    Machine* m_was;
    TDMMain* m_dm;
  };

  // ------------------------------------------------------------ the two programs

  // A program (started again): a new list, its session's id, and the engine's
  // steps handed to the sequence.
  void startProgram(Machine& m) {
    m.list = std::make_unique<TMovadian_ListFactors>(nullptr, m.dm);
    m.list->Between = [this, &m](TMovadianEngine::Step step, qint64 id) { between(m, step, id); };
    m.list->Within = [this, &m](TMovadianEngine::Inside at, qint64 id) { within(m, at, id); };
    m.list->Asking = [this, &m](const TMovadianAsk& a) { asking(m, a); };
    sessionStarted(m);
  }
  void sessionStarted(Machine& m) {
    TADOQuery q;
    q.Open(m.dm->MainADOConnection, QStringLiteral("SELECT pg_backend_pid() AS P"));
    m.pid = q.FieldByName("P").AsInteger();
    // one thread drives both: a wait for a lock would never end, so it is cut and said
    TADO().ExecuteSQLCmd(QStringLiteral("SET lock_timeout = '5s'"), m.dm->MainADOConnection);
    m.dropped = false;
    m.asking.clear();
    syncClock(m);
  }
  // Its server session ends, as a killed program's or a cut connection's does:
  // what the session held (a record's send lock) goes with it.
  void endSession(Machine& m) {
    exec("SELECT pg_terminate_backend(:p::int, 10000)", {{"p", m.pid}});
  }
  void reconnect(Machine& m, bool restart) {
    if (!m.dm->ConnectCompany(database->name())) {
      fault("error", m.name + QStringLiteral(" did not connect again"));
      return;
    }
    if (restart) startProgram(m);
    else sessionStarted(m);
  }
  Machine& other(const Machine& m) { return &m == &m_a ? m_b : m_a; }

  // Runs what the user does on a computer. A refusal the user reads (its
  // SQLSTATE one the windows show, its text Persian) is part of the game;
  // the program stopped by the sequence starts again; a connection the
  // sequence cut is opened again; anything else is a fault.
  void attempt(Machine& m, const std::function<void()>& work) {
    Acting acting(*this, &m);
    ++m_depth;
    struct Out {
      int& d;
      ~Out() { --d; }
    } out{m_depth};
    // what it asked before and never stored is no ask of this command's
    m.asking.clear();
    try {
      work();
    } catch (const ProgramStopped& s) {
      if (s.machine != &m) throw;
      // what it was to ask before it stopped is the next send's
      m_takenAsks.clear();
      note(QStringLiteral("%1 starts again").arg(m.name));
      reconnect(m, true);
    } catch (const EConnectionLost& e) {
      m_takenAsks.clear();
      if (!m.dropped) fault("error", m.name + QStringLiteral(" lost its connection: ") + e.message());
      else note(QStringLiteral("%1: connection lost, opened again").arg(m.name));
      reconnect(m, false);
    } catch (const EDatabaseError& e) {
      if (refusalShown(e)) note(QStringLiteral("refused (%1): %2").arg(e.sqlState(), e.message()));
      else fault("error", QStringLiteral("%1: %2 (SQLSTATE %3) reached the user").arg(m.name, e.message(), e.sqlState()));
    } catch (const Exception& e) {
      fault("error", QStringLiteral("%1: %2: %3").arg(m.name, e.className(), e.message()));
    } catch (const std::exception& e) {
      fault("error", QStringLiteral("%1: %2").arg(m.name, QString::fromUtf8(e.what())));
    }
  }
  // The refusals the program shows in Persian: a check, a state that forbids
  // the change, a lock another computer holds, a row gone, a duplicate, a
  // missing reference. A deadlock or serialization failure the server's
  // retries should have hidden, or a lock waited for, is not one of them.
  static bool refusalShown(const EDatabaseError& e) {
    static const QStringList shown = {"23514", "55000", "55P03", "P0002", "23505", "23503"};
    if (dynamic_cast<const EConnectionLost*>(&e)) return false;
    return shown.contains(e.sqlState()) && persian(e.message());
  }
  static bool persian(const QString& text) {
    static const QRegularExpression letter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(letter);
  }

  // ------------------------------------------------------------ where a send can be met

  // The engine is between two transactions of computer m: the sequence
  // decides here what else happens (the rows of `beside`), or stops the
  // program, or cuts its connection; in the newer tables the authority may
  // decide what it queued. Only the command the sequence runs as a step is
  // met so; one run beside it may only stop or lose its connection. Inside a
  // send's first transaction (its packet's content read, not marked yet)
  // the sequence records what the packet is to carry, and from table 8 on
  // another computer may save the catalogue, a party or the settings there,
  // or the program may stop.
  void between(Machine& m, TMovadianEngine::Step step, qint64 id) {
    syncClocks();
    observe();
    using S = TMovadianEngine::Step;
    // an answer in hand belongs to the asks m made since; stored, they count
    if (step == S::Answered || step == S::PacketAnswered) {
      if (m_inFlight.empty() && m_tokenRefused) refusedAsk(step == S::PacketAnswered, id);
      m.asking = std::move(m_inFlight);
    } else {
      for (Machine::Ask& a : m_inFlight) m.asking.push_back(std::move(a));
      storedAsks(m);
    }
    m_inFlight.clear();
    m_tokenRefused = false;
    if (step == S::Marked) marked(id);
    if (m_settling) return;
    static const char* const names[] = {"marked", "answered", "stored", "packet answered", "packet stored"};
    const QString where = QStringLiteral("%1 %2 %3").arg(m.name, QString::fromLatin1(names[int(step)])).arg(id);
    const int roll = pick(100);
    const bool outer = m_depth == 1;
    // on one of the roads that were rare its own sends run through, the
    // authority deciding only as the road says (other steps stop and cut)
    const bool road = m_onRoad && outer;
    if (!road && roll < 5) stopHere(m, where);
    if (!road && roll < 10) {
      note(where + QStringLiteral(": the connection is cut"));
      m.asking.clear();
      if (!m.dropped) endSession(m);
      m.dropped = true;
      return;
    }
    if (m_table >= 3 && outer && !road) authorityMayDecide();
    if (!outer || roll >= 35) return;
    besideAt(where, [&] { beside(m); });
  }
  // Inside the first transaction of computer m's send of record id: once
  // its packet's content is read (not before: a send that keeps what it
  // carries as it holds the record builds the packet from that, whatever is
  // saved after), the sequence records what the packet is to carry, and
  // another computer's save may land there.
  void within(Machine& m, TMovadianEngine::Inside at, qint64 id) {
    // from table 9 a save lands also once the send holds the record, before
    // its packet's content is read: what the packet is to carry is then what
    // the books were as the send held it
    const TMovadianEngine::Inside first =
        m_table >= 9 ? TMovadianEngine::Inside::Held : TMovadianEngine::Inside::Read;
    if (at != first && at != TMovadianEngine::Inside::Read) return;
    syncClocks();
    observe();
    if (at == first) expectPacket(id);
    if (m_settling || m_table < 8) return;
    const QString where = QStringLiteral("%1 read %2").arg(m.name).arg(id);
    const int roll = pick(100);
    if (roll < 3 && !m_onRoad) stopHere(m, where);
    if (m_depth != 1 || roll >= 38) return;
    besideAt(where, [&] { besideInsideRead(m, id); });
  }
  // The program on computer m stops at `where`: its session ends as a killed program's does.
  [[noreturn]] void stopHere(Machine& m, const QString& where) {
    note(where + QStringLiteral(": the program stops"));
    m.asking.clear();
    endSession(m);
    throw ProgramStopped{&m};
  }
  // What runs at `where` beside a computer's command; what runs beside a
  // command the user asked by hand is no ask of that command.
  void besideAt(const QString& where, const std::function<void()>& work) {
    note(where + QStringLiteral(":"));
    ++m_indent;
    ++m_besides;
    const bool byHand = m_byHand;
    m_byHand = false;
    auto groupKeys = std::exchange(m_groupKeys, {});
    auto sending = std::exchange(m_sending, {});
    if (byHand) ++m_handAround;
    work();
    if (byHand) --m_handAround;
    observe();
    m_byHand = byHand;
    m_groupKeys = std::move(groupKeys);
    m_sending = std::move(sending);
    --m_indent;
  }
  // What happens between a send's transactions: another computer's command or the world's.
  virtual void beside(Machine& sender) = 0;
  // What another computer saves inside the first transaction of sender's send of record id.
  virtual void besideInsideRead(Machine& sender, qint64 id) = 0;

  // ------------------------------------------------------------ the authority

  // The authority decides whenever something waits in its queue: now and
  // then one or more of what it queued, in any order, mostly accepted (in
  // the newer tables a correction less often than a main: it is refused for
  // what the bookkeeper typed in the edit it carries).
  void authorityMayDecide() {
    if (fake->Queued().empty() || !chance(40)) return;
    const int n = 1 + pick(3);
    for (int i = 0; i < n && !fake->Queued().empty(); ++i) {
      if (m_table < 5) {
        decideOne(chance(85));
        continue;
      }
      observe();
      const auto queued = fake->Queued();
      const taxtest::PacketRecord& p = queued[size_t(pick(int(queued.size())))];
      decide(p, chance(p.subject == 2 ? 55 : 85));
    }
  }
  void decideOne(bool accept) {
    observe();
    const auto queued = fake->Queued();
    if (queued.empty()) return note(QStringLiteral("nothing queued"));
    decide(queued[size_t(pick(int(queued.size())))], accept);
  }
  // The refusal a bookkeeper reads in F1 of a record the authority refused.
  static QString refusalText() { return QStringLiteral("کد اقتصادی خریدار نامعتبر است"); }
  void decide(const taxtest::PacketRecord& p, bool accept) {
    note(QStringLiteral("the authority %1 %2 (%3)")
             .arg(accept ? "accepts" : "refuses", QString::fromStdString(p.uid), QString::fromStdString(p.taxid)));
    fake->Decide(p.referenceNumber, accept ? "SUCCESS" : "FAILED",
                 accept ? taxtest::ordered_json::array()
                        : taxtest::ordered_json::array({{{"code", "E12"}, {"message", refusalText().toStdString()}}}));
  }

  // ------------------------------------------------------------ the sequence's state

  quint32 pickRaw() { return quint32(m_rng()); }
  int pick(int n) { return n <= 1 ? 0 : int(pickRaw() % quint32(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void note(const QString& line) { m_log << QString(2 * m_indent, QLatin1Char(' ')) + line; }
  // A fault of the code: kind names what was found (the invariant's parts:
  // "not held", "held twice", "deleted held", "amounts", "unsettled", "asked
  // for ever"; and what the checks on the way see).
  void fault(const char* kind, const QString& text) {
    m_faults << QStringLiteral("[%1] %2").arg(QString::fromLatin1(kind), text);
    if (!m_kinds.contains(QString::fromLatin1(kind))) m_kinds << QString::fromLatin1(kind);
    note(QStringLiteral("FAULT [%1] %2").arg(QString::fromLatin1(kind), text));
  }

  // A value set for as long as this lives, as it was afterwards.
  template <typename V>
  struct Keep {
    V& at;
    V was;
    Keep(V& a, V v) : at(a), was(std::exchange(a, std::move(v))) {}
    ~Keep() { at = std::move(was); }
  };

  // A command by which the user asks the authority about one record or packet
  // of their own choosing: its asks are theirs, not a round's, and count
  // neither as a round's ask of the day nor as one left out.
  void byHand(const std::function<void()>& work) {
    observe();
    const bool was = m_byHand;
    m_byHand = true;
    try {
      work();
    } catch (...) {
      observe();
      m_byHand = was;
      throw;
    }
    observe();
    m_byHand = was;
  }

  // ------------------------------------------------------------ what the sequence learns

  // The key an ask is known by: a packet's uid, or a reference number the
  // authority gave (by the uid of the packet it named when known).
  std::string keyOfRef(const std::string& ref) {
    if (ref.empty()) return {};
    const auto u = m_uidOfRef.find(ref);
    return u == m_uidOfRef.end() ? "ref:" + ref : u->second;
  }
  // What every packet the authority received carries: its uid by reference
  // number, the fiscal ids it came under, whether the authority lost it.
  void readEnqueued() {
    if (m_enqueuedRead) return;
    m_enqueuedRead = true;
    m_enqueued = fake->Enqueued();
    m_uidOfRef.clear();
    m_fiscalOfUid.clear();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      m_uidOfRef[p.referenceNumber] = p.uid;
      m_fiscalOfUid[p.uid].insert(p.fiscalId);
    }
  }
  // Whether the user, looking at the taxpayer's cartable on the authority's
  // site, finds the packet known by key (not lost, not unknown there).
  bool inPortal(const std::string& key) {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued)
      if ((p.uid == key || "ref:" + p.referenceNumber == key) && p.state != taxtest::PacketState::Lost) return true;
    return false;
  }
  // The packet the authority received with uid `uid` (null when none).
  const taxtest::PacketRecord* atAuthority(const std::string& uid) {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued)
      if (p.uid == uid) return &p;
    return nullptr;
  }
  // Whether the packet known by key left more than a day ago (one never seen leaving: long ago).
  bool dayOld(const std::string& key) {
    const auto s = m_seen.find(key);
    return s == m_seen.end() || s->second.secsTo(serverNow()) > 24 * 3600;
  }
  // Whether the books stored the authority's decision about the packet known
  // by key, as the sequence saw the authority answer and the program store.
  bool learnt(const std::string& key, const char* status = nullptr) {
    const auto a = m_lastAnswer.find(key);
    if (a == m_lastAnswer.end()) return false;
    return status ? a->second == status : a->second == "SUCCESS" || a->second == "FAILED";
  }
  // Whether the books learnt that the authority took tax id `taxid`: a
  // packet under it learnt accepted. Any other under it can only be refused.
  bool taxIdLearntTaken(const std::string& taxid) {
    if (taxid.empty()) return false;
    for (const auto& [uid, t] : m_uidTaxId)
      if (t == taxid && learnt(uid, "SUCCESS")) return true;
    return false;
  }

  // New packets and what the authority was asked. A packet marked is seen
  // with its sale and what it is to carry, checked once it reaches the
  // authority. An ask of the authority is in flight until its answer is
  // stored (at the engine's next step); a round notes what it asked.
  void observe() {
    m_enqueuedRead = false;
    noteAcceptances();
    const QStringList packets =
        rows("SELECT ID, COALESCE(UID, '') AS U, Mozo, COALESCE(FactorID, 0) AS F, COALESCE(MovadianID, 0) AS R, "
             "COALESCE(TAXID, '') AS T FROM tbl_MovadianPacket WHERE ID > :l ORDER BY ID",
             {{"l", m_lastPacket}});
    for (const QString& p : packets) {
      const QStringList f = p.split('|');
      m_lastPacket = f[0].toLongLong();
      const std::string uid = f[1].toStdString();
      if (uid.empty()) continue;
      if (!m_uidRecord.count(uid)) m_uidRecord[uid] = f[4].toLongLong();
      if (!m_seen.count(uid)) m_seen[uid] = serverNow();
      // marked before it leaves, whether or not its request shows in the log
      if (!m_sentAt.count(uid)) m_sentAt[uid] = m_logClock;
      if (f[3] != QLatin1String("0") && !m_uidSale.count(uid)) m_uidSale[uid] = f[3];
      if (!f[5].isEmpty() && !m_uidTaxId.count(uid)) m_uidTaxId[uid] = f[5].toStdString();
    }
    checkArrivals();
    // a correction is written only while none of its invoice waits (one a
    // hand set waiting again afterwards is the hand's)
    for (const QString& r : rows("SELECT C.ID, C.FactorID, count(O.ID) AS N FROM tbl_Movadian AS C "
                                 "LEFT JOIN tbl_Movadian AS O ON O.FactorID = C.FactorID AND O.Mozo = 2 AND O.ID <> C.ID "
                                 "AND NOT " + acceptedSql("O.Status") + " "
                                 "WHERE C.ID > :l AND C.Mozo = 2 GROUP BY C.ID, C.FactorID ORDER BY C.ID",
                                 {{"l", m_lastRecord}})) {
      if (r.section('|', 2, 2).toInt() > 0)
        fault("follow-ups", QStringLiteral("record %1, a correction of invoice %2, written while %3 other waits")
                                .arg(r.section('|', 0, 0), r.section('|', 1, 1), r.section('|', 2, 2)));
    }
    m_lastRecord = std::max(m_lastRecord, value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian").toLongLong());
    const auto log = fake->LogFrom(m_logSeen);
    m_logSeen += log.size();
    for (const taxtest::LoggedRequest& q : log) {
      ++m_logClock;
      if (q.path == taxtest::FakeTaxAuthority::kEnqueue) {
        if (!q.uid.empty() && !m_seen.count(q.uid)) m_seen[q.uid] = serverNow();
        if (!q.uid.empty() && !m_sentAt.count(q.uid)) m_sentAt[q.uid] = m_logClock;
        if (!q.uid.empty()) m_atAuthority.insert(q.uid);
        // the send asks about it once, by the reference number it got: the send's own ask
        if (!q.uid.empty()) m_justSent.insert(q.uid);
        continue;
      }
      if (q.path == taxtest::FakeTaxAuthority::kToken && !q.problems.empty()) {
        m_tokenRefused = true;
        for (Round& r : m_rounds) r.credentialsRefused = true;
      }
      const bool byUid = q.path == taxtest::FakeTaxAuthority::kByUid;
      if (!byUid && q.path != taxtest::FakeTaxAuthority::kByRef) continue;
      const auto request = taxtest::ordered_json::parse(q.body, nullptr, false);
      if (request.is_discarded()) continue;
      std::string key, fiscal;
      try {
        readEnqueued();
        fiscal = request.at("packet").at("fiscalId").get<std::string>();
        key = byUid ? request.at("packet").at("data").at(0).at("uid").get<std::string>()
                    : keyOfRef(request.at("packet").at("data").at("referenceNumber").at(0).get<std::string>());
      } catch (const std::exception&) {
        continue;
      }
      if (key.empty()) continue;
      // a packet is asked about under the fiscal id it went under (its key kept for it)
      if (m_fiscalOfUid.count(key) && !m_fiscalOfUid[key].count(fiscal) && m_askedWrongly.insert(key).second)
        fault("credentials", QStringLiteral("packet %1, sent under %2, asked about under %3")
                                 .arg(QString::fromStdString(key), QString::fromStdString(*m_fiscalOfUid[key].begin()),
                                      QString::fromStdString(fiscal)));
      for (Round& r : m_rounds) r.asked.insert(key);
      const bool own = !excused(key);
      if (m_roundAsks && own && !m_justSent.count(key)) m_roundAsks->insert(key);
      m_justSent.erase(key);
      std::string status;
      const auto reply = taxtest::ordered_json::parse(q.reply, nullptr, false);
      try {
        if (!reply.is_discarded()) status = reply.at("result").at("data").at(0).at("status").get<std::string>();
      } catch (const std::exception&) {
      }
      m_inFlight.push_back({key, status, !own, m_logClock});
    }
  }
  // Computer m's engine is about to ask the authority, saying why: what was
  // asked before is the earlier ask's. Its own reason is the user's only for
  // what the user chose: the record or packet asked by hand, or a record the
  // list showed at the group inquiry; a round's own asks are never so.
  void asking(Machine& m, const TMovadianAsk& a) {
    observe();
    m.why = a.Why;
    if (a.Why == TAskWhy::ByHand && !m_byHand && (a.Packet || !m.shown.count(a.ID)))
      fault("asks", QStringLiteral("%1 %2 asked as the user's own, which the user did not choose")
                        .arg(a.Packet ? "packet" : "record").arg(a.ID));
  }
  // Whether an ask of the packet known by key is no round's own, judged from
  // what the test saw, not from the reason the program gives: a command the
  // user runs by hand; the group inquiry's ask of a record its list showed; a
  // send's ask of a packet of a record it was to send (ticked), or of its
  // invoice, which the record may take instead of going again; or the first
  // answered ask of it since the authority refused another packet under its
  // tax id as held already (it takes a tax id once: this one may hold it).
  // Only a round's own asks are held to once a day.
  bool excused(const std::string& key) {
    if (m_byHand) return true;
    if (m_groupKeys.count(key)) return true;
    const auto sale = m_uidSale.find(key);
    if (sale != m_uidSale.end() && m_sending.sales.count(sale->second)) return true;
    const auto record = m_uidRecord.find(key);
    if (record != m_uidRecord.end() && m_sending.records.count(record->second)) return true;
    return owedByRefusal(key);
  }
  // Whether the packet known by key is owed an ask by a refusal the books
  // learnt: the first refusal of another packet under its tax id as held
  // already came after it reached the authority and after its last answer
  // the books stored (the authority decided the holder before it refused the
  // other: an answer since would have said which). Whatever a hand said of
  // it (let go, retired), its answer may change what the authority holds.
  bool owedByRefusal(const std::string& key) {
    const auto t = m_uidTaxId.find(key);
    const auto sent = m_sentAt.find(key);
    if (t == m_uidTaxId.end() || sent == m_sentAt.end()) return false;
    const auto refused = m_heldLearntAt.find(t->second);
    if (refused == m_heldLearntAt.end() || refused->second < sent->second) return false;
    const auto answered = m_answeredAt.find(key);
    return answered == m_answeredAt.end() || refused->second > answered->second;
  }
  // ... and by a round: no record the books may send would take it (its own,
  // or a main or correction record of its invoice), which asks it before it
  // goes, as its errors say (F1).
  bool owedToRounds(const std::string& key) {
    if (!owedByRefusal(key)) return false;
    const taxtest::PacketRecord* p = atAuthority(key);
    const auto record = m_uidRecord.find(key);
    const auto sale = m_uidSale.find(key);
    return value("SELECT count(*) FROM tbl_Movadian WHERE " + sendableSql("Status") +
                     " AND (ID = :r OR (:s > 0 AND FactorID = :s AND COALESCE(Mozo, 1) = :m AND :m IN (1, 2)))",
                 {{"r", record != m_uidRecord.end() ? record->second : 0},
                  {"s", sale != m_uidSale.end() ? sale->second.toLongLong() : 0},
                  {"m", p ? p->subject : 0}}) == QLatin1String("0");
  }
  // An ask of packet id (or of record id's packet) that reached the
  // authority, which refused the credentials it came with before it was
  // asked: an ask all the same. A send's own refusal is no ask.
  void refusedAsk(bool packet, qint64 id) {
    const QStringList r =
        packet ? rows("SELECT COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R, '' AS S FROM tbl_MovadianPacket "
                      "WHERE ID = :id", {{"id", id}})
               : rows("SELECT COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R, COALESCE(Status, '') AS S "
                      "FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    if (r.isEmpty() || r[0].section('|', 2) == QLatin1String("SENDING")) return;
    // a record is asked about by its reference number first, a packet by its uid
    const QString uid = r[0].section('|', 0, 0), ref = r[0].section('|', 1, 1);
    const std::string key = packet ? (!uid.isEmpty() ? uid.toStdString() : keyOfRef(ref.toStdString()))
                                   : (!ref.isEmpty() ? keyOfRef(ref.toStdString()) : uid.toStdString());
    if (key.empty()) return;
    for (Round& round : m_rounds) round.asked.insert(key);
    m_inFlight.push_back({key, std::string(), excused(key), m_logClock});
  }
  // The asks computer m made, their answers stored now: each counts as the
  // packet's last ask, and one a round made of a packet the authority has
  // not found for longer than a day is counted by server day: at most one a
  // day (a user's own asks are theirs). An answer that decides a packet
  // tells the books what the authority holds under its tax id: a hand's
  // word about that tax id is no longer all they know.
  void storedAsks(Machine& m) {
    for (const Machine::Ask& a : m.asking) {
      m_takenAsks.erase(a.key);
      m_lastAsked[a.key] = serverNow();
      if (!a.status.empty()) m_lastAnswer[a.key] = a.status;
      // on the clock of the authority's log: the answer stored, and the
      // first refusal as held under a tax id the books learnt
      if (!a.status.empty()) m_answeredAt[a.key] = a.at;
      if (a.status == "FAILED" && refusedAsHeld(a.key)) {
        const std::string taxid = atAuthority(a.key)->taxid;
        if (!m_heldLearntAt.count(taxid) || m_heldLearntAt[taxid] > a.at) m_heldLearntAt[taxid] = a.at;
      }
      if (a.status == "FAILED") noteTaken(a.key);
      if (a.status == "SUCCESS" || a.status == "FAILED") {
        const auto t = m_uidTaxId.find(a.key);
        if (t != m_uidTaxId.end())
          for (auto& [sale, claims] : m_handClaims) claims.erase(t->second);
      }
      if (a.byHand || a.status != "NOT_FOUND" || !m_seen.count(a.key) ||
          m_seen[a.key].secsTo(serverNow()) <= 24 * 3600)
        continue;
      if (++m_asks[{a.key, serverNow().date()}] == 2)
        fault("asks", QStringLiteral("packet %1, not found since %2, asked again on %3 (at every send, not once a day)")
                          .arg(QString::fromStdString(a.key), m_seen[a.key].toString("MM-dd HH:mm"),
                               serverNow().toString("MM-dd HH:mm")));
    }
    m.asking.clear();
  }

  // ------------------------------------------------------------ what a round asks

  // A send or group inquiry as it runs: the packets undecided and due to be
  // asked when it began (by the server's clock, as the authority saw them
  // asked: a round that reached nobody asked nothing), each with what waits
  // on it; what it asked.
  struct Round {
    QString what;
    std::map<std::string, QString> due;
    std::set<std::string> asked;
    int besides = 0;
    // run beside another computer's round or ask by hand, which holds the
    // record it handles
    bool nested = false;
    bool refusing = false, credentialsRefused = false;
  };
  // Every packet whose answer the books still need, by key: the records that
  // wait on it and its rows. Undecided as far as the books learnt, not
  // retired, not under a tax id the books learnt the authority took (such a
  // one can only be refused as a duplicate: its answer changes nothing), not
  // overtaken by a later packet of its main, and one whose answer can still
  // change what the authority holds. One is due while the authority may still be deciding it (it
  // left less than a day ago, or the authority said it knows it), and once a
  // day after that.
  std::map<std::string, QString> undecided() {
    std::map<std::string, QString> out;
    for (const QString& r : rows("SELECT ID, COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R, "
                                 "COALESCE(TAXID, '') AS T, Retired FROM tbl_MovadianPacket ORDER BY ID")) {
      const QStringList f = r.split('|');
      const std::string key = !f[1].isEmpty() ? f[1].toStdString() : keyOfRef(f[2].toStdString());
      // one retired by hand counts again once a refusal owes it an ask
      if (f[4] != QLatin1String("0") && !owedToRounds(key)) continue;
      if (key.empty() || learnt(key) || taxIdLearntTaken(f[3].toStdString()) || overtaken(key) ||
          ofAMainNotOurs(key) || answerChangesNothing(key))
        continue;
      out[key] += QStringLiteral("packet %1; ").arg(f[0]);
    }
    for (const QString& r : rows("SELECT ID, COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R, COALESCE(Status, '') AS S, "
                                 "COALESCE(TAXID, '') AS T FROM tbl_Movadian WHERE " + waitingSql("Status") +
                                 " ORDER BY ID")) {
      const QStringList f = r.split('|');
      // a record is asked about by its reference number first
      const std::string key = !f[2].isEmpty() ? keyOfRef(f[2].toStdString()) : f[1].toStdString();
      if (key.empty() || taxIdLearntTaken(f[4].trimmed().toStdString())) continue;
      out[key] += QStringLiteral("record %1 %2; ").arg(f[0], f[3]);
    }
    return out;
  }
  // Whether the answer about the packet known by key can change nothing the
  // authority holds: it never reached the authority, the authority lost it
  // (no answer ever comes: what is left of it is the settling's, retired or
  // asked for ever), or refused it (it holds nothing by it; a hand's word
  // resting on it is the end's check).
  bool answerChangesNothing(const std::string& key) {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued)
      if (p.uid == key || "ref:" + p.referenceNumber == key)
        return p.state == taxtest::PacketState::Lost || p.state == taxtest::PacketState::Refused;
    return true;
  }
  // Whether the packet with uid `uid` is a correction or cancellation of a
  // main tax id every packet of ours that reached the authority under it was
  // learnt refused: the authority holds that tax id (if at all) from another
  // copy of the books, and whatever it does with the follow-up changes
  // nothing it holds of our sales.
  bool ofAMainNotOurs(const std::string& uid) {
    readEnqueued();
    const auto at = std::find_if(m_enqueued.begin(), m_enqueued.end(),
                                 [&](const taxtest::PacketRecord& p) { return p.uid == uid; });
    if (at == m_enqueued.end() || at->subject == 1 || at->irtaxid.empty()) return false;
    bool ours = false;
    for (const taxtest::PacketRecord& p : m_enqueued)
      if (p.subject == 1 && p.taxid == at->irtaxid && m_uidSale.count(p.uid)) {
        if (!learnt(p.uid, "FAILED")) return false;
        ours = true;
      }
    return ours;
  }
  // Whether the packet with uid `uid`, at the authority, can no longer
  // change what it holds, by what the books learnt: a packet of the same
  // main that reached the authority after it was learnt accepted, and it is
  // a main's (which the later one needed held), or the later one cancels the
  // main, or carries what it carries (whichever the authority took last, the
  // sale is held so).
  bool overtaken(const std::string& uid) {
    readEnqueued();
    const auto at = std::find_if(m_enqueued.begin(), m_enqueued.end(),
                                 [&](const taxtest::PacketRecord& p) { return p.uid == uid; });
    if (at == m_enqueued.end()) return false;
    const auto mainOf = [](const taxtest::PacketRecord& p) { return p.subject == 1 ? p.taxid : p.irtaxid; };
    const auto held = [](const taxtest::ordered_json& invoice) {
      taxtest::ordered_json out = taxtest::ordered_json::object();
      if (invoice.contains("body")) out["body"] = invoice.at("body");
      if (invoice.contains("header"))
        for (const char* k : {"inty", "inp", "setm", "tob", "bid", "tinb", "bpc", "bbc", "tprdis", "tdis", "tadis",
                              "tvam", "todam", "tbill", "cap", "insp", "tonw", "torv", "tocv"})
          if (invoice.at("header").contains(k)) out[k] = invoice.at("header").at(k);
      return out;
    };
    for (auto later = std::next(at); later != m_enqueued.end(); ++later)
      if (mainOf(*later) == mainOf(*at) && !mainOf(*at).empty() && learnt(later->uid, "SUCCESS") &&
          (at->subject == 1 || later->subject == 3 || held(later->invoice) == held(at->invoice)))
        return true;
    return false;
  }
  bool due(const std::string& key) {
    if (owedToRounds(key)) return true;
    const QDateTime now = serverNow();
    const auto asked = m_lastAsked.find(key);
    if (asked == m_lastAsked.end() || asked->second.secsTo(now) >= 24 * 3600) return true;
    // (one that never reached the authority has no day of its own to be decided in)
    const auto seen = m_seen.find(key);
    if (seen != m_seen.end() && m_atAuthority.count(key) && seen->second.secsTo(now) < 24 * 3600) return true;
    // known to the authority and not decided there (an answer that decides
    // it was another packet's of the same uid, set waiting again by hand)
    const auto answer = m_lastAnswer.find(key);
    return answer != m_lastAnswer.end() && answer->second != "NOT_FOUND" && answer->second != "SUCCESS" &&
           answer->second != "FAILED";
  }
  void beginRound(const QString& what) {
    observe();
    readEnqueued();
    Round r;
    r.what = what;
    for (const auto& [key, on] : undecided())
      if (due(key)) r.due[key] = on;
    r.besides = m_besides;
    r.nested = !m_rounds.empty() || m_handAround > 0;
    r.refusing = m_refusing;
    m_rounds.push_back(std::move(r));
  }
  // The round ended (completed: it ran to its end, neither stopped nor
  // refused as a whole). Every packet due when it began that is still
  // undecided, with the same records waiting on it, was asked, unless what
  // ran beside it may have changed that, it ran beside another's round, or
  // the authority could not be reached or refused the credentials.
  void endRound(bool completed) {
    Round r = std::move(m_rounds.back());
    m_rounds.pop_back();
    if (!completed) return;
    observe();
    if (r.nested || r.besides != m_besides || r.refusing || m_refusing || r.credentialsRefused) return;
    readEnqueued();
    const auto now = undecided();
    QStringList left;
    for (const auto& [key, on] : r.due) {
      const auto still = now.find(key);
      if (still == now.end() || still->second != on || r.asked.count(key)) continue;
      left << QString::fromStdString(key) + QStringLiteral(" (") + on.trimmed() + QLatin1Char(')');
    }
    if (!left.isEmpty())
      fault("asks left out", QStringLiteral("%1 did not ask %2, due by the server's clock").arg(r.what, left.join(", ")));
  }
  // Watches one round (see endRound).
  class RoundWatch {
   public:
    RoundWatch(EventOrdersFixture& f, const QString& what) : m_f(f) { f.beginRound(what); }
    ~RoundWatch() {
      try {
        m_f.endRound(m_completed);
      } catch (...) {
      }
    }
    void Completed() { m_completed = true; }
    RoundWatch(const RoundWatch&) = delete;
    RoundWatch& operator=(const RoundWatch&) = delete;

   private:
    EventOrdersFixture& m_f;
    bool m_completed = false;
  };

  // ------------------------------------------------------------ the books, as the sequence records them

  Book* bookOf(const QString& f) {
    for (Book& b : m_books)
      if (b.f == f) return &b;
    return nullptr;
  }
  QString saleName(const QString& f) const {
    for (const Book& b : m_books)
      if (b.f == f) return QStringLiteral("sale %1").arg(b.n);
    return QStringLiteral("invoice ") + f;
  }
  // The catalogue now, by a plain read: what a packet would say of each goods
  // item given, and its VAT rate.
  std::map<QString, std::pair<GoodsPrint, QString>> catalogue(const QStringList& goods) {
    std::map<QString, std::pair<GoodsPrint, QString>> out;
    for (const QString& r : rows("SELECT G.Code AS C, COALESCE(G.CName, '') AS N, COALESCE(G.ShenaseTAX, '') AS T, "
                                 "COALESCE(NULLIF(U.CodeTax, 0)::text, '') AS U, trim_scale(COALESCE(G.Tax, 0))::text AS R "
                                 "FROM tbl_Goods AS G LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode "
                                 "WHERE G.Code = ANY(:g::text[])",
                                 {{"g", QVariantList(goods.cbegin(), goods.cend())}})) {
      const QStringList f = r.split('|');
      out[f[0]] = {GoodsPrint{f[1], f[2], f[3]}, f[4]};
    }
    return out;
  }
  // The parties book now, by a plain read: what a packet of type 1 would say
  // of the buyer of invoice f.
  BuyerPrint buyerNow(const QString& f) {
    const QStringList r = rows("SELECT COALESCE(S.TAXPersonType::text, '') AS P, COALESCE(S.TAXCodeMeli, '') AS M, "
                               "COALESCE(S.TAXShenaseMeli, '') AS E, COALESCE(S.TAXCodePosti, '') AS O, "
                               "COALESCE(S.TAXCodeShobe, '') AS B FROM tbl_Factor_Header AS H "
                               "LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0 "
                               "WHERE H.FactorID = :f",
                               {{"f", f.toLongLong()}})
                              .value(0)
                              .split('|');
    if (r.size() < 5) return {};
    return BuyerPrint{r[0], r[1], r[2], r[3], r[4]};
  }
  // The goods rows of invoice f, by a plain read of its table.
  QList<BookRow> bookRows(const QString& f) {
    QList<BookRow> out;
    int column = 0;
    const auto t = [&column](const char* c) {
      return QStringLiteral("COALESCE(trim_scale(%1)::text, '') AS C%2").arg(QLatin1String(c)).arg(++column);
    };
    for (const QString& r : rows("SELECT GoodsCode, " + t("Tedad") + ", " + t("Price") + ", " + t("COALESCE(GoodsDiscont, 0)") +
                                 ", " + t("COALESCE(TAXGoods, 0)") + ", " + t("COALESCE(OtherTAX, 0)") + ", " +
                                 t("GOLD_Ojrat") + ", " + t("GOLD_Sod") + ", " + t("GOLD_Amalkary") + ", " + t("GOLD_Sum") +
                                 ", " + t("SADERAT_Vazn") + ", " + t("SADERAT_Arz") + ", COALESCE(btrim(SADERAT_ArzKind), '') AS K, " +
                                 t("SADERAT_ArzRate") + ", " + t("SADERAT_ArzeshRiali") + ", " + t("SADERAT_ArzeshArzi") +
                                 " FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY ID",
                                 {{"f", f.toLongLong()}})) {
      const QStringList c = r.split('|');
      out << BookRow{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15]};
    }
    return out;
  }
  // Whether what sale b's packets say of its goods and buyer is fixed: while
  // the books keep a main packet of it they have not learnt refused (the
  // authority may hold it or may yet take it), or a main record of it is
  // accepted or awaits its answer.
  bool fixed(const Book& b) {
    for (const QString& uid : rows("SELECT COALESCE(UID, '') FROM tbl_MovadianPacket WHERE FactorID = :f AND Mozo = 1",
                                   {{"f", b.f.toLongLong()}}))
      if (!learnt(uid.toStdString(), "FAILED")) return true;
    return value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 1 AND NOT " + sendableSql("Status"),
                 {{"f", b.f.toLongLong()}}) != QLatin1String("0");
  }
  // What a packet of sale b of the header's codes given is to carry now: its
  // rows as the books hold them, each goods item and the buyer as fixed
  // (print, buyer; the catalogue's and the party's now where nothing is),
  // each row's VAT rate the one the sequence recorded.
  ExpectedInvoice expectedOf(const Book& b, int kind, int pattern, int subject, int settlement,
                             const std::map<QString, GoodsPrint>& print, const std::optional<BuyerPrint>& buyer) {
    ExpectedInvoice e;
    e.kind = kind;
    e.pattern = pattern;
    e.subject = subject;
    e.settlement = settlement;
    e.discount = value("SELECT COALESCE(trim_scale(TotalDiscont)::text, '0') FROM tbl_Factor_Header WHERE FactorID = :f",
                       {{"f", b.f.toLongLong()}});
    QStringList goods;
    const QList<BookRow> list = bookRows(b.f);
    for (const BookRow& r : list) goods << r.goods;
    const auto now = catalogue(goods);
    for (const BookRow& r : list) {
      const auto p = print.find(r.goods);
      const auto c = now.find(r.goods);
      const auto rate = b.rate.find(r.goods);
      e.rows << ExpectedInvoice::Row{r, p != print.end() ? p->second : c != now.end() ? c->second.first : GoodsPrint(),
                                     rate != b.rate.end() ? rate->second : c != now.end() ? c->second.second : QString()};
    }
    e.buyer = buyer ? *buyer : buyerNow(b.f);
    return e;
  }
  // ... as the books fix it now.
  ExpectedInvoice expectedNow(const Book& b, int kind, int pattern, int subject, int settlement) {
    const bool isFixed = fixed(b);
    static const std::map<QString, GoodsPrint> none;
    return expectedOf(b, kind, pattern, subject, settlement, isFixed ? b.print : none,
                      isFixed && b.buyerKept ? std::optional<BuyerPrint>(b.buyer) : std::nullopt);
  }
  // The type and pattern sale b's packets take now: its main record's.
  std::pair<int, int> mainCodes(const Book& b) {
    const QStringList r = rows("SELECT COALESCE(KindSorat, 1) AS K, COALESCE(Olgo, 1) AS O FROM tbl_Movadian "
                               "WHERE FactorID = :f AND Mozo = 1 ORDER BY ID LIMIT 1",
                               {{"f", b.f.toLongLong()}})
                              .value(0)
                              .split('|');
    return r.size() == 2 ? std::pair<int, int>{r[0].toInt(), r[1].toInt()} : std::pair<int, int>{1, 1};
  }
  // What sale b's next packet would carry, as one text (equal texts: the
  // books would send the same).
  QString booksText(const Book& b) {
    const auto [kind, pattern] = mainCodes(b);
    const ExpectedInvoice e = expectedNow(b, kind, pattern, 1, -1);
    QStringList out;
    for (const ExpectedInvoice::Row& r : e.rows) {
      QStringList f = {r.book.goods, r.print.name, r.print.taxId, r.print.unit, r.rate, r.book.qty, r.book.price,
                       r.book.discount, r.book.vat, r.book.other};
      if (pattern == 3) f << r.book.goldWage << r.book.goldProfit << r.book.goldCommission << r.book.goldSum;
      if (pattern == 7)
        f << r.book.weight << r.book.currency << r.book.currencyKind << r.book.currencyRate << r.book.rialValue
          << r.book.currencyValue;
      out << f.join('/');
    }
    if (kind != 2) out << e.buyer.personType + '/' + e.buyer.meli + '/' + e.buyer.shenase + '/' + e.buyer.posti;
    out << e.buyer.shobe << e.discount;
    return out.join('\n');
  }

  // Sale b is about to be saved holding the goods items given: each is
  // reckoned at the catalogue's rate now, unless the sale's print is fixed
  // and a rate is kept for it; a goods item new to a fixed sale is kept with
  // its names as the catalogue has them now. A sale not fixed keeps the
  // rates of this save only, and its rows say what the catalogue says of
  // their goods: what a packet refused, or one whose request never left,
  // fixed of them is let go.
  void recordSave(Book& b, const QStringList& goods) {
    const auto now = catalogue(goods);
    const bool isFixed = fixed(b);
    if (!isFixed) {
      b.rate.clear();
      b.print.clear();
    }
    for (const QString& g : goods) {
      const auto c = now.find(g);
      if (c == now.end() || (isFixed && b.rate.count(g))) continue;
      b.rate[g] = c->second.second;
      if (isFixed) b.print[g] = c->second.first;
    }
    if (isFixed && !b.buyerKept) {
      b.buyer = buyerNow(b.f);
      b.buyerKept = true;
    }
  }
  // Each goods row of sale b holds the VAT its rate gives (the rate as the
  // sequence recorded it), after `what`.
  void checkVat(const Book& b, const QString& what) {
    for (const BookRow& r : bookRows(b.f)) {
      const auto rate = b.rate.find(r.goods);
      if (rate == b.rate.end()) {
        fault("VAT rate", QStringLiteral("%1 of sale %2: goods %3 has no rate the sequence saw").arg(what).arg(b.n).arg(r.goods));
        continue;
      }
      const double after = std::trunc(salebooks::number(r.qty) * salebooks::number(r.price)) - salebooks::number(r.discount);
      const double vat = std::round(salebooks::number(rate->second) * after / 100);
      if (!salebooks::same(vat, salebooks::number(r.vat)))
        fault("VAT rate", QStringLiteral("%1 of sale %2: goods %3 at rate %4 on %5 has VAT %6, not %7")
                              .arg(what).arg(b.n).arg(r.goods, rate->second).arg(after, 0, 'f', 0).arg(r.vat)
                              .arg(vat, 0, 'f', 0));
    }
  }

  // ------------------------------------------------------------ what a packet carries

  // Inside the send of record id, its content read: what its packet is to
  // carry, as the sequence records the books now. A main packet of a sale
  // whose print is not fixed fixes it: the catalogue and the buyer as they
  // are now (nothing saved meanwhile: one thread drives both computers).
  void expectPacket(qint64 id) {
    m_expectByRecord.erase(id);
    const QStringList r = rows("SELECT COALESCE(FactorID, 0) AS F, COALESCE(Mozo, 1) AS M, COALESCE(KindSorat, 0) AS K, "
                               "COALESCE(Olgo, 0) AS O, COALESCE(Tasvieh, 0) AS T FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})
                              .value(0)
                              .split('|');
    if (r.size() < 5) return;
    Expectation x;
    x.sale = r[0];
    const int mozo = r[1].toInt();
    if (mozo == 3) {
      x.cancellation = true;
      m_expectByRecord[id] = x;
      return;
    }
    Book* b = bookOf(x.sale);
    if (!b) return;
    QStringList goods;
    for (const BookRow& row : bookRows(b->f)) goods << row.goods;
    const auto now = catalogue(goods);
    const bool isFixed = fixed(*b);
    x.fixes = mozo == 1 && !isFixed;
    if (isFixed) x.print = b->print;
    for (const QString& g : goods)
      if (x.fixes || !x.print.count(g)) {
        const auto c = now.find(g);
        if (c != now.end()) x.print[g] = c->second.first;
      }
    x.buyer = isFixed && b->buyerKept ? b->buyer : buyerNow(b->f);
    // a main sent again keeps what is kept, and keeps what nothing kept yet
    const bool keeps = mozo == 1;
    x.invoice = expectedOf(*b, r[2].toInt(), r[3].toInt(), mozo, r[4].toInt(), x.print, x.buyer);
    if (!keeps) x.print.clear();
    m_expectByRecord[id] = x;
  }
  // Record id's packet was marked and committed: what it is to carry goes
  // with it, and a main keeps what it fixed. A main that fixes its sale
  // fixes what it carries and nothing else: what a refused packet fixed of
  // goods the sale no longer holds, names and rates, is let go (its send
  // let it go), so a row put back later is kept as the catalogue has it then.
  void marked(qint64 id) {
    const auto x = m_expectByRecord.find(id);
    if (x == m_expectByRecord.end()) return;
    const QString uid = value("SELECT COALESCE(UID, '') FROM tbl_MovadianPacket WHERE MovadianID = :id ORDER BY ID DESC "
                              "LIMIT 1",
                              {{"id", id}});
    if (uid.isEmpty()) return;
    if (Book* b = bookOf(x->second.sale); b && !x->second.cancellation && !x->second.print.empty()) {
      if (x->second.fixes) {
        std::set<QString> held;
        for (const ExpectedInvoice::Row& r : x->second.invoice.rows) held.insert(r.book.goods);
        std::erase_if(b->print, [&held](const auto& e) { return !held.count(e.first); });
        std::erase_if(b->rate, [&held](const auto& e) { return !held.count(e.first); });
      }
      for (const auto& [g, p] : x->second.print)
        if (x->second.fixes || !b->print.count(g)) b->print[g] = p;
      if (x->second.fixes || !b->buyerKept) {
        b->buyer = x->second.buyer;
        b->buyerKept = true;
      }
    }
    m_expectByUid[uid.toStdString()] = std::move(x->second);
    m_expectByRecord.erase(x);
  }
  // Every packet that reached the authority carries what the sequence
  // recorded of the books when its content was read: the rows, each goods
  // item and the buyer as its sale fixed them, the VAT rates, the header's
  // codes of its record.
  void checkArrivals() {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      if (!m_arrivalsChecked.insert(p.uid).second) continue;
      const auto x = m_expectByUid.find(p.uid);
      if (x == m_expectByUid.end() || x->second.cancellation) continue;
      const QStringList differ = salebooks::Differences(x->second.invoice, p.invoice);
      if (differ.isEmpty()) continue;
      const QString said = QStringLiteral("packet %1 (%2) of %3: %4")
                               .arg(QString::fromStdString(p.uid), QString::fromStdString(p.taxid),
                                    saleName(x->second.sale), differ.join("; "));
      // said once a sale and difference: every later packet of it carries the same
      if (m_carriedFaults.insert(x->second.sale + differ.join(';')).second) fault("carried", said);
      else note(QStringLiteral("again: ") + said);
    }
  }

  // The authority never accepts two main packets of one record of one day
  // under one fiscal id: a record sent again goes under the tax id of its
  // packet still undecided, which the authority takes once; whatever the
  // books retired (the authority cannot know that).
  void noteAcceptances() {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      if (p.subject != 1 || p.state != taxtest::PacketState::Accepted || m_accepted.count(p.uid)) continue;
      const auto sale = m_uidSale.find(p.uid);
      if (sale == m_uidSale.end()) continue;
      m_accepted.insert(p.uid);
      const auto record = m_uidRecord.find(p.uid);
      const long long day = p.invoice.value("header", taxtest::ordered_json::object()).value("indatim", 0LL) / 86400000LL;
      if (record == m_uidRecord.end() || record->second == 0) continue;
      for (const AcceptedMain& q : m_acceptedMains)
        if (q.record == record->second && q.fiscal == p.fiscalId && q.day == day)
          fault("accepted twice", QStringLiteral("record %1 of %2: the authority accepted its packets %3 and %4, of one day")
                                      .arg(record->second).arg(saleName(sale->second))
                                      .arg(QString::fromStdString(q.uid), QString::fromStdString(p.uid)));
      m_acceptedMains.push_back({p.uid, p.fiscalId, day, record->second});
    }
  }
  struct AcceptedMain {
    std::string uid, fiscal;
    long long day;
    qint64 record;
  };

  // ------------------------------------------------------------ what the authority holds

  // What the authority holds of each sale (its main packets not cancelled,
  // each after its corrections), by the sale the packets with the main's tax
  // id were marked for.
  std::map<QString, std::vector<taxtest::Holding>> heldBySale() {
    std::map<QString, std::vector<taxtest::Holding>> out;
    const auto enqueued = fake->Enqueued();
    for (const taxtest::Holding& h : fake->Holdings()) {
      // a main sent from another copy of the books is none of these books'
      const bool elsewhere = std::any_of(enqueued.begin(), enqueued.end(), [&](const taxtest::PacketRecord& p) {
        return p.taxid == h.taxid && p.state == taxtest::PacketState::Accepted && p.uid.rfind("elsewhere-", 0) == 0;
      });
      if (elsewhere) continue;
      QString sale = QStringLiteral("?");
      for (const taxtest::PacketRecord& p : enqueued)
        if (p.subject == 1 && p.taxid == h.taxid && m_uidSale.count(p.uid)) sale = m_uidSale[p.uid];
      out[sale].push_back(h);
    }
    return out;
  }
  // How what the authority holds of sale b differs from the books, under
  // the type and pattern it holds it in.
  QStringList differences(const Book& b, const taxtest::ordered_json& held) {
    const auto header = held.value("header", taxtest::ordered_json::object());
    const auto code = [&](const char* k) {
      const auto v = header.value(k, taxtest::ordered_json());
      return v.is_number() ? int(v.get<double>()) : -1;
    };
    return salebooks::Differences(expectedNow(b, code("inty"), code("inp"), code("ins"), -1), held);
  }

  // ------------------------------------------------------------ checks after a save

  // What a save is to be looked at by: what the sale's next packet would
  // carry before, the last record then.
  struct SaveSeen {
    QString print;
    qint64 lastRecord = 0;
  };
  SaveSeen beforeSave(const Book& b) {
    observe();
    return {booksText(b), value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian").toLongLong()};
  }
  // Between a save and the next send: a save that changed nothing the sale's
  // packet carries queues no correction; what the save said names the
  // correction it queued, and none it did not; every row's VAT is its
  // rate's; a save that leaves the sale as the authority holds it leaves no
  // correction of it to send.
  void afterSave(const Book& b, const SaveSeen& before, const QString& notice) {
    observe();
    const QString after = booksText(b);
    const int queued = value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2 AND ID > :id",
                             {{"f", b.f.toLongLong()}, {"id", before.lastRecord}})
                           .toInt();
    if (!notice.isEmpty()) note(QStringLiteral("said: ") + notice);
    if (queued > 0 && after == before.print)
      fault("correction at save",
            QStringLiteral("sale %1: a save that changed nothing its packet carries queued a correction").arg(b.n));
    // (each thing done is a line of its own: a correction queued is one that says so)
    bool saidQueued = false;
    for (const QString& line : notice.split(QLatin1Char('\n')))
      saidQueued = saidQueued || (line.contains(QStringLiteral("صورت حساب اصلاحی")) && line.contains(QStringLiteral("صادر شد")));
    if (queued > 0 && !saidQueued)
      fault("save said", QStringLiteral("sale %1: the save queued a correction and said nothing of it").arg(b.n));
    if (queued == 0 && saidQueued)
      fault("save said", QStringLiteral("sale %1: the save said a correction was queued, none was: %2").arg(b.n).arg(notice));
    checkVat(b, QStringLiteral("the save"));
    if (m_table >= 5) checkNothingOwed(b);
  }
  // A save that leaves a sale as the authority holds it (in the type and
  // pattern it holds), with nothing of it undecided there or unknown to the
  // books and no hand's word about it unanswered, leaves no correction of it
  // to send: one would carry what the authority holds, whatever became of
  // its packet (refused, let go). A packet under a tax id the books know the
  // authority took changes nothing there (it can only be refused).
  void checkNothingOwed(const Book& b) {
    if (b.deleted) return;
    readEnqueued();
    std::set<std::string> reached;
    for (const taxtest::PacketRecord& p : m_enqueued) {
      reached.insert(p.uid);
      const auto sale = m_uidSale.find(p.uid);
      if (sale == m_uidSale.end() || sale->second != b.f || taxIdLearntTaken(p.taxid)) continue;
      if (p.state == taxtest::PacketState::Queued || p.state == taxtest::PacketState::Lost) return;
      if (!learnt(p.uid)) return;
    }
    // a packet of it the authority never received is undecided for the books
    for (const QString& r : rows("SELECT COALESCE(UID, '') AS U, COALESCE(TAXID, '') AS T FROM tbl_MovadianPacket "
                                 "WHERE FactorID = :f", {{"f", b.f.toLongLong()}}))
      if (!reached.count(r.section('|', 0, 0).toStdString()) && !taxIdLearntTaken(r.section('|', 1).toStdString()))
        return;
    if (value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND " + waitingSql("Status"),
              {{"f", b.f.toLongLong()}}) != QLatin1String("0"))
      return;
    if (const auto c = m_handClaims.find(b.f); c != m_handClaims.end() && !c->second.empty()) return;
    const auto held = heldBySale()[b.f];
    if (held.size() != 1 || !differences(b, held[0].invoice).isEmpty()) return;
    const QStringList left = rows("SELECT ID || ' (' || COALESCE(Status, '') || ')' FROM tbl_Movadian WHERE FactorID = :f "
                                  "AND Mozo = 2 AND " + sendableSql("Status") + " ORDER BY ID",
                                  {{"f", b.f.toLongLong()}});
    if (!left.isEmpty())
      fault("correction owed", QStringLiteral("sale %1 is back to what the authority holds, its correction %2 may still "
                                              "be sent").arg(b.n).arg(left.join(", ")));
  }
  // A delete says the cancellation it queued, and none it did not.
  void afterDelete(const Book& b, qint64 lastRecord, const QString& notice) {
    observe();
    const int queued = value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 3 AND ID > :id", {{"id", lastRecord}}).toInt();
    if (!notice.isEmpty()) note(QStringLiteral("said: ") + notice);
    const bool said = notice.contains(QStringLiteral("ابطالی"));
    if (queued > 0 && !said)
      fault("save said", QStringLiteral("sale %1: the delete queued a cancellation and said nothing of it").arg(b.n));
    if (queued == 0 && said)
      fault("save said", QStringLiteral("sale %1: the delete said a cancellation was queued, none was: %2").arg(b.n).arg(notice));
  }

  // ------------------------------------------------------------ the hand's word

  // The tax ids main packets of invoice f went under, as the sequence saw
  // them marked and received.
  std::set<std::string> mainTaxIds(const QString& f) {
    std::set<std::string> out;
    for (const QString& t : rows("SELECT DISTINCT btrim(TAXID) FROM tbl_MovadianPacket WHERE FactorID = :f AND Mozo = 1 "
                                 "AND TAXID IS NOT NULL", {{"f", f.toLongLong()}}))
      out.insert(t.toStdString());
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      const auto sale = m_uidSale.find(p.uid);
      if (p.subject == 1 && sale != m_uidSale.end() && sale->second == f) out.insert(p.taxid);
    }
    return out;
  }
  // Record id of invoice f was set accepted by hand (the advanced edit went
  // through), with `typed` in the tax id box: a main takes only a tax id a
  // main packet of its invoice went under (a slip of the hand would have
  // the sale's real main cancelled as a second one), whatever it held of its
  // own; and it is never accepted without one. The hand's word counts as
  // what the authority holds under that tax id until an answer about a
  // packet under it comes.
  void checkAcceptedByHand(qint64 id, const QString& typed) {
    const QStringList r = rows("SELECT COALESCE(FactorID, 0) AS F, COALESCE(Mozo, 1) AS M, btrim(COALESCE(TAXID, '')) AS T, "
                               "btrim(COALESCE(Status, '')) AS S FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})
                              .value(0)
                              .split('|');
    if (r.size() < 4 || r[3] != QLatin1String("SUCCESS")) return;
    if (r[1] == QLatin1String("1")) {
      if (r[2].isEmpty()) fault("no tax id", QStringLiteral("record %1 set accepted by hand without its tax id").arg(id));
      else if (!typed.isEmpty() && r[2] == typed && !mainTaxIds(r[0]).count(typed.toStdString()))
        fault("slip taken", QStringLiteral("record %1 of %2 took the tax id %3 typed by hand, under which no main packet of "
                                           "its invoice went").arg(id).arg(saleName(r[0]), typed));
    }
    if (!r[2].isEmpty() && r[0] != QLatin1String("0")) m_handClaims[r[0]].insert(r[2].toStdString());
  }

  // ------------------------------------------------------------ checks after every step

  // After every step: (a) what the authority objects to in what it received:
  // a row whose VAT contradicts its rate, a correction that carries what it
  // holds (unless under a tax id it took already, which it refuses as a
  // duplicate); (b) one cancellation names a tax id, and every follow-up
  // names one; (c) what a window said (a refusal it caught and showed) is
  // Persian, and never the sentence of a refusal the server's retries should
  // have hidden; (d) a record whose packet went, or may have, shows that
  // packet's tax id; (e) no record is accepted under a tax id the authority
  // refused every packet of. What each packet carries is checked as it arrives, and
  // a correction of another goods item at the same amounts, which the
  // authority's objection counts among those changing none of its amounts,
  // is judged by what it carries.
  void checkStep() {
    observe();
    const QString retried = DbErrors::refusalText(QStringLiteral("40P01"), DbWork::Save).section(QChar(0x061B), 0, 0);
    for (; m_saidSeen < answers.entries.size(); ++m_saidSeen) {
      const QString& said = answers.entries[m_saidSeen].text;
      if (!persian(said)) fault("error", QStringLiteral("said to the user: ") + said);
      else if (said.contains(retried)) fault("error", QStringLiteral("a retried refusal said to the user: ") + said);
    }
    const auto objections = fake->Objections();
    static const QRegularExpression carries(QStringLiteral("^correction packet (\\S+) \\((\\S+)\\) carries what"));
    for (size_t i = m_objectionsSeen; i < objections.size(); ++i) {
      const QString said = QString::fromStdString(objections[i]);
      const QRegularExpressionMatch m = carries.match(said);
      if (objections[i].rfind("correction", 0) == 0 && !m.hasMatch())
        note(QStringLiteral("the same amounts, judged by what it carries: ") + said);
      else if (m.hasMatch() && takenBefore(m.captured(2).toStdString(), m.captured(1).toStdString()))
        note(QStringLiteral("under a tax id the authority took: refused as a duplicate: ") + said);
      else fault(m.hasMatch() ? "needless correction" : "contradiction", said);
    }
    m_objectionsSeen = objections.size();
    for (const QString& line : rows(
             "SELECT 'tax id ' || btrim(Marja_TAXID) || ': ' || count(*) || ' cancellations' "
             "FROM tbl_Movadian WHERE Mozo = 3 GROUP BY btrim(Marja_TAXID) HAVING count(*) > 1 "
             "UNION ALL SELECT 'record ' || ID || ': a follow-up that names no tax id' FROM tbl_Movadian "
             "WHERE Mozo IN (2, 3) AND btrim(COALESCE(Marja_TAXID, '')) = ''"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("follow-ups", line);
      }
    for (const QString& line : rows(
             "SELECT 'record ' || M.ID || ' (' || M.Status || ') shows no tax id, its packet went under ' || P.TAXID "
             "FROM tbl_Movadian AS M JOIN tbl_MovadianPacket AS P ON P.MovadianID = M.ID AND P.UID = btrim(M.UID) "
             "WHERE " + waitingSql("M.Status") + " AND P.TAXID IS NOT NULL AND btrim(COALESCE(M.TAXID, '')) = ''"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("no tax id", line);
      }
    // the list shows a sale's main record accepted under a tax id: a
    // correction of that sale still to go is of that main
    for (const QString& line : rows(
             "SELECT 'record ' || C.ID || ', a correction to be sent, names ' || btrim(COALESCE(C.Marja_TAXID, '')) || "
             "' where its sale''s main record is accepted under ' || string_agg(DISTINCT btrim(M.TAXID), ', ') "
             "FROM tbl_Movadian AS C JOIN tbl_Movadian AS M ON M.FactorID = C.FactorID AND COALESCE(M.Mozo, 1) = 1 "
             "WHERE C.Mozo = 2 AND " + sendableSql("C.Status") + " AND " + acceptedSql("M.Status") +
             " AND btrim(COALESCE(M.TAXID, '')) <> '' GROUP BY C.ID, C.Marja_TAXID "
             "HAVING NOT bool_or(btrim(M.TAXID) = btrim(COALESCE(C.Marja_TAXID, '')))"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("names another main", line);
      }
    checkRefusedNotAccepted();
    checkNeeds();
    checkTakenAsked();
  }
  // A packet the unanswered packets' window shows needed is one whose answer
  // can change what the authority holds: never a correction or cancellation
  // of a main every packet of ours under which the books learnt refused (or
  // the bookkeeper retired as never received), for the authority refuses a
  // follow-up of a main it does not hold.
  void checkNeeds() {
    for (const QString& r : rows("SELECT P.ID, N.Label, btrim(P.Marja_TAXID) FROM tbl_MovadianPacket AS P "
                                 "CROSS JOIN LATERAL FUN_MOVADIAN_Need(P.ID) AS N "
                                 "WHERE P.Decision IS NULL AND P.Mozo IN (2, 3) AND P.Marja_TAXID IS NOT NULL "
                                 "ORDER BY P.ID")) {
      const QStringList f = r.split('|');
      const QStringList mains = rows("SELECT COALESCE(UID, '') AS U, NotReceived FROM tbl_MovadianPacket "
                                     "WHERE Mozo = 1 AND btrim(TAXID) = :t", {{"t", f[2]}});
      // retired as never received counts as refused until an answer about it comes
      const bool refused = !mains.isEmpty() && std::all_of(mains.begin(), mains.end(), [&](const QString& m) {
        const std::string uid = m.section('|', 0, 0).toStdString();
        return learnt(uid, "FAILED") || (m.section('|', 1) == QLatin1String("1") && !learnt(uid, "SUCCESS"));
      });
      if (!refused) continue;
      const QString line = QStringLiteral("packet %1 is shown needed (%2), yet the books learnt the authority refused "
                                          "every main packet of ours under %3: its answer changes nothing")
                               .arg(f[0], f[1], f[2]);
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("needless ask", line);
      }
    }
  }
  // A record accepted (by hand, or by an answer) under a tax id whose every
  // packet the books learnt refused by the authority, none accepted: the
  // authority holds nothing under it, and the answer overturns the hand's
  // word (the record goes back to refused, to be sent again).
  void checkRefusedNotAccepted() {
    std::map<std::string, std::pair<int, int>> under;  // a tax id: its packets, of them learnt refused
    for (const auto& [uid, taxid] : m_uidTaxId) {
      auto& n = under[taxid];
      ++n.first;
      if (learnt(uid, "FAILED")) ++n.second;
    }
    for (const QString& r : rows("SELECT ID, COALESCE(FactorID, 0) AS F, btrim(TAXID) AS T FROM tbl_Movadian WHERE " +
                                 acceptedSql("Status") + " AND btrim(COALESCE(TAXID, '')) <> '' ORDER BY ID")) {
      const QStringList f = r.split('|');
      const auto n = under.find(f[2].toStdString());
      if (n == under.end() || n->second.first == 0 || n->second.second != n->second.first) continue;
      const QString line = QStringLiteral("record %1 of %2 says «ارسال موفق» under %3, which the authority refused (its "
                                          "answer stored), nothing under it accepted")
                               .arg(f[0], saleName(f[1]), f[2]);
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("refused accepted", line);
      }
    }
  }
  // A packet of ours the books learnt refused because the authority holds
  // its tax id already: the packets of ours under that tax id the authority
  // accepted and the books have not learnt are to be asked in the same
  // command (checkStep), since what it holds of the sale hangs on them; one
  // a record waits on is asked with that record, when it is due.
  void noteTaken(const std::string& key) {
    if (!refusedAsHeld(key) || m_refusing) return;
    const taxtest::PacketRecord* x = atAuthority(key);
    if (!m_uidSale.count(x->uid)) return;
    for (const taxtest::PacketRecord& r : m_enqueued)
      if (r.uid != x->uid && r.taxid == x->taxid && r.state == taxtest::PacketState::Accepted && m_uidSale.count(r.uid) &&
          !learnt(r.uid, "SUCCESS") &&
          rows("SELECT ID FROM tbl_Movadian WHERE " + waitingSql("Status") + " AND btrim(UID) = :u",
               {{"u", QString::fromStdString(r.uid)}}).isEmpty())
        m_takenAsks[r.uid] = x->uid;
  }
  // Whether the authority refused the packet known by key because it holds
  // its tax id already.
  bool refusedAsHeld(const std::string& key) {
    m_enqueuedRead = false;
    const taxtest::PacketRecord* x = atAuthority(key);
    return x && !x->taxid.empty() &&
           std::any_of(x->errors.begin(), x->errors.end(), [](const taxtest::ordered_json& e) {
             return e.is_object() && e.value("code", std::string()) == taxtest::FakeTaxAuthority::kDuplicateCode;
           });
  }
  // The authority stops taking connections: what is to be asked for a
  // refusal learnt in this command cannot reach it (nor while it takes none,
  // noteTaken), and is a later command's (a record refused asks it before it
  // goes again).
  void authorityUnreachable() {
    for (const auto& [r, x] : m_takenAsks)
      note(QStringLiteral("packet %1 cannot be asked now").arg(QString::fromStdString(r)));
    m_takenAsks.clear();
  }
  void checkTakenAsked() {
    for (const auto& [r, x] : m_takenAsks)
      fault("taken not asked", QStringLiteral("packet %1, by which the authority holds the tax id it refused packet %2 "
                                              "for, was not asked once the books learnt that refusal")
                                   .arg(QString::fromStdString(r), QString::fromStdString(x)));
    m_takenAsks.clear();
  }
  // Whether the authority took tax id taxid from another packet than uid
  // before: it refuses uid as a duplicate, holding nothing needless.
  bool takenBefore(const std::string& taxid, const std::string& uid) {
    readEnqueued();
    return std::any_of(m_enqueued.begin(), m_enqueued.end(), [&](const taxtest::PacketRecord& p) {
      return p.taxid == taxid && p.uid != uid && p.state == taxtest::PacketState::Accepted;
    });
  }

  // ------------------------------------------------------------ the end

  // Every record that waits for its answer has its way out: the advanced edit
  // lets it go (tried, and taken back).
  void checkWaysOut() {
    for (const QString& r : rows("SELECT ID, COALESCE(Status, '') AS S FROM tbl_Movadian WHERE " + waitingSql("Status") +
                                 " ORDER BY ID")) {
      TTransaction t(*fixture);
      try {
        setStatusByHand(*fixture, r.section('|', 0, 0).toLongLong(), r.section('|', 1), "FAILED");
      } catch (const EDatabaseError& e) {
        fault("way out", QStringLiteral("record %1 (%2) cannot be let go: %3").arg(r.section('|', 0, 0),
                                                                                    r.section('|', 1), e.message()));
      }
    }
  }

  // The invariant: every sale in the books held once by the authority (by
  // its own log), with every row, goods item, rate and buyer as the sequence
  // recorded them, its main records under the tax id the authority holds it
  // by; a deleted sale not at all; every record accepted, with its tax id;
  // the invoice window tells a sale the authority holds as sent.
  void checkTheAuthorityHoldsTheBooks() {
    auto held = heldBySale();
    for (const Book& b : m_books) {
      const auto h = held[b.f];
      held.erase(b.f);
      if (b.deleted) {
        if (!h.empty()) fault("deleted held", QStringLiteral("deleted sale %1 is held %2 times").arg(b.n).arg(h.size()));
        continue;
      }
      if (h.size() != 1) {
        fault(h.empty() ? "not held" : "held twice", QStringLiteral("sale %1 is held %2 times").arg(b.n).arg(h.size()));
        continue;
      }
      const QStringList differ = differences(b, h[0].invoice);
      if (!differ.isEmpty())
        fault("amounts", QStringLiteral("sale %1: %2").arg(b.n).arg(differ.join("; ")));
      for (const QString& r : rows("SELECT ID || ' under ' || btrim(COALESCE(TAXID, '')) FROM tbl_Movadian "
                                   "WHERE FactorID = :f AND Mozo = 1 AND btrim(COALESCE(TAXID, '')) <> :t ORDER BY ID",
                                   {{"f", b.f.toLongLong()}, {"t", QString::fromStdString(h[0].taxid)}}))
        fault("tax id", QStringLiteral("sale %1 is held under %2, its main record %3")
                            .arg(b.n).arg(QString::fromStdString(h[0].taxid), r));
      int mozo = 0;
      const QString said = m_a.list->checkStatus_INFactor(b.f, mozo);
      if (mozo != 1 && mozo != 2)
        fault("window", QStringLiteral("sale %1 is held by the authority, its invoice window says '%2'").arg(b.n).arg(said));
    }
    for (const auto& [sale, h] : held)
      if (!h.empty()) fault("held twice", QStringLiteral("%1 mains held of %2, not a sale of the books").arg(h.size()).arg(sale));
    for (const QString& r : rows("SELECT ID || ' ' || Mozo || ' ' || COALESCE(Status, '') FROM tbl_Movadian "
                                 "WHERE NOT " + acceptedSql("Status") + " ORDER BY ID"))
      fault("unsettled", QStringLiteral("record %1 is not accepted after settling").arg(r));
    for (const QString& r : rows("SELECT ID || ' ' || Mozo FROM tbl_Movadian WHERE " + acceptedSql("Status") +
                                 " AND btrim(COALESCE(TAXID, '')) = '' ORDER BY ID"))
      fault("no tax id", QStringLiteral("record %1 is accepted without its tax id").arg(r));
  }

  // The records a computer's list has ticked, in ID order.
  QString ticks(const Machine& m) {
    QStringList out;
    if (m.list)
      for (const QString& id : rows("SELECT ID FROM tbl_Movadian ORDER BY ID"))
        if (m.list->Ticked(id.toLongLong())) out << id;
    return out.join(' ');
  }

  // Everything a failing sequence leaves to read, and how to run it alone.
  // env: what the run takes from the environment beside the script's arguments.
  QString report(quint32 seed, int steps, const QString& env) {
    QStringList packets;
    for (const taxtest::PacketRecord& p : fake->Enqueued())
      packets << QStringLiteral("%1 %2 ins %3 ref %4 %5 %6 %7")
                     .arg(QString::fromStdString(p.uid), QString::fromStdString(p.taxid))
                     .arg(p.subject)
                     .arg(QString::fromStdString(p.irtaxid), QString::fromStdString(p.fiscalId),
                          QString::fromLatin1(taxtest::StateName(p.state)), QString::fromStdString(p.errors.dump()));
    QString text;
    QTextStream out(&text);
    out << "seed " << seed << ", " << steps << " steps; run it alone:\n  " << (env.isEmpty() ? QString() : env + ' ')
        << "tests/taxsubmit/event-orders 1 " << steps << ' ' << seed
        << "\nfault kinds: " << m_kinds.join(',') << "\nfaults:\n  " << m_faults.join("\n  ") << "\nsteps:\n"
        << m_log.join('\n') << "\nrecords (ID|Mozo|Status|FactorID|Factor_Num|Serial|TAXID|Marja|UID|Sent|Date given|Error):\n"
        << rows("SELECT ID, Mozo, Status, FactorID, Factor_Num, Serial, TAXID, Marja_TAXID, UID, Ersal_Date, "
                "'[' || EslahEbtal_Date || ']', Error "
                "FROM tbl_Movadian ORDER BY ID").join('\n')
        << "\nticked by A: " << ticks(m_a) << "\nticked by B: " << ticks(m_b)
        << "\npackets (ID|MovadianID|FactorID|Mozo|Serial|TAXID|Marja|UID|Fiscal id|Decision|LetGo|Retired|Answer|"
           "SentAt|AskedAt|SentSeq|DecidedSeq):\n"
        << rows("SELECT ID, MovadianID, FactorID, Mozo, Serial, TAXID, Marja_TAXID, UID, Yekta, Decision, LetGo, Retired, "
                "Answer, to_char(SentAt, 'YYYY-MM-DD HH24:MI') AS SentAt, to_char(AskedAt, 'YYYY-MM-DD HH24:MI') AS AskedAt, "
                "SentSeq, DecidedSeq "
                "FROM tbl_MovadianPacket ORDER BY ID").join('\n')
        << "\nat the authority:\n" << packets.join('\n') << "\nheld:\n" << QString::fromStdString(fake->HoldingsText())
        << "objections:\n" << QString::fromStdString([] {
             std::string all;
             for (const auto& o : fake->Objections()) all += "  " + o + "\n";
             return all;
           }());
    return text;
  }

  Machine m_a, m_b;
  Machine* m_acting = nullptr;  // the computer the program runs on now (none: the sequence's own reads)
  std::deque<Book> m_books;  // (a sale added beside a command leaves the others where they are)
  std::mt19937 m_rng;
  QDateTime m_server;     // the database server's clock
  int m_table = 3;        // the table of events the sequence draws from
  int m_paused = 0;       // the engine's pauses, in ms, counted instead of waited
  int m_depth = 0;        // commands running, one inside another's step
  int m_indent = 0;
  int m_besides = 0;      // commands run beside a send's transactions so far
  bool m_settling = false;
  bool m_onRoad = false;  // a step is one of the roads that were rare, drawn as a whole
  bool m_byHand = false;  // a command the user runs by hand is asking the authority
  int m_handAround = 0;   // commands run beside another computer's ask by hand
  bool m_refusing = false;  // the authority refuses connections
  QStringList m_log, m_faults, m_kinds, m_followUpFaults;
  qint64 m_lastPacket = 0, m_lastRecord = 0;
  size_t m_logSeen = 0, m_objectionsSeen = 0;
  qsizetype m_saidSeen = 0;  // what the windows said, read so far
  // what the authority received, read once an observation
  bool m_enqueuedRead = false;
  std::vector<taxtest::PacketRecord> m_enqueued;
  std::map<std::string, std::string> m_uidOfRef;
  std::map<std::string, std::set<std::string>> m_fiscalOfUid;
  std::map<std::string, QDateTime> m_seen;            // a packet's key: when it was first seen leaving
  std::set<std::string> m_atAuthority;                // packets that reached the authority
  std::map<std::string, QString> m_uidSale;           // a packet's uid: the invoice it was marked for
  std::map<std::string, std::string> m_uidTaxId;      // a packet's uid: the tax id it went under
  std::map<qint64, Expectation> m_expectByRecord;     // a record being sent: what its packet is to carry
  std::map<std::string, Expectation> m_expectByUid;   // a packet's uid: what it is to carry
  std::set<std::string> m_arrivalsChecked;            // packets at the authority already weighed
  std::set<QString> m_carriedFaults;                  // a sale's difference from what its packets carry, said
  std::map<QString, std::set<std::string>> m_handClaims;  // an invoice: tax ids a hand set accepted, unanswered
  std::set<std::string> m_accepted;                   // main packets seen accepted
  std::vector<AcceptedMain> m_acceptedMains;          // with their records, fiscal ids and days
  std::map<std::string, qint64> m_uidRecord;          // a packet's uid: the record it was marked for
  std::vector<Machine::Ask> m_inFlight;               // asks not yet handed to the computer that made them
  bool m_tokenRefused = false;                        // the authority refused credentials since the last step
  std::map<std::string, QDateTime> m_lastAsked;       // a packet's key: its last ask stored
  std::map<std::string, std::string> m_lastAnswer;    // a packet's key: the authority's last answer stored
  std::map<std::string, std::string> m_takenAsks;     // a packet to ask: the one refused for its tax id
  std::map<std::pair<std::string, QDate>, int> m_asks;  // a round's asks of a packet not found, by server day
  std::set<std::string> m_askedWrongly;                 // packets asked under another fiscal id (said once)
  std::vector<Round> m_rounds;                          // the rounds running, the innermost last
  std::set<std::string>* m_roundAsks = nullptr;         // when set: the packets rounds ask by themselves
  std::set<std::string> m_justSent;                     // packets enqueued whose send has not asked about them yet
  long m_logClock = 0;                                   // the requests the authority logged, counted
  std::map<std::string, long> m_sentAt;                  // a packet's uid: when it was marked or reached the authority
  std::map<std::string, long> m_answeredAt;              // a packet's key: the reply of its last answer stored
  std::map<std::string, long> m_heldLearntAt;            // a tax id: the first refusal as held under it stored
  std::set<std::string> m_groupKeys;                     // the group inquiry's records the list showed, by key
  // what a send is to send: the records ticked that may be sent, their invoices
  struct Sending {
    std::set<qint64> records;
    std::set<QString> sales;
  };
  Sending m_sending;
};

}  // namespace taxsubmittest
