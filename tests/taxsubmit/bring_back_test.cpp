// What the authority holds of a sale against the books, once a decision or a
// send brings it back to them: a correction that would carry what the
// authority holds goes, whatever became of its packet; a record that takes
// back a packet the authority accepted is followed by a fresh look at its
// invoice; and what the authority holds is read in its own order (a main
// before its corrections), not in the order the books learnt the decisions.
#include "PacketsFixture.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

class BringBackTest : public PacketsTest {
 protected:
  // Sale s sent and accepted, then edited to `quantity`: its correction.
  QString acceptedThenEdited(TMovadian_ListFactors& c, const Sale& s, const QString& quantity) {
    sentAndAccepted(c, s);
    edit(s, quantity);
    return record(s.f, 2);
  }
  // Sends record id of the subject listed at mozoIndex (0 main, 1 correction).
  void send(TMovadian_ListFactors& c, const QString& id, int mozoIndex) {
    collect(c, mozoIndex);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
  }
  static ordered_json refusal() { return ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}}); }
  // The books settled as a bookkeeper settles them: `sent` corrections go,
  // the authority objects to nothing since `before` and ends holding the books.
  void expectSettledToTheBooks(TMovadian_ListFactors& c, const Sale& s, size_t before, long sent) {
    fake->ClearLog();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(correctionsSent(), sent);
    EXPECT_EQ(objections(before), "");
    expectHeldAsBooks(s);
  }
};

// A correction the authority did not take, refused or let go by hand while
// its packet was still queued, is withdrawn once the invoice is saved back
// to what the authority holds: it would carry just that. Its packet, if the
// authority takes it after all, owes a correction of its own.
TEST_F(BringBackTest, ACorrectionNotTakenIsWithdrawnOnceTheBooksAreBackToWhatTheAuthorityHolds) {
  enum class Fate { Refused, LetGoThenRefused, LetGoThenAccepted };
  struct Case {
    const char* what;
    Fate fate;
    long sentAfter;  // corrections sent once the invoice is back
  };
  const QList<Case> cases = {
      {"refused by the authority", Fate::Refused, 0},
      {"let go by hand while queued, refused later", Fate::LetGoThenRefused, 0},
      {"let go by hand while queued, accepted later", Fate::LetGoThenAccepted, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString corr = acceptedThenEdited(c, s, "3");
    ASSERT_FALSE(corr.isEmpty());
    if (k.fate == Fate::Refused) {
      fake->SetInquiryAnswer("FAILED", refusal());
      send(c, corr, 1);
      fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
      ASSERT_EQ(field(corr, "Status"), "FAILED");
    } else {
      fake->QueueInvoices("PENDING");
      send(c, corr, 1);
      ASSERT_EQ(field(corr, "Status"), "PENDING");
      letGo(c, corr, false);
      ASSERT_EQ(field(corr, "Status"), "FAILED");
    }
    // back to what the authority holds
    edit(s, "2");
    EXPECT_EQ(corrections(s), 0) << "a correction that would carry what the authority holds is still there";
    if (k.fate != Fate::Refused) {
      fake->DecideAll(k.fate == Fate::LetGoThenAccepted ? "SUCCESS" : "FAILED", refusal());
      fake->DecideAtOnce();
    }
    ASSERT_NO_FATAL_FAILURE(expectSettledToTheBooks(c, s, before, k.sentAfter));
  }
}

// A correction the authority accepted that the books were told otherwise of
// by hand (refused, or let go before its acceptance was learnt), its invoice
// edited meanwhile: when the record takes its accepted packet back, at the
// next send or decision, the invoice is looked at again, and the edit owes a
// correction of its own.
TEST_F(BringBackTest, TheInvoiceIsLookedAtAgainOnceARecordTookItsAcceptedPacketBack) {
  struct Case {
    const char* what;
    bool learntFirst;  // the books knew of the acceptance before the hand
  };
  const QList<Case> cases = {
      {"set refused by hand after it was accepted", true},
      {"let go by hand before its acceptance was learnt", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString corr = acceptedThenEdited(c, s, "4");
    ASSERT_FALSE(corr.isEmpty());
    if (k.learntFirst) {
      send(c, corr, 1);
      ASSERT_EQ(field(corr, "Status"), "SUCCESS");
      setStatusByHand(*fixture, corr.toLongLong(), "SUCCESS", "FAILED");
    } else {
      fake->QueueInvoices("PENDING");
      send(c, corr, 1);
      letGo(c, corr, false);
      fake->DecideAll("SUCCESS");
      fake->DecideAtOnce();
    }
    edit(s, "8");
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(objections(before), "");
    expectHeldAsBooks(s);
  }
}

// A main the books set accepted by hand whose packet was retired, a
// correction of it accepted, and then the retired packet found accepted: at
// the authority the main came before its correction, which carried the
// books, so nothing is owed, though the books learnt the main's acceptance
// last.
TEST_F(BringBackTest, WhatTheAuthorityHoldsIsReadMainFirstWhateverOrderTheDecisionsWereLearnt) {
  const size_t before = fake->Objections().size();
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  fake->QueueInvoices("NOT_FOUND");
  const QString main = sendMain(c, s);
  ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
  const qint64 packet = packetOf(main);
  // the bookkeeper found it accepted on the authority's site and said so by hand
  fake->DecideAll("SUCCESS");
  fake->DecideAtOnce();
  setStatusByHand(*fixture, main.toLongLong(), "NOT_FOUND", "SUCCESS");
  answers.entries.clear();
  answers.answers = {true};
  ASSERT_TRUE(c.RetirePacket(packet));
  edit(s, "4");
  const QString corr = record(s.f, 2);
  ASSERT_FALSE(corr.isEmpty());
  send(c, corr, 1);
  ASSERT_EQ(field(corr, "Status"), "SUCCESS") << field(corr, "Error").toStdString();
  // the retired packet asked by hand: the authority accepted it, before the correction
  c.AskPacket(packet);
  ASSERT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packet}}), "S");
  EXPECT_EQ(corrections(s), 1) << "a second correction of what the authority holds";
  ASSERT_NO_FATAL_FAILURE(expectSettledToTheBooks(c, s, before, 0));
}

