// Every packet the authority may hold stays followed until the authority
// decides it, whatever the user does meanwhile, and once everything is
// answered the authority holds what the books hold: one main packet per
// invoice in the books, with the books' amounts after its corrections, and
// none for an invoice deleted.
#include "PacketsFixture.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

// A packet let go while it waits in the authority's queue (the way out of a
// wait invites it) is still followed: the invoice is sent again, with a
// serial and so a tax id of its own, and when the authority accepts both the
// extra one is cancelled. Not known to the authority while queued decides
// nothing. Removed and collected anew, set to FAILED, and set to FAILED with
// the invoice dated again meanwhile (the same serial with another date made
// another tax id).
TEST_F(PacketsTest, AQueuedPacketLetGoAndSentAgainEndsAsOneAtTheAuthority) {
  struct Case {
    const char* what;
    bool remove;
    const char* redated;  // a new date for the invoice once let go; nullptr: none
  };
  const QList<Case> cases = {
      {"removed and collected anew", true, nullptr},
      {"set to FAILED", false, nullptr},
      {"set to FAILED, the invoice dated again", false, "1403/02/03"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    QString id = sendIntoTheQueue(c, s.f);
    const QString uid = field(id, "UID");
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, k.remove));
    if (k.redated) {
      put({{s.goods, "2", "210000", "0", "42000"}});
      salestest::Header h;
      h.number = s.n;
      h.ht2 = seeded::kPartyAli;
      h.date = QString::fromLatin1(k.redated);
      save(h, 1);
    }
    collect(c);
    id = record(s.f);
    c.TIK_Factor(id.toLongLong(), true);
    fake->ClearLog();
    c.SEND_SORATHESAB();
    // the queued packet was asked about, not taken for one the authority never had
    EXPECT_TRUE(askedAbout(uid));
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(settle(c));
    expectHeldAsBooks(s);
    fake->DecideAtOnce();
  }
}

// A deleted invoice's packet let go while queued: not known there decides
// nothing, and once the authority accepts it the cancellation follows.
TEST_F(PacketsTest, ADeletedInvoicesPacketNotFoundWhileQueuedIsCancelledOnceAccepted) {
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "set to FAILED");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    QString id = sendIntoTheQueue(c, s.f);
    const QString taxid = field(id, "TAXID");
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, remove));
    deleteInvoice(s.n);
    // asked while queued: nothing settled
    c.OpenList(c.Filter);
    c.ESTELAM_List();
    EXPECT_EQ(cancellationsOf(taxid), "0");
    fake->DecideAll("SUCCESS");
    ASSERT_EQ(held(s).size(), 1u);
    c.OpenList(c.Filter);
    const TMovadianResult r = c.ESTELAM_List();
    EXPECT_EQ(cancellationsOf(taxid), "1");
    EXPECT_EQ(r.Cancelled, 1);
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
    fake->DecideAtOnce();
  }
}

// A record let go to FAILED and its invoice edited (allowed once let go):
// whether the earlier packet is accepted before the invoice goes again or
// after it went again (its inquiry answering IN_PROGRESS meanwhile), the
// authority ends holding the books' amounts: the earlier packet taken back
// with a correction, or the extra one cancelled.
TEST_F(PacketsTest, AnEditedInvoiceWhoseEarlierPacketIsAcceptedLateEndsWithTheBooksAmounts) {
  for (const bool acceptedFirst : {true, false}) {
    SCOPED_TRACE(acceptedFirst ? "accepted before the new send" : "accepted after the new send");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("IN_PROGRESS");
    const QString id = sendMain(c, s);
    ASSERT_EQ(field(id, "Status"), "IN_PROGRESS");
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, false));
    edit(s, "5");
    if (acceptedFirst) fake->DecideAll("SUCCESS");
    c.TIK_Factor(id.toLongLong(), true);
    const TMovadianResult sent = c.SEND_SORATHESAB();
    if (acceptedFirst) {
      // taken back, not sent again; the books differ from it: a correction
      EXPECT_EQ(field(id, "Status"), "SUCCESS");
      EXPECT_EQ(sent.Corrected, 1);
      EXPECT_EQ(rows("SELECT Mozo FROM tbl_Movadian WHERE FactorID = :f ORDER BY ID", {{"f", s.f.toLongLong()}}),
                (QStringList{"1", "2"}));
    } else {
      // the authority accepts what it holds; F3 on the record learns it
      fake->DecideAll("SUCCESS");
      c.ESTELAM_SORATHESAB(id.toLongLong());
      EXPECT_EQ(field(id, "Status"), "SUCCESS");
    }
    ASSERT_NO_FATAL_FAILURE(settle(c));
    expectHeldAsBooks(s);
    fake->DecideAtOnce();
  }
}

