// The fake authority's queue, its decisions and its rules, driven through the
// library's own calls as the program makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "FakeTaxAuthority.h"
#include "TaxCalls.h"
#include "TestPki.h"

namespace {

using namespace taxtest;
using Fake = FakeTaxAuthority;

const char* kFiscalId = "A11216";

void Replace(std::string& text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  ASSERT_NE(at, std::string::npos) << what;
  text.replace(at, what.size(), with);
}

// An invoice of one goods row, the way the program hands it over: a main
// (subject 1), a correction (2) or a return of sale (4) naming irtaxid.
std::string Invoice(int subject, const std::string& irtaxid, const std::string& goods, long long amount) {
  std::string text = SampleInvoice();
  Replace(text, "fdate_", "\"FDATE\"");
  Replace(text, "\"indati2m\":now_", "\"indati2m\":\"NOW\"");
  ordered_json invoice = ordered_json::parse(text);
  ordered_json& h = invoice["header"];
  h["ins"] = subject;
  h["irtaxid"] = irtaxid.empty() ? ordered_json() : ordered_json(irtaxid);
  const long long fee = 1000000, adis = amount * fee, vam = adis / 10;
  h["tprdis"] = adis;
  h["tadis"] = adis;
  h["tvam"] = vam;
  h["tbill"] = adis + vam;
  ordered_json& row = invoice["body"][0];
  row["sstt"] = goods;
  row["am"] = amount;
  row["prdis"] = adis;
  row["adis"] = adis;
  row["vam"] = vam;
  row["tsstam"] = adis + vam;
  text = invoice.dump();
  Replace(text, "\"FDATE\"", "fdate_");
  Replace(text, "\"NOW\"", "now_");
  return text;
}

// A cancellation as the program builds it: a header alone.
std::string Cancellation(const std::string& irtaxid) {
  return R"({"header":{"taxid":"taxid_","indatim":fdate_,"indati2m":null,"inno":"inno_","irtaxid":")" + irtaxid +
         R"(","ins":3,"tins":"14003778990","inty":1,"inp":1},"body":[],"payments":[],"extension":null})";
}

class FakeDecisionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    keys = new RsaKeyPair(MakeRsaKeyPair());
  }
  static void TearDownTestSuite() {
    delete keys;
    delete dir;
  }
  void SetUp() override { Restart(); }
  void TearDown() override { EXPECT_EQ(fake->AllProblems(), ""); }
  // A fresh authority: what it holds is the subject.
  void Restart() {
    fake = std::make_unique<Fake>(dir->path());
    fake->RegisterTaxpayer(kFiscalId, keys->publicPem);
    fake->Start();
    ASSERT_EQ(SetOption("base_url", fake->baseUrl()), -1);
    ASSERT_EQ(SetOption("ca_file", fake->caFile()), -1);
    ASSERT_EQ(SetOption("enqueue_wait_ms", "0"), -1);
  }

  // With UID the uid the packet went with: the answer about a packet the
  // authority does not know yet carries none (answeredUid).
  SendResult Send(const std::string& invoice, const std::string& serial) {
    SendResult r = CallSend(keys->privatePem, invoice, serial, "1403/01/01", kFiscalId);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.ERROR, "");
    EXPECT_EQ(r.TAXID.size(), 22u);
    answeredUid = r.UID;
    r.UID = fake->Log(Fake::kEnqueue).back().uid;
    return r;
  }
  InquiryResult Ask(bool byUid, const SendResult& sent) {
    return CallInquiry(byUid, byUid ? sent.UID : sent.REFID, keys->privatePem, kFiscalId);
  }
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (const auto& p : fake->Enqueued()) out.push_back(StateName(p.state));
    return out;
  }

  static inline TempDir* dir = nullptr;
  static inline RsaKeyPair* keys = nullptr;
  std::unique_ptr<Fake> fake;
  std::string answeredUid;
};

