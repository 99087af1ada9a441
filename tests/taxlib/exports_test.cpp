// The exported functions of libtax.so against the fake tax authority over TLS.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "FakeTaxAuthority.h"
#include "TaxIds.h"
#include "TaxCalls.h"
#include "TestPki.h"

namespace {

using namespace taxtest;
using Fake = FakeTaxAuthority;

// The tax id starts with this value and the tests compare its first six characters with it, so a
// replacement has to be six characters long too.
const char* kFiscalId = "A11216";

// One fake authority, one directory and one key pair serve the whole suite, while SetUp resets the
// log, the answers and three library options before each test. Packets held by the fake are not
// reset there, so tests compare their number with a count taken earlier. Other options, such as
// the time-out or a packet uid, stay set in the loaded library until a test puts them back.
class TaxExportsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory comes first because the fake is built on its path, and the taxpayer's public
    // key is registered before the fake starts to take requests signed with the private one.
    dir = new TempDir;
    fake = new Fake(dir->path());
    keys = new RsaKeyPair(MakeRsaKeyPair());
    fake->RegisterTaxpayer(kFiscalId, keys->publicPem);
    fake->Start();
  }
  static void TearDownTestSuite() {
    // The fake goes before the directory whose path it was given.
    delete fake;
    delete keys;
    delete dir;
  }
  void SetUp() override {
    // The suite setup has already started the fake, so this branch serves the test that follows a
    // StopFake.
    if (fake->port() == 0 || !running) {
      fake->Start();
      running = true;
    }
    fake->ClearLog();
    fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
    fake->SetFiscalAnswer("ACTIVE", "10101010101");
    // The option calls return -1 when the value is accepted and 0 when it is refused. The address
    // is set again for each test, so that a fake that was started again is reached where it
    // listens now.
    ASSERT_EQ(SetOption("base_url", fake->baseUrl()), -1);
    ASSERT_EQ(SetOption("ca_file", fake->caFile()), -1);
    ASSERT_EQ(SetOption("enqueue_wait_ms", "0"), -1);
  }
  // Clearing the flag is what makes the next SetUp start the fake again; a test that stops it need
  // not do so itself.
  void StopFake() {
    fake->Stop();
    running = false;
  }
  // Sends the sample invoice with the suite's key and fiscal id. The serial is text, since it may
  // carry a prefix such as "D_", and the date is a Persian calendar date.
  SendResult Send(const std::string& inno = "56789", const std::string& crt = "") {
    return CallSend(keys->privatePem, SampleInvoice(), inno, "1403/01/01", kFiscalId, crt);
  }
  // Gives the logged paths in order. Comparing the whole list catches a request that is missing,
  // repeated or out of turn, not just the presence of one.
  static std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& l : fake->Log()) out.push_back(l.path);
    return out;
  }

  static inline TempDir* dir = nullptr;
  static inline Fake* fake = nullptr;
  static inline RsaKeyPair* keys = nullptr;
  static inline bool running = true;
};

// A port of 127.0.0.1 where nothing listens.
int ClosedPort() {
  // The address leaves the port at 0, so the kernel picks a free one at bind and getsockname reads
  // it back. The socket never listens, and closing it gives the port up, so the number is meant
  // for use right away.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  // The socket address holds the port in network byte order.
  return ntohs(addr.sin_port);
}

