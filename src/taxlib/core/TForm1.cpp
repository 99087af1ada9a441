/*
 * Sends invoices to a tax server as signed and encrypted JSON packets, and asks it about queued
 * invoices, taxpayers and economic codes. A send fetches the server's key and a token, fills in
 * and signs the invoice, encrypts it, queues it and then inquires once about the outcome. The
 * steps hand their results on through the object's string members, so their order matters and one
 * object can run only one operation at a time. Failures that a step records are gathered in
 * s_error, and the next request refuses to go out once that text has grown. After the packet may
 * have left, errors no longer hide the invoice's identifiers from the caller.
 */
#include "TForm1.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "TaxCrypto.h"
#include "TaxHttp.h"
#include "TaxIds.h"
#include "TaxInvoice.h"
#include "TaxStrings.h"
#include "TaxText.h"
#include "TaxToken.h"

namespace tax {

namespace {

using json = TForm1::json;

constexpr const char* kServerInfoPath = "/req/api/self-tsp/sync/GET_SERVER_INFORMATION";
constexpr const char* kTokenPath = "/req/api/self-tsp/sync/GET_TOKEN";
// A reply from here only says that the packet was queued; the verdict on the invoice comes through
// the inquiry paths.
constexpr const char* kEnqueuePath = "/req/api/self-tsp/async/normal-enqueue";
constexpr const char* kByUidPath = "/req/api/self-tsp/sync/INQUIRY_BY_UID";
constexpr const char* kByRefPath = "/req/api/self-tsp/sync/INQUIRY_BY_REFERENCE_NUMBER";
constexpr const char* kFiscalPath = "/req/api/self-tsp/sync/GET_FISCAL_INFORMATION";
constexpr const char* kEconomicPath = "/req/api/tsp/sync/GET_ECONOMIC_CODE_INFORMATION";
constexpr const char* kJson = "application/json";
// Read timeout in milliseconds, used where the request has no special figure of its own.
constexpr long kDefaultReadMs = 30000;

// The packet object shared by the unencrypted requests, members in their order.
json PlainPacket(const json& uid, const std::string& packetType, const json& retry, const json& data,
                 const std::string& fiscalId) {
  // uid, retry and data come in as JSON so that a caller can choose between null and a value: the
  // token request sends retry as false, the inquiries send it as null.
  json p = json::object();
  p["uid"] = uid;
  p["packetType"] = packetType;
  p["retry"] = retry;
  p["data"] = data;
  p["encryptionKeyId"] = "";
  p["symmetricKey"] = "";
  p["iv"] = "";
  p["fiscalId"] = fiscalId;
  p["dataSignature"] = "";
  return p;
}

// A reply member's value as text: strings as they are, null as empty, anything
// else as its JSON text.
std::string Text(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_null()) return {};
  // A timestamp sent as the number 1700 and one sent as the string "1700" thus give the same text.
  return j.dump();
}

// Member of a reply by a path such as "result.data[0].uid".
const json& At(const json& root, const std::string& path) {
  // Walks the path piece by piece: "result.data[0].uid" goes to result, data, element 0 and uid.
  // The reference returned leads into root, so root must stay alive while it is used.
  const json* cur = &root;
  size_t i = 0;
  auto missing = [&path]() -> std::runtime_error {
    return std::runtime_error("the reply has no member " + path);
  };
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      const size_t index = std::stoul(path.substr(i + 1, close - i - 1));
      // An empty array fails here for "[0]", and the error names the whole path instead of the
      // piece.
      if (!cur->is_array() || index >= cur->size()) throw missing();
      cur = &(*cur)[index];
      i = close + 1;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(i, end - i);
    if (!cur->is_object()) throw missing();
    auto it = cur->find(name);
    if (it == cur->end()) throw missing();
    cur = &*it;
    i = end;
  }
  return *cur;
}