// A correction removed by hand while it waits in the authority's queue is
// still asked about; the next edit's correction goes meanwhile. Accepted in
// either order, the authority ends holding the books' amounts.
TEST_F(PacketsTest, ACorrectionRemovedWhileQueuedIsStillFollowed) {
  for (const bool laterFirst : {false, true}) {
    SCOPED_TRACE(laterFirst ? "the later correction accepted first" : "in the order sent");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString main = sendMain(c, s);
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    edit(s, "3");
    fake->QueueInvoices("NOT_FOUND");
    collect(c, 1);
    const QString first = record(s.f, 2);
    c.TIK_Factor(first.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_TRUE(c.States().Of(field(first, "Status")).Awaits) << field(first, "Status").toStdString();
    const QString firstUid = field(first, "UID");
    ASSERT_NO_FATAL_FAILURE(letGo(c, first, true));
    edit(s, "7");
    collect(c, 1);
    const QString second = record(s.f, 2);
    ASSERT_NE(second, first);
    c.TIK_Factor(second.toLongLong(), true);
    fake->ClearLog();
    c.SEND_SORATHESAB();
    EXPECT_TRUE(askedAbout(firstUid));
    const auto queued = fake->Queued();
    ASSERT_EQ(queued.size(), 2u);
    std::vector<std::string> order = {queued[0].referenceNumber, queued[1].referenceNumber};
    if (laterFirst) std::reverse(order.begin(), order.end());
    fake->DecideInOrder(order, "SUCCESS");
    ASSERT_NO_FATAL_FAILURE(settle(c));
    expectHeldAsBooks(s);
    fake->DecideAtOnce();
  }
}

// Two main records of one invoice (brought by an import): the waiting one
// removed by hand, the other is sent only after the packet of the first was
// asked about; accepted both, the extra one is cancelled.
TEST_F(PacketsTest, TheOtherMainRecordOfAnInvoiceGoesOnlyAfterTheFirstsPacketWasAskedAbout) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  QString id = sendIntoTheQueue(c, s.f);
  const QString uid = field(id, "UID");
  exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Serial, Mozo, KindSorat, Olgo, Tasvieh, "
       "TIK) SELECT YearCode, FactorID, Factor_Date, Factor_Num, FUN_MOVADIAN_LastSerial() + 1, 1, KindSorat, Olgo, "
       "Tasvieh, 0 FROM tbl_Movadian WHERE ID = :id",
       {{"id", id.toLongLong()}});
  const QString other = value("SELECT max(ID) FROM tbl_Movadian WHERE FactorID = :f", {{"f", s.f.toLongLong()}});
  ASSERT_NO_FATAL_FAILURE(letGo(c, id, true));
  collect(c);
  c.TIK_Factor(other.toLongLong(), true);
  fake->ClearLog();
  c.SEND_SORATHESAB();
  EXPECT_TRUE(askedAbout(uid));
  ASSERT_NO_FATAL_FAILURE(settle(c));
  expectHeldAsBooks(s);
}

// Another computer marks a record of an invoice being sent while this one
// holds another main record of the same invoice to send it: the hold waits
// for that mark and then finds a packet of the invoice undecided, which no
// hand let go, so it builds none of its own.
TEST_F(PacketsTest, NoSecondPacketOfAnInvoiceIsBuiltWhileAnotherAwaitsItsAnswer) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(s.f);
  exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Serial, Mozo, KindSorat, Olgo, Tasvieh, "
       "TIK) SELECT YearCode, FactorID, Factor_Date, Factor_Num, FUN_MOVADIAN_LastSerial() + 1, 1, KindSorat, Olgo, "
       "Tasvieh, 1 FROM tbl_Movadian WHERE ID = :id",
       {{"id", id.toLongLong()}});
  const QString other = value("SELECT max(ID) FROM tbl_Movadian WHERE FactorID = :f", {{"f", s.f.toLongLong()}});
  exec("UPDATE tbl_Movadian SET TIK = 1 WHERE ID = :id", {{"id", id.toLongLong()}});
  QString outcome;
  {
    TTransaction tr(*fixture);
    EXPECT_EQ(value("SELECT Outcome FROM FUN_MOVADIAN_HoldForSend(:id)", {{"id", id.toLongLong()}}), "go");
    exec("SELECT FUN_MOVADIAN_MarkSending(:id, 'u-first', '1403/03/21', '10:00', Serial, Factor_Date, 1711000000000, "
         "'A1121604D5A000000DDDA8', :y) FROM tbl_Movadian WHERE ID = :id",
         {{"id", id.toLongLong()}, {"y", kFiscalId}});
    const OtherComputer second = anotherComputer(
        [&](TADOConnection& conn) {
          TTransaction t(conn);
          TServerCall call(conn, QStringLiteral("FUN_MOVADIAN_HoldForSend"));
          call.Arg("iID", other.toLongLong(), "bigint");
          call.Exec();
          outcome = call.Out("Outcome").AsString();
          t.Commit();
        },
        [&] { tr.Commit(); });
    EXPECT_FALSE(second.finishedBeforeRelease) << "the hold did not wait for the mark";
    EXPECT_EQ(second.error, QString());
  }
  EXPECT_EQ(outcome, "waits");
  // let go by hand, it holds back nothing any more
  setStatusByHand(*fixture, id.toLongLong(), "SENDING", "FAILED");
  EXPECT_EQ(value("SELECT Outcome FROM FUN_MOVADIAN_HoldForSend(:id)", {{"id", other.toLongLong()}}), "go");
}

