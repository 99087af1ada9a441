// What the user reads when an exchange with the tax authority failed: the
// authority's own words taken out of the library's "ERROR&" texts and reply
// bodies, or a Persian sentence for what most likely went wrong; never raw
// JSON, "ERROR&", "Exception" or the library's English.
#include <gtest/gtest.h>

#include "EconomicInformation.h"
#include "TaxErrorText.h"

namespace {

const QString kAnswered = QStringLiteral("پاسخ سازمان امور مالیاتی : ");
const QString kNoConnection =
    QStringLiteral("ارتباط با سرور سازمان امور مالیاتی برقرار نشد؛ اتصال اینترنت و نشانی سامانه مودیان را بررسی کنید");
const QString kNoAnswer =
    QStringLiteral("پاسخی از سرور سازمان امور مالیاتی دریافت نشد؛ اتصال اینترنت و نشانی سامانه مودیان را بررسی کنید");

TEST(TaxErrorText, TheLibrarysTextsBecomePersianSentencesWithTheAuthoritysOwnWords) {
  struct Case {
    const char* what;
    QString raw;
    QString said;
  };
  const QList<Case> cases = {
      {"a refusal with an error list, pretty-printed as the library keeps it",
       QStringLiteral("ERROR&{\n    \"timestamp\": 1718000000000,\n    \"errors\": [\n        {\n            \"code\": "
                      "\"0120\",\n            \"message\": \"امضای درخواست معتبر نیست\"\n        }\n    ]\n}"),
       kAnswered + QStringLiteral("امضای درخواست معتبر نیست (کد 0120)")},
      {"two messages, one without a code", QStringLiteral("ERROR&[{\"msg\":\"first\"},{\"detail\":\"second\",\"errorCode\":7}]"),
       kAnswered + QStringLiteral("first ؛ second (کد 7)")},
      {"no connection", QStringLiteral("ERROR&HTTP client: Couldn't connect to server"), kNoConnection},
      {"a certificate refused", QStringLiteral("ERROR&HTTP client: SSL peer certificate or SSH remote key was not OK"),
       kNoConnection},
      {"a status without a body", QStringLiteral("ERROR&HTTP 503"),
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد 503)؛ کمی بعد دوباره تلاش کنید")},
      {"a refused login", QStringLiteral("ERROR&HTTP 401"),
       QStringLiteral("سازمان امور مالیاتی درخواست را نپذیرفت (کد 401)؛ شناسه یکتا و کلید خصوصی را بررسی کنید")},
      {"the token", QStringLiteral("ERROR&The token refused the login: CKR_PIN_INCORRECT"),
       QStringLiteral("امضا با توکن سخت افزاری انجام نشد؛ توکن و رمز آن را بررسی کنید")},
      {"the key", QStringLiteral("ERROR&the private key text is not an RSA private key: bad"),
       QStringLiteral("کلید خصوصی قابل استفاده نیست؛ کلید را در تنظیمات اتصال دوباره وارد کنید")},
      {"no address", QStringLiteral("ERROR&the tax API address (base_url) is not set"),
       QStringLiteral("نشانی سامانه مودیان در تنظیمات وارد نشده است")},
      {"an unreadable reply", QStringLiteral("ERROR&the reply has no member result.data.token"),
       QStringLiteral("پاسخ سرور سازمان امور مالیاتی قابل خواندن نبود")},
      {"JSON without any message", QStringLiteral("ERROR&{\"timestamp\":1}"),
       QStringLiteral("پاسخ سرور سازمان امور مالیاتی قابل خواندن نبود")},
      {"the server's own error page with its status",
       QStringLiteral("ERROR&<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
                      "<body><h1>Internal Server Error</h1><p>The server encountered an internal error.</p></body></html>"),
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد 500)؛ کمی بعد دوباره تلاش کنید")},
      {"a gateway's page, the status in its heading",
       QStringLiteral("ERROR&<html>\r\n<head><title>Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
                      "Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>"),
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد 502)؛ کمی بعد دوباره تلاش کنید")},
      {"a page without a status, in Persian", QStringLiteral("ERROR&<html><body><p>سرویس در دسترس نیست</p></body></html>"),
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد؛ کمی بعد دوباره تلاش کنید")},
      {"nothing at all (the library could not run)", QString(), kNoAnswer},
      {"the library's own words on the server's key, with the cryptography library's",
       QStringLiteral("ERROR&خطا در کلید عمومی error:1E08010C:DECODER routines::unsupported"),
       QStringLiteral("کلید عمومی سرور سازمان امور مالیاتی قابل استفاده نبود؛ کمی بعد دوباره تلاش کنید")},
      {"the library's own words on encrypting with it", QStringLiteral("ERROR&خطا در رمزنگاری RSA error:0200006E"),
       QStringLiteral("کلید عمومی سرور سازمان امور مالیاتی قابل استفاده نبود؛ کمی بعد دوباره تلاش کنید")},
      {"the authority's words and a failure after them",
       QStringLiteral("ERROR&{\"errors\":[{\"code\":\"1\",\"message\":\"توکن منقضی شده\"}]}ERROR&HTTP client: Timeout was reached"),
       kAnswered + QStringLiteral("توکن منقضی شده (کد 1)\n") + kNoConnection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString said = TaxErrorText::Describe(c.raw);
    EXPECT_EQ(said, c.said);
    for (const char* raw : {"ERROR&", "{", "<", "Exception", "HTTP client", "timestamp", "routines", "error:"})
      EXPECT_FALSE(said.contains(QLatin1String(raw))) << raw;
  }
  EXPECT_EQ(TaxErrorText::AuthorityMessages(cases[0].raw), QStringList{QStringLiteral("امضای درخواست معتبر نیست (کد 0120)")});
  EXPECT_EQ(TaxErrorText::AuthorityMessages(QStringLiteral("ERROR&HTTP 500")), QStringList());
  // a page is not the authority's words, whatever its language
  EXPECT_EQ(TaxErrorText::AuthorityMessages(QStringLiteral("ERROR&<html><body>خطای سرور</body></html>")), QStringList());
}

TEST(TaxErrorText, TheLookupsFailuresInPersian) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    QString said;
  };
  const QList<Case> cases = {
      {"no answer", [] { throw ESocketError(QStringLiteral("Connection refused")); }, kNoConnection},
      {"an unreadable answer", [] { throw EJsonError(QStringLiteral("The answer is not a JSON object: x")); },
       QStringLiteral("پاسخ سرور سازمان امور مالیاتی قابل خواندن نبود")},
      {"an HTTP error without words", [] { throw EHttpProtocolError(500, QStringLiteral("HTTP/1.1 500")); },
       QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد 500)؛ کمی بعد دوباره تلاش کنید")},
      {"an HTTP error with words",
       [] { throw EHttpProtocolError(404, QStringLiteral("HTTP/1.1 404"), QByteArray(R"({"message":"not found"})")); },
       kAnswered + QStringLiteral("not found\nسازمان امور مالیاتی درخواست را نپذیرفت (کد 404)")},
      {"our own Persian text", [] { throw Exception(QStringLiteral("نام پیدا نشد\r\nاحتمالا")); },
       QStringLiteral("نام پیدا نشد\r\nاحتمالا")},
      {"a stray English text", [] { throw Exception(QStringLiteral("std::bad_alloc")); },
       QStringLiteral("پاسخ سرور سازمان امور مالیاتی قابل خواندن نبود")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(TaxErrorText::Describe(e), c.said);
    }
  }
}

}  // namespace
