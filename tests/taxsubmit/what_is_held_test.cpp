// What the authority holds of a sale is derived from its packets' answers; a
// hand's «ارسال موفق» is a claim about one tax id that the authority's answer
// overturns; a tax id typed by hand is one a main packet of the sale went
// under; and a packet is asked about by itself exactly while its answer can
// change what the authority holds, never for ever: one whose answer changes
// nothing leaves «بسته های بی پاسخ», and one still needed that the authority
// has not found for a day ends by the bookkeeper's word.
#include <QComboBox>
#include <QLineEdit>

#include "PacketsFixture.h"
#include "ServerClock.h"
#include "TaxIds.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using taxtest::ordered_json;
using testsupport::WidgetDriver;

class WhatIsHeldTest : public PacketsTest {
 protected:
  void moveServerClock(qint64 hours) { clock.Move(hours * 3600, {&dm->MainADOConnection, fixture.get()}); }
  // What a call refused with, "" when it went through.
  static QString refusal(const std::function<void()>& work) {
    try {
      work();
    } catch (const EDatabaseError& e) {
      return e.sqlState() + QLatin1Char(' ') + e.message();
    }
    return QString();
  }
  // The advanced edit of record id on the server: seen as `seen`, set to
  // status with the tax id typed in its box (null: the box left empty), and
  // the date given (empty: none).
  void advanced(const QString& id, const QString& seen, const QString& status, const QVariant& taxid,
                const QString& date = QString()) {
    TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id.toLongLong(), "bigint").Arg("sSeen", seen, "text").Arg("bRemove", false, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", QVariant(), "bigint").Arg("sMarja", field(id, "Marja_TAXID"), "text")
        .Arg("sDate", date.isNull() ? QStringLiteral("") : date, "text").Arg("sTaxID", taxid, "text");
    call.Exec();
  }
  // Sale s saved with quantity 3 on `date` (a correction written) and that
  // correction sent while the authority queues what comes: the record.
  QString correctionQueued(TMovadian_ListFactors& c, const Sale& s, const QString& date) {
    edit(s, "3", date);
    const QString id = record(s.f, 2);
    if (id.isEmpty()) return id;
    fake->QueueInvoices("PENDING");
    collect(c, 1);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    return id;
  }
  // The same in the advanced edit window, the question before «ارسال موفق»
  // answered `yes`; refused, the dialog comes back with what was typed and is
  // closed. What the window said.
  QStringList advancedInWindow(TMovadian_ListFactors& c, const QString& id, const QString& status,
                               const QString& taxid, bool refused, bool yes = true) {
    answers.entries.clear();
    answers.answers = {yes};
    QString back;
    WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
      d->cmbStatus->setCurrentIndex(d->cmbStatus->findText(status));
      if (!taxid.isNull()) d->edTAXID->setText(taxid);
      if (refused)
        WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* again) {
          back = again->edTAXID->text();
          WidgetDriver::key(Qt::Key_Escape);
        });
      WidgetDriver::key(Qt::Key_F2);
    });
    c.Movadian_AdvanceEdit(id.toLongLong());
    if (refused && !taxid.isNull()) {
      EXPECT_EQ(back, taxid) << "what was typed is not in the dialog that came back";
    }
    return answers.texts();
  }
  // How many times the authority was asked about the packet with this uid since its log was cleared.
  static int asksOf(const QString& uid) {
    int n = 0;
    for (const char* path : {taxtest::FakeTaxAuthority::kByUid, taxtest::FakeTaxAuthority::kByRef})
      for (const taxtest::LoggedRequest& q : fake->Log(path))
        if (q.body.find(uid.toStdString()) != std::string::npos) ++n;
    return n;
  }
  // The packet's row in «بسته های بی پاسخ»; null ID when it is not listed.
  TUnansweredPacket listed(TMovadian_ListFactors& c, qint64 packet) {
    for (const TUnansweredPacket& p : c.UnansweredPackets())
      if (p.ID == packet) return p;
    return {};
  }
  static ordered_json mismatch() { return ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}}); }
  ServerClock clock;
};

