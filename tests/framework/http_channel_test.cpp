// The HTTP channel against the fake web service on 127.0.0.1: its headers
// (channel-wide, per request, left out), no cookies kept, the time-outs, the
// asynchronous signals, and HTTPS trusted only through the CA file setting.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "FakeWebService.h"
#include "core/AppPaths.h"
#include "net/NetworkSettings.h"
#include "net/THttpChannel.h"

using webtest::FakeWebService;

namespace {

// Drives THttpChannel against a FakeWebService that each test starts itself, and checks both ends:
// the THttpReply the channel hands back and the request log the fake has kept. The fixture points
// the program directory at a temporary folder, so the CA file setting is written to an ini of the
// test's own. Get and Post return a finished reply to check at once, while StartGet needs an event
// loop to run before its signals arrive.
QString url(const FakeWebService& f, const char* path) { return QString::fromStdString(f.baseUrl()) + path; }

class HttpChannelTest : public ::testing::Test {
 protected:
  // The directory is set first because setCaFile() asks AppPaths where the ini file is.
  void SetUp() override {
    AppPaths::setProgramDir(dir.path());
    setCaFile(QString());
  }
  // The program directory outlives a single test, so it is put back here, before the fixture's
  // destructor removes the temporary folder.
  void TearDown() override { AppPaths::setProgramDir(QString()); }
  void setCaFile(const QString& file) {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(NetworkSettings::kCaFileKey, file);
    // Flushes the change to disk, so the ini holds the new value before the next request is made.
    ini.sync();
  }
  QTemporaryDir dir;
};

// Port 0 lets the system pick a free port. The server is destroyed on return, so nothing listens
// on that port when a test connects to it.
int closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

}  // namespace

TEST_F(HttpChannelTest, HeadersOfTheChannelAndOfEachRequest) {
  FakeWebService fake;
  fake.Start();
  THttpChannel c;
  c.Accept = "application/json";
  c.AcceptEncoding = THttpChannel::heIdentity;
  c.AcceptCharset = "utf-8";
  c.SetHeader("Authorization", "Bearer one");
  c.SetHeader("authorization", "Bearer two");  // a name set again replaces its value
  c.SetHeader("X-Extra", "e");
  // The null QByteArray takes the channel's own X-Extra header out of this one request; an entry
  // given here otherwise adds to the channel's headers.
  const THttpReply r = c.Post(url(fake, "/api/auth/login"), R"({"phone":"1","password":"2"})",
                              {{"Content-Type", "application/json; charset=utf-8"}, {"X-Extra", QByteArray()}});
  ASSERT_TRUE(r.Answered) << r.ErrorText.toStdString();
  // A 404 is still an answer: Answered tells that a response came, Ok() also looks at its status.
  EXPECT_EQ(r.Status, 404);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.MimeType(), "application/json");
  EXPECT_EQ(r.Text(), R"({"message":"User not found"})");
  const auto req = fake.Log().at(0);
  EXPECT_EQ(req.Header("authorization"), "Bearer two");
  EXPECT_EQ(req.Header("accept"), "application/json");
  EXPECT_EQ(req.Header("accept-encoding"), "identity");
  EXPECT_EQ(req.Header("accept-charset"), "utf-8");
  EXPECT_EQ(req.Header("user-agent"), THttpChannel::DefaultUserAgent().toStdString());
  EXPECT_FALSE(req.Has("x-extra"));
  EXPECT_EQ(req.body, R"({"phone":"1","password":"2"})");

  // the compressed kind leaves the offer to Qt, which decodes what it asked for
  c.AcceptEncoding = THttpChannel::heCompressed;
  c.RemoveHeader("Authorization");
  ASSERT_TRUE(c.Get(url(fake, "/api/health")).Ok());
  const auto get = fake.Log().back();
  EXPECT_NE(get.Header("accept-encoding").find("gzip"), std::string::npos);
  EXPECT_FALSE(get.Has("authorization"));
  EXPECT_FALSE(get.Has("cookie"));
}

TEST_F(HttpChannelTest, NoCookiesAreKept) {
  FakeWebService fake;
  fake.Start();
  fake.SetReplyHeader("Set-Cookie", "session=abc; Path=/");
  THttpChannel c;
  const THttpReply first = c.Get(url(fake, "/api/health"));
  ASSERT_TRUE(first.Ok());
  EXPECT_EQ(first.Header("set-cookie"), "session=abc; Path=/");
  ASSERT_TRUE(c.Get(url(fake, "/api/health")).Ok());
  // The second request is the one that would carry the cookie if the channel had stored it from
  // the first answer.
  for (const auto& r : fake.Log()) EXPECT_FALSE(r.Has("cookie"));
}

