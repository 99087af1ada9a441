// Collecting, sending and inquiring against the fake tax authority, and the
// correction and cancellation records the invoice document asks for.
#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <QUuid>
#include <chrono>
#include <thread>

#include "PictureCheck.h"
#include "StatementLog.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
#include "TMakeFactorJSON.h"
#include "TaxSendOutcome.h"
#include "TaxSubmitFixture.h"
#include "TestEnv.h"
#include "db/DatabaseScripts.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"
#include "invoice/TfrmFactor_Detail.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;
using testsupport::WidgetDriver;

class TaxSubmitFlowTest : public TaxSubmitTest {
 protected:
  void SetUp() override {
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    serverOnTheComputersDay();
  }
  // Collects, ticks and sends the main record of invoice f; its record id.
  QString sendMain(const QString& f) {
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    return id;
  }
  // A sale of 4 x 160,000, collected and ticked to go: its number, invoice and record.
  struct Ticked {
    qint64 n;
    QString f, id;
  };
  Ticked tickedSale(TMovadian_ListFactors& c, const QString& date) {
    const qint64 n = saleTo(seeded::kPartyAli, date, {{"1002", "4", "160000"}});
    const QString f = factorID(n, 1);
    collect(c);
    const QString id = record(f);
    c.TIK_Factor(id.toLongLong(), true);
    return {n, f, id};
  }
  // Sends record id, ticked alone in the list of its subject (1 correction,
  // 2 cancellation): what the authority received of the send.
  std::vector<taxtest::LoggedRequest> sendAlone(TMovadian_ListFactors& c, const QString& id, int mozoIndex) {
    fake->ClearLog();
    collect(c, mozoIndex);
    c.TIK_Factor(id.toLongLong(), true);
    c.SEND_SORATHESAB();
    return fake->Log(FakeTaxAuthority::kEnqueue);
  }
  // Sale n (invoice f) whose send awaits its answer: the window refuses its
  // delete, saying so; then it goes as a program of an earlier version deleted
  // it, keeping its records.
  void deleteWhileItsAnswerIsAwaited(qint64 n, const QString& f) {
    answers.entries.clear();
    open(1, QString::number(n), fEditMode);
    factor->MakeFactor_Editable(true);
    EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
    EXPECT_TRUE(answers.last().contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << answers.last().toStdString();
    factor.reset();
    exec("DELETE FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", f.toLongLong()}});
  }
  // A record waiting for its answer: it cannot be ticked to go again, and the
  // list of waiting records holds it alone, under the status text given.
  void expectWaitingOnly(TMovadian_ListFactors& c, const QString& id, const QString& statusText) {
    c.TIK_Factor(id.toLongLong(), true);
    EXPECT_EQ(tick(c, id), "0");
    TMovadianFilter waiting = c.Filter;
    waiting.StatusIndex = 4;
    c.OpenList(waiting);
    ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
    EXPECT_EQ(c.ADOQMovadian.FieldByName("StateCaption").AsString(), statusText);
  }
  // `first` on this computer in a transaction, then `second` on another: the
  // second waits until the first commits, and then goes through.
  void secondWaitsForFirst(const std::function<void(TADOConnection&)>& first,
                           const std::function<void(TADOConnection&)>& second) {
    TTransaction tr(*fixture);
    first(*fixture);
    const OtherComputer other = anotherComputer(second, [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the second did not wait for the first";
    EXPECT_EQ(other.error, QString());
  }
  // Nothing the user reads may have a record sent again while it waits.
  static void expectNoResendAdvice(const QString& text) {
    for (const char* advice : {"دوباره انتخاب", "ارسال کنید", "دوباره ارسال", "دوباره بفرستید"})
      EXPECT_FALSE(text.contains(QString::fromUtf8(advice))) << text.toStdString();
  }
  // The issue day of an invoice the authority received (Tehran time).
  static QDate issueDay(const taxtest::LoggedRequest& r) {
    const long long ms = r.invoice.at("header").at("indatim").get<long long>();
    return QDateTime::fromMSecsSinceEpoch(ms + 12600000, QTimeZone::utc()).date();
  }
};

TEST_F(TaxSubmitFlowTest, ASavedSaleIsCollectedTickedSentAndShownAsSent) {
  const qint64 n = saleTo(seeded::kPartyAli);
  const QString f = factorID(n, 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(f);
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(field(id, "KindSorat"), "1");  // the buyer has a national id
  EXPECT_EQ(field(id, "Status"), "");
  EXPECT_GE(c.sumTedad, 4);                  // the seeded sales too
  c.TIK_Factor(id.toLongLong(), true);
  c.SEND_SORATHESAB();
  EXPECT_EQ(answers.texts(), QStringList());

  const auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_TRUE(log[0].signatureVerified);
  EXPECT_TRUE(log[0].dataSignatureVerified);
  // what the authority decrypted is our JSON with the placeholders filled
  TMakeFactorJSON b(dm->MainADOConnection);
  b.s_CodeEghtesadi_Foroshande = kSellerCode;
  ASSERT_TRUE(b.MakeJason_Factor(id, "1"));
  const ordered_json& got = log[0].invoice;
  QString ours = b.sJSON_FACTOR;
  ours.replace("\"taxid_\"", QString::fromStdString(ordered_json(log[0].taxid).dump()));
  ours.replace("\"inno_\"", QString::fromStdString(got.at("header").at("inno").dump()));
  ours.replace("fdate_", QString::number(got.at("header").at("indatim").get<long long>()));
  EXPECT_EQ(ordered_json::parse(ours.toStdString()), got);
  EXPECT_EQ(issueDay(log[0]), QDate(2024, 4, 20));  // 1403/02/01, the invoice's date

  EXPECT_EQ(field(id, "TAXID").size(), 22);
  EXPECT_EQ(field(id, "TAXID").toStdString(), log[0].taxid);
  EXPECT_EQ(field(id, "REFID").toStdString(), log[0].referenceNumber);
  EXPECT_EQ(field(id, "UID").toStdString(), log[0].uid);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(tick(c, id), "0");
  EXPECT_EQ(field(id, "IsServerError"), "1");
  // the list shows what was sent, with its new state
  ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
  EXPECT_EQ(c.ADOQMovadian.FieldByName("Status").AsString(), "SUCCESS");

  open(1, QString::number(n), fEditMode);
  EXPECT_EQ(form()->edMoavdian->text(), QStringLiteral("ارسال موفق"));
}

TEST_F(TaxSubmitFlowTest, EditAndDeleteOfASentInvoiceAddACorrectionAndOneCancellation) {
  const qint64 n = saleTo(seeded::kPartyAli);
  const QString f = factorID(n, 1);
  const QString mainId = sendMain(f);
  ASSERT_EQ(field(mainId, "Status"), "SUCCESS");
  const QString mainTaxId = field(mainId, "TAXID");
  // an unsent invoice asks for nothing
  const qint64 unsent = saleTo(seeded::kPartyAli, "1403/02/02");
  const int before = value("SELECT count(*) FROM tbl_Movadian").toInt();
  open(1, QString::number(unsent), fEditMode);
  factor->MakeFactor_Editable(true);
  form()->SaveCommand();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian").toInt(), before);

  // saving the sent one again with nothing its packet carries changed: no correction
  answers.entries.clear();
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  form()->SaveCommand();
  EXPECT_FALSE(answers.texts().contains(QStringLiteral("صورت حساب اصلاحی صادر شد"))) << answers.texts().join('|').toStdString();
  EXPECT_EQ(record(f, 2), "");

  // editing its amounts: a correction with the next serial and the main tax id
  const QString maxSerial = value("SELECT MAX(Serial)::text FROM tbl_Movadian");
  answers.entries.clear();
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  exec("UPDATE " + factorSql + " SET Tedad = 3, TAXGoods = 63000");
  form()->SaveCommand();
  EXPECT_TRUE(answers.texts().contains(QStringLiteral("صورت حساب اصلاحی صادر شد"))) << answers.texts().join('|').toStdString();
  const QString corr = record(f, 2);
  ASSERT_FALSE(corr.isEmpty());
  EXPECT_EQ(field(corr, "Serial").toLongLong(), maxSerial.toLongLong() + 1);
  EXPECT_EQ(field(corr, "Marja_TAXID"), mainTaxId);
  EXPECT_EQ(field(corr, "Tasvieh"), "1");

  // sent with today's date
  fake->ClearLog();
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c, 1);
  c.TIK_Factor(corr.toLongLong(), true);
  c.SEND_SORATHESAB();
  auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].invoice["header"]["ins"], 2);
  EXPECT_EQ(log[0].invoice["header"]["irtaxid"], mainTaxId.toStdString());
  EXPECT_EQ(issueDay(log[0]), QDate(2024, 6, 10));
  EXPECT_EQ(field(corr, "Status"), "SUCCESS");

  // a delete the server refuses leaves no cancellation behind
  exec("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS "
       "$$ BEGIN RAISE EXCEPTION 'حذف ممکن نیست'; END $$");
  exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON tbl_Factor_Header FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()");
  answers.entries.clear();
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
  EXPECT_EQ(record(f, 3), "");
  // and tells of none
  EXPECT_FALSE(answers.texts().contains(QStringLiteral("صورت حساب ابطالی صادر شد")));
  exec("DROP TRIGGER refuse_delete ON tbl_Factor_Header");

  // the delete: one cancellation, received with "ins": 3 and an empty body
  answers.entries.clear();
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  ASSERT_TRUE(factor->Delete_Factor_Manulay(QString::number(n))) << answers.texts().join('|').toStdString();
  EXPECT_TRUE(answers.texts().contains(QStringLiteral("صورت حساب ابطالی صادر شد")));
  const QString cancel = record(f, 3);
  ASSERT_FALSE(cancel.isEmpty());
  EXPECT_EQ(field(cancel, "Marja_TAXID"), mainTaxId);
  // a second request makes none
  TMovadian_ListFactors again(nullptr, dm.get());
  again.SAVE_Ebtali(f);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 3 AND FactorID = :f", {{"f", f.toLongLong()}}), "1");

  fake->ClearLog();
  collect(c, 2);
  c.TIK_Factor(cancel.toLongLong(), true);
  c.SEND_SORATHESAB();
  log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].invoice["header"]["ins"], 3);
  EXPECT_EQ(log[0].invoice["body"], ordered_json::array());
  EXPECT_EQ(field(cancel, "Status"), "SUCCESS");

  // a returned invoice gets no correction
  const qint64 returned = saleTo(seeded::kPartyAli, "1403/02/03");
  const QString rf = factorID(returned, 1);
  const QString rid = sendMain(rf);
  ASSERT_EQ(field(rid, "Status"), "SUCCESS");
  exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Serial, Mozo, TIK) VALUES (1, :f, 99999, 4, 0)",
       {{"f", rf.toLongLong()}});
  again.SAVE_Eslahi(rf);
  EXPECT_EQ(record(rf, 2), "");
}

