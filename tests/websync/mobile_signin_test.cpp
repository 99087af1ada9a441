// The sign-in at the fake web reporting service, over HTTP and over HTTPS:
// first use (registration, login, device), the stored row (ciphertext only),
// login errors, the silent refresh with a rotating refresh token, and what a
// value this computer cannot decrypt leads to.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "WebSyncFixture.h"

using namespace websynctest;
using webtest::FakeWebService;

namespace {
// Heading texts as events() reports them, where dialogs and messages come back in one list in the
// order they appeared. Comparing the whole list therefore also proves that nothing else was shown.
const QString kRegisterHeader = QStringLiteral("dialog: ثبت نام در سامانه");
const QString kLoginHeader = QStringLiteral("dialog: ورود به سامانه");

// The paths of the POST requests in the order the service logged them. Other methods, such as the
// GET of the health check, are left out, so a comparison pins the order of the posts and no more.
std::vector<std::string> posts(const FakeWebService& f) {
  std::vector<std::string> out;
  for (const auto& r : f.Log())
    if (r.method == "POST") out.push_back(r.path);
  return out;
}
}  // namespace

// The transport is the test parameter and goes straight to the fixture's constructor, so each
// TEST_P below runs once over HTTP and once over HTTPS with the same expectations.
class SignInTest : public WebSyncTest, public ::testing::WithParamInterface<FakeWebService::Transport> {
 protected:
  SignInTest() : WebSyncTest(GetParam()) {}