// Each packet answers the queued answer in force when it came, by its uid and
// by its reference number, until it is decided; then its decision.
TEST_F(FakeDecisionsTest, AQueuedPacketAnswersItsQueuedAnswerUntilDecided) {
  struct Case {
    const char* queued;
    const char* decision;
    ordered_json errors;
    bool byUid;  // named by its uid, else by its reference number
  };
  const ordered_json refusal = ordered_json::array({{{"code", "E12"}, {"message", "کد اقتصادی خریدار نامعتبر است"}}});
  const std::vector<Case> cases = {
      {"NOT_FOUND", "SUCCESS", ordered_json::array(), true},
      {"PENDING", "FAILED", refusal, false},
      {"IN_PROGRESS", "SUCCESS", ordered_json::array(), false},
      {"NOT_FOUND", "FAILED", refusal, true},
  };
  std::vector<SendResult> sent;
  for (size_t i = 0; i < cases.size(); ++i) {
    fake->QueueInvoices(cases[i].queued);
    sent.push_back(Send(Invoice(1, "", "کالای " + std::to_string(i), 1), std::to_string(100 + i)));
    EXPECT_EQ(sent.back().Status, cases[i].queued);
    EXPECT_EQ(answeredUid, std::string(cases[i].queued) == "NOT_FOUND" ? "" : sent.back().UID);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    for (const bool byUid : {true, false}) {
      const InquiryResult q = Ask(byUid, sent[i]);
      EXPECT_EQ(q.Status, c.queued);
      EXPECT_EQ(q.Errors, "");
    }
    const auto queued = fake->Queued();
    ASSERT_EQ(queued.size(), cases.size() - i);
    EXPECT_EQ(queued.front().referenceNumber, sent[i].REFID);
    EXPECT_EQ(queued.front().status, c.queued);
    EXPECT_EQ(queued.front().taxid, sent[i].TAXID);
    EXPECT_EQ(queued.front().subject, 1);

    ASSERT_TRUE(fake->Decide(c.byUid ? sent[i].UID : sent[i].REFID, c.decision, c.errors));
    EXPECT_FALSE(fake->Decide(sent[i].REFID, "SUCCESS"));  // decided once
    for (const bool byUid : {true, false}) {
      const InquiryResult q = Ask(byUid, sent[i]);
      EXPECT_EQ(q.Status, c.decision);
      EXPECT_EQ(q.Errors, c.errors.empty() ? "" : "E12:کد اقتصادی خریدار نامعتبر است");
    }
  }
  EXPECT_TRUE(fake->Queued().empty());
  EXPECT_EQ(States(), (std::vector<std::string>{"accepted", "refused", "accepted", "refused"}));

  // and back to deciding at once, with the inquiry answer
  fake->DecideAtOnce();
  EXPECT_EQ(Send(Invoice(1, "", "کالای دیگر", 1), "200").Status, "SUCCESS");
  EXPECT_TRUE(fake->Queued().empty());
}