TEST_F(TaxSubmitFlowTest, ACorrectionGoesWithTheDateTheUserGaveIt) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  const QString mainId = sendMain(f);
  ASSERT_EQ(field(mainId, "Status"), "SUCCESS");
  TMovadian_ListFactors c(nullptr, dm.get());
  struct Case {
    const char* eslahEbtal;
    const char* ersal;
    QDate day;
  };
  const Case cases[] = {
      {"1403/03/01", "1403/03/05", QDate(2024, 5, 21)},  // the date entered for the correction
      {nullptr, "1403/03/05", QDate(2024, 5, 25)},       // else the sending date
  };
  int quantity = 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ersal);
    // each an edit of the amounts, corrected
    put({{"1002", QString::number(quantity), "210000", "0", QString::number(quantity * 21000)}});
    ++quantity;
    salestest::Header h;
    h.number = value("SELECT Factor_Num FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", f.toLongLong()}}).toLongLong();
    h.ht2 = seeded::kPartyAli;
    save(h, 1);
    const QString corr = value("SELECT ID FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2 AND Status IS NULL",
                               {{"f", f.toLongLong()}});
    ASSERT_FALSE(corr.isEmpty());
    exec("UPDATE tbl_Movadian SET EslahEbtal_Date = :e, Ersal_Date = :s WHERE ID = :id",
         {{"e", k.eslahEbtal ? QString(k.eslahEbtal) : QString()}, {"s", k.ersal}, {"id", corr.toLongLong()}});
    const auto log = sendAlone(c, corr, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(issueDay(log[0]), k.day);
  }
}

TEST_F(TaxSubmitFlowTest, WaitingFailedAndInvalidRecords) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  // the inquiry after the enqueue answered 503: waiting, with its reference number
  fake->FailNext(FakeTaxAuthority::kByRef, 503, "{}");
  const QString id = sendMain(f);
  EXPECT_EQ(field(id, "Status"), "PENDING");
  EXPECT_FALSE(field(id, "REFID").isEmpty());
  // it cannot be ticked and sent again, only inquired
  TMovadian_ListFactors c(nullptr, dm.get());
  c.TIK_Factor(id.toLongLong(), true);
  EXPECT_EQ(tick(c, id), "0");
  c.Filter.StatusIndex = 4;  // the waiting ones
  c.OpenList(c.Filter);
  ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
  const TMovadianResult asked = c.ESTELAM_List();
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(asked.Handled, 1);
  EXPECT_EQ(asked.Succeeded, 1);
  EXPECT_EQ(asked.Changed, 1);
  // the list keeps what it asked about, with its new state and the date it was sent
  ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
  EXPECT_EQ(c.ADOQMovadian.FieldByName("Status").AsString(), "SUCCESS");
  EXPECT_EQ(c.sumTedad, 1);
  EXPECT_EQ(field(id, "Ersal_Date"), "1403/03/21");
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);

  // the authority unreachable: failed with the library's text, sent after a restart
  const QString f2 = factorID(saleTo(seeded::kPartyAli, "1403/02/02"), 1);
  stopFake();
  const QString id2 = sendMain(f2);
  EXPECT_EQ(field(id2, "Status"), "FAILED");
  EXPECT_TRUE(field(id2, "Error").contains(QStringLiteral("سازمان امور مالیاتی"))) << field(id2, "Error").toStdString();
  EXPECT_FALSE(field(id2, "Error").contains("PRIVATE KEY"));
  EXPECT_EQ(field(id2, "Ersal_Date"), "");
  EXPECT_EQ(field(id2, "IsServerError"), "1");
  fake->Start();
  running = true;
  pointLibraryAtFake();
  fake->ClearLog();
  sendMain(f2);
  EXPECT_EQ(field(id2, "Status"), "SUCCESS");
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);

  // a record the checks refuse: failed, the program's messages, no request
  exec("UPDATE tbl_Goods SET ShenaseTAX = NULL WHERE Code = '1002'");
  const QString f3 = factorID(saleTo(seeded::kPartyAli, "1403/02/03"), 1);
  fake->ClearLog();
  collect(c);
  const QString id3 = record(f3);
  c.TIK_Factor(id3.toLongLong(), true);
  c.SEND_SORATHESAB();
  EXPECT_EQ(field(id3, "Status"), "FAILED");
  EXPECT_EQ(field(id3, "IsServerError"), "0");
  EXPECT_EQ(field(id3, "Error"), QStringLiteral("\"شناسه کالا صحیح نمی باشد\""));
  EXPECT_EQ(tick(c, id3), "1");
  EXPECT_TRUE(fake->Log().empty());
}

TEST_F(TaxSubmitFlowTest, AServerErrorPageReadsAsAServerThatDidNotAnswer) {
  struct Case {
    const char* path;
    int status;
    const char* page;
    const char* state;
    QStringList said;
  };
  const char* const page500 =
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
      "Error</h1></body></html>";
  const QString said500 = QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد 500)؛ کمی بعد دوباره تلاش کنید");
  const QString notSent = TaxSendOutcome::NotSentText();
  const QList<Case> cases = {
      // a request before the enqueue failed: the send ends there, nothing of
      // the invoice left, and it may go again
      {FakeTaxAuthority::kServerInfo, 500, page500, "FAILED", {notSent, said500}},
      {FakeTaxAuthority::kToken, 500, page500, "FAILED", {notSent, said500}},
      // the enqueue's own request went: the page may come from a gateway that
      // passed the packet on, so it waits to be asked about, never sent again
      {FakeTaxAuthority::kEnqueue, 500, page500, "NO_ANSWER", {kNoAnswer}},
      {FakeTaxAuthority::kEnqueue, 503, "<html><body>unavailable</body></html>", "NO_ANSWER",
       {kNoAnswer}},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    const QString f = factorID(saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++)), 1);
    fake->ClearLog();
    fake->FailNext(k.path, k.status, k.page);
    const QString id = sendMain(f);
    EXPECT_EQ(field(id, "Status"), k.state);
    EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")), k.said);
    // nothing went out after the request that failed
    EXPECT_EQ(fake->Log().back().path, k.path);
    EXPECT_EQ(fake->AllProblems(), "");
    // settled, so that the next case's send asks about nothing
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  }

  // an inquiry likewise: the record keeps waiting, and the user reads one sentence
  const QString f = factorID(saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++)), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(f);
  const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  exec("UPDATE tbl_Movadian SET Status = 'NO_ANSWER', UID = :u WHERE ID = :id", {{"u", uid}, {"id", id.toLongLong()}});
  fake->ClearLog();
  fake->FailNext(FakeTaxAuthority::kServerInfo, 500, page500);
  const TMovadianInquiry asked = c.ESTELAM_SORATHESAB(id.toLongLong());
  EXPECT_EQ(fake->Log().size(), 1u);
  EXPECT_EQ(TMovadian_ListFactors::InquiryText(asked),
            QStringLiteral("وضعیت صورت حساب تغییر نکرد : بدون پاسخ\n") + said500);
  EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
  EXPECT_EQ(field(id, "UID"), uid);
}

// Whether an invoice's send may go again is decided by whether its request
// may have left. Nothing left (no connection, a handshake cut off, a request
// before the enqueue refused, the authority's own refusal): the record may be
// ticked and sent again, and says so. Once the enqueue may have left, any
// failure (an error status or a page after the packet was queued, an answer
// cut off, late, or never coming) leaves the record waiting, asked about by
// its uid and never sent again: the authority holds one packet of it after the
// next send and inquiry.
TEST_F(TaxSubmitFlowTest, ASendMayGoAgainOnlyWhenNothingOfItLeft) {
  const std::string page502 =
      "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1></center></body></html>";
  enum Fault { refused, handshakeCut, failed, failedAfter, cut, late, never };
  struct Case {
    const char* what;
    Fault fault;
    const char* path;  // where it fails (refused, cut: once this has been answered)
    int status;
    std::string body;
    bool mayGoAgain;
    QString said;  // what the record says beside its state, when it may go again
  };
  const QString noReply =
      QStringLiteral("پاسخی از سرور سازمان امور مالیاتی دریافت نشد؛ اتصال اینترنت و نشانی سامانه مودیان را بررسی کنید");
  const QList<Case> cases = {
      {"the enqueue's connection refused", refused, FakeTaxAuthority::kToken, 0, "", true, noReply},
      {"the enqueue's TLS handshake cut off", handshakeCut, FakeTaxAuthority::kToken, 0, "", true, noReply},
      {"no connection at all", refused, "", 0, "", true, noReply},
      {"the token answered 503", failed, FakeTaxAuthority::kToken, 503, "<html><body>busy</body></html>", true,
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد؛ کمی بعد دوباره تلاش کنید")},
      {"the enqueue refused by the authority", failed, FakeTaxAuthority::kEnqueue, 400,
       R"({"code":"E401","message":"امضای بسته نامعتبر است"})", true,
       QStringLiteral("پاسخ سازمان امور مالیاتی : امضای بسته نامعتبر است (کد E401)")},
      {"queued, then a gateway's 502 page", failedAfter, FakeTaxAuthority::kEnqueue, 502, page502, false, ""},
      {"queued, then 503 in JSON", failedAfter, FakeTaxAuthority::kEnqueue, 503, R"({"message":"busy"})", false, ""},
      {"queued, then a page with 200", failedAfter, FakeTaxAuthority::kEnqueue, 200, "<html>ok</html>", false, ""},
      {"queued, the answer cut off halfway", cut, FakeTaxAuthority::kEnqueue, 0, "", false, ""},
      {"queued, the answer past the time-out", late, FakeTaxAuthority::kEnqueue, 0, "", false, ""},
      {"held, no answer ever", never, FakeTaxAuthority::kEnqueue, 0, "", false, ""},
  };
  const auto held = [](const QString& taxid) {
    int n = 0;
    for (const auto& p : fake->Packets()) n += p.taxid == taxid.toStdString();
    return n;
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString f = factorID(saleTo(seeded::kPartyAli, QStringLiteral("1403/04/%1").arg(day++, 2, 10, QChar('0'))), 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    c.TIK_Factor(id.toLongLong(), true);
    fake->ClearLog();
    const size_t before = fake->Packets().size();
    if (k.fault == refused) fake->RefuseConnections(FakeTaxAuthority::Refusal::ClosedPort, k.path);
    if (k.fault == handshakeCut) fake->RefuseConnections(FakeTaxAuthority::Refusal::DroppedHandshake, k.path);
    if (k.fault == failed) fake->FailNext(k.path, k.status, k.body);
    if (k.fault == failedAfter) fake->HandleThenFail(k.path, k.status, k.body);
    if (k.fault == cut) fake->HandleThenCut(k.path);
    if (k.fault == late || k.fault == never) {
      ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));  // 6 s in all for the enqueue
    }
    if (k.fault == late) fake->HandleThenDelay(k.path, 6500);
    if (k.fault == never) fake->Hold(k.path);
    const TMovadianResult sent = c.SEND_SORATHESAB();
    fake->Reopen();  // listening again, and nothing held
    running = true;
    pointLibraryAtFake();
    EXPECT_EQ(fake->AllProblems(), "");

    if (k.mayGoAgain) {
      EXPECT_EQ(fake->Packets().size(), before);
      EXPECT_EQ(field(id, "Status"), "FAILED");
      EXPECT_EQ(field(id, "TAXID"), "");
      EXPECT_EQ(field(id, "REFID"), "");
      EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")),
                (QStringList{TaxSendOutcome::NotSentText(), k.said}));
      EXPECT_EQ(sent.Failed, 1);
      // ticked and sent again, it reaches the authority once
      c.TIK_Factor(id.toLongLong(), true);
      EXPECT_EQ(tick(c, id), "1");
      fake->ClearLog();
      c.SEND_SORATHESAB();
      EXPECT_EQ(field(id, "Status"), "SUCCESS");
      EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
      EXPECT_EQ(held(field(id, "TAXID")), 1);
      continue;
    }
    // waiting for its answer, with the uid of the packet that went
    ASSERT_TRUE(QTest::qWaitFor([] { return fake->Log(FakeTaxAuthority::kEnqueue).size() == 1; }, 10000));
    const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue)[0];
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_EQ(field(id, "UID").toStdString(), enqueued.uid);
    EXPECT_EQ(field(id, "TAXID").toStdString(), enqueued.taxid);
    EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")),
              QStringList{kNoAnswer});
    EXPECT_EQ(sent.NoAnswer, 1);
    expectNoResendAdvice(TMovadian_ListFactors::SendSummary(sent));
    ASSERT_NO_FATAL_FAILURE(expectWaitingOnly(c, id, QStringLiteral("بدون پاسخ")));
    EXPECT_EQ(held(field(id, "TAXID")), 1);
    // the next send asks about it by its uid and sends nothing; an inquiry
    // after it finds nothing left to ask
    fake->ClearLog();
    const TMovadianResult next = c.SEND_SORATHESAB();
    EXPECT_EQ(next.Succeeded, 1);
    EXPECT_EQ(field(id, "Status"), "SUCCESS");
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
    EXPECT_FALSE(c.ESTELAM_SORATHESAB(id.toLongLong()).Asked);
    EXPECT_EQ(held(field(id, "TAXID")), 1);
    EXPECT_EQ(fake->Packets().size(), before + 1);
  }
}