// A correction the authority accepted whose answer the books missed, set
// accepted by hand as the authority's site shows it: until its packet's own
// answer comes, what the authority holds is not known, so a save that
// changes nothing a packet carries (its description, its date) owes nothing;
// once the answer comes the books hold what the authority holds.
TEST_F(BringBackTest, ACorrectionAcceptedByHandOwesNothingToASaveThatChangedNothingItCarries) {
  for (const bool redate : {false, true}) {
    SCOPED_TRACE(redate ? "re-dated" : "its description saved");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString corr = acceptedThenEdited(c, s, "3");
    ASSERT_FALSE(corr.isEmpty());
    fake->QueueInvoices("PENDING");
    send(c, corr, 1);
    ASSERT_EQ(field(corr, "Status"), "PENDING");
    setStatusByHand(*fixture, corr.toLongLong(), "PENDING", "SUCCESS");
    if (redate) {
      edit(s, "3", QStringLiteral("1403/02/09"));
    } else {
      edit(s, "3");
    }
    EXPECT_EQ(corrections(s), 1) << "a correction carrying what the authority holds";
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    fake->ClearLog();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(correctionsSent(), 0);
    expectHeldAsBooks(s);
  }
}

// A main whose packet the authority accepted unbeknown to the books, let go
// by hand, the sale edited, then set accepted by hand as the authority's site
// shows it: one packet went under its tax id, so the authority holds what it
// carried, as the hand's word counts until the packet's answer comes. The
// correction the earlier edit owes is written at the hand's word; a sale
// saved back to what the packet carried withdraws it, one saved to other rows
// keeps the one, one only re-dated changes nothing.
TEST_F(BringBackTest, AMainAcceptedByHandHoldsWhatTheOnePacketUnderItsTaxIdCarried) {
  struct Case {
    const char* what;
    const char* lastQuantity;  // the sale saved once the main is accepted by hand
    const char* lastDate;
    int atSave;  // corrections once it is saved
    long sent;   // corrections sent as the books settle
  };
  const QList<Case> cases = {
      {"saved back to what the packet carried", "2", "1403/02/01", 0, 0},
      {"saved to other rows", "5", "1403/02/01", 1, 1},
      {"only re-dated", "3", "1403/02/09", 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("PENDING");
    const QString main = sendMain(c, s);
    ASSERT_EQ(field(main, "Status"), "PENDING");
    fake->DecideAll("SUCCESS");
    letGo(c, main, false);
    ASSERT_EQ(field(main, "Status"), "FAILED");
    edit(s, "3");
    ASSERT_EQ(corrections(s), 0) << "no main is known accepted yet";
    setStatusByHand(*fixture, main.toLongLong(), "FAILED", "SUCCESS");
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    edit(s, k.lastQuantity, k.lastDate);
    EXPECT_EQ(corrections(s), k.atSave);
    fake->DecideAtOnce();
    ASSERT_NO_FATAL_FAILURE(expectSettledToTheBooks(c, s, before, k.sent));
  }
}

// A main's first packet learnt accepted while its record waited on a later
// packet under the same tax id, the sale edited in between, then the record
// set by hand: accepted, the hand's word tells what the authority holds; let
// go, the record may be sent and so takes the packet the authority accepted.
// Either way what the invoice owes is written by the hand's edit itself, and
// a later save that changes nothing a packet carries owes nothing more.
TEST_F(BringBackTest, AMainSetByHandIsWeighedAgainstWhatTheAuthorityHoldsAtOnce) {
  enum class Door { AcceptedByHand, LetGoByHand };
  struct Case {
    const char* what;
    Door door;
  };
  const QList<Case> cases = {
      {"set accepted by hand", Door::AcceptedByHand},
      {"let go by hand", Door::LetGoByHand},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("PENDING");
    const QString main = sendMain(c, s);
    ASSERT_EQ(field(main, "Status"), "PENDING");
    const qint64 first = packetOf(main);
    letGo(c, main, false);
    edit(s, "3");
    fake->LoseNextPacket();
    sendMain(c, s);
    ASSERT_TRUE(c.States().Of(field(main, "Status")).Awaits) << field(main, "Status").toStdString();
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    c.AskPacket(first);
    ASSERT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE ID = :p", {{"p", first}}), "S");
    ASSERT_EQ(corrections(s), 0) << "the record still waits on its own packet";
    if (k.door == Door::AcceptedByHand) {
      setStatusByHand(*fixture, main.toLongLong(), field(main, "Status"), "SUCCESS");
    } else {
      letGo(c, main, false);
      EXPECT_EQ(field(main, "Status"), "SUCCESS") << "the record takes the packet the authority accepted";
      EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("صورت حساب اصلاحی")))
          << answers.texts().join('|').toStdString();
    }
    EXPECT_EQ(corrections(s), 1) << "the hand's edit owes a correction";
    edit(s, "3", QStringLiteral("1403/02/09"));
    EXPECT_EQ(corrections(s), 1) << "a save that changed nothing a packet carries owes nothing";
    ASSERT_NO_FATAL_FAILURE(expectSettledToTheBooks(c, s, before, 1));
  }
}

}  // namespace