  // The company database as pg_dump writes it (data only).
  QString dump() {
    const auto& s = testsupport::TestServer::get();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment because pg_dump takes none on its command line and
    // would otherwise prompt for it.
    env.insert("PGPASSWORD", s.password);
    p.setProcessEnvironment(env);
    p.start("/usr/lib/postgresql/15/bin/pg_dump",
            {"--data-only", "-h", s.host, "-p", QString::number(s.port), "-U", s.user, database->name()});
    // These are EXPECTs, so a failed run still returns, with whatever text there is. A caller
    // looking for the absence of something must first check that the dump holds a value it knows
    // to be there.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

// The lambda names the two instances Http and Https, since test names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, SignInTest, ::testing::Values(FakeWebService::Plain, FakeWebService::Tls),
                         [](const auto& info) { return info.param == FakeWebService::Plain ? "Http" : "Https"; });

TEST_P(SignInTest, FirstUseRegistersLogsInAndRegistersTheDeviceAndStoresOnlyCiphertext) {
  dm->sCompamy_Name_ReportTitle = QStringLiteral("فروشگاه نمونه");
  // The starting point: one row that already has the address, while the three other columns are
  // empty. rows() joins columns with "|", so four columns with three empty ones read as the
  // address followed by "|||".
  ASSERT_EQ(rows("SELECT UrlTolvaneReport, AccessToken, RefreshToken, DeviceId FROM tbl_MobileSetting"),
            QStringList({q(fake.baseUrl()) + "|||"}));
  // The blanks around the password are deliberate: the request body and FPassword are both
  // expected to hold "secret1" without them.
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("  secret1 ")};
  ASSERT_TRUE(mobile->CheckAuthentication()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(events(), QStringList({kRegisterHeader}));
  // The order matters, because the device request carries the access token that the login before
  // it has brought.
  EXPECT_EQ(posts(fake), (std::vector<std::string>{FakeWebService::kRegister, FakeWebService::kLogin,
                                                   FakeWebService::kDevice}));
  EXPECT_EQ(fake.AllProblems(), "");

  // what the service received: the normalised phone, the trimmed password,
  // the company's title (escaped), and the plain access token as the bearer
  const auto reg = fake.Log("POST", FakeWebService::kRegister).at(0);
  // Compared as raw text, not as parsed JSON, so the order of the keys and the empty name fields
  // are pinned too.
  EXPECT_EQ(reg.body, R"({"firstName":"","lastName":"","email":"","phone":"09123456789","password":"secret1","userroleid":1})");
  const auto device = fake.Log("POST", FakeWebService::kDevice).at(0);
  EXPECT_EQ(device.json["friendlyName"], "فروشگاه نمونه");
  // The escapes are the first three letters of the title. The parsed comparison above would also
  // accept raw UTF-8, so the escaping has to be looked for in the body itself.
  EXPECT_NE(device.body.find("\\u0641\\u0631\\u0648"), std::string::npos) << device.body;
  EXPECT_EQ(device.json["scope"], "read,write");
  // One login means one token pair; index 0 below is then surely the pair that was stored.
  ASSERT_EQ(fake.IssuedAccessTokens().size(), 1u);
  const std::string access = fake.IssuedAccessTokens()[0], refresh = fake.IssuedRefreshTokens()[0];
  EXPECT_EQ(device.Header("authorization"), "Bearer " + access);

  // one row: the address, ciphertext for the tokens and key, the rest in the clear
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_MobileSetting"), "1");
  EXPECT_EQ(stored("UrlTolvaneReport"), q(fake.baseUrl()));
  // The prefix shows that a column was written encrypted; the revealed() checks that follow prove
  // that it decrypts to the value the service issued. DeviceId is compared as stored, since it is
  // kept readable.
  for (const char* column : {"AccessToken", "RefreshToken", "DeviceApiKey"})
    EXPECT_TRUE(stored(column).startsWith("enc1:")) << column;
  EXPECT_EQ(revealed("AccessToken"), q(access));
  EXPECT_EQ(revealed("RefreshToken"), q(refresh));
  EXPECT_EQ(revealed("DeviceApiKey"), q(fake.Devices().at(0).apiKey));
  EXPECT_EQ(stored("DeviceId"), q(fake.Devices().at(0).id));
  EXPECT_FALSE(stored("TokenExpiresUtc").isEmpty());
  const QString everything = dump();
  // Without this check an empty or failed dump would let the search for secrets below pass without
  // having looked at anything.
  ASSERT_TRUE(everything.contains(q(fake.Devices().at(0).id)));  // the dump does hold the row
  // The dump covers the data of the whole database, so a secret written to some other table would
  // be found as well, the password included.
  for (const std::string& secret : {access, refresh, fake.Devices().at(0).apiKey, std::string("secret1")})
    EXPECT_FALSE(everything.contains(q(secret))) << secret;
  // In memory the phone and the trimmed password stay in plain form after the sign-in.
  EXPECT_EQ(mobile->FAuthentication.FPhone, "09123456789");
  EXPECT_EQ(mobile->FAuthentication.FPassword, "secret1");
}

TEST_P(SignInTest, ARegistrationAnswered409GoesOnWithTheLogin) {
  // The account exists beforehand, so the 409 is the service's own answer to the registration and
  // no injected failure is needed.
  fake.AddAccount("09121112233", "known12");
  dialogScript << DialogAnswer{QStringLiteral("09121112233"), QStringLiteral("known12")};
  ASSERT_TRUE(mobile->CheckAuthentication());
  EXPECT_EQ(events(), QStringList({kRegisterHeader, QStringLiteral("کاربر قبلاً ثبت شده است، ادامه با ورود.")}));
  // A known phone is reported as information, not as an error, because the sign-in goes on to the
  // login and the device.
  EXPECT_EQ(answers.entries.at(0).kind, int(InfoMsg));
  EXPECT_EQ(posts(fake), (std::vector<std::string>{FakeWebService::kRegister, FakeWebService::kLogin,
                                                   FakeWebService::kDevice}));
  EXPECT_EQ(fake.Accounts().size(), 1u);
}

TEST_P(SignInTest, LoginRepliesGiveTheirTexts) {
  fake.AddAccount("09120000001", "right12");
  fake.AddAccount("09120000002", "right12", /*active=*/false);
  // Each row gives the credentials, an optional injected answer and the text the user must see. A
  // 500 shows its trimmed body, "  Database down  " becoming "Database down", while an empty body
  // falls back to the general login text.
  struct Case {
    const char* name;
    const char* phone;
    const char* password;
    int failStatus;  // 0: the service's own answer
    const char* failBody;
    QString message;
  } cases[] = {
      {"400", "09120000001", "right12", 400, "{}", QStringLiteral("اطلاعات وارد شده صحیح نیست.")},
      {"401 wrong password", "09120000001", "wrong12", 0, "", QStringLiteral("رمز اشتباه است.")},
      {"403 disabled", "09120000002", "right12", 0, "", QStringLiteral("حساب کاربری غیرفعال است.")},
      {"404 unknown", "09129999999", "right12", 0, "", QStringLiteral("کاربر ثبت نشده است.")},
      {"500 body", "09120000001", "right12", 500, "  Database down  ", QStringLiteral("Database down")},
      {"500 empty", "09120000001", "right12", 500, "", QStringLiteral("ورود ناموفق بود.")},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    // The injected answer has to be used up by this one login: the wrong password case follows the
    // 400 case and expects the service's own 401.
    if (c.failStatus) fake.Fail("POST", FakeWebService::kLogin, c.failStatus, c.failBody);
    EXPECT_FALSE(mobile->PerformLogin(c.phone, c.password, true)) << c.name;
    EXPECT_EQ(answers.texts(), QStringList({c.message})) << c.name;
    EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg)) << c.name;
  }
  EXPECT_EQ(stored("AccessToken"), "");  // a failed login stores nothing
  // The phone is normalised before it is sent: without the dashes it is 00989120000001, and 0098
  // gives way to a single 0, which makes 09120000001, the account added at the top.
  EXPECT_TRUE(mobile->PerformLogin("0098-912-000-0001", "right12", false));
  EXPECT_EQ(fake.Log("POST", FakeWebService::kLogin).back().json["phone"], "09120000001");
}