// A main record without a tax id of its own (collected anew after the first
// was removed by hand) or with one (let go), while the sale's first packet is
// undecided: a tax id typed by hand that no main packet of the sale went under
// is refused, in the window and on the server, and nothing changes; once the
// first packet is learnt accepted the sale is held once, its main never
// cancelled for a slip.
TEST_F(WhatIsHeldTest, ATypedTaxIdIsOneAMainPacketOfTheSaleWentUnderWhateverTheRecordHolds) {
  enum class Door { Window, Server };
  struct Case {
    const char* what;
    Door door;
    bool ownTaxId;  // the record keeps the tax id of its packet (let go), else it was removed and collected anew
  };
  const QList<Case> cases = {
      {"a record collected anew, in the window", Door::Window, false},
      {"a record collected anew, on the server", Door::Server, false},
      {"a record let go, in the window", Door::Window, true},
      {"a record let go, on the server", Door::Server, true},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale(QStringLiteral("1403/06/1%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("PENDING");
    const QString first = sendMain(c, s);
    ASSERT_EQ(field(first, "Status"), "PENDING");
    const QString sent = field(first, "TAXID");
    QString main = first;
    if (k.ownTaxId) {
      letGo(c, first, false);
    } else {
      letGo(c, first, true);
      collect(c);
      main = record(s.f);
      ASSERT_NE(main, first);
      ASSERT_EQ(field(main, "COALESCE(TAXID, '-')"), "-");
    }
    const QString slip = sent.left(21) + (sent.endsWith('7') ? '8' : '7');
    const QString seen = field(main, "COALESCE(Status, '')");
    QString said;
    if (k.door == Door::Server) said = refusal([&] { advanced(main, seen, "SUCCESS", slip); });
    else said = advancedInWindow(c, main, "SUCCESS", slip, true).join('|');
    EXPECT_TRUE(said.contains(QStringLiteral("هیچ بسته اصلی از این فاکتور با شماره مالیاتی"))) << said.toStdString();
    EXPECT_EQ(field(main, "COALESCE(Status, '')"), seen);
    EXPECT_EQ(field(main, "COALESCE(TAXID, '-')"), k.ownTaxId ? sent : QStringLiteral("-"));
    // the authority took the first packet; the books learn it
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    c.AskPacket(packetUnder(sent));
    EXPECT_EQ(cancellationsOf(sent), "0") << "the sale's real main cancelled for a slip";
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

// A tax id is made of the fiscal id, the day and a serial: one typed by hand
// for a sale the books never sent (sent by other means, as the site shows
// it) names another sale when its serial is another sale's record's, even
// while that record holds no tax id (its packet never left), and is refused
// at every door; one made of a serial no record has yet is taken, and the
// books never give that serial to another record, which would go under it.
TEST_F(WhatIsHeldTest, ATypedTaxIdMadeOfAnotherSalesSerialNamesThatSale) {
  enum class Door { Window, Server };
  const auto taxIdOf = [](qint64 serial, const QString& date) {
    return QString::fromStdString(
        tax::make_taxid(kFiscalId, serial, tax::issue_time_ms(date.toStdString(), 12 * 3600 * 1000)));
  };
  struct Case {
    const char* what;
    Door door;
    bool serialGiven;  // the typed tax id's serial is another sale's record's (else none has it yet)
  };
  const QList<Case> cases = {
      {"another sale's serial, in the window", Door::Window, true},
      {"another sale's serial, on the server", Door::Server, true},
      {"a serial not given yet, in the window", Door::Window, false},
      {"a serial not given yet, on the server", Door::Server, false},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString date = QStringLiteral("1403/08/1%1").arg(day++);
    const Sale other = sale(date), typedFor = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString otherRecord = record(other.f), id = record(typedFor.f);
    const qint64 serial = k.serialGiven ? field(otherRecord, "Serial").toLongLong()
                                        : value("SELECT FUN_MOVADIAN_LastSerial() + 1").toLongLong();
    const QString typed = taxIdOf(serial, date);
    QString said;
    if (k.door == Door::Server) said = refusal([&] { advanced(id, "", "SUCCESS", typed); });
    else said = advancedInWindow(c, id, "SUCCESS", typed, k.serialGiven).join('|');
    if (k.serialGiven) {
      EXPECT_TRUE(said.contains(QStringLiteral("از صورت حساب فاکتور دیگری است"))) << said.toStdString();
      EXPECT_EQ(field(id, "COALESCE(Status, '-')"), "-");
      EXPECT_EQ(field(id, "COALESCE(TAXID, '-')"), "-");
      continue;
    }
    EXPECT_EQ(field(id, "Status"), "SUCCESS") << said.toStdString();
    EXPECT_EQ(field(id, "TAXID"), typed);
    // a sale of the same day collected and sent afterwards goes under a tax id of its own
    const Sale next = sale(date);
    fake->QueueInvoices("PENDING");
    const QString nextRecord = sendMain(c, next);
    EXPECT_NE(field(nextRecord, "Serial").toLongLong(), serial);
    EXPECT_NE(field(nextRecord, "COALESCE(TAXID, '-')"), typed);
    EXPECT_EQ(packetUnder(typed), 0) << "another sale went under the tax id typed for this one";
  }
}

// A record set «ارسال موفق» by hand while its packet is undecided: the
// authority then refuses that packet, and its answer overrules the hand's
// word wherever it is learnt (a send's round, F3 on the packet in «بسته های
// بی پاسخ», a group inquiry): the record is refused again, its errors (F1)
// give the authority's words and why, the summary says so, and no correction
// names the tax id the authority refused. A main or a correction alike.
TEST_F(WhatIsHeldTest, ARefusalOverturnsTheHandsAcceptance) {
  enum class Door { SendsRound, PacketAskedByHand, GroupInquiry };
  struct Case {
    const char* what;
    int subject;  // 1 main, 2 correction
    Door door;
  };
  const QList<Case> cases = {
      {"a main, learnt by a send's round", 1, Door::SendsRound},
      {"a main, its packet asked in «بسته های بی پاسخ»", 1, Door::PacketAskedByHand},
      {"a main, learnt by a group inquiry", 1, Door::GroupInquiry},
      {"a correction, its packet asked in «بسته های بی پاسخ»", 2, Door::PacketAskedByHand},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const QString date = QStringLiteral("1403/07/1%1").arg(day++);
    const Sale s = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    QString id;
    if (k.subject == 1) {
      fake->QueueInvoices("PENDING");
      id = sendMain(c, s);
    } else {
      sentAndAccepted(c, s);
      id = correctionQueued(c, s, date);
      ASSERT_FALSE(id.isEmpty());
    }
    ASSERT_EQ(field(id, "Status"), "PENDING");
    const QString taxid = field(id, "TAXID");
    const qint64 packet = packetOf(id);
    // the hand says the authority accepted it; the authority refuses it
    advanced(id, "PENDING", "SUCCESS", QVariant());
    ASSERT_EQ(field(id, "Status"), "SUCCESS");
    fake->DecideAll("FAILED", mismatch());
    fake->DecideAtOnce();
    QString summary;
    switch (k.door) {
      case Door::SendsRound:
        collect(c);
        summary = TMovadian_ListFactors::SendSummary(c.SEND_SORATHESAB());
        break;
      case Door::PacketAskedByHand:
        summary = TMovadian_ListFactors::PacketAnswerText(c.AskPacket(packet));
        break;
      case Door::GroupInquiry:
        summary = TMovadian_ListFactors::InquirySummary(c.ESTELAM_List());
        break;
    }
    EXPECT_EQ(field(id, "Status"), "FAILED");
    EXPECT_EQ(field(id, "IsServerError"), "1");
    const QStringList errors = TMovadian_ListFactors::SplitCommaText(field(id, "Error"));
    EXPECT_TRUE(errors.join('|').contains(QStringLiteral("E31:mismatch"))) << errors.join('|').toStdString();
    EXPECT_TRUE(errors.join('|').contains(QStringLiteral("به دست «ارسال موفق» شده بود، اما سازمان امور مالیاتی بسته آن "
                                                         "را نپذیرفت")))
        << errors.join('|').toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("به دست «ارسال موفق» شده بود، اما سازمان امور مالیاتی بسته آن را "
                                                "نپذیرفت")))
        << summary.toStdString();
    // a later save names no tax id the authority refused
    edit(s, "5", date);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 2 AND Marja_TAXID = :t", {{"t", taxid}}), "0");
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

// The hand's «ارسال موفق» never stands against an answer already learnt: a
// record whose only packet the authority refused is not set accepted, in the
// window or on the server; and the window asks first, saying the
// authority's answer overrules the hand, "no" writing nothing; taken, F1
// says so too.
TEST_F(WhatIsHeldTest, TheHandsAcceptanceIsAskedFirstAndNeverStandsAgainstARefusal) {
  enum class Door { Window, Server };
  struct Case {
    const char* what;
    Door door;
    bool refused;  // its packet was refused (else it waits)
    bool yes;      // the window's question answered
    bool taken;
  };
  const QList<Case> cases = {
      {"refused, on the server", Door::Server, true, true, false},
      {"refused, in the window", Door::Window, true, true, false},
      {"waiting, in the window, answered no", Door::Window, false, false, false},
      {"waiting, in the window, answered yes", Door::Window, false, true, true},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale(QStringLiteral("1403/08/1%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    if (k.refused) fake->SetInquiryAnswer("FAILED", mismatch());
    else fake->QueueInvoices("PENDING");
    const QString id = sendMain(c, s);
    fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
    const QString was = TMovadianStates::Key(field(id, "Status"));
    ASSERT_EQ(was, k.refused ? "FAILED" : "PENDING");
    QString said;
    if (k.door == Door::Server) {
      said = refusal([&] { advanced(id, was, "SUCCESS", QVariant()); });
    } else {
      const QStringList texts = advancedInWindow(c, id, "SUCCESS", QString(), k.refused, k.yes);
      said = texts.join('|');
      ASSERT_FALSE(texts.isEmpty());
      // the question first, saying what overrules the hand
      EXPECT_EQ(answers.entries[0].kind, int(QuestionMsg));
      EXPECT_TRUE(texts[0].contains(QStringLiteral("پاسخ خود سازمان درباره بسته آن بر این گفته مقدم است")))
          << texts[0].toStdString();
      EXPECT_TRUE(texts[0].contains(QStringLiteral("دوباره «خطا در ارسال» می شود"))) << texts[0].toStdString();
    }
    EXPECT_EQ(TMovadianStates::Key(field(id, "Status")), k.taken ? QStringLiteral("SUCCESS") : was);
    if (k.refused) {
      EXPECT_TRUE(said.contains(QStringLiteral("پاسخ سازمان بر گفته دست مقدم است"))) << said.toStdString();
    }
    if (k.taken) {
      // F1 says what its packet's answer does, not what a second packet would
      const QString error = field(id, "Error");
      EXPECT_TRUE(error.contains(QStringLiteral("اگر سازمان آن را نپذیرد، وضعیت آن دوباره «خطا در ارسال» می شود")))
          << error.toStdString();
      EXPECT_FALSE(error.contains(QStringLiteral("هر دو را بپذیرد"))) << error.toStdString();
    }
    fake->DecideAtOnce();
  }
}

// Nothing is asked for ever. The commonest loss (a main packet lost on its
// way, the sale sent again under the same tax id and accepted) leaves a
// packet whose answer changes nothing: not asked, not listed. A packet that
// never reached the authority, whose sale went again under another tax id
// that was accepted, or a lost correction whose record was withdrawn, is
// still needed: «بسته های بی پاسخ» says so and why before F8, F8 refuses at
// once while the authority may still be deciding it, and a day after it went
// the bookkeeper's word that it never arrived ends its asks; an answer about
// it still counts.
TEST_F(WhatIsHeldTest, APacketIsAskedWhileItsAnswerMattersAndNeverForEver) {
  enum class Loss { SentAgainUnderItsTaxId, SentAgainUnderAnother, CorrectionWithdrawn };
  struct Case {
    const char* what;
    Loss loss;
    bool needed;      // its answer still matters
    const char* why;  // what the list says of it
  };
  const QList<Case> cases = {
      {"a main lost, sent again under its tax id and accepted", Loss::SentAgainUnderItsTaxId, false, ""},
      {"a main that never arrived, the sale sent again under another tax id and accepted", Loss::SentAgainUnderAnother,
       true, "بسته دیگری از همین فاکتور با شماره مالیاتی دیگری فرستاده شده است"},
      {"a correction lost, withdrawn once the sale was saved back", Loss::CorrectionWithdrawn, true,
       "صورت حساب اصلاحی این بسته برداشته شده است"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    clock.SetTo(QDateTime(QDate(2024, 7, 1), QTime(10, 0)), {&dm->MainADOConnection, fixture.get()});
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    QString lostRecord;
    if (k.loss == Loss::CorrectionWithdrawn) {
      sentAndAccepted(c, s);
      edit(s, "3");
      lostRecord = record(s.f, 2);
      fake->LoseNextPacket();
      collect(c, 1);
      c.TIK_Factor(lostRecord.toLongLong(), true);
      c.SEND_SORATHESAB();
    } else {
      fake->LoseNextPacket();
      lostRecord = sendMain(c, s);
    }
    ASSERT_EQ(field(lostRecord, "Status"), "NOT_FOUND");
    const qint64 lost = packetOf(lostRecord);
    const QString uid = field(lostRecord, "UID");
    letGo(c, lostRecord, false);
    switch (k.loss) {
      case Loss::SentAgainUnderItsTaxId:
        sendMain(c, s);
        break;
      case Loss::SentAgainUnderAnother:
        edit(s, "2", QStringLiteral("1403/02/03"));
        sendMain(c, s);
        break;
      case Loss::CorrectionWithdrawn:
        edit(s, "2");
        ASSERT_EQ(corrections(s), 0);
        break;
    }
    // what the list shows before F8
    const TUnansweredPacket p = listed(c, lost);
    if (!k.needed) {
      EXPECT_EQ(p.ID, 0) << "a packet whose answer changes nothing is listed";
    } else {
      ASSERT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "");
      ASSERT_EQ(p.ID, lost);
      EXPECT_FALSE(p.Need.isEmpty());
      EXPECT_TRUE(p.Why.contains(QString::fromUtf8(k.why))) << p.Why.toStdString();
      // F8 the same day: refused at once, before any question
      answers.entries.clear();
      answers.answers = {true};
      c.RetirePacket(lost);
      ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
      EXPECT_NE(answers.entries[0].kind, int(QuestionMsg));
      EXPECT_TRUE(answers.texts()[0].contains(QString::fromUtf8(k.why))) << answers.texts()[0].toStdString();
      EXPECT_EQ(value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "0");
      // a day on, not found: the bookkeeper's word that it never arrived
      moveServerClock(25);
      c.ESTELAM_List();
      answers.entries.clear();
      answers.answers = {true};
      c.RetirePacket(lost);
      ASSERT_GE(answers.entries.size(), 1);
      EXPECT_EQ(answers.entries[0].kind, int(QuestionMsg));
      EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("شما می گویید که این بسته به سازمان نرسیده است")))
          << answers.texts()[0].toStdString();
      EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("هر پاسخی که از سازمان درباره آن برسد بر آن مقدم است")))
          << answers.texts()[0].toStdString();
      EXPECT_EQ(value("SELECT Retired || '|' || NotReceived FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}),
                "1|1");
    }
    // thirty days of sends and group inquiries ask it no more
    int asked = 0;
    for (int d = 0; d < 30; ++d) {
      moveServerClock(25);
      fake->ClearLog();
      collect(c);
      c.SEND_SORATHESAB();
      c.ESTELAM_List();
      asked += asksOf(uid);
    }
    EXPECT_EQ(asked, 0);
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
    // asked by hand, an answer about it still counts
    fake->ClearLog();
    c.AskPacket(lost);
    EXPECT_EQ(asksOf(uid), 1);
  }
}

// A main lost on its way and sent again under its tax id, the resend still
// unknown to the authority: «بسته های بی پاسخ» names the lost packet as the
// sale's own main, not as one under another tax id, and the resend its
// record waits on shows that record, with no reason of its own.
TEST_F(WhatIsHeldTest, ALostMainSentAgainUnderItsTaxIdIsListedAsItselfWhileTheResendWaits) {
  const size_t before = fake->Objections().size();
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->LoseNextPacket();
  const QString main = sendMain(c, s);
  ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
  const qint64 lost = packetOf(main);
  letGo(c, main, false);
  fake->QueueInvoices("NOT_FOUND");
  sendMain(c, s);
  const qint64 resent =
      value("SELECT max(ID) FROM tbl_MovadianPacket WHERE MovadianID = :m", {{"m", main.toLongLong()}}).toLongLong();
  ASSERT_NE(resent, lost);
  ASSERT_EQ(value("SELECT count(DISTINCT TAXID) FROM tbl_MovadianPacket WHERE MovadianID = :m", {{"m", main.toLongLong()}}),
            "1");
  const TUnansweredPacket p = listed(c, lost);
  ASSERT_EQ(p.ID, lost);
  EXPECT_EQ(p.Need, QStringLiteral("لازم: اصلی"));
  EXPECT_FALSE(p.Why.contains(QStringLiteral("شماره مالیاتی دیگری"))) << p.Why.toStdString();
  EXPECT_TRUE(p.Why.contains(QStringLiteral("نزد سازمان با همین بسته نگه داشته می شود"))) << p.Why.toStdString();
  const TUnansweredPacket q = listed(c, resent);
  ASSERT_EQ(q.ID, resent);
  EXPECT_TRUE(q.State.contains(QStringLiteral("منتظر آن است"))) << q.State.toStdString();
  EXPECT_EQ(q.Need, "");
  EXPECT_EQ(q.Why, "");
  fake->DecideAll("SUCCESS");
  fake->DecideAtOnce();
  ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
}

// A sale the authority holds twice (its first main let go while queued, the
// sale re-dated and sent again, then both accepted): the surplus main's
// cancellation, once the hand removes it (never sent, or after its send found
// the authority closed), is written again by the removal itself, which says
// so; the bookkeeper's settling ends with the sale held once.
TEST_F(WhatIsHeldTest, ASurplusMainsCancellationRemovedByHandIsWrittenAgain) {
  struct Case {
    const char* what;
    bool sendFirst;  // its send tried while the authority is closed, then removed
  };
  const QList<Case> cases = {{"never sent", false}, {"its send found the authority closed", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [main, first, second] = sentTwice(c, s, QStringLiteral("1403/02/03"), false);
    ASSERT_NE(second, first);
    fake->DecideAll("SUCCESS");
    c.ESTELAM_List();
    ASSERT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
    ASSERT_EQ(field(main, "TAXID"), second);
    const QString cancel = value("SELECT ID FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", first}});
    ASSERT_FALSE(cancel.isEmpty()) << "the surplus main is not cancelled";
    QString seen;
    if (k.sendFirst) {
      collect(c, 2);
      c.TIK_Factor(cancel.toLongLong(), true);
      fake->RefuseConnections();
      c.SEND_SORATHESAB();
      fake->Reopen();
      seen = field(cancel, "Status");
      ASSERT_EQ(seen, "FAILED");
    }
    const QString said = removeByHand(cancel, seen);
    EXPECT_EQ(cancellationsOf(first), "1") << "the surplus main is left uncancelled";
    EXPECT_TRUE(said.contains(QStringLiteral("صورت حساب ابطالی فاکتور شماره %1 صادر شد").arg(s.n))) << said.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
    fake->ForgetFaults();
  }
}

// A sale's main record set accepted by hand under a resend the authority
// lost, its correction sent into the queue; the hand then lets the main go,
// and its first packet is learnt accepted: the main record takes it. The
// correction still waiting names the lost main until it may be sent; then,
// whatever the door (let go by hand, or another reference tax id typed for
// it), it is to be sent naming the main its sale keeps, and another typed is
// refused, said in Persian, with nothing changed.
TEST_F(WhatIsHeldTest, ACorrectionToBeSentNamesTheMainItsSaleKeeps) {
  enum class Door { LetGo, TypedMarja };
  struct Case {
    const char* what;
    Door door;
  };
  const QList<Case> cases = {{"the correction let go by hand", Door::LetGo},
                             {"another reference tax id typed for it", Door::TypedMarja}};
  int day = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ++day;
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [main, first, lost] = sentTwice(c, s, QStringLiteral("1403/02/0%1").arg(day + 2), true);
    ASSERT_NE(lost, first);
    const QString firstUid =
        value("SELECT UID FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packetUnder(first)}});
    ASSERT_EQ(refusal([&] { advanced(main, field(main, "Status"), "SUCCESS", lost); }), QString());
    edit(s, "3", QStringLiteral("1403/02/0%1").arg(day + 2));
    const QString corr = record(s.f, 2);
    ASSERT_FALSE(corr.isEmpty());
    ASSERT_EQ(field(corr, "Marja_TAXID"), lost);
    collect(c, 1);
    c.TIK_Factor(corr.toLongLong(), true);
    c.SEND_SORATHESAB();
    const QString waiting = field(corr, "Status");
    ASSERT_EQ(waiting, "PENDING");
    ASSERT_TRUE(fake->Decide(firstUid.toStdString(), "SUCCESS"));
    ASSERT_EQ(refusal([&] { advanced(main, "SUCCESS", "FAILED", QVariant()); }), QString());
    c.AskPacket(packetUnder(first));
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    ASSERT_EQ(field(main, "TAXID"), first);
    if (k.door == Door::LetGo) {
      ASSERT_EQ(refusal([&] { advanced(corr, waiting, "FAILED", QVariant()); }), QString());
      EXPECT_EQ(field(corr, "Marja_TAXID"), first) << "the list shows it naming the main the authority lost";
    } else {
      const QString slip = lost.left(21) + (lost.endsWith('9') ? '8' : '9');
      TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
      call.Arg("iID", corr.toLongLong(), "bigint").Arg("sSeen", waiting, "text").Arg("bRemove", false, "boolean")
          .Arg("sStatus", "FAILED", "text").Arg("iSerial", QVariant(), "bigint").Arg("sMarja", slip, "text")
          .Arg("sDate", "", "text");
      const QString said = refusal([&] { call.Exec(); });
      EXPECT_TRUE(said.startsWith("23514 ") && said.contains(first)) << said.toStdString();
      EXPECT_EQ(field(corr, "Status"), waiting) << "something was changed";
      ASSERT_EQ(refusal([&] { advanced(corr, waiting, "FAILED", QVariant()); }), QString());
    }
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
    fake->ForgetFaults();
  }
}

// A sale the authority holds twice, the surplus main's cancellation written:
// the hand typing that main's tax id over the main record's (the site shows
// both while the cancellation has not gone, and no longer once it has) is
// refused, said in Persian with nothing changed, and the sale ends held once
// under the main the books keep.
TEST_F(WhatIsHeldTest, TheHandNeverKeepsASurplusMainTheBooksCancel) {
  struct Case {
    const char* what;
    bool cancelled;  // the cancellation sent and accepted first
  };
  const QList<Case> cases = {{"its cancellation not sent yet", false}, {"its cancellation accepted", true}};
  int day = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ++day;
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [main, first, second] = sentTwice(c, s, QStringLiteral("1403/02/0%1").arg(day + 4), false);
    fake->DecideAll("SUCCESS");
    c.ESTELAM_List();
    ASSERT_EQ(field(main, "TAXID"), second);
    const QString cancel = value("SELECT ID FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", first}});
    ASSERT_FALSE(cancel.isEmpty());
    if (k.cancelled) {
      fake->DecideAtOnce();
      collect(c, 2);
      c.TIK_Factor(cancel.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(cancel, "Status"), "SUCCESS");
    }
    const QString said = refusal([&] { advanced(main, "SUCCESS", "SUCCESS", first); });
    EXPECT_TRUE(said.startsWith("23514 ") && said.contains(first) && said.contains(QStringLiteral("زیادی است")))
        << said.toStdString();
    EXPECT_EQ(field(main, "TAXID"), second) << "the surplus main was taken";
    EXPECT_EQ(cancellationsOf(second), "0") << "the main the books keep is cancelled";
    fake->DecideAtOnce();
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

// A main whose request never left (the authority closed): its record keeps
// no uid or reference number of it, so the hand cannot set it waiting on
// what the authority never got, and nothing the sale's hold kept then fixes
// it: the packet that goes later carries the catalogue as at its own hold.
TEST_F(WhatIsHeldTest, ARequestThatNeverLeftIsNoPacketOfItsSale) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->RefuseConnections();
  const QString main = sendMain(c, s);
  fake->Reopen();
  ASSERT_EQ(field(main, "Status"), "FAILED");
  EXPECT_EQ(field(main, "UID"), "");
  EXPECT_EQ(field(main, "REFID"), "");
  const QString said = refusal([&] { advanced(main, "FAILED", "NO_ANSWER", QVariant()); });
  EXPECT_TRUE(said.startsWith("23514 ") && said.contains(QStringLiteral("پرسیده نمی شود"))) << said.toStdString();
  EXPECT_EQ(field(main, "Status"), "FAILED");
  const QString renamed = s.name + QStringLiteral(" نو");
  exec("UPDATE tbl_Goods SET CName = :n WHERE Code = :g", {{"n", renamed}, {"g", s.goods}});
  fake->DecideAtOnce();
  sendMain(c, s);
  ASSERT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
  int carried = 0;
  for (const taxtest::Holding& h : fake->Holdings())
    for (const auto& row : h.invoice.at("body"))
      if (row.value("sstt", "") == renamed.toStdString()) ++carried;
  EXPECT_EQ(carried, 1) << fake->HoldingsText();
}