// An error reply to the enqueue that is the authority's own refusal: a
// client error in its JSON. A server error, or a page in place of the API's
// JSON (a gateway's, a proxy's), may come after the packet was passed on.
bool AuthorityRefused(long status, const std::string& body) {
  if (status < 400 || status >= 500) return false;
  // The third argument switches exceptions off, so a body that is not JSON comes back as a
  // discarded value.
  const json parsed = json::parse(body, nullptr, false);
  return !parsed.is_discarded() && parsed.is_object();
}

// With these statuses there is no verdict yet, and ReadInquiryReply does not look for an error
// list.
bool IsWaitingStatus(const std::string& status) {
  return status == "PENDING" || status == "NOT_FOUND" || status == "IN_PROGRESS";
}

// Wipes a local string on leaving the scope, also when an exception is on its way. It holds a
// reference, so it must be declared after the string it guards.
struct WipeOnExit {
  std::string& text;
  ~WipeOnExit() { Wipe(text); }
};

}  // namespace

TForm1::TForm1(TaxOptions options) : options_(std::move(options)) {
  s_error.clear();
  // The lambda holds this object's address and reads the option at each call, so it follows later
  // changes to options_.
  OpenDialog_xlsx = [this] { return options_.workbook_file; };
}

TForm1::~TForm1() {
  // The list is kept by hand: a new member that holds a key, token or invoice text has to be added
  // here to be wiped.
  for (std::string* s : {&Memo_PrivateKey, &shenase_yekta, &Memo_data, &Edit_referenceNumber, &s_error,
                         &s_timestamp, &s_server_key, &s_server_key_id, &s_token, &s_authorization, &s_inno,
                         &s_factor_date, &s_factor_json, &s_taxid, &s_uid, &s_normalized, &s_data_signature,
                         &s_sym_key, &s_iv, &s_xor_text, &s_data, &s_symmetricKey, &s_referenceNumber,
                         &s_excel_result, &send_result.s_TAXID, &send_result.s_Status,
                         &send_result.StringList_Errors, &send_result.s_REFID, &send_result.s_UID,
                         &send_result.s_ERROR})
    Wipe(*s);
}

void TForm1::AppendHttpError(const std::string& body) {
  const std::string text = decode_error_body(body);
  std::string pretty = My_SetFormat("JSON", text);
  // A body that is not JSON is kept as it came, rather than only the reader's complaint.
  if (pretty.rfind("error:", 0) == 0) pretty = text;
  // Each entry gets its own mark, so several errors can stand one after the other in s_error. The
  // added length is what EndIfAStepFailed notices.
  s_error += "ERROR&";
  s_error += pretty;
}

void TForm1::EndIfAStepFailed() const {
  // a request without the server's key, a token, a timestamp or a signature
  // is only refused, and an invoice packet must not go out half made
  if (s_error.size() > errors_at_start_) throw StepFailed{};
}

// Sends one request and returns the parsed reply. An HTTP error status is recorded in s_error and
// gives nullopt; transport failures and unreadable replies leave as exceptions. Callers may
// therefore just return on nullopt, as the next Post then throws StepFailed.
std::optional<json> TForm1::Post(const std::string& path, const json& body, const std::string& accept,
                                 long readTimeoutMs, Auth auth) {
  EndIfAStepFailed();
  HttpRequest request;
  request.path = path;
  request.body = body.dump();
  WipeOnExit wipeBody{request.body};
  request.accept = accept;
  request.readTimeoutMs = readTimeoutMs;
  // The headers carry the s_timestamp that the caller has already signed, so it must not change
  // between signing and this point. The token request uses TraceOnly, since there is no bearer
  // token yet.
  if (auth != Auth::None) {
    request.headers.emplace_back("requestTraceId", s_timestamp);
    request.headers.emplace_back("timestamp", s_timestamp);
  }
  if (auth == Auth::Bearer) request.headers.emplace_back("Authorization", s_authorization);
  std::string reply;
  try {
    reply = HttpPost(request, options_);
  } catch (const HttpProtocolError& e) {
    // Kept so that Enqueue can tell a refusal by the authority from an answer that proves nothing.
    lastErrorReply_ = {e.status(), decode_error_body(e.body())};
    // An empty body would leave the entry without content, so the status stands in for it, as in
    // "HTTP 503".
    AppendHttpError(e.body().empty() ? "HTTP " + std::to_string(e.status()) : e.body());
    for (auto& h : request.headers) Wipe(h.second);
    return std::nullopt;
  }
  for (auto& h : request.headers) Wipe(h.second);
  WipeOnExit wipeReply{reply};
  json parsed = json::parse(reply);
  if (!parsed.is_object()) throw std::runtime_error("the reply of " + path + " is not a JSON object");
  return parsed;
}

