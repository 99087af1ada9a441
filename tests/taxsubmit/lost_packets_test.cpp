// A packet the authority never received, or lost, no record waiting on it
// any more: asked about at every send and group inquiry while the authority
// may still be deciding it (a day after it went), then once a day, so asks
// do not grow with such packets; always under the fiscal id and key it went
// under; and the user sees it and may retire it, after which it is asked
// only by hand and stays recorded.
#include <QTableView>

#include "PacketsFixture.h"
#include "PictureCheck.h"
#include "ServerClock.h"
#include "TfrmMovadianPackets.h"
#include "date/DateClock.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using testsupport::PictureCheck;

class LostPacketsTest : public PacketsTest {
 protected:
  void SetUp() override {
    PacketsTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&DateClock::setNow, [this] { return now; });
    at(now);
  }
  // The time is t now: on the server's clock, which decides the asks, and on
  // this computer's.
  void at(const QDateTime& t) {
    now = t;
    clock.SetTo(t, {&dm->MainADOConnection, fixture.get()});
  }
  QDateTime now = QDateTime(QDate(2024, 6, 10), QTime(10, 0));
  ServerClock clock;

  // Sale s sent and lost by the authority: its main record.
  QString sentAndLost(TMovadian_ListFactors& c, const Sale& s) {
    fake->LoseNextPacket();
    const QString id = sendMain(c, s);
    return id;
  }
  // A sale sent, lost by the authority, its record removed by hand and the
  // sale deleted (or kept): its packet is asked about with no record waiting
  // on it. Its uid.
  QString lostPacket(TMovadian_ListFactors& c, bool deleted = true) {
    const Sale s = sale();
    const QString id = sentAndLost(c, s);
    const QString uid = field(id, "UID");
    letGo(c, id, true);
    if (deleted) deleteInvoice(s.n);
    return uid;
  }
  // How many times the authority was asked about each uid by a group inquiry now.
  QList<int> asksOf(TMovadian_ListFactors& c, const QStringList& uids) {
    fake->ClearLog();
    c.ESTELAM_List();
    QList<int> out;
    const auto log = fake->Log(FakeTaxAuthority::kByUid);
    for (const QString& u : uids)
      out << int(std::count_if(log.begin(), log.end(), [&](const taxtest::LoggedRequest& q) {
        return q.body.find(u.toStdString()) != std::string::npos;
      }));
    return out;
  }
};

TEST_F(LostPacketsTest, ALostPacketIsAskedAboutAtEveryRoundForADayThenOnceADay) {
  TMovadian_ListFactors c(nullptr, dm.get());
  QStringList uids;
  for (int i = 0; i < 3; ++i) uids << lostPacket(c);
  struct Step {
    qint64 minutes;  // after the packets went
    bool asked;
  };
  const QList<Step> steps = {
      {60, true},            // while the authority may still be deciding them
      {120, true},           //
      {24 * 60 + 60, false}, // a day on, not found, asked 23 hours ago
      {24 * 60 + 180, true}, // asked more than a day ago
      {24 * 60 + 240, false},
      {48 * 60 + 240, true},
  };
  const QDateTime sent = now;
  for (const Step& k : steps) {
    SCOPED_TRACE(QStringLiteral("%1 minutes after").arg(k.minutes).toStdString());
    at(sent.addSecs(k.minutes * 60));
    EXPECT_EQ(asksOf(c, uids), QList<int>(3, k.asked ? 1 : 0));
  }
  // a send asks them no more than a group inquiry does
  at(now.addSecs(3600));
  fake->ClearLog();
  collect(c);
  c.SEND_SORATHESAB();
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 0u);
}