// A main lost on its way, let go and sent again under its tax id carrying
// another quantity, then set accepted by hand with that tax id: the hand does
// not say which of the two packets the authority took, so no correction is
// written, at the claim or at a save meanwhile, until their answers tell;
// then one is owed exactly when the packet the authority took differs from
// the books, and the bookkeeper's settling ends with nothing needless sent.
TEST_F(WhatIsHeldTest, AClaimOverTwoPacketsOfOneTaxIdWaitsForTheirAnswersBeforeACorrection) {
  enum class Door { Claim, SaveAfterClaim };
  struct Case {
    const char* what;
    Door door;
    bool firstAccepted;  // the authority took the first packet (quantity 2), else the resend (3)
  };
  const QList<Case> cases = {
      {"the claim, the resend taken", Door::Claim, false},
      {"the claim, the first taken", Door::Claim, true},
      {"a save back to the first, the first taken", Door::SaveAfterClaim, true},
      {"a save back to the first, the resend taken", Door::SaveAfterClaim, false},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const QString date = QStringLiteral("1403/07/1%1").arg(day++);
    const Sale s = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("NOT_FOUND");
    const QString main = sendMain(c, s);
    const QString taxid = field(main, "TAXID");
    const QString firstUid = field(main, "UID");
    letGo(c, main, false);
    edit(s, "3", date);
    sendMain(c, s);
    ASSERT_EQ(field(main, "TAXID"), taxid) << "the resend went under another tax id";
    const QString resendUid = field(main, "UID");
    ASSERT_NE(resendUid, firstUid);
    ASSERT_EQ(refusal([&] { advanced(main, field(main, "Status"), "SUCCESS", taxid); }), QString());
    if (k.door == Door::SaveAfterClaim) edit(s, "2", date);
    EXPECT_EQ(corrections(s), 0) << "a correction written before the answers tell which packet the authority holds";
    ASSERT_TRUE(fake->Decide((k.firstAccepted ? firstUid : resendUid).toStdString(), "SUCCESS"));
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
    const bool owed = k.firstAccepted != (k.door == Door::SaveAfterClaim);
    EXPECT_EQ(corrections(s), owed ? 1 : 0);
  }
}