std::string TForm1::sign_token(const std::string& text) {
  // s_error is passed along so that a signing failure can be recorded where EndIfAStepFailed looks
  // for it.
  return SignWithToken(text, options_.token_module, options_.token_pin, s_error);
}

std::string TForm1::SignText(const std::string& text) {
  // The length decides how to sign: more than 100 characters are taken as the key itself, anything
  // shorter, an empty key included, goes to the signing token.
  if (Utf8Length(Memo_PrivateKey) > 100) return sign_pem_key(text, Memo_PrivateKey);
  return sign_token(text);
}

// Fetches the server's time and the first of its public keys. On an HTTP error the three members
// keep their former values and only s_error tells of the failure.
void TForm1::GET_SERVER_INFORMATION() {
  json body = json::object();
  body["time"] = 1;
  body["packet"] = PlainPacket(nullptr, "GET_SERVER_INFORMATION", false, nullptr, "");
  const auto reply = Post(kServerInfoPath, body, "", kDefaultReadMs, Auth::None);
  if (!reply) return;
  s_timestamp = Text(At(*reply, "timestamp"));
  s_server_key = Text(At(*reply, "result.data.publicKeys[0].key"));
  s_server_key_id = Text(At(*reply, "result.data.publicKeys[0].id"));
}

void TForm1::GET_TOKEN() {
  // Has to come first, because the text signed below contains the server's timestamp.
  GET_SERVER_INFORMATION();
  const std::string& T = s_timestamp;
  // With user A1 and timestamp 5 the signed text is "A1#########GET_TOKEN#5#false###5##". Fields
  // without a value leave only their separators, so the number of '#' signs matters.
  std::string signText = Trim(shenase_yekta) + "#########GET_TOKEN#" + T + "#false###" + T + "##";
  json body = json::object();
  body["time"] = 1;
  body["packet"] = PlainPacket(nullptr, "GET_TOKEN", false, json{{"username", shenase_yekta}}, "");
  body["signature"] = SignText(signText);
  const auto reply = Post(kTokenPath, body, kJson, 5000, Auth::TraceOnly);
  if (!reply) return;
  s_token = Text(At(*reply, "result.data.token"));
  s_authorization = "Bearer " + s_token;
}

// Builds the final invoice text and signs it. The placeholders must be filled before
// NormalizeInvoice runs, or the signature would cover the placeholders instead of the values.
void TForm1::prepare_invoice() {
  s_normalized.clear();
  s_factor_json = Trim(Memo_data);

  std::string innoValue;
  // A plain number is converted through HexTail; a "D_" mark means the text goes in as written, so
  // "D_0042" fills in "0042". The mark is also taken out of s_inno itself, because the serial is
  // parsed from it further down.
  if (!ContainsNoCase(s_inno, "D_")) {
    innoValue = HexTail(ParseInt64(Trim(s_inno)), 10);
  } else {
    s_inno = ReplaceAllNoCase(s_inno, "D_", "");
    innoValue = s_inno;
  }
  // the caller may have chosen the issue time, and so knows the tax id before the packet leaves
  const int64_t issueTime =
      options_.packet_issue_time_ms >= 0 ? options_.packet_issue_time_ms : invoice_time_ms(Trim(s_factor_date));
  // The chosen time holds for one invoice only; -1 makes the next one derive its time from the
  // invoice date again. Zero counts as a chosen time.
  options_.packet_issue_time_ms = -1;
  const int64_t serial = ParseInt64(Trim(s_inno));
  // Made from the same serial source and issue time that go into the invoice, so the tax id and
  // the invoice's own fields agree.
  s_taxid = make_taxid(Trim(shenase_yekta), serial, issueTime);
  s_factor_json = FillPlaceholders(s_factor_json, {{"inno_", innoValue},
                                                   {"fdate_", std::to_string(issueTime)},
                                                   {"now_", std::to_string(now_ms())},
                                                   {"taxid_", s_taxid}});
  // the caller may have chosen the uid, to inquire by it should the answer be lost
  s_uid = options_.packet_uid.empty() ? NewGuidText() : options_.packet_uid;
  // Used once as well, or the next invoice would go out under the same uid.
  options_.packet_uid.clear();
  s_normalized = NormalizeInvoice(s_factor_json);
  s_data_signature = SignText(s_normalized);
}

