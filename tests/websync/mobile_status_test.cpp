// Reachability: the health check's answers, the internet check when the
// service is down, CheckStatus in every state, the connection button, and
// transport failures of the synchronous channel (an untrusted HTTPS service
// receives nothing).
#include <gtest/gtest.h>

#include "WebSyncFixture.h"

using namespace websynctest;
using webtest::FakeWebService;

namespace {
// The health check words this differently from CheckStatus, which has a text of its own for the
// same state.
const QString kRepairHealth = QStringLiteral("سرور در حال تعمیر است، از شکیبایی شما ممنونیم.");
}

class MobileStatusTest : public WebSyncTest {};

TEST_F(MobileStatusTest, HealthAnswersSetTheState) {
  // Any 2xx counts as reachable, so 204 is treated like 200. A status outside that range, 404 as
  // well as 503, marks the service as broken.
  struct Case {
    const char* name;
    int status;  // 0: the service's own 200
    bool canExit;
    TStatusOfConnection state;
    QStringList messages;
  } cases[] = {
      {"2xx", 0, true, scLogin, {}},
      {"2xx while an upload runs", 0, false, scSendingData, {}},
      {"204", 204, true, scLogin, {}},
      {"503", 503, true, scServerBroken, {kRepairHealth}},
      {"404", 404, true, scServerBroken, {kRepairHealth}},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    // Reset for each case, so the state found afterwards comes from this answer and not from the
    // case before.
    mobile->scStatusConn = scTryConnecting;
    // FCanExit is false while an upload runs, and a good answer then leads to scSendingData
    // instead of scLogin.
    mobile->FCanExit = c.canExit;
    if (c.status) fake.Fail("GET", FakeWebService::kHealth, c.status, "");
    mobile->IsServerConnected();
    // Checked before settle(): the call returns before the answer is handled, and the waiting
    // panel stands in for the button until then. isVisibleTo() is used because it works although
    // the window itself is not shown.
    EXPECT_TRUE(mobile->FFormMobile->pnlWaiting->isVisibleTo(mobile->FFormMobile)) << c.name;
    settle();
    EXPECT_EQ(mobile->scStatusConn, c.state) << c.name;
    EXPECT_EQ(answers.texts(), c.messages) << c.name;
    EXPECT_FALSE(mobile->FFormMobile->pnlWaiting->isVisibleTo(mobile->FFormMobile)) << c.name;
    EXPECT_TRUE(mobile->FFormMobile->sbtnConnection->isVisibleTo(mobile->FFormMobile)) << c.name;
  }
  EXPECT_EQ(fake.Log("GET", FakeWebService::kHealth).at(0).Header("accept"), "application/json");
}

TEST_F(MobileStatusTest, WithTheServiceStoppedTheInternetCheckDecides) {
  fake.Stop();
  struct Case {
    const char* name;
    bool internetAnswers;
    TStatusOfConnection state;
  } cases[] = {
      {"the internet answers", true, scServerBroken},
      {"nothing answers", false, scNoInternet},
  };
  for (const Case& c : cases) {
    // Nothing listens on that port, so the second case fails on both checks, while the first
    // reaches the fixture's own internet server.
    if (!c.internetAnswers)
      SetNetworkSetting(NetworkSettings::kInternetTestKey, QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
    internet->ClearLog();
    mobile->scStatusConn = scTryConnecting;
    mobile->IsServerConnected();
    settle();
    EXPECT_EQ(mobile->scStatusConn, c.state) << c.name;
    EXPECT_TRUE(answers.entries.isEmpty()) << c.name;  // the checks show nothing of their own
    if (c.internetAnswers) {
      ASSERT_EQ(internet->Log().size(), 1u);
      EXPECT_EQ(internet->Log()[0].Header("accept-encoding"), "identity");
    }
  }
}

// An unreachable network or service blocks further work with a message; after a failed upload the
// user may try again, so scErrorSendingData is allowed.
TEST_F(MobileStatusTest, CheckStatusRefusesOnlyTheTwoBrokenStates) {
  struct Case {
    TStatusOfConnection state;
    bool allowed;
    QString message;
  } cases[] = {
      {scNoInternet, false, QStringLiteral("اینترنت شما قطع است، اینترنت خود را بررسی کنید!")},
      {scServerBroken, false, QStringLiteral("سرور در حال تعمیر است، لطفا شکیبا باشد.")},
      {scErrorSendingData, true, {}},
      {scSendingData, true, {}},
      {scLogin, true, {}},
      {scNotLogin, true, {}},
      {scTryConnecting, true, {}},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    mobile->scStatusConn = c.state;
    EXPECT_EQ(mobile->CheckStatus(), c.allowed) << c.state;
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message})) << c.state;
  }
  // the upload and the users list go no further in those states: no request at all
  for (TStatusOfConnection s : {scNoInternet, scServerBroken}) {
    mobile->scStatusConn = s;
    mobile->ShowSendData();
    // Set again, because the call before it may have changed the state and the users list must be
    // tried in the same one.
    mobile->scStatusConn = s;
    mobile->ShowUsers();
  }
  EXPECT_TRUE(fake.Log().empty());
}