// A record let go while its packet waited in the authority's queue, not
// found when last asked a day after it went (so no round asks it again that
// day), which the authority then took, is sent again under another tax id (a
// correction, dated the day it goes; a main after its sale was re-dated): the
// send asks the let-go packet first, the record takes it, and nothing more
// goes to the authority.
TEST_F(WhatIsHeldTest, ALetGoPacketTheAuthorityTookIsAskedBeforeItsRecordGoesAgain) {
  struct Case {
    const char* what;
    int mozo;
  };
  const QList<Case> cases = {{"a correction, a day later", 2}, {"a main, its sale re-dated", 1}};
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const QString date = QStringLiteral("1403/08/1%1").arg(day++);
    const Sale s = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    if (k.mozo == 2) {
      sentAndAccepted(c, s);
      edit(s, "3", date);
    }
    collect(c, k.mozo - 1);
    const QString id = record(s.f, k.mozo);
    ASSERT_FALSE(id.isEmpty());
    fake->QueueInvoices("NOT_FOUND");
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(id, "Status"), "NOT_FOUND");
    const QString first = field(id, "TAXID");
    moveServerClock(25);
    c.ESTELAM_SORATHESAB(id.toLongLong());
    ASSERT_EQ(field(id, "Status"), "NOT_FOUND");
    letGo(c, id, false);
    if (k.mozo == 1) edit(s, "2", QStringLiteral("1403/08/2%1").arg(day));
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    fake->ClearLog();
    collect(c, k.mozo - 1);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    EXPECT_EQ(field(id, "Status"), "SUCCESS") << field(id, "Error").toStdString();
    EXPECT_EQ(field(id, "TAXID"), first);
    EXPECT_EQ(fake->Log(taxtest::FakeTaxAuthority::kEnqueue).size(), 0u) << "sent again";
    EXPECT_EQ(cancellationsOf(first), "0");
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

