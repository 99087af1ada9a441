// A record refused because the authority already holds its tax id, from a
// packet none of the books' packets is (a company restored from an older
// backup gives the same serials on the same day again), is not refused so at
// every send: its next send goes with a new serial, as its errors and the
// send's summary say. Any other refusal keeps the serial.
#include "PacketsFixture.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;

TEST_F(PacketsTest, ATaxIdTheAuthorityHoldsFromElsewhereGivesTheNextSendANewSerial) {
  struct Case {
    const char* what;
    bool taken;  // the authority holds the tax id already (else it refuses the buyer's code)
    bool lostFirst;  // the record's own first packet under that tax id never reached the authority
  };
  const QList<Case> cases = {
      {"the tax id is taken at the authority", true, false},
      {"the tax id is taken, and the record's own packet under it was lost and let go", true, true},
      {"the authority refuses the buyer's code", false, false},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString date = QStringLiteral("1403/02/1%1").arg(day++);
    TMovadian_ListFactors c(nullptr, dm.get());
    const Sale first = sale(date), second = sale(date);
    collect(c);
    const QString firstID = record(first.f), secondID = record(second.f);
    const QString serial = field(firstID, "Serial");
    if (k.taken) {
      // the first is sent and accepted; the books then forget it, as a
      // restored backup does, and the second sale takes its serial
      c.TIK_Factor(firstID.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(firstID, "Status"), "SUCCESS");
      exec("DELETE FROM tbl_MovadianPacket WHERE MovadianID = :id", {{"id", firstID.toLongLong()}});
      exec("DELETE FROM tbl_Movadian WHERE ID = :id", {{"id", firstID.toLongLong()}});
      exec("UPDATE tbl_Movadian SET Serial = :s WHERE ID = :id", {{"s", serial.toLongLong()}, {"id", secondID.toLongLong()}});
    } else {
      exec("DELETE FROM tbl_Movadian WHERE ID = :id", {{"id", firstID.toLongLong()}});
      exec("UPDATE tbl_Movadian SET Serial = :s WHERE ID = :id", {{"s", serial.toLongLong()}, {"id", secondID.toLongLong()}});
      fake->SetInquiryAnswer("FAILED", taxtest::ordered_json::array(
                                           {{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}}));
    }
    collect(c);
    if (k.lostFirst) {
      // its packet goes under the taken tax id and never arrives; the user
      // lets the record go as the screens say, and it is refused when sent again
      fake->LoseNextPacket();
      c.TIK_Factor(secondID.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_NE(field(secondID, "Status"), "SUCCESS");
      letGo(c, secondID, false);
      ASSERT_EQ(field(secondID, "Status"), "FAILED");
    }
    c.TIK_Factor(secondID.toLongLong(), true);
    c.SEND_SORATHESAB();
    fake->SetInquiryAnswer("SUCCESS", taxtest::ordered_json::array());
    ASSERT_EQ(field(secondID, "Status"), "FAILED");
    // its errors say the way out
    const QString errors = field(secondID, "Error");
    EXPECT_EQ(errors.contains(QStringLiteral("با سریال تازه")), k.taken) << errors.toStdString();

    c.TIK_Factor(secondID.toLongLong(), true);
    const QString summary = TMovadian_ListFactors::SendSummary(c.SEND_SORATHESAB());
    EXPECT_EQ(field(secondID, "Status"), "SUCCESS") << field(secondID, "Error").toStdString();
    EXPECT_EQ(field(secondID, "Serial") != serial, k.taken);
    EXPECT_EQ(summary.contains(QStringLiteral("با سریال تازه ") + field(secondID, "Serial")), k.taken)
        << summary.toStdString();
    EXPECT_EQ(fake->AllProblems(), "");
  }
}

}  // namespace
