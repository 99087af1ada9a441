// A main record is never set accepted by hand without its tax id: the
// advanced edit asks for it. And an accepted sale's edit or delete always
// owes its follow-up: while a main record accepted without its tax id (as an
// import leaves one) gives it nothing to name, the edit and the delete are
// refused, saying how to give it; once given, they owe their follow-up. Nor
// is a record whose packet the books know the authority decided made to
// wait for an answer again: the hand is refused, and no second packet goes
// under that packet's tax id to hold back the sale's next correction.
#include <QComboBox>
#include <QLineEdit>

#include "PacketsFixture.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using taxtest::ordered_json;

class AcceptedByHandTest : public PacketsTest {
 protected:
  // The advanced edit on the server: record id, shown as `seen`, set to status with the tax id given.
  void advanced(const QString& id, const QString& seen, const QString& status, const QVariant& taxid) {
    TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id.toLongLong(), "bigint").Arg("sSeen", seen, "text").Arg("bRemove", false, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", QVariant(), "bigint")
        .Arg("sMarja", field(id, "Marja_TAXID"), "text").Arg("sDate", "", "text").Arg("sTaxID", taxid, "text");
    call.Exec();
  }
  // What a call refused with, "" when it went through.
  static QString refusal(const std::function<void()>& work) {
    try {
      work();
    } catch (const EDatabaseError& e) {
      return e.sqlState() + QLatin1Char(' ') + e.message();
    }
    return QString();
  }
};

TEST_F(AcceptedByHandTest, AMainIsNeverAcceptedByHandWithoutItsTaxId) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const Sale s = sale();
  collect(c);
  const QString id = record(s.f);
  const QString taxid = QStringLiteral("A11216049D2000000000A1");
  struct Case {
    const char* what;
    QVariant taxid;
    QString said;  // the refusal's words; empty: accepted
  };
  const QList<Case> cases = {
      {"no tax id", QVariant(), QStringLiteral("در کادر «شماره مالیاتی» وارد کنید")},
      {"a tax id of 21 characters", taxid.left(21), QStringLiteral("طول شماره مالیاتی باید 22 کاراکتر باشد")},
      {"its tax id", taxid, QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString said = refusal([&] { advanced(id, "", "SUCCESS", k.taxid); });
    if (k.said.isEmpty()) {
      EXPECT_EQ(said, QString());
      EXPECT_EQ(field(id, "Status"), "SUCCESS");
      EXPECT_EQ(field(id, "TAXID"), taxid);
    } else {
      EXPECT_TRUE(said.startsWith("23514 ") && said.contains(k.said)) << said.toStdString();
      EXPECT_EQ(field(id, "COALESCE(Status, '-')"), "-");
    }
  }
}

TEST_F(AcceptedByHandTest, AnAcceptedSalesEditOrDeleteAlwaysOwesItsFollowUp) {
  enum Door { Save, Delete, Controller };
  struct Case {
    const char* what;
    Door door;
    int mozo;  // the follow-up owed
  };
  const QList<Case> cases = {
      {"the invoice saved with another quantity", Save, 2},
      {"the invoice deleted", Delete, 3},
      {"a cancellation asked of the tax list", Controller, 3},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale(QStringLiteral("1403/02/1%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(s.f);
    // accepted without its tax id, as an import leaves it
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS', TAXID = NULL WHERE ID = :id", {{"id", id.toLongLong()}});
    const auto change = [&] {
      switch (k.door) {
        case Save: edit(s, "3", QStringLiteral("1403/02/1%1").arg(day - 1)); break;
        case Delete: remove(s.n, 1); break;
        case Controller: c.SAVE_Ebtali(s.f, false); break;
      }
    };
    const QString said = refusal(change);
    EXPECT_TRUE(said.startsWith("55000 ") && said.contains(QStringLiteral("«ویرایش پیشرفته صورت حساب» (F10)")))
        << said.toStdString();
    EXPECT_EQ(record(s.f, k.mozo), "");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", s.f.toLongLong()}}), "1");
    // its tax id given by hand (made of its own serial, as the program that sent it made it), the change owes
    // its follow-up
    const QString taxid = QStringLiteral("A11216049D2%1%2")
                              .arg(field(id, "Serial").toLongLong(), 10, 16, QLatin1Char('0'))
                              .toUpper()
                              .arg(day);
    advanced(id, "SUCCESS", "SUCCESS", taxid);
    EXPECT_EQ(refusal(change), QString());
    const QString followUp = record(s.f, k.mozo);
    ASSERT_FALSE(followUp.isEmpty());
    EXPECT_EQ(field(followUp, "Marja_TAXID"), taxid);
  }
}

TEST_F(AcceptedByHandTest, ARecordWhosePacketTheAuthorityDecidedIsNeverMadeToWaitAgain) {
  struct Case {
    const char* what;
    bool failedByHandFirst;  // set refused by hand once accepted, before the wait asked for
    QString status;
  };
  const QList<Case> cases = {
      {"accepted, set to no answer", false, QStringLiteral("NO_ANSWER")},
      {"accepted, set to pending", false, QStringLiteral("PENDING")},
      {"accepted, set refused by hand, then to no answer", true, QStringLiteral("NO_ANSWER")},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const QString date = QStringLiteral("1403/03/1%1").arg(day++);
    const Sale s = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString main = sendMain(c, s);
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    edit(s, "4", date);
    const QString corr = record(s.f, 2);
    collect(c, 1);
    c.TIK_Factor(corr.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(corr, "Status"), "SUCCESS") << field(corr, "Error").toStdString();
    // the sale edited again: its next correction waits to be sent
    edit(s, "8", date);
    const QString next = record(s.f, 2);
    ASSERT_NE(next, corr);
    const QString seen = QStringLiteral("SUCCESS");
    if (k.failedByHandFirst) {
      // the authority's answer is known: the record takes its packet back at once
      advanced(corr, seen, "FAILED", QVariant());
      ASSERT_EQ(field(corr, "Status"), seen);
    }
    const QString said = refusal([&] { advanced(corr, seen, k.status, QVariant()); });
    EXPECT_TRUE(said.startsWith("23514 ") && said.contains(QStringLiteral("پذیرفته است"))) << said.toStdString();
    EXPECT_EQ(field(corr, "Status"), seen);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL AND TAXID = :t",
                    {{"t", field(corr, "TAXID")}}),
              "0")
        << "a second packet under the accepted one's tax id";
    // nothing holds the next correction back
    collect(c, 1);
    c.TIK_Factor(next.toLongLong(), true);
    c.SEND_SORATHESAB();
    EXPECT_EQ(field(next, "Status"), "SUCCESS") << field(next, "Error").toStdString();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND NOT FUN_MOVADIAN_Accepted(Status)",
                    {{"f", s.f.toLongLong()}}),
              "0");
    EXPECT_EQ(objections(before), "");
    expectHeldAsBooks(s);
  }
}