// Encrypts the invoice text left by prepare_invoice, which must not change after it was signed.
// The text is first XORed with the key and then encrypted with AES-GCM, so a receiver has to undo
// the two in reverse order.
void TForm1::encrypt_invoice() {
  // Key and IV are drawn anew for each invoice; GCM loses its protection when the same pair serves
  // two messages.
  s_sym_key = random_text(32);
  s_iv = random_text(16);
  std::string plain = CompactJson(Trim(s_factor_json));
  WipeOnExit wipePlain{plain};
  s_xor_text = xor_bytes(plain, s_sym_key);
  s_data = aes_gcm_encrypt(s_xor_text, s_sym_key, s_iv);
}

TForm1::Enqueued TForm1::Enqueue() {
  // The key travels as lower-case hex text, encrypted with the server's RSA key that
  // GET_SERVER_INFORMATION stored.
  std::string keyHex = LowerAscii(bytes_to_hex(s_sym_key));
  WipeOnExit wipeKeyHex{keyHex};
  s_symmetricKey = rsa_encrypt(keyHex, PublicKeyPem(s_server_key), s_error);
  // From here on the local clock replaces the server's timestamp. It is set before the text is
  // signed, because the signature and the headers in Post must carry the same value.
  s_timestamp = std::to_string(now_ms());

  const std::string ivHex = LowerAscii(bytes_to_hex(s_iv));
  const std::string& T = s_timestamp;
  // The values here must match the ones put into the packet and the headers below. A field changed
  // in one place and not in the other makes the signature wrong.
  std::string signText = s_token + "#" + s_data + "#" + s_data_signature + "#" + s_server_key_id + "#" +
                         Trim(shenase_yekta) + "#" + ivHex + "#INVOICE.V01#false#" + s_symmetricKey + "#" + s_uid +
                         "#" + T + "#" + T;
  WipeOnExit wipeSignText{signText};
  json packet = json::object();
  packet["uid"] = s_uid;
  packet["packetType"] = "INVOICE.V01";
  packet["retry"] = false;
  packet["data"] = s_data;
  packet["encryptionKeyId"] = s_server_key_id;
  packet["symmetricKey"] = s_symmetricKey;
  packet["iv"] = ivHex;
  packet["fiscalId"] = shenase_yekta;
  packet["dataSignature"] = s_data_signature;
  json body = json::object();
  // The endpoint gets a list of packets, even though a single one is sent.
  body["packets"] = json::array({packet});
  body["signature"] = SignText(signText);
  // Checks the key encryption and the signature before the flag is set, so the flag does not claim
  // a departure for a packet that was never finished.
  EndIfAStepFailed();
  // once the request may have left, the packet may reach the queue whatever
  // becomes of the answer
  enqueue_posted_ = true;
  std::optional<json> reply;
  try {
    reply = Post(kEnqueuePath, body, kJson, 5000, Auth::Bearer);
  } catch (const HttpNotSent&) {
    // The request certainly did not leave, so the flag is taken back and send() passes the
    // exception on instead of reporting a possibly queued invoice.
    enqueue_posted_ = false;
    throw;
  }
  // A 400 with a JSON object counts as refused; a 502, or a 403 with an HTML page, leaves open
  // whether the packet arrived.
  if (!reply)
    return AuthorityRefused(lastErrorReply_.status, lastErrorReply_.body) ? Enqueued::Refused : Enqueued::NoAnswer;
  // A reply without this member throws while enqueue_posted_ is set, so send() still returns the
  // tax id and the uid.
  s_referenceNumber = Text(At(*reply, "result[0].referenceNumber"));
  return Enqueued::Queued;
}