TEST_F(TaxSubmitFlowTest, ARecordWhoseInvoiceIsGoneOrEmptyIsRefusedBeforeAnyRequest) {
  struct Case {
    const char* what;
    const char* statement;  // run on the invoice after its record was made
    QString message;
  };
  const QList<Case> cases = {
      {"its rows removed", "DELETE FROM tbl_Factor_Detail WHERE FactorID = :f",
       QStringLiteral("فاکتور این صورت حساب هیچ ردیف کالا یا خدماتی ندارد")},
      {"the invoice removed", "DELETE FROM tbl_Factor_Header WHERE FactorID = :f",
       QStringLiteral("فاکتور این صورت حساب حذف شده است")},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString f = factorID(saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++)), 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    ASSERT_FALSE(id.isEmpty());
    // a type-2 record passes every buyer check: only the invoice itself can stop it
    exec("UPDATE tbl_Movadian SET KindSorat = 2 WHERE ID = :id", {{"id", id.toLongLong()}});
    exec(k.statement, {{"f", f.toLongLong()}});
    fake->ClearLog();
    c.TIK_Factor(id.toLongLong(), true);
    const TMovadianResult r = c.SEND_SORATHESAB();
    EXPECT_TRUE(fake->Log().empty());  // not even a token was asked for
    EXPECT_EQ(field(id, "Status"), "FAILED");
    EXPECT_EQ(field(id, "IsServerError"), "0");
    EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")), QStringList{k.message});
    EXPECT_EQ(tick(c, id), "1");
    EXPECT_EQ(r.Failed, 1);
    // the preview says the same instead of showing an invoice without a body
    QString text;
    EXPECT_FALSE(c.PreviewJSON(id.toLongLong(), text));
    EXPECT_EQ(text, k.message);
  }
}

TEST_F(TaxSubmitFlowTest, AnAnswerThatCannotBeStoredLeavesTheRecordToAnInquiryNotToASecondSend) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(f);
  c.TIK_Factor(id.toLongLong(), true);
  const qint64 pid = programPid();
  // the invoice is queued; before the authority answers the send's own inquiry
  // this computer's connection to the database breaks
  fake->Hold(FakeTaxAuthority::kByRef);
  std::thread breaker([&] {
    for (int i = 0; i < 1000 && fake->HeldArrivals() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TADOConnection other;
    EXPECT_TRUE(other.open(testsupport::TestServer::get().params(database->name())));
    EXPECT_EQ(testsupport::tryExec(other, "SELECT pg_terminate_backend(:p::int)", {{"p", pid}}), "");
    fake->StopHolding();
  });
  EXPECT_THROW(c.SEND_SORATHESAB(), EConnectionLost);
  breaker.join();
  EXPECT_TRUE(answers.last().contains(QStringLiteral("دوباره فرستاده نمی شود"))) << answers.last().toStdString();

  ASSERT_TRUE(dm->ConnectCompany(database->name()));
  // the server's clock reads as before on the new connection
  serverClock.Apply(dm->MainADOConnection);
  const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(enqueued.size(), 1u);
  // what was committed before the request: being sent, with the packet's uid
  EXPECT_EQ(field(id, "Status"), "SENDING");
  EXPECT_EQ(field(id, "UID").toStdString(), enqueued[0].uid);
  EXPECT_EQ(field(id, "REFID"), "");
  EXPECT_EQ(tick(c, id), "0");
  ASSERT_NO_FATAL_FAILURE(expectWaitingOnly(c, id, QStringLiteral("در حال ارسال")));

  // the next send asks the authority by the uid and sends nothing a second time
  fake->ClearLog();
  answers.entries.clear();
  const TMovadianResult r = c.SEND_SORATHESAB();
  EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(answers.texts(), QStringList());
  EXPECT_EQ(r.Handled, 1);
  EXPECT_EQ(r.Succeeded, 1);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(field(id, "Ersal_Date"), "1403/03/21");
  // and once known, nothing is left to send
  fake->ClearLog();
  c.SEND_SORATHESAB();
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("هیچ صورت حسابی انتخاب  نشده است")});
  EXPECT_TRUE(fake->Log().empty());
}

TEST_F(TaxSubmitFlowTest, ASendThatGotNoAnswerIsAskedAboutAndKeptUntilTheAnswerIsKnown) {
  enum Resolve { byInquiry, byNextSend };
  struct Case {
    const char* what;
    const char* answer;  // what the authority made of the request it kept
    bool deletedFirst;   // the invoice is deleted while the answer is not known
    Resolve resolve;
    QStringList left;    // the invoice's records once it is deleted
  };
  const QList<Case> cases = {
      {"accepted: the delete then makes its cancellation", "SUCCESS", false, byInquiry, {"1|SUCCESS", "3|-"}},
      {"refused: it goes with its invoice", "FAILED", false, byNextSend, {}},
      {"accepted after its invoice was deleted: the inquiry makes the cancellation", "SUCCESS", true, byInquiry,
       {"1|SUCCESS", "3|-"}},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    c.TIK_Factor(id.toLongLong(), true);
    fake->ClearLog();
    fake->SetInquiryAnswer(k.answer, QString(k.answer) == "FAILED"
                                         ? ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}})
                                         : ordered_json::array());
    // the authority takes the request and keeps it past the library's time-out
    fake->Hold(FakeTaxAuthority::kEnqueue);
    ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));
    const TMovadianResult sent = c.SEND_SORATHESAB();
    fake->StopHolding();
    pointLibraryAtFake();
    ASSERT_TRUE(QTest::qWaitFor([] { return fake->Log(FakeTaxAuthority::kEnqueue).size() == 1; }, 5000));
    const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue)[0];

    // neither refused nor forgotten: what identifies the request is kept
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_EQ(field(id, "UID").toStdString(), enqueued.uid);
    EXPECT_EQ(field(id, "TAXID").toStdString(), enqueued.taxid);
    EXPECT_EQ(field(id, "REFID"), "");
    EXPECT_EQ(tick(c, id), "0");
    EXPECT_EQ(sent.NoAnswer, 1);
    EXPECT_EQ(sent.Failed, 0);
    EXPECT_TRUE(TMovadian_ListFactors::SendSummary(sent).contains(QStringLiteral("بدون پاسخ : 1")))
        << TMovadian_ListFactors::SendSummary(sent).toStdString();
    EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")),
              QStringList{kNoAnswer});
    ASSERT_NO_FATAL_FAILURE(expectWaitingOnly(c, id, QStringLiteral("بدون پاسخ")));

    if (k.deletedFirst) {
      deleteWhileItsAnswerIsAwaited(n, f);
      EXPECT_EQ(records(f), QStringList{"1|NO_ANSWER"});
      EXPECT_FALSE(answers.texts().contains(QStringLiteral("صورت حساب ابطالی صادر شد")));
    }
    if (k.resolve == byInquiry) {
      const TMovadianInquiry asked = c.ESTELAM_SORATHESAB(id.toLongLong());
      EXPECT_EQ(asked.Cancelled, k.deletedFirst);
      EXPECT_EQ(TMovadian_ListFactors::InquiryText(asked).contains(QStringLiteral("صورت حساب ابطالی فاکتور حذف شده شماره")),
                k.deletedFirst);
    } else {
      // nothing ticked: the send asks about it and sends nothing
      answers.entries.clear();
      const TMovadianResult r = c.SEND_SORATHESAB();
      EXPECT_EQ(answers.texts(), QStringList());
      EXPECT_EQ(r.Handled, 1);
      EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
    }
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
    EXPECT_EQ(field(id, "Status"), k.answer);
    if (!k.deletedFirst) deleteInvoice(n);
    EXPECT_EQ(records(f), k.left);
    if (k.left.size() == 2) { EXPECT_EQ(field(record(f, 3), "Marja_TAXID").toStdString(), enqueued.taxid); }
  }
}

// A send that awaits its answer: the authority kept the request past the
// library's time-out, or the send was cut off before its answer was stored,
// or the authority queued it. The invoice window shows it, and refuses an
// edit and a delete of the invoice, saying to ask about it first, keeping what
// was typed; the server refuses the same, whoever asks. Once the inquiry finds
// the first packet accepted, the edit goes with its correction, and the
// authority holds what the books hold.
TEST_F(TaxSubmitFlowTest, AnInvoiceWhoseSendAwaitsItsAnswerIsNotChangedUntilItIsAskedAbout) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const auto [n, f, id] = tickedSale(c, "1403/02/01");
  fake->Hold(FakeTaxAuthority::kEnqueue);
  ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));
  c.SEND_SORATHESAB();
  fake->StopHolding();
  pointLibraryAtFake();
  ASSERT_TRUE(QTest::qWaitFor([] { return fake->Log(FakeTaxAuthority::kEnqueue).size() == 1; }, 5000));
  ASSERT_EQ(field(id, "Status"), "NO_ANSWER");
  const QString stored = "SELECT string_agg(trim_scale(Tedad)::text, ',' ORDER BY ID) FROM tbl_Factor_Detail "
                         "WHERE FactorID = :f";
  salestest::Header edit;
  edit.number = n;
  edit.ht2 = seeded::kPartyAli;

  for (const char* status : {"NO_ANSWER", "SENDING", "PENDING"}) {
    SCOPED_TRACE(status);
    exec("UPDATE tbl_Movadian SET Status = :s WHERE ID = :id", {{"s", status}, {"id", id.toLongLong()}});
    open(1, QString::number(n), fEditMode);
    EXPECT_EQ(form()->edMoavdian->text(), QStringLiteral("منتظر پاسخ"));
    if (QString(status) == "NO_ANSWER") {
      testsupport::PictureCheck pic(form(), QSize(1600, 1000));
      pic.save("invoice_tax_answer_awaited");
      EXPECT_TRUE(pic.Readable(form()->edMoavdian));
      EXPECT_TRUE(pic.NotClipped(form()->edMoavdian));
    }
    factor->MakeFactor_Editable(true);
    model()->SetField(0, ffTedad, "6");
    answers.entries.clear();
    form()->SaveCommand();
    ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
    EXPECT_TRUE(answers.last().contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی")) &&
                answers.last().contains(QStringLiteral("نمی توان ویرایش کرد")) &&
                answers.last().contains(QStringLiteral("استعلام")))
        << answers.last().toStdString();
    // what was typed stays, and nothing is stored
    EXPECT_EQ(factor->FactorViewMode, fEditableMode);
    EXPECT_EQ(model()->Text(0, ffTedad), "6.000");
    EXPECT_EQ(value(stored, {{"f", f.toLongLong()}}), "4");
    // nor is it deleted: said at once, no question asked
    answers.entries.clear();
    EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
    ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(answers.last().contains(QStringLiteral("نمی توان حذف کرد"))) << answers.last().toStdString();
    EXPECT_EQ(factorID(n, 1), f);
    factor.reset();
    // the server, asked directly
    put({{"1002", "6", "160000"}});
    EXPECT_THROW(save(edit, 1), EDatabaseError);
    EXPECT_THROW(remove(n, 1), EDatabaseError);
    EXPECT_EQ(value(stored, {{"f", f.toLongLong()}}), "4");
    EXPECT_EQ(records(f), QStringList{"1|" + QString(status)});
    // the rows put for the server dropped, as the window drops them, before the window opens again
    exec("SELECT FUN_WorkClear(ARRAY[:f, :d])", {{"f", factorTable}, {"d", dealerTable}});
  }

  // asked about: the authority accepted the first packet
  exec("UPDATE tbl_Movadian SET Status = 'NO_ANSWER' WHERE ID = :id", {{"id", id.toLongLong()}});
  c.ESTELAM_SORATHESAB(id.toLongLong());
  ASSERT_EQ(field(id, "Status"), "SUCCESS");
  open(1, QString::number(n), fEditMode);
  EXPECT_EQ(form()->edMoavdian->text(), QStringLiteral("ارسال موفق"));
  factor->MakeFactor_Editable(true);
  model()->SetField(0, ffTedad, "6");
  answers.entries.clear();
  form()->SaveCommand();
  EXPECT_TRUE(answers.texts().contains(QStringLiteral("صورت حساب اصلاحی صادر شد"))) << answers.texts().join('|').toStdString();
  EXPECT_EQ(value(stored, {{"f", f.toLongLong()}}), "6");
  const QString corr = record(f, 2);
  ASSERT_FALSE(corr.isEmpty());
  const auto log = sendAlone(c, corr, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].invoice["body"][0]["am"], 6);
  EXPECT_EQ(log[0].invoice["header"]["tprdis"], 960000);
}