// Without internet the button repeats the internet check; in the states that depend on the service
// it asks the service. While a check is running, or after a failed upload, it sends nothing.
TEST_F(MobileStatusTest, TheConnectionButtonRepeatsTheCheckThatFitsTheState) {
  struct Case {
    TStatusOfConnection state;
    int health;    // health requests made
    int internet;  // internet requests made
  } cases[] = {
      {scNoInternet, 0, 1},  {scSendingData, 1, 0},      {scLogin, 1, 0},
      {scServerBroken, 1, 0}, {scErrorSendingData, 0, 0}, {scTryConnecting, 0, 0},
  };
  for (const Case& c : cases) {
    fake.ClearLog();
    internet->ClearLog();
    mobile->scStatusConn = c.state;
    mobile->Refresh();
    settle();
    EXPECT_EQ(int(fake.Log("GET", FakeWebService::kHealth).size()), c.health) << c.state;
    EXPECT_EQ(int(internet->Log().size()), c.internet) << c.state;
  }
}

TEST_F(MobileStatusTest, SynchronousTransportFailuresBreakTheState) {
  // The synchronous login reports a lost connection itself and sets the state at once, unlike the
  // background checks, which stay silent.
  fake.Stop();
  EXPECT_FALSE(mobile->PerformLogin("09123456789", "secret1", true));
  EXPECT_EQ(answers.texts(), QStringList({"Server is offline."}));
  EXPECT_EQ(mobile->scStatusConn, scServerBroken);
}

TEST_F(MobileStatusTest, AnUntrustedHttpsServiceReceivesNothing) {
  // The fixture's own service speaks plain HTTP, so a second one with its own certificate is
  // started here.
  FakeWebService tls(FakeWebService::Tls);
  tls.Start();
  tls.AddAccount("09123456789", "secret1");
  sMainURL = q(tls.baseUrl());
  SetNetworkSetting(NetworkSettings::kCaFileKey, QString());  // only the system's authorities
  EXPECT_FALSE(mobile->PerformLogin("09123456789", "secret1", true));
  // A certificate that is not trusted looks to the user like a service that is down.
  EXPECT_EQ(answers.texts(), QStringList({"Server is offline."}));
  EXPECT_EQ(mobile->scStatusConn, scServerBroken);
  mobile->IsServerConnected();
  settle();
  // Both channels are covered, the login and the health check. The TLS handshake fails before any
  // HTTP request is written, so the phone and password do not leave the client.
  EXPECT_TRUE(tls.Log().empty());
  EXPECT_EQ(stored("AccessToken"), "");
  // trusted through the CA file, the same login goes through
  SetNetworkSetting(NetworkSettings::kCaFileKey, q(tls.caFile()));
  EXPECT_TRUE(mobile->PerformLogin("09123456789", "secret1", true));
  EXPECT_EQ(tls.Log("POST", FakeWebService::kLogin).size(), 1u);
  mobile.reset();  // its kept connection would hold up the service's stop
}