// Reads the first entry of an inquiry reply. The reference number, uid and status must be present,
// or At throws; errors ends up empty when the status is a waiting one or the list is null.
void TForm1::ReadInquiryReply(const json& reply, std::string& status, std::string& errors, std::string& ref,
                              std::string& uid) {
  const json& first = At(reply, "result.data[0]");
  ref = Text(At(first, "referenceNumber"));
  uid = Text(At(first, "uid"));
  status = Text(At(first, "status"));
  errors.clear();
  if (IsWaitingStatus(status)) return;
  const json& list = At(first, "data.error");
  if (list.is_null()) return;
  if (!list.is_array()) throw std::runtime_error("the reply's error list is not an array");
  for (const json& e : list) {
    if (!errors.empty()) errors += ",";
    // Entries have the form code:message and are joined by commas, for example "12:bad date,15:bad
    // sum".
    errors += Text(At(e, "code")) + ":" + Text(At(e, "message"));
  }
}

// Asks about the invoice named in Edit_referenceNumber with the token fetched earlier. Returns
// false on an HTTP error and changes send_result only after the whole reply was read, so a failure
// leaves no half-filled result.
bool TForm1::Button_INQUIRY_BY_REFERENCE_NUMBERClick() {
  s_timestamp = std::to_string(now_ms());
  const std::string ref = Edit_referenceNumber;
  const std::string& T = s_timestamp;
  const std::string signText = s_token + "#" + ref + "#####" + Trim(shenase_yekta) +
                               "###INQUIRY_BY_REFERENCE_NUMBER#" + T + "#####" + T + "##";
  json body = json::object();
  body["packet"] = PlainPacket(nullptr, "INQUIRY_BY_REFERENCE_NUMBER", nullptr,
                               json{{"referenceNumber", json::array({ref})}}, shenase_yekta);
  body["signature"] = SignText(signText);
  const auto reply = Post(kByRefPath, body, kJson, 50000, Auth::Bearer);
  if (!reply) return false;
  std::string status, errors, replyRef, replyUid;
  ReadInquiryReply(*reply, status, errors, replyRef, replyUid);
  send_result.s_TAXID = s_taxid;
  send_result.s_Status = status;
  send_result.s_REFID = replyRef;
  send_result.s_UID = replyUid;
  send_result.StringList_Errors = errors;
  return true;
}

void TForm1::SendAndInquire(bool wait) {
  send_result = TsendResult{};
  const Enqueued enqueued = Enqueue();
  // The result stays empty; the reason is already in s_error through Post.
  if (enqueued == Enqueued::Refused) return;
  if (enqueued == Enqueued::NoAnswer) {
    // it may be in the queue: what identifies it comes back, without a
    // reference number, so the caller asks about it by the uid
    send_result.s_TAXID = s_taxid;
    send_result.s_UID = s_uid;
    return;
  }
  // Gives the server time to work on the invoice before the single inquiry. An option of zero or
  // less skips the pause.
  if (wait && options_.enqueue_wait_ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.enqueue_wait_ms));
  // The inquiry takes its reference number from this member, not as an argument.
  Edit_referenceNumber = s_referenceNumber;
  bool answered = false;
  try {
    // Nothing thrown here may reach send(), whose handler would drop the reference number that is
    // already known.
    answered = Button_INQUIRY_BY_REFERENCE_NUMBERClick();
  } catch (const StepFailed&) {
    // its signature could not be made: the queued invoice is asked about later
  } catch (const std::exception& e) {
    s_error += "ERROR&";
    s_error += e.what();
  }
  if (!answered) {
    // The invoice is queued: hand back what identifies it, so it can be recorded.
    send_result = TsendResult{};
    send_result.s_TAXID = s_taxid;
    send_result.s_REFID = s_referenceNumber;
    send_result.s_UID = s_uid;
  }
}