TEST_F(HttpChannelTest, ASlowAnswerTimesOutAndANoAnswerIsAConnectionFailure) {
  FakeWebService fake;
  fake.Start();
  fake.SetDelay("GET", "/api/health", std::chrono::milliseconds(2000));
  THttpChannel c;
  c.ResponseTimeoutMs = 300;
  QElapsedTimer t;
  t.start();
  const THttpReply slow = c.Get(url(fake, "/api/health"));
  // The limit lies between the 300 ms time-out and the 2000 ms delay, so passing it shows that the
  // call ended by the time-out and did not wait for the answer.
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_FALSE(slow.Answered);
  EXPECT_EQ(slow.Failure, THttpReply::hfTimeout);

  const THttpReply none = c.Get(QStringLiteral("http://127.0.0.1:%1/api/health").arg(closedPort()));
  EXPECT_FALSE(none.Answered);
  EXPECT_EQ(none.Failure, THttpReply::hfConnection);
  EXPECT_FALSE(none.ErrorText.isEmpty());
}

TEST_F(HttpChannelTest, AsynchronousRequestsReportThroughSignals) {
  FakeWebService fake;
  fake.Start();
  THttpChannel c;
  QSignalSpy done(&c, &THttpChannel::RequestCompleted);
  QSignalSpy failed(&c, &THttpChannel::RequestError);
  QSignalSpy data(&c, &THttpChannel::ReceiveData);
  c.StartGet(url(fake, "/api/health"));
  EXPECT_TRUE(c.Busy());
  EXPECT_EQ(done.count(), 0);  // nothing before the event loop runs
  // wait() runs the event loop until the signal comes, or returns false after 5 seconds.
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(done.at(0).at(0).value<THttpReply>().Status, 200);
  EXPECT_GE(data.count(), 1);
  EXPECT_FALSE(c.Busy());

  c.StartGet(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
  ASSERT_TRUE(failed.wait(5000));
  EXPECT_EQ(failed.at(0).at(0).value<THttpReply>().Failure, THttpReply::hfConnection);

  // an aborted request says nothing more
  fake.SetDelay("GET", "/api/health", std::chrono::milliseconds(300));
  c.StartGet(url(fake, "/api/health"));
  c.AbortAll();
  // Waits past the 300 ms delay with events running, so a late answer would have had time to raise
  // a signal. The counts below stay at 1 from the two earlier requests.
  QTest::qWait(600);
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(failed.count(), 1);
}

TEST_F(HttpChannelTest, AChannelClosedBeforeItsEndedRequestIsDeletedLeavesNothingBehind) {
  FakeWebService fake;
  fake.Start();
  auto c = std::make_unique<THttpChannel>();
  QEventLoop loop;
  QObject::connect(c.get(), &THttpChannel::RequestCompleted, &loop, &QEventLoop::quit);
  // Exit code 1 tells a hung request from the normal quit(), which gives 0.
  QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
  c->StartGet(url(fake, "/api/health"));
  const QList<QNetworkReply*> replies = c->findChildren<QNetworkReply*>();
  ASSERT_EQ(replies.size(), 1);
  // QPointer turns null when the reply is destroyed, which lets the test watch the object without
  // owning it.
  const QPointer<QNetworkReply> reply = replies[0];
  // the request ends inside a loop of its own (as in a dialog's), so its delete waits
  ASSERT_EQ(loop.exec(), 0) << "the request did not end";
  EXPECT_FALSE(c->Busy());
  // The reply must still exist here, or the order under test, channel first and pending delete
  // second, would not happen.
  ASSERT_FALSE(reply.isNull());
  // the channel goes first, its ended request's delete after it
  c.reset();
  // Delivers the waiting deletes by hand, as no event loop runs at this point.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(reply.isNull());
  // and the program goes on: the next channel's request is answered
  THttpChannel next;
  const THttpReply again = next.Get(url(fake, "/api/health"));
  EXPECT_TRUE(again.Ok()) << again.ErrorText.toStdString();
}

TEST_F(HttpChannelTest, HttpsIsTrustedOnlyThroughTheCaFileAndAnUntrustedServerReceivesNothing) {
  FakeWebService fake(FakeWebService::Tls);
  fake.Start();
  THttpChannel c;
  const THttpReply untrusted = c.Get(url(fake, "/api/health"));
  EXPECT_FALSE(untrusted.Answered);
  EXPECT_EQ(untrusted.Failure, THttpReply::hfTls);
  // The handshake fails before any HTTP is sent, so the fake has no request to log.
  EXPECT_TRUE(fake.Log().empty());

  // The same channel object is used again, so the setting has to take effect without a new
  // channel.
  setCaFile(QString::fromStdString(fake.caFile()));
  const THttpReply trusted = c.Get(url(fake, "/api/health"));
  EXPECT_TRUE(trusted.Ok()) << trusted.ErrorText.toStdString();
  ASSERT_EQ(fake.Log().size(), 1u);
}