// Whatever order the decisions come in, one that needs another decided first
// finds it decided or not: a correction decided before its main is refused.
TEST_F(FakeDecisionsTest, PacketsAreDecidedInTheOrderAsked) {
  fake->EnforceRules(true);
  fake->QueueInvoices("PENDING");
  const SendResult main = Send(Invoice(1, "", "میز", 2), "300");
  const SendResult correction = Send(Invoice(2, main.TAXID, "میز", 3), "301");
  const SendResult other = Send(Invoice(1, "", "صندلی", 1), "302");

  EXPECT_EQ(fake->DecideInOrder({correction.UID, "no-such-packet", main.REFID}, "SUCCESS"),
            (std::vector<std::string>{correction.REFID, main.REFID}));
  EXPECT_EQ(States(), (std::vector<std::string>{"accepted", "refused", "queued"}));
  EXPECT_EQ(Ask(true, correction).Errors.rfind(std::string(Fake::kNoReferenceCode) + ":", 0), 0u);
  EXPECT_EQ(fake->DecideAll("SUCCESS"), (std::vector<std::string>{other.REFID}));
  EXPECT_EQ(fake->DecideOldest("SUCCESS"), "");

  // the oldest first; then the rest in arrival order
  const SendResult a = Send(Invoice(1, "", "الف", 1), "310");
  const SendResult b = Send(Invoice(1, "", "ب", 1), "311");
  const SendResult c = Send(Invoice(1, "", "پ", 1), "312");
  EXPECT_EQ(fake->DecideOldest("FAILED"), a.REFID);
  EXPECT_EQ(fake->Enqueued()[3].state, PacketState::Refused);
  EXPECT_EQ(fake->DecideAll("SUCCESS"), (std::vector<std::string>{b.REFID, c.REFID}));

  // a random order drawn from the seed alone: the same seed orders the same way
  std::vector<std::vector<size_t>> orders;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> refs;
    for (int i = 0; i < 6; ++i) refs.push_back(Send(Invoice(1, "", "کالا", 1), std::to_string(400 + 10 * round + i)).REFID);
    std::mt19937 random(20240320);
    const std::vector<std::string> decided = fake->DecideShuffled(random, "SUCCESS");
    ASSERT_EQ(decided.size(), refs.size());
    std::vector<size_t> order;
    for (const auto& ref : decided) order.push_back(std::find(refs.begin(), refs.end(), ref) - refs.begin());
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), std::vector<size_t>{0, 1, 2, 3, 4, 5}.begin()));
    orders.push_back(order);
  }
  EXPECT_EQ(orders[0], orders[1]);
  EXPECT_NE(orders[0], (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(fake->Queued().empty());
}

// The authority's rules where an invoice meets what it holds. Each case sends
// its invoices in turn, each queued and then decided (accepted unless asked to
// refuse: accepted explicitly, the rules still apply); the last one's fate and
// what is held after it are the subject.
TEST_F(FakeDecisionsTest, TheRulesRefuseWhatDoesNotMeetWhatIsHeld) {
  enum Kind { main, correction, cancellation, returned };
  struct Step {
    Kind kind;
    int names = -1;    // the step whose tax id it names; -1 a tax id never sent
    int repeats = -1;  // the step whose serial, and so tax id, it takes again
    bool refused = false;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool rules;
    const char* code;  // the last one's refusal; nullptr when accepted
    std::vector<std::string> goods;  // of the mains held after it, each row's goods name the step's index
    std::vector<long long> amounts;  // and am, the step's index plus one
  };
  const std::vector<Case> cases = {
      {"a main again", {{main}, {.kind = main, .repeats = 0}}, true, Fake::kDuplicateCode, {"0"}, {1}},
      {"a main again, without the rules", {{main}, {.kind = main, .repeats = 0}}, false, nullptr, {"0"}, {1}},
      {"a correction again", {{main}, {correction, 0}, {correction, 0, 1}}, true, Fake::kDuplicateCode, {"1"}, {2}},
      {"a correction of no invoice", {{correction}}, true, Fake::kNoReferenceCode, {}, {}},
      {"a cancellation of no invoice", {{cancellation}}, true, Fake::kNoReferenceCode, {}, {}},
      {"a correction of a refused main", {{.kind = main, .refused = true}, {correction, 0}}, true,
       Fake::kNoReferenceCode, {}, {}},
      {"a correction naming a correction", {{main}, {correction, 0}, {correction, 1}}, true, Fake::kNoReferenceCode,
       {"1"}, {2}},
      {"a correction of a cancelled main", {{main}, {cancellation, 0}, {correction, 0}}, true, Fake::kCancelledCode,
       {}, {}},
      {"a cancellation of a cancelled main", {{main}, {cancellation, 0}, {cancellation, 0}}, true,
       Fake::kCancelledCode, {}, {}},
      {"a return of a cancelled main", {{main}, {cancellation, 0}, {returned, 0}}, true, Fake::kCancelledCode, {}, {}},
      {"corrections replace the main whole, the last one standing",
       {{main}, {correction, 0}, {main}, {correction, 0}}, true, nullptr, {"3", "2"}, {4, 3}},
      {"a cancellation ends the main and its corrections", {{main}, {correction, 0}, {cancellation, 0}}, true,
       nullptr, {}, {}},
      {"a return leaves the main as it stands", {{main}, {correction, 0}, {returned, 0}}, true, nullptr, {"1"}, {2}},
  };
  int serial = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    fake->EnforceRules(c.rules);
    fake->QueueInvoices();
    std::vector<SendResult> sent;
    std::vector<std::string> serials;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const std::string names = s.names < 0 ? std::string(kFiscalId) + "0000000000000000" : sent[s.names].TAXID;
      serials.push_back(s.repeats < 0 ? std::to_string(++serial) : serials[s.repeats]);
      const std::string goods = std::to_string(i);
      const long long amount = static_cast<long long>(i) + 1;
      const std::string invoice = s.kind == cancellation ? Cancellation(names)
                                  : s.kind == main       ? Invoice(1, "", goods, amount)
                                                         : Invoice(s.kind == correction ? 2 : 4, names, goods, amount);
      sent.push_back(Send(invoice, serials.back()));
      ASSERT_TRUE(fake->Decide(sent.back().UID, s.refused ? "FAILED" : "SUCCESS"));
    }
    const InquiryResult q = Ask(false, sent.back());
    EXPECT_EQ(q.Status, c.code ? "FAILED" : "SUCCESS");
    EXPECT_EQ(q.Errors.substr(0, q.Errors.find(':')), c.code ? c.code : "");
    std::vector<std::string> goods;
    std::vector<long long> amounts;
    for (const Holding& h : fake->Holdings()) {
      goods.push_back(h.invoice["body"][0]["sstt"].get<std::string>());
      amounts.push_back(h.invoice["body"][0]["am"].get<long long>());
    }
    EXPECT_EQ(goods, c.goods);
    EXPECT_EQ(amounts, c.amounts);
    EXPECT_EQ(fake->AllProblems(), "");
  }
}

