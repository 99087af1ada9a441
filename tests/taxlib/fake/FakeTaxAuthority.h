#pragma once
// A fake of the tax authority's taxpayer API over TLS on 127.0.0.1. It checks each
// request the way the real service would: headers, token, packet layout and sign
// string with the taxpayer's registered key; for invoices it also decrypts the
// symmetric key with its own OAEP key, decrypts and unmasks the invoice, recomputes
// the tax id and verifies the data signature. Every request goes into a log.
// An invoice is decided as it comes (the inquiry answer set beforehand), or, on
// request, waits in the authority's queue until a test decides it; the
// authority's own rules for mains, corrections and cancellations may be turned on.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPki.h"

namespace httplib {
class SSLServer;
}

namespace taxtest {

using ordered_json = nlohmann::ordered_json;

// An invoice packet the authority holds, as its inquiries know it.
struct HeldPacket {
  std::string uid, taxid, referenceNumber, status;
};

// What became of an enqueued invoice packet.
enum class PacketState { Queued, Accepted, Refused, Lost };
// "queued", "accepted", "refused", "lost".
const char* StateName(PacketState state);

// An enqueued invoice packet as the authority keeps it.
struct PacketRecord {
  std::string uid, taxid, referenceNumber;
  std::string fiscalId;  // the taxpayer it came under: only its own inquiries find it
  int subject = 1;       // the header's ins: 1 main, 2 correction, 3 cancellation, 4 return of sale
  std::string irtaxid;   // the reference tax id; empty when the invoice has none
  PacketState state = PacketState::Queued;
  std::string status;    // what inquiries answer now; while queued, its queued answer
  ordered_json errors = ordered_json::array();  // the error list that goes with status
  ordered_json invoice;  // as decrypted
};

// A main invoice the authority holds (accepted, not cancelled), as it stands now.
struct Holding {
  std::string taxid;                     // the main's own
  ordered_json invoice;                  // the main, or whole its latest accepted correction
  std::vector<std::string> corrections;  // tax ids of its accepted corrections, in the order accepted
  std::vector<ordered_json> returns;     // its accepted returns of sale, in the order accepted
};

struct LoggedRequest {
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  int replyStatus = 0;
  std::string reply;  // the body answered (an inquiry's says what was found)
  std::vector<std::string> problems;  // checks that failed; empty when all passed
  bool signatureVerified = false;     // the packet signature checked out
  // Enqueue only.
  bool dataSignatureVerified = false;
  std::string symmetricKeyHex;  // as decrypted with the fake's OAEP key
  ordered_json invoice;         // decrypted and unmasked
  std::string normalized;       // the fake's own normal form of it
  std::string taxid, uid, referenceNumber;
};

class FakeTaxAuthority {
 public:
  static constexpr const char* kServerInfo = "/req/api/self-tsp/sync/GET_SERVER_INFORMATION";
  static constexpr const char* kToken = "/req/api/self-tsp/sync/GET_TOKEN";
  static constexpr const char* kEnqueue = "/req/api/self-tsp/async/normal-enqueue";
  static constexpr const char* kByUid = "/req/api/self-tsp/sync/INQUIRY_BY_UID";
  static constexpr const char* kByRef = "/req/api/self-tsp/sync/INQUIRY_BY_REFERENCE_NUMBER";
  static constexpr const char* kFiscal = "/req/api/self-tsp/sync/GET_FISCAL_INFORMATION";
  static constexpr const char* kEconomic = "/req/api/tsp/sync/GET_ECONOMIC_CODE_INFORMATION";

  // dir receives the TLS files (a test CA and the server's certificate).
  explicit FakeTaxAuthority(const std::string& dir);
  ~FakeTaxAuthority();

  // Listens on 127.0.0.1, on the given port or (0) on any free one.
  void Start(int port = 0);
  void Stop();

  // Connections to the port are refused from now on (nothing listens), or
  // taken and closed before their TLS handshake ends; nothing of a request
  // gets in. With `after`, only once the next request to that path has been
  // answered. Until Reopen(), which listens on the same port again and keeps
  // everything the fake holds.
  enum class Refusal { ClosedPort, DroppedHandshake };
  void RefuseConnections(Refusal how = Refusal::ClosedPort, const std::string& after = "");
  void Reopen();
  int port() const { return port_; }
  std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
  const std::string& caFile() const { return ca_.caFile; }