// Milliseconds since the Unix epoch by the system clock, the same scale as the invoice's "indatim"
// and "indati2m", so the values can be compared directly.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Follows one invoice from the exported call to what the authority decrypted, and ties each output
// to the logged enqueue.
TEST_F(TaxExportsTest, SendIsVerifiedAndDecryptedByTheAuthority) {
  // The certificate argument must make no difference: an empty one and a text that only looks like
  // PEM have to give the same result.
  for (const std::string crt : {"", "-----BEGIN CERTIFICATE-----\nnot read\n-----END CERTIFICATE-----"}) {
    fake->ClearLog();
    // The two clock readings enclose the send, which gives the bounds for the packet's "indati2m"
    // further down.
    const long long before = NowMs();
    const SendResult r = Send("56789", crt);
    const long long after = NowMs();
    ASSERT_EQ(r.rc, -1) << r.ERROR;
    EXPECT_EQ(fake->AllProblems(), "");
    EXPECT_EQ(r.ERROR, "");
    EXPECT_EQ(r.Status, "SUCCESS");
    EXPECT_EQ(r.Errors, "");
    // The 22 characters begin with the fiscal id (0 to 5). The serial stands at 11 to 20 as ten
    // upper-case hex digits: 56789 is DDD5 in hex, padded to "000000DDD5". One character follows
    // it.
    ASSERT_EQ(r.TAXID.size(), 22u);
    EXPECT_EQ(r.TAXID.substr(0, 6), kFiscalId);
    EXPECT_EQ(r.TAXID.substr(11, 10), "000000DDD5");
    // A send makes four requests: it fetches the server information and a token, enqueues the
    // packet, then asks once for the result by the reference number it got.
    EXPECT_EQ(Paths(), (std::vector<std::string>{Fake::kServerInfo, Fake::kToken, Fake::kEnqueue, Fake::kByRef}));

    const auto enq = fake->Log(Fake::kEnqueue).at(0);
    EXPECT_TRUE(enq.signatureVerified);
    EXPECT_TRUE(enq.dataSignatureVerified);
    EXPECT_EQ(enq.taxid, r.TAXID);
    EXPECT_EQ(enq.referenceNumber, r.REFID);
    EXPECT_EQ(enq.uid, r.UID);

    // The authority reads the invoice that was handed over, with the placeholders
    // filled and nothing else changed.
    std::string text = SampleInvoice();
    // Each replace changes the first occurrence only, which leaves the "now_" inside the item's
    // description alone. The 0 merely makes the text parse as JSON; the real times are put in
    // below.
    text.replace(text.find("fdate_"), 6, "0");
    text.replace(text.find("now_"), 4, "0");
    ordered_json expected = ordered_json::parse(text);
    const ordered_json& got = enq.invoice;
    expected["header"]["taxid"] = r.TAXID;
    expected["header"]["inno"] = "000000DDD5";
    // Both times are copied from the received invoice, so the comparison of the whole document
    // says nothing about them. They are checked on their own after it.
    expected["header"]["indatim"] = got["header"]["indatim"];
    expected["header"]["indati2m"] = got["header"]["indati2m"];
    EXPECT_EQ(got, expected) << got.dump();
    // Words that look like placeholders inside an item's text must reach the authority untouched.
    EXPECT_EQ(got["body"][0]["sstt"], "کالای now_ و inno_");
    const long long indati2m = got["header"]["indati2m"].get<long long>();
    EXPECT_GE(indati2m, before);
    EXPECT_LE(indati2m, after);
    // The issue time is 1403/01/01 (2024-03-20) at some time of day, in UTC.
    const long long indatim = got["header"]["indatim"].get<long long>();
    // 1710880200000 is midnight of 2024-03-20 at UTC+3:30, that is 20:30 UTC on the 19th. The
    // window is the 24 hours from there, its end excluded.
    EXPECT_GE(indatim, 1710880200000LL);
    EXPECT_LT(indatim, 1710880200000LL + 86400000LL);
  }
}

// With the prefix "D_" the invoice carries the serial as the plain digits "56789" instead of
// "000000DDD5", while the tax id still holds the hex form.
TEST_F(TaxExportsTest, DeferredSerialGoesIntoTheInvoiceUnchanged) {
  const SendResult r = Send("D_56789");
  ASSERT_EQ(r.rc, -1);
  EXPECT_EQ(fake->AllProblems(), "");
  const auto enq = fake->Log(Fake::kEnqueue).at(0);
  EXPECT_EQ(enq.invoice["header"]["inno"], "56789");
  EXPECT_EQ(r.TAXID.substr(11, 10), "000000DDD5");
}

