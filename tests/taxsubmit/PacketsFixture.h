#pragma once
// What the tests of the packets the authority may hold share: sales of goods
// items of their own (the authority's holding of a sale is found by its
// item's name), what the authority holds of a sale against the books, and
// what a bookkeeper does until the authority has answered everything.
#include <QUuid>
#include <algorithm>

#include "TaxSubmitFixture.h"

namespace taxsubmittest {

class PacketsTest : public TaxSubmitTest {
 protected:
  void SetUp() override {
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    // the authority's own rules: a tax id once, a correction or cancellation
    // only of a main packet it holds
    fake->EnforceRules(true);
  }

  // A sale of a goods item of its own (the authority's holding is found by
  // the item's name): its number, invoice and the item.
  struct Sale {
    qint64 n;
    QString f, goods, name;
  };
  Sale sale(const QString& date = QStringLiteral("1403/02/01"), const QString& quantity = QStringLiteral("2")) {
    Sale s;
    s.goods = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    s.name = QStringLiteral("کالای آزمون ") + s.goods;
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1, ShenaseTAX) "
         "VALUES (:c, :n, 1, 1, 1, 10, 0, :t)",
         {{"c", s.goods}, {"n", s.name}, {"t", kGoodsTaxId}});
    s.n = saleTo(seeded::kPartyAli, date, {{s.goods, quantity, "210000", "0", "42000"}});
    s.f = factorID(s.n, 1);
    return s;
  }
  // What the authority would take the program to task for since `from` of them were counted.
  static std::string objections(size_t from = 0) {
    std::string all;
    const auto o = fake->Objections();
    for (size_t i = from; i < o.size(); ++i) all += o[i] + "\n";
    return all;
  }
  // The first packet record id went in, and the packet under tax id taxid.
  qint64 packetOf(const QString& id) {
    return value("SELECT min(ID) FROM tbl_MovadianPacket WHERE MovadianID = :m", {{"m", id.toLongLong()}}).toLongLong();
  }
  qint64 packetUnder(const QString& taxid) {
    return value("SELECT ID FROM tbl_MovadianPacket WHERE TAXID = :t", {{"t", taxid}}).toLongLong();
  }
  // Sale s's main record collected, ticked and sent: the record.
  QString sendMain(TMovadian_ListFactors& c, const Sale& s) {
    collect(c);
    const QString main = record(s.f);
    c.TIK_Factor(main.toLongLong(), true);
    c.SEND_SORATHESAB();
    return main;
  }
  // Sale s sent and accepted: its main record.
  QString sentAndAccepted(TMovadian_ListFactors& c, const Sale& s) {
    const QString main = sendMain(c, s);
    EXPECT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
    return main;
  }
  // What the authority was sent of one sale twice: its main, sent while the
  // authority queued it, let go, the sale re-dated to `date` and the main
  // sent again (that packet lost when `lose`), under another tax id.
  struct SentTwice {
    QString main, first, second;
  };
  SentTwice sentTwice(TMovadian_ListFactors& c, const Sale& s, const QString& date, bool lose) {
    SentTwice t;
    fake->QueueInvoices("PENDING");
    t.main = sendMain(c, s);
    EXPECT_EQ(field(t.main, "Status"), "PENDING");
    t.first = field(t.main, "TAXID");
    letGo(c, t.main, false);
    edit(s, "2", date);
    if (lose) fake->LoseNextPacket();
    sendMain(c, s);
    t.second = field(t.main, "TAXID");
    return t;
  }
  // A record that was never sent (its state shown empty) removed by hand in
  // the advanced edit: what the removal said.
  QString removeNeverSent(const QString& id) { return removeByHand(id, QString()); }
  // A record seen in state `seen` removed by hand in the advanced edit: what
  // the removal said.
  QString removeByHand(const QString& id, const QString& seen) {
    TServerCall removal(*fixture, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    removal.Arg("iID", id.toLongLong(), "bigint").Arg("sSeen", seen, "text").Arg("bRemove", true, "boolean")
        .Arg("sStatus", "", "text").Arg("iSerial", QVariant(), "bigint").Arg("sMarja", field(id, "Marja_TAXID"), "text")
        .Arg("sDate", "", "text");
    removal.Exec();
    return removal.Scalar().toString();
  }
  // How many corrections sale s has.
  int corrections(const Sale& s) {
    return value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2", {{"f", s.f.toLongLong()}})
        .toInt();
  }
  // How many corrections the authority was sent since its log was cleared.
  static long correctionsSent() {
    const auto sent = fake->Log(taxtest::FakeTaxAuthority::kEnqueue);
    return std::count_if(sent.begin(), sent.end(),
                         [](const taxtest::LoggedRequest& q) { return q.invoice.at("header").at("ins") == 2; });
  }
  // The sale saved again with another quantity (and its tax).
  void edit(const Sale& s, const QString& quantity, const QString& date = QStringLiteral("1403/02/01")) {
    put({{s.goods, quantity, "210000", "0", QString::number(quantity.toLongLong() * 21000)}});
    salestest::Header h;
    h.number = s.n;
    h.ht2 = seeded::kPartyAli;
    h.date = date;
    save(h, 1);
  }
  // What the authority holds of the sale: its main packets not cancelled, each as it now stands.
  std::vector<taxtest::ordered_json> held(const Sale& s) {
    std::vector<taxtest::ordered_json> out;
    for (const taxtest::Holding& h : fake->Holdings())
      for (const auto& row : h.invoice.at("body"))
        if (row.value("sstt", "") == s.name.toStdString()) {
          out.push_back(h.invoice);
          break;
        }
    return out;
  }
  // The one packet the authority holds of a sale in the books carries the
  // books' quantity and amounts.
  void expectHeldAsBooks(const Sale& s) {
    const auto h = held(s);
    ASSERT_EQ(h.size(), 1u) << fake->HoldingsText();
    const QStringList books = rows(
        "SELECT trim_scale(D.Tedad)::text AS Q, trim_scale(trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0))::text AS A, "
        "trim_scale(COALESCE(D.TAXGoods, 0))::text AS T FROM tbl_Factor_Detail AS D WHERE D.FactorID = :f",
        {{"f", s.f.toLongLong()}});
    ASSERT_EQ(books.size(), 1);
    const QStringList b = books[0].split('|');
    const auto num = [](const taxtest::ordered_json& v) { return QString::number(v.get<double>(), 'f', 0); };
    EXPECT_EQ(num(h[0].at("body")[0].at("am")), b[0]);
    EXPECT_EQ(num(h[0].at("header").at("tadis")), b[1]);
    EXPECT_EQ(num(h[0].at("header").at("tvam")), b[2]);
  }
  // What a bookkeeper does until the authority has answered everything:
  // collects, ticks and sends every record that may be sent, of every
  // subject, and asks about every packet; the authority accepts what it holds
  // in its queue. A record still waiting once nothing is left at the
  // authority lost its packet: it is let go by hand and sent again.
  void settle(TMovadian_ListFactors& c) {
    for (int round = 0; round < 6; ++round) {
      for (int subject = 0; subject < 3; ++subject) {
        collect(c, subject);
        bool any = false;
        for (int r = 0; r < c.ADOQMovadian.RecordCount(); ++r) {
          const qint64 id = c.ADOQMovadian.Value(r, c.ADOQMovadian.FieldIndex("ID")).toLongLong();
          if (c.States().Of(field(QString::number(id), "Status")).Sendable) {
            c.TIK_Factor(id, true);
            any = true;
          }
        }
        if (any) c.SEND_SORATHESAB();
      }
      fake->DecideAll("SUCCESS");
      c.ESTELAM_List();
      if (!fake->Queued().empty()) continue;
      const QStringList waiting = rows(
          "SELECT M.ID, M.Status FROM tbl_Movadian AS M WHERE FUN_MOVADIAN_AwaitsAnswer(M.Status) ORDER BY M.ID");
      const QStringList ready = rows("SELECT M.ID FROM tbl_Movadian AS M WHERE FUN_MOVADIAN_Sendable(M.Status)");
      if (waiting.isEmpty() && ready.isEmpty()) return;
      for (const QString& w : waiting) setStatusByHand(*fixture, w.section('|', 0, 0).toLongLong(),
                                                      w.section('|', 1), "FAILED");
    }
    ADD_FAILURE() << "the records did not settle:\n"
                  << rows("SELECT M.ID, M.Mozo, M.Status, M.FactorID, M.Serial, M.TAXID, M.Marja_TAXID, M.Error "
                          "FROM tbl_Movadian AS M WHERE NOT FUN_MOVADIAN_Accepted(M.Status) ORDER BY M.ID")
                         .join('\n').toStdString();
  }
  // The bookkeeper settles everything (settle): the authority objects to
  // nothing since `before` of its objections and ends holding the books.
  void expectSettledAsBooks(TMovadian_ListFactors& c, const Sale& s, size_t before) {
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(objections(before), "");
    expectHeldAsBooks(s);
  }
  // Sends sale f's main record while the authority holds the request past the
  // program's time-out, then lets it into its queue, where the authority does
  // not know it yet: the record waits without an answer. Its id.
  QString sendIntoTheQueue(TMovadian_ListFactors& c, const QString& f) {
    fake->QueueInvoices("NOT_FOUND");
    const QString id = sendUnanswered(c, f);
    const size_t queued = fake->Queued().size();
    fake->StopHolding();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->Queued().size() == queued + 1; }, 5000));
    return id;
  }
  // The program stopping at a point between the engine's transactions.
  struct ProgramStopped {};
  // Sends the ticked records of the list; the program stops at the first
  // `step` of the send (whatever it holds of its session let go).
  void sendStoppingAt(TMovadian_ListFactors& c, TMovadianEngine::Step step) {
    c.Between = [step](TMovadianEngine::Step s, qint64) {
      if (s == step) throw ProgramStopped{};
    };
    try {
      c.SEND_SORATHESAB();
      ADD_FAILURE() << "the send never came to the point where the program stops";
    } catch (const ProgramStopped&) {
    }
    c.Between = nullptr;
  }
  // Whether the authority was asked about the packet with this uid since its log was cleared.
  static bool askedAbout(const QString& uid) {
    const auto log = fake->Log(taxtest::FakeTaxAuthority::kByUid);
    return std::any_of(log.begin(), log.end(), [&](const taxtest::LoggedRequest& q) {
      return q.body.find(uid.toStdString()) != std::string::npos;
    });
  }
};

}  // namespace taxsubmittest
