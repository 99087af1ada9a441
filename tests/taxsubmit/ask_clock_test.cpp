// One clock decides asking: when a packet went, when it was last asked and
// whether it is due are the database server's times, never a computer's, so a
// computer whose clock is a year ahead or days behind asks no differently from
// the others; and a round that reached nobody is no ask. The day and time a
// packet went, as the list shows them, are the server's too.
#include "PacketsFixture.h"
#include "ServerClock.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include <QTimeZone>

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;

class AskClockTest : public PacketsTest {
 protected:
  void SetUp() override {
    PacketsTest::SetUp();
    if (HasFatalFailure()) return;
    // each computer's own clock: the server's, off by its skew
    hooks.install(&DateClock::setNow, [this] { return clock.Now().addDays(skewDays).addSecs(skewHours * 3600); });
  }
  void moveServerClock(qint64 seconds) { clock.Move(seconds, {&dm->MainADOConnection, fixture.get()}); }
  // How many times the authority was asked about the packet with this uid or
  // reference number since its log was cleared.
  static int asksOf(const QString& uid, const QString& ref) {
    int n = 0;
    for (const char* path : {FakeTaxAuthority::kByUid, FakeTaxAuthority::kByRef})
      for (const taxtest::LoggedRequest& q : fake->Log(path))
        if (q.body.find(uid.toStdString()) != std::string::npos ||
            (!ref.isEmpty() && q.body.find(ref.toStdString()) != std::string::npos))
          ++n;
    return n;
  }

  // A send with nothing ticked: a round that asks what is due, nothing by hand.
  void round(TMovadian_ListFactors& c) {
    collect(c);
    c.SEND_SORATHESAB();
  }

  ServerClock clock;
  // the clock of the computer acting now, against the server's
  int skewDays = 0, skewHours = 0;
};

TEST_F(AskClockTest, WhenAPacketIsDueIsTheServersTimeWhateverTheComputersClock) {
  struct Case {
    const char* what;
    bool recordWaits;     // its record still waits on it (else the record was let go)
    int senderSkew;       // the sending computer's clock, in days off
    qint64 firstHours;    // the first round, hours after the send
    int firstSkew;        // the clock of the computer asking then
    bool firstReaches;    // the authority could be reached then
    qint64 secondHours;   // the second round, by a computer whose clock is right
    bool secondAsks;
  };
  const QList<Case> cases = {
      {"a computer a year ahead asks; a day later another asks again", false, 0, 25, 365, true, 50, true},
      {"a computer two days behind sends: asked at every round for a day", false, -2, 1, 0, true, 2, true},
      {"a round that reached nobody is no ask", false, 0, 25, 0, false, 26, true},
      {"a round that reached nobody is no ask of a waiting record", true, 0, 25, 0, false, 26, true},
      {"asked a day after it went: not again that day", false, 0, 25, 0, true, 26, false},
      {"a computer a day behind asks: not again that day", false, 0, 25, -1, true, 26, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    skewDays = k.senderSkew;
    fake->LoseNextPacket();
    const QString id = sendMain(c, s);
    ASSERT_EQ(field(id, "Status"), "NOT_FOUND");
    const QString uid = field(id, "UID"), ref = field(id, "REFID");
    if (!k.recordWaits) setStatusByHand(*fixture, id.toLongLong(), "NOT_FOUND", "FAILED");

    moveServerClock(k.firstHours * 3600);
    skewDays = k.firstSkew;
    if (!k.firstReaches) fake->RefuseConnections();
    fake->ClearLog();
    round(c);
    if (!k.firstReaches) fake->Reopen();
    EXPECT_EQ(asksOf(uid, ref), k.firstReaches ? 1 : 0);

    moveServerClock((k.secondHours - k.firstHours) * 3600);
    skewDays = 0;
    fake->ClearLog();
    round(c);
    EXPECT_EQ(asksOf(uid, ref), k.secondAsks ? 1 : 0);
    // what was kept of the asks is the server's time, never a computer's
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE UID = :u AND (SentAt > FUN_MOVADIAN_Now() "
                    "OR AskedAt > FUN_MOVADIAN_Now())",
                    {{"u", uid}}),
              "0");
    // what is left behind is not this case's
    if (k.recordWaits) setStatusByHand(*fixture, id.toLongLong(), field(id, "Status"), "FAILED");
    exec("UPDATE tbl_MovadianPacket SET Decision = 'F' WHERE UID = :u", {{"u", uid}});
  }
}

