#pragma once
// Shared set-up of the tax submission tests: the invoice fixture, the fake tax
// authority on 127.0.0.1 with the company's key registered, the tax settings
// row, goods with tax ids, the tax hook installed and no pause between sends.
#include <QJsonDocument>
#include <QJsonObject>

#include "FakeTaxAuthority.h"
#include "TaxSubmitEntries.h"
#include "TMoavdianSEND.h"
#include "TMovadian_ListFactors.h"
#include "TestPki.h"
#include "date/DateClock.h"
#include "db/ServerCall.h"
#include "sales/InvoiceFixture.h"

namespace taxsubmittest {

inline const char* const kFiscalId = "A11216";
inline const char* const kSellerCode = "14003778990";
inline const char* const kGoodsTaxId = "2710000138624";

// What the user reads, word for word: the way out of a wait, another
// computer's send holding a record, a send without an answer, and a record
// the authority does not know yet.
inline const QString kWayOut = QStringLiteral(
    "پاسخ سازمان امور مالیاتی معمولاً ظرف چند ساعت می رسد؛ تا آن زمان صبر کنید و وضعیت آن را استعلام کنید "
    "(F3). اگر یک روز پس از ارسال هم این صورت حساب در کارپوشه شما در سایت سازمان امور مالیاتی نیامده است، در "
    "«ویرایش پیشرفته صورت حساب» (F10) وضعیت آن را FAILED کنید تا دوباره فرستاده شود؛ بسته پیشین همچنان از "
    "سازمان پرسیده می شود و اگر هر دو پذیرفته شوند، صورت حساب ابطالی یکی از آنها خودکار صادر می شود.");
inline const QString kBusy = QStringLiteral(
    "این صورت حساب هم اکنون از رایانه دیگری در حال ارسال یا استعلام است؛ پس از پایان آن دوباره امتحان کنید");
inline const QString kNoAnswer = QStringLiteral(
    "پاسخ سازمان امور مالیاتی به این صورت حساب نرسید و ممکن است سازمان آن را دریافت کرده باشد؛ دوباره فرستاده نمی "
    "شود و وضعیت آن با استعلام (F3) یا در ارسال بعدی از سازمان پرسیده می شود");
inline const QString kNotKnownYet = QStringLiteral(
    "سازمان امور مالیاتی هنوز این صورت حساب را نمی شناسد و ممکن است هنوز در صف بررسی سازمان باشد؛ دوباره فرستاده "
    "نمی شود و در استعلام بعدی دوباره از سازمان پرسیده می شود. اگر مدتها بعد هم شناخته نشد، کارپوشه خود را در سایت "
    "سازمان امور مالیاتی ببینید");

class TaxSubmitTest : public salestest::InvoiceTest {
 protected:
  static void SetUpTestSuite() {
    dir = new taxtest::TempDir;
    fake = new taxtest::FakeTaxAuthority(dir->path());
    keys = new taxtest::RsaKeyPair(taxtest::MakeRsaKeyPair());
    fake->RegisterTaxpayer(kFiscalId, keys->publicPem);
    fake->Start();
  }
  static void TearDownTestSuite() {
    delete fake;
    delete keys;
    delete dir;
  }
  void SetUp() override {
    InvoiceTest::SetUp();
    if (HasFatalFailure()) return;
    if (!running) {
      fake->Start();
      running = true;
    }
    fake->ClearLog();
    fake->SetInquiryAnswer("SUCCESS", taxtest::ordered_json::array());
    hooks.set(TFactors::MovadianHook, TFactors::MovadianHook);
    hooks.set(TMovadian_ListFactors::Pause, std::function<void(int)>());
    hooks.install(&DateClock::setToday, QDate(2024, 6, 10));  // 1403/03/21
    TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
    pointLibraryAtFake();
    exec("UPDATE tbl_MovadianSetting SET Yekta = :y, PrivateKey = :k, CodeECO = :c",
         {{"y", kFiscalId}, {"k", QString::fromStdString(keys->privatePem)}, {"c", kSellerCode}});
    exec("UPDATE tbl_Goods SET ShenaseTAX = :t", {{"t", kGoodsTaxId}});
  }
  void pointLibraryAtFake() {
    ASSERT_TRUE(TMoavdianSEND::SetOption("base_url", QString::fromStdString(fake->baseUrl())));
    ASSERT_TRUE(TMoavdianSEND::SetOption("ca_file", QString::fromStdString(fake->caFile())));
    ASSERT_TRUE(TMoavdianSEND::SetOption("enqueue_wait_ms", "0"));
    ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "3000"));
  }
  void stopFake() {
    fake->Stop();
    running = false;
  }

  // A saved sale of milk to a party (1 Ali, a natural person; 2 Alpha, a company).
  qint64 saleTo(int party, const QString& date = QStringLiteral("1403/02/01"),
                const QList<salestest::Row>& rows = {{"1002", "2", "210000", "0", "42000"}}) {
    put(rows);
    salestest::Header h;
    h.ht2 = party;
    h.date = date;
    return save(h);
  }
  // The record of an invoice's subject.
  QString record(const QString& factorID, int mozo = 1) {
    return value("SELECT ID FROM tbl_Movadian WHERE FactorID = :f AND Mozo = :m ORDER BY ID DESC LIMIT 1",
                 {{"f", factorID.toLongLong()}, {"m", mozo}});
  }
  QString field(const QString& id, const QString& column) {
    return value("SELECT " + column + "::text FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}});
  }
  // How many cancellations refer to the packet with tax id taxid.
  QString cancellationsOf(const QString& taxid) {
    return value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", taxid}});
  }
  // The advanced edit of record id on the server, on the connection given: its
  // status, shown as `seen`, set by hand to `status`; nothing else changed.
  static void setStatusByHand(TADOConnection& conn, qint64 id, const QString& seen, const QString& status) {
    TServerCall call(conn, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id, "bigint").Arg("sSeen", seen, "text").Arg("bRemove", false, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", QVariant(), "bigint").Arg("sMarja", "", "text")
        .Arg("sDate", "", "text");
    call.Exec();
  }
  // Collects and lists a subject (0 main, 1 correction, 2 cancellation), every status.
  void collect(TMovadian_ListFactors& c, int mozoIndex = 0) {
    c.Filter.MozoIndex = mozoIndex;
    c.Filter.StatusIndex = 1;
    ASSERT_TRUE(c.JamAvaryFactors());
  }

  static inline taxtest::TempDir* dir = nullptr;
  static inline taxtest::FakeTaxAuthority* fake = nullptr;
  static inline taxtest::RsaKeyPair* keys = nullptr;
  static inline bool running = true;
};

}  // namespace taxsubmittest
