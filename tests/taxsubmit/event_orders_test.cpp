// Whatever order events come in, once the authority has answered everything
// and the bookkeeper has sent what is left, every sale in the books has exactly
// one main packet at the authority, net of cancellations, carrying the books'
// amounts after its corrections; a deleted sale has none; and every record
// still waiting has a way out.
//
// A seeded sequence of steps, each drawn from the table of events below: what
// a user does on one of two computers (the tax list's commands and ticks, the
// window of the packets no record waits on, the record, advanced, gold and
// export editors, the invoice, goods, party and settings windows), what the
// authority does (queues, decides in any order, loses a
// packet, fails or cuts its answer after handling a request, refuses
// connections) and the clock going on. One thread drives both computers: what
// happens beside a send is drawn at the engine's steps, between its
// transactions (a packet marked, an answer in hand, an answer stored), where
// the other computer acts, the world acts, the program stops (its session
// ends as a killed program's does) or its connection is cut. Every choice is
// the sequence's generator's, drawn afresh for each step from the seed and the
// step's number, so a seed replays its sequence exactly and a step can be left
// out (KELVARO_TAX_ONLY) to find the smallest sequence that still fails.
//
// After every step: the authority received no correction that carries what it
// holds, nor a row whose VAT contradicts its rate; at most one correction of an
// invoice waits and one cancellation names a tax id; a packet the authority has
// not found for longer than a day is asked at most once a day by the rounds
// (the user may ask about one by hand as often as they like); only refusals a
// user reads in Persian reach the user; a computer's ticks outlast the other's
// work. At the end, once the bookkeeper has also asked by hand about every
// packet retired undecided (its answer counts as any other), the invariant.
//
// The suite runs the seeds below; a longer run, beyond the suite's time limit,
// on test servers of its own and several cores:
//   tests/taxsubmit/event-orders 1000 40
// and one failing sequence again, alone, as it printed:
//   tests/taxsubmit/event-orders 1 40 <seed>
#include <algorithm>
#include <iostream>

#include "EventOrdersFixture.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