// A reference number or uid kept with white space around it (as an import or
// a hand leaves it) is the same one the authority is asked by: its answer is
// stored, not refused as changed by another hand.
TEST_F(PacketsTest, AnAnswerIsStoredForAnIdKeptWithWhiteSpaceAroundIt) {
  struct Case {
    const char* what;
    const char* column;
    QString around;
  };
  const QList<Case> cases = {
      {"a tab and a blank around the reference number", "REFID", QStringLiteral("\t ")},
      {"a no-break space around the uid", "UID", QString(QChar(0x00A0))},
      {"a line end around the reference number", "REFID", QStringLiteral("\n")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->QueueInvoices("PENDING");
    const QString id = sendMain(c, s);
    ASSERT_EQ(field(id, "Status"), "PENDING");
    if (QString(k.column) == "UID") exec("UPDATE tbl_Movadian SET REFID = NULL WHERE ID = :id", {{"id", id.toLongLong()}});
    exec(QStringLiteral("UPDATE tbl_Movadian SET %1 = :a || %1 || :a WHERE ID = :id").arg(k.column),
         {{"a", k.around}, {"id", id.toLongLong()}});
    fake->DecideAll("SUCCESS");
    const TMovadianInquiry asked = c.ESTELAM_SORATHESAB(id.toLongLong());
    EXPECT_TRUE(asked.Asked);
    EXPECT_EQ(field(id, "Status"), "SUCCESS");
    fake->DecideAtOnce();
  }
}

// A collection beside the answer of another computer that holds an invoice's
// records and then takes the serial (as an answer that writes a correction
// does): neither waits for the other in a circle, and neither is refused.
TEST_F(PacketsTest, ACollectionAndAnAnswerThatWritesAFollowUpNeverDeadlock) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(s.f);
  // its invoice dated again: the collection has the record's date to follow
  exec("UPDATE tbl_Factor_Header SET Factor_Date = '1403/02/09' WHERE FactorID = :f", {{"f", s.f.toLongLong()}});
  const QString next = factorID(saleTo(seeded::kPartyAli, "1403/02/10"), 1);  // and a sale to collect
  QString mine;
  TTransaction tr(*fixture);
  exec("SELECT 1 FROM tbl_Movadian WHERE FactorID = :f ORDER BY ID FOR UPDATE", {{"f", s.f.toLongLong()}});
  const OtherComputer collecting = anotherComputer(
      [&](TADOConnection& conn) {
        TServerCall call(conn, QStringLiteral("SP_MOVADIAN_InsertFactors"));
        call.Arg("Olgo", 1, "integer").Arg("Tasvieh", 1, "integer").Arg("iYearCode", 1, "integer");
        call.Exec();
      },
      [&] {
        try {
          exec("SELECT FUN_MOVADIAN_Lock()");
          tr.Commit();
        } catch (const Exception& e) {
          mine = e.message();
        }
      });
  EXPECT_EQ(collecting.error, QString());
  EXPECT_EQ(mine, QString());
  EXPECT_FALSE(record(next).isEmpty());
}

// A record let go whose earlier packet cannot be asked about (its inquiry
// refused, say under an older fiscal id) still has a way out: it is sent, as
// the same packet under the same tax id; the authority, which holds the
// earlier one, refuses it, and the earlier packet, asked again at once, is
// the one the record keeps.
TEST_F(PacketsTest, ALetGoRecordIsSentEvenWhenItsEarlierPacketCannotBeAskedAbout) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString id = sendUnanswered(c, s.f);
  fake->StopHolding();
  const QString uid = field(id, "UID");
  ASSERT_NO_FATAL_FAILURE(letGo(c, id, false));
  // the round's ask and the one before the send both fail
  for (int i = 0; i < 2; ++i) fake->FailNext(FakeTaxAuthority::kByUid, 500, "<html><body>500</body></html>");
  c.TIK_Factor(id.toLongLong(), true);
  fake->ClearLog();
  c.SEND_SORATHESAB();
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(field(id, "UID"), uid);
  EXPECT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE UID = :u", {{"u", uid}}), "S");
  ASSERT_NO_FATAL_FAILURE(settle(c));
  expectHeldAsBooks(s);
}

