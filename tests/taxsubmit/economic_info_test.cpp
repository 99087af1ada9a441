// The taxpayer lookup against the fake tax authority: the exact request, the
// name as registered, the service's refusals, replies that lack a part, and
// failures that leave no answer.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "EconomicInformation.h"
#include "FakeTaxAuthority.h"
#include "HookGuard.h"
#include "TTaxLibrarySettings.h"
#include "TestEnv.h"
#include "TestPki.h"
#include "TfrmMovaidanCSR.h"
#include "app/ErrorRouting.h"
#include "core/AppPaths.h"
#include "gui/MessageService.h"

namespace {

using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

const QString kHint = QStringLiteral("\r\nاحتمالا شناسه مالیاتی صحیح نبوده یا در سامانه وجود ندارد");

QString q(const std::string& s) { return QString::fromStdString(s); }

class EconomicInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new taxtest::TempDir;
    fake = new FakeTaxAuthority(dir->path());
    fake->Start();
  }
  static void TearDownTestSuite() {
    delete fake;
    delete dir;
  }
  void SetUp() override {
    ASSERT_TRUE(programDir.isValid());
    hooks.install(&AppPaths::setProgramDir, programDir.path());
    hooks.install(&MessageService::setAnswerer, &answers);
    hooks.install(&ErrorRouting::setHandler,
                  [this](QObject*, const Exception& e) { handled << e.className() + " : " + e.message(); });
    pointAt(q(fake->baseUrl()), q(fake->caFile()));
    fake->ClearLog();
  }
  // This computer's tax settings, as the settings dialog stores them.
  static void pointAt(const QString& address, const QString& caFile) {
    TTaxLibrarySettings s;
    s.ApiAddress = address;
    s.CAFile = caFile;
    s.Save();
  }
  // The exception a lookup raises: "<class> : <message>", empty when none.
  static QString failureOf(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const Exception& e) {
      return e.className() + " : " + e.message();
    }
    return {};
  }

  static inline taxtest::TempDir* dir = nullptr;
  static inline FakeTaxAuthority* fake = nullptr;
  QTemporaryDir programDir;
  testsupport::HookGuard hooks;
  testsupport::RecordingAnswerer answers;
  QStringList handled;
};

TEST_F(EconomicInfoTest, AKnownIdGivesTheRegisteredNameWithItsBlanksAndTheExactBody) {
  fake->SetTaxpayerName("10861234567", "  شرکت نمونه  تولوان ");
  EXPECT_EQ(GetName("10861234567"), QStringLiteral("  شرکت نمونه  تولوان "));

  const auto log = fake->Log(FakeTaxAuthority::kEconomic);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].body,
            R"({"time":1,"packet":{"uid":"","packetType":"GET_ECONOMIC_CODE_INFORMATION","retry":false,)"
            R"("data":{"economicCode":"10861234567"},"encryptionKeyId":"","symmetricKey":"","iv":"",)"
            R"("fiscalId":"","dataSignature":""}})");
  EXPECT_EQ(log[0].headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(log[0].headers.at("accept"), "*/*");

  // the whole reply is read into the tree
  TEconomicSendInfoAction action;
  const auto r = action.GetEconomicInformation("10861234567");
  ASSERT_TRUE(r->result && r->result->data);
  EXPECT_EQ(r->result->packetType, "GET_ECONOMIC_CODE_INFORMATION");
  EXPECT_EQ(r->result->data->taxpayerStatus, "ACTIVE");
  EXPECT_EQ(r->result->data->addressTaxpayer, QStringLiteral("تهران"));
}

TEST_F(EconomicInfoTest, AnUnknownIdGivesTheServersMessageAndTheHint) {
  // the typed id travels escaped, whatever it holds
  for (const std::string id : {"99999999999", "1\"2\\3", "۱۲۳ \t"}) {
    SCOPED_TRACE(id);
    fake->ClearLog();
    EXPECT_EQ(failureOf([&] { GetName(q(id)); }),
              "Exception : " + q(FakeTaxAuthority::kUnknownTaxpayerMessage) + kHint);
    const auto log = fake->Log(FakeTaxAuthority::kEconomic);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(fake->AllProblems(), "");
    EXPECT_EQ(ordered_json::parse(log[0].body)["packet"]["data"]["economicCode"], id);
  }
}