// What the authority holds after a run of sends: the mains accepted and not
// cancelled, as their latest correction has them; neither a lost packet, nor
// a refused one, nor one still queued.
TEST_F(FakeDecisionsTest, HoldingsAfterASequence) {
  fake->EnforceRules(true);
  const SendResult desk = Send(Invoice(1, "", "میز", 2), "500");
  const SendResult chair = Send(Invoice(1, "", "صندلی", 1), "501");
  fake->LoseNextPacket();
  const SendResult lost = Send(Invoice(1, "", "گمشده", 1), "502");
  fake->SetInquiryAnswer("FAILED", ordered_json::array({{{"code", "E1"}, {"message", "m1"}}}));
  Send(Invoice(1, "", "ردشده", 1), "503");
  fake->SetInquiryAnswer("SUCCESS", ordered_json::array());
  const SendResult deskFixed = Send(Invoice(2, desk.TAXID, "میز", 5), "504");
  Send(Cancellation(chair.TAXID), "505");
  const SendResult back = Send(Invoice(4, desk.TAXID, "میز", 1), "506");
  fake->QueueInvoices("IN_PROGRESS");
  const SendResult waiting = Send(Invoice(1, "", "در صف", 1), "507");

  const auto held = fake->Holdings();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].taxid, desk.TAXID);
  EXPECT_EQ(held[0].corrections, std::vector<std::string>{deskFixed.TAXID});
  const ordered_json& invoice = held[0].invoice;
  EXPECT_EQ(invoice["header"]["taxid"], deskFixed.TAXID);
  EXPECT_EQ(invoice["header"]["irtaxid"], desk.TAXID);
  EXPECT_EQ(invoice["header"]["tadis"], 5000000);
  EXPECT_EQ(invoice["header"]["tvam"], 500000);
  EXPECT_EQ(invoice["header"]["tbill"], 5500000);
  EXPECT_EQ(invoice["body"][0]["am"], 5);
  EXPECT_EQ(invoice["body"][0]["vam"], 500000);
  ASSERT_EQ(held[0].returns.size(), 1u);
  EXPECT_EQ(held[0].returns[0]["header"]["taxid"], back.TAXID);
  EXPECT_EQ(fake->HoldingsText(), desk.TAXID +
                                      " tadis 5000000 tvam 500000 todam 0 tbill 5500000 corrections 1 returns 1"
                                      " | میز am 5 fee 1000000 adis 5000000 vam 500000\n");

  const auto all = fake->Enqueued();
  EXPECT_EQ(States(), (std::vector<std::string>{"accepted", "accepted", "lost", "refused", "accepted", "accepted",
                                                "accepted", "queued"}));
  std::vector<int> subjects;
  for (const auto& p : all) subjects.push_back(p.subject);
  EXPECT_EQ(subjects, (std::vector<int>{1, 1, 1, 1, 2, 3, 4, 1}));
  EXPECT_EQ(all[5].irtaxid, chair.TAXID);
  EXPECT_EQ(fake->Packets().size(), 7u);  // the lost one is not held

  // the lost packet is never decided, nor found
  fake->DecideAll("SUCCESS");
  for (const bool byUid : {true, false}) EXPECT_EQ(Ask(byUid, lost).Status, "NOT_FOUND");
  EXPECT_EQ(fake->Enqueued()[2].state, PacketState::Lost);
  EXPECT_EQ(Ask(true, waiting).Status, "SUCCESS");
  EXPECT_EQ(fake->Holdings().size(), 2u);
}