// Opening the sealed key with the openssl program checks the padding against an implementation
// other than the fake's own decryption, so a mistake shared by library and fake would show.
TEST_F(TaxExportsTest, SymmetricKeyOpensWithTheOpensslTool) {
  ASSERT_EQ(Send().rc, -1);
  const auto enq = fake->Log(Fake::kEnqueue).at(0);
  const ordered_json body = ordered_json::parse(enq.body);
  WriteFile(dir->path() + "/fake.key", fake->oaepPrivateKeyPem());
  WriteFile(dir->path() + "/sealed.bin", Base64Decode(body["packets"][0]["symmetricKey"].get<std::string>()));
  // Both digests are named because the tool uses SHA-1 for OAEP unless told otherwise, and
  // decryption fails when they differ from those used for sealing.
  ASSERT_EQ(RunProgram({"openssl", "pkeyutl", "-decrypt", "-inkey", dir->path() + "/fake.key", "-in",
                        dir->path() + "/sealed.bin", "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt",
                        "rsa_oaep_md:sha256", "-pkeyopt", "rsa_mgf1_md:sha256"},
                       dir->path() + "/key.txt"),
            0);
  const std::string hex = ReadFile(dir->path() + "/key.txt");
  // What was sealed is the key written as hex text, not its raw bytes: 64 digits for a 32-byte
  // key.
  EXPECT_EQ(hex.size(), 64u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
  EXPECT_EQ(hex, enq.symmetricKeyHex);
  // The IV goes out as 32 lower-case hex digits, and a fresh key and IV every time.
  const std::string iv = body["packets"][0]["iv"].get<std::string>();
  EXPECT_EQ(iv.size(), 32u);
  ASSERT_EQ(Send().rc, -1);
  // The log was not cleared between the two sends, so the second enqueue is at index 1.
  const auto second = fake->Log(Fake::kEnqueue).at(1);
  EXPECT_NE(second.symmetricKeyHex, hex);
  EXPECT_NE(ordered_json::parse(second.body)["packets"][0]["iv"], iv);
}

// Without a connection, the send, both inquiries and the fiscal request return 0 and leave their
// outputs empty. The economic code lookup differs: it returns -1 and an error text.
TEST_F(TaxExportsTest, UnreachableAuthorityGivesZeroAndEmptyOutputs) {
  StopFake();
  const SendResult s = Send();
  EXPECT_EQ(s.rc, 0);
  EXPECT_TRUE(s.allEmpty);
  const InquiryResult byRef = CallInquiry(false, "ref-1", keys->privatePem, kFiscalId);
  EXPECT_EQ(byRef.rc, 0);
  EXPECT_TRUE(byRef.allEmpty);
  const InquiryResult byUid = CallInquiry(true, "uid-1", keys->privatePem, kFiscalId);
  EXPECT_EQ(byUid.rc, 0);
  EXPECT_TRUE(byUid.allEmpty);
  const FiscalResult f = CallFiscal(kFiscalId, keys->privatePem);
  EXPECT_EQ(f.rc, 0);
  EXPECT_TRUE(f.allEmpty);
  int32_t rc = 0;
  // rfind with position 0 can match only at the start of the text, so a result of 0 means "begins
  // with ERROR&". The same test is used throughout these cases.
  EXPECT_EQ(CallEconomic("14003778990", &rc).rfind("ERROR&", 0), 0u);
  EXPECT_EQ(rc, -1);
}

TEST_F(TaxExportsTest, UntrustedCertificateIsRefused) {
  TempDir other;
  const TestCa otherCa = MakeTestCa(other.path());
  // An empty "ca_file" goes back to the system's certificates, which do not include the test CA
  // either.
  for (const std::string& ca : {otherCa.caFile, std::string()}) {  // another CA; the system's
    ASSERT_EQ(SetOption("ca_file", ca), -1);
    const SendResult r = Send();
    EXPECT_EQ(r.rc, 0) << ca;
    EXPECT_TRUE(r.allEmpty);
  }
  // An empty log shows that the connection ended before any request was sent, so no token request
  // or invoice data went to an untrusted server.
  EXPECT_TRUE(fake->Log().empty());
}

// Covers two failures with opposite results for the ids. An enqueue refused with 400 and a JSON
// error yields no tax id, while a failed inquiry after a successful enqueue must keep the ids, or
// the caller would lose track of a queued invoice.
TEST_F(TaxExportsTest, HttpErrorsComeBackAsErrorTexts) {
  // The enqueue refused by the authority in its own words: nothing but the error.
  fake->FailNext(Fake::kEnqueue, 400, R"({"code":"E400","message":"bad packet"})");
  SendResult r = Send();
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.ERROR.rfind("ERROR&", 0), 0u);
  EXPECT_NE(r.ERROR.find("\"E400\""), std::string::npos) << r.ERROR;
  EXPECT_NE(r.ERROR.find('\n'), std::string::npos);  // pretty-printed
  EXPECT_EQ(r.TAXID + r.Status + r.Errors + r.REFID + r.UID, "");

  // Queued, then the inquiry failed: the ids of the queued invoice come back.
  fake->ClearLog();
  fake->FailNext(Fake::kByRef, 503, "<html>unavailable</html>");
  r = Send();
  EXPECT_EQ(r.rc, -1);
  const auto enq = fake->Log(Fake::kEnqueue).at(0);
  EXPECT_EQ(r.TAXID, enq.taxid);
  EXPECT_EQ(r.REFID, enq.referenceNumber);
  EXPECT_EQ(r.UID, enq.uid);
  EXPECT_EQ(r.Status, "");
  // A body that is not JSON comes back unchanged behind the prefix, whereas the JSON error above
  // was laid out over several lines.
  EXPECT_EQ(r.ERROR, "ERROR&<html>unavailable</html>");
}

