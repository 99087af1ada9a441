// Retiring a packet stops it being asked about by itself, never stops the
// books learning from it: whatever the user retires, the authority never
// ends holding two mains of one sale, or a sale the books deleted, with
// nothing queued to put it right. A refusal of a tax id asks every packet
// under it, retired or not; a retired packet of a sale is asked before the
// sale goes again, and asked by the rounds again once its acceptance would
// matter (its sale deleted, another main of it sent under another tax id, a
// correction's record gone, another cancellation of its invoice waiting).
#include "PacketsFixture.h"
#include "PictureCheck.h"
#include "ServerClock.h"
#include "TfrmMovadianPackets.h"

namespace {

using namespace taxsubmittest;
using testsupport::PictureCheck;

class RetiredPacketsTest : public PacketsTest {
 protected:
  void moveServerClock(qint64 hours) { clock.Move(hours * 3600, {&dm->MainADOConnection, fixture.get()}); }
  // Record id, of the list's subject mozoIndex, sent into the authority's
  // queue, where it is not found, and let go by hand. Its packet's id.
  qint64 sentNotFoundAndLetGo(TMovadian_ListFactors& c, const QString& id, int mozoIndex) {
    fake->QueueInvoices("NOT_FOUND");
    collect(c, mozoIndex);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    EXPECT_EQ(field(id, "Status"), "NOT_FOUND");
    setStatusByHand(*fixture, id.toLongLong(), "NOT_FOUND", "FAILED");
    return value("SELECT ID FROM tbl_MovadianPacket WHERE MovadianID = :id", {{"id", id.toLongLong()}}).toLongLong();
  }
  // Whether the packet is retired once the user asked it to be and said yes
  // to the question (what the window said is in answers).
  bool retire(TMovadian_ListFactors& c, qint64 packet) {
    answers.entries.clear();
    answers.answers = {true};
    const bool done = c.RetirePacket(packet);
    const bool retired = value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packet}}) == "1";
    // retired: the window is done with it (refused, it is done too, having said why)
    if (retired) {
      EXPECT_TRUE(done);
    }
    return retired;
  }
  // Sale s sent into the authority's queue, where it is not found; its record
  // let go by hand and its packet retired by the user. The packet's id.
  qint64 sentLetGoAndRetired(TMovadian_ListFactors& c, const Sale& s) {
    collect(c);  // the main record is written as it is collected
    const qint64 packet = sentNotFoundAndLetGo(c, record(s.f), 0);
    EXPECT_TRUE(retire(c, packet));
    return packet;
  }
  // The record of sale s ticked and sent again.
  void sendAgain(TMovadian_ListFactors& c, const Sale& s) {
    collect(c);
    c.TIK_Factor(record(s.f).toLongLong(), true);
    c.SEND_SORATHESAB();
  }
  // What the authority ends holding once the bookkeeper settled everything,
  // a day at a time, without ever asking a packet by hand.
  void settleDays(TMovadian_ListFactors& c) {
    fake->DecideAtOnce();
    for (int day = 0; day < 3; ++day) {
      moveServerClock(25);
      ASSERT_NO_FATAL_FAILURE(settle(c));
    }
  }
  ServerClock clock;
};