// A main sent twice under one tax id, both packets let go by hand, the
// authority taking the second and refusing the first as holding its tax id
// already: asking the first by hand in the unanswered packets' window asks,
// in the same command, the second, by which the authority holds the tax id,
// and the record takes it.
TEST_F(WhatIsHeldTest, APacketRefusedForItsTaxIdAsksTheOneTheAuthorityHoldsItBy) {
  const size_t before = fake->Objections().size();
  const Sale s = sale(QStringLiteral("1403/09/11"));
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->QueueInvoices("NOT_FOUND");
  const QString main = sendMain(c, s);
  const QString taxid = field(main, "TAXID");
  const qint64 first = packetOf(main);
  letGo(c, main, false);
  sendMain(c, s);
  ASSERT_EQ(field(main, "TAXID"), taxid);
  const QString resent = field(main, "UID");
  letGo(c, main, false);
  ASSERT_TRUE(fake->Decide(resent.toStdString(), "SUCCESS"));
  fake->DecideAll("SUCCESS");
  fake->DecideAtOnce();
  fake->ClearLog();
  const TMovadianResult r = c.AskPacket(first);
  EXPECT_EQ(r.PacketsRefused, 1);
  EXPECT_EQ(asksOf(resent), 1) << "the packet the authority holds the tax id by was not asked";
  EXPECT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
  EXPECT_EQ(field(main, "UID"), resent);
  ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
}

