#pragma once
// Shared set-up of the tax submission tests: the invoice fixture, the fake tax
// authority on 127.0.0.1 with the company's key registered, the tax settings
// row, goods with tax ids, the tax hook installed and no pause between sends.
#include <QJsonDocument>
#include <QJsonObject>

#include <QTest>

#include "FakeTaxAuthority.h"
#include "ServerClock.h"
#include "TaxSubmitEntries.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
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
    // a new authority for each test: what an earlier one sent, and asked of
    // its queue and rules, is not this one's (its tax ids may be this one's too)
    fake->Forget();
    hooks.set(TFactors::MovadianHook, TFactors::MovadianHook);
    hooks.set(TMovadian_ListFactors::Pause, std::function<void(int)>());
    hooks.install(&DateClock::setToday, QDate(2024, 6, 10));  // 1403/03/21
    TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
    pointLibraryAtFake();
    exec("UPDATE tbl_MovadianSetting SET Yekta = :y, PrivateKey = :k, CodeECO = :c",
         {{"y", kFiscalId}, {"k", QString::fromStdString(keys->privatePem)}, {"c", kSellerCode}});
    exec("UPDATE tbl_Goods SET ShenaseTAX = :t", {{"t", kGoodsTaxId}});
  }
  // The database server's clock, on this computer's connections, reads the
  // day the computer's reads here (1403/03/21, at time of day `at`): the day
  // a packet went is the server's, and a test expects the fixture's day.
  void serverOnTheComputersDay(const QTime& at = QTime::currentTime()) {
    serverClock.SetTo(QDateTime(DateClock::today(), at), {&dm->MainADOConnection, fixture.get()});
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
  // "1" when the list's window ticked record id, else "0".
  static QString tick(const TMovadian_ListFactors& c, const QString& id) {
    return c.Ticked(id.toLongLong()) ? QStringLiteral("1") : QStringLiteral("0");
  }
  QString field(const QString& id, const QString& column) {
    return value("SELECT " + column + "::text FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}});
  }
  // How many cancellations refer to the packet with tax id taxid.
  QString cancellationsOf(const QString& taxid) {
    return value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", taxid}});
  }
  // The advanced edit of record id on the server, on the connection given: its
  // status, shown as `seen`, set by hand to `status`; nothing else changed
  // (its reference tax id and date as the dialog shows them).
  static void setStatusByHand(TADOConnection& conn, qint64 id, const QString& seen, const QString& status) {
    TADOQuery r;
    r.Open(conn, QStringLiteral("SELECT COALESCE(Marja_TAXID, '') AS Marja, COALESCE(btrim(EslahEbtal_Date), '') AS D "
                                "FROM tbl_Movadian WHERE ID = :id"),
           {{"id", id}});
    TServerCall call(conn, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id, "bigint").Arg("sSeen", seen, "text").Arg("bRemove", false, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", QVariant(), "bigint")
        .Arg("sMarja", r.FieldByName("Marja").AsString(), "text").Arg("sDate", r.FieldByName("D").AsString(), "text");
    call.Exec();
  }
  // Collects and lists a subject (0 main, 1 correction, 2 cancellation), every status.
  void collect(TMovadian_ListFactors& c, int mozoIndex = 0) {
    c.Filter.MozoIndex = mozoIndex;
    c.Filter.StatusIndex = 1;
    ASSERT_TRUE(c.JamAvaryFactors());
  }

  // Deletes sale n through the invoice window.
  void deleteInvoice(qint64 n) {
    open(1, QString::number(n), fEditMode);
    factor->MakeFactor_Editable(true);
    ASSERT_TRUE(factor->Delete_Factor_Manulay(QString::number(n))) << answers.texts().join('|').toStdString();
  }
  // The invoice's records, "subject|status" ("-" for none), oldest first.
  QStringList records(const QString& f) {
    return rows("SELECT Mozo, COALESCE(Status, '-') FROM tbl_Movadian WHERE FactorID = :f ORDER BY ID",
                {{"f", f.toLongLong()}});
  }
  // Sends invoice f's main record while the authority keeps the request past
  // the library's time-out: the record is left without an answer, and the
  // request waits at the authority until StopHolding() lets it in.
  QString sendUnanswered(TMovadian_ListFactors& c, const QString& f) {
    collect(c);
    const QString id = record(f);
    c.TIK_Factor(id.toLongLong(), true);
    fake->Hold(taxtest::FakeTaxAuthority::kEnqueue);
    EXPECT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));
    const TMovadianResult sent = c.SEND_SORATHESAB();
    pointLibraryAtFake();
    EXPECT_EQ(sent.NoAnswer, 1);
    EXPECT_EQ(fake->HeldArrivals(), 1);
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_FALSE(field(id, "UID").isEmpty());
    return id;
  }
  // Another computer's data module on the company and year; null when it
  // could not connect (a test failure).
  std::unique_ptr<TDMMain> secondComputer() {
    auto second = std::make_unique<TDMMain>();
    second->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
    if (!second->ConnectCompany(database->name())) {
      ADD_FAILURE() << "the second computer did not connect";
      return nullptr;
    }
    second->sFinancialYear_Code = dm->sFinancialYear_Code;
    serverClock.Apply(second->MainADOConnection);
    return second;
  }
  // Lets record id go by hand in the advanced edit, removed or set to FAILED,
  // answering the question whether the authority may hold its packet with
  // `yes`: the question is the first thing said.
  void letGo(TMovadian_ListFactors& c, const QString& id, bool remove, bool yes = true) {
    answers.entries.clear();
    answers.answers = {yes};
    testsupport::WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
      if (remove) d->chkDelete->setChecked(true);
      else d->cmbStatus->setCurrentIndex(d->cmbStatus->findText(QStringLiteral("FAILED")));
      testsupport::WidgetDriver::key(Qt::Key_F2);
    });
    c.Movadian_AdvanceEdit(id.toLongLong());
    ASSERT_GE(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].kind, int(QuestionMsg));
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("ممکن است بسته این صورت حساب به سازمان امور مالیاتی رسیده باشد")))
        << answers.texts()[0].toStdString();
    // on "no" nothing more is said
    if (!yes) {
      EXPECT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
    }
  }
  // Deletes sale n on the server, on the connection given (another computer's).
  void deleteOnServer(TADOConnection& conn, qint64 n) {
    TServerCall call(conn, QStringLiteral("SP_SAL_DeleteFactor"));
    call.Arg("iYearCode", 1, "bigint").Arg("Factor_Num", n, "bigint").Arg("TitleCode", 1, "integer")
        .Arg("UserID_Delete", 1, "integer").Arg("Date_Delete", "1403/02/05", "text")
        .Arg("Time_Delete", "11:00", "text").Arg("TEMPFactorTable", factorTable, "text");
    call.Exec();
  }
  // Lets the held request into the authority's queue, to be answered so.
  static void admit(const char* answer, const taxtest::ordered_json& errors) {
    fake->SetInquiryAnswer(answer, errors);
    fake->StopHolding();
    ASSERT_TRUE(QTest::qWaitFor([] { return fake->Log(taxtest::FakeTaxAuthority::kEnqueue).size() == 1; }, 5000));
  }

  static inline taxtest::TempDir* dir = nullptr;
  static inline taxtest::FakeTaxAuthority* fake = nullptr;
  static inline taxtest::RsaKeyPair* keys = nullptr;
  static inline bool running = true;
  ServerClock serverClock;
};

}  // namespace taxsubmittest