// A send builds its packet from the invoice as the books hold it when the
// packet is marked: an edit of the invoice under way on another computer is
// waited for, and the packet carries what the edit stored. An edit that comes
// while the send builds waits, then finds the send awaiting its answer and is
// refused.
TEST_F(TaxSubmitFlowTest, ASendAndAnEditOfItsInvoiceGoOneAfterTheOther) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const auto [n, f, id] = tickedSale(c, "1403/02/01");
  {
    // another computer's save, holding the invoice, its quantity written, not committed yet
    TTransaction tr(*fixture);
    exec("SELECT 1 FROM tbl_Factor_Header WHERE FactorID = :f FOR UPDATE", {{"f", f.toLongLong()}});
    exec("UPDATE tbl_Factor_Detail SET Tedad = 6 WHERE FactorID = :f", {{"f", f.toLongLong()}});
    const OtherComputer send = anotherComputer([&](TADOConnection&) { c.SEND_SORATHESAB(); }, [&] { tr.Commit(); });
    EXPECT_FALSE(send.finishedBeforeRelease) << "the send waited for the edit";
    EXPECT_EQ(send.error, QString());
  }
  const auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].invoice["body"][0]["am"], 6);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");

  // the other way round: a send holding the invoice as it marks the packet
  const auto [m, g, other] = tickedSale(c, "1403/02/02");
  put({{"1002", "6", "160000"}});
  {
    TTransaction tr(*fixture);
    exec("SELECT FUN_MOVADIAN_HoldForSend(:id)", {{"id", other.toLongLong()}});
    exec("UPDATE tbl_Movadian SET Status = 'SENDING', UID = 'u-held' WHERE ID = :id", {{"id", other.toLongLong()}});
    salestest::Header edit;
    edit.number = m;
    edit.ht2 = seeded::kPartyAli;
    const OtherComputer save = anotherComputer(
        [&](TADOConnection&) { saveOn(dm->MainADOConnection, edit, 1, factorTable, dealerTable); },
        [&] { tr.Commit(); });
    EXPECT_FALSE(save.finishedBeforeRelease) << "the edit waited for the send";
    EXPECT_TRUE(save.error.contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << save.error.toStdString();
  }
  EXPECT_EQ(value("SELECT string_agg(trim_scale(Tedad)::text, ',') FROM tbl_Factor_Detail WHERE FactorID = :f",
                  {{"f", g.toLongLong()}}),
            "4");
}

TEST_F(TaxSubmitFlowTest, ARecordTheAuthorityDoesNotKnowByItsUidKeepsWaitingAndIsNeverSentAgain) {
  // cut off while being sent, or sent without an answer: the authority knows
  // no packet of the uid yet, which is no answer (it may be in its queue)
  int day = 1;
  for (const char* status : {"SENDING", "NO_ANSWER"}) {
    SCOPED_TRACE(status);
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    QString uid;
    if (QString(status) == "NO_ANSWER") {
      // sent, answered with a gateway's page after the authority took it,
      // and then lost there
      c.TIK_Factor(id.toLongLong(), true);
      fake->LoseNextPacket();
      fake->HandleThenFail(FakeTaxAuthority::kEnqueue, 502, "<html><body>502 Bad Gateway</body></html>");
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(id, "Status"), "NO_ANSWER");
      uid = field(id, "UID");
    } else {
      // its sender is gone before the answer was stored
      uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
      exec("UPDATE tbl_Movadian SET Status = :s, UID = :u, TIK = 0 WHERE ID = :id",
           {{"s", status}, {"u", uid}, {"id", id.toLongLong()}});
    }
    fake->ClearLog();
    const TMovadianResult asked = c.SEND_SORATHESAB();
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
    EXPECT_EQ(asked.Failed, 0);
    EXPECT_EQ(asked.NoAnswer, 1);
    expectNoResendAdvice(TMovadian_ListFactors::SendSummary(asked));
    // waiting without an answer, its uid kept, with what the inquiry found
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_EQ(field(id, "UID"), uid);
    EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")),
              QStringList{kNotKnownYet});
    ASSERT_NO_FATAL_FAILURE(expectWaitingOnly(c, id, QStringLiteral("بدون پاسخ")));
    // F3 asks again and says so; F1 says what the state means
    fake->ClearLog();
    const TMovadianInquiry again = c.ESTELAM_SORATHESAB(id.toLongLong());
    EXPECT_TRUE(again.Asked);
    // with the way out should the authority never know it
    EXPECT_EQ(TMovadian_ListFactors::InquiryText(again),
              QStringLiteral("وضعیت صورت حساب تغییر نکرد : بدون پاسخ\n") + kNotKnownYet +
                  "\n" + kWayOut);
    answers.entries.clear();
    c.ShowError(id.toLongLong());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(kNoAnswer));
    for (const QString& text : {TMovadian_ListFactors::InquiryText(again), answers.texts()[0]}) expectNoResendAdvice(text);
    // a send of the list asks once more and sends nothing
    fake->ClearLog();
    c.SEND_SORATHESAB();
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    // its invoice's delete is refused, and once gone (an earlier version's
    // delete) the record still waits for its answer
    deleteWhileItsAnswerIsAwaited(n, f);
    EXPECT_EQ(records(f), QStringList{"1|NO_ANSWER"});
    // settled, so that the next case's record waits alone
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  }
}

// The authority keeps an invoice's request past the library's time-out and
// lets it into its queue only later. Whatever it answers meanwhile and in
// whatever order the record is asked about, the invoice reaches it once, as
// the packet it got first, and the books follow its answer.
TEST_F(TaxSubmitFlowTest, AnUnansweredInvoiceReachesTheAuthorityOnceWhateverTheOrderOfAnswers) {
  enum Ask { byF3, bySend };
  struct Case {
    const char* what;
    int notFound;         // inquiries answered "NOT_FOUND" before the packet is let in
    Ask ask;              // how the record is asked about
    const char* answer;   // what the authority makes of the packet
    bool deletedFirst;    // the invoice is deleted while the answer is not known
    QStringList left;     // the invoice's records at the end
  };
  const QList<Case> cases = {
      {"not found, then accepted", 1, byF3, "SUCCESS", false, {"1|SUCCESS"}},
      {"not found twice, the answer after the second inquiry", 2, byF3, "SUCCESS", false, {"1|SUCCESS"}},
      {"not found at a send of the list, accepted at the next", 1, bySend, "SUCCESS", false, {"1|SUCCESS"}},
      {"not found, then refused with errors", 1, byF3, "FAILED", false, {"1|FAILED"}},
      {"deleted, not found, then accepted: its cancellation", 1, byF3, "SUCCESS", true, {"1|SUCCESS", "3|-"}},
      {"deleted, not found, then refused: it goes as the delete would take it", 1, byF3, "FAILED", true, {}},
      {"deleted, refused, found at a send of the list", 1, bySend, "FAILED", true, {}},
  };
  const ordered_json refusal = ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}});
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool refused = QString(k.answer) == "FAILED";
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->ClearLog();
    const QString id = sendUnanswered(c, f);
    const QString uid = field(id, "UID");
    if (k.deletedFirst) {
      deleteWhileItsAnswerIsAwaited(n, f);
      ASSERT_EQ(records(f), QStringList{"1|NO_ANSWER"});
    }
    // asked while the authority holds the packet: it does not know it yet
    const auto ask = [&] {
      answers.entries.clear();
      TMovadianInquiry one;
      QString said;
      if (k.ask == byF3) {
        one = c.ESTELAM_SORATHESAB(id.toLongLong());
        said = TMovadian_ListFactors::InquiryText(one);
      } else {
        const TMovadianResult r = c.SEND_SORATHESAB();
        one.Removed = r.Removed == 1;
        one.Cancelled = r.Cancelled == 1;
        said = TMovadian_ListFactors::SendSummary(r);
        EXPECT_EQ(answers.texts(), QStringList());
      }
      return std::make_pair(one, said);
    };
    for (int i = 0; i < k.notFound; ++i) {
      const auto [one, said] = ask();
      EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
      EXPECT_EQ(field(id, "UID"), uid);
      expectNoResendAdvice(said);
      c.TIK_Factor(id.toLongLong(), true);
      EXPECT_EQ(tick(c, id), "0");
      EXPECT_EQ(fake->HeldArrivals(), 1);  // nothing went a second time
    }
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), size_t(k.notFound));

    ASSERT_NO_FATAL_FAILURE(admit(k.answer, refused ? refusal : ordered_json::array()));
    const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue)[0];
    EXPECT_EQ(enqueued.uid, uid.toStdString());
    const auto [one, said] = ask();
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
    EXPECT_EQ(fake->AllProblems(), "");
    EXPECT_EQ(records(f), k.left);
    EXPECT_EQ(one.Removed, k.deletedFirst && refused);
    EXPECT_EQ(one.Cancelled, k.deletedFirst && !refused);
    if (k.deletedFirst && refused) {
      // what the authority said is read once more, since the record is gone
      EXPECT_TRUE(said.contains(QStringLiteral("برداشته شد"))) << said.toStdString();
      if (k.ask == byF3) {
        EXPECT_TRUE(said.contains(QStringLiteral("کد اقتصادی خریدار نامعتبر است"))) << said.toStdString();
      }
      continue;
    }
    EXPECT_EQ(field(id, "Status"), k.answer);
    EXPECT_EQ(field(id, "TAXID").toStdString(), enqueued.taxid);
    if (k.deletedFirst) {
      EXPECT_EQ(field(record(f, 3), "Marja_TAXID").toStdString(), enqueued.taxid);
    } else if (refused) {
      // refused with its errors: corrected and sent again, as a new packet
      EXPECT_EQ(field(id, "Error"), QStringLiteral("E12:کد اقتصادی خریدار نامعتبر است"));
      fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
      c.TIK_Factor(id.toLongLong(), true);
      c.SEND_SORATHESAB();
      EXPECT_EQ(field(id, "Status"), "SUCCESS");
      ASSERT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 2u);
      EXPECT_NE(fake->Log(FakeTaxAuthority::kEnqueue)[1].uid, enqueued.uid);
    }
  }
}