int fromEnv(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// The table of events as it grew (a row's `since`): 1 its first rows; 2 the
// unanswered packets' window (ask about one, retire one) and the ticks a
// computer keeps through another's collection and send. A sequence draws from
// the rows of its table, so one cut under an earlier table replays as it was.
constexpr int kTable = 2;

// A sequence: its seed and length, the only steps of it that are taken (all
// when empty), and the table it draws from.
struct OrdersRun {
  quint32 seed;
  int steps;
  const char* only = "";
  int table = kTable;
};

// Whole sequences, and those that found a fault of the code, each cut to the
// fewest steps that still show it, with what they found.
std::vector<OrdersRun> fixedRuns() {
  return {
      {104, 20, "", 1},
      {105, 20, "", 1},
      {106, 20},
      {113, 20},
      // a packet the authority accepted while it did not find it, its record removed and the packet retired: the
      // sale sent again under its tax id is refused as a duplicate; asked by hand, the packet counts, and is kept
      {1156, 17, "2,3,7,8,11,17"},
      // the program stops after the request: its packet is accepted, found by an inquiry, without its tax id
      {2003, 37, "37", 1},
      // stopped after the request, the waiting record removed by hand and sent again: two main packets held
      {2011, 11, "4,11", 1},
      // the connection cut after the mark (the request still left), let go to ready, sent again: two held
      {2102, 15, "2,15", 1},
      // accepted without its tax id, then edited: the correction names no tax id and is refused for ever
      {3193, 18, "2,3,18", 1},
      // a deleted invoice's cancellation, never sent, removed by hand: nothing writes it again
      {3477, 40, "7,13,19,28,40", 1},
      // an edit and then a re-date queue two corrections; the second carries what the authority holds
      {2062, 26, "9,25,26", 1},
      // a re-date, which changes nothing a correction carries, queues one
      {2018, 19, "10,19", 1},
      // the catalogue's VAT rate changed after the sale: the packet carries rate 9 beside VAT at 10
      {2019, 15, "15", 1},
      // a buyer's postal code edited after the sale queues a correction of unchanged amounts
      {2063, 17, "4,14,16,17", 1},
      // a packet the authority lost is asked at every send, not once a day
      {2004, 6, "2,6", 1},
      // packets asked under another fiscal id than they went under are never found; let go and sent again: two held
      {2009, 22, "7,22", 1},
      // an accepted record let go by hand, its invoice edited, then set accepted by hand: no correction is written
      {3215, 39, "1,3,5,12,25,29,33,37,39", 1},
      // a packet no record waits on is asked again by each record of its invoice asked in the same round: twice a
      // day, not once
      {1049, 30, "1,2,3,7,11,30"},
      {501, 28, "1,4,7,12,15,18,26,28"},
      // a record set waiting by hand whose packet never reached the authority: the packet keeps the record's state
      // as the authority's answer, as if it knew the packet, and is asked at every send and group inquiry
      {519, 12, "2,3,12"},
      {1065, 13, "4,9,13"},
      // an accepted record set waiting by hand after the fiscal id changed: a second packet of its uid, undecided
      // and kept without the fiscal id it went under, is asked under the new one and never found
      {1021, 35, "13,33,34,35"},
  };
}

void PrintTo(const OrdersRun& r, std::ostream* out) {
  *out << "seed " << r.seed << ", " << r.steps << " steps" << (*r.only ? ", only " : "") << r.only;
  if (r.table != kTable) *out << ", table " << r.table;
}

// KELVARO_TAX_ORDERS sequences from KELVARO_TAX_SEED, of KELVARO_TAX_STEPS steps,
// drawn from the table KELVARO_TAX_TABLE (the latest by default).
std::vector<OrdersRun> rangeRuns() {
  const int orders = fromEnv("KELVARO_TAX_ORDERS", 0);
  const quint32 first = quint32(fromEnv("KELVARO_TAX_SEED", 1));
  const int steps = fromEnv("KELVARO_TAX_STEPS", 40);
  const int table = std::min(fromEnv("KELVARO_TAX_TABLE", kTable), kTable);
  std::vector<OrdersRun> runs;
  for (int o = 0; o < orders; ++o) runs.push_back({first + quint32(o), steps, "", table});
  return runs;
}

class EventOrdersTest : public EventOrdersFixture, public testing::WithParamInterface<OrdersRun> {
 protected:
  using T = EventOrdersTest;
  // One row of the table: how often it is a step of its own, and how often
  // it is what happens between the transactions of another computer's send
  // (0: never); done on a computer, or by the authority or the clock; the
  // table it came in (kTable's note; 0: not a command yet, never drawn).
  struct Event {
    const char* name;
    int weight;
    int beside;
    bool byComputer;
    int since;
    void (*act)(T&, Machine&);
  };
  static constexpr bool kUser = true, kWorld = false;
  static constexpr int kOn = 1, kPackets = 2;

  static const std::vector<Event>& events() {
    static const std::vector<Event> table = {
        // the tax list's commands
        {"collect", 4, 2, kUser, kOn, [](T& t, Machine& m) { t.collectSubject(m, t.pick(3)); }},
        {"tick", 4, 1, kUser, kOn, [](T& t, Machine& m) { t.tick(m, true); }},
        {"untick", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.tick(m, false); }},
        {"all ticks off", 1, 1, kUser, kOn, [](T&, Machine& m) { m.list->ALLTIKs_OFF(); }},
        {"send", 3, 1, kUser, kOn, [](T& t, Machine& m) { t.send(m); }},
        {"send of the main records", 4, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 0); }},
        {"send of the corrections", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 1); }},
        {"send of the cancellations", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 2); }},
        {"inquire the current record", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.inquireOne(m); }},
        {"group inquiry", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.inquireAll(m); }},
        // the record edit dialog, the advanced edit, the gold and export editors
        {"record edit", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRecord(m); }},
        {"advanced edit: ready", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Ready); }},
        {"advanced edit: FAILED", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Failed); }},
        {"advanced edit: PENDING", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Pending); }},
        {"advanced edit: NO_ANSWER", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::NoAnswer); }},
        {"advanced edit: SUCCESS", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Success); }},
        {"advanced edit: remove", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Remove); }},
        {"advanced edit: a typed serial", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Serial); }},
        {"gold editor", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRow(m, true); }},
        {"export editor", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRow(m, false); }},
        // the window of the packets no record waits on: a user asks about one,
        // or gives up asking about one the authority never found
        {"ask about an unanswered packet", 1, 1, kUser, kPackets, [](T& t, Machine& m) { t.askPacket(m); }},
        {"retire a lost packet", 1, 1, kUser, kPackets, [](T& t, Machine& m) { t.retirePacket(m); }},
        // a tick one computer set stays through another's collection and send
        {"collect beside the other's ticks", 1, 0, kUser, kPackets, [](T& t, Machine& m) { t.collectBesideTicks(m); }},
        // the invoice window
        {"new sale", 2, 1, kUser, kOn, [](T& t, Machine& m) { t.newSale(m); }},
        {"edit a sale's amounts", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Amounts); }},
        {"edit a sale's description only", 2, 1, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Description); }},
        {"re-date a sale", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Date); }},
        {"delete a sale", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.deleteSale(m); }},
        // the goods and party windows
        {"rename a goods item", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "CName"); }},
        {"change a goods item's VAT rate", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "Tax"); }},
        {"change a goods item's tax id", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "ShenaseTAX"); }},
        {"change a buyer's national id", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXCodeMeli"); }},
        {"change a buyer's economic code", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXShenaseMeli"); }},
        {"change a buyer's postal code", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXCodePosti"); }},
        // the tax settings
        {"settings: the other taxpayer", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSettings(m, true); }},
        {"settings: another key", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSettings(m, false); }},
        // the authority
        {"the authority queues what comes", 2, 1, kWorld, kOn, [](T& t, Machine&) { t.queue(); }},
        {"the authority decides at once", 1, 1, kWorld, kOn, [](T&, Machine&) { fake->DecideAtOnce(); }},
        {"the authority accepts one queued", 2, 2, kWorld, kOn, [](T& t, Machine&) { t.decideOne(true); }},
        {"the authority refuses one queued", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.decideOne(false); }},
        {"the authority accepts its queue in any order", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.acceptQueue(); }},
        {"the authority loses the next packet", 1, 1, kWorld, kOn, [](T&, Machine&) { fake->LoseNextPacket(); }},
        {"the authority handles the next packet, then fails (502)", 1, 1, kWorld, kOn,
         [](T&, Machine&) { fake->HandleThenFail(FakeTaxAuthority::kEnqueue, 502, "<html><body>502</body></html>"); }},
        {"the authority handles the next packet, then cuts its answer", 1, 1, kWorld, kOn,
         [](T&, Machine&) { fake->HandleThenCut(FakeTaxAuthority::kEnqueue); }},
        {"the authority's next inquiry fails", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.inquiryFails(); }},
        {"the authority refuses connections", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.refuseConnections(true); }},
        {"the authority takes connections again", 2, 1, kWorld, kOn, [](T& t, Machine&) { t.refuseConnections(false); }},
        // the clock
        {"minutes go by", 2, 2, kWorld, kOn, [](T& t, Machine&) { t.advance(60 * (5 + t.pick(50))); }},
        {"hours go by", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.advance(3600 * (1 + t.pick(6))); }},
        {"a day goes by", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.advance(24 * 3600 + 60 * t.pick(180)); }},
    };
    return table;
  }

  // A row drawn by its weight (beside: as what happens between a send's
  // transactions, by another computer or the world).
  const Event& draw(bool asBeside) {
    int total = 0;
    const auto drawn = [this](const Event& e) { return e.since > 0 && e.since <= m_table; };
    for (const Event& e : events())
      if (drawn(e)) total += asBeside ? e.beside : e.weight;
    int at = pick(total);
    for (const Event& e : events()) {
      if (!drawn(e)) continue;
      at -= asBeside ? e.beside : e.weight;
      if (at < 0) return e;
    }
    return events().front();
  }
  // Runs a row: on computer m when it is a user's.
  void run(const Event& e, Machine& m) {
    note(e.byComputer ? m.name + QStringLiteral(": ") + QString::fromUtf8(e.name) : QString::fromUtf8(e.name));
    ++m_indent;
    if (e.byComputer) attempt(m, [&] { e.act(*this, m); });
    else e.act(*this, m);
    --m_indent;
  }
  void beside(Machine& sender) override { run(draw(true), other(sender)); }

  // ------------------------------------------------------------ the tax list

  static const char* subjectName(int subject) {
    static const char* const names[] = {"main records", "corrections", "cancellations"};
    return names[subject];
  }
  void collectSubject(Machine& m, int subject) {
    note(QStringLiteral("collects and lists the %1").arg(QString::fromLatin1(subjectName(subject))));
    m.list->Filter.MozoIndex = subject;
    m.list->Filter.StatusIndex = 1;
    m.list->JamAvaryFactors();
  }
  // The listed records (those this window ticked).
  QList<qint64> listed(Machine& m, bool tickedOnly = false) {
    QList<qint64> ids;
    const TADOQuery& q = m.list->ADOQMovadian;
    const int id = q.FieldIndex("ID");
    for (int r = 0; id >= 0 && r < q.RecordCount(); ++r)
      if (!tickedOnly || m.list->Ticked(q.Value(r, id).toLongLong())) ids << q.Value(r, id).toLongLong();
    return ids;
  }
  void tick(Machine& m, bool on) {
    const QList<qint64> ids = listed(m, !on);
    if (ids.isEmpty()) return note(QStringLiteral("nothing to tick"));
    const qint64 id = ids[pick(int(ids.size()))];
    note(QStringLiteral("record %1").arg(id));
    m.list->TIK_Factor(id, on);
  }
  void send(Machine& m) {
    const TMovadianResult r = m.list->SEND_SORATHESAB();
    note(QStringLiteral("sent %1, asked %2, packets asked %3 (accepted %4, refused %5, undecided %6)")
             .arg(r.Sent).arg(r.Asked).arg(r.Packets).arg(r.PacketsAccepted).arg(r.PacketsRefused)
             .arg(r.PacketsUndecided));
  }
  void sendSubject(Machine& m, int subject) {
    collectSubject(m, subject);
    QList<qint64> ticked;
    const TADOQuery& q = m.list->ADOQMovadian;
    for (int r = 0; r < q.RecordCount(); ++r)
      if (m.list->States().Of(q.Value(r, q.FieldIndex("Status")).toString()).Sendable && chance(70))
        ticked << q.Value(r, q.FieldIndex("ID")).toLongLong();
    for (qint64 id : ticked) m.list->TIK_Factor(id, true);
    QStringList names;
    for (qint64 id : ticked) names << QString::number(id);
    note(QStringLiteral("ticks %1").arg(names.join(' ')));
    send(m);
  }
  void inquireOne(Machine& m) {
    const QList<qint64> ids = listed(m);
    if (ids.isEmpty()) return note(QStringLiteral("nothing listed"));
    const qint64 id = ids[pick(int(ids.size()))];
    byHand([&] {
      const TMovadianInquiry r = m.list->ESTELAM_SORATHESAB(id);
      note(QStringLiteral("record %1: %2 -> %3%4").arg(id).arg(r.Before, r.After, r.Asked ? "" : " (not asked)"));
    });
  }
  void inquireAll(Machine& m) {
    const TMovadianResult r = m.list->ESTELAM_List();
    note(QStringLiteral("asked %1, changed %2, packets asked %3").arg(r.Asked).arg(r.Changed).arg(r.Packets));
  }
  // Computer m ticks what it lists; the other collects, or sends what it
  // ticks itself; m's ticks of the records still sendable are all there, and
  // m's send goes through each of them.
  void collectBesideTicks(Machine& m) {
    QList<qint64> mine;
    for (qint64 id : listed(m))
      if (chance(70)) {
        m.list->TIK_Factor(id, true);
        if (m.list->Ticked(id)) mine << id;
      }
    QStringList names;
    for (qint64 id : mine) names << QString::number(id);
    note(QStringLiteral("ticks %1").arg(names.join(' ')));
    Machine& o = other(m);
    const bool sends = chance(50);
    const int subject = pick(3);
    note(o.name + (sends ? QStringLiteral(": send of the ") : QStringLiteral(": collects the ")) +
         QString::fromLatin1(subjectName(subject)));
    ++m_indent;
    attempt(o, [&] {
      if (sends) sendSubject(o, subject);
      else collectSubject(o, subject);
    });
    --m_indent;
    QList<qint64> still;
    QVariantList ids(mine.cbegin(), mine.cend());
    for (const QString& id : rows("SELECT ID FROM tbl_Movadian WHERE ID = ANY(:ids::bigint[]) AND "
                                  "FUN_MOVADIAN_Sendable(Status) ORDER BY ID",
                                  {{"ids", ids}}))
      still << id.toLongLong();
    QStringList dropped;
    for (qint64 id : still)
      if (!m.list->Ticked(id)) dropped << QString::number(id);
    if (!dropped.isEmpty())
      fault("ticks", QStringLiteral("%1's ticks of %2 gone after %3's work").arg(m.name, dropped.join(' '), o.name));
    if (still.isEmpty()) return;
    m.list->ListedIDs.clear();
    send(m);
    if (m.list->ListedIDs.isEmpty()) return note(QStringLiteral("the send went no further"));
    QSet<qint64> handled;
    for (const QVariant& v : m.list->ListedIDs) handled.insert(v.toLongLong());
    QStringList passed;
    for (qint64 id : still)
      if (!handled.contains(id)) passed << QString::number(id);
    if (!passed.isEmpty())
      fault("ticks", QStringLiteral("%1's send passed over its ticks of %2").arg(m.name, passed.join(' ')));
  }

  // ------------------------------------------------------------ the unanswered packets' window

  // One of the packets the window lists, as the user picks it (0: none listed).
  qint64 anyUnansweredPacket(Machine& m) {
    const QList<TUnansweredPacket> seen = m.list->UnansweredPackets();
    return seen.isEmpty() ? 0 : seen[pick(int(seen.size()))].ID;
  }
  void askPacket(Machine& m) {
    const qint64 id = anyUnansweredPacket(m);
    if (!id) return note(QStringLiteral("no packet"));
    byHand([&] {
      const TMovadianResult r = m.list->AskPacket(id);
      note(QStringLiteral("packet %1: accepted %2, refused %3, undecided %4")
               .arg(id).arg(r.PacketsAccepted).arg(r.PacketsRefused).arg(r.PacketsUndecided));
    });
  }
  // Retired after the question, answered yes (at times no); one retired
  // already, or decided meanwhile, is refused in words the window shows.
  void retirePacket(Machine& m) {
    const qint64 id = anyUnansweredPacket(m);
    if (!id) return note(QStringLiteral("no packet"));
    const bool yes = chance(85);
    note(QStringLiteral("packet %1, %2 to the question").arg(id).arg(yes ? "yes" : "no"));
    answers.answers = {yes};
    const bool done = m.list->RetirePacket(id);
    answers.answers.clear();
    note(QStringLiteral("retired: %1").arg(value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :id", {{"id", id}})) +
         (done ? QString() : QStringLiteral(" (refused)")));
  }

  // ------------------------------------------------------------ the record dialogs

  // Any record of the company, as a user picks one in the list.
  qint64 anyRecord() {
    const QStringList ids = rows("SELECT ID FROM tbl_Movadian ORDER BY ID");
    return ids.isEmpty() ? 0 : ids[pick(int(ids.size()))].toLongLong();
  }
  // The record edit dialog: type, settlement and pattern (a sale mostly; gold
  // or export at times, whose rows the editors below then fill).
  void editRecord(Machine& m) {
    const qint64 id = anyRecord();
    if (!id) return note(QStringLiteral("no record"));
    const int kind = chance(80) ? 1 : 2, settle = chance(80) ? 1 : 2;
    const int roll = pick(10), pattern = roll < 6 ? kSale : roll < 8 ? kGold : kExport;
    note(QStringLiteral("record %1: type %2, settlement %3, pattern %4").arg(id).arg(kind).arg(settle).arg(pattern));
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_EditRecord"));
    call.Arg("iID", id, "bigint").Arg("KindSorat", kind, "integer").Arg("Olgo", pattern, "integer")
        .Arg("Tasvieh", settle, "integer").Arg("Belit_FlightKind", QVariant(), "integer").Arg("Peyman_Num", "", "text")
        .Arg("Saderat_Parvaneh", "", "text").Arg("Saderat_Gomrok", "", "text").Arg("Saderat_KotajNum", "", "text")
        .Arg("Saderat_KotajDate", "", "text").Arg("Bime_Num", "", "text").Arg("Bime_Elhagh", "", "text");
    call.Exec();
  }
  enum class Hand { Ready, Failed, Pending, NoAnswer, Success, Remove, Serial };
  // The advanced edit as the dialog confirms it: the status it showed, and
  // the reference tax id and date as shown. SUCCESS is given only to a record
  // whose packet the authority accepted (the user saw it in the portal).
  void advancedEdit(Machine& m, Hand hand) {
    const qint64 id = anyRecord();
    if (!id) return note(QStringLiteral("no record"));
    const QStringList r = rows("SELECT COALESCE(Status, '') AS S, COALESCE(Marja_TAXID, '') AS M, "
                               "COALESCE(btrim(EslahEbtal_Date), '') AS D, COALESCE(UID, '') AS U FROM tbl_Movadian "
                               "WHERE ID = :id",
                               {{"id", id}})[0].split('|');
    const QString seen = TMovadianStates::Key(r[0]);
    QString status = seen;
    QVariant serial;
    switch (hand) {
      case Hand::Ready: status = QString(); break;
      case Hand::Failed: status = QStringLiteral("FAILED"); break;
      case Hand::Pending: status = QStringLiteral("PENDING"); break;
      case Hand::NoAnswer: status = QStringLiteral("NO_ANSWER"); break;
      case Hand::Success: {
        bool there = false;
        for (const taxtest::PacketRecord& p : fake->Enqueued())
          there = there || (!r[3].isEmpty() && p.uid == r[3].toStdString() && p.state == taxtest::PacketState::Accepted);
        if (!there) return note(QStringLiteral("record %1: the authority does not hold it; not set").arg(id));
        status = QStringLiteral("SUCCESS");
        break;
      }
      case Hand::Remove: break;
      case Hand::Serial:
        // a free serial, or another record's (refused)
        serial = chance(60) ? value("SELECT FUN_MOVADIAN_LastSerial() + 1 + :k", {{"k", pick(3)}}).toLongLong()
                            : value("SELECT COALESCE(MAX(Serial), 1) FROM tbl_Movadian WHERE ID <> :id", {{"id", id}})
                                  .toLongLong();
        break;
    }
    const bool remove = hand == Hand::Remove;
    note(QStringLiteral("record %1 (%2): %3").arg(id).arg(seen, remove ? QStringLiteral("removed")
                                                                   : hand == Hand::Serial
                                                                       ? QStringLiteral("serial ") + serial.toString()
                                                                       : QStringLiteral("to '%1'").arg(status)));
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id, "bigint").Arg("sSeen", seen, "text").Arg("bRemove", remove, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", serial, "bigint").Arg("sMarja", r[1], "text")
        .Arg("sDate", remove ? QString() : r[2], "text");
    call.Exec();
    const QString said = call.Scalar().toString();
    if (!said.isEmpty()) note(QStringLiteral("said: ") + said);
  }
  // The patterns the record edit gives: a sale, gold, export.
  static constexpr int kSale = 1, kGold = 3, kExport = 7;
  // The first goods row of a record's invoice (0 when it has none).
  qint64 rowOf(qint64 id) {
    return value("SELECT COALESCE((SELECT D.ID FROM tbl_Factor_Detail AS D JOIN tbl_Movadian AS M ON M.FactorID = "
                 "D.FactorID WHERE M.ID = :id ORDER BY D.ID LIMIT 1), 0)",
                 {{"id", id}})
        .toLongLong();
  }
  // The gold or export editor of the rows window, which offers it only on a
  // record of that pattern, on the first goods row of one such record.
  void editRow(Machine& m, bool gold) {
    const QStringList ids = rows("SELECT ID FROM tbl_Movadian WHERE Olgo = :o ORDER BY ID", {{"o", gold ? kGold : kExport}});
    if (ids.isEmpty()) return note(gold ? QStringLiteral("no gold record") : QStringLiteral("no export record"));
    fillRow(m, ids[pick(int(ids.size()))].toLongLong(), gold, 1 + pick(9));
  }
  // Record id's first row gets a wage (and its parts) of 1000 n, or export
  // figures of 10 n dollars; the rial value is the row's, as the window gives it.
  void fillRow(Machine& m, qint64 id, bool gold, int n) {
    const qint64 row = rowOf(id);
    note(QStringLiteral("record %1: %2 %3").arg(id).arg(gold ? 1000 * n : 10 * n).arg(gold ? "wage" : "dollars"));
    TServerCall call(m.dm->MainADOConnection, gold ? QStringLiteral("SP_MOVADIAN_EditGold")
                                                   : QStringLiteral("SP_MOVADIAN_EditSaderat"));
    call.Arg("iID", id, "bigint").Arg("iRowID", row, "bigint");
    if (gold)
      call.Arg("Ojrat", 1000 * n, "numeric").Arg("Sod", 500, "numeric").Arg("Amalkary", 0, "numeric")
          .Arg("GoldSum", 1000 * n + 500, "numeric").Arg("TaxOjrat", 100 * n, "numeric").Arg("VAT", 10, "numeric");
    else
      call.Arg("Vazn", "1.5", "numeric").Arg("Arz", 10 * n, "numeric").Arg("ArzKind", "USD", "text")
          .Arg("ArzRate", 500000, "numeric")
          .Arg("ArzeshRiali", value("SELECT COALESCE(F.TotalRow_AfterDis, 0) FROM tbl_Factor_Detail AS D, "
                                    "FUN_SAL_MovadianFactor(D.FactorID) AS F WHERE D.ID = :r AND F.ID = D.ID",
                                    {{"r", row}}), "numeric")
          .Arg("ArzeshArzi", 10 * n, "numeric");
    call.Exec();
  }

  // ------------------------------------------------------------ the invoice window

  // A sale of a goods item of its own, to one of the two buyers.
  void newSale(Machine& m) {
    Book b;
    b.goods = QStringLiteral("EO%1").arg(m_books.size() + 1);
    b.names << QStringLiteral("کالای آزمون ") + b.goods;
    TADO().ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1, "
                                        "ShenaseTAX) VALUES (:c, :n, 1, 1, 1, 10, 0, :t)"),
                         m.dm->MainADOConnection, {{"c", b.goods}, {"n", b.names[0]}, {"t", kGoodsTaxId}});
    salestest::Header h;
    h.ht2 = chance(70) ? seeded::kPartyAli : seeded::kPartyAlpha;
    h.date = QStringLiteral("1403/02/%1").arg(1 + pick(20), 2, 10, QLatin1Char('0'));
    const QString q = QString::number(1 + pick(5));
    note(QStringLiteral("%1 of %2 to party %3 on %4").arg(q, b.goods).arg(h.ht2).arg(h.date));
    saveRows(m, h, 0, {{b.goods, q, "210000"}});
    b.party = int(h.ht2);
    takenUp(b);
    b.n = value("SELECT MAX(Factor_Num) FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = 1").toLongLong();
    b.f = factorID(b.n, 1);
    m_books.push_back(b);
    note(QStringLiteral("sale %1").arg(b.n));
  }
  void saveRows(Machine& m, const salestest::Header& h, int newEdit, const QList<salestest::Row>& list) {
    exec("DELETE FROM " + factorSql);
    putRows(*fixture, factorSql, list);
    saveOn(m.dm->MainADOConnection, h, newEdit, factorTable, dealerTable);
  }
  Book* anySale() {
    std::vector<Book*> kept;
    for (Book& b : m_books)
      if (!b.deleted) kept.push_back(&b);
    return kept.empty() ? nullptr : kept[size_t(pick(int(kept.size())))];
  }
  enum class Edit { Amounts, Description, Date };
  // Saved again from the invoice window: with another quantity, another
  // description only, or another date; the rest as the books hold it.
  void editSale(Machine& m, Edit edit) {
    Book* b = anySale();
    if (!b) return note(QStringLiteral("no sale"));
    const QStringList head = rows("SELECT Factor_Date, Hesab_T2, COALESCE(FactorComment, '') AS C FROM tbl_Factor_Header "
                                  "WHERE FactorID = :f", {{"f", b->f.toLongLong()}})[0].split('|');
    QList<salestest::Row> list;
    for (const QString& r : rows("SELECT GoodsCode, trim_scale(Tedad) AS Q, trim_scale(Price) AS P FROM tbl_Factor_Detail "
                                 "WHERE FactorID = :f ORDER BY ID", {{"f", b->f.toLongLong()}}))
      list << salestest::Row{r.section('|', 0, 0), r.section('|', 1, 1), r.section('|', 2, 2)};
    salestest::Header h;
    h.number = b->n;
    h.date = head[0].trimmed();
    h.ht2 = head[1].toLongLong();
    h.comment = head[2];
    switch (edit) {
      case Edit::Amounts: list[0].tedad = QString::number(1 + pick(9)); break;
      case Edit::Description: h.comment = QStringLiteral("شرح %1").arg(pick(1000)); break;
      case Edit::Date: h.date = QStringLiteral("1403/02/%1").arg(1 + pick(28), 2, 10, QLatin1Char('0')); break;
    }
    note(QStringLiteral("sale %1: quantity %2, %3, '%4'").arg(b->n).arg(list[0].tedad, h.date, h.comment));
    saveRows(m, h, 1, list);
    takenUp(*b);
  }
  void deleteSale(Machine& m) {
    Book* b = anySale();
    if (!b) return note(QStringLiteral("no sale"));
    note(QStringLiteral("sale %1").arg(b->n));
    deleteOnServer(m.dm->MainADOConnection, b->n);
    b->deleted = true;
  }

  // ------------------------------------------------------------ the goods, party and settings windows

  void editGoods(Machine& m, const char* column) {
    Book* b = anySale();
    if (!b) return note(QStringLiteral("no sale"));
    const QString c = QString::fromLatin1(column);
    QVariant v;
    if (c == QLatin1String("CName")) {
      v = QStringLiteral("کالای آزمون %1 نام %2").arg(b->goods).arg(b->names.size() + 1);
      b->names << v.toString();
    } else if (c == QLatin1String("Tax")) {
      v = chance(50) ? 9 : 10;
    } else {
      v = chance(50) ? QString::fromLatin1(kGoodsTaxId) : QStringLiteral("2710000138631");
    }
    note(QStringLiteral("%1 of %2: %3").arg(c, b->goods, v.toString()));
    TADO().ExecuteSQLCmd(QStringLiteral("UPDATE tbl_Goods SET %1 = :v WHERE Code = :c").arg(c), m.dm->MainADOConnection,
                         {{"v", v}, {"c", b->goods}});
    b->goodsEdited = ++m_edits;
  }
  void editParty(Machine& m, const char* column) {
    const QString c = QString::fromLatin1(column);
    const int party = c == QLatin1String("TAXShenaseMeli") || chance(50) ? seeded::kPartyAlpha : seeded::kPartyAli;
    QString v;
    if (c == QLatin1String("TAXCodeMeli")) v = chance(50) ? "0012345678" : "0023456789";
    else if (c == QLatin1String("TAXShenaseMeli")) v = chance(50) ? "10101234567" : "10101234568";
    else v = party == seeded::kPartyAli ? (chance(50) ? "1234567890" : "1234567891") : (chance(50) ? "3134567890" : "3134567891");
    note(QStringLiteral("party %1: %2 %3").arg(party).arg(c, v));
    TADO().ExecuteSQLCmd(QStringLiteral("UPDATE tbl_Second_Tafsili SET %1 = :v WHERE Code = :p").arg(c),
                         m.dm->MainADOConnection, {{"v", v}, {"p", party}});
    m_partyEdited[party] = ++m_edits;
  }
  // The settings window: the other taxpayer (registered at the authority), or
  // another key of this one (registered there in place of its old one).
  void editSettings(Machine& m, bool otherTaxpayer) {
    if (otherTaxpayer) m_taxpayer = 1 - m_taxpayer;
    else m_renewed[m_taxpayer] = !m_renewed[m_taxpayer];
    const std::string fiscal = m_taxpayer == 0 ? kFiscalId : kOtherFiscalId;
    const taxtest::RsaKeyPair& k = m_renewed[m_taxpayer] ? renewedKeys() : m_taxpayer == 0 ? *keys : otherKeys();
    note(QStringLiteral("fiscal id %1, %2 key").arg(QString::fromStdString(fiscal),
                                                    m_renewed[m_taxpayer] ? "a new" : "its first"));
    if (!otherTaxpayer) fake->RegisterTaxpayer(fiscal, k.publicPem);
    const QStringList s = rows("SELECT VerKind, OlgoDefault, TasviehDefault, COALESCE(CSR, '') AS C, COALESCE(CodeECO, '') AS E "
                               "FROM tbl_MovadianSetting ORDER BY ID LIMIT 1")[0].split('|');
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_SaveSetting"));
    call.Arg("Yekta", QString::fromStdString(fiscal), "text").Arg("VerKind", s[0].toInt(), "integer")
        .Arg("OlgoDefault", s[1].toInt(), "integer").Arg("TasviehDefault", s[2].toInt(), "integer")
        .Arg("NewKey", QString::fromStdString(k.privatePem), "text").Arg("CSR", s[3], "text")
        .Arg("CodeECO", s[4], "text");
    call.Exec();
  }

  // ------------------------------------------------------------ the authority

  void queue() {
    static const char* const answers[] = {"NOT_FOUND", "PENDING", "IN_PROGRESS"};
    const char* answer = answers[pick(3)];
    note(QStringLiteral("answering %1 while queued").arg(QString::fromLatin1(answer)));
    fake->QueueInvoices(answer);
  }
  void decideOne(bool accept) {
    const auto queued = fake->Queued();
    if (queued.empty()) return note(QStringLiteral("nothing queued"));
    const taxtest::PacketRecord& p = queued[size_t(pick(int(queued.size())))];
    note(QStringLiteral("%1 (%2)").arg(QString::fromStdString(p.uid), QString::fromStdString(p.taxid)));
    fake->Decide(p.referenceNumber, accept ? "SUCCESS" : "FAILED",
                 accept ? ordered_json::array()
                        : ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}}));
  }
  void acceptQueue() {
    // the order is drawn from the sequence's own generator
    std::mt19937 order(pickRaw());
    note(QStringLiteral("%1 packets").arg(fake->DecideShuffled(order, "SUCCESS").size()));
  }
  void inquiryFails() {
    const bool byUid = chance(70);
    note(byUid ? QStringLiteral("by uid") : QStringLiteral("by reference number"));
    fake->FailNext(byUid ? FakeTaxAuthority::kByUid : FakeTaxAuthority::kByRef, 500, "<html><body>500</body></html>");
  }
  void refuseConnections(bool refuse) {
    if (refuse == m_refusing) return note(QStringLiteral("as it was"));
    if (refuse) fake->RefuseConnections();
    else fake->Reopen();
    m_refusing = refuse;
  }

  // ------------------------------------------------------------ a sequence

  // The authority answers everything (what it was to do wrong and has not
  // done yet is forgotten), and the bookkeeper, a day at a time, sends every
  // record that may be sent and asks about the rest; a record still waiting
  // once nothing is left at the authority lost its packet and is let go by
  // hand, as its way out says.
  void settle() {
    note(QStringLiteral("settle"));
    m_settling = true;
    ++m_indent;
    fake->ForgetFaults();
    if (m_refusing) fake->Reopen();
    m_refusing = false;
    fake->DecideAtOnce();
    Machine& a = m_a;
    for (int round = 0; round < 8; ++round) {
      advance(25 * 3600);
      // what the program says a gold or export record lacks, the bookkeeper fills in
      for (const QString& r : rows("SELECT M.ID, M.Olgo FROM tbl_Movadian AS M JOIN tbl_Factor_Detail AS D "
                                   "ON D.FactorID = M.FactorID WHERE FUN_MOVADIAN_Sendable(M.Status) AND "
                                   "((M.Olgo = :g AND COALESCE(D.GOLD_Sum, 0) = 0) OR (M.Olgo = :e AND "
                                   "(COALESCE(D.SADERAT_Arz, 0) = 0 OR COALESCE(D.SADERAT_ArzeshRiali, 0) = 0))) "
                                   "GROUP BY M.ID, M.Olgo ORDER BY M.ID",
                                   {{"g", kGold}, {"e", kExport}}))
        attempt(a, [&] { fillRow(a, r.section('|', 0, 0).toLongLong(), r.section('|', 1).toInt() == kGold, 1); });
      for (int subject = 0; subject < 3; ++subject)
        attempt(a, [&] {
          collectSubject(a, subject);
          const TADOQuery& q = a.list->ADOQMovadian;
          bool any = false;
          for (int r = 0; r < q.RecordCount(); ++r)
            if (a.list->States().Of(q.Value(r, q.FieldIndex("Status")).toString()).Sendable) {
              a.list->TIK_Factor(q.Value(r, q.FieldIndex("ID")).toLongLong(), true);
              any = true;
            }
          if (any) send(a);
        });
      fake->DecideAll("SUCCESS");
      attempt(a, [&] { inquireAll(a); });
      // a retired packet is asked about only by hand: the bookkeeper does, and its answer counts
      for (const QString& p : rows("SELECT ID FROM tbl_MovadianPacket WHERE Retired = 1 AND Decision IS NULL ORDER BY ID"))
        attempt(a, [&] {
          byHand([&] {
            const TMovadianResult r = a.list->AskPacket(p.toLongLong());
            note(QStringLiteral("retired packet %1 asked: accepted %2, refused %3").arg(p).arg(r.PacketsAccepted)
                     .arg(r.PacketsRefused));
          });
        });
      checkStep();
      if (!fake->Queued().empty()) continue;
      const QStringList waiting =
          rows("SELECT ID, COALESCE(Status, '') AS S FROM tbl_Movadian WHERE FUN_MOVADIAN_AwaitsAnswer(Status) ORDER BY ID");
      if (waiting.isEmpty() && rows("SELECT ID FROM tbl_Movadian WHERE FUN_MOVADIAN_Sendable(Status)").isEmpty()) {
        --m_indent;
        return;
      }
      for (const QString& w : waiting) {
        note(QStringLiteral("record %1 (%2) let go by hand").arg(w.section('|', 0, 0), w.section('|', 1)));
        attempt(a, [&] {
          setStatusByHand(a.dm->MainADOConnection, w.section('|', 0, 0).toLongLong(), w.section('|', 1), "FAILED");
        });
      }
    }
    --m_indent;
    fault("unsettled", QStringLiteral("the records did not settle"));
  }

  // Steps 1..steps of seed (those in `only` when it is not empty).
  void sequence(quint32 seed, int steps, const QSet<int>& only) {
    const auto reseed = [&](int step) {
      std::seed_seq s{seed, quint32(step)};
      m_rng.seed(s);
    };
    reseed(0);
    note(QStringLiteral("0. the books' first sales"));
    ++m_indent;
    for (int i = 0; i < 3; ++i) attempt(m_a, [&] { newSale(m_a); });
    --m_indent;
    for (int step = 1; step <= steps; ++step) {
      if (!only.isEmpty() && !only.contains(step)) continue;
      reseed(step);
      const Event& e = draw(false);
      Machine& m = chance(50) ? m_a : m_b;
      note(QStringLiteral("%1.").arg(step));
      ++m_indent;
      run(e, m);
      --m_indent;
      if (m_paused) note(QStringLiteral("  (pauses %1 ms)").arg(m_paused));
      m_paused = 0;
      checkStep();
    }
    for (Machine* m : {&m_a, &m_b})
      if (m->dropped) reconnect(*m, false);
    checkWaysOut();
    settle();
    checkStep();
    checkTheAuthorityHoldsTheBooks();
  }

  int m_taxpayer = 0;
  bool m_renewed[2] = {false, false};
  int m_table = kTable;  // the table the sequence draws from
};

