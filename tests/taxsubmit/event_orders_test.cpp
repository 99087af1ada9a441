// Whatever order events come in, the authority ends up holding what the books
// say: seeded random sequences of what two computers do (collect, send, ask,
// let a record go by hand, edit and delete an invoice, some of it at the same
// moment) and of what the authority does (keeps packets in its queue and
// decides them in any order, loses one, answers an error page after taking
// it, cuts its answer, answers late, refuses connections, holds a request
// past the program's time-out). Once the authority has answered everything
// and the bookkeeper has sent what is left, every sale in the books has one
// main packet at the authority, net of cancellations, with the books'
// amounts after its corrections; a deleted sale has none; and every record
// that still waits has its way out.
//
// The suite runs a few short sequences (KELVARO_TAX_ORDERS, KELVARO_TAX_STEPS
// and KELVARO_TAX_SEED choose others); a longer run, beyond the suite's time
// limit, on a test server of its own:
//   tests/taxsubmit/event-orders 40 40
// and one failing sequence again (the seed it printed, run alone):
//   tests/taxsubmit/event-orders 1 40 <seed>
#include <QUuid>
#include <random>
#include <thread>

#include "PacketsFixture.h"
#include "TMovadianEngine.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

int fromEnv(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

class EventOrdersTest : public PacketsTest {
 protected:
  void SetUp() override {
    PacketsTest::SetUp();
    if (HasFatalFailure()) return;
    second = std::make_unique<TDMMain>();
    second->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
    ASSERT_TRUE(second->ConnectCompany(database->name()));
    second->sFinancialYear_Code = dm->sFinancialYear_Code;
    // a request past this is given up: what the authority keeps longer
    // reaches it without an answer
    ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));
  }
  void TearDown() override {
    fake->StopHolding();
    fake->Reopen();
    fake->ForgetFaults();
    fake->DecideAtOnce();
    second.reset();
    PacketsTest::TearDown();
  }

  // One computer: its data module and the list it works on.
  struct Computer {
    TDMMain* dm;
    std::unique_ptr<TMovadian_ListFactors> list;
  };

  std::mt19937 rng;
  QStringList log;  // what the sequence did, step by step, said when it fails
  std::vector<Sale> sales;
  std::vector<bool> deleted;

  int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
  bool chance(int percent) { return pick(100) < percent; }

  // Records of this sequence's sales (and the cancellations of their packets).
  QStringList records(const QString& where = QString()) {
    QVariantList nums;
    for (const Sale& s : sales) nums << s.n;
    return rows("SELECT M.ID, COALESCE(M.Status, ''), M.Mozo FROM tbl_Movadian AS M "
                "WHERE M.YearCode = 1 AND M.Factor_Num = ANY(:n::bigint[]) " +
                    where + " ORDER BY M.ID",
                {{"n", nums}});
  }

  // What the authority does before the next step.
  void authorityTurn() {
    switch (pick(12)) {
      case 0: fake->QueueInvoices(std::vector<std::string>{"NOT_FOUND", "PENDING", "IN_PROGRESS"}[pick(3)]); log << "queue"; break;
      case 1: fake->DecideAtOnce(); log << "decide at once"; break;
      case 2:
      case 3: {
        const auto queued = fake->Queued();
        if (queued.empty()) break;
        const auto& p = queued[pick(int(queued.size()))];
        const bool accept = chance(75);
        fake->Decide(p.referenceNumber, accept ? "SUCCESS" : "FAILED",
                     accept ? ordered_json::array()
                            : ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}}));
        log << QStringLiteral("decide %1 %2").arg(QString::fromStdString(p.referenceNumber), accept ? "SUCCESS" : "FAILED");
        break;
      }
      case 4: fake->DecideShuffled(rng, "SUCCESS"); log << "accept the queue in any order"; break;
      case 5: fake->LoseNextPacket(); log << "lose the next"; break;
      case 6: fake->HandleThenFail(FakeTaxAuthority::kEnqueue, 502, "<html><body>502</body></html>"); log << "fail after"; break;
      case 7: fake->HandleThenCut(FakeTaxAuthority::kEnqueue); log << "cut"; break;
      case 8: fake->HandleThenDelay(FakeTaxAuthority::kEnqueue, 1500); log << "late"; break;
      case 9: fake->FailNext(FakeTaxAuthority::kByUid, 500, "<html><body>500</body></html>"); log << "inquiry fails"; break;
      default: break;
    }
  }

  // What one computer does. `other` true: on a thread, beside this one's
  // step, through the engine alone (no window).
  void computerTurn(Computer& c) {
    TMovadian_ListFactors& list = *c.list;
    switch (pick(9)) {
      case 0:
        list.InsertFactorsIN_Movadian();
        log << "collect";
        break;
      case 1:
      case 2: {
        const int subject = pick(3);
        collect(list, subject);
        int ticked = 0;
        for (int r = 0; r < list.ADOQMovadian.RecordCount(); ++r) {
          const qint64 id = list.ADOQMovadian.Value(r, list.ADOQMovadian.FieldIndex("ID")).toLongLong();
          if (chance(70)) {
            list.TIK_Factor(id, true);
            ++ticked;
          }
        }
        const bool refuse = chance(10), hold = chance(15);
        if (refuse) fake->RefuseConnections();
        if (hold) fake->Hold(FakeTaxAuthority::kEnqueue);
        log << QStringLiteral("send subject %1, %2 ticked%3%4").arg(subject + 1).arg(ticked)
                   .arg(refuse ? ", connections refused" : "").arg(hold ? ", held" : "");
        runRefusable([&] { list.SEND_SORATHESAB(); });
        if (refuse) fake->Reopen();
        if (hold) fake->StopHolding();
        break;
      }
      case 3:
        log << "group inquiry";
        runRefusable([&] { list.ESTELAM_List(); });
        break;
      case 4: {
        const QStringList all = records();
        if (all.isEmpty()) break;
        const QString id = all[pick(int(all.size()))].section('|', 0, 0);
        log << "inquire " + id;
        runRefusable([&] { list.ESTELAM_SORATHESAB(id.toLongLong()); });
        break;
      }
      case 5:
        letGoOne(c.dm->MainADOConnection);
        break;
      case 6:
        editOne(c.dm->MainADOConnection);
        break;
      case 7:
        deleteOne(c.dm->MainADOConnection);
        break;
      default:
        besideASend(c);
        break;
    }
  }

  // A refusal the user reads (another computer's send, a lock both wanted) is
  // part of the game; anything else fails the test.
  void runRefusable(const std::function<void()>& work) {
    try {
      work();
    } catch (const EDatabaseError& e) {
      if (!DbErrors::isRefusal(e) && e.sqlState() != "55P03" && e.sqlState() != "55000") throw;
      log << "  refused: " + e.message();
    }
  }

  // The advanced edit letting a record that may be at the authority go:
  // removed or set to FAILED. Refused while another computer holds it, and
  // when it changed since it was read.
  void letGoOne(TADOConnection& conn) {
    const QStringList all = records("AND (FUN_MOVADIAN_AwaitsAnswer(M.Status) OR FUN_MOVADIAN_Accepted(M.Status))");
    if (all.isEmpty()) return;
    const QStringList r = all[pick(int(all.size()))].split('|');
    const bool remove = chance(40);
    log << QStringLiteral("let %1 go (%2)").arg(r[0], remove ? "removed" : "FAILED");
    try {
      TServerCall call(conn, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
      call.Arg("iID", r[0].toLongLong(), "bigint").Arg("sSeen", r[1], "text").Arg("bRemove", remove, "boolean")
          .Arg("sStatus", remove ? r[1] : QStringLiteral("FAILED"), "text").Arg("iSerial", QVariant(), "bigint")
          .Arg("sMarja", value("SELECT COALESCE(Marja_TAXID, '') FROM tbl_Movadian WHERE ID = :id",
                               {{"id", r[0].toLongLong()}}), "text")
          .Arg("sDate", "", "text");
      call.Exec();
    } catch (const EDatabaseError& e) {
      log << "  refused: " + e.message();
    }
  }

  // An invoice of the sequence saved with another quantity, on the server as
  // the invoice window saves it; refused while its answer is awaited.
  void editOne(TADOConnection& conn) {
    const int i = pick(int(sales.size()));
    if (deleted[size_t(i)]) return;
    const QString q = QString::number(1 + pick(9));
    log << QStringLiteral("edit sale %1 to %2").arg(sales[size_t(i)].n).arg(q);
    // on the fixture's connection: the program's may be sending on a thread
    exec("DELETE FROM " + factorSql);
    putRows(*fixture, factorSql, {{sales[size_t(i)].goods, q, "210000", "0", QString::number(q.toLongLong() * 21000)}});
    salestest::Header h;
    h.number = sales[size_t(i)].n;
    h.ht2 = seeded::kPartyAli;
    try {
      saveOn(conn, h, 1, factorTable, dealerTable);
    } catch (const EDatabaseError& e) {
      log << "  refused: " + e.message();
    }
  }

  void deleteOne(TADOConnection& conn) {
    const int i = pick(int(sales.size()));
    if (deleted[size_t(i)]) return;
    log << QStringLiteral("delete sale %1").arg(sales[size_t(i)].n);
    try {
      deleteOnServer(conn, sales[size_t(i)].n);
      deleted[size_t(i)] = true;
    } catch (const EDatabaseError& e) {
      log << "  refused: " + e.message();
    }
  }

  // The other computer sends through its engine on a thread while this one
  // edits, deletes, lets a record go or collects.
  void besideASend(Computer& c) {
    Computer& o = &c == &a ? b : a;
    QList<qint64> ticked;
    for (const QString& r : records("AND FUN_MOVADIAN_Sendable(M.Status)"))
      if (chance(70)) ticked << r.section('|', 0, 0).toLongLong();
    exec("UPDATE tbl_Movadian SET TIK = 1 WHERE ID = ANY(:ids::bigint[])", {{"ids", QVariantList(ticked.begin(), ticked.end())}});
    const bool hold = chance(40);
    if (hold) fake->Hold(FakeTaxAuthority::kEnqueue);
    log << QStringLiteral("beside a send of %1 records%2:").arg(ticked.size()).arg(hold ? " (held)" : "");
    QString failure;
    std::jthread sending([&] {  // joined whatever the steps beside it throw
      try {
        TMovadianEngine engine(o.dm->MainADOConnection, o.list->States(), 1);
        TTaxCredentials cred;
        o.list->GET_MovadianSETTING(cred.Yekta, cred.PrivateKey, cred.SellerCode);
        engine.Send(ticked, cred);
      } catch (const Exception& e) {
        if (!DbErrors::isRefusal(e)) failure = e.message();
      }
    });
    QThread::msleep(ulong(50 + pick(400)));
    switch (pick(4)) {
      case 0: letGoOne(c.dm->MainADOConnection); break;
      case 1: editOne(c.dm->MainADOConnection); break;
      case 2: deleteOne(c.dm->MainADOConnection); break;
      default: {
        TServerCall call(c.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_InsertFactors"));
        call.Arg("Olgo", 1, "integer").Arg("Tasvieh", 1, "integer").Arg("iYearCode", 1, "integer");
        runRefusable([&] { call.Exec(); });
        log << "  collect";
      }
    }
    if (hold) fake->StopHolding();
    sending.join();
    EXPECT_EQ(failure, QString()) << log.join('\n').toStdString();
  }

  // Every record that waits for its answer has its way out: the advanced
  // edit lets it go (tried, and taken back).
  void expectAWayOutOfEveryWait() {
    for (const QString& r : records("AND FUN_MOVADIAN_AwaitsAnswer(M.Status)")) {
      const QStringList f = r.split('|');
      TTransaction t(*fixture);
      try {
        setStatusByHand(*fixture, f[0].toLongLong(), f[1], "FAILED");
      } catch (const EDatabaseError& e) {
        ADD_FAILURE() << "record " << f[0].toStdString() << " (" << f[1].toStdString()
                      << ") cannot be let go: " << e.message().toStdString();
      }
    }
  }

  // Once nothing is kept from the authority: every sale in the books has one
  // main packet there with the books' amounts, a deleted one none, and
  // nothing waits without a way out.
  void expectTheAuthorityHoldsTheBooks() {
    for (size_t i = 0; i < sales.size(); ++i) {
      SCOPED_TRACE(QStringLiteral("sale %1%2").arg(sales[i].n).arg(deleted[i] ? " (deleted)" : "").toStdString());
      if (deleted[i]) EXPECT_TRUE(held(sales[i]).empty()) << fake->HoldingsText();
      else expectHeldAsBooks(sales[i]);
    }
    EXPECT_EQ(records("AND NOT FUN_MOVADIAN_Accepted(M.Status)"), QStringList());
  }

  Computer a, b;
  std::unique_ptr<TDMMain> second;
};

TEST_F(EventOrdersTest, WhateverTheOrderOfEventsTheAuthorityEndsHoldingTheBooks) {
  const int orders = fromEnv("KELVARO_TAX_ORDERS", 3);
  const int steps = fromEnv("KELVARO_TAX_STEPS", 18);
  const quint32 first = quint32(fromEnv("KELVARO_TAX_SEED", int(std::random_device()() & 0x7fffffff)));
  a = {dm.get(), std::make_unique<TMovadian_ListFactors>(nullptr, dm.get())};
  b = {second.get(), std::make_unique<TMovadian_ListFactors>(nullptr, second.get())};
  for (int o = 0; o < orders && !HasFailure(); ++o) {
    const quint32 seed = first + quint32(o);
    SCOPED_TRACE(QStringLiteral("seed %1: KELVARO_TAX_SEED=%1 KELVARO_TAX_ORDERS=1").arg(seed).toStdString());
    rng.seed(seed);
    log.clear();
    sales.clear();
    deleted.clear();
    fake->EnforceRules(true);
    for (int i = 0; i < 3; ++i) {
      sales.push_back(sale(QStringLiteral("1403/02/0%1").arg(1 + i), QString::number(1 + pick(5))));
      deleted.push_back(false);
    }
    for (int s = 0; s < steps && !HasFailure(); ++s) {
      authorityTurn();
      computerTurn(chance(50) ? a : b);
    }
    expectAWayOutOfEveryWait();
    // the authority answers everything (what it was to do wrong and has not
    // done yet is forgotten), and the bookkeeper sends what is left
    log << "settle";
    fake->StopHolding();
    fake->Reopen();
    fake->ForgetFaults();
    ASSERT_NO_FATAL_FAILURE(settle(*a.list)) << log.join('\n').toStdString();
    expectTheAuthorityHoldsTheBooks();
    if (HasFailure()) {
      QStringList packets;
      for (const taxtest::PacketRecord& p : fake->Enqueued())
        packets << QStringLiteral("%1 %2 ins %3 ref %4 %5 %6")
                       .arg(QString::fromStdString(p.uid), QString::fromStdString(p.taxid))
                       .arg(p.subject)
                       .arg(QString::fromStdString(p.irtaxid), QString::fromLatin1(taxtest::StateName(p.state)),
                            QString::fromStdString(p.errors.dump()));
      ADD_FAILURE() << "steps:\n"
                    << log.join('\n').toStdString() << "\nrecords:\n"
                    << rows("SELECT M.ID, M.Mozo, M.Status, M.FactorID, M.Factor_Num, M.Serial, M.TAXID, M.Marja_TAXID, "
                            "M.UID, M.Error FROM tbl_Movadian AS M ORDER BY M.ID")
                           .join('\n').toStdString()
                    << "\npackets:\n"
                    << rows("SELECT ID, MovadianID, FactorID, Mozo, Serial, TAXID, Marja_TAXID, UID, Decision, LetGo, "
                            "Answer, SentSeq, DecidedSeq FROM tbl_MovadianPacket ORDER BY ID")
                           .join('\n').toStdString()
                    << "\nat the authority:\n"
                    << packets.join('\n').toStdString() << "\nheld:\n" << fake->HoldingsText();
    }
    fake->DecideAtOnce();
  }
}

}  // namespace