// Two computers ask about a record without an answer at once: one asks the
// authority, the other leaves the record alone (its inquiry, its send and its
// advanced edit), and neither sends it; the answer on its way is stored.
TEST_F(TaxSubmitFlowTest, TwoComputersAskingAboutARecordWithoutAnAnswerAtOnce) {
  auto second = secondComputer();
  ASSERT_TRUE(second);
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors a(nullptr, dm.get()), b(nullptr, second.get());
  const QString id = sendUnanswered(a, f);
  ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
  b.OpenList(a.Filter);

  // the first computer's inquiry waits at the authority
  fake->Hold(FakeTaxAuthority::kByUid);
  TMovadianInquiry first;
  std::thread asking([&] { first = a.ESTELAM_SORATHESAB(id.toLongLong()); });
  ASSERT_TRUE(QTest::qWaitFor([] { return fake->HeldArrivals() == 1; }, 10000));
  const TMovadianInquiry other = b.ESTELAM_SORATHESAB(id.toLongLong());
  EXPECT_TRUE(other.Busy);
  EXPECT_FALSE(other.Asked);
  // in the words the server's refusals use
  EXPECT_EQ(TMovadian_ListFactors::InquiryText(other), kBusy);
  answers.entries.clear();
  const TMovadianResult sent = b.SEND_SORATHESAB();
  EXPECT_EQ(sent.Handled, 1);
  EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
  EXPECT_EQ(fake->HeldArrivals(), 1);  // the other computer asked nothing
  // nor does its advanced edit let the record go: said at once, and refused by the server
  answers.entries.clear();
  bool shown = false;
  auto t = WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>(
      [](TfrmMovadian_AdvancEdit* d) {
        d->cmbStatus->setCurrentIndex(d->cmbStatus->findText(QStringLiteral("FAILED")));
        WidgetDriver::key(Qt::Key_F2);
      },
      &shown);
  b.Movadian_AdvanceEdit(id.toLongLong());
  WidgetDriver::cancel(t);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answers.texts(), QStringList{kBusy});
  try {
    setStatusByHand(second->MainADOConnection, id.toLongLong(), "NO_ANSWER", "FAILED");
    ADD_FAILURE() << "the server let the record go while it was asked about";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.sqlState(), "55P03");
  }
  EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
  fake->StopHolding();
  asking.join();
  EXPECT_TRUE(first.Asked);
  EXPECT_EQ(first.After, "SUCCESS");
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(TMovadian_ListFactors::InquiryText(b.ESTELAM_SORATHESAB(id.toLongLong())),
            QStringLiteral("این صورت حساب منتظر استعلام نیست (وضعیت : ارسال موفق)"));
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  b.ADOQMovadian.Close();
}

// The authority has accepted the packet, but the inquiry about it gets no
// answer: the record keeps waiting, is never sent again, the user reads
// Persian only, and the next inquiry that is answered settles it.
TEST_F(TaxSubmitFlowTest, AnInquiryThatGetsNoAnswerLeavesTheRecordWaiting) {
  const char* const page500 =
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
      "Error</h1></body></html>";
  enum Fault { heldPastTimeOut, failed };
  struct Case {
    const char* what;
    Fault fault;
    const char* path;
    int status;
    const char* body;
  };
  const QList<Case> cases = {
      {"the inquiry held past the time-out", heldPastTimeOut, FakeTaxAuthority::kByUid, 0, ""},
      {"the inquiry answered 500 with a page", failed, FakeTaxAuthority::kByUid, 500, page500},
      {"the server information answered 500", failed, FakeTaxAuthority::kServerInfo, 500, page500},
      {"the token refused", failed, FakeTaxAuthority::kToken, 401, "{\"error\":\"unauthorized\"}"},
      {"the inquiry answered with what is not JSON", failed, FakeTaxAuthority::kByUid, 200, "<html>ok</html>"},
  };
  const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString f = factorID(saleTo(seeded::kPartyAli, "1403/03/0" + QString::number(day++)), 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->ClearLog();
    const QString id = sendUnanswered(c, f);
    const QString uid = field(id, "UID");
    ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));

    if (k.fault == failed) {
      fake->FailNext(k.path, k.status, k.body);
    } else {
      fake->Hold(k.path);
      ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "1000"));
    }
    const TMovadianInquiry one = c.ESTELAM_SORATHESAB(id.toLongLong());
    if (k.fault != failed) {
      fake->StopHolding();
      pointLibraryAtFake();
      ASSERT_TRUE(QTest::qWaitFor([] { return fake->Waiting() == 0; }, 10000));
    }
    EXPECT_TRUE(one.Asked);
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_EQ(field(id, "UID"), uid);
    const QString said = TMovadian_ListFactors::InquiryText(one);
    EXPECT_TRUE(said.startsWith(QStringLiteral("وضعیت صورت حساب تغییر نکرد : بدون پاسخ\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(latin)) << said.toStdString();
    expectNoResendAdvice(said);
    c.TIK_Factor(id.toLongLong(), true);
    EXPECT_EQ(tick(c, id), "0");

    // a send of the list asks again and sends nothing; the answer settles it
    const TMovadianResult sent = c.SEND_SORATHESAB();
    EXPECT_EQ(sent.Succeeded, 1);
    EXPECT_EQ(field(id, "Status"), "SUCCESS");
    EXPECT_EQ(field(id, "TAXID").toStdString(), fake->Log(FakeTaxAuthority::kEnqueue)[0].taxid);
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), k.path == FakeTaxAuthority::kByUid ? 2u : 1u);
    // asked once more, it is settled and nothing goes out
    fake->ClearLog();
    EXPECT_FALSE(c.ESTELAM_SORATHESAB(id.toLongLong()).Asked);
    EXPECT_TRUE(fake->Log().empty());
  }
}

// Records stored "FAILED" by an earlier version only because the authority
// did not know their uid yet wait again for their answer.
TEST_F(TaxSubmitFlowTest, AnEarlierNotFoundTurnedIntoAFailureWaitsAgain) {
  const QString oldText = QStringLiteral("این صورت حساب به سازمان امور مالیاتی نرسیده است؛ می توانید آن را دوباره "
                                         "انتخاب و ارسال کنید");
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  struct Case {
    const char* what;
    qint64 factor;
    QString error, refid, uid;
    const char* after;
  };
  const QList<Case> cases = {
      {"the inquiry's text, a uid and no reference", seeded::kFactorSale1,
       TMovadian_ListFactors::CommaText({oldText}), "", "0c7e3b52-1111-4a5e-9a51-3b2f4d6e8a90", "NO_ANSWER"},
      {"refused by the authority", seeded::kFactorSale2, "E12:کد اقتصادی خریدار نامعتبر است", "",
       "0c7e3b52-2222-4a5e-9a51-3b2f4d6e8a90", "FAILED"},
      {"with a reference number", seeded::kFactorSale3, TMovadian_ListFactors::CommaText({oldText}), "ref-9",
       "0c7e3b52-3333-4a5e-9a51-3b2f4d6e8a90", "FAILED"},
  };
  for (const Case& k : cases)
    exec("UPDATE tbl_Movadian SET Status = 'FAILED', Error = :e, REFID = NULLIF(:r, ''), UID = :u, TIK = 1 "
         "WHERE FactorID = :f AND Mozo = 1",
         {{"e", k.error}, {"r", k.refid}, {"u", k.uid}, {"f", k.factor}});
  {
    TADOConnection& beside = fixtureBeside(dm->MainADOConnection);
    TTransaction t(beside);
    DatabaseScripts::execScript(
        beside, QStringLiteral(KELVARO_SOURCE_DIR "/database/company/changes/0401_movadian_not_found_waits.sql"));
    t.Commit();
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString id = record(QString::number(k.factor));
    EXPECT_EQ(field(id, "Status"), k.after);
    EXPECT_EQ(field(id, "UID"), k.uid);
    if (QString(k.after) == "NO_ANSWER") {
      EXPECT_EQ(field(id, "TIK"), "0");
      EXPECT_EQ(TMovadian_ListFactors::SplitCommaText(field(id, "Error")),
                QStringList{kNotKnownYet});
    }
  }
}

TEST_F(TaxSubmitFlowTest, ACancellationIsListedWhateverInvoicesTheYearHasLeft) {
  // every invoice of the year goes, then one sale is made, sent and deleted
  exec("DELETE FROM tbl_Factor_Header WHERE YearCode = 1");
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/10");
  const QString f = factorID(n, 1);
  const QString mainId = sendMain(f);
  ASSERT_EQ(field(mainId, "Status"), "SUCCESS");
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  ASSERT_TRUE(factor->Delete_Factor_Manulay(QString::number(n))) << answers.texts().join('|').toStdString();
  const QString cancel = record(f, 3);
  ASSERT_FALSE(cancel.isEmpty());
  ASSERT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE YearCode = 1"), "0");

  struct Case {
    const char* what;
    const char* otherSale;  // date of another sale made first; nullptr: none
  };
  for (const Case& k : {Case{"the year's only invoice", nullptr}, Case{"another sale dated earlier", "1403/01/05"}}) {
    SCOPED_TRACE(k.what);
    if (k.otherSale) saleTo(seeded::kPartyAli, k.otherSale);
    TMovadian_ListFactors c(nullptr, dm.get());
    // the dates the filter dialog starts at: the year's invoices and records
    QString first, last;
    c.GET_MIN_MAX_Dates(first, last);
    EXPECT_EQ(first, k.otherSale ? QString(k.otherSale) : QStringLiteral("1403/02/10"));
    EXPECT_EQ(last, QStringLiteral("1403/02/10"));
    c.Filter.FromDate = first;
    c.Filter.ToDate = last;
    c.Filter.MozoIndex = 2;
    ASSERT_TRUE(c.JamAvaryFactors());
    ASSERT_EQ(c.sumTedad, 1);
    EXPECT_EQ(c.ADOQMovadian.FieldByName("ID").AsString(), cancel);
    // it still names the deleted invoice, and so does the main record sent before
    EXPECT_EQ(c.ADOQMovadian.FieldByName("Factor_Num").AsString(), QString::number(n));
    c.Filter.MozoIndex = 0;
    c.Filter.StatusIndex = 6;
    c.OpenList(c.Filter);
    ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
    EXPECT_EQ(c.ADOQMovadian.FieldByName("ID").AsString(), mainId);
    EXPECT_EQ(c.ADOQMovadian.FieldByName("Factor_Num").AsString(), QString::number(n));
    c.Filter.MozoIndex = 2;
    c.Filter.StatusIndex = 0;
    // boxes left empty bound nothing
    c.Filter.FromDate.clear();
    c.Filter.ToDate.clear();
    c.OpenList(c.Filter);
    EXPECT_EQ(c.sumTedad, 1);
  }
}