// A main let go while its first packet was queued, the sale re-dated and sent
// again under another tax id, the record set accepted by hand: the authority
// took the first packet, and the second never reached it, was refused, or
// was taken too. Learning the first's acceptance cancels nothing until the
// hand's tax id is known accepted (the hand may have read the site wrong):
// the sale is held once whichever the authority has.
TEST_F(AcceptedByHandTest, AnotherMainTheAuthorityTookIsCancelledOnlyOnceTheHandsTaxIdIsAnswered) {
  enum class Second { Lost, Refused, Taken };
  struct Case {
    const char* what;
    Second second;
    bool savedAfter;  // the sale saved once the first's acceptance is learnt
  };
  const QList<Case> cases = {
      {"the second never reached the authority", Second::Lost, false},
      {"the second never reached the authority, the sale saved after", Second::Lost, true},
      {"the second refused, its refusal learnt", Second::Refused, false},
      {"both reached the authority", Second::Taken, false},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const QString date = QStringLiteral("1403/04/1%1").arg(day++);
    const Sale s = sale(date);
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [main, first, second] =
        sentTwice(c, s, QStringLiteral("1403/04/2%1").arg(day), k.second == Second::Lost);
    ASSERT_NE(second, first);
    setStatusByHand(*fixture, main.toLongLong(), field(main, "Status"), "SUCCESS");
    // the authority takes the first (and the second, unless it refuses it); the first packet is asked
    fake->DecideOldest("SUCCESS");
    fake->DecideAll(k.second == Second::Refused ? "FAILED" : "SUCCESS",
                    ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}}));
    fake->DecideAtOnce();
    c.AskPacket(packetUnder(first));
    ASSERT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packetUnder(first)}}), "S");
    if (k.second == Second::Refused) {
      c.AskPacket(packetUnder(second));
      ASSERT_EQ(value("SELECT Decision FROM tbl_MovadianPacket WHERE ID = :p", {{"p", packetUnder(second)}}), "F");
    }
    if (k.savedAfter) edit(s, "2", QStringLiteral("1403/04/2%1").arg(day));
    EXPECT_EQ(cancellationsOf(first), QStringLiteral("0")) << "cancelled on the hand's word alone";
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(objections(before), "");
    expectHeldAsBooks(s);
  }
}