TEST_P(EventOrdersTest, TheAuthorityEndsHoldingTheBooks) {
  const OrdersRun given = GetParam();
  QSet<int> only;
  const QString onlyText =
      *given.only ? QString::fromLatin1(given.only) : qEnvironmentVariable("KELVARO_TAX_ONLY");
  for (const QString& s : onlyText.split(',', Qt::SkipEmptyParts)) only.insert(s.trimmed().toInt());
  m_table = given.table;
  sequence(given.seed, given.steps, only);
  QStringList env;
  if (!onlyText.isEmpty()) env << QStringLiteral("KELVARO_TAX_ONLY=") + onlyText;
  if (given.table != kTable) env << QStringLiteral("KELVARO_TAX_TABLE=%1").arg(given.table);
  if (!m_faults.isEmpty()) ADD_FAILURE() << report(given.seed, given.steps, env.join(' ')).toStdString();
  // KELVARO_TAX_SHOW: what a sequence did, also when it holds
  else if (qEnvironmentVariableIsSet("KELVARO_TAX_SHOW")) std::cout << report(given.seed, given.steps, env.join(' ')).toStdString();
}

std::string runName(const testing::TestParamInfo<OrdersRun>& info) {
  std::string only = info.param.only;
  std::replace(only.begin(), only.end(), ',', '_');
  return "seed_" + std::to_string(info.param.seed) + "_steps_" + std::to_string(info.param.steps) +
         (only.empty() ? std::string() : "_only_" + only) +
         (info.param.table == kTable ? std::string() : "_table_" + std::to_string(info.param.table));
}

// Sequences that show a fault of the code not mended yet, each cut to the
// fewest steps that still show it: not run by the suite until it is mended,
// then moved to fixedRuns(). Run them with
//   taxsubmit_tests --gtest_also_run_disabled_tests --gtest_filter='DISABLED_Open/*'
std::vector<OrdersRun> openRuns() {
  return {};
}

INSTANTIATE_TEST_SUITE_P(Fixed, EventOrdersTest, testing::ValuesIn(fixedRuns()), runName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Open, EventOrdersTest, testing::ValuesIn(openRuns()), runName);
INSTANTIATE_TEST_SUITE_P(Range, EventOrdersTest, testing::ValuesIn(rangeRuns()), runName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EventOrdersTest);

}  // namespace