TEST_F(TaxSubmitFlowTest, TheChecksBeforeSending) {
  TMovadian_ListFactors c(nullptr, dm.get());
  c.Filter.StatusIndex = 6;  // successful ones: none yet
  c.Filter.MozoIndex = 0;
  c.SEND_SORATHESAB();       // nothing listed: the message, then a collection
  EXPECT_EQ(answers.texts().value(0), QStringLiteral("هیچ صورت حسابی وجود ندارد"));
  collect(c);
  answers.entries.clear();
  c.SEND_SORATHESAB();
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("هیچ صورت حسابی انتخاب  نشده است")});
  exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Serial, Mozo, TIK) VALUES (1, :f, 99998, 1, 0)",
       {{"f", seeded::kFactorSale1}});
  c.TIK_Factor(record(QString::number(seeded::kFactorSale2)).toLongLong(), true);
  answers.entries.clear();
  c.SEND_SORATHESAB();
  // the sentence as it stands, then the invoice it names and the way out, word for word
  EXPECT_EQ(answers.texts(),
            QStringList{QStringLiteral("صورت حساب تکراری در سامانه وجود دارد!!!\nفاکتور شماره 1 بیش از یک صورت حساب "
                                       "اصلی دارد؛ صورت حساب زیادی را در «ویرایش پیشرفته صورت حساب» (F10) با «حــــــذف "
                                       "سابقه صورت حساب از سامانه» بردارید و سپس دوباره ارسال کنید")});
  EXPECT_TRUE(fake->Log().empty());
}

TEST_F(TaxSubmitFlowTest, TheListFollowsItsFilter) {
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  ASSERT_EQ(c.sumTedad, 3);  // the three seeded sales
  // sale 1: 3 x 550000 + 165000 tax; sale 2: 5 x 210000 + 105000; sale 3: 600000 + 60000
  EXPECT_EQ(c.sumKhales.toString(), "3630000");
  TMovadianFilter f = c.Filter;
  f.FromDate = "1403/01/12";
  f.ToDate = "1403/01/18";
  f.StatusIndex = 2;
  c.OpenList(f);
  EXPECT_EQ(c.sumTedad, 1);
  ASSERT_EQ(c.ADOQMovadian.RecordCount(), 1);
  EXPECT_EQ(c.ADOQMovadian.FieldByName("FactorID").AsInteger(), seeded::kFactorSale2);
  EXPECT_TRUE(c.ADOQMovadian.FieldByName("HesabName").AsString().contains(QStringLiteral("شرکت آلفا")));
  EXPECT_EQ(c.ADOQMovadian.FieldByName("Factor_Num").AsInteger(), 2);
  // a value that would end the text stays a value
  f.FromDate = "1403/01/01";
  f.ToDate = "1403' OR '1'='1";
  c.OpenList(f);
  EXPECT_EQ(c.sumTedad, 0);
}

TEST_F(TaxSubmitFlowTest, TwoComputersCollectingAndSendingAtOnce) {
  auto second = std::make_unique<TDMMain>();
  second->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
  ASSERT_TRUE(second->ConnectCompany(database->name()));
  second->sFinancialYear_Code = dm->sFinancialYear_Code;
  for (int i = 0; i < 5; ++i) saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(i + 1));

  // one holds the collection open while the other starts its own
  dm->MainADOFun.ExecuteSQLCmd("BEGIN", dm->MainADOConnection);
  TMovadian_ListFactors a(nullptr, dm.get()), b(nullptr, second.get());
  a.InsertFactorsIN_Movadian();
  std::thread other([&] { b.InsertFactorsIN_Movadian(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  dm->MainADOFun.ExecuteSQLCmd("COMMIT", dm->MainADOConnection);
  other.join();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 1").toInt(), 8);
  EXPECT_EQ(value("SELECT count(DISTINCT FactorID) FROM tbl_Movadian WHERE Mozo = 1").toInt(), 8);
  EXPECT_EQ(value("SELECT count(DISTINCT Serial) FROM tbl_Movadian").toInt(), 8);

  // both tick the same record and send
  const QString id = record(QString::number(seeded::kFactorSale2));
  a.OpenList(a.Filter);
  b.OpenList(b.Filter);
  a.TIK_Factor(id.toLongLong(), true);
  std::thread sendB([&] { b.SEND_SORATHESAB(); });
  a.SEND_SORATHESAB();
  sendB.join();
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  b.ADOQMovadian.Close();
}

// Collecting and deleting an invoice at once, on two computers, in either
// order: the delete and the collection go one after the other, and no record
// is left for an invoice that is gone.
TEST_F(TaxSubmitFlowTest, ACollectionAndTheDeleteOfAnInvoiceItCollectsGoOneAfterTheOther) {
  const auto collectOn = [](TADOConnection& conn) {
    TServerCall call(conn, QStringLiteral("SP_MOVADIAN_InsertFactors"));
    call.Arg("Olgo", 1, "integer").Arg("Tasvieh", 1, "integer").Arg("iYearCode", 1, "integer");
    call.Exec();
  };
  int day = 1;
  for (const bool collectFirst : {true, false}) {
    SCOPED_TRACE(collectFirst ? "the collection first" : "the delete first");
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    const auto deleteOn = [&](TADOConnection& conn) { deleteOnServer(conn, n); };
    if (collectFirst) secondWaitsForFirst(collectOn, deleteOn);
    else secondWaitsForFirst(deleteOn, collectOn);
    EXPECT_EQ(factorID(n, 1), "");
    EXPECT_EQ(records(f), QStringList());
  }
}

// A main record found accepted after its invoice was deleted gets its
// cancellation with the answer, in one transaction: when the cancellation
// cannot be written, the answer is not stored either and the record waits to
// be asked again, which then makes both.
TEST_F(TaxSubmitFlowTest, TheCancellationOfADeletedInvoiceFoundAcceptedIsWrittenWithTheAnswer) {
  const qint64 n = saleTo(seeded::kPartyAli);
  const QString f = factorID(n, 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString id = sendUnanswered(c, f);
  deleteWhileItsAnswerIsAwaited(n, f);
  ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
  exec("CREATE FUNCTION refuse_cancellation() RETURNS trigger LANGUAGE plpgsql AS "
       "$$ BEGIN RAISE EXCEPTION 'ابطال ثبت نشد'; END $$");
  exec("CREATE TRIGGER refuse_cancellation BEFORE INSERT ON tbl_Movadian FOR EACH ROW WHEN (NEW.Mozo = 3) "
       "EXECUTE FUNCTION refuse_cancellation()");
  EXPECT_THROW(c.ESTELAM_SORATHESAB(id.toLongLong()), EDatabaseError);
  EXPECT_EQ(records(f), QStringList{"1|NO_ANSWER"});
  exec("DROP TRIGGER refuse_cancellation ON tbl_Movadian");

  const TMovadianInquiry again = c.ESTELAM_SORATHESAB(id.toLongLong());
  EXPECT_TRUE(again.Cancelled);
  EXPECT_EQ(records(f), (QStringList{"1|SUCCESS", "3|-"}));
  EXPECT_EQ(field(record(f, 3), "Marja_TAXID"), field(id, "TAXID"));
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
}

// An answer counts only for the packet it was asked about: the answer to a
// send that arrives after another computer took the record for a later send
// of its own (as when this computer's hold on it was lost) is not stored over
// that send.
TEST_F(TaxSubmitFlowTest, ALateAnswerCountsOnlyForThePacketItWasAskedAbout) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const auto [n, f, id] = tickedSale(c, "1403/02/01");
  fake->Hold(FakeTaxAuthority::kEnqueue);
  TMovadianResult sent;
  std::thread sending([&] { sent = c.SEND_SORATHESAB(); });
  ASSERT_TRUE(QTest::qWaitFor([] { return fake->HeldArrivals() == 1; }, 10000));
  const QString later = QUuid::createUuid().toString(QUuid::WithoutBraces);
  exec("UPDATE tbl_Movadian SET Status = 'SENDING', UID = :u WHERE ID = :id", {{"u", later}, {"id", id.toLongLong()}});
  fake->StopHolding();
  sending.join();
  ASSERT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  EXPECT_NE(fake->Log(FakeTaxAuthority::kEnqueue)[0].uid, later.toStdString());
  EXPECT_EQ(field(id, "Status"), "SENDING");
  EXPECT_EQ(field(id, "UID"), later);
  EXPECT_EQ(field(id, "REFID"), "");
}

// An answer with a text longer than the record holds is refused in one
// Persian sentence that names it, kept whole in the log, and the record keeps
// waiting for an answer it can hold.
TEST_F(TaxSubmitFlowTest, AnAnswerTooLongForItsRecordIsSaidInPersianAndKeptInTheLog) {
  static QStringList logged;
  const QtMessageHandler before = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
  struct Restore {
    QtMessageHandler h;
    ~Restore() { qInstallMessageHandler(h); }
  } restore{before};
  const std::string longText(300, 'x');
  const auto enqueued = [](const std::string& uid, const std::string& ref) {
    return ordered_json{{"timestamp", 1},
                        {"result", ordered_json::array({{{"uid", uid},
                                                         {"referenceNumber", ref},
                                                         {"errorCode", nullptr},
                                                         {"errorDetail", nullptr}}})}}
        .dump();
  };
  struct Case {
    const char* what;
    bool bySend;        // the send's answer; else an inquiry's about a record without one
    const char* path;   // the request the authority answers so
    std::string reply;  // the authority's reply, whole
    QString said;       // what did not fit
    std::string kept;   // the text the log keeps
  };
  const std::string uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const auto inquired = [&](const std::string& status) {
    return ordered_json{{"signature", nullptr},
                        {"timestamp", 1},
                        {"result",
                         {{"uid", nullptr},
                          {"packetType", "INQUIRY_RESULT"},
                          {"data", ordered_json::array({{{"referenceNumber", ""},
                                                         {"uid", uid},
                                                         {"status", status},
                                                         {"data", {{"error", ordered_json::array()},
                                                                   {"warning", ordered_json::array()},
                                                                   {"success", false}}},
                                                         {"packetType", "receive_invoice_confirm"},
                                                         {"fiscalId", kFiscalId}}})}}}}
        .dump();
  };
  const std::string longStatus(60, 'S');
  const QList<Case> cases = {
      {"a send's reference number", true, FakeTaxAuthority::kEnqueue, enqueued(uid, longText),
       QStringLiteral("شماره پیگیری پاسخ بیش از 255 حرف است"), longText},
      {"a send's status", true, FakeTaxAuthority::kByRef, inquired(longStatus),
       QStringLiteral("وضعیت پاسخ بیش از 50 حرف است"), longStatus},
      {"an inquiry's status", false, FakeTaxAuthority::kByUid, inquired(longStatus),
       QStringLiteral("وضعیت پاسخ بیش از 50 حرف است"), longStatus},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    logged.clear();
    TMovadian_ListFactors c(nullptr, dm.get());
    const auto [n, f, id] = tickedSale(c, "1403/02/0" + QString::number(day++));
    if (!k.bySend)
      exec("UPDATE tbl_Movadian SET Status = 'NO_ANSWER', UID = :u, TIK = 0 WHERE ID = :id",
           {{"u", QString::fromStdString(uid)}, {"id", id.toLongLong()}});
    fake->FailNext(k.path, 200, k.reply);
    QString said;
    if (k.bySend) {
      TMovadianResult r;
      EXPECT_NO_THROW(r = c.SEND_SORATHESAB());
      EXPECT_EQ(r.NoAnswer, 1);
    } else {
      TMovadianInquiry r;
      EXPECT_NO_THROW(r = c.ESTELAM_SORATHESAB(id.toLongLong()));
      said = TMovadian_ListFactors::InquiryText(r);
      EXPECT_TRUE(said.contains(k.said)) << said.toStdString();
    }
    // waiting, asked about by the uid the send gave it
    EXPECT_EQ(field(id, "Status"), "NO_ANSWER");
    EXPECT_EQ(field(id, "REFID"), "");
    EXPECT_FALSE(field(id, "UID").isEmpty());
    EXPECT_LE(field(id, "UID").size(), 36);
    const QStringList error = TMovadian_ListFactors::SplitCommaText(field(id, "Error"));
    ASSERT_EQ(error.size(), 1) << field(id, "Error").toStdString();
    EXPECT_TRUE(error[0].contains(k.said) && !error[0].contains(QRegularExpression("[A-Za-z]{3,}")))
        << error[0].toStdString();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&](const QString& line) { return line.contains(QString::fromStdString(k.kept)); }));
    // settled, so that the next case's send asks about nothing else
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  }
}