TEST_P(SignInTest, AnExpiredAccessTokenIsRefreshedFirstAndTheRotatedRefreshTokenStored) {
  // an access token that lives a minute is "near expiry" at once (five minutes' skew)
  fake.SetAccessLifetime(std::chrono::seconds(60));
  signIn();
  // Tokens are issued in pairs, so n counts both lists. Index n - 1 is the pair now in use and
  // index n will be the one the next refresh issues.
  const size_t n = fake.IssuedRefreshTokens().size();
  fake.ClearLog();
  answers.entries.clear();

  // the device key is forgotten here, so the device is registered again, which
  // needs a usable access token
  mobile->FAuthentication.FDeviceApiKey.clear();
  // Read before the call, because the registration may replace the id, while the refresh ahead of
  // it must still name the old one.
  const std::string deviceId = mobile->FAuthentication.FDeviceId.toStdString();
  ASSERT_TRUE(mobile->EnsureDeviceRegistration(false));
  EXPECT_EQ(posts(fake), (std::vector<std::string>{FakeWebService::kRefresh, FakeWebService::kDevice}));
  const auto refreshReq = fake.Log("POST", FakeWebService::kRefresh).at(0);
  // The refresh identifies itself by the refresh token and the device id in its body; the access
  // token that is about to expire is not sent along.
  EXPECT_FALSE(refreshReq.Has("authorization"));
  EXPECT_EQ(refreshReq.json["refreshtoken"], fake.IssuedRefreshTokens().at(n - 1));
  EXPECT_EQ(refreshReq.json["deviceid"], deviceId);
  // the device request went out after the refresh, with the new token
  const auto device = fake.Log("POST", FakeWebService::kDevice).at(0);
  EXPECT_EQ(device.Header("authorization"), "Bearer " + fake.IssuedAccessTokens().at(n));
  EXPECT_EQ(device.replyStatus, 200);
  // The refresh token rotates, so the one just sent has been replaced. Keeping the old one in the
  // row would make the next refresh present a token that is out of date.
  EXPECT_EQ(revealed("RefreshToken"), q(fake.IssuedRefreshTokens().at(n)));
  EXPECT_EQ(revealed("AccessToken"), q(fake.IssuedAccessTokens().at(n)));
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(fake.AllProblems(), "");

  // the sign-in check refreshes silently as well, with the rotated token
  fake.ClearLog();
  // The refreshed token also lives 60 seconds, well inside the five minutes, so this check has to
  // refresh again. It must present the token at index n, not the one from the first sign-in.
  ASSERT_TRUE(mobile->CheckAuthentication());
  settle();
  // Read after settle(), so that a second refresh sent a little later would be counted too.
  const auto again = fake.Log("POST", FakeWebService::kRefresh);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].json["refreshtoken"], fake.IssuedRefreshTokens().at(n));
  EXPECT_EQ(again[0].replyStatus, 200);
  EXPECT_EQ(revealed("RefreshToken"), q(fake.IssuedRefreshTokens().back()));
  EXPECT_EQ(mobile->scStatusConn, scLogin);
  // dialogLog is not cleared in this test, so its one entry is the dialog answered during
  // signIn().
  EXPECT_EQ(dialogLog.size(), 1) << "no dialog after the first sign-in";
}