TEST_F(RetiredPacketsTest, WhateverTheUserRetiresTheAuthorityEndsHoldingTheBooks) {
  enum Door { Send, Delete, Retire };
  struct Case {
    const char* what;
    Door door;  // where the books meet the retired packet
    std::function<void(TMovadian_ListFactors& c, Sale& s, qint64 packet)> then;
    bool held;  // the sale ends held once (else not at all)
  };
  const auto accept = [] { fake->DecideAll("SUCCESS"); };
  const QList<Case> cases = {
      {"the authority accepts it; the sale is sent again under its tax id", Send,
       [&](TMovadian_ListFactors& c, Sale& s, qint64) {
         accept();
         sendAgain(c, s);
       },
       true},
      {"the sale is sent again under its tax id while it waits in the authority's queue; both are decided", Send,
       [&](TMovadian_ListFactors& c, Sale& s, qint64) {
         sendAgain(c, s);
         fake->DecideAll("SUCCESS");
       },
       true},
      {"the authority accepts it; the sale is dated again and sent under another tax id", Send,
       [&](TMovadian_ListFactors& c, Sale& s, qint64) {
         accept();
         edit(s, "2", QStringLiteral("1403/02/03"));
         sendAgain(c, s);
       },
       true},
      {"the sale is dated again and sent under another tax id while it waits; the authority accepts both", Send,
       [&](TMovadian_ListFactors& c, Sale& s, qint64) {
         edit(s, "2", QStringLiteral("1403/02/03"));
         sendAgain(c, s);
         accept();
       },
       true},
      {"the authority accepts it; the sale is deleted", Delete,
       [&](TMovadian_ListFactors&, Sale& s, qint64) {
         accept();
         deleteInvoice(s.n);
       },
       false},
      {"the sale is deleted while it waits; the authority accepts it later", Delete,
       [&](TMovadian_ListFactors&, Sale& s, qint64) {
         deleteInvoice(s.n);
         accept();
       },
       false},
      {"a packet of a sale deleted since is retired; the authority accepts it", Retire,
       [&](TMovadian_ListFactors& c, Sale&, qint64 packet) {
         // un-retired by the test, as it was before the sale was deleted
         exec("UPDATE tbl_MovadianPacket SET Retired = 0 WHERE ID = :p", {{"p", packet}});
         retire(c, packet);
         accept();
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const qint64 packet = sentLetGoAndRetired(c, s);
    if (k.door == Retire) {
      fake->DecideAtOnce();
      deleteInvoice(s.n);
    }
    k.then(c, s, packet);
    ASSERT_NO_FATAL_FAILURE(settleDays(c));
    if (k.held) {
      expectHeldAsBooks(s);
      // the sale's main record is the packet the authority holds, known by its tax id
      EXPECT_EQ(field(record(s.f), "Status"), "SUCCESS");
    } else {
      EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
    }
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL"), "0")
        << rows("SELECT ID, Mozo, TAXID, Retired FROM tbl_MovadianPacket WHERE Decision IS NULL").join('\n').toStdString();
    fake->DecideAtOnce();
  }
}

// The question before retiring says plainly what retiring does; a packet
// whose acceptance would leave the authority holding a deleted sale, or a
// second main, is not retired, and the window says why.
TEST_F(RetiredPacketsTest, TheQuestionSaysWhatRetiringDoesAndAPacketStillNeededIsNotRetired) {
  const QString question = TMovadian_ListFactors::RetireQuestion();
  for (const char* said : {"پرسیده نمی شود", "دوباره فرستاده", "حذف", "تکراری"})
    EXPECT_TRUE(question.contains(QString::fromUtf8(said))) << said;
  EXPECT_FALSE(question.contains(QStringLiteral("جلوی ارسال دوباره"))) << question.toStdString();

  // a packet not found, its record let go, and then what makes it still needed
  enum class Then { SaleDeleted, MainAcceptedByHand };
  struct Case {
    const char* what;
    Then then;
    const char* said;
  };
  const QList<Case> cases = {
      {"its sale deleted", Then::SaleDeleted, "فاکتور این بسته حذف شده است"},
      {"its main record set accepted by hand", Then::MainAcceptedByHand, "به دست «ارسال موفق» شده است"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TMovadian_ListFactors c(nullptr, dm.get());
    Sale s = sale();
    collect(c);
    const QString id = record(s.f);
    const qint64 packet = sentNotFoundAndLetGo(c, id, 0);
    fake->DecideAtOnce();
    if (k.then == Then::SaleDeleted) deleteInvoice(s.n);
    else setStatusByHand(*fixture, id.toLongLong(), "FAILED", "SUCCESS");
    EXPECT_FALSE(retire(c, packet));
    EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(k.said))) << answers.texts().join('|').toStdString();
    if (k.then == Then::MainAcceptedByHand) {
      // what the authority holds comes from the packet's answer: an edit's
      // correction removed by hand before it went is owed once it is known
      edit(s, "3");
      const QString corr = record(s.f, 2);
      ASSERT_FALSE(corr.isEmpty());
      removeNeverSent(corr);
      fake->DecideAll("SUCCESS");
      moveServerClock(25);
      ASSERT_NO_FATAL_FAILURE(settle(c));
      expectHeldAsBooks(s);
    }
  }
}

// A correction's packet retired while the authority may yet take it, and
// then the books come to need its answer: its record is gone (withdrawn once
// the books were back to what the authority held, or removed by hand), or it
// was set accepted by hand as the authority's site shows it (what the
// authority holds of the sale is learnt from the packet's answer alone).
// Should the authority hold it, only that answer tells the books what they
// owe: it stays asked, and is not retired once it is needed so.
TEST_F(RetiredPacketsTest, ACorrectionsPacketWhoseAnswerTheBooksNeedIsAskedRetiredOrNot) {
  enum class Then { SavedBack, RemovedThenSavedBack, AcceptedByHandThenEditRemoved };
  struct Case {
    const char* what;
    Then then;            // what makes the books need the packet's answer
    bool retiredBefore;   // retired before that, else retiring tried after
    const char* said;     // why it is asked: the window's tip, or its refusal
  };
  const char* withdrawn = "صورت حساب اصلاحی این بسته برداشته شده است";
  const char* byHand = "به دست «ارسال موفق» شده است";
  const QList<Case> cases = {
      {"retired, then the sale saved back to what the authority holds", Then::SavedBack, true, withdrawn},
      {"retired, then removed by hand, and the sale saved back", Then::RemovedThenSavedBack, true, withdrawn},
      {"the sale saved back, then retiring tried", Then::SavedBack, false, withdrawn},
      {"retired, then the correction set accepted by hand, the sale edited and that correction removed",
       Then::AcceptedByHandThenEditRemoved, true, byHand},
      {"the correction set accepted by hand, then retiring tried", Then::AcceptedByHandThenEditRemoved, false, byHand},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TMovadian_ListFactors c(nullptr, dm.get());
    Sale s = sale();
    sentAndAccepted(c, s);
    edit(s, "3");
    const QString corr = record(s.f, 2);
    ASSERT_FALSE(corr.isEmpty());
    const qint64 packet = sentNotFoundAndLetGo(c, corr, 1);
    if (k.retiredBefore) {
      ASSERT_TRUE(retire(c, packet));
    }
    switch (k.then) {
      case Then::SavedBack:
      case Then::RemovedThenSavedBack:
        if (k.then == Then::RemovedThenSavedBack) removeByHand(corr, QStringLiteral("FAILED"));
        edit(s, "2");
        EXPECT_EQ(corrections(s), 0) << "the books are back to what the authority holds";
        break;
      case Then::AcceptedByHandThenEditRemoved: {
        // the authority took it; the user sees so on its site
        fake->DecideAll("SUCCESS");
        setStatusByHand(*fixture, corr.toLongLong(), "FAILED", "SUCCESS");
        edit(s, "4");
        const QString next = value("SELECT max(ID) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2",
                                   {{"f", s.f.toLongLong()}});
        ASSERT_NE(next, corr);
        removeNeverSent(next);
        break;
      }
    }
    if (!k.retiredBefore) {
      EXPECT_FALSE(retire(c, packet));
      EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(k.said)))
          << answers.texts().join('|').toStdString();
    } else {
      // the window says it is asked again, and why
      const QList<TUnansweredPacket> seen = c.UnansweredPackets();
      const auto p = std::find_if(seen.begin(), seen.end(), [&](const TUnansweredPacket& u) { return u.ID == packet; });
      ASSERT_NE(p, seen.end());
      EXPECT_TRUE(p->State.endsWith(QStringLiteral("دوباره پرسیده می شود"))) << p->State.toStdString();
      EXPECT_TRUE(p->Why.contains(QString::fromUtf8(k.said))) << p->Why.toStdString();
      if (k.then == Then::SavedBack) {
        TfrmMovadianPackets w;
        w.Read = [&] { return c.UnansweredPackets(); };
        w.Reload();
        PictureCheck(&w, QSize(1600, 1000)).save("tax_unanswered_packets_withdrawn_correction");
      }
    }
    // the authority takes the correction, if it has not yet
    ASSERT_NO_FATAL_FAILURE(settleDays(c));
    expectHeldAsBooks(s);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL"), "0");
    fake->DecideAtOnce();
  }
}