// A waiting record let go by hand, set to be sent again or removed and
// collected anew, is asked first; on "no" nothing changes. Before anything is
// sent its earlier packet is asked about by its uid: one the authority holds
// is taken and not sent again (with a correction, since the invoice could be
// edited meanwhile); one it refused or lost is sent as a new packet.
TEST_F(TaxSubmitFlowTest, ARecordLetGoByHandIsAskedAboutByItsEarlierPacketBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    bool remove;          // removed and collected anew; else set to FAILED
    const char* answer;   // what the authority made of the packet; nullptr: it acknowledged it and lost it
    size_t packets;       // the packets of the invoice the authority holds at the end
    bool taken;           // the record took the earlier packet instead of being sent
  };
  const ordered_json refusal = ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}});
  const QList<Case> cases = {
      {"removed, the authority holds it", true, "SUCCESS", 1, true},
      {"set to be sent again, the authority holds it", false, "SUCCESS", 1, true},
      {"set to be sent again, the authority refused it", false, "FAILED", 2, false},
      {"removed, the authority lost it", true, nullptr, 1, false},
      {"set to be sent again, the authority lost it", false, nullptr, 1, false},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    fake->ClearLog();
    const size_t before = fake->Packets().size();
    QString id;
    if (k.answer) {
      id = sendUnanswered(c, f);
      ASSERT_NO_FATAL_FAILURE(admit(k.answer, QString(k.answer) == "FAILED" ? refusal : ordered_json::array()));
    } else {
      // acknowledged with a reference number, and then not held: every
      // inquiry finds it unknown, and says what to do should it stay so
      fake->LoseNextPacket();
      collect(c);
      id = record(f);
      c.TIK_Factor(id.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_FALSE(field(id, "REFID").isEmpty());
      const QString said = TMovadian_ListFactors::InquiryText(c.ESTELAM_SORATHESAB(id.toLongLong()));
      EXPECT_TRUE(said.contains(kNotKnownYet) && said.contains(kWayOut)) << said.toStdString();
    }
    ASSERT_TRUE(c.States().Of(field(id, "Status")).Awaits) << field(id, "Status").toStdString();
    const QStringList waiting = records(f);
    const QString uid = field(id, "UID"), serial = field(id, "Serial");
    // "no": nothing changes
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, k.remove, false));
    EXPECT_EQ(records(f), waiting);
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, k.remove));
    if (k.remove) {
      EXPECT_EQ(records(f), QStringList());
      collect(c);
      id = record(f);
      ASSERT_FALSE(id.isEmpty());
    }
    EXPECT_EQ(records(f), QStringList{k.remove ? "1|-" : "1|FAILED"});
    if (!k.remove) {
      // what F1 shows of it says what the hand did and that its packet is still followed
      const QString error = field(id, "Error");
      EXPECT_FALSE(error.contains(QStringLiteral("دوباره فرستاده نمی شود"))) << error.toStdString();
      EXPECT_TRUE(error.contains(QStringLiteral("به دست")) &&
                  error.contains(QStringLiteral("همچنان از سازمان امور مالیاتی پرسیده می شود")))
          << error.toStdString();
      EXPECT_EQ(field(id, "IsServerError"), "0");
    }

    fake->ClearLog();
    fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
    answers.entries.clear();
    c.TIK_Factor(id.toLongLong(), true);
    const TMovadianResult sent = c.SEND_SORATHESAB();
    // asked by the earlier packet's uid before anything was sent
    const auto askedFor = [&] {
      const auto log = fake->Log(FakeTaxAuthority::kByUid);
      return std::count_if(log.begin(), log.end(), [&](const taxtest::LoggedRequest& q) {
        return q.body.find(uid.toStdString()) != std::string::npos;
      });
    };
    EXPECT_EQ(askedFor(), 1);
    EXPECT_EQ(fake->AllProblems(), "");
    EXPECT_EQ(fake->Packets().size() - before, k.packets);
    EXPECT_EQ(records(f), QStringList{"1|SUCCESS"});
    // the invoice was not changed: no correction
    EXPECT_EQ(sent.Corrected, 0);
    EXPECT_EQ(sent.Taken, k.taken ? 1 : 0);
    const QString summary = TMovadian_ListFactors::SendSummary(sent);
    EXPECT_EQ(summary.contains(QStringLiteral("بسته پیشین فاکتور شماره %1 نزد سازمان امور مالیاتی پذیرفته شده است؛ "
                                              "صورت حساب آن همین بسته است و دوباره فرستاده نمی شود").arg(n)),
              k.taken)
        << summary.toStdString();
    if (k.taken) {
      EXPECT_EQ(field(id, "UID"), uid);
      EXPECT_EQ(field(id, "Serial"), serial);
    } else if (!k.answer) {
      // the lost packet may still be at the authority under its tax id: the
      // new one goes as the same packet, under that tax id, which the
      // authority takes once
      EXPECT_EQ(field(id, "Serial"), serial);
      EXPECT_EQ(value("SELECT count(DISTINCT TAXID) FROM tbl_MovadianPacket WHERE FactorID = :f", {{"f", f.toLongLong()}}),
                "1");
    }
    // nothing is sent again; the lost packet, whose tax id the authority
    // accepted with the new one, can never be accepted and is asked no more
    fake->ClearLog();
    c.SEND_SORATHESAB();
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(askedFor(), 0);
  }
}

// An invoice whose record was let go by hand (removed, or set to be sent
// again) and which was then deleted: its packet may still be at the
// authority. The next send or group inquiry asks about it by its uid; found
// accepted it gets its cancellation (with the answer, in one transaction),
// found refused it is settled; without an answer, or not known there (it may
// still be in the authority's queue), it decides nothing and is asked again
// at every round, the user told so. Nothing is sent.
TEST_F(TaxSubmitFlowTest, ThePacketOfADeletedInvoiceLetGoByHandIsAskedAboutAtTheNextRound) {
  enum Packet { accepted, refused, lost };
  enum Round { bySend, byGroupInquiry };
  struct Case {
    const char* what;
    bool remove;     // removed; else set to be sent again
    Packet packet;   // what the authority made of it
    Round round;     // how it is asked about
    bool answered;   // the first inquiry about it is answered
  };
  const QList<Case> cases = {
      {"removed, accepted, asked by a send", true, accepted, bySend, true},
      {"set to be sent again, accepted, asked by the group inquiry", false, accepted, byGroupInquiry, true},
      {"removed, refused", true, refused, bySend, true},
      {"removed, accepted, the first inquiry unanswered", true, accepted, bySend, false},
      // last: never settled, it is asked about at every round from now on
      {"set to be sent again, lost on the way", false, lost, byGroupInquiry, true},
  };
  const ordered_json refusal = ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}});
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    QString id;
    if (k.packet == lost) {
      // acknowledged, and then not held by the authority
      fake->LoseNextPacket();
      collect(c);
      id = record(f);
      c.TIK_Factor(id.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_TRUE(c.States().Of(field(id, "Status")).Awaits) << field(id, "Status").toStdString();
    } else {
      id = sendUnanswered(c, f);
      ASSERT_NO_FATAL_FAILURE(admit(k.packet == accepted ? "SUCCESS" : "FAILED",
                                    k.packet == accepted ? ordered_json::array() : refusal));
    }
    const QString uid = field(id, "UID"), taxid = field(id, "TAXID"), serial = field(id, "Serial");
    ASSERT_EQ(taxid.size(), 22);
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, k.remove));
    deleteInvoice(n);
    ASSERT_EQ(records(f), QStringList());

    const char* const page500 = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    const auto round = [&] {
      fake->ClearLog();
      answers.entries.clear();
      c.OpenList(c.Filter);
      if (k.round == bySend) return TMovadian_ListFactors::SendSummary(c.SEND_SORATHESAB());
      return TMovadian_ListFactors::InquirySummary(c.ESTELAM_List());
    };
    const auto cancellations = [&] {
      return cancellationsOf(taxid).toInt();
    };
    if (!k.answered) {
      fake->FailNext(FakeTaxAuthority::kByUid, 500, page500);
      const QString said = round();
      EXPECT_EQ(answers.texts(), QStringList());
      EXPECT_TRUE(said.contains(QStringLiteral("بسته های بی پاسخ تا یک روز پس از ارسال در هر ارسال و استعلام گروهی و "
                                               "پس از آن روزی یک بار پرسیده می شوند. آنها را در «امکانات پیشرفته» › "
                                               "«بسته های بی پاسخ» می بینید")))
          << said.toStdString();
      EXPECT_EQ(cancellations(), 0);
    }
    const QString said = round();
    EXPECT_EQ(answers.texts(), QStringList());
    const auto asked = fake->Log(FakeTaxAuthority::kByUid);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].body.find(uid.toStdString()), std::string::npos);
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(fake->AllProblems(), "");
    EXPECT_EQ(cancellations(), k.packet == accepted ? 1 : 0);
    EXPECT_EQ(said.contains(QStringLiteral("صورت حساب ابطالی فاکتور حذف شده شماره %1 صادر شد").arg(n)),
              k.packet == accepted)
        << said.toStdString();
    // a packet the authority does not know may still be in its queue: it is not settled by that
    EXPECT_EQ(said.contains(QStringLiteral("هنوز بی پاسخ : 1")), k.packet == lost) << said.toStdString();
    if (k.packet == accepted) {
      const QString cancel =
          value("SELECT ID FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", taxid}});
      // it names the deleted invoice by its number, and no invoice by its id
      EXPECT_EQ(field(cancel, "Factor_Num"), QString::number(n));
      EXPECT_EQ(field(cancel, "FactorID"), "");
      EXPECT_EQ(field(cancel, "Status"), "");
      EXPECT_EQ(field(cancel, "KindSorat"), "1");
      EXPECT_EQ(field(cancel, "Olgo"), "1");
      // a serial of its own: the packet's would make the tax id of what it cancels
      EXPECT_NE(field(cancel, "Serial"), serial);
    }
    // settled: the next round asks nothing more about it; one not known is asked again
    round();
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), k.packet == lost ? 1u : 0u);
    EXPECT_EQ(cancellations(), k.packet == accepted ? 1 : 0);
  }
}

// A record whose invoice is gone (deleted by an earlier version while the
// record waited) is let go by hand, removed or set to be sent again, while the
// authority in fact holds its packet: the record goes as the delete would have
// taken it, and the packet is asked about at the next round and cancelled.
TEST_F(TaxSubmitFlowTest, ARecordOfADeletedInvoiceLetGoByHandLeavesItsPacketToBeAskedAbout) {
  int day = 1;
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "set to be sent again");
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString id = sendUnanswered(c, f);
    deleteWhileItsAnswerIsAwaited(n, f);
    ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
    const QString taxid = field(id, "TAXID");
    ASSERT_NO_FATAL_FAILURE(letGo(c, id, remove));
    // nothing of it can be sent any more: it goes as the delete takes such a record, and says so
    EXPECT_EQ(records(f), QStringList());
    EXPECT_EQ(answers.texts().size(), remove ? 1 : 2) << answers.texts().join('|').toStdString();
    if (!remove) {
      EXPECT_EQ(answers.entries.last().kind, int(InfoMsg));
      EXPECT_TRUE(answers.last().contains(QStringLiteral("سابقه آن مانند حذف فاکتور برداشته شد")) &&
                  answers.last().contains(QStringLiteral("در ارسال یا استعلام گروهی بعدی")))
          << answers.last().toStdString();
    }
    c.OpenList(c.Filter);
    fake->ClearLog();
    const TMovadianResult r = c.SEND_SORATHESAB();
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
    EXPECT_EQ(r.Cancelled, 1);
    EXPECT_EQ(cancellationsOf(taxid), "1");
  }
}