TEST_F(EconomicInfoTest, RepliesThatLackAPartOrFail) {
  const QString noResult = QStringLiteral("Exception : کلاس TEconomicResult.result تخصیص داده نشده است");
  const QString noData = QStringLiteral("Exception : کلاس Self.result.data تخصیص داده نشده است");
  struct Case {
    int status;
    std::string body;
    QString expected;
  };
  const std::vector<Case> cases = {
      {200, R"({"signature":null,"signatureKeyId":null})", noResult},
      {200, R"({"result":null})", noResult},
      {200, R"({"result":{"uid":null,"packetType":"GET_ECONOMIC_CODE_INFORMATION"}})", noData},
      {200, R"({"result":{"packetType":"GET_ECONOMIC_CODE_INFORMATION","data":null}})", noData},
      // an ERROR without a message list still says what it most likely means
      {200, R"({"result":{"packetType":"ERROR","data":[]}})", "Exception : " + kHint},
      {200, "<html>busy</html>", "EJsonError : "},
      {404, R"({"message":"not found"})", "EHttpProtocolError : HTTP/1.1 404"},
      {500, "", "EHttpProtocolError : HTTP/1.1 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    fake->FailNext(FakeTaxAuthority::kEconomic, c.status, c.body);
    const QString got = failureOf([] { GetName("10861234567"); });
    EXPECT_TRUE(got.startsWith(c.expected)) << got.toStdString();
  }
}

TEST_F(EconomicInfoTest, TheNameIsAskedOnlyOverAVerifiedConnection) {
  // without the fake's authority its certificate is refused: nothing is sent
  pointAt(q(fake->baseUrl()), QString());
  EXPECT_TRUE(failureOf([] { GetName("10861234567"); }).startsWith("ESocketError : "));
  // an address without TLS is not used at all
  pointAt(QStringLiteral("http://127.0.0.1:%1").arg(fake->port()), q(fake->caFile()));
  EXPECT_EQ(failureOf([] { GetName("10861234567"); }),
            QStringLiteral("Exception : نشانی سامانه مودیان (https) در تنظیمات سامانه مودیان وارد نشده است"));
  EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEconomic).empty());
}

TEST_F(EconomicInfoTest, TheWindowsLookupFillsThePersianNameOrSaysInPersianWhyNot) {
  fake->SetTaxpayerName("10861234567", "فروشگاه  آزمایشی");
  TfrmMovaidanCSR frm;
  frm.edtShenase->setText("10861234567");
  frm.dxButton2->click();
  EXPECT_EQ(frm.edtNameFarsi->text(), QStringLiteral("فروشگاه  آزمایشی"));
  EXPECT_EQ(answers.texts(), QStringList());

  // an unknown id: the server's words and the hint, in a message of their own
  frm.edtShenase->setText("99999999999");
  frm.dxButton2->click();
  EXPECT_EQ(answers.texts(), QStringList{q(FakeTaxAuthority::kUnknownTaxpayerMessage) + kHint});
  EXPECT_EQ(answers.entries.last().kind, int(ErrorMsg));
  EXPECT_EQ(frm.edtNameFarsi->text(), QStringLiteral("فروشگاه  آزمایشی"));

  // an HTTP refusal with the service's own words in its body, and a service that is not there
  answers.entries.clear();
  fake->FailNext(FakeTaxAuthority::kEconomic, 400, R"({"timestamp":1,"errors":[{"code":"11","message":"شناسه نامعتبر"}]})");
  frm.edtShenase->setText("10861234567");
  frm.dxButton2->click();
  {
    taxtest::TempDir gone;
    FakeTaxAuthority stopped(gone.path());
    stopped.Start();
    pointAt(q(stopped.baseUrl()), q(stopped.caFile()));
    stopped.Stop();
    frm.dxButton2->click();
  }
  EXPECT_EQ(answers.texts(),
            QStringList({QStringLiteral("پاسخ سازمان امور مالیاتی : شناسه نامعتبر (کد 11)\n"
                                        "سازمان امور مالیاتی درخواست را نپذیرفت (کد 400)"),
                         QStringLiteral("ارتباط با سرور سازمان امور مالیاتی برقرار نشد؛ اتصال اینترنت و نشانی "
                                        "سامانه مودیان را بررسی کنید")}));
  EXPECT_EQ(frm.edtNameFarsi->text(), QStringLiteral("فروشگاه  آزمایشی"));
  // nothing reaches the application's handler, so no "Exception :" and no English
  EXPECT_EQ(handled, QStringList());

  // no id: nothing is asked
  answers.entries.clear();
  fake->ClearLog();
  frm.edtShenase->clear();
  frm.dxButton2->click();
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("شناسه ملی / کدملی باید وارد شود")});
  EXPECT_TRUE(fake->Log().empty());
  EXPECT_EQ(handled, QStringList());
}

}  // namespace
