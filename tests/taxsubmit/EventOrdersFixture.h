#pragma once
// What the random sequences of event orders (event_orders_test.cpp) stand on:
// two computers on one company, driven from one thread, each with a clock of
// its own beside the database server's one clock; a program that stops, or
// loses its connection, between the engine's transactions; the books' sales;
// what the sequence learns of the packets and of the authority's log; the
// checks made after every step, after every save and at the end; and what a
// failing sequence prints.
#include <algorithm>
#include <QDateTime>
#include <QSet>
#include <QTextStream>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "TaxSubmitFixture.h"
#include "TMovadianEngine.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"

namespace taxsubmittest {

// The second taxpayer the settings may be switched to.
inline const char* const kOtherFiscalId = "A22327";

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
  // come back), and whether it was deleted.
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
  };
  // What a packet of a sale carries of the catalogue and the buyer, as the
  // books build it: each goods item's rate, name, tax id and unit code (its
  // first row's), and the buyer's codes.
  struct Carried {
    std::map<QString, QString> goods;
    std::vector<QString> rows;  // the goods items row by row, as the packet lists them
    QString buyer;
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
    setShift(*fixture);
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
  // The server's clock, moved by the tests' own seam (ServerClock): here to
  // the sequence's server clock. Set again
  // before each step and at the engine's steps, so the real time a step
  // takes never adds up.
  void setShift(TADOConnection& conn) {
    ServerClock::Set(conn, m_server);
  }
  void syncClock(Machine& m) {
    if (m.dropped || !m.dm) return;
    try {
      setShift(m.dm->MainADOConnection);
    } catch (const EConnectionLost&) {
      // its session ended with a stopped program: the next statement finds it so
      m.dropped = true;
    }
  }
  void syncClocks() {
    syncClock(m_a);
    syncClock(m_b);
    setShift(*fixture);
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
      note(QStringLiteral("%1 starts again").arg(m.name));
      reconnect(m, true);
    } catch (const EConnectionLost& e) {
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
  // met so; one run beside it may only stop or lose its connection.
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
    if (m_settling) return;
    static const char* const names[] = {"marked", "answered", "stored", "packet answered", "packet stored"};
    const QString where = QStringLiteral("%1 %2 %3").arg(m.name, QString::fromLatin1(names[int(step)])).arg(id);
    const int roll = pick(100);
    const bool outer = m_depth == 1;
    if (roll < 5) {
      note(where + QStringLiteral(": the program stops"));
      m.asking.clear();
      endSession(m);
      throw ProgramStopped{&m};
    }
    if (roll < 10) {
      note(where + QStringLiteral(": the connection is cut"));
      m.asking.clear();
      if (!m.dropped) endSession(m);
      m.dropped = true;
      return;
    }
    if (m_table >= 3 && outer) authorityMayDecide();
    if (!outer || roll >= 35) return;
    note(where + QStringLiteral(":"));
    ++m_indent;
    ++m_besides;
    // what runs beside a command the user asked by hand is no ask of that command
    const bool byHand = m_byHand;
    m_byHand = false;
    if (byHand) ++m_handAround;
    beside(m);
    if (byHand) --m_handAround;
    observe();
    m_byHand = byHand;
    --m_indent;
  }
  // What happens between a send's transactions: another computer's command or the world's.
  virtual void beside(Machine& sender) = 0;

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
  void decide(const taxtest::PacketRecord& p, bool accept) {
    note(QStringLiteral("the authority %1 %2 (%3)")
             .arg(accept ? "accepts" : "refuses", QString::fromStdString(p.uid), QString::fromStdString(p.taxid)));
    fake->Decide(p.referenceNumber, accept ? "SUCCESS" : "FAILED",
                 accept ? taxtest::ordered_json::array()
                        : taxtest::ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}}));
  }

  // ------------------------------------------------------------ the sequence's state

  quint32 pickRaw() { return quint32(m_rng()); }
  int pick(int n) { return n <= 1 ? 0 : int(pickRaw() % quint32(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void note(const QString& line) { m_log << QString(2 * m_indent, QLatin1Char(' ')) + line; }
  // A fault of the code: kind names what was found (the invariant's parts:
  // "not held", "held twice", "deleted held", "amounts", "unsettled"; and
  // what the checks on the way see).
  void fault(const char* kind, const QString& text) {
    m_faults << QStringLiteral("[%1] %2").arg(QString::fromLatin1(kind), text);
    if (!m_kinds.contains(QString::fromLatin1(kind))) m_kinds << QString::fromLatin1(kind);
    note(QStringLiteral("FAULT [%1] %2").arg(QString::fromLatin1(kind), text));
  }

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
  // Whether the packet known by key left more than a day ago (one never seen leaving: long ago).
  bool dayOld(const std::string& key) {
    const auto s = m_seen.find(key);
    return s == m_seen.end() || s->second.secsTo(serverNow()) > 24 * 3600;
  }

  // New packets and what the authority was asked. A packet marked is seen
  // with its sale and what it carries; one the authority accepted as the
  // first main of its sale fixes what the sale's later packets carry. An
  // ask of the authority is in flight until its answer is stored (at the
  // engine's next step); a round notes what it asked.
  void observe() {
    m_enqueuedRead = false;
    noteAcceptances();
    const QStringList packets =
        rows("SELECT ID, COALESCE(UID, '') AS U, Mozo, COALESCE(FactorID, 0) AS F, COALESCE(MovadianID, 0) AS R "
             "FROM tbl_MovadianPacket WHERE ID > :l ORDER BY ID",
             {{"l", m_lastPacket}});
    for (const QString& p : packets) {
      m_lastPacket = p.section('|', 0, 0).toLongLong();
      const std::string uid = p.section('|', 1, 1).toStdString();
      const QString sale = p.section('|', 3, 3);
      const int mozo = p.section('|', 2, 2).toInt();
      if (uid.empty()) continue;
      if (!m_uidRecord.count(uid)) m_uidRecord[uid] = p.section('|', 4, 4).toLongLong();
      if (!m_seen.count(uid)) m_seen[uid] = serverNow();
      if (sale != QLatin1String("0") && !m_uidSale.count(uid)) m_uidSale[uid] = sale;
      if ((mozo == 1 || mozo == 2) && sale != QLatin1String("0") && !m_carried.count(uid)) {
        m_carried[uid] = carriedOf(sale);
        checkCarried(sale, m_carried[uid], QStringLiteral("packet %1").arg(QString::fromStdString(uid)));
      }
    }
    // a correction is written only while none of its invoice waits (one a
    // hand set waiting again afterwards is the hand's)
    for (const QString& r : rows("SELECT C.ID, C.FactorID, count(O.ID) AS N FROM tbl_Movadian AS C "
                                 "LEFT JOIN tbl_Movadian AS O ON O.FactorID = C.FactorID AND O.Mozo = 2 AND O.ID <> C.ID "
                                 "AND NOT FUN_MOVADIAN_Accepted(O.Status) "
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
      if (q.path == taxtest::FakeTaxAuthority::kEnqueue) {
        if (!q.uid.empty() && !m_seen.count(q.uid)) m_seen[q.uid] = serverNow();
        if (!q.uid.empty()) m_atAuthority.insert(q.uid);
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
      std::string status;
      const auto reply = taxtest::ordered_json::parse(q.reply, nullptr, false);
      try {
        if (!reply.is_discarded()) status = reply.at("result").at("data").at(0).at("status").get<std::string>();
      } catch (const std::exception&) {
      }
      m_inFlight.push_back({key, status, notARounds()});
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
  // Whether what is asked now is no round's own ask: the user's (by hand),
  // after a refusal of its tax id, or a retired packet's before its sale goes
  // again. Only a round's own asks are held to once a day.
  bool notARounds() const { return m_byHand || (m_acting && m_acting->why != TAskWhy::Due); }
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
    m_inFlight.push_back({key, std::string(), notARounds()});
  }
  // The asks computer m made, their answers stored now: each counts as the
  // packet's last ask, and one a round made of a packet the authority has
  // not found for longer than a day is counted by server day: at most one a
  // day (a user's own asks are theirs).
  void storedAsks(Machine& m) {
    for (const Machine::Ask& a : m.asking) {
      m_lastAsked[a.key] = serverNow();
      if (!a.status.empty()) m_lastAnswer[a.key] = a.status;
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
  // Every packet undecided that is not retired, by key: the records that wait
  // on it and its rows. One is due while the authority may still be deciding
  // it (it left less than a day ago, or the authority said it knows it), and
  // once a day after that.
  std::map<std::string, QString> undecided() {
    std::map<std::string, QString> out;
    for (const QString& r : rows("SELECT ID, COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R FROM tbl_MovadianPacket "
                                 "WHERE Decision IS NULL AND Retired = 0 ORDER BY ID")) {
      const std::string key = !r.section('|', 1, 1).isEmpty() ? r.section('|', 1, 1).toStdString()
                                                              : keyOfRef(r.section('|', 2, 2).toStdString());
      if (!key.empty()) out[key] += QStringLiteral("packet %1; ").arg(r.section('|', 0, 0));
    }
    for (const QString& r : rows("SELECT ID, COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R, COALESCE(Status, '') AS S "
                                 "FROM tbl_Movadian WHERE FUN_MOVADIAN_AwaitsAnswer(Status) ORDER BY ID")) {
      // a record is asked about by its reference number first
      const std::string key = !r.section('|', 2, 2).isEmpty() ? keyOfRef(r.section('|', 2, 2).toStdString())
                                                              : r.section('|', 1, 1).toStdString();
      if (!key.empty()) out[key] += QStringLiteral("record %1 %2; ").arg(r.section('|', 0, 0), r.section('|', 3));
    }
    return out;
  }
  bool due(const std::string& key) {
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

  // ------------------------------------------------------------ what a sale's packets carry

  QString saleName(const QString& f) const {
    for (const Book& b : m_books)
      if (b.f == f) return QStringLiteral("sale %1").arg(b.n);
    return QStringLiteral("invoice ") + f;
  }
  // What a packet of invoice f would carry now, as the books build it.
  Carried carriedOf(const QString& f) {
    Carried c;
    for (const QString& r :
         rows("SELECT GoodsCode, 'rate ' || trim_scale(Tax)::text || ', ' || COALESCE(GoodsName, '') || ', tax id ' || "
              "COALESCE(ShenaseTAX, '') || ', unit ' || COALESCE(UnitTAXCode, '') AS G, COALESCE(TAXCodeMeli, '') || "
              "'/' || COALESCE(TAXShenaseMeli, '') || '/' || COALESCE(TAXCodePosti, '') || '/' || "
              "COALESCE(TAXCodeShobe, '') AS B FROM FUN_SAL_MovadianFactor(:f) ORDER BY ID",
              {{"f", f.toLongLong()}})) {
      c.goods.try_emplace(r.section('|', 0, 0), r.section('|', 1, 1));
      c.rows.push_back(r.section('|', 0, 0));
      c.buyer = r.section('|', 2);
    }
    return c;
  }
  // The first main packet of a sale the authority accepted fixes what each of
  // its goods items and its buyer are said to be from then on: every packet
  // of it afterwards says the same (an item first added later, as it was
  // then). Only an edit of the invoice that changes its buyer could change
  // that, and none does here. And a record sent again goes under the tax id
  // of its packet still undecided, which the authority takes once: it never
  // accepts two main packets of one record of the same day under one fiscal
  // id (one retired by the user aside).
  void noteAcceptances() {
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      if (p.subject != 1 || p.state != taxtest::PacketState::Accepted || m_accepted.count(p.uid)) continue;
      const auto sale = m_uidSale.find(p.uid);
      const auto carried = m_carried.find(p.uid);
      if (sale == m_uidSale.end() || carried == m_carried.end()) continue;
      m_accepted.insert(p.uid);
      m_saleCarries.try_emplace(sale->second, carried->second);
      const auto record = m_uidRecord.find(p.uid);
      const long long day = p.invoice.value("header", taxtest::ordered_json::object()).value("indatim", 0LL) / 86400000LL;
      if (record == m_uidRecord.end() || record->second == 0) continue;
      for (const AcceptedMain& q : m_acceptedMains)
        if (q.record == record->second && q.fiscal == p.fiscalId && q.day == day &&
            value("SELECT count(*) FROM tbl_MovadianPacket WHERE UID IN (:a, :b) AND Retired = 1",
                  {{"a", QString::fromStdString(p.uid)}, {"b", QString::fromStdString(q.uid)}}) == QLatin1String("0"))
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
  // Whether what `what` of sale f carries (c) is what its accepted main fixed.
  void checkCarried(const QString& f, const Carried& c, const QString& what) {
    const auto fixed = m_saleCarries.find(f);
    if (fixed == m_saleCarries.end()) return;
    QStringList differ;
    for (const auto& [goods, said] : c.goods) {
      const auto was = fixed->second.goods.try_emplace(goods, said).first;
      if (was->second != said) differ << QStringLiteral("goods %1 as '%2', accepted as '%3'").arg(goods, said, was->second);
    }
    if (c.buyer != fixed->second.buyer)
      differ << QStringLiteral("the buyer as %1, accepted as %2").arg(c.buyer, fixed->second.buyer);
    if (!differ.isEmpty() && m_carriedFaults.insert(f + differ.join(';')).second)
      fault("carried", QStringLiteral("%1 of %2 says %3").arg(what, saleName(f), differ.join("; ")));
  }
  // Each goods row of invoice f in the books has the VAT its kept rate gives
  // (the rate its packets carry), after `what`.
  void checkRates(const QString& f, const QString& what) {
    for (const QString& r : rows("SELECT GoodsCode, trim_scale(Tax)::text AS R, trim_scale(TotalRow_AfterDis)::text AS A, "
                                 "trim_scale(TaxGoods)::text AS V FROM FUN_SAL_MovadianFactor(:f) "
                                 "WHERE abs(TaxGoods - TotalRow_AfterDis * Tax / 100) >= 1 ORDER BY ID",
                                 {{"f", f.toLongLong()}}))
      fault("VAT rate", QStringLiteral("%1 of %2: goods %3 at rate %4 has VAT %5 on %6")
                            .arg(what, saleName(f), r.section('|', 0, 0), r.section('|', 1, 1), r.section('|', 3, 3),
                                 r.section('|', 2, 2)));
  }
  // What a packet of invoice f would carry, whole but for its dates and the
  // invoice's description: equal prints, the books would send the same.
  QString packetPrint(const QString& f) {
    return rows("SELECT (to_jsonb(R) - 'id' - 'factor_date' - 'factorcomment' - 'goodscomment' - 'number' - "
                "'factor_num' - 'yearcode' - 'titlecode' - 'factorname' - 'hesabname' - 'factorid')::text "
                "FROM FUN_SAL_MovadianFactor(:f) AS R ORDER BY R.ID",
                {{"f", f.toLongLong()}})
        .join('\n');
  }

  // ------------------------------------------------------------ checks after a save

  // What a save is to be looked at by: what its packet carried before, the
  // last record then.
  struct SaveSeen {
    QString print;
    qint64 lastRecord = 0;
  };
  SaveSeen beforeSave(const QString& f) {
    observe();
    return {packetPrint(f), value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian").toLongLong()};
  }
  // Between a save and the next send: a save that changed nothing the sale's
  // packet carries queues no correction; what the save said names the
  // correction it queued, and none it did not; every row's VAT is its kept
  // rate's; what the sale's packets say of its goods and buyer stays what its
  // accepted main said.
  void afterSave(const Book& b, const SaveSeen& before, const QString& notice) {
    observe();
    const QString after = packetPrint(b.f);
    const int queued = value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2 AND ID > :id",
                             {{"f", b.f.toLongLong()}, {"id", before.lastRecord}})
                           .toInt();
    if (!notice.isEmpty()) note(QStringLiteral("said: ") + notice);
    if (queued > 0 && after == before.print)
      fault("correction at save",
            QStringLiteral("sale %1: a save that changed nothing its packet carries queued a correction").arg(b.n));
    const bool saidQueued = notice.contains(QStringLiteral("صورت حساب اصلاحی")) && notice.contains(QStringLiteral("صادر شد"));
    if (queued > 0 && !saidQueued)
      fault("save said", QStringLiteral("sale %1: the save queued a correction and said nothing of it").arg(b.n));
    if (queued == 0 && saidQueued)
      fault("save said", QStringLiteral("sale %1: the save said a correction was queued, none was: %2").arg(b.n).arg(notice));
    checkRates(b.f, QStringLiteral("the save"));
    checkCarried(b.f, carriedOf(b.f), QStringLiteral("the save"));
    if (m_table >= 5) checkNothingOwed(b);
  }
  // A save that leaves a plain sale as the authority holds it, with nothing
  // of it undecided there or unknown to the books, leaves no correction of
  // it to send: one would carry what the authority holds, whatever became of
  // its packet (refused, let go).
  void checkNothingOwed(const Book& b) {
    if (b.deleted) return;
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      const auto sale = m_uidSale.find(p.uid);
      if (sale == m_uidSale.end() || sale->second != b.f) continue;
      if (p.state == taxtest::PacketState::Queued) return;
      // a decision the books have not learnt yet
      if (p.state == taxtest::PacketState::Accepted &&
          value("SELECT count(*) FROM tbl_MovadianPacket WHERE UID = :u AND Decision = 'S'",
                {{"u", QString::fromStdString(p.uid)}}) == QLatin1String("0"))
        return;
    }
    if (value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND (FUN_MOVADIAN_AwaitsAnswer(Status) OR "
              "COALESCE(Status, '') = 'SENDING' OR COALESCE(Olgo, 1) <> 1 OR COALESCE(KindSorat, 1) <> 1 OR "
              "COALESCE(Tasvieh, 1) <> 1)",
              {{"f", b.f.toLongLong()}}) != QLatin1String("0") ||
        // as does a packet of it undecided, or accepted in a type or pattern whose figures this model does not keep
        value("SELECT count(*) FROM tbl_MovadianPacket WHERE FactorID = :f AND (Decision IS NULL OR "
              "(Decision = 'S' AND (COALESCE(Olgo, 1) <> 1 OR COALESCE(KindSorat, 1) <> 1)))",
              {{"f", b.f.toLongLong()}}) != QLatin1String("0"))
      return;
    const auto held = heldBySale()[b.f];
    if (held.size() != 1 || !differences(b, held[0]).isEmpty()) return;
    const QStringList left = rows("SELECT ID || ' (' || COALESCE(Status, '') || ')' FROM tbl_Movadian WHERE FactorID = :f "
                                  "AND Mozo = 2 AND FUN_MOVADIAN_Sendable(Status) ORDER BY ID",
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

  // ------------------------------------------------------------ checks after every step

  // After every step: (a) what the authority objects to in what it received:
  // a row whose VAT contradicts its rate, a correction that carries what it
  // holds or changes none of its amounts; (b) one cancellation names a tax
  // id, and every follow-up names one (and, as they come, no correction is
  // written while another of its invoice waits); (c) above; (d) what a window said (a refusal it caught and showed) is
  // Persian, and never the sentence of a refusal the server's retries should
  // have hidden; (e) below.
  void checkStep() {
    observe();
    const QString retried = DbErrors::refusalText(QStringLiteral("40P01"), DbWork::Save).section(QChar(0x061B), 0, 0);
    for (; m_saidSeen < answers.entries.size(); ++m_saidSeen) {
      const QString& said = answers.entries[m_saidSeen].text;
      if (!persian(said)) fault("error", QStringLiteral("said to the user: ") + said);
      else if (said.contains(retried)) fault("error", QStringLiteral("a retried refusal said to the user: ") + said);
    }
    const auto objections = fake->Objections();
    for (size_t i = m_objectionsSeen; i < objections.size(); ++i) {
      const QString said = QString::fromStdString(objections[i]);
      const bool correction = objections[i].rfind("correction", 0) == 0;
      if (correction && sentAgainUnderItsTaxId(said)) note(QStringLiteral("sent again under its tax id: ") + said);
      else if (correction && changesTheGoods(said))
        note(QStringLiteral("other goods, or rows in another order, at the same amounts: ") + said);
      else fault(correction ? "needless correction" : "contradiction", said);
    }
    m_objectionsSeen = objections.size();
    for (const QString& line : rows(
             "SELECT 'tax id ' || FUN_MOVADIAN_Key(Marja_TAXID) || ': ' || count(*) || ' cancellations' "
             "FROM tbl_Movadian WHERE Mozo = 3 GROUP BY FUN_MOVADIAN_Key(Marja_TAXID) HAVING count(*) > 1 "
             "UNION ALL SELECT 'record ' || ID || ': a follow-up that names no tax id' FROM tbl_Movadian "
             "WHERE Mozo IN (2, 3) AND FUN_MOVADIAN_Key(Marja_TAXID) = ''"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("follow-ups", line);
      }
    // (e) a record whose packet went, or may have, shows that packet's tax id
    // (the screens, and a restarted program, name it so)
    for (const QString& line : rows(
             "SELECT 'record ' || M.ID || ' (' || M.Status || ') shows no tax id, its packet went under ' || P.TAXID "
             "FROM tbl_Movadian AS M JOIN tbl_MovadianPacket AS P ON P.MovadianID = M.ID AND P.UID = FUN_MOVADIAN_Key(M.UID) "
             "WHERE (FUN_MOVADIAN_AwaitsAnswer(M.Status) OR M.Status = 'SENDING') AND P.TAXID IS NOT NULL "
             "AND FUN_MOVADIAN_IdKey(M.TAXID) IS NULL"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("no tax id", line);
      }
  }

  // A correction the authority objects to as changing none of the amounts,
  // whose goods items, row by row, are not those of any packet of its sale it
  // accepted: a row of another goods item at the same quantity and price is a
  // change of what was sold, which the authority's amounts do not show; so
  // are rows of equal amounts put in another order (a packet lists the rows
  // as the invoice does).
  bool changesTheGoods(const QString& objection) {
    static const QRegularExpression named(QStringLiteral("^correction packet (\\S+) \\(\\S+\\) changes none"));
    const QRegularExpressionMatch m = named.match(objection);
    if (!m.hasMatch()) return false;
    const std::string uid = m.captured(1).toStdString();
    const auto sale = m_uidSale.find(uid);
    const auto carried = m_carried.find(uid);
    if (sale == m_uidSale.end() || carried == m_carried.end()) return false;
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued) {
      if (p.uid == uid || p.state != taxtest::PacketState::Accepted) continue;
      const auto s2 = m_uidSale.find(p.uid);
      const auto c2 = m_carried.find(p.uid);
      if (s2 != m_uidSale.end() && s2->second == sale->second && c2 != m_carried.end() &&
          c2->second.rows == carried->second.rows)
        return false;
    }
    return true;
  }
  // A correction the authority objects to as carrying what it holds, that
  // went again under the tax id of a packet it took or may yet take (let go
  // by hand and sent again while its answer was unknown): the authority takes
  // a tax id once, so it holds nothing needless. One refused before is no
  // such packet: a correction sent again after it must differ.
  bool sentAgainUnderItsTaxId(const QString& objection) {
    static const QRegularExpression named(QStringLiteral("^correction packet (\\S+) \\((\\S+)\\) carries what"));
    const QRegularExpressionMatch m = named.match(objection);
    if (!m.hasMatch()) return false;
    readEnqueued();
    for (const taxtest::PacketRecord& p : m_enqueued)
      if (p.taxid == m.captured(2).toStdString() && p.uid != m.captured(1).toStdString() &&
          (p.state == taxtest::PacketState::Accepted || p.state == taxtest::PacketState::Queued))
        return true;
    return false;
  }

  // ------------------------------------------------------------ the end

  // Every record that waits for its answer has its way out: the advanced edit
  // lets it go (tried, and taken back).
  void checkWaysOut() {
    for (const QString& r : rows("SELECT ID, COALESCE(Status, '') AS S FROM tbl_Movadian "
                                 "WHERE FUN_MOVADIAN_AwaitsAnswer(Status) ORDER BY ID")) {
      TTransaction t(*fixture);
      try {
        setStatusByHand(*fixture, r.section('|', 0, 0).toLongLong(), r.section('|', 1), "FAILED");
      } catch (const EDatabaseError& e) {
        fault("way out", QStringLiteral("record %1 (%2) cannot be let go: %3").arg(r.section('|', 0, 0),
                                                                                    r.section('|', 1), e.message()));
      }
    }
  }

  // What the authority holds of each sale (its main packets not cancelled),
  // by the sale the packets with the main's tax id were marked for.
  std::map<QString, std::vector<taxtest::ordered_json>> heldBySale() {
    std::map<QString, std::vector<taxtest::ordered_json>> out;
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
      out[sale].push_back(h.invoice);
    }
    return out;
  }
  static double number(const taxtest::ordered_json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return std::nan("");
  }
  static QString text(const taxtest::ordered_json& v) {
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : v.is_null() ? QString() : QString::fromStdString(v.dump());
  }
  // What the authority holds of sale b against the books, every row: its
  // quantity, price, amount after discount, VAT rate and VAT, the goods
  // item's name and tax id; the totals; the buyer's codes.
  QStringList differences(const Book& b, const taxtest::ordered_json& held) {
    QStringList out;
    const QStringList books =
        rows("SELECT trim_scale(Tedad)::text AS Q, trim_scale(Price)::text AS P, trim_scale(TotalRow_AfterDis)::text AS A, "
             "trim_scale(Tax)::text AS R, trim_scale(TaxGoods)::text AS V, btrim(COALESCE(GoodsName, '')) AS N, "
             "btrim(COALESCE(ShenaseTAX, '')) AS T, COALESCE(TAXCodeMeli, '') AS B1, COALESCE(TAXShenaseMeli, '') AS B2, "
             "COALESCE(TAXCodePosti, '') AS B3 FROM FUN_SAL_MovadianFactor(:f) ORDER BY ID",
             {{"f", b.f.toLongLong()}});
    const auto body = held.value("body", taxtest::ordered_json::array());
    if (body.size() != size_t(books.size()))
      return {QStringLiteral("%1 rows held, %2 in the books").arg(body.size()).arg(books.size())};
    static const char* const numbers[] = {"am", "fee", "adis", "vra", "vam"};
    double adis = 0, vam = 0;
    for (int i = 0; i < books.size(); ++i) {
      const QStringList r = books[i].split('|');
      const auto& row = body[size_t(i)];
      for (int k = 0; k < 5; ++k) {
        const double there = number(row.value(numbers[k], taxtest::ordered_json()));
        if (!(std::fabs(there - r[k].toDouble()) < 0.005))
          out << QStringLiteral("row %1 %2: held %3, books %4").arg(i + 1).arg(QString::fromLatin1(numbers[k]))
                     .arg(there, 0, 'f', 2).arg(r[k]);
      }
      if (text(row.value("sstt", taxtest::ordered_json())).trimmed() != r[5])
        out << QStringLiteral("row %1 name: held %2, books %3").arg(i + 1).arg(text(row.value("sstt", taxtest::ordered_json())), r[5]);
      if (text(row.value("sstid", taxtest::ordered_json())).trimmed() != r[6])
        out << QStringLiteral("row %1 tax id: held %2, books %3").arg(i + 1).arg(text(row.value("sstid", taxtest::ordered_json())), r[6]);
      adis += r[2].toDouble();
      vam += r[4].toDouble();
    }
    const auto header = held.value("header", taxtest::ordered_json::object());
    if (!(std::fabs(number(header.value("tadis", taxtest::ordered_json())) - adis) < 0.005) ||
        !(std::fabs(number(header.value("tvam", taxtest::ordered_json())) - vam) < 0.005))
      out << QStringLiteral("totals: held %1 and VAT %2, books %3 and %4")
                 .arg(text(header.value("tadis", taxtest::ordered_json())), text(header.value("tvam", taxtest::ordered_json())))
                 .arg(adis, 0, 'f', 0).arg(vam, 0, 'f', 0);
    if (!books.isEmpty() && number(header.value("inty", taxtest::ordered_json())) == 1) {
      const QStringList r = books[0].split('|');
      const auto code = [](const QString& c) { return c.trimmed(); };
      const QString buyer = code(text(header.value("bid", taxtest::ordered_json()))) + '/' +
                            code(text(header.value("tinb", taxtest::ordered_json()))) + '/' +
                            code(text(header.value("bpc", taxtest::ordered_json())));
      const QString kept = code(r[7]) + '/' + code(r[8]) + '/' + code(r[9]);
      if (buyer != kept) out << QStringLiteral("buyer: held %1, books %2").arg(buyer, kept);
    }
    return out;
  }
  // The invariant: every sale in the books has one main packet at the
  // authority with every row of the books, a deleted one none, and every
  // record is accepted; the invoice window tells a sale the authority holds
  // as sent.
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
      const QStringList differ = differences(b, h[0]);
      if (!differ.isEmpty())
        fault("amounts", QStringLiteral("sale %1: %2").arg(b.n).arg(differ.join("; ")));
      int mozo = 0;
      const QString said = m_a.list->checkStatus_INFactor(b.f, mozo);
      if (mozo != 1 && mozo != 2)
        fault("window", QStringLiteral("sale %1 is held by the authority, its invoice window says '%2'").arg(b.n).arg(said));
    }
    for (const auto& [sale, h] : held)
      if (!h.empty()) fault("held twice", QStringLiteral("%1 mains held of %2, not a sale of the books").arg(h.size()).arg(sale));
    for (const QString& r : rows("SELECT ID || ' ' || Mozo || ' ' || COALESCE(Status, '') FROM tbl_Movadian "
                                 "WHERE NOT FUN_MOVADIAN_Accepted(Status) ORDER BY ID"))
      fault("unsettled", QStringLiteral("record %1 is not accepted after settling").arg(r));
    // what the authority accepted is known by the books: by its tax id
    for (const QString& r : rows("SELECT ID || ' ' || Mozo FROM tbl_Movadian "
                                 "WHERE FUN_MOVADIAN_Accepted(Status) AND FUN_MOVADIAN_Key(TAXID) = '' ORDER BY ID"))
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
  std::vector<Book> m_books;
  std::mt19937 m_rng;
  QDateTime m_server;     // the database server's clock
  int m_table = 3;        // the table of events the sequence draws from
  int m_paused = 0;       // the engine's pauses, in ms, counted instead of waited
  int m_depth = 0;        // commands running, one inside another's step
  int m_indent = 0;
  int m_besides = 0;      // commands run beside a send's transactions so far
  bool m_settling = false;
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
  std::map<std::string, Carried> m_carried;           // a packet's uid: what it carried
  std::map<QString, Carried> m_saleCarries;           // an invoice: what its first accepted main fixed
  std::set<std::string> m_accepted;                   // main packets seen accepted
  std::vector<AcceptedMain> m_acceptedMains;          // with their records, fiscal ids and days
  std::map<std::string, qint64> m_uidRecord;          // a packet's uid: the record it was marked for
  std::set<QString> m_carriedFaults;
  std::vector<Machine::Ask> m_inFlight;               // asks not yet handed to the computer that made them
  bool m_tokenRefused = false;                        // the authority refused credentials since the last step
  std::map<std::string, QDateTime> m_lastAsked;       // a packet's key: its last ask stored
  std::map<std::string, std::string> m_lastAnswer;    // a packet's key: the authority's last answer
  std::map<std::pair<std::string, QDate>, int> m_asks;  // a round's asks of a packet not found, by server day
  std::set<std::string> m_askedWrongly;                 // packets asked under another fiscal id (said once)
  std::vector<Round> m_rounds;                          // the rounds running, the innermost last
};

}  // namespace taxsubmittest