// A packet no record waits on is asked for the refusal of another under its
// tax id only when that refusal says the authority holds the tax id already
// (it takes a tax id once: that packet may be the one it holds); a refusal
// of what a packet carried says nothing of the other, whose asks stay once a
// day.
TEST_F(LostPacketsTest, ARefusalAsksThePacketsUnderItsTaxIdOnlyWhenItSaysTheTaxIdIsHeld) {
  struct Case {
    const char* what;
    bool held;  // the first packet taken, the second refused as holding its tax id
  };
  const QList<Case> cases = {
      {"refused as holding its tax id already", true},
      {"refused for what it carried", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QDateTime went = now;
    if (k.held) fake->QueueInvoices("NOT_FOUND");
    else fake->LoseNextPacket();
    const QString id = sendMain(c, s);
    const std::string first = field(id, "UID").toStdString();
    // a day on, let go and sent again under its tax id (the first asked before it goes)
    at(went.addSecs(25 * 3600));
    fake->QueueInvoices("NOT_FOUND");
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, false));
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(fake->Queued().back().uid == first, false);
    if (k.held) {
      fake->DecideAll("SUCCESS");
    } else {
      fake->DecideAll("FAILED", taxtest::ordered_json::array({{{"code", "E12"}, {"message", "invalid"}}}));
    }
    // the refusal learnt minutes later, the first asked an hour before
    at(went.addSecs(25 * 3600 + 300));
    fake->ClearLog();
    c.ESTELAM_List();
    const auto asked = fake->Log(FakeTaxAuthority::kByUid);
    const long firstAsked = std::count_if(asked.begin(), asked.end(), [&](const taxtest::LoggedRequest& q) {
      return q.body.find(first) != std::string::npos;
    });
    EXPECT_EQ(firstAsked, k.held ? 1 : 0);
    EXPECT_EQ(field(id, "Status"), k.held ? "SUCCESS" : "FAILED");
    at(went.addSecs(3 * 24 * 3600));
    fake->DecideAtOnce();
  }
}

// The settings hold another fiscal id and key (an older program let the
// fiscal id change once set): a packet that went under the first is asked
// about under the first, with the key kept for it.
TEST_F(LostPacketsTest, APacketIsAskedAboutUnderTheFiscalIdItWentUnder) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString uid = lostPacket(c);
  const taxtest::RsaKeyPair other = taxtest::MakeRsaKeyPair();
  fake->RegisterTaxpayer("B22317", other.publicPem);
  exec("SELECT FUN_MOVADIAN_KeepFiscalKey()");
  exec("UPDATE tbl_MovadianSetting SET Yekta = 'B22317', PrivateKey = :k", {{"k", QString::fromStdString(other.privatePem)}});
  at(now.addSecs(3600));
  fake->ClearLog();
  c.ESTELAM_List();
  const auto log = fake->Log(FakeTaxAuthority::kByUid);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].body.find(uid.toStdString()), std::string::npos);
  EXPECT_NE(log[0].body.find(kFiscalId), std::string::npos);
  EXPECT_EQ(fake->AllProblems(), "");
}

