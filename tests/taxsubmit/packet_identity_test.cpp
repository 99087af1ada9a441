// A packet is known by the books before it can leave: its tax id and the
// fiscal id it goes under are written with it when it is marked sent, so
// whatever becomes of its answer, the packet the authority accepts is the
// one the books follow, correct and cancel. A main packet sent again while
// an earlier one of the invoice is undecided goes under the same tax id, so
// the authority, which takes a tax id once, never holds both.
#include "PacketsFixture.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using Step = TMovadianEngine::Step;

TEST_F(PacketsTest, APacketsTaxIdIsKnownBeforeItLeavesWhateverBecomesOfItsAnswer) {
  enum Lost { StoppedAfterTheRequest, AnswerCut };
  enum Then { LetGoSentAgainAcceptedInOrder, LetGoSentAgainLaterAcceptedFirst, LetGoInvoiceDeleted, FoundAcceptedEdited };
  struct Case {
    const char* what;
    Lost lost;
    Then then;
  };
  const QList<Case> cases = {
      {"stopped after the request; let go, sent again, both accepted in order", StoppedAfterTheRequest,
       LetGoSentAgainAcceptedInOrder},
      {"answer cut; let go, sent again, both accepted in order", AnswerCut, LetGoSentAgainAcceptedInOrder},
      {"stopped after the request; let go, sent again, the later accepted first", StoppedAfterTheRequest,
       LetGoSentAgainLaterAcceptedFirst},
      {"stopped after the request; let go, the invoice deleted, accepted", StoppedAfterTheRequest,
       LetGoInvoiceDeleted},
      {"stopped after the request; found accepted by an inquiry, then edited", StoppedAfterTheRequest,
       FoundAcceptedEdited},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(s.f);
    c.TIK_Factor(id.toLongLong(), true);
    fake->QueueInvoices("NOT_FOUND");
    fake->ClearLog();
    if (k.lost == AnswerCut) {
      fake->HandleThenCut(FakeTaxAuthority::kEnqueue);
      c.SEND_SORATHESAB();
    } else {
      sendStoppingAt(c, Step::Answered);
    }
    const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
    ASSERT_EQ(sent.size(), 1u);
    const QString taxid = QString::fromStdString(sent[0].taxid);
    ASSERT_FALSE(taxid.isEmpty());
    // the books know the packet by the tax id it carried
    EXPECT_EQ(field(id, "TAXID"), taxid);
    EXPECT_EQ(value("SELECT string_agg(TAXID || ' ' || Yekta, ',') FROM tbl_MovadianPacket WHERE MovadianID = :id",
                    {{"id", id.toLongLong()}}),
              taxid + " " + kFiscalId);
    switch (k.then) {
      case LetGoSentAgainAcceptedInOrder:
      case LetGoSentAgainLaterAcceptedFirst: {
        ASSERT_NO_FATAL_FAILURE(letGo(c, id, false));
        c.TIK_Factor(id.toLongLong(), true);
        c.SEND_SORATHESAB();
        const auto queued = fake->Queued();
        ASSERT_EQ(queued.size(), 2u);
        // the invoice went again under the tax id it went with first
        EXPECT_EQ(QString::fromStdString(queued[1].taxid), taxid);
        if (k.then == LetGoSentAgainLaterAcceptedFirst)
          fake->DecideInOrder({queued[1].referenceNumber, queued[0].referenceNumber}, "SUCCESS");
        else
          fake->DecideAll("SUCCESS");
        ASSERT_NO_FATAL_FAILURE(settle(c));
        expectHeldAsBooks(s);
        break;
      }
      case LetGoInvoiceDeleted:
        ASSERT_NO_FATAL_FAILURE(letGo(c, id, false));
        deleteInvoice(s.n);
        fake->DecideAll("SUCCESS");
        ASSERT_NO_FATAL_FAILURE(settle(c));
        EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
        EXPECT_EQ(cancellationsOf(taxid), "1");
        break;
      case FoundAcceptedEdited:
        fake->DecideAll("SUCCESS");
        c.ESTELAM_SORATHESAB(id.toLongLong());
        EXPECT_EQ(field(id, "Status"), "SUCCESS");
        EXPECT_EQ(field(id, "TAXID"), taxid);
        edit(s, "3");
        EXPECT_EQ(field(record(s.f, 2), "Marja_TAXID"), taxid);
        ASSERT_NO_FATAL_FAILURE(settle(c));
        expectHeldAsBooks(s);
        break;
    }
    fake->DecideAtOnce();
  }
}

// A correction sent again while a packet of it may be at the authority (let
// go by hand while queued) goes under that packet's tax id, whatever day it
// goes and whatever day that packet went: the authority, which takes a tax id
// once, refuses the second as a duplicate should it hold the first, and never
// holds the same correction twice.
TEST_F(PacketsTest, AFollowUpSentAgainGoesUnderTheTaxIdOfItsPacketThatMayBeThere) {
  struct Case {
    const char* what;
    bool refusedTheDayBefore;  // its first packet refused a day before the one queued
  };
  const QList<Case> cases = {
      {"queued at its first send", false},
      {"refused a day before, then queued", true},
  };
  const auto refusal = [] {
    return taxtest::ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}});
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    sentAndAccepted(c, s);
    edit(s, "3");
    const QString corr = record(s.f, 2);
    ASSERT_FALSE(corr.isEmpty());
    const auto sendCorrection = [&] {
      collect(c, 1);
      c.TIK_Factor(corr.toLongLong(), true);
      c.SEND_SORATHESAB();
    };
    if (k.refusedTheDayBefore) {
      fake->SetInquiryAnswer("FAILED", refusal());
      sendCorrection();
      fake->SetInquiryAnswer("SUCCESS", taxtest::ordered_json::array());
      ASSERT_EQ(field(corr, "Status"), "FAILED");
      serverClock.Move(24 * 3600, {&dm->MainADOConnection, fixture.get()});
    }
    fake->QueueInvoices("PENDING");
    sendCorrection();
    ASSERT_EQ(field(corr, "Status"), "PENDING");
    const QString taxid = field(corr, "TAXID");
    ASSERT_NO_FATAL_FAILURE(letGo(c, corr, false));
    sendCorrection();
    const auto queued = fake->Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(QString::fromStdString(queued[1].taxid), taxid);
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    ASSERT_NO_FATAL_FAILURE(expectSettledAsBooks(c, s, before));
  }
}

// No empty id equals another: a cancellation that names no tax id (written
// by an older version) cancels nothing, and no packet without a tax id is
// taken for cancelled.
TEST_F(PacketsTest, NoEmptyTaxIdEqualsAnother) {
  exec("INSERT INTO tbl_Movadian (YearCode, Mozo, Serial, Marja_TAXID, KindSorat, Olgo, Tasvieh, TIK) "
       "VALUES (1, 3, 900001, '', 1, 1, 1, 0), (1, 3, 900002, '  ', 1, 1, 1, 0)");
  for (const QVariant& id : {QVariant(QString()), QVariant(QStringLiteral(" ")), QVariant()}) {
    SCOPED_TRACE(id.isNull() ? "null" : ("'" + id.toString() + "'").toStdString());
    EXPECT_EQ(value("SELECT FUN_MOVADIAN_Cancelled(:t::text)::text", {{"t", id}}), "false");
  }
}

}  // namespace