// The day and time a packet went («تاریخ ارسال»), the time of day it was
// issued at, and the date a follow-up without one of its own goes with, are
// the server's: a computer a year ahead or days behind shows the others
// nothing of its own clock. So too the day an inquiry gives a packet whose
// day the books did not know (a record an older version left).
TEST_F(AskClockTest, TheDayAPacketWentIsTheServersWhateverTheComputersClock) {
  enum class Road { SendMain, SendCancellation, AskUnknownDay };
  struct Case {
    const char* what;
    int days, hours;  // the acting computer's clock off
    Road road;
  };
  const QList<Case> cases = {
      {"a computer a year ahead sends a main", 365, 0, Road::SendMain},
      {"a computer two days behind sends a main", -2, 0, Road::SendMain},
      {"a computer five hours ahead sends a main", 0, 5, Road::SendMain},
      {"a computer a year ahead sends a cancellation", 365, 0, Road::SendCancellation},
      {"a computer a year and three hours ahead learns of a packet whose day was not known", 365, 3,
       Road::AskUnknownDay},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    skewDays = 0;
    QString id;
    if (k.road == Road::SendCancellation) {
      const QString main = sendMain(c, s);
      ASSERT_EQ(field(main, "Status"), "SUCCESS");
      remove(s.n, 1);
      collect(c, 2);
      id = record(s.f, 3);
    } else {
      collect(c);
      id = record(s.f);
    }
    ASSERT_FALSE(id.isEmpty());
    c.TIK_Factor(id.toLongLong(), true);
    if (k.road == Road::AskUnknownDay) {
      fake->QueueInvoices("PENDING");
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(id, "Status"), "PENDING");
      exec("UPDATE tbl_Movadian SET Ersal_Date = NULL, Ersal_Time = NULL WHERE ID = :id", {{"id", id.toLongLong()}});
      fake->DecideAll("SUCCESS");
      skewDays = k.days, skewHours = k.hours;
      c.ESTELAM_SORATHESAB(id.toLongLong());
    } else {
      skewDays = k.days, skewHours = k.hours;
      c.SEND_SORATHESAB();
    }
    skewDays = skewHours = 0;
    ASSERT_EQ(field(id, "Status"), "SUCCESS") << field(id, "Error").toStdString();
    const QDateTime server = clock.Now();
    const QString day = TDateCls().GetShamsiDate(server.date());
    EXPECT_EQ(field(id, "Ersal_Date"), day);
    const QTime shown = QTime::fromString(field(id, "Ersal_Time"), QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(shown.isValid()) << field(id, "Ersal_Time").toStdString();
    EXPECT_LT(std::abs(shown.secsTo(server.time())), 120) << shown.toString().toStdString();
    EXPECT_EQ(value("SELECT Ersal_Date FROM tbl_MovadianPacket WHERE MovadianID = :m", {{"m", id.toLongLong()}}), day);
    // the issue time's time of day (the tax id's time, kept as Iran's)
    const qint64 issued = value("SELECT (IssueMs + 12600000) % 86400000 FROM tbl_MovadianPacket WHERE MovadianID = :m",
                                {{"m", id.toLongLong()}})
                              .toLongLong();
    EXPECT_LT(std::abs(issued / 1000 - server.time().msecsSinceStartOfDay() / 1000), 120) << issued;
    if (k.road == Road::SendCancellation) {
      EXPECT_EQ(value("SELECT IssueDate FROM tbl_MovadianPacket WHERE MovadianID = :m", {{"m", id.toLongLong()}}),
                day);
    }
  }
}

// Two computers' rounds at the same moment: a packet one of them is asking
// is left by the other, which would otherwise ask it again before the
// first stored the answer; once it is stored, the packet is not due again
// that day.
TEST_F(AskClockTest, TwoComputersRoundsAskAPacketOnceAtATime) {
  const Sale s = sale();
  TMovadian_ListFactors a(nullptr, dm.get());
  fake->LoseNextPacket();
  collect(a);
  const QString id = record(s.f);
  a.TIK_Factor(id.toLongLong(), true);
  a.SEND_SORATHESAB();
  const QString uid = field(id, "UID"), ref = field(id, "REFID");
  setStatusByHand(*fixture, id.toLongLong(), "NOT_FOUND", "FAILED");
  const std::unique_ptr<TDMMain> second = secondComputer();
  ASSERT_TRUE(second);
  moveServerClock(25 * 3600);
  clock.Apply(second->MainADOConnection);
  TMovadian_ListFactors b(nullptr, second.get());
  collect(b);
  fake->ClearLog();
  bool beside = false;
  a.Between = [&](TMovadianEngine::Step step, qint64) {
    if (step != TMovadianEngine::Step::PacketAnswered || beside) return;
    beside = true;
    b.SEND_SORATHESAB();
  };
  collect(a);
  a.SEND_SORATHESAB();
  a.Between = nullptr;
  ASSERT_TRUE(beside);
  EXPECT_EQ(asksOf(uid, ref), 1);
  fake->ClearLog();
  b.SEND_SORATHESAB();
  EXPECT_EQ(asksOf(uid, ref), 0);
}

