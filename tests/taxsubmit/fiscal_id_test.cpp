// The fiscal id a packet goes under is the one it is asked about under, with
// a key the authority takes: a fiscal id once set never changes (the settings
// window never offers it, and the server refuses it, saying so); its key
// may, and no key kept is dropped. So a computer that read the settings for
// its send, while another saves the settings, sends a packet the books can
// still ask about.
#include "PacketsFixture.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using Step = TMovadianEngine::Step;

// The settings window's save on the server, on the connection given.
void saveSettings(TADOConnection& conn, const QString& yekta, const std::string& key) {
  TServerCall save(conn, QStringLiteral("SP_MOVADIAN_SaveSetting"));
  save.Arg("Yekta", yekta, "text").Arg("VerKind", 1, "integer").Arg("OlgoDefault", 1, "integer")
      .Arg("TasviehDefault", 1, "integer").Arg("NewKey", QString::fromStdString(key), "text")
      .Arg("CSR", "", "text").Arg("CodeECO", kSellerCode, "text");
  save.Exec();
}

TEST_F(PacketsTest, AFiscalIdOnceSetKeepsItsKeyWhateverAnotherComputerSaves) {
  const taxtest::RsaKeyPair other = taxtest::MakeRsaKeyPair();
  fake->RegisterTaxpayer("B22317", other.publicPem);
  TMovadian_ListFactors a(nullptr, dm.get());
  // a packet no record waits on: computer B's send asks it first
  const Sale lost = sale();
  fake->LoseNextPacket();
  collect(a);
  a.TIK_Factor(record(lost.f).toLongLong(), true);
  a.SEND_SORATHESAB();
  setStatusByHand(*fixture, record(lost.f).toLongLong(), "NOT_FOUND", "FAILED");
  // sent before the books kept the fiscal id a packet went under: it holds no key of its own
  exec("UPDATE tbl_MovadianPacket SET Yekta = NULL WHERE MovadianID = :id", {{"id", record(lost.f).toLongLong()}});

  // computer B reads the settings for its send; computer A saves another
  // fiscal id and key meanwhile; B marks and sends
  const std::unique_ptr<TDMMain> second = secondComputer();
  ASSERT_TRUE(second);
  TMovadian_ListFactors b(nullptr, second.get());
  const Sale s = sale();
  collect(b);
  const QString id = record(s.f);
  b.TIK_Factor(id.toLongLong(), true);
  fake->QueueInvoices("NOT_FOUND");
  QString refused;
  b.Between = [&](Step step, qint64) {
    if (step != Step::PacketAnswered || !refused.isNull()) return;
    try {
      saveSettings(dm->MainADOConnection, "B22317", other.privatePem);
      refused = QStringLiteral("");
    } catch (const EDatabaseError& e) {
      refused = e.message();
      EXPECT_EQ(e.sqlState(), "23514");
    }
  };
  b.SEND_SORATHESAB();
  b.Between = nullptr;
  EXPECT_TRUE(refused.contains(QStringLiteral("شناسه یکتای حافظه مالیاتی «%1» ثبت شده است").arg(kFiscalId)))
      << refused.toStdString();
  EXPECT_EQ(value("SELECT Yekta FROM tbl_MovadianSetting"), kFiscalId);
  EXPECT_EQ(value("SELECT Yekta FROM tbl_MovadianPacket WHERE MovadianID = :id", {{"id", id.toLongLong()}}), kFiscalId);

  // the authority accepts it: the books learn so, under the fiscal id it went under
  fake->DecideAll("SUCCESS");
  a.ESTELAM_SORATHESAB(id.toLongLong());
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(fake->AllProblems(), "");

  // the key alone may change; every key kept stays
  saveSettings(dm->MainADOConnection, kFiscalId, keys->privatePem);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianFiscalKey WHERE Yekta = :y", {{"y", kFiscalId}}), "1");
}

}  // namespace