void TForm1::SendExchange(bool wait) {
  try {
    // The order is fixed: Enqueue needs the token and the server key from the first step, and
    // encryption needs the invoice text from the second.
    GET_TOKEN();
    prepare_invoice();
    encrypt_invoice();
    SendAndInquire(wait);
  } catch (const StepFailed&) {
    // nothing more went out: the failed step's error is all there is to tell
    send_result = TsendResult{};
  }
}

TsendResult TForm1::send(const std::string& factor_text_, const std::string& factor_date_,
                         const std::string& factor_inno_, const std::string& key, const std::string& username) {
  // Cleared before BeginOperation, so that errors of an earlier call do not show up in this
  // result.
  s_error.clear();
  Memo_PrivateKey = key;
  shenase_yekta = username;
  Memo_data = factor_text_;
  s_factor_date = factor_date_;
  s_inno = factor_inno_;
  send_result = TsendResult{};
  BeginOperation();

  enqueue_posted_ = false;
  try {
    SendExchange(true);
  } catch (const std::exception& e) {
    // Before the packet could leave, the exception goes to the caller, who may try again without
    // risk of queueing the invoice twice.
    if (!enqueue_posted_) throw;
    // The packet went out and no answer came back (a time-out, a broken
    // connection, an unreadable reply): it may be in the queue. Its tax id and
    // uid come back without a reference number, so the caller asks about it
    // by the uid rather than sending it again.
    send_result = TsendResult{};
    send_result.s_TAXID = s_taxid;
    send_result.s_UID = s_uid;
    s_error += "ERROR&";
    s_error += e.what();
  }

  TsendResult result = send_result;
  // An error text does not rule out the other fields: a queued invoice whose inquiry failed
  // returns its identifiers together with the error.
  if (!s_error.empty()) result.s_ERROR = s_error;
  return result;
}

// Common body of both inquiry methods. A failed step gives an empty result with s_ERROR set, while
// transport failures and unreadable replies pass through as exceptions.
Tresult_by TForm1::Inquiry(bool byUid, const std::string& id, const std::string& key, const std::string& username) {
  s_error.clear();
  Memo_PrivateKey = key;
  shenase_yekta = username;
  BeginOperation();
  Tresult_by result;
  try {
    InquiryExchange(byUid, id, result);
  } catch (const StepFailed&) {
    result = Tresult_by{};
  }
  if (!s_error.empty()) result.s_ERROR = s_error;
  return result;
}

void TForm1::InquiryExchange(bool byUid, const std::string& id, Tresult_by& result) {
  GET_TOKEN();
  // Runs a second time after GET_TOKEN, so the inquiry is signed with a newer server timestamp
  // than the token request. T is bound to the member and sees the new value.
  GET_SERVER_INFORMATION();

  const std::string& T = s_timestamp;
  const std::string F = Trim(shenase_yekta);
  json body = json::object();
  std::string signText;
  if (byUid) {
    // The uid form has one field more than the other, the user name before the id. For token t,
    // user F, id u and timestamp 5 it reads "t#F#u#####F###INQUIRY_BY_UID#5#####5##".
    signText = s_token + "#" + shenase_yekta + "#" + id + "#####" + F + "###INQUIRY_BY_UID#" + T + "#####" + T + "##";
    body["packet"] = PlainPacket(nullptr, "INQUIRY_BY_UID", nullptr,
                                 json::array({json{{"uid", id}, {"fiscalId", shenase_yekta}}}), shenase_yekta);
  } else {
    signText = s_token + "#" + id + "#####" + F + "###INQUIRY_BY_REFERENCE_NUMBER#" + T + "#####" + T + "##";
    body["packet"] = PlainPacket(nullptr, "INQUIRY_BY_REFERENCE_NUMBER", nullptr,
                                 json{{"referenceNumber", json::array({id})}}, shenase_yekta);
  }
  body["signature"] = SignText(signText);
  // The read timeout differs by kind: 5 seconds by uid, 50 by reference number.
  const auto reply = Post(byUid ? kByUidPath : kByRefPath, body, kJson, byUid ? 5000 : 50000, Auth::Bearer);
  if (reply) {
    std::string ref, uid;
    // ref and uid are read only because the shared reader delivers them; the result has no use for
    // them here.
    ReadInquiryReply(*reply, result.s_Status, result.StringList_Errors, ref, uid);
  }
}