// The same for a record awaiting its answer: a round that listed it leaves
// it once another computer's round has asked it meanwhile.
TEST_F(AskClockTest, TwoComputersRoundsAskAWaitingRecordOnceADay) {
  TMovadian_ListFactors a(nullptr, dm.get());
  const Sale waiting = sale(), loose = sale();
  QStringList ids;
  for (const Sale* s : {&waiting, &loose}) {
    fake->LoseNextPacket();
    collect(a);
    const QString id = record(s->f);
    a.TIK_Factor(id.toLongLong(), true);
    a.SEND_SORATHESAB();
    ids << id;
  }
  setStatusByHand(*fixture, ids[1].toLongLong(), "NOT_FOUND", "FAILED");
  const QString uid = field(ids[0], "UID"), ref = field(ids[0], "REFID");
  const std::unique_ptr<TDMMain> second = secondComputer();
  ASSERT_TRUE(second);
  moveServerClock(25 * 3600);
  clock.Apply(second->MainADOConnection);
  TMovadian_ListFactors b(nullptr, second.get());
  collect(b);
  collect(a);
  fake->ClearLog();
  bool beside = false;
  b.Between = [&](TMovadianEngine::Step step, qint64) {
    if (step != TMovadianEngine::Step::PacketAnswered || beside) return;
    beside = true;
    a.SEND_SORATHESAB();
  };
  b.SEND_SORATHESAB();
  b.Between = nullptr;
  ASSERT_TRUE(beside);
  EXPECT_EQ(asksOf(uid, ref), 1);
}

// The server's clock is no setting a connection may move: a connection that
// sets kelvaro.clock_shift (to an interval, or to a text that is none), its
// zone, or a setting every new session of the database takes, changes nothing
// of what a send keeps (the day and time a packet went, the time of day its
// tax id is made with, when it went as the asks read it), and breaks no send.
// The clock is Iran's, the zone the books' days and times are kept in.
TEST_F(AskClockTest, TheServersClockIsNoSettingOfAConnection) {
  struct Case {
    const char* what;
    const char* set;     // run on the sending computer's connection
    bool newSession;     // the setting is the database's, taken by a computer connecting afterwards
  };
  const QList<Case> cases = {
      {"a session shifts the clock three days", "SET kelvaro.clock_shift = '3 days'", false},
      {"a session reads another zone", "SET TimeZone = 'UTC'", false},
      {"a session's shift is no interval", "SET kelvaro.clock_shift = 'tomorrow'", false},
      {"every session of the database in Samoa's zone", "ALTER DATABASE %1 SET TimeZone = 'Pacific/Apia'", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    std::unique_ptr<TDMMain> other;
    TDMMain* computer = dm.get();
    if (k.newSession) {
      for (const QString& statement :
           QString::fromLatin1(k.set).arg(TADO::quoteIdentifier(database->name())).split(QStringLiteral("; ")))
        exec(statement);
      other = secondComputer();
      ASSERT_TRUE(other);
      computer = other.get();
    } else {
      TADO().ExecuteSQLCmd(QString::fromLatin1(k.set), dm->MainADOConnection);
    }
    TMovadian_ListFactors c(nullptr, computer);
    const QString id = sendMain(c, s);
    const QDateTime iran = ServerClock::ServerNowUnshifted();
    EXPECT_EQ(field(id, "Status"), "SUCCESS") << field(id, "Error").toStdString();
    EXPECT_EQ(field(id, "Ersal_Date"), TDateCls().GetShamsiDate(iran.date()));
    const QTime shown = QTime::fromString(field(id, "Ersal_Time"), QStringLiteral("HH:mm:ss"));
    EXPECT_LT(std::abs(shown.secsTo(iran.time())), 120) << field(id, "Ersal_Time").toStdString();
    const qint64 packet = packetOf(id);
    EXPECT_LT(std::abs(value("SELECT extract(epoch FROM SentAt)::bigint FROM tbl_MovadianPacket WHERE ID = :p",
                             {{"p", packet}}).toLongLong() -
                       QDateTime(iran.date(), iran.time(), Qt::UTC).toSecsSinceEpoch()),
              120);
    const qint64 issued =
        value("SELECT (IssueMs + 12600000) % 86400000 FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packet}}).toLongLong();
    EXPECT_LT(std::abs(issued / 1000 - iran.time().msecsSinceStartOfDay() / 1000), 120) << issued;
    // as every connection reads it
    TADOQuery q;
    q.Open(computer->MainADOConnection, QStringLiteral("SELECT extract(epoch FROM FUN_MOVADIAN_Now())::bigint AS N"));
    EXPECT_LT(std::abs(q.FieldByName("N").AsInteger() -
                       QDateTime(iran.date(), iran.time(), Qt::UTC).toSecsSinceEpoch()),
              120);
    // the next case starts from a plain session
    exec(QStringLiteral("ALTER DATABASE %1 RESET ALL").arg(TADO::quoteIdentifier(database->name())));
    TADO().ExecuteSQLCmd(QStringLiteral("RESET kelvaro.clock_shift"), dm->MainADOConnection);
    TADO().ExecuteSQLCmd(QStringLiteral("RESET TimeZone"), dm->MainADOConnection);
  }
}

}  // namespace