// A step that failed ends the exchange: nothing is posted without the
// server's key, a token or a timestamp, and the caller gets the failed step's
// error alone (the page as it came), not the refusals of requests made without
// them.
TEST_F(TaxExportsTest, AFailedStepEndsTheExchangeAndNothingIsPostedAfterIt) {
  const std::string page =
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server "
      "Error</h1></body></html>";
  // Inside this test the enumerator "send" hides the socket function of that name.
  enum Call { send, byUid, byRef, fiscal };
  struct Case {
    const char* what;
    Call call;
    const char* failing;
    int after;  // requests to that path that go through first
    std::vector<std::string> posted;
  };
  // The count of requests let through selects which of two equal requests fails. With 1, an
  // inquiry gets its first server information and its token, then fails at the second server
  // information, so three paths are logged and the inquiry itself is absent.
  const std::vector<Case> cases = {
      {"send, the server information", send, Fake::kServerInfo, 0, {Fake::kServerInfo}},
      {"send, the token", send, Fake::kToken, 0, {Fake::kServerInfo, Fake::kToken}},
      {"inquiry by uid, the server information", byUid, Fake::kServerInfo, 0, {Fake::kServerInfo}},
      {"inquiry by reference, the token", byRef, Fake::kToken, 0, {Fake::kServerInfo, Fake::kToken}},
      {"inquiry by uid, the second server information", byUid, Fake::kServerInfo, 1,
       {Fake::kServerInfo, Fake::kToken, Fake::kServerInfo}},
      {"fiscal information, the server information", fiscal, Fake::kServerInfo, 0, {Fake::kServerInfo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake->ClearLog();
    // The page is given for one request only, so a library that carried on after it would get real
    // answers and leave extra paths in the log.
    fake->FailNext(c.failing, 500, page, c.after);
    std::string error, rest;
    int32_t rc = 0;
    if (c.call == send) {
      const SendResult r = Send();
      rc = r.rc;
      error = r.ERROR;
      rest = r.TAXID + r.Status + r.Errors + r.REFID + r.UID;
    } else if (c.call == fiscal) {
      const FiscalResult r = CallFiscal(kFiscalId, keys->privatePem);
      rc = r.rc;
      error = r.ERROR;
      rest = r.tins;
      // The fiscal request reports a failed step in its result as well, not just in the error
      // text.
      EXPECT_EQ(r.result, "no");
    } else {
      const InquiryResult r = CallInquiry(c.call == byUid, "some-id", keys->privatePem, kFiscalId);
      rc = r.rc;
      error = r.ERROR;
      rest = r.Status + r.Errors;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(Paths(), c.posted);
    // Exact equality matters here: a second error appended to the first would pass a check of the
    // prefix alone.
    EXPECT_EQ(error, "ERROR&" + page);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(fake->AllProblems(), "");
  }
  // and the next call starts afresh
  fake->ClearLog();
  EXPECT_EQ(Send().Status, "SUCCESS");
}

TEST_F(TaxExportsTest, AnEnqueueLeftWithoutAnAnswerGivesBackItsTaxIdAndUid) {
  // the authority takes the packet and keeps it past the time-out
  fake->Hold(Fake::kEnqueue);
  // The time-out is shortened so that the send gives up while the fake still holds the request.
  ASSERT_EQ(SetOption("connect_timeout_ms", "1000"), -1);
  const SendResult r = Send();
  // The hold has to end before the log is read. The option is then restored ahead of the checks,
  // because SetUp does not reset it and a failed assertion would leave it short for later tests.
  fake->StopHolding();
  ASSERT_EQ(SetOption("connect_timeout_ms", ""), -1);
  // The fake may log the request after the caller has given up, so this polls for up to 500 × 10
  // ms, about 5 seconds.
  for (int i = 0; i < 500 && fake->Log(Fake::kEnqueue).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(fake->Log(Fake::kEnqueue).size(), 1u);
  const auto enq = fake->Log(Fake::kEnqueue).at(0);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.TAXID, enq.taxid);
  EXPECT_EQ(r.UID, enq.uid);
  EXPECT_EQ(r.REFID, "");
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.ERROR.rfind("ERROR&", 0), 0u) << r.ERROR;
}

// Whatever became of the enqueue's answer once its request may have left, the
// authority may hold the packet: the send gives back its tax id and uid (and
// no reference number), and the uid finds the packet, which went once.
TEST_F(TaxExportsTest, AnEnqueueThatMayHaveReachedTheQueueComesBackWithoutAnAnswer) {
  const std::string page502 =
      "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1></center></body></html>";
  enum Fault { failAfter, failBefore, cut, late, redirected };
  struct Case {
    const char* what;
    Fault fault;
    int status;
    std::string body;
    size_t held;  // packets the authority holds after it
  };
  // The one case with no packet held looks the same to the caller as the others: a 503 page does
  // not tell whether the enqueue was processed, so the ids come back there too.
  const std::vector<Case> cases = {
      {"queued, then a gateway's 502 page", failAfter, 502, page502, 1},
      {"queued, then 500 in JSON", failAfter, 500, R"({"code":"E500","message":"internal"})", 1},
      {"queued, then 504 without a body", failAfter, 504, "", 1},
      {"queued, then a page with 200", failAfter, 200, "<html><body>maintenance</body></html>", 1},
      {"queued, then a 404 page of a proxy", failAfter, 404, "<html><body>not found</body></html>", 1},
      {"a 503 page that never reached the queue", failBefore, 503, "<html>unavailable</html>", 0},
      {"queued, the answer cut off halfway", cut, 0, "", 1},
      {"queued, the answer later than the time-out", late, 0, "", 1},
      // the packet went with the first request; only the second connection failed
      {"queued, then sent on to where nothing listens", redirected, 0, "", 1},
  };
  std::string serial = "7000";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake->ClearLog();
    const size_t before = fake->Packets().size();
    // At most one fault is armed per case, and before the send, since each acts on the next
    // enqueue.
    if (c.fault == failAfter) fake->HandleThenFail(Fake::kEnqueue, c.status, c.body);
    if (c.fault == failBefore) fake->FailNext(Fake::kEnqueue, c.status, c.body);
    if (c.fault == cut) fake->HandleThenCut(Fake::kEnqueue);
    if (c.fault == redirected) fake->HandleThenRedirect(Fake::kEnqueue, "https://127.0.0.1:" + std::to_string(ClosedPort()));
    if (c.fault == late) {
      // The fake answers after 6500 ms, one second past the 5500 ms the library waits, so the
      // packet is already held when the send gives up.
      ASSERT_EQ(SetOption("connect_timeout_ms", "500"), -1);  // with the enqueue's 5000: 5.5 s in all
      fake->HandleThenDelay(Fake::kEnqueue, 6500);
    }
    // Each case sends its own serial, 7001 to 7009, so no two cases put the same invoice number in
    // the queue.
    serial = std::to_string(std::stoi(serial) + 1);
    const SendResult r = Send(serial);
    ASSERT_EQ(SetOption("connect_timeout_ms", ""), -1);
    // One logged enqueue means the library did not try again by itself, which could have queued
    // the invoice twice.
    ASSERT_EQ(fake->Log(Fake::kEnqueue).size(), 1u);
    const auto enq = fake->Log(Fake::kEnqueue).at(0);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.TAXID.size(), 22u);
    EXPECT_EQ(r.UID.size(), 36u);
    // The ids are compared with the log only where the fake processed the packet; for the 503 case
    // their lengths are checked instead.
    if (c.held) {
      EXPECT_EQ(r.TAXID, enq.taxid);
      EXPECT_EQ(r.UID, enq.uid);
    }
    EXPECT_EQ(r.REFID, "");
    EXPECT_EQ(r.Status + r.Errors, "");
    EXPECT_EQ(r.ERROR.rfind("ERROR&", 0), 0u) << r.ERROR;
    // nothing more was asked, and the packet went once
    EXPECT_EQ(Paths().back(), Fake::kEnqueue);
    EXPECT_EQ(fake->AllProblems(), "");
    const auto held = fake->Packets();
    ASSERT_EQ(held.size(), before + c.held);
    // The uid is what a caller is left with when there is no reference number. The inquiry must
    // tell a packet that arrived from one that did not, so that the caller can decide whether to
    // send again.
    const InquiryResult byUid = CallInquiry(true, r.UID, keys->privatePem, kFiscalId);
    EXPECT_EQ(byUid.Status, c.held ? "SUCCESS" : "NOT_FOUND");
    if (c.held) {
      EXPECT_EQ(held.back().uid, r.UID);
    }
  }
}