// A deleted sale's cancellation sent and not found, let go and its packet
// retired, its record removed by hand (so it is written again and goes under
// another tax id); the authority then takes that packet. It cancels an invoice once:
// the other cancellation could only be refused. The retired packet is asked
// before the other goes and by the rounds while it waits, and is not retired
// once the other is written; the other takes it, refused by nobody.
TEST_F(RetiredPacketsTest, ARetiredCancellationIsAskedWhileAnotherCancellationOfItsInvoiceWaits) {
  enum class Door { Send, Round, Retire };
  struct Case {
    const char* what;
    Door door;  // where the books meet the retired cancellation
  };
  const QList<Case> cases = {
      {"the other cancellation sent", Door::Send},
      {"the other refused as the invoice is cancelled, a round a day later", Door::Round},
      {"retiring tried once the other is written", Door::Retire},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TMovadian_ListFactors c(nullptr, dm.get());
    Sale s = sale();
    const QString main = sentAndAccepted(c, s);
    deleteInvoice(s.n);
    const auto cancellation = [&] {
      return value("SELECT max(ID) FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t",
                   {{"t", field(main, "TAXID")}});
    };
    const auto sendCancellation = [&](const QString& id) {
      collect(c, 2);
      c.TIK_Factor(id.toLongLong(), true);
      c.SEND_SORATHESAB();
    };
    const QString first = cancellation();
    ASSERT_FALSE(first.isEmpty());
    const qint64 packet = sentNotFoundAndLetGo(c, first, 2);
    if (k.door == Door::Round) {
      // asked a day after it went: not due again for a day
      moveServerClock(25);
      c.ESTELAM_List();
      ASSERT_EQ(value("SELECT Answer FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packet}}), "NOT_FOUND");
    }
    if (k.door != Door::Retire) {
      ASSERT_TRUE(retire(c, packet));
    }
    removeByHand(first, QStringLiteral("FAILED"));
    const QString other = cancellation();
    ASSERT_FALSE(other.isEmpty());
    ASSERT_NE(other, first);
    if (k.door == Door::Retire) {
      EXPECT_FALSE(retire(c, packet));
      EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("صورت حساب ابطالی دیگری")))
          << answers.texts().join('|').toStdString();
    }
    // the authority takes the first: the sale is cancelled
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    fake->ClearLog();
    if (k.door == Door::Send) {
      sendCancellation(other);
      EXPECT_EQ(field(other, "Status"), "SUCCESS") << field(other, "Error").toStdString();
      EXPECT_TRUE(fake->Log(taxtest::FakeTaxAuthority::kEnqueue).empty()) << "nothing goes again";
    }
    if (k.door == Door::Round) {
      sendCancellation(other);
      EXPECT_EQ(field(other, "Status"), "FAILED");
      moveServerClock(25);
      c.ESTELAM_List();
      EXPECT_EQ(field(other, "Status"), "SUCCESS") << field(other, "Error").toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(settleDays(c));
    EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
    EXPECT_EQ(field(other, "Status"), "SUCCESS");
    EXPECT_EQ(field(other, "TAXID"), value("SELECT TAXID FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packet}}));
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL"), "0");
    fake->DecideAtOnce();
  }
}

}  // namespace