// The group inquiry of a long list asks about the records that wait for an
// answer; it does not read the others back one at a time.
TEST_F(TaxSubmitFlowTest, AGroupInquiryOfALongListReadsOnlyTheWaitingRecordsOneByOne) {
  for (int i = 1; i <= 12; ++i) saleTo(seeded::kPartyAli, QStringLiteral("1403/03/%1").arg(i, 2, 10, QChar('0')));
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  ASSERT_GE(c.ADOQMovadian.RecordCount(), 15);
  const QString waiting = c.ADOQMovadian.FieldByName("ID").AsString();
  exec("UPDATE tbl_Movadian SET Status = 'PENDING', REFID = 'ref-unknown' WHERE ID = :id",
       {{"id", waiting.toLongLong()}});
  c.RefreshList();
  testsupport::StatementLog log(database->name());
  ASSERT_TRUE(log.ready()) << log.error().toStdString();
  TADOQuery own;
  own.Open(dm->MainADOConnection, "SELECT pg_backend_pid() AS p");
  const qint64 pid = own.FieldByName("p").AsInteger();
  fake->ClearLog();
  const TMovadianResult r = c.ESTELAM_List();
  EXPECT_EQ(r.Handled, 1);
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByRef).size(), 1u);
  int oneRecord = 0;
  for (const QString& s : log.statements(pid))
    if (s.startsWith("LOG:") && s.contains("FROM tbl_Movadian WHERE ID =")) ++oneRecord;
  // the waiting one read, then read again once it is held
  EXPECT_LE(oneRecord, 2);
}

// The serial of a packet that may be at the authority is not given again
// while its record is let go: the tax id is made of the serial and the day,
// so another record sent with it the same day would carry that packet's tax
// id. Neither a new record nor a serial typed by hand takes it.
TEST_F(TaxSubmitFlowTest, TheSerialOfAPacketLetGoIsNotGivenAgain) {
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01");
  const QString f = factorID(n, 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString id = sendUnanswered(c, f);
  ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
  const QString serial = field(id, "Serial");
  ASSERT_EQ(value("SELECT max(Serial)::text FROM tbl_Movadian"), serial);
  ASSERT_NO_FATAL_FAILURE(letGo(c, id, true));
  // another sale collected meanwhile, dated first
  const QString g = factorID(saleTo(seeded::kPartyAli, "1403/01/30"), 1);
  collect(c);
  const QString other = record(g), again = record(f);
  EXPECT_NE(field(other, "Serial"), serial);
  EXPECT_NE(field(again, "Serial"), serial);
  EXPECT_NE(c.GET_MAX_Serial_SoratHesab(), serial);
  EXPECT_EQ(c.SerialProblem(serial, other.toLongLong()),
            QStringLiteral("سریال %1 به صورت حساب دیگری داده شده است").arg(serial));
  // the invoice's own record collected anew takes its packet back, serial and all
  c.TIK_Factor(again.toLongLong(), true);
  c.TIK_Factor(other.toLongLong(), true);
  fake->ClearLog();
  c.SEND_SORATHESAB();
  EXPECT_EQ(field(again, "Serial"), serial);
  EXPECT_EQ(field(again, "Status"), "SUCCESS");
  const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(enqueued.size(), 1u);
  EXPECT_NE(enqueued[0].taxid, field(again, "TAXID").toStdString());
  EXPECT_EQ(field(other, "Status"), "SUCCESS");
}

// The advanced edit letting an accepted record go and the delete of its
// invoice, on two computers in either order: the second waits for the first,
// and after the next group inquiry the authority's packet has exactly one
// cancellation and no record of the deleted invoice is left to be sent.
TEST_F(TaxSubmitFlowTest, LettingARecordGoAndDeletingItsInvoiceAtOnceLeaveOneCancellation) {
  int day = 1;
  for (const bool letGoFirst : {true, false}) {
    SCOPED_TRACE(letGoFirst ? "the advanced edit first" : "the delete first");
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    const QString id = sendMain(f);
    ASSERT_EQ(field(id, "Status"), "SUCCESS");
    const QString taxid = field(id, "TAXID");
    const auto letGoRecord = [&](TADOConnection& conn) { setStatusByHand(conn, id.toLongLong(), "SUCCESS", "FAILED"); };
    const auto deleteOn = [&](TADOConnection& conn) { deleteOnServer(conn, n); };
    if (letGoFirst) secondWaitsForFirst(letGoRecord, deleteOn);
    else secondWaitsForFirst(deleteOn, letGoRecord);
    EXPECT_EQ(factorID(n, 1), "");
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    c.ESTELAM_List();
    EXPECT_EQ(cancellationsOf(taxid), "1");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE Mozo <> 3 AND FactorID = :f AND FUN_MOVADIAN_Sendable(Status)",
                    {{"f", f.toLongLong()}}),
              "0");
    EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL AND Mozo = 1"), "0");
  }
}

// Two computers store the authority's answer about one deleted invoice's
// packet at once: the second waits for the first and finds it settled, so
// the packet gets one cancellation.
TEST_F(TaxSubmitFlowTest, TwoComputersSettlingADeletedInvoicesPacketAtOnceMakeOneCancellation) {
  exec("INSERT INTO tbl_MovadianPacket (MovadianID, FactorID, Mozo, Serial, TAXID, UID, YearCode, Factor_Num, "
       "KindSorat, Olgo, LetGo) VALUES (NULL, NULL, 1, 901, 'A11216051420000000090X', 'uid-gone-1', 1, 77, 1, 1, 1)");
  const QString packet = value("SELECT ID FROM tbl_MovadianPacket WHERE UID = 'uid-gone-1'");
  const auto answerOn = [&](TADOConnection& conn) {
    TServerCall call(conn, QStringLiteral("FUN_MOVADIAN_PacketAnswer"));
    call.Arg("iPacketID", packet.toLongLong(), "bigint").Arg("sStatus", "SUCCESS", "text").Arg("iYearCode", 1, "integer");
    call.Exec();
    const QString done = call.Out("Done").AsString();
    return call.Out("Outcome").AsString() + "|" + QString::number(done.count(QStringLiteral("\"cancellation\"")));
  };
  QString second;
  secondWaitsForFirst([&](TADOConnection& conn) { EXPECT_EQ(answerOn(conn), "accepted|1"); },
                      [&](TADOConnection& conn) { second = answerOn(conn); });
  EXPECT_EQ(second, "settled|0");
  EXPECT_EQ(rows("SELECT Mozo, Factor_Num, Marja_TAXID, FactorID IS NULL FROM tbl_Movadian WHERE Mozo = 3"),
            QStringList{"3|77|A11216051420000000090X|true"});
  EXPECT_EQ(value("SELECT count(*) FROM tbl_MovadianPacket WHERE Decision IS NULL"), "0");
}

// Invoice ids can come again (the legacy import starts the invoices' ids
// anew). A packet let go by hand belongs to the invoice it was sent for: a
// later invoice under the same id is sent as itself, never taken for the
// packet of the one deleted, which gets its own cancellation.
TEST_F(TaxSubmitFlowTest, AnInvoiceIdThatComesAgainIsSentAsItselfNotTakenForAnEarlierPacket) {
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01");
  const QString f = factorID(n, 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  const QString id = sendUnanswered(c, f);
  ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
  const QString oldTaxid = field(id, "TAXID");
  ASSERT_NO_FATAL_FAILURE(letGo(c, id, true));
  deleteInvoice(n);
  // the ids start again as an import leaves them
  exec("SELECT FUN_IMP_RestartSequence('seq_FactorID', :n)", {{"n", f.toLongLong()}});
  const qint64 again = saleTo(seeded::kPartyAlpha, "1403/02/05", {{"1002", "7", "120000"}});
  ASSERT_EQ(factorID(again, 1), f);

  collect(c);
  const QString now = record(f);
  ASSERT_FALSE(now.isEmpty());
  c.TIK_Factor(now.toLongLong(), true);
  fake->ClearLog();
  c.SEND_SORATHESAB();
  const auto enqueued = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(enqueued.size(), 1u);
  EXPECT_EQ(enqueued[0].invoice.at("body").size(), 1u);
  EXPECT_EQ(enqueued[0].invoice.at("body")[0].at("am").get<double>(), 7.0);
  EXPECT_EQ(field(now, "Status"), "SUCCESS");
  EXPECT_EQ(field(now, "TAXID").toStdString(), enqueued[0].taxid);
  EXPECT_NE(field(now, "TAXID"), oldTaxid);
  // no correction: the new invoice was never sent before
  EXPECT_EQ(records(f), QStringList{"1|SUCCESS"});
  // the deleted invoice's packet was asked about and cancelled, apart from the new one
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t AND FactorID IS NULL",
                  {{"t", oldTaxid}}),
            "1");
}

// The invoice window was opened while its record could be sent; meanwhile
// another computer sent it and awaits the answer: the save and the delete
// are refused, and the tax box says why at once.
TEST_F(TaxSubmitFlowTest, TheInvoicesTaxBoxFollowsARefusalForAnAwaitedAnswer) {
  int day = 1;
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "the delete" : "the save");
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++));
    const QString f = factorID(n, 1);
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString id = record(f);
    open(1, QString::number(n), fEditMode);
    ASSERT_EQ(form()->edMoavdian->text(), QStringLiteral("آماده ارسال"));
    exec("UPDATE tbl_Movadian SET Status = 'NO_ANSWER', UID = :u WHERE ID = :id",
         {{"u", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"id", id.toLongLong()}});
    factor->MakeFactor_Editable(true);
    answers.entries.clear();
    if (deleting) {
      EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
    } else {
      model()->SetField(0, ffTedad, "6");
      form()->SaveCommand();
    }
    EXPECT_TRUE(answers.last().contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << answers.last().toStdString();
    EXPECT_EQ(form()->edMoavdian->text(), QStringLiteral("منتظر پاسخ"));
    factor.reset();
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  }
}

// A send that got no answer keeps the day and time it was sent: the answer an
// inquiry finds the next day does not put its own there.
TEST_F(TaxSubmitFlowTest, ARecordAnsweredLaterKeepsTheTimeItWasSent) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  // the day and time are the server's: its clock set as the computer's
  DateClock::setNow([] { return QDateTime(QDate(2024, 6, 10), QTime(10, 0, 0)); });
  serverOnTheComputersDay(QTime(10, 0, 0));
  const QString id = sendUnanswered(c, f);
  EXPECT_EQ(field(id, "Ersal_Date"), "1403/03/21");
  EXPECT_EQ(field(id, "Ersal_Time").left(5), "10:00");
  const QString sentAt = field(id, "Ersal_Time");
  ASSERT_NO_FATAL_FAILURE(admit("SUCCESS", ordered_json::array()));
  DateClock::setNow([] { return QDateTime(QDate(2024, 6, 11), QTime(15, 30, 0)); });
  serverOnTheComputersDay(QTime(15, 30, 0));
  c.ESTELAM_SORATHESAB(id.toLongLong());
  DateClock::setToday(QDate(2024, 6, 10));
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(field(id, "Ersal_Date"), "1403/03/21");
  EXPECT_EQ(field(id, "Ersal_Time"), sentAt);
}

}  // namespace