// Nothing of the invoice left when no connection could be made for the
// enqueue (the port closed, the TLS handshake cut off) or for the requests
// before it: the send ends with 0 and nothing, and may go again.
TEST_F(TaxExportsTest, AnEnqueueThatNeverLeftEndsWithNothingSent) {
  // A return of 0 is a promise to the caller: nothing was queued, so the same serial may be sent
  // again. That is why these cases must stay apart from those that return -1 with a tax id.
  struct Case {
    const char* what;
    Fake::Refusal how;
    const char* after;  // refused once this has been answered; "" at once
    std::vector<std::string> posted;
  };
  const std::vector<Case> cases = {
      {"the enqueue's connection refused", Fake::Refusal::ClosedPort, Fake::kToken, {Fake::kServerInfo, Fake::kToken}},
      {"the enqueue's handshake cut off", Fake::Refusal::DroppedHandshake, Fake::kToken,
       {Fake::kServerInfo, Fake::kToken}},
      {"the token's connection refused", Fake::Refusal::ClosedPort, Fake::kServerInfo, {Fake::kServerInfo}},
      {"every connection refused", Fake::Refusal::ClosedPort, "", {}},
      {"every handshake cut off", Fake::Refusal::DroppedHandshake, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake->ClearLog();
    const size_t before = fake->Packets().size();
    // The refusal starts once the named path has been answered, so refusing after the token lets
    // two requests through and hits the connection for the enqueue.
    fake->RefuseConnections(c.how, c.after);
    const SendResult r = Send("8001");
    // Connections are allowed again before the second send, which repeats serial 8001 and must add
    // exactly one packet.
    fake->Reopen();
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.allEmpty);
    EXPECT_EQ(Paths(), c.posted);
    EXPECT_EQ(fake->Packets().size(), before);
    // the same invoice then goes, once
    const SendResult again = Send("8001");
    EXPECT_EQ(again.Status, "SUCCESS") << again.ERROR;
    EXPECT_EQ(fake->Packets().size(), before + 1);
    EXPECT_EQ(fake->AllProblems(), "");
  }
}

// Three sends in a row, one with errors, one whose inquiry fails and one that succeeds, show that
// no output keeps text from the call before it.
TEST_F(TaxExportsTest, TwoCallsNeverMixTheirAnswers) {
  fake->SetInquiryAnswer("FAILED", ordered_json::array({{{"code", "0100"}, {"message", "خطای اول"}},
                                                         {{"code", "0200"}, {"message", "second, with comma"}}}));
  const SendResult first = Send("1001");
  ASSERT_EQ(first.rc, -1);
  EXPECT_EQ(first.Status, "FAILED");
  // Each error is written as code:message and the entries are joined by commas. Commas within a
  // message are not escaped, so the text cannot be split back reliably at each comma.
  EXPECT_EQ(first.Errors, "0100:خطای اول,0200:second, with comma");
  EXPECT_EQ(first.ERROR, "");

  fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
  fake->FailNext(Fake::kByRef, 500, R"({"message":"later"})");
  const SendResult second = Send("1002");
  ASSERT_EQ(second.rc, -1);
  EXPECT_EQ(second.Status, "");
  EXPECT_EQ(second.Errors, "");
  EXPECT_NE(second.REFID, first.REFID);
  EXPECT_NE(second.UID, first.UID);
  EXPECT_NE(second.TAXID, first.TAXID);
  // 1002 is 3EA in hex, padded to ten digits.
  EXPECT_EQ(second.TAXID.substr(11, 10), "00000003EA");
  EXPECT_EQ(second.ERROR.find("خطای اول"), std::string::npos);

  const SendResult third = Send("1003");
  EXPECT_EQ(third.Status, "SUCCESS");
  EXPECT_EQ(third.ERROR, "");
  EXPECT_EQ(fake->Log(Fake::kByRef).back().problems.size(), 0u);
}