  // The public key the taxpayer's signatures are verified with.
  void RegisterTaxpayer(const std::string& fiscalId, const std::string& publicKeyPem);
  // A later request to path is answered with this status and body, once: the next
  // one, or the one after `after` more requests to that path went through.
  void FailNext(const std::string& path, int status, const std::string& body, int after = 0);
  // The next request to path is handled as usual (an invoice enqueued is
  // queued), and then, once: answered with this status and body in place of
  // its reply; or cut off halfway through its reply (the connection closes);
  // or answered only after ms milliseconds.
  void HandleThenFail(const std::string& path, int status, const std::string& body);
  void HandleThenCut(const std::string& path);
  void HandleThenDelay(const std::string& path, int ms);
  // ... or redirected (307) to another address, once.
  void HandleThenRedirect(const std::string& path, const std::string& location);
  // The next invoice enqueued gets its reference number as usual, but the
  // authority never holds it: inquiries by its uid or reference say NOT_FOUND.
  void LoseNextPacket();
  // A main packet the taxpayer sent from elsewhere (another copy of its
  // books, as a company restored from an older backup is) under tax id
  // taxid, accepted as it came: the authority holds that tax id from then
  // on and refuses it again as a duplicate under its rules. Its uid is
  // uid; inquiries find it by that uid only.
  void AcceptFromElsewhere(const std::string& uid, const std::string& taxid, const std::string& fiscalId);
  // Drops every fault asked for and not yet met (FailNext, HandleThen...,
  // LoseNextPacket): from now on requests are handled as usual.
  void ForgetFaults();
  // The invoices the authority holds, in the order they came (queued and
  // decided; not the lost ones).
  std::vector<HeldPacket> Packets() const;
  // Answer of the inquiries for invoices enqueued from now on: status and the
  // error list (an array of {code, message}).
  void SetInquiryAnswer(const std::string& status, const ordered_json& errors);
  void SetFiscalAnswer(const std::string& fiscalStatus, const std::string& economicCode);

  // Invoices enqueued from now on stay in the queue until decided; while
  // queued, inquiries about one answer queuedAnswer (NOT_FOUND, PENDING or
  // IN_PROGRESS), the one in force when it came. NOT_FOUND is answered as for
  // a packet the authority never had: without its uid (nor, asked by uid, its
  // reference number).
  void QueueInvoices(const std::string& queuedAnswer = "NOT_FOUND");
  // Back to the default: an invoice is decided as it is enqueued, with the
  // inquiry answer (a waiting answer leaves it queued, answering that).
  void DecideAtOnce();
  // Decisions on queued packets: status is SUCCESS or FAILED (with errors, an
  // array of {code, message}); a SUCCESS is still refused when the rules are
  // enforced and refuse it. A packet is named by its uid (the oldest queued
  // one with it) or its reference number. Decide is false when none is
  // queued; the others give the reference numbers decided, in the order
  // decided (DecideOldest an empty one when none is queued).
  bool Decide(const std::string& uidOrRef, const std::string& status,
              const ordered_json& errors = ordered_json::array());
  std::string DecideOldest(const std::string& status, const ordered_json& errors = ordered_json::array());
  std::vector<std::string> DecideAll(const std::string& status, const ordered_json& errors = ordered_json::array());
  // Those of uidsOrRefs still queued, in that order; the others are passed over.
  std::vector<std::string> DecideInOrder(const std::vector<std::string>& uidsOrRefs, const std::string& status,
                                         const ordered_json& errors = ordered_json::array());
  // Every queued packet, in an order drawn from random alone.
  std::vector<std::string> DecideShuffled(std::mt19937& random, const std::string& status,
                                          const ordered_json& errors = ordered_json::array());

  // The authority's rules when it accepts a packet (off by default): a tax id
  // accepted before is refused (kDuplicateCode); a correction, cancellation
  // or return of sale whose irtaxid is not an accepted main is refused
  // (kNoReferenceCode), and so is one whose main is cancelled (kCancelledCode).
  void EnforceRules(bool on);
  static constexpr const char* kDuplicateCode = "DUPLICATE_TAXID";
  static constexpr const char* kNoReferenceCode = "REFERENCE_NOT_FOUND";
  static constexpr const char* kCancelledCode = "REFERENCE_CANCELLED";

  // What the authority holds now: every accepted main not cancelled, in the
  // order accepted, after its accepted corrections and returns.
  std::vector<Holding> Holdings() const;
  // The same, one line a main: tax id, totals, and each goods row.
  std::string HoldingsText() const;
  // What the authority would take the program to task for, one line each, in
  // the order the packets came: a correction that carries what it holds for
  // the tax id corrected (compared without the packet's own ids and dates),
  // or whose amounts are those it holds (only names, codes or the buyer's
  // data differ), while nothing else of that tax id waits in its queue; a
  // goods row whose VAT differs from its amount after discount at its rate.
  std::vector<std::string> Objections() const;
  // A new authority for a new run: every packet, the log, the faults asked
  // for, the queue and the rules forgotten (registered keys and tokens kept).
  void Forget();

  // The packets queued now, in the order they came.
  std::vector<PacketRecord> Queued() const;
  // Every packet enqueued, lost ones too, in the order they came.
  std::vector<PacketRecord> Enqueued() const;

  // The registered name the taxpayer lookup answers for an id; an id without
  // one is answered with packet type "ERROR" and kUnknownTaxpayerMessage.
  void SetTaxpayerName(const std::string& id, const std::string& nameTrade);
  static constexpr const char* kUnknownTaxpayerMessage = "اطلاعات مودی یافت نشد";

  // From now on requests to path wait, before they are handled, until Release();
  // StopHolding() (and Stop()) let every waiting one go on and hold no more.
  void Hold(const std::string& path);
  void Release();
  void StopHolding();
  // How many held requests wait now, and how many arrived while holding.
  int Waiting() const;
  int HeldArrivals() const;