TEST_P(SignInTest, ARefreshAnswered401ShowsItsMessageAndTheLoginDialogFollows) {
  // The short lifetime makes the next check try a refresh, which is the request that is made to
  // fail below.
  fake.SetAccessLifetime(std::chrono::seconds(60));
  signIn();
  answers.entries.clear();
  dialogLog.clear();
  fake.Fail("POST", FakeWebService::kRefresh, 401, R"({"message":"expired"})");
  const std::string refreshBefore = revealed("RefreshToken").toStdString();
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("secret1")};
  ASSERT_TRUE(mobile->CheckAuthentication());
  // The message comes first and the dialog after it. The text is the client's own, not the
  // "expired" of the reply, and the dialog is the login, not the registration, because this user
  // is already known.
  EXPECT_EQ(events(), QStringList({QStringLiteral("توکن معتبر نیست یا مهلت آن تمام شده است."), kLoginHeader}));
  // the login stored the new pair; the device stayed
  EXPECT_EQ(revealed("RefreshToken"), q(fake.IssuedRefreshTokens().back()));
  // Together with the line above this rules out that the old token was simply left in the row.
  EXPECT_NE(revealed("RefreshToken").toStdString(), refreshBefore);
  EXPECT_EQ(fake.Devices().size(), 1u);
}

TEST_P(SignInTest, ADeviceReplyThatIsNotJsonLeavesNoDeviceAndShowsNothing) {
  fake.SetDeviceReplyJson(false);
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("secret1")};
  // Registration and login succeed here, yet the check as a whole fails, since a sign-in without a
  // readable device is not complete.
  EXPECT_FALSE(mobile->CheckAuthentication());
  EXPECT_EQ(events(), QStringList({kRegisterHeader}));
  EXPECT_TRUE(mobile->FAuthentication.FDeviceId.isEmpty());
  EXPECT_EQ(stored("DeviceId"), "");
  EXPECT_EQ(fake.Devices().size(), 1u);  // the service made one; the client could not read it
  answers.entries.clear();
  // A second attempt meets the same unreadable reply, and again the failure is reported by the
  // return value alone.
  EXPECT_FALSE(mobile->EnsureDeviceRegistration(false));
  EXPECT_TRUE(answers.entries.isEmpty());
}

TEST_P(SignInTest, AUsableDeviceNeedsNoRequest) {
  signIn();
  fake.ClearLog();
  EXPECT_TRUE(mobile->EnsureDeviceRegistration(false));
  // The log is checked without a filter: neither a refresh nor a health check may go out when the
  // device and the token are still good.
  EXPECT_TRUE(fake.Log().empty());
}