// The user sees the packets, and retires one after a question that says what
// retiring does: it is no longer asked about at a round, stays recorded, and
// may still be asked about by hand; "no" retires nothing. A packet of a sale
// deleted since is not retired: should the authority hold it, its
// cancellation is owed, and the refusal says so.
TEST_F(LostPacketsTest, TheUserSeesALostPacketAndMayRetireIt) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString uid = lostPacket(c, false), ofDeleted = lostPacket(c, true);
  at(now.addSecs(3600));
  c.ESTELAM_List();
  const QList<TUnansweredPacket> seen = c.UnansweredPackets();
  ASSERT_EQ(seen.size(), 2);
  for (const TUnansweredPacket& p : seen) {
    EXPECT_FALSE(p.TaxID.isEmpty());
    EXPECT_EQ(p.Said, QStringLiteral("پیدا نشد"));
    EXPECT_FALSE(p.Asked.isEmpty());
  }
  EXPECT_FALSE(seen[0].Subject.contains(QStringLiteral("فاکتور حذف شده")));
  EXPECT_TRUE(seen[1].Subject.contains(QStringLiteral("فاکتور حذف شده")));
  {
    // the window shows every column of them whole
    TfrmMovadianPackets w;
    w.Read = [&] { return c.UnansweredPackets(); };
    w.Reload();
    PictureCheck pic(&w, QSize(1600, 1000));
    pic.save("tax_unanswered_packets");
    const QTableView* g = w.grdPackets;
    for (int row = 0; row < w.Model->rowCount(); ++row)
      for (int col = 0; col < w.Model->columnCount(); ++col) {
        const QString text = w.Model->index(row, col).data().toString();
        EXPECT_LE(g->fontMetrics().horizontalAdvance(text), g->columnWidth(col)) << text.toStdString();
      }
  }
  for (const bool yes : {false, true}) {
    answers.entries.clear();
    answers.answers = {yes};
    c.RetirePacket(seen[0].ID);
    ASSERT_EQ(answers.entries.size(), 1);
    // what the bookkeeper must read before retiring: which packet to retire
    // (one the site's cartable does not show), that it is no longer asked by
    // itself, and that whatever the authority answers about it still counts
    for (const QString& said : {QStringLiteral("بسته ای را کنار بگذارید که در کارپوشه خود در سایت سازمان امور مالیاتی "
                                               "نمی بینید"),
                                QStringLiteral("خود به خود از سازمان امور مالیاتی پرسیده نمی شود"),
                                QStringLiteral("هر پاسخی که از سازمان درباره آن برسد به حساب می آید")})
      EXPECT_TRUE(answers.texts()[0].contains(said)) << said.toStdString() << "\n" << answers.texts()[0].toStdString();
    EXPECT_EQ(value("SELECT Retired FROM tbl_MovadianPacket WHERE UID = :u", {{"u", uid}}), yes ? "1" : "0");
  }
  // the deleted sale's packet: refused in words, and still asked about
  answers.entries.clear();
  answers.answers = {true};
  c.RetirePacket(seen[1].ID);
  EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("فاکتور این بسته حذف شده است")))
      << answers.texts().join('|').toStdString();
  EXPECT_EQ(value("SELECT Retired FROM tbl_MovadianPacket WHERE UID = :u", {{"u", ofDeleted}}), "0");
  // retired: not asked at the rounds, nor holding anything back; still seen and asked by hand
  at(now.addSecs(7 * 24 * 3600));
  EXPECT_EQ(asksOf(c, {uid, ofDeleted}), (QList<int>{0, 1}));
  const QList<TUnansweredPacket> still = c.UnansweredPackets();
  ASSERT_EQ(still.size(), 2);
  EXPECT_TRUE(still[0].State.startsWith(QStringLiteral("کنار گذاشته در ")));
  fake->ClearLog();
  c.AskPacket(still[0].ID);
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
  // retiring it again is refused in words
  answers.entries.clear();
  answers.answers = {true};
  c.RetirePacket(still[0].ID);
  EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("پیش تر کنار گذاشته شده است")))
      << answers.texts().join('|').toStdString();
}

// A lost packet's record let go and sent again goes under the same tax id:
// once that send is accepted the lost packet is settled, and the send's
// summary does not count it among those still unanswered.
TEST_F(LostPacketsTest, ALostPacketSettledByTheSameSendIsNotSaidUnanswered) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const Sale s = sale();
  const QString id = sentAndLost(c, s);
  letGo(c, id, false);
  ASSERT_EQ(field(id, "Status"), "FAILED");
  c.TIK_Factor(id.toLongLong(), true);
  const TMovadianResult r = c.SEND_SORATHESAB();
  ASSERT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(r.Packets, 1);
  EXPECT_EQ(r.PacketsUndecided, 0);
  const QString summary = TMovadian_ListFactors::SendSummary(r);
  EXPECT_FALSE(summary.contains(QStringLiteral("«بسته های بی پاسخ»"))) << summary.toStdString();
  EXPECT_TRUE(c.UnansweredPackets().isEmpty());
  expectHeldAsBooks(s);
}

}  // namespace