// The authority's error list is passed on for a final state such as "FAILED", but dropped for
// these three even when the answer contains one.
TEST_F(TaxExportsTest, WaitingStatesCarryNoErrors) {
  for (const char* status : {"PENDING", "NOT_FOUND", "IN_PROGRESS"}) {
    fake->SetInquiryAnswer(status, ordered_json::array({{{"code", "1"}, {"message", "ignored"}}}));
    const SendResult r = Send();
    EXPECT_EQ(r.Status, status);
    EXPECT_EQ(r.Errors, "") << status;
  }
}

// The inquiries stand on their own: each fetches a new token and needs nothing but the id, the key
// and the fiscal id from the earlier send.
TEST_F(TaxExportsTest, InquiriesByReferenceAndByUid) {
  fake->SetInquiryAnswer("FAILED", ordered_json::array({{{"code", "E1"}, {"message", "m1"}}}));
  const SendResult sent = Send();
  ASSERT_EQ(sent.rc, -1);
  fake->ClearLog();

  const InquiryResult byRef = CallInquiry(false, sent.REFID, keys->privatePem, kFiscalId);
  EXPECT_EQ(byRef.rc, -1);
  EXPECT_EQ(byRef.Status, "FAILED");
  EXPECT_EQ(byRef.Errors, "E1:m1");
  EXPECT_EQ(byRef.ERROR, "");
  const InquiryResult byUid = CallInquiry(true, sent.UID, keys->privatePem, kFiscalId);
  EXPECT_EQ(byUid.Status, "FAILED");
  EXPECT_EQ(byUid.Errors, "E1:m1");
  const InquiryResult unknown = CallInquiry(false, "no-such-ref", keys->privatePem, kFiscalId);
  EXPECT_EQ(unknown.Status, "NOT_FOUND");
  EXPECT_EQ(unknown.Errors, "");
  EXPECT_EQ(fake->AllProblems(), "");
  // Each inquiry: server information, token, server information again, the inquiry.
  EXPECT_EQ(Paths().size(), 12u);
  EXPECT_EQ(Paths()[2], Fake::kServerInfo);
  EXPECT_EQ(Paths()[7], Fake::kByUid);
}

// The authority may answer an enqueue and never hold the packet: every
// inquiry about it then says it does not know it.
TEST_F(TaxExportsTest, APacketTheAuthorityLostIsNotFoundByItsReferenceOrItsUid) {
  const size_t before = fake->Packets().size();
  fake->LoseNextPacket();
  const SendResult lost = Send("9001");
  // The enqueue itself succeeded, hence the -1 and a reference number; the loss shows only in the
  // status of the inquiry that follows within the send.
  ASSERT_EQ(lost.rc, -1);
  EXPECT_FALSE(lost.REFID.empty());
  EXPECT_EQ(lost.Status, "NOT_FOUND");
  EXPECT_EQ(fake->Packets().size(), before);
  for (const bool byUid : {true, false})
    EXPECT_EQ(CallInquiry(byUid, byUid ? lost.UID : lost.REFID, keys->privatePem, kFiscalId).Status, "NOT_FOUND");
  // only that one
  const SendResult next = Send("9002");
  EXPECT_EQ(next.Status, "SUCCESS");
  EXPECT_EQ(fake->Packets().size(), before + 1);
  EXPECT_EQ(fake->AllProblems(), "");
}

// The blanks stay in the packet's "fiscalId" but must not enter the tax id or the signed text. The
// fake's empty problem list covers the signature.
TEST_F(TaxExportsTest, FiscalIdWithBlanksIsSentAsGivenAndSignedTrimmed) {
  const SendResult r = CallSend(keys->privatePem, SampleInvoice(), "7", "1403/05/20", " A11216 ");
  ASSERT_EQ(r.rc, -1);
  EXPECT_EQ(fake->AllProblems(), "");
  const ordered_json body = ordered_json::parse(fake->Log(Fake::kEnqueue).at(0).body);
  EXPECT_EQ(body["packets"][0]["fiscalId"], " A11216 ");
  EXPECT_EQ(r.TAXID.substr(0, 6), "A11216");
  const InquiryResult byUid = CallInquiry(true, r.UID, keys->privatePem, " A11216 ");
  EXPECT_EQ(byUid.Status, "SUCCESS");
  EXPECT_EQ(fake->AllProblems(), "");
}