// The advanced edit setting a record that was never sent to SUCCESS by hand
// while a packet let go for its invoice may be at the authority: the packet
// is still asked about.
TEST_F(PacketsTest, AHandsSuccessDoesNotStopAnEarlierPacketBeingAskedAbout) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  QString id = sendIntoTheQueue(c, s.f);
  const QString uid = field(id, "UID");
  // the tax id the authority's site shows it under: its packet's
  const QString taxid = field(id, "TAXID");
  ASSERT_NO_FATAL_FAILURE(letGo(c, id, true));
  collect(c);
  const QString again = record(s.f);
  // with the tax id the hand gives it
  TServerCall hand(*fixture, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
  hand.Arg("iID", again.toLongLong(), "bigint").Arg("sSeen", "", "text").Arg("bRemove", false, "boolean")
      .Arg("sStatus", "SUCCESS", "text").Arg("iSerial", QVariant(), "bigint").Arg("sMarja", "", "text")
      .Arg("sDate", "", "text").Arg("sTaxID", taxid, "text");
  hand.Exec();
  fake->ClearLog();
  c.OpenList(c.Filter);
  c.ESTELAM_List();
  EXPECT_TRUE(askedAbout(uid));
  fake->DecideAtOnce();
}

// A correction or cancellation whose packet the authority lost, removed by
// hand: what the authority is owed is written again at once, and it ends
// holding what the books hold.
TEST_F(PacketsTest, AFollowUpWhosePacketWasLostRemovedByHandIsWrittenAgain) {
  for (const bool deleteIt : {false, true}) {
    SCOPED_TRACE(deleteIt ? "a cancellation" : "a correction");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString main = record(s.f);
    const QString taxid = field(main, "TAXID");
    c.TIK_Factor(main.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    if (deleteIt) deleteInvoice(s.n);
    else edit(s, "3");
    collect(c, deleteIt ? 2 : 1);
    const QString follow = record(s.f, deleteIt ? 3 : 2);
    ASSERT_FALSE(follow.isEmpty());
    fake->LoseNextPacket();
    c.TIK_Factor(follow.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_TRUE(c.States().Of(field(follow, "Status")).Awaits) << field(follow, "Status").toStdString();
    ASSERT_NO_FATAL_FAILURE(letGo(c, follow, true));
    EXPECT_GE(answers.entries.size(), 2) << "nothing said of what was written again";
    EXPECT_EQ(records(s.f), QStringList({"1|SUCCESS", deleteIt ? "3|-" : "2|-"}));
    ASSERT_NO_FATAL_FAILURE(settle(c));
    if (deleteIt) EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
    else expectHeldAsBooks(s);
  }
}

// An answer whose day or time does not fit the record is refused in Persian,
// naming it, and nothing is stored.
TEST_F(PacketsTest, AnAnswerWithATooLongDayOrTimeIsRefusedInPersian) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(s.f);
  struct Case {
    const char* what;
    QString day, time, named;
  };
  const QList<Case> cases = {
      {"the day", QStringLiteral("1403/03/210"), QStringLiteral("10:00"), QStringLiteral("تاریخ ارسال")},
      {"the time", QStringLiteral("1403/03/21"), QStringLiteral("10:00:00:000"), QStringLiteral("زمان ارسال")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    try {
      TServerCall call(*fixture, QStringLiteral("FUN_MOVADIAN_StoreAnswer"));
      call.Arg("iID", id.toLongLong(), "bigint").ArgNull("sBefore", "text").ArgNull("sAskedRefID", "text")
          .ArgNull("sAskedUID", "text").Arg("sStatus", "SUCCESS", "text").Arg("sError", "", "text")
          .ArgNull("sTaxID", "text").ArgNull("sRefID", "text").ArgNull("sUID", "text").Arg("sDate", k.day, "text")
          .Arg("sTime", k.time, "text").Arg("bSend", true, "boolean");
      call.Exec();
      ADD_FAILURE() << "stored";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "23514");
      EXPECT_TRUE(e.message().contains(k.named)) << e.message().toStdString();
    }
    EXPECT_EQ(field(id, "Status"), "");
  }
}

}  // namespace