Tresult_by TForm1::get_result_by_uid(const std::string& uid, const std::string& key, const std::string& username) {
  return Inquiry(true, uid, key, username);
}

Tresult_by TForm1::get_result_by_referenceNumber(const std::string& referenceNumber, const std::string& key,
                                                 const std::string& username) {
  return Inquiry(false, referenceNumber, key, username);
}

// Reports "ok" for an active taxpayer and "no" when an error was recorded. For any other status
// s_result keeps the default of Tresult_fiscal.
Tresult_fiscal TForm1::GET_FISCAL_INFORMATION(const std::string& fiscalId, const std::string& key,
                                              const std::string& username) {
  Memo_PrivateKey = key;
  shenase_yekta = username;
  s_error.clear();
  BeginOperation();
  Tresult_fiscal result;
  try {
    FiscalExchange(fiscalId, result);
  } catch (const StepFailed&) {
    result = Tresult_fiscal{};
  }
  if (!s_error.empty()) {
    result.s_ERROR = s_error;
    result.s_result = "no";
  }
  return result;
}

void TForm1::FiscalExchange(const std::string& fiscalId, Tresult_fiscal& result) {
  GET_TOKEN();
  GET_SERVER_INFORMATION();

  const std::string& T = s_timestamp;
  // The number asked about is signed here, not the user's own, and the packet's fiscalId must be
  // the same.
  const std::string signText =
      s_token + "#######" + fiscalId + "###GET_FISCAL_INFORMATION#" + T + "#####" + T + "##";
  json packet = json::object();
  // Built by hand because the unused fields are null in this request, whereas PlainPacket fills
  // them with empty strings.
  packet["data"] = nullptr;
  packet["dataSignature"] = nullptr;
  packet["encryptionKeyId"] = nullptr;
  packet["iv"] = nullptr;
  packet["fiscalId"] = fiscalId;
  packet["packetType"] = "GET_FISCAL_INFORMATION";
  packet["retry"] = nullptr;
  packet["symmetricKey"] = nullptr;
  packet["uid"] = nullptr;
  json body = json::object();
  body["packet"] = packet;
  body["signature"] = SignText(signText);
  const auto reply = Post(kFiscalPath, body, kJson, 50000, Auth::Bearer);
  if (reply) {
    if (Text(At(*reply, "result.data.fiscalStatus")) == "ACTIVE") result.s_result = "ok";
    result.s_tins = Text(At(*reply, "result.data.economicCode"));
  }
}

// Needs neither token nor signature, so it goes straight to HttpPost and leaves s_error and the
// operation's state alone. The outcome is a single string: formatted JSON on success, or text that
// begins with "ERROR&" when the exchange fails.
std::string TForm1::GET_ECONOMIC_CODE_INFORMATION(const std::string& code) {
  json body = json::object();
  body["time"] = 1;
  body["packet"] = PlainPacket(nullptr, "GET_ECONOMIC_CODE_INFORMATION", false, json{{"economicCode", code}}, "");
  HttpRequest request;
  request.path = kEconomicPath;
  request.body = body.dump();
  request.accept = "*/*";
  request.readTimeoutMs = kDefaultReadMs;
  request.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
  try {
    return My_SetFormat("JSON", HttpPost(request, options_));
  } catch (const HttpProtocolError& e) {
    const std::string text = decode_error_body(e.body());
    std::string pretty = My_SetFormat("JSON", text);
    // Falls back step by step: formatted JSON, then the body as it came, then the bare status such
    // as "HTTP 503" when the body is empty.
    if (pretty.rfind("error:", 0) == 0) pretty = text.empty() ? "HTTP " + std::to_string(e.status()) : text;
    return "ERROR&" + pretty;
  } catch (const std::exception& e) {
    return std::string("ERROR&") + e.what();
  }
}

}  // namespace tax