  std::vector<LoggedRequest> Log() const;
  // The requests logged from the one at index first on (none when there are fewer).
  std::vector<LoggedRequest> LogFrom(size_t first) const;
  std::vector<LoggedRequest> Log(const std::string& path) const;
  void ClearLog();
  // Problems of every logged request, one line each; empty when all passed.
  std::string AllProblems() const;

  const std::string& oaepPrivateKeyPem() const { return oaep_.privatePem; }
  const std::string& serverKeyId() const { return keyId_; }

 private:
  struct FailReply {
    int status;
    std::string body;
    int after;
  };
  // What becomes of a handled request's reply.
  struct Afterwards {
    int status = 0;  // with body, in place of the reply
    std::string body;
    bool cut = false;
    int delayMs = 0;
    std::string location;  // with status 307
  };

  void Handle(const std::string& path, const std::map<std::string, std::string>& headers, const std::string& body,
              int& status, std::string& reply, Afterwards& then);
  // Stops listening as RefuseConnections asked; from inside a handler too.
  void BeginRefusing(Refusal how);
  void StopRefusing();
  ordered_json ServerInformation();
  ordered_json Token(LoggedRequest& log, const ordered_json& req);
  ordered_json Enqueue(LoggedRequest& log, const ordered_json& req);
  ordered_json Inquiry(LoggedRequest& log, const ordered_json& req, bool byUid);
  ordered_json Fiscal(LoggedRequest& log, const ordered_json& req);
  // Keeps a packet just enqueued: lost, queued, or decided at once.
  void Admit(const std::string& uid, const std::string& taxid, const std::string& referenceNumber,
             const std::string& fiscalId, const ordered_json& invoice);
  // Objections to a packet as it comes (Objections()).
  void Object(const PacketRecord& p);
  // Gives a queued packet its decision, under the rules when they are enforced.
  void Settle(size_t packet, const std::string& status, const ordered_json& errors);
  // Whether inquiries find the packet (of packets_): not lost, nor queued unknown.
  bool KnownToInquiries(const PacketRecord& p) const;
  // The queued packet a uid or reference number names; npos when none.
  size_t FindQueued(const std::string& uidOrRef) const;
  std::vector<std::string> DecideEach(const std::vector<size_t>& packets, const std::string& status,
                                      const ordered_json& errors);
  ordered_json Economic(const std::string& id);
  // Checks the sign string against the request's signature with the key of the
  // (trimmed) fiscal id.
  void VerifySignature(LoggedRequest& log, const std::string& fiscalId, const std::string& signText,
                       const std::string& signature);
  // The token of the Authorization header; a problem when it is not one we issued.
  std::string BearerToken(LoggedRequest& log);

  TestCa ca_;
  RsaKeyPair oaep_;
  std::string keyId_ = "fake-key-01";
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;

  // Refusing: the pending one waits for the answer to refuseAfter_.
  std::mutex refuseMutex_;
  bool refusePending_ = false;
  std::string refuseAfter_;
  Refusal refuseHow_ = Refusal::ClosedPort;
  bool refusing_ = false;
  int dropSocket_ = -1;  // the listener that drops handshakes
  std::thread dropThread_;

  // Waits while path is held; returns at once otherwise.
  void WaitIfHeld(const std::string& path);

  mutable std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  std::string heldPath_;
  long long releases_ = 0;
  int waiting_ = 0, arrivals_ = 0;

  mutable std::mutex mutex_;
  std::vector<LoggedRequest> log_;
  std::map<std::string, std::string> publicKeys_;  // fiscal id -> PEM
  std::map<std::string, std::string> tokens_;      // token -> fiscal id
  std::vector<PacketRecord> packets_;              // every one enqueued, in the order they came
  std::vector<size_t> acceptedOrder_;              // packets_ accepted, in the order accepted
  std::vector<bool> unknownWhileQueued_;           // by packets_: queued to answer NOT_FOUND
  std::vector<std::string> objections_;
  bool queueing_ = false;
  std::string queuedAnswer_ = "NOT_FOUND";
  bool enforceRules_ = false;
  std::map<std::string, std::deque<FailReply>> failures_;
  std::map<std::string, std::deque<Afterwards>> afterwards_;
  int packetsToLose_ = 0;
  std::string inquiryStatus_ = "SUCCESS";
  ordered_json inquiryErrors_ = ordered_json::array();
  std::string fiscalStatus_ = "ACTIVE";
  std::string economicCode_ = "10101010101";
  std::map<std::string, std::string> taxpayerNames_ = {{"14003778990", "فروشگاه نمونه"}};
  long long counter_ = 0;
};

// The fake's own reading of the invoice rules, for tests to compare with.
std::string FakeNormalize(const ordered_json& invoice);
std::string FakeTaxId(const std::string& fiscalId, long long serial, long long timeMs);
bool VerifyRs256(const std::string& publicKeyPem, const std::string& text, const std::string& base64Signature);
std::string Base64Decode(const std::string& text);

}  // namespace taxtest