// The result has three values: "ok" for an active memory, an empty text for another status, and
// "no" when a step failed. The number is still returned for an inactive memory.
TEST_F(TaxExportsTest, FiscalInformation) {
  FiscalResult f = CallFiscal(kFiscalId, keys->privatePem);
  EXPECT_EQ(f.rc, -1);
  EXPECT_EQ(f.result, "ok");
  EXPECT_EQ(f.tins, "10101010101");
  EXPECT_EQ(f.ERROR, "");
  EXPECT_EQ(fake->AllProblems(), "");

  fake->SetFiscalAnswer("INACTIVE", "20202020202");
  f = CallFiscal(kFiscalId, keys->privatePem);
  EXPECT_EQ(f.result, "");
  EXPECT_EQ(f.tins, "20202020202");

  // Any earlier failure makes it "no", even for an active memory; the
  // request itself is not made after it.
  fake->SetFiscalAnswer("ACTIVE", "10101010101");
  fake->ClearLog();
  // The last argument lets the first server information through, so the failure falls on the
  // second one, right before the fiscal request.
  fake->FailNext(Fake::kServerInfo, 500, R"({"m":"second server information failed"})", 1);
  f = CallFiscal(kFiscalId, keys->privatePem);
  EXPECT_EQ(f.rc, -1);
  EXPECT_EQ(f.result, "no");
  EXPECT_EQ(f.tins, "");
  EXPECT_EQ(f.ERROR.rfind("ERROR&", 0), 0u);
  EXPECT_NE(f.ERROR.find("second server information failed"), std::string::npos);
  EXPECT_TRUE(fake->Log(Fake::kFiscal).empty());
}