// A main let go while its first packet was queued, the sale re-dated and sent
// again under another tax id that the authority lost; the authority took the
// first. The bookkeeper sets the record accepted as the site shows it, typing
// the tax id the site shows over the record's own (in the advanced edit
// window, or on the server behind it), or puts right the tax id of a record
// accepted before under its own, or lets that record go so that it takes back
// the packet the authority took: the record takes the site's, its
// corrections not yet taken name it, and the sale ends held as the books. Typed with a
// status the authority did not give, or one no main packet of the sale went
// under (a slip), another tax id is refused and nothing changes.
TEST_F(AcceptedByHandTest, AMainSetAcceptedByHandTakesTheTaxIdTheSiteShowsItUnder) {
  // the door the record's tax id changes by: the advanced edit's window or
  // the server behind it, or the record taking back the packet the authority
  // accepted once it was let go
  enum class Door { Window, Server, TakenBack };
  enum class When { AsItIsSet, AfterACorrectionWasRefused, LetGo, ASlip };
  struct Case {
    const char* what;
    Door door;
    When when;
  };
  const QList<Case> cases = {
      {"set accepted in the window", Door::Window, When::AsItIsSet},
      {"set accepted on the server", Door::Server, When::AsItIsSet},
      {"put right in the window once its correction was refused", Door::Window, When::AfterACorrectionWasRefused},
      {"let go with the site's tax id, on the server", Door::Server, When::LetGo},
      {"set accepted under a tax id none of its packets went under, on the server", Door::Server, When::ASlip},
      {"accepted under its own, let go, then taking back the packet the authority took", Door::TakenBack,
       When::AsItIsSet},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = fake->Objections().size();
    const Sale s = sale(QStringLiteral("1403/05/1%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [main, first, own] = sentTwice(c, s, QStringLiteral("1403/05/2%1").arg(day), true);
    ASSERT_NE(own, first);
    fake->DecideOldest("SUCCESS");
    fake->DecideAtOnce();
    const QString seen = TMovadianStates::Key(field(main, "Status"));
    const auto byHand = [&](const QString& status, const QString& taxid) {
      if (k.door == Door::Server) return refusal([&] { advanced(main, field(main, "Status"), status, taxid); });
      WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
        EXPECT_EQ(d->edTAXID->text(), field(main, "TAXID"));
        EXPECT_FALSE(d->edTAXID->isReadOnly());
        d->cmbStatus->setCurrentIndex(d->cmbStatus->findText(status));
        d->edTAXID->setText(taxid);
        WidgetDriver::key(Qt::Key_F2);
      });
      answers.entries.clear();
      c.Movadian_AdvanceEdit(main.toLongLong());
      return QString();
    };
    if (k.when == When::LetGo || k.when == When::ASlip) {
      // (a slip taken would have the sale's real main cancelled as a second one)
      const QString slip = first.left(21) + (first.endsWith('9') ? '8' : '9');
      const QString said = k.when == When::LetGo ? byHand("FAILED", first) : byHand("SUCCESS", slip);
      EXPECT_TRUE(said.startsWith("23514 ") && said.contains(k.when == When::LetGo
                                                                 ? QStringLiteral("فقط همراه وضعیت «ارسال موفق»")
                                                                 : QStringLiteral("فرستاده نشده است")))
          << said.toStdString();
      EXPECT_EQ(field(main, "TAXID"), own);
      EXPECT_EQ(TMovadianStates::Key(field(main, "Status")), seen);
      EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 3", {{"f", s.f.toLongLong()}}),
                "0");
      continue;
    }
    if (k.when == When::AfterACorrectionWasRefused) {
      // accepted under its own tax id, the sale edited: its correction names
      // a main the authority does not hold
      ASSERT_EQ(byHand("SUCCESS", own), QString());
      edit(s, "3", QStringLiteral("1403/05/2%1").arg(day));
      const QString corr = record(s.f, 2);
      ASSERT_FALSE(corr.isEmpty());
      collect(c, 1);
      c.TIK_Factor(corr.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(corr, "Status"), "FAILED");
      ASSERT_EQ(byHand("SUCCESS", first), QString());
      EXPECT_EQ(field(corr, "Marja_TAXID"), first) << "the correction still names the main the authority lacks";
    } else if (k.door == Door::TakenBack) {
      // its correction written while it named its own tax id
      ASSERT_EQ(refusal([&] { advanced(main, field(main, "Status"), "SUCCESS", QVariant()); }), QString());
      edit(s, "3", QStringLiteral("1403/05/2%1").arg(day));
      const QString corr = record(s.f, 2);
      ASSERT_EQ(field(corr, "Marja_TAXID"), own);
      ASSERT_EQ(refusal([&] { advanced(main, "SUCCESS", "FAILED", QVariant()); }), QString());
      c.AskPacket(packetUnder(first));
      EXPECT_EQ(field(corr, "Marja_TAXID"), first) << "the correction still names the main the authority lacks";
    } else {
      ASSERT_EQ(byHand("SUCCESS", first), QString());
      edit(s, "3", QStringLiteral("1403/05/2%1").arg(day));
    }
    EXPECT_EQ(field(main, "Status"), "SUCCESS");
    EXPECT_EQ(field(main, "TAXID"), first);
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // (the refused correction the row begins with aside)
    if (k.when != When::AfterACorrectionWasRefused) {
      EXPECT_EQ(objections(before), "");
    }
    expectHeldAsBooks(s);
  }
}

}  // namespace