// What the authority would take the program to task for, said as each packet
// comes: a correction that carries what it holds for the tax id corrected, or
// no other amount (only names or codes differ), unless another packet of that
// tax id waits in its queue; and a goods row whose VAT is not its rate of its
// amount.
TEST_F(FakeDecisionsTest, ItObjectsToANeedlessCorrectionAndToAVatAgainstItsRate) {
  struct Case {
    const char* what;
    const char* goods;      // the correction's goods name (the main's is "میز")
    long long amount;       // its quantity (the main's is 2)
    bool another;           // another correction of the main waits in the queue
    const char* objection;  // the start of what is said; nullptr: nothing
  };
  const std::vector<Case> cases = {
      {"the main again", "میز", 2, false, "correction packet"},
      {"another name only", "میز چوبی", 2, false, "correction packet"},
      {"another quantity", "میز", 3, false, nullptr},
      {"the main again, another correction in the queue", "میز", 2, true, nullptr},
  };
  int serial = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    fake->EnforceRules(true);
    const SendResult main = Send(Invoice(1, "", "میز", 2), std::to_string(++serial));
    if (c.another) {
      fake->QueueInvoices("PENDING");
      Send(Invoice(2, main.TAXID, "میز", 5), std::to_string(++serial));
    }
    const SendResult correction = Send(Invoice(2, main.TAXID, c.goods, c.amount), std::to_string(++serial));
    const auto said = fake->Objections();
    if (!c.objection) {
      EXPECT_EQ(said, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(c.objection, 0), 0u) << said[0];
    EXPECT_NE(said[0].find(correction.UID), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(std::string(c.goods) == "میز" ? "carries what the authority holds for " + main.TAXID
                                                         : "changes none of the amounts the authority holds for " +
                                                               main.TAXID),
              std::string::npos)
        << said[0];
  }
  // a row of 2,000,000 with VAT 200,000 at 9 percent
  Restart();
  std::string invoice = Invoice(1, "", "میز", 2);
  Replace(invoice, "\"vra\":10", "\"vra\":9");
  const SendResult sent = Send(invoice, "2100");
  EXPECT_EQ(fake->Objections(), std::vector<std::string>{"packet " + sent.UID + " (" + sent.TAXID +
                                                         ") row 1: VAT 200000 on 2000000 at rate 9"});
}

// A taxpayer's inquiries find only the packets sent under its own fiscal id.
TEST_F(FakeDecisionsTest, AnInquiryFindsOnlyTheAskingTaxpayersPackets) {
  const RsaKeyPair other = MakeRsaKeyPair();
  fake->RegisterTaxpayer("A22327", other.publicPem);
  const SendResult sent = Send(Invoice(1, "", "میز", 1), "2200");
  for (const bool byUid : {true, false}) {
    EXPECT_EQ(Ask(byUid, sent).Status, "SUCCESS");
    EXPECT_EQ(CallInquiry(byUid, byUid ? sent.UID : sent.REFID, other.privatePem, "A22327").Status, "NOT_FOUND");
  }
}

// Forget leaves an authority as new, but for the taxpayers it knows.
TEST_F(FakeDecisionsTest, ForgetLeavesANewAuthorityThatKnowsItsTaxpayers) {
  fake->EnforceRules(true);
  const SendResult first = Send(Invoice(1, "", "میز", 1), "2300");
  Send(Invoice(2, first.TAXID, "میز", 1), "2301");
  fake->QueueInvoices("PENDING");
  fake->LoseNextPacket();
  ASSERT_FALSE(fake->Objections().empty());
  fake->Forget();
  EXPECT_TRUE(fake->Enqueued().empty());
  EXPECT_TRUE(fake->Log().empty());
  EXPECT_TRUE(fake->Objections().empty());
  // decided at once, found, and its tax id taken again without the rules
  const SendResult again = Send(Invoice(1, "", "میز", 1), "2300");
  EXPECT_EQ(again.Status, "SUCCESS");
  EXPECT_EQ(again.TAXID, first.TAXID);
  EXPECT_EQ(Ask(true, again).Status, "SUCCESS");
}

// A request held past its client's time-out is handled when let go, by the
// way of deciding in force then.
TEST_F(FakeDecisionsTest, AHeldEnqueueIsQueuedByTheModeInForceWhenLetGo) {
  fake->Hold(Fake::kEnqueue);
  ASSERT_EQ(SetOption("connect_timeout_ms", "1000"), -1);
  const SendResult gaveUp = CallSend(keys->privatePem, Invoice(1, "", "میز", 1), "600", "1403/01/01", kFiscalId);
  ASSERT_EQ(SetOption("connect_timeout_ms", ""), -1);
  EXPECT_EQ(gaveUp.REFID, "");
  EXPECT_EQ(fake->Waiting(), 1);
  fake->QueueInvoices("PENDING");
  fake->StopHolding();
  for (int i = 0; i < 500 && fake->Enqueued().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto queued = fake->Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].uid, gaveUp.UID);
  EXPECT_EQ(queued[0].status, "PENDING");
  EXPECT_EQ(Ask(true, gaveUp).Status, "PENDING");
  EXPECT_TRUE(fake->Decide(gaveUp.UID, "SUCCESS"));
  EXPECT_EQ(Ask(true, gaveUp).Status, "SUCCESS");
}

}  // namespace
