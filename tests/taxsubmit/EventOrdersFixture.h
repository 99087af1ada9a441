#pragma once
// What the random sequences of event orders (event_orders_test.cpp) stand on:
// two computers on one company, driven from one thread; a program that stops,
// or loses its connection, between the engine's transactions; a fake clock;
// the books' sales; the checks made after every step and at the end; and
// what a failing sequence prints.
#include <QDateTime>
#include <QSet>
#include <QTextStream>
#include <QRegularExpression>
#include <map>
#include <random>
#include <set>

#include "TaxSubmitFixture.h"
#include "TMovadianEngine.h"
#include "db/DbErrors.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"

namespace taxsubmittest {

// The second taxpayer the settings may be switched to.
inline const char* const kOtherFiscalId = "A22327";

class EventOrdersFixture : public TaxSubmitTest {
 protected:
  // One computer: its data module, and the list window's controller it works
  // in (a program started again gets a new one, with nothing listed).
  struct Machine {
    QString name;
    TDMMain* dm = nullptr;
    std::unique_ptr<TDMMain> own;
    std::unique_ptr<TMovadian_ListFactors> list;
    qint64 pid = 0;        // its session on the server
    bool dropped = false;  // its connection was cut; the next statement finds it so
  };
  // Thrown from the engine's hook: the program stops there.
  struct ProgramStopped {
    const Machine* machine;
  };
  // A sale of the books: its number, invoice, buyer, goods item and every
  // name the item had (the authority's holding of it is found by them); when
  // the books last took up its buyer's and goods item's data (m_edits: its
  // save, or a main packet of it marked sent) and when its goods item was
  // last edited, and whether they ever took up an edit made since the time
  // before.
  struct Book {
    qint64 n = 0;
    QString f, goods;
    QStringList names;
    int party = 0;
    qint64 takenUp = 0, goodsEdited = 0;
    bool tookUpEdits = false;
    bool deleted = false;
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
    m_now = QDateTime(QDate(2024, 6, 10), QTime(9, 0));  // 1403/03/21
    hooks.install(&DateClock::setNow, std::function<QDateTime()>([this] { return m_now; }));
    // the pause after each call is counted, never waited
    hooks.set(TMovadian_ListFactors::Pause, std::function<void(int)>([this](int ms) { m_paused += ms; }));
    // the seeded sales share their goods: only the sequence's own are in the books
    for (qint64 n : {1, 2, 3}) remove(n, 1);
    m_a.name = QStringLiteral("A");
    m_a.dm = dm.get();
    m_b.name = QStringLiteral("B");
    m_b.own = std::make_unique<TDMMain>();
    m_b.own->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
    m_b.own->sFinancialYear_Code = dm->sFinancialYear_Code;
    m_b.dm = m_b.own.get();
    for (Machine* m : {&m_a, &m_b}) {
      ASSERT_TRUE(m->dm->ConnectCompany(database->name()));
      startProgram(*m);
    }
  }
  void TearDown() override {
    m_settling = true;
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

  // ------------------------------------------------------------ the two programs

  // A program (started again): a new list, its session's id, and the engine's
  // steps handed to the sequence.
  void startProgram(Machine& m) {
    m.list = std::make_unique<TMovadian_ListFactors>(nullptr, m.dm);
    m.list->Between = [this, &m](TMovadianEngine::Step step, qint64 id) { between(m, step, id); };
    sessionStarted(m);
  }
  void sessionStarted(Machine& m) {
    TADOQuery q;
    q.Open(m.dm->MainADOConnection, QStringLiteral("SELECT pg_backend_pid() AS P"));
    m.pid = q.FieldByName("P").AsInteger();
    // one thread drives both: a wait for a lock would never end, so it is cut and said
    TADO().ExecuteSQLCmd(QStringLiteral("SET lock_timeout = '5s'"), m.dm->MainADOConnection);
    m.dropped = false;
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
    ++m_depth;
    struct Out {
      int& d;
      ~Out() { --d; }
    } out{m_depth};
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
  // program, or cuts its connection. Only the command the sequence runs as a
  // step is met so; one run beside it may only stop or lose its connection.
  void between(Machine& m, TMovadianEngine::Step step, qint64 id) {
    if (m_settling) return;
    observe();
    static const char* const names[] = {"marked", "answered", "stored", "packet answered", "packet stored"};
    const QString where = QStringLiteral("%1 %2 %3").arg(m.name, QString::fromLatin1(names[int(step)])).arg(id);
    const int roll = pick(100);
    const bool outer = m_depth == 1;
    if (roll < 5) {
      note(where + QStringLiteral(": the program stops"));
      endSession(m);
      throw ProgramStopped{&m};
    }
    if (roll < 10) {
      note(where + QStringLiteral(": the connection is cut"));
      if (!m.dropped) endSession(m);
      m.dropped = true;
      return;
    }
    if (!outer || roll >= 35) return;
    note(where + QStringLiteral(":"));
    ++m_indent;
    // what runs beside a command the user asked by hand is no ask of that command
    const bool byHand = m_byHand;
    m_byHand = false;
    beside(m);
    observe();
    m_byHand = byHand;
    --m_indent;
  }
  // What happens between a send's transactions: another computer's command or the world's.
  virtual void beside(Machine& sender) = 0;

  // ------------------------------------------------------------ the sequence's state

  quint32 pickRaw() { return quint32(m_rng()); }
  int pick(int n) { return n <= 1 ? 0 : int(pickRaw() % quint32(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void note(const QString& line) { m_log << QString(2 * m_indent, QLatin1Char(' ')) + line; }
  // A fault of the code: kind names what was found (the invariant's parts:
  // "not held", "held twice", "deleted held", "amounts", "unsettled").
  void fault(const char* kind, const QString& text) {
    m_faults << QStringLiteral("[%1] %2").arg(QString::fromLatin1(kind), text);
    if (!m_kinds.contains(QString::fromLatin1(kind))) m_kinds << QString::fromLatin1(kind);
    note(QStringLiteral("FAULT [%1] %2").arg(QString::fromLatin1(kind), text));
  }

  // Time goes on; what the authority was asked until now was asked before.
  void advance(qint64 seconds) {
    observe();
    m_now = m_now.addSecs(seconds);
  }
  // A command by which the user asks the authority about one record or packet
  // of their own choosing: its asks are theirs, not a round's, and (c) does
  // not count them.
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

  // ------------------------------------------------------------ checks after every step

  // New packets and what the authority was asked: the day a packet was first
  // seen, and the asks of packets it has not found for longer than a day
  // since, counted by fake day: at most one a day (c).
  void observe() {
    const QStringList packets =
        rows("SELECT ID, COALESCE(UID, '') AS U, Mozo, COALESCE(FactorID, 0) AS F FROM tbl_MovadianPacket "
             "WHERE ID > :l ORDER BY ID",
             {{"l", m_lastPacket}});
    for (const QString& p : packets) {
      m_lastPacket = p.section('|', 0, 0).toLongLong();
      const std::string uid = p.section('|', 1, 1).toStdString();
      if (!uid.empty() && !m_seen.count(uid)) m_seen[uid] = m_now;
      if (p.section('|', 2, 2) == QLatin1String("1"))
        for (Book& b : m_books)
          if (b.f == p.section('|', 3, 3)) takenUp(b);
    }
    const auto log = fake->LogFrom(m_logSeen);
    m_logSeen += log.size();
    // what the authority received: each uid by reference number, and the fiscal ids each uid came under
    std::map<std::string, std::string> uidOfRef;
    std::map<std::string, std::set<std::string>> fiscalOfUid;
    const auto received = [&] {
      if (uidOfRef.empty())
        for (const taxtest::PacketRecord& p : fake->Enqueued()) {
          uidOfRef[p.referenceNumber] = p.uid;
          fiscalOfUid[p.uid].insert(p.fiscalId);
        }
    };
    for (const taxtest::LoggedRequest& q : log) {
      if (q.path == taxtest::FakeTaxAuthority::kEnqueue && !q.uid.empty() && !m_seen.count(q.uid)) m_seen[q.uid] = m_now;
      const bool byUid = q.path == taxtest::FakeTaxAuthority::kByUid;
      if (!byUid && q.path != taxtest::FakeTaxAuthority::kByRef) continue;
      const auto request = taxtest::ordered_json::parse(q.body, nullptr, false);
      const auto reply = taxtest::ordered_json::parse(q.reply, nullptr, false);
      if (request.is_discarded() || reply.is_discarded()) continue;
      std::string uid, fiscal;
      try {
        received();
        fiscal = request.at("packet").at("fiscalId").get<std::string>();
        if (byUid) uid = request.at("packet").at("data").at(0).at("uid").get<std::string>();
        else uid = uidOfRef[request.at("packet").at("data").at("referenceNumber").at(0).get<std::string>()];
        // a packet is asked about under the fiscal id it went under (its key kept for it)
        if (fiscalOfUid.count(uid) && !fiscalOfUid[uid].count(fiscal) && m_askedWrongly.insert(uid).second)
          fault("credentials", QStringLiteral("packet %1, sent under %2, asked about under %3")
                                   .arg(QString::fromStdString(uid), QString::fromStdString(*fiscalOfUid[uid].begin()),
                                        QString::fromStdString(fiscal)));
        if (reply.at("result").at("data").at(0).at("status").get<std::string>() != "NOT_FOUND") continue;
      } catch (const std::exception&) {
        continue;
      }
      if (m_byHand || uid.empty() || !m_seen.count(uid) || m_seen[uid].secsTo(m_now) <= 24 * 3600) continue;
      if (++m_asks[{uid, m_now.date()}] == 2)
        fault("asks", QStringLiteral("packet %1, not found since %2, asked again on %3 (at every send, not once a day)")
                          .arg(QString::fromStdString(uid), m_seen[uid].toString("MM-dd HH:mm"),
                               m_now.toString("MM-dd HH:mm")));
    }
  }

  // After every step: (a) what the authority objects to in what it received;
  // (b) at most one correction of an invoice waits, one cancellation names a
  // tax id, and every follow-up names one; (c) above; (d) what a window said
  // (a refusal it caught and showed) is Persian, and never the sentence of a
  // refusal the server's retries should have hidden.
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
      if (objections[i].rfind("correction", 0) != 0) fault("contradiction", said);
      else if (savedAfterItsDataChanged(objections[i]))
        note(QStringLiteral("(a correction of the buyer's or the goods' data the sale's save took up: %1)").arg(said));
      else fault("needless correction", said);
    }
    m_objectionsSeen = objections.size();
    for (const QString& line : rows(
             "SELECT 'invoice ' || FactorID || ': ' || count(*) || ' corrections not accepted' FROM tbl_Movadian "
             "WHERE Mozo = 2 AND NOT FUN_MOVADIAN_Accepted(Status) GROUP BY FactorID HAVING count(*) > 1 "
             "UNION ALL SELECT 'tax id ' || FUN_MOVADIAN_Key(Marja_TAXID) || ': ' || count(*) || ' cancellations' "
             "FROM tbl_Movadian WHERE Mozo = 3 GROUP BY FUN_MOVADIAN_Key(Marja_TAXID) HAVING count(*) > 1 "
             "UNION ALL SELECT 'record ' || ID || ': a follow-up that names no tax id' FROM tbl_Movadian "
             "WHERE Mozo IN (2, 3) AND FUN_MOVADIAN_Key(Marja_TAXID) = ''"))
      if (!m_followUpFaults.contains(line)) {
        m_followUpFaults << line;
        fault("follow-ups", line);
      }
  }

  // The books take up sale b's buyer's and goods item's data as they are now:
  // it was saved, or a main packet of it marked sent (which keeps them while
  // the authority has accepted none).
  void takenUp(Book& b) {
    if (b.takenUp && std::max(b.goodsEdited, m_partyEdited[b.party]) > b.takenUp) b.tookUpEdits = true;
    b.takenUp = ++m_edits;
  }
  // Whether a correction the authority says changes none of its amounts may
  // bring data the books took up: they took up an edit of the sale's buyer or
  // goods item after its first save (one with the same amounts and the same
  // data carries what the authority holds, said apart); nothing else changes
  // what the books say of a sale.
  bool savedAfterItsDataChanged(const std::string& objection) {
    if (objection.find("changes none of the amounts") == std::string::npos) return false;
    const std::string prefix = "correction packet ";
    const std::string uid = objection.substr(prefix.size(), objection.find(' ', prefix.size()) - prefix.size());
    for (const taxtest::PacketRecord& p : fake->Enqueued()) {
      if (p.uid != uid) continue;
      for (const auto& row : p.invoice.value("body", taxtest::ordered_json::array()))
        for (const Book& b : m_books)
          if (b.names.contains(QString::fromStdString(row.value("sstt", ""))))
            return b.tookUpEdits;
    }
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

  // What the authority holds of a sale: its main packets not cancelled.
  std::vector<taxtest::ordered_json> held(const Book& b) {
    std::vector<taxtest::ordered_json> out;
    for (const taxtest::Holding& h : fake->Holdings())
      for (const auto& row : h.invoice.at("body"))
        if (b.names.contains(QString::fromStdString(row.value("sstt", "")))) {
          out.push_back(h.invoice);
          break;
        }
    return out;
  }
  // The invariant: every sale in the books has one main packet at the
  // authority with the books' quantity, amount and VAT, a deleted one none,
  // and every record is accepted.
  void checkTheAuthorityHoldsTheBooks() {
    const auto num = [](const taxtest::ordered_json& v) {
      return v.is_number() ? QString::number(v.get<double>(), 'f', 0) : QString::fromStdString(v.dump());
    };
    for (const Book& b : m_books) {
      const auto h = held(b);
      if (b.deleted) {
        if (!h.empty()) fault("deleted held", QStringLiteral("deleted sale %1 is held %2 times").arg(b.n).arg(h.size()));
        continue;
      }
      if (h.size() != 1) {
        fault(h.empty() ? "not held" : "held twice", QStringLiteral("sale %1 is held %2 times").arg(b.n).arg(h.size()));
        continue;
      }
      const QString books =
          value("SELECT trim_scale(D.Tedad)::text || '|' || trim_scale(trunc(D.Tedad * D.Price) - "
                "COALESCE(D.GoodsDiscont, 0))::text || '|' || trim_scale(COALESCE(D.TAXGoods, 0))::text "
                "FROM tbl_Factor_Detail AS D WHERE D.FactorID = :f",
                {{"f", b.f.toLongLong()}});
      const QString there = num(h[0].at("body")[0].at("am")) + '|' + num(h[0].at("header").at("tadis")) + '|' +
                            num(h[0].at("header").at("tvam"));
      if (there != books)
        fault("amounts", QStringLiteral("sale %1: the authority holds %2, the books say %3").arg(b.n).arg(there, books));
    }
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
                "Answer, to_char(SentAt, 'MM-DD HH24:MI') AS SentAt, to_char(AskedAt, 'MM-DD HH24:MI') AS AskedAt, SentSeq, "
                "DecidedSeq "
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
  std::vector<Book> m_books;
  std::mt19937 m_rng;
  QDateTime m_now;
  int m_paused = 0;       // the engine's pauses, in ms, counted instead of waited
  int m_depth = 0;        // commands running, one inside another's step
  int m_indent = 0;
  bool m_settling = false;
  bool m_byHand = false;  // a command the user runs by hand is asking the authority
  bool m_refusing = false;  // the authority refuses connections
  QStringList m_log, m_faults, m_kinds, m_followUpFaults;
  qint64 m_lastPacket = 0;
  // the count of saves of a sale and edits of a buyer or goods item so far, and
  // when each buyer was last edited
  qint64 m_edits = 0;
  std::map<int, qint64> m_partyEdited;
  size_t m_logSeen = 0, m_objectionsSeen = 0;
  qsizetype m_saidSeen = 0;  // what the windows said, read so far
  std::map<std::string, QDateTime> m_seen;            // a packet's uid: when it was first seen
  std::map<std::pair<std::string, QDate>, int> m_asks;  // asks of a packet not found, by fake day
  std::set<std::string> m_askedWrongly;                 // packets asked under another fiscal id (said once)
};

}  // namespace taxsubmittest
