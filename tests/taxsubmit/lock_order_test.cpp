// Every tax function takes its locks in one order (the invoices concerned,
// then their records and those given, in ID order, then the packets, the
// serial last), so two computers never wait for each other in a circle.
#include <atomic>
#include <thread>

#include "PacketsFixture.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;

class LockOrderTest : public PacketsTest {
 protected:
  // How many sessions of the company database stand waiting for a lock.
  int waiting() {
    value("SELECT pg_stat_clear_snapshot()");
    return value("SELECT count(*) FROM pg_stat_activity WHERE datname = :d AND wait_event_type = 'Lock'",
                 {{"d", database->name()}})
        .toInt();
  }
  void waitFor(int sessions) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waiting() < sessions && std::chrono::steady_clock::now() < deadline) QThread::msleep(20);
  }
  // Runs work on a connection of its own on a thread; what it raised, "" when it went through.
  std::thread computer(const std::function<void(TADOConnection&)>& work, QString& error) {
    return std::thread([this, work, &error] {
      TADOConnection conn;
      if (!conn.open(testsupport::TestServer::get().params(database->name()))) {
        error = "no connection";
        return;
      }
      try {
        TTransaction t(conn);
        work(conn);
        t.Commit();
      } catch (const EDatabaseError& e) {
        error = e.sqlState() + " " + e.message();
      } catch (const Exception& e) {
        error = e.message();
      }
    });
  }
};

// A cancellation record that names no invoice (that of a second main packet
// the authority accepted) removed by hand on one computer, while another
// stores the answer about its packet: the removal holds the invoice it
// concerns and its records before the record itself, as the answer does.
// Both wait their turn behind a third that holds the record; neither is
// stopped by the server for a circle.
TEST_F(LockOrderTest, RemovingARecordThatNamesNoInvoiceBesideItsAnswerNeverDeadlocks) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString main = sendMain(c, s);
  ASSERT_EQ(field(main, "Status"), "SUCCESS");
  // a second main packet of the invoice, accepted: its cancellation, sent without an answer
  exec("INSERT INTO tbl_MovadianPacket (FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, Olgo, Mozo, Serial, "
       "TAXID, UID, Decision, DecidedSeq, SentSeq) SELECT FactorID, YearCode, Factor_Date, Factor_Num, KindSorat, "
       "Olgo, 1, 990001, 'A11216ZZZZZ0000099001X', 'uid-extra', 'S', nextval('seq_MovadianEvent'), "
       "nextval('seq_MovadianEvent') FROM tbl_Movadian WHERE ID = :m",
       {{"m", main.toLongLong()}});
  exec("INSERT INTO tbl_Movadian (YearCode, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo, Tasvieh, TIK, "
       "Status, UID) VALUES (1, :n, 3, 990002, 'A11216ZZZZZ0000099001X', 1, 1, 1, 0, 'NO_ANSWER', 'uid-cancel')",
       {{"n", s.n}});
  const qint64 cancel = value("SELECT ID FROM tbl_Movadian WHERE UID = 'uid-cancel'").toLongLong();
  exec("INSERT INTO tbl_MovadianPacket (MovadianID, YearCode, Factor_Num, KindSorat, Olgo, Mozo, Serial, Marja_TAXID, "
       "UID, SentSeq) VALUES (:c, 1, :n, 1, 1, 3, 990002, 'A11216ZZZZZ0000099001X', 'uid-cancel', "
       "nextval('seq_MovadianEvent'))",
       {{"c", cancel}, {"n", s.n}});
  ASSERT_LT(main.toLongLong(), cancel);

  QString removing, answering;
  TTransaction holder(*fixture);
  exec("SELECT 1 FROM tbl_Movadian WHERE ID = :c FOR UPDATE", {{"c", cancel}});
  std::thread a = computer(
      [&](TADOConnection& conn) {
        TServerCall call(conn, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
        call.Arg("iID", cancel, "bigint").Arg("sSeen", "NO_ANSWER", "text").Arg("bRemove", true, "boolean")
            .Arg("sStatus", "NO_ANSWER", "text").Arg("iSerial", QVariant(), "bigint")
            .Arg("sMarja", "A11216ZZZZZ0000099001X", "text").Arg("sDate", "", "text");
        call.Exec();
      },
      removing);
  waitFor(1);
  std::thread b = computer(
      [&](TADOConnection& conn) {
        TServerCall call(conn, QStringLiteral("FUN_MOVADIAN_StoreAnswer"));
        call.Arg("iID", cancel, "bigint").ArgNull("sBefore", "text").ArgNull("sAskedRefID", "text")
            .Arg("sAskedUID", "uid-cancel", "text").Arg("sStatus", "PENDING", "text").Arg("sError", "", "text")
            .ArgNull("sTaxID", "text").ArgNull("sRefID", "text").ArgNull("sUID", "text").ArgNull("sDate", "text")
            .ArgNull("sTime", "text").Arg("bSend", false, "boolean");
        call.Exec();
      },
      answering);
  waitFor(2);
  holder.Commit();
  a.join();
  b.join();
  EXPECT_FALSE(removing.startsWith("40P01")) << removing.toStdString();
  EXPECT_FALSE(answering.startsWith("40P01")) << answering.toStdString();
  EXPECT_EQ(removing, QString());
}

}  // namespace