// A main set accepted by hand while its packet waits (not found when last
// asked, a day after it went, so no round asks it again that day), the sale
// edited (a correction written), the main record removed by hand, the sale
// edited back to what the packet carries, and the authority taking that
// packet: the correction's send asks the main packet it names first, learns
// the authority holds the books, and the correction is withdrawn, not sent.
TEST_F(WhatIsHeldTest, ACorrectionAsksTheMainItNamesBeforeItGoes) {
  const size_t before = fake->Objections().size();
  const QString date = QStringLiteral("1403/09/21");
  const Sale s = sale(date);
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->QueueInvoices("NOT_FOUND");
  const QString main = sendMain(c, s);
  const QString taxid = field(main, "TAXID");
  moveServerClock(25);
  c.ESTELAM_SORATHESAB(main.toLongLong());
  ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
  ASSERT_EQ(refusal([&] { advanced(main, "NOT_FOUND", "SUCCESS", taxid); }), QString());
  edit(s, "3", date);
  const QString corr = record(s.f, 2);
  ASSERT_FALSE(corr.isEmpty());
  removeByHand(main, "SUCCESS");
  edit(s, "2", date);
  fake->DecideAll("SUCCESS");
  fake->DecideAtOnce();
  fake->ClearLog();
  collect(c, 1);
  c.TIK_Factor(corr.toLongLong(), true);
  c.SEND_SORATHESAB();
  EXPECT_EQ(correctionsSent(), 0) << "a correction carrying what the authority holds went";
  EXPECT_EQ(corrections(s), 0);
  ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
}