TEST_P(SignInTest, ValuesThisComputerCannotDecryptCountAsExpired) {
  signIn();
  const QString deviceBefore = stored("DeviceId");
  // the same company opened by another user: another key
  TSecretStore otherKey(programDir->path() + "/other-user/secret.key");
  otherKey.Protect("make the key");
  auto other = std::make_unique<TMobile>(nullptr, dm.get(), &otherKey);
  mobile.reset();
  // The old instance is destroyed before the new one takes its place, and Mobile_OBJ is set after
  // that, so that the pointer ends up at the instance in use.
  mobile = std::move(other);
  Mobile_OBJ = mobile.get();
  mobile->CreateForm();
  // Loading succeeds because the row is there; values that cannot be decrypted come back empty
  // instead of making the load fail.
  ASSERT_TRUE(mobile->LoadAuthFromDB());
  EXPECT_TRUE(mobile->FAuthentication.FToken.isEmpty());
  EXPECT_TRUE(mobile->FAuthentication.FRefreshToken.isEmpty());
  // The id is stored in the clear and could be read, but it is dropped because its key cannot be,
  // and an id without its key cannot sign a request.
  EXPECT_TRUE(mobile->FAuthentication.FDeviceId.isEmpty());
  // A token that is stored but unreadable is told apart from no token at all. This fits the login
  // dialog expected below, where a first use would open the registration.
  EXPECT_TRUE(mobile->RefreshTokenStored());
  answers.entries.clear();
  dialogLog.clear();
  fake.ClearLog();
  // the login asks (no registration) and the device is registered anew
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("secret1")};
  ASSERT_TRUE(mobile->CheckAuthentication());
  EXPECT_EQ(events(), QStringList({kLoginHeader}));
  // No refresh is tried, as there is no readable refresh token to send.
  EXPECT_EQ(posts(fake), (std::vector<std::string>{FakeWebService::kLogin, FakeWebService::kDevice}));
  EXPECT_EQ(fake.Devices().size(), 2u);
  EXPECT_NE(stored("DeviceId"), deviceBefore);
  // The row is now written under the other key, so it is read back through that store.
  EXPECT_EQ(otherKey.Reveal(stored("AccessToken"), "websync").Value, q(fake.IssuedAccessTokens().back()));
}

TEST_P(SignInTest, ATokenReplyWithoutExpiryIsRefreshedAtTheNextCheck) {
  fake.SetTokenStyle(FakeWebService::TokenStyle::NoExpiry);
  signIn();
  // No expiry is stored when the reply gives none, and an unknown expiry counts as expired at the
  // next check.
  EXPECT_EQ(stored("TokenExpiresUtc"), "");
  fake.ClearLog();
  // Changed after the sign-in, so the refresh reply has another shape than the login reply and the
  // client must find the token in both.
  fake.SetTokenStyle(FakeWebService::TokenStyle::Jwt);
  ASSERT_TRUE(mobile->CheckAuthentication());
  ASSERT_EQ(fake.Log("POST", FakeWebService::kRefresh).size(), 1u);
  // the "jwt" of the refresh reply is the new access token
  EXPECT_EQ(mobile->FAuthentication.FToken, q(fake.IssuedAccessTokens().back()));
}

// ---------------------------------------------------------------- storage

class MobileStorageTest : public WebSyncTest {};