TEST_F(TaxExportsTest, EconomicCodeLookup) {
  int32_t rc = 0;
  const std::string info = CallEconomic("14003778990", &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(ordered_json::parse(info)["result"]["data"]["economicCode"], "14003778990");
  EXPECT_NE(info.find('\n'), std::string::npos);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(fake->Log().at(0).headers.at("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
  fake->FailNext(Fake::kEconomic, 404, R"({"message":"not found"})");
  // A refused lookup still returns -1, so callers have to recognise an error by the prefix and not
  // by the return code.
  EXPECT_EQ(CallEconomic("1", &rc).rfind("ERROR&", 0), 0u);
  EXPECT_EQ(rc, -1);
}

// A serial with a letter, a month 13, an invoice that is not JSON and a key that is not PEM each
// give 0 and empty outputs, as when no connection could be made.
TEST_F(TaxExportsTest, BadInputEndsTheCallWithZero) {
  struct Case {
    std::string key, invoice, inno, date;
  } cases[] = {
      {keys->privatePem, SampleInvoice(), "12x", "1403/01/01"},
      {keys->privatePem, SampleInvoice(), "1", "1403/13/40"},
      {keys->privatePem, "not json", "1", "1403/01/01"},
      {std::string(200, 'k'), SampleInvoice(), "1", "1403/01/01"},  // not a PEM key
  };
  for (const auto& c : cases) {
    const SendResult r = CallSend(c.key, c.invoice, c.inno, c.date, kFiscalId);
    EXPECT_EQ(r.rc, 0) << c.inno << " " << c.date;
    EXPECT_TRUE(r.allEmpty);
  }
  // Only the enqueue is ruled out here; the test does not say whether other requests were made
  // before the input was refused.
  EXPECT_TRUE(fake->Log(Fake::kEnqueue).empty());
}

TEST_F(TaxExportsTest, NothingIsWrittenToTheConsole) {
  TempDir out;
  const std::string file = out.path() + "/console.txt";
  // Text still buffered from before belongs to the real console; without this flush it would end
  // up in the file and fail the test.
  fflush(stdout);
  fflush(stderr);
  // The redirection works on descriptors 1 and 2, so it also catches output written past the C and
  // C++ streams. The copies are needed to put the console back.
  const int saved1 = dup(1), saved2 = dup(2);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 1);
  dup2(fd, 2);
  const SendResult r = Send();
  CallFiscal(kFiscalId, keys->privatePem);
  // Flushed while the file is still in place, so that buffered output of the library lands there
  // and is noticed.
  fflush(stdout);
  fflush(stderr);
  dup2(saved1, 1);
  dup2(saved2, 2);
  close(fd);
  close(saved1);
  close(saved2);
  // The checks wait until the console is restored, so their own messages are visible and do not
  // reach the file.
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(ReadFile(file), "");
}

TEST_F(TaxExportsTest, OptionsAreChecked) {
  EXPECT_EQ(SetOption("no_such_option", "1"), 0);
  // A plain http address is refused, even on the local host.
  EXPECT_EQ(SetOption("base_url", "http://127.0.0.1:1"), 0);
  EXPECT_EQ(SetOption("connect_timeout_ms", "ten"), 0);
  EXPECT_EQ(SetOption("connect_timeout_ms", "5000"), -1);
  // An empty value is accepted for a numeric option and returns it to its default, which other
  // tests rely on to undo their changes.
  EXPECT_EQ(SetOption("connect_timeout_ms", ""), -1);
  // Calls the export directly, since the helper takes strings and could not pass null pointers.
  EXPECT_EQ(tax_set_option(nullptr, nullptr), 0);
  EXPECT_EQ(SetOption("base_url", fake->baseUrl() + "/"), -1);  // a trailing slash is dropped
  EXPECT_EQ(Send().rc, -1);
  EXPECT_EQ(fake->AllProblems(), "");
}

// The refused values are a plain text, a uid one digit short, one of 37 characters and one with a
// letter in place of the first hyphen.
TEST_F(TaxExportsTest, AChosenPacketUidGoesWithTheNextSendOnlyAndCanBeInquired) {
  for (const char* bad : {"not-a-guid", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950ez",
                          "0f8fad5bxd9cb-469f-a165-70867728950e"})
    EXPECT_EQ(SetOption("packet_uid", bad), 0) << bad;
  const std::string uid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  ASSERT_EQ(SetOption("packet_uid", uid), -1);
  // a fiscal request between does not use it up
  EXPECT_EQ(CallFiscal(kFiscalId, keys->privatePem).result, "ok");
  const SendResult first = Send("56790");
  ASSERT_EQ(first.rc, -1) << first.ERROR;
  EXPECT_EQ(first.UID, uid);
  const SendResult second = Send("56791");
  ASSERT_EQ(second.rc, -1) << second.ERROR;
  // The chosen uid is used up by the first send. Were it kept, two different invoices would go out
  // under one uid and an inquiry could not tell them apart.
  EXPECT_NE(second.UID, uid);
  EXPECT_EQ(second.UID.size(), 36u);
  const auto enq = fake->Log(Fake::kEnqueue);
  ASSERT_EQ(enq.size(), 2u);
  EXPECT_EQ(enq[0].uid, uid);
  EXPECT_EQ(fake->AllProblems(), "");
  // the uid alone finds the invoice again
  const InquiryResult byUid = CallInquiry(true, uid, keys->privatePem, kFiscalId);
  EXPECT_EQ(byUid.rc, -1);
  EXPECT_EQ(byUid.Status, "SUCCESS");
  // an empty value goes back to a new uid per packet
  ASSERT_EQ(SetOption("packet_uid", uid), -1);
  ASSERT_EQ(SetOption("packet_uid", ""), -1);
  EXPECT_NE(Send("56792").UID, uid);
}

// A caller that chose the issue time knows the tax id before the packet
// leaves: the packet carries that time as its "indatim" and the tax id made
// from it; the next send makes its own again.
TEST_F(TaxExportsTest, AChosenIssueTimeMakesTheTaxIdTheCallerRecordedForTheNextSendOnly) {
  // Refused are a negative time, trailing letters, a fraction and a number beyond the range of 64
  // bits.
  for (const char* bad : {"-1", "12a", "1.5", "99999999999999999999"})
    EXPECT_EQ(SetOption("packet_issue_time_ms", bad), 0) << bad;
  // 1403/01/01 (2024-03-20) at 23:59 Tehran time: the day before in UTC
  const long long chosen = 1710966540000LL;
  ASSERT_EQ(SetOption("packet_issue_time_ms", std::to_string(chosen)), -1);
  const SendResult first = Send("56793");
  ASSERT_EQ(first.rc, -1) << first.ERROR;
  // The test computes the tax id from the fiscal id, the serial as a number and the chosen time
  // alone, just as a caller could record it before sending.
  EXPECT_EQ(first.TAXID, tax::make_taxid(kFiscalId, 56793, chosen));
  const SendResult second = Send("56794");
  ASSERT_EQ(second.rc, -1) << second.ERROR;
  const auto enq = fake->Log(Fake::kEnqueue);
  ASSERT_EQ(enq.size(), 2u);
  EXPECT_EQ(enq[0].invoice.at("header").at("indatim").get<long long>(), chosen);
  EXPECT_NE(enq[1].invoice.at("header").at("indatim").get<long long>(), chosen);
  EXPECT_EQ(enq[0].taxid, first.TAXID);
  EXPECT_EQ(fake->AllProblems(), "");
}

// The library has functions named like those of the system, above all "send", so this checks which
// function each way of looking up the name reaches. It needs no authority and therefore no
// fixture.
TEST(TaxExportNames, ExportsUnderTheirOwnNamesWithoutTakingTheSocketCall) {
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so the test looks at the
  // copy it is linked with. The handle adds a reference, which dlclose returns at the end.
  void* lib = dlopen(TAX_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"send", "get_result_by_uid", "get_result_by_referenceNumber", "GET_FISCAL_INFORMATION",
                           "GET_ECONOMIC_CODE_INFORMATION_bycode", "send_excel", "tax_free_string", "tax_set_option"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // A lookup through the handle searches the library before its dependencies, so it must find the
  // library's own function and not the one in libc.
  EXPECT_EQ(dlsym(lib, "send"), reinterpret_cast<void*>(&tax_send));
  // The internal function must stay hidden, so that its name is no part of the library's
  // interface.
  EXPECT_EQ(dlsym(lib, "make_taxid"), nullptr);
  // Other libraries bind send by glibc's version and still get the socket call.
  void* socketSend = dlvsym(RTLD_DEFAULT, "send", "GLIBC_2.2.5");
  // GLIBC_2.2.5 is the base version of glibc's symbols on x86-64; other architectures use another
  // one, and the lookup would give null there.
  ASSERT_NE(socketSend, nullptr);
  EXPECT_NE(socketSend, reinterpret_cast<void*>(&tax_send));
  dlclose(lib);
}

}  // namespace