// A correction let go while its packet waited and sent again, dated a day
// later, under another tax id, carrying the same; the authority takes both, and the
// books learn the second only (the first's asks failed). The sale edited
// again: the next correction's send asks the first packet before it goes,
// though its answer changes nothing then. Learnt only after that packet
// left, the books could not tell which the authority took last, and would
// write a correction carrying what it holds already.
TEST_F(WhatIsHeldTest, ACorrectionAsksAnEarlierOneItsPacketMayBeDecidedBeside) {
  const size_t before = fake->Objections().size();
  const QString date = QStringLiteral("1403/09/27");
  const Sale s = sale(date);
  TMovadian_ListFactors c(nullptr, dm.get());
  sentAndAccepted(c, s);
  const QString corr = correctionQueued(c, s, date);
  ASSERT_FALSE(corr.isEmpty());
  ASSERT_EQ(field(corr, "Status"), "PENDING");
  const QString first = field(corr, "UID");
  // let go, dated the next day in the advanced edit: it goes under another tax id
  moveServerClock(25);
  advanced(corr, "PENDING", "FAILED", QVariant(), QStringLiteral("1403/09/28"));
  collect(c, 1);
  c.TIK_Factor(corr.toLongLong(), true);
  c.SEND_SORATHESAB();
  const QString second = field(corr, "UID");
  ASSERT_NE(second, first);
  ASSERT_NE(value("SELECT count(DISTINCT TAXID) FROM tbl_MovadianPacket WHERE MovadianID = :r", {{"r", corr.toLongLong()}}),
            "1");
  ASSERT_TRUE(fake->Decide(first.toStdString(), "SUCCESS"));
  ASSERT_TRUE(fake->Decide(second.toStdString(), "SUCCESS"));
  fake->DecideAtOnce();
  // the round's ask of the first packet and the record's fail (a packet is asked by its uid)
  for (int i = 0; i < 2; ++i)
    fake->FailNext(taxtest::FakeTaxAuthority::kByUid, 500, "<html><body>500</body></html>");
  c.ESTELAM_List();
  fake->ForgetFaults();
  ASSERT_EQ(field(corr, "Status"), "SUCCESS") << field(corr, "Error").toStdString();
  ASSERT_EQ(value("SELECT COALESCE(Decision, '') FROM tbl_MovadianPacket WHERE btrim(UID) = :u", {{"u", first}}), "");
  edit(s, "4", date);
  const QString next = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2",
                             {{"f", s.f.toLongLong()}});
  ASSERT_NE(next, corr);
  fake->ClearLog();
  collect(c, 1);
  c.TIK_Factor(next.toLongLong(), true);
  c.SEND_SORATHESAB();
  EXPECT_EQ(asksOf(first), 1) << "the earlier correction's packet was not asked before the next went";
  ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  EXPECT_EQ(correctionsSent(), 1) << "a correction carrying what the authority holds went";
}