TEST_F(MobileStorageTest, TheSignInGoesToTheLowestIdRowAndIsReadFromIt) {
  exec("DELETE FROM tbl_MobileSetting");
  // The higher ID is inserted first, so code that took the first row inserted would pick 7 and
  // fail.
  exec("INSERT INTO tbl_MobileSetting (ID, UrlTolvaneReport) VALUES (7, 'http://second:1'), (3, 'http://first:1')");
  mobile->FAuthentication.FToken = "tok";
  mobile->FAuthentication.FDeviceId = "dev";
  // The address changes between insert and save, which shows that the save writes it to row 3 and
  // leaves the address of row 7 alone.
  sMainURL = "http://first:2";
  mobile->SaveAuthToDB();
  EXPECT_EQ(rows("SELECT ID, UrlTolvaneReport, DeviceId FROM tbl_MobileSetting ORDER BY ID"),
            QStringList({"3|http://first:2|dev", "7|http://second:1|"}));
  // Both are emptied so that what is checked next can have come from the row alone.
  sMainURL.clear();
  mobile->FAuthentication = TAuthRecord();
  ASSERT_TRUE(mobile->LoadAuthFromDB());
  EXPECT_EQ(sMainURL, "http://first:2");
  EXPECT_EQ(mobile->FAuthentication.FToken, "tok");
  // No refresh token was set before the save, so the row must not claim to hold one.
  EXPECT_FALSE(mobile->RefreshTokenStored());
  // without a row nothing changes and the answer is False; the next save inserts one
  exec("DELETE FROM tbl_MobileSetting");
  EXPECT_FALSE(mobile->LoadAuthFromDB());
  EXPECT_EQ(mobile->FAuthentication.FToken, "tok");
  mobile->SaveAuthToDB();
  EXPECT_EQ(rows("SELECT UrlTolvaneReport, DeviceId FROM tbl_MobileSetting"), QStringList({"http://first:2|dev"}));
}

// Ctrl+F2 asks the phone and password once: the registration (409: known),
// the login and the new device all go with them.
TEST_P(SignInTest, CtrlF2RegistersLogsInAndRegistersTheDeviceAnew) {
  signIn();
  fake.ClearLog();
  answers.entries.clear();
  dialogLog.clear();
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("secret1")};
  // Set by hand so that the shortcut starts from a signed-in state, whatever the sign-in left
  // behind.
  mobile->scStatusConn = scLogin;
  TfrmMobile* f = mobile->FFormMobile;
  f->show();
  f->activateWindow();
  // The key press needs the window to be active, and settle() then lets the work started by
  // showing it finish, so that it does not mix with the shortcut's own requests.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  settle();
  QTest::keyClick(f, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(events(), QStringList({kRegisterHeader, QStringLiteral("کاربر قبلاً ثبت شده است، ادامه با ورود."),
                                   QStringLiteral("ورود با موفقیت انجام شد.")}));
  std::vector<std::string> sent = posts(fake);
  EXPECT_EQ(sent, (std::vector<std::string>{FakeWebService::kRegister, FakeWebService::kLogin,
                                            FakeWebService::kDevice}));
  // The device from signIn() stays at the service and a second one is made; the row must point at
  // the newer.
  EXPECT_EQ(fake.Devices().size(), 2u);
  EXPECT_EQ(stored("DeviceId"), q(fake.Devices().back().id));
  // the device went with the token of this login
  ASSERT_EQ(fake.IssuedAccessTokens().size(), 2u);
  EXPECT_EQ(fake.Log("POST", FakeWebService::kDevice).at(0).Header("authorization"),
            "Bearer " + fake.IssuedAccessTokens().back());
  settle();
}

TEST_P(SignInTest, ARefusedRegistrationStopsTheExplicitSignIn) {
  fake.Fail("POST", FakeWebService::kRegister, 400, "{}");
  dialogScript << DialogAnswer{QStringLiteral("09123456789"), QStringLiteral("secret1")};
  mobile->RegisterOrLogin_RegDevice();
  EXPECT_EQ(events(), QStringList({kRegisterHeader, QStringLiteral("اطلاعات ثبتنام ناقص است.")}));
  // The registration is the one request sent: a refusal other than 409 ends the sign-in before the
  // login.
  EXPECT_EQ(posts(fake), (std::vector<std::string>{FakeWebService::kRegister}));
  // a cancelled dialog sends nothing
  fake.ClearLog();
  dialogScript << DialogAnswer{QString(), QString(), /*confirm=*/false};
  mobile->RegisterOrLogin_RegDevice();
  EXPECT_TRUE(fake.Log().empty());
}
