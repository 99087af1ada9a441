// A second main record of one invoice (as an import can leave one) never
// takes another record's serial: sent while the first record's packet,
// let go, is undecided, it goes with a serial of its own, never the raw
// refusal of a serial two records share. The list window refuses to send
// while an invoice has two main records, saying which and what to do.
#include "PacketsFixture.h"

namespace {

using namespace taxsubmittest;

TEST_F(PacketsTest, ASecondMainRecordOfAnInvoiceNeverTakesAnotherRecordsSerial) {
  enum Door { Engine, Window };
  struct Case {
    const char* what;
    Door door;
  };
  const QList<Case> cases = {
      {"sent by the engine", Engine},
      {"sent from the list window", Window},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale(QStringLiteral("1403/02/1%1").arg(day++));
    TMovadian_ListFactors c(nullptr, dm.get());
    // the first record sent into the authority's queue and let go by hand
    fake->QueueInvoices("NOT_FOUND");
    const QString first = sendMain(c, s);
    setStatusByHand(*fixture, first.toLongLong(), "NOT_FOUND", "FAILED");
    fake->DecideAtOnce();
    // a second main record of the invoice, as an import leaves one
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Serial, Mozo, KindSorat, Olgo, Tasvieh, "
         "TIK) SELECT YearCode, FactorID, Factor_Date, Factor_Num, FUN_MOVADIAN_LastSerial() + 1, 1, KindSorat, Olgo, "
         "Tasvieh, 0 FROM tbl_Movadian WHERE ID = :id",
         {{"id", first.toLongLong()}});
    const QString second = value("SELECT max(ID) FROM tbl_Movadian WHERE FactorID = :f", {{"f", s.f.toLongLong()}});
    answers.entries.clear();
    if (k.door == Engine) {
      TMovadianEngine e(dm->MainADOConnection, c.States(), 1);
      TTaxCredentials creds;
      c.GET_MovadianSETTING(creds.Yekta, creds.PrivateKey, creds.SellerCode);
      EXPECT_NO_THROW(e.Send({second.toLongLong()}, creds));
      EXPECT_EQ(field(second, "Status"), "SUCCESS");
      EXPECT_NE(field(second, "Serial"), field(first, "Serial"));
    } else {
      collect(c);
      c.TIK_Factor(second.toLongLong(), true);
      c.SEND_SORATHESAB();
      const QString said = answers.texts().join('|');
      EXPECT_TRUE(said.startsWith(QStringLiteral("صورت حساب تکراری در سامانه وجود دارد!!!"))) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("فاکتور شماره %1").arg(s.n))) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("«ویرایش پیشرفته صورت حساب» (F10)"))) << said.toStdString();
      EXPECT_EQ(field(second, "COALESCE(Status, '-')"), "-");
    }
    // two main records of one invoice end no sending: the second one goes
    exec("DELETE FROM tbl_Movadian WHERE ID = :id", {{"id", (k.door == Engine ? first : second).toLongLong()}});
  }
}

}  // namespace