// A main set accepted by hand, its tax id typed, while the authority had
// lost its packet, then the sale deleted and the main record removed by
// hand: the cancellation goes and is refused (the authority holds no such
// main). The lost packet stays needed,
// though the cancellation's send asks it: a lost packet never answers. A day
// after it went, not found, the bookkeeper retires it as never received, and
// the cancellation is withdrawn, not refused day after day.
TEST_F(WhatIsHeldTest, ALostMainACancellationNamesStaysNeededUntilRetiredAsNeverReceived) {
  clock.SetTo(QDateTime(QDate(2024, 7, 1), QTime(10, 0)), {&dm->MainADOConnection, fixture.get()});
  const Sale s = sale(QStringLiteral("1403/09/25"));
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->LoseNextPacket();
  const QString main = sendMain(c, s);
  ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
  const QString taxid = field(main, "TAXID");
  const qint64 lost = packetOf(main);
  ASSERT_EQ(refusal([&] { advanced(main, "NOT_FOUND", "SUCCESS", taxid); }), QString());
  deleteInvoice(s.n);
  removeByHand(main, "SUCCESS");
  const auto cancellation = [&] {
    return value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian WHERE Mozo = 3 AND FUN_MOVADIAN_Sendable(Status)")
        .toLongLong();
  };
  const qint64 cancel = cancellation();
  ASSERT_NE(cancel, 0);
  collect(c, 2);
  c.TIK_Factor(cancel, true);
  c.SEND_SORATHESAB();
  ASSERT_EQ(field(QString::number(cancel), "Status"), "FAILED") << field(QString::number(cancel), "Error").toStdString();
  // needed, so F8 the same day is refused, and a day on retires it as never received
  const TUnansweredPacket p = listed(c, lost);
  ASSERT_EQ(p.ID, lost) << "the lost packet a cancellation names is not listed";
  EXPECT_FALSE(p.Need.isEmpty()) << "a lost packet nothing will ever answer is shown not needed";
  moveServerClock(25);
  c.ESTELAM_List();
  answers.entries.clear();
  answers.answers = {true};
  c.RetirePacket(lost);
  EXPECT_EQ(value("SELECT Retired || '|' || NotReceived FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "1|1")
      << answers.texts().join('|').toStdString();
  // the cancellation of a main the authority never held goes no more
  fake->ClearLog();
  for (int d = 0; d < 3; ++d) {
    moveServerClock(25);
    collect(c, 2);
    for (int r = 0; r < c.ADOQMovadian.RecordCount(); ++r)
      c.TIK_Factor(c.ADOQMovadian.Value(r, c.ADOQMovadian.FieldIndex("ID")).toLongLong(), true);
    c.SEND_SORATHESAB();
  }
  EXPECT_EQ(fake->Log(taxtest::FakeTaxAuthority::kEnqueue).size(), 0u) << "the cancellation went again";
  EXPECT_EQ(cancellation(), 0);
}

// A main queued and not found, let go and sent again under its tax id; a
// day on, the first packet retired as never received. The authority then
// takes the first and refuses the second as holding its tax id already; the
// books learn that refusal, but the asks of the first fail; the record says
// the first may hold its tax id. That refusal
// overturns the hand's word: until the first packet is answered, the record
// does not go under a new serial beside it (it waits, ticked, and takes it
// once answered), and, its sale deleted, a round asks it and the
// cancellation it owes goes. The authority ends holding the books.
TEST_F(WhatIsHeldTest, ATakenTaxIdWaitsForTheAnswerOfTheRetiredPacketThatMayHoldIt) {
  struct Case {
    const char* what;
    bool deleted;  // the sale deleted (a round asks), or its record sent again (the send asks)
  };
  const QList<Case> cases = {{"its record sent again", false}, {"its sale deleted", true}};
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale(QStringLiteral("1403/10/0%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("NOT_FOUND");
    const QString main = sendMain(c, s);
    ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
    const QString taxid = field(main, "TAXID");
    const QString first = field(main, "UID");
    const qint64 lost = packetOf(main);
    letGo(c, main, false);
    sendMain(c, s);
    ASSERT_EQ(field(main, "TAXID"), taxid);
    ASSERT_NE(field(main, "UID"), first);
    // a day on, not found: retired as never received where the window offers it
    moveServerClock(25);
    c.ESTELAM_List();
    answers.entries.clear();
    answers.answers = {true};
    c.RetirePacket(lost);
    ASSERT_EQ(value("SELECT NotReceived FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "1")
        << answers.texts().join('|').toStdString();
    ASSERT_TRUE(fake->Decide(first.toStdString(), "SUCCESS"));
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    // the record's own ask goes through (by its reference number); the asks of
    // the first packet (by its uid), before it and after the refusal, fail
    for (int i = 0; i < 2; ++i)
      fake->FailNext(taxtest::FakeTaxAuthority::kByUid, 500, "<html><body>500</body></html>");
    c.ESTELAM_SORATHESAB(main.toLongLong());
    fake->ForgetFaults();
    ASSERT_EQ(field(main, "Status"), "FAILED") << field(main, "Error").toStdString();
    ASSERT_EQ(value("SELECT COALESCE(Decision, '') FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "");
    // its errors say the earlier packet may hold the tax id, not a packet outside the books
    EXPECT_TRUE(field(main, "Error").contains(QStringLiteral("شاید از بسته پیشین همین فاکتور")))
        << field(main, "Error").toStdString();
    fake->ClearLog();
    if (k.deleted) {
      deleteInvoice(s.n);
      c.ESTELAM_List();
      EXPECT_EQ(value("SELECT COALESCE(Decision, '') FROM tbl_MovadianPacket WHERE ID = :p", {{"p", lost}}), "S")
          << "the packet that may hold the refused tax id was not asked";
      ASSERT_NO_FATAL_FAILURE(settle(c));
      EXPECT_EQ(objections(before), "");
      EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
      continue;
    }
    // the send's ask of the first packet fails too
    fake->FailNext(taxtest::FakeTaxAuthority::kByUid, 500, "<html><body>500</body></html>");
    collect(c);
    c.TIK_Factor(main.toLongLong(), true);
    c.SEND_SORATHESAB();
    fake->ForgetFaults();
    EXPECT_EQ(fake->Log(taxtest::FakeTaxAuthority::kEnqueue).size(), 0u)
        << "sent under a new serial while the packet that may hold its tax id was unanswered";
    EXPECT_EQ(field(main, "TAXID"), taxid);
    EXPECT_TRUE(field(main, "Error").contains(QStringLiteral("منتظر پاسخ"))) << field(main, "Error").toStdString();
    EXPECT_TRUE(c.Ticked(main.toLongLong()));
    // the next send asks it, and the record takes it
    c.SEND_SORATHESAB();
    EXPECT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
    EXPECT_EQ(field(main, "UID"), first);
    EXPECT_EQ(fake->Log(taxtest::FakeTaxAuthority::kEnqueue).size(), 0u);
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

}  // namespace
