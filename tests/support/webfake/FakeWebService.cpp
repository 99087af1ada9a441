/*
 * Serves an in-memory web service over HTTP or HTTPS on the loopback interface. A request is
 * copied into a WebRequest, may be held or delayed, is answered by Handle and then logged with its
 * reply and the protocol problems found in it. Server threads and the test share the accounts,
 * tokens, devices, clients and rows under mutex_; Handle and its helpers run with that mutex held
 * and must not lock it again. A client works its way up: log in for a token, register a device
 * with it, then send users and upload requests that name both. Stopping and starting again keeps
 * all this state.
 */
#include "FakeWebService.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <stdexcept>

#include "TestPki.h"

namespace webtest {

namespace {

using Clock = std::chrono::system_clock;

// Changes ASCII letters alone, whatever the locale. Header names are stored in this form, so
// lookups use lower-case names.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Gives two digits per byte, so RandomHex(24) is 48 characters long. The generator is shared by
// all services in the process, which is why it has a mutex of its own beside each service's
// mutex_.
std::string RandomHex(size_t bytes) {
  static std::mutex m;
  static std::mt19937_64 rng{std::random_device{}()};
  std::lock_guard<std::mutex> lock(m);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned v = static_cast<unsigned>(rng() & 0xFF);
    // The high half comes first: 0xA7 becomes "a7".
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

// Reads a field leniently: a body that is no object, a missing field and a null all give an empty
// text, so the callers need one test for "not given". A number comes back as its JSON text, 12 as
// "12".
std::string Text(const ordered_json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return {};
  const auto& v = j.at(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return v.dump();
}

ordered_json Message(const std::string& text) { return ordered_json{{"message", text}}; }

}  // namespace

std::string IsoUtc(Clock::time_point t) {
  const std::time_t tt = Clock::to_time_t(t);
  std::tm tm{};
  // The reentrant form is used because replies can be built on several server threads. Fractions
  // of a second are lost: one and a half seconds after the epoch gives "1970-01-01T00:00:01Z".
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The folder is declared before the certificate set because members are initialised in that order
// and MakeTestCa is given the folder's path.
struct FakeWebService::TlsFiles {
  taxtest::TempDir dir;
  taxtest::TestCa ca = taxtest::MakeTestCa(dir.path());
};

FakeWebService::FakeWebService(Transport transport) : transport_(transport) {
  // Made once per service and not per Start, so a client that trusts caFile() still does after a
  // restart.
  if (transport_ == Tls) tls_ = std::make_unique<TlsFiles>();
}

// The listening thread uses this object and must be joined before the members go; destroying a
// joinable std::thread ends the program.
FakeWebService::~FakeWebService() { Stop(); }

// Stop leaves port_ as it was, so the address of a stopped service can still be asked for, to try
// a server that does not answer.
std::string FakeWebService::baseUrl() const {
  return std::string(transport_ == Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string FakeWebService::caFile() const { return tls_ ? tls_->ca.caFile : std::string(); }

bool FakeWebService::Running() const { return server_ && server_->is_running(); }

// Port 0 takes a free port; a positive one lets a test bring the service back where a client
// already looks for it. A running server is stopped first, and the call returns once the new one
// is listening.
void FakeWebService::Start(int port) {
  Stop();
  if (transport_ == Tls) {
    auto ssl = std::make_unique<httplib::SSLServer>(tls_->ca.certFile.c_str(), tls_->ca.keyFile.c_str());
    if (!ssl->is_valid()) throw std::runtime_error("the fake web service cannot load its certificate");
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Runs on the server's worker threads. The same handler takes all four methods, and Handle does
  // the routing, so unknown paths are logged as well.
  auto handler = [this](const httplib::Request& in, httplib::Response& res) {
    WebRequest req;
    req.method = in.method;
    req.path = in.path;
    // When a header is sent more than once, the last value read is the one kept.
    for (const auto& [k, v] : in.headers) req.headers[Lower(k)] = v;
    req.body = in.body;
    std::chrono::milliseconds delay{0};
    {
      // A unique_lock is needed because the wait gives up the mutex, and the test must be able to
      // call Holding and Release meanwhile.
      std::unique_lock<std::mutex> lock(mutex_);
      if (!hold_.empty() && hold_ == req.method + " " + req.path) {
        // Cleared so that one request is held and the next with the same path passes. released_ is
        // reset because an earlier Release, such as the one Stop makes inside Start, leaves it
        // true and the wait would end at once.
        hold_.clear();
        holding_ = true;
        released_ = false;
        holdCv_.wait(lock, [this] { return released_; });
        holding_ = false;
      }
      auto it = delays_.find(req.method + " " + req.path);
      if (it != delays_.end()) delay = it->second;
    }
    // Sleeps with the mutex free, so other requests and the test's own calls go on during the
    // delay.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    int status = 200;
    std::string reply, contentType = "application/json; charset=utf-8";
    {
      // Answering and logging share one lock, so a log entry is seen complete with its reply. A
      // request still held or delayed is not in the log yet.
      std::lock_guard<std::mutex> lock(mutex_);
      Handle(req, status, reply, contentType);
      req.replyStatus = status;
      req.replyBody = reply;
      log_.push_back(req);
      for (const auto& [k, v] : replyHeaders_) res.set_header(k.c_str(), v);
    }
    res.status = status;
    // A 204 reply has no body by the HTTP standard.
    if (status != 204) res.set_content(reply, contentType.c_str());
  };
  server_->Get(R"(/.*)", handler);
  server_->Post(R"(/.*)", handler);
  server_->Put(R"(/.*)", handler);
  server_->Delete(R"(/.*)", handler);
  if (port > 0) {
    // Binding comes before the thread starts, so a port in use is reported to the caller as an
    // exception and port_ is known when Start returns.
    if (!server_->bind_to_port("127.0.0.1", port)) throw std::runtime_error("the fake web service cannot bind its port");
    port_ = port;
  } else {
    port_ = server_->bind_to_any_port("127.0.0.1");
  }
  if (port_ <= 0) throw std::runtime_error("the fake web service cannot bind a port");
  // listen_after_bind blocks until the server is stopped, hence the thread. The wait below keeps
  // Start from returning before the server runs.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeWebService::Stop() {
  // A held request has to be let go first: its worker would go on waiting and the join below would
  // not end. The server is destroyed after the join because the thread is still inside it until
  // then. With no server running the whole call does nothing harmful to later starts.
  Release();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

// ---------------------------------------------------------------- settings

WebAccount FakeWebService::AddAccount(const std::string& phone, const std::string& password, bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The phone is not checked for duplicates here, as registration does; a lookup by phone finds
  // the earlier account. The caller gets a copy, which later changes do not reach.
  WebAccount a;
  a.userId = nextUser_++;
  a.phone = phone;
  a.password = password;
  a.active = active;
  accounts_.push_back(a);
  return a;
}

void FakeWebService::SetAccountActive(const std::string& phone, bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An unknown phone is ignored. Tokens already issued are affected too, because the account is
  // looked up again for each request that carries one.
  if (WebAccount* a = FindAccount(phone)) a->active = active;
}

std::vector<WebAccount> FakeWebService::Accounts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accounts_;
}

void FakeWebService::SetAccessLifetime(std::chrono::seconds s) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Applies to tokens issued from now on; earlier ones keep their expiry. A lifetime of zero gives
  // tokens that are already expired when they are used.
  accessLife_ = s;
}

void FakeWebService::SetRefreshLifetime(std::chrono::seconds s) {
  std::lock_guard<std::mutex> lock(mutex_);
  refreshLife_ = s;
}

void FakeWebService::SetDeviceKeyLifetime(std::chrono::seconds s) {
  std::lock_guard<std::mutex> lock(mutex_);
  deviceLife_ = s;
}

void FakeWebService::SetTokenStyle(TokenStyle style) {
  std::lock_guard<std::mutex> lock(mutex_);
  style_ = style;
}

void FakeWebService::SetDeviceReplyJson(bool json) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Changes the content type alone; the body is the same JSON text either way.
  deviceJson_ = json;
}

std::vector<std::string> FakeWebService::IssuedAccessTokens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accessOrder_;
}

std::vector<std::string> FakeWebService::IssuedRefreshTokens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refreshOrder_;
}

std::vector<WebDevice> FakeWebService::Devices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_;
}

void FakeWebService::ExpireAccessTokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The tokens stay known but lie in the past, so their next use gets a 401. Refresh tokens are
  // untouched, which lets a client recover by refreshing.
  for (auto& [k, t] : access_) t.expires = Clock::now() - std::chrono::seconds(1);
}

WebClient FakeWebService::AddClient(const std::string& fullName, const std::string& phone,
                                    const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  WebClient c;
  // Shares its counter with clients added over HTTP, so ids do not collide.
  c.id = nextClient_++;
  c.fullName = fullName;
  c.phone = phone;
  c.password = password;
  clients_.push_back(c);
  return c;
}

std::vector<WebClient> FakeWebService::Clients() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_;
}

void FakeWebService::SetClientDeleteStatus(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Sets the reply's status only: the client is removed whatever the status says.
  clientDeleteStatus_ = status;
}

std::vector<ordered_json> FakeWebService::Rows(const std::string& table) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looked up with find, so asking about an unknown table gives an empty list and creates no
  // entry.
  auto it = rows_.find(table);
  return it == rows_.end() ? std::vector<ordered_json>() : it->second;
}

int FakeWebService::Deletions(const std::string& table) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts the DELETE requests carried out, not the rows; deleting an empty table counts too,
  // while a request answered by a scripted failure does not.
  auto it = deletions_.find(table);
  return it == deletions_.end() ? 0 : it->second;
}

void FakeWebService::SetRows(const std::string& table, const std::vector<ordered_json>& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_[table] = rows;
}

void FakeWebService::Fail(const std::string& method, const std::string& path, int status, const std::string& body,
                          int times, int after, const std::string& contentType) {
  std::lock_guard<std::mutex> lock(mutex_);
  // `after` matching requests pass first, then `times` of them fail; zero or less means until
  // ClearFailures. With times 2 and after 1 the first request is served, the second and third fail
  // and the fourth is served.
  failures_.push_back({method, path, body, contentType, status, times, after});
}

void FakeWebService::ClearFailures() {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_.clear();
}

void FakeWebService::SetReplyHeader(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  replyHeaders_[name] = value;
}

void FakeWebService::SetDelay(const std::string& method, const std::string& path, std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  delays_[method + " " + path] = delay;
}

void FakeWebService::Hold(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // There is one hold at a time: a new one replaces a hold no request has met yet.
  hold_ = method + " " + path;
}

bool FakeWebService::Holding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // True once the request has arrived and waits, so a test can poll this before it acts. It may
  // stay true for a moment after Release, until the worker wakes.
  return holding_;
}

void FakeWebService::Release() {
  {
    // The flag changes under the mutex so that a worker about to wait cannot miss it. This also
    // cancels a hold no request has met.
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    hold_.clear();
  }
  holdCv_.notify_all();
}

std::vector<WebRequest> FakeWebService::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<WebRequest> FakeWebService::Log(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<WebRequest> out;
  for (const auto& r : log_)
    if (r.method == method && r.path == path) out.push_back(r);
  return out;
}

void FakeWebService::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

std::string FakeWebService::AllProblems() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const auto& r : log_)
    for (const auto& p : r.problems) out += r.method + " " + r.path + ": " + p + "\n";
  return out;
}

WebAccount* FakeWebService::FindAccount(const std::string& phone) {
  // The pointer leads into accounts_, so it holds only under the caller's lock and until an
  // account is added.
  for (auto& a : accounts_)
    if (a.phone == phone) return &a;
  return nullptr;
}

WebAccount* FakeWebService::FindAccount(long long userId) {
  for (auto& a : accounts_)
    if (a.userId == userId) return &a;
  return nullptr;
}

// ---------------------------------------------------------------- checks

void FakeWebService::CheckCommon(WebRequest& req) {
  // Without a body there is nothing to check, and req.json keeps its initial value.
  if (req.body.empty()) return;
  // Letters outside ASCII are expected as JSON escapes. One such byte is enough, so a Persian text
  // is reported once and not once per byte.
  for (unsigned char c : req.body)
    if (c >= 0x80) {
      req.problems.push_back("the body is not plain ASCII");
      break;
    }
  // Parsing without exceptions gives a discarded value for bad JSON. It is replaced by null, which
  // the later is_object and Text calls treat as a body without fields.
  req.json = ordered_json::parse(req.body, nullptr, false);
  if (req.json.is_discarded()) {
    req.json = nullptr;
    req.problems.push_back("the body is not JSON");
  }
  if (!StartsWith(Lower(req.Header("content-type")), "application/json"))
    req.problems.push_back("a JSON body without Content-Type application/json: '" + req.Header("content-type") + "'");
}

void FakeWebService::CheckPathHeaders(WebRequest& req) {
  // Adds problems without refusing the request; whether it is accepted is decided later by Bearer
  // and Device.
  const std::string clients = kClients;
  if (req.path == clients || StartsWith(req.path, clients + "/")) {
    // the users requests carry the device id, never the device's key
    if (req.Has("x-api-key")) req.problems.push_back("a users request carries X-Api-Key");
    if (!req.Has("x-device-token")) req.problems.push_back("a users request without X-Device-Token");
  }
  if (StartsWith(req.path, kTables)) {
    if (req.Header("accept") != "application/json")
      req.problems.push_back("an upload request without Accept application/json: '" + req.Header("accept") + "'");
    if (req.method == "POST" && Lower(req.Header("content-type")) != "application/json")
      req.problems.push_back("a post without Content-Type application/json: '" + req.Header("content-type") + "'");
    if (!StartsWith(req.Header("authorization"), "Bearer "))
      req.problems.push_back("an upload request without a bearer token");
    if (!req.Has("x-device-token") || !req.Has("x-api-key"))
      req.problems.push_back("an upload request without X-Device-Token and X-Api-Key");
  }
}

const WebAccount* FakeWebService::Bearer(WebRequest& req, int& status, std::string& reply) {
  // Returns the token's account, or null with status and reply already filled in, so the caller
  // just returns. A missing header is noted as a problem, while an expired token is an ordinary
  // case and gets a 401 alone.
  const std::string auth = req.Header("authorization");
  if (!StartsWith(auth, "Bearer ")) {
    req.problems.push_back("no bearer token: '" + auth + "'");
    status = 401;
    reply = Message("Missing bearer token").dump();
    return nullptr;
  }
  // Skips the seven characters of "Bearer ".
  auto it = access_.find(auth.substr(7));
  if (it == access_.end() || it->second.expires <= Clock::now()) {
    status = 401;
    reply = Message("Invalid or expired token").dump();
    return nullptr;
  }
  const WebAccount* a = FindAccount(it->second.userId);
  if (!a || !a->active) {
    status = 403;
    reply = Message("Account disabled").dump();
    return nullptr;
  }
  return a;
}

const WebDevice* FakeWebService::Device(WebRequest& req, long long userId, bool withKey, int& status,
                                        std::string& reply) {
  // The device must belong to the token's account. Users requests pass withKey as false, so the
  // key and its expiry are ignored; uploads need both to hold, and an expired key gets the same
  // 404 as an unknown device.
  const std::string id = req.Header("x-device-token");
  const std::string key = req.Header("x-api-key");
  if (id.empty()) req.problems.push_back("no X-Device-Token");
  if (withKey && key.empty()) req.problems.push_back("no X-Api-Key");
  for (const auto& d : devices_)
    if (d.id == id && d.userId == userId && (!withKey || (d.apiKey == key && d.expires > Clock::now()))) return &d;
  status = 404;
  reply = Message("Device not registered").dump();
  return nullptr;
}

std::string FakeWebService::TokenReply(const WebAccount& a, std::string& contentType) {
  // The number at the end makes a token unique whatever the random part gives. It is raised here
  // and reused in the next line, so the two tokens of a pair carry the same number.
  const std::string at = "at-" + RandomHex(24) + "-" + std::to_string(++counter_);
  const std::string rt = "rt-" + RandomHex(24) + "-" + std::to_string(counter_);
  const auto now = Clock::now();
  // Earlier access tokens are left in place and stay usable until they expire, so several sessions
  // of one account can run together.
  access_[at] = {a.userId, now + accessLife_};
  refresh_[rt] = {a.userId, now + refreshLife_};
  accessOrder_.push_back(at);
  refreshOrder_.push_back(rt);
  // The client gets the access token as plain text and nothing else; the refresh token is recorded
  // but not sent.
  if (style_ == TokenStyle::Bare) {
    contentType = "text/plain; charset=utf-8";
    return at;
  }
  ordered_json j;
  j[style_ == TokenStyle::Jwt ? "jwt" : "token"] = at;
  j["refreshtoken"] = rt;
  // Without this field the lifetime is still given in seconds by "expiresin" below.
  if (style_ != TokenStyle::NoExpiry) j["expiresatutc"] = IsoUtc(now + accessLife_);
  j[style_ == TokenStyle::OldRefreshKey ? "refreshexpiresutc" : "refreshexpiresatutc"] = IsoUtc(now + refreshLife_);
  j["expiresin"] = static_cast<long long>(accessLife_.count());
  j["tokentype"] = "Bearer";
  j["userid"] = a.userId;
  j["email"] = a.email;
  j["role"] = a.roleId == 1 ? "Owner" : "Client";
  j["firstname"] = a.firstName;
  j["lastname"] = a.lastName;
  return j.dump();
}

// ---------------------------------------------------------------- requests

void FakeWebService::Handle(WebRequest& req, int& status, std::string& reply, std::string& contentType) {
  // The caller has preset status 200 and a JSON content type, so branches set what differs. These
  // checks come before the scripted failures, so a request that is made to fail is still examined.
  CheckCommon(req);
  CheckPathHeaders(req);
  // a failure asked for by the test answers in place of the service
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->method != req.method || it->path != req.path) continue;
    // While requests are to be let through, the search goes on, and a later entry for the same
    // path may answer this one.
    if (it->after > 0) {
      --it->after;
      continue;
    }
    status = it->status;
    reply = it->body;
    contentType = it->contentType;
    // A count that started at zero is not lowered and the entry stays. The iterator is dead after
    // the erase, which the return right after it respects.
    if (it->times > 0 && --it->times == 0) failures_.erase(it);
    return;
  }

  const std::string& p = req.path;
  const std::string& m = req.method;
  const ordered_json& body = req.json;

  if (m == "GET" && p == kHealth) {
    reply = ordered_json{{"status", "ok"}}.dump();
    return;
  }

  if (m == "POST" && p == kRegister) {
    const std::string phone = Text(body, "phone"), password = Text(body, "password");
    // All six fields are expected and a missing one is noted, but the request is refused only for
    // an empty phone or password.
    for (const char* k : {"firstName", "lastName", "email", "phone", "password", "userroleid"})
      if (!body.is_object() || !body.contains(k)) req.problems.push_back(std::string("registration without ") + k);
    if (phone.empty() || password.empty()) {
      status = 400;
      reply = Message("Phone and password are required").dump();
      return;
    }
    if (FindAccount(phone)) {
      status = 409;
      reply = Message("User already exists").dump();
      return;
    }
    WebAccount a;
    a.userId = nextUser_++;
    a.phone = phone;
    a.password = password;
    a.firstName = Text(body, "firstName");
    a.lastName = Text(body, "lastName");
    a.email = Text(body, "email");
    // The type is tested first because get<int> throws on a text. Anything but an integer gives
    // role 0, which the token reply reports as "Client".
    a.roleId = body.is_object() && body.contains("userroleid") && body["userroleid"].is_number_integer()
                   ? body["userroleid"].get<int>()
                   : 0;
    accounts_.push_back(a);
    status = 201;
    // No token is given here: a new user has to log in next.
    reply = ordered_json{{"userid", a.userId}, {"phone", a.phone}}.dump();
    return;
  }

  if (m == "POST" && p == kLogin) {
    const std::string phone = Text(body, "phone"), password = Text(body, "password");
    if (phone.empty() || password.empty()) {
      status = 400;
      reply = Message("Phone and password are required").dump();
      return;
    }
    // The account's state is checked before the password, so a disabled account gets 403 even with
    // a wrong one.
    WebAccount* a = FindAccount(phone);
    if (!a) {
      status = 404;
      reply = Message("User not found").dump();
    } else if (!a->active) {
      status = 403;
      reply = Message("Account disabled").dump();
    } else if (a->password != password) {
      status = 401;
      reply = Message("Wrong password").dump();
    } else {
      reply = TokenReply(*a, contentType);
    }
    return;
  }

  if (m == "POST" && p == kRefresh) {
    if (req.Has("authorization")) req.problems.push_back("the refresh carries an Authorization header");
    const std::string rt = Text(body, "refreshtoken");
    if (rt.empty()) {
      status = 400;
      reply = Message("Refresh token is required").dump();
      return;
    }
    auto it = refresh_.find(rt);
    // Used tokens stay in the map with their mark, so sending one again gets the same 401 as an
    // unknown or expired one.
    if (it == refresh_.end() || it->second.used || it->second.expires <= Clock::now()) {
      status = 401;
      reply = Message("Invalid or expired refresh token").dump();
      return;
    }
    WebAccount* a = FindAccount(it->second.userId);
    if (!a) {
      status = 404;
      reply = Message("User not found").dump();
      return;
    }
    if (!a->active) {
      status = 403;
      reply = Message("Account disabled").dump();
      return;
    }
    // Set after the account checks, so a refusal does not use the token up, and before TokenReply,
    // which inserts into the same map.
    it->second.used = true;  // the refresh token rotates
    reply = TokenReply(*a, contentType);
    return;
  }

  if (m == "POST" && p == kDevice) {
    const WebAccount* a = Bearer(req, status, reply);
    if (!a) return;
    if (!body.is_object() || !body.contains("friendlyName")) {
      status = 400;
      reply = Message("friendlyName is required").dump();
      return;
    }
    WebDevice d;
    // Registering again under the same friendly name makes another device; the earlier one and its
    // key remain valid.
    d.id = "dev-" + RandomHex(8) + "-" + std::to_string(++counter_);
    d.apiKey = "key-" + RandomHex(24);
    d.friendlyName = Text(body, "friendlyName");
    d.scope = Text(body, "scope");
    d.userId = a->userId;
    d.expires = Clock::now() + deviceLife_;
    devices_.push_back(d);
    ordered_json j{{"device-id", d.id}, {"device-api-key", d.apiKey}, {"expires-at-utc", IsoUtc(d.expires)}};
    reply = j.dump();
    if (!deviceJson_) contentType = "text/plain; charset=utf-8";
    return;
  }

  if (p == kClients || StartsWith(p, std::string(kClients) + "/")) {
    const WebAccount* a = Bearer(req, status, reply);
    // The token comes first because the device is looked up among those of its account. Either
    // call has filled in the reply when it fails.
    if (!a || !Device(req, a->userId, false, status, reply)) return;
    long long id = 0;
    // The one extra character is the slash: what follows "/" as "12" gives 12. The id stays 0 when
    // nothing follows, and text that is no number or overflows becomes -1, so no exception leaves
    // the handler.
    if (p.size() > std::string(kClients).size() + 1) {
      try {
        id = std::stoll(p.substr(std::string(kClients).size() + 1));
      } catch (...) {
        id = -1;
      }
    }
    auto client = std::find_if(clients_.begin(), clients_.end(), [id](const WebClient& c) { return c.id == id; });
    if (m == "GET" && p == kClients) {
      ordered_json list = ordered_json::array();
      for (const auto& c : clients_)
        list.push_back({{"clientId", c.id}, {"fullName", c.fullName}, {"phone", c.phone}, {"isActive", c.active}});
      reply = list.dump();
    } else if (m == "POST" && p == kClients) {
      const std::string phone = Text(body, "phone");
      // Clients without a phone are not compared, so several of them can exist.
      for (const auto& c : clients_)
        if (!phone.empty() && c.phone == phone) {
          status = 409;
          reply = Message("Client already exists").dump();
          return;
        }
      WebClient c;
      c.id = nextClient_++;
      c.fullName = Text(body, "fullname");
      c.phone = phone;
      c.password = Text(body, "password");
      // Only an explicit false makes the client inactive; a missing field or another value leaves
      // it active.
      c.active = !(body.is_object() && body.contains("isactive") && body["isactive"] == false);
      clients_.push_back(c);
      status = 201;
      reply = ordered_json{{"clientId", c.id}}.dump();
    } else if (m == "PUT" && client != clients_.end()) {
      // A field that is not sent keeps its value, while one sent as null is emptied, since Text
      // gives an empty string for null.
      if (body.is_object() && body.contains("fullname")) client->fullName = Text(body, "fullname");
      if (body.is_object() && body.contains("phone")) client->phone = Text(body, "phone");
      if (body.is_object() && body.contains("newpassword")) client->password = Text(body, "newpassword");
      reply = ordered_json{{"clientId", client->id}}.dump();
    } else if (m == "DELETE" && client != clients_.end()) {
      clients_.erase(client);
      status = clientDeleteStatus_;
      reply = status == 204 ? std::string() : Message("Deleted").dump();
    } else {
      status = 404;
      reply = Message("Client not found").dump();
    }
    return;
  }

  if (StartsWith(p, kTables) && p.size() > std::string(kTables).size()) {
    const std::string table = p.substr(std::string(kTables).size());
    const WebAccount* a = Bearer(req, status, reply);
    if (!a || !Device(req, a->userId, true, status, reply)) return;
    if (m == "DELETE") {
      // The count is taken before the rows go, as the reply tells how many were deleted. A table
      // not seen before is created here and counts 0.
      const size_t n = rows_[table].size();
      rows_[table].clear();
      ++deletions_[table];
      reply = ordered_json{{"deleted", n}}.dump();
      return;
    }
    if (m == "POST") {
      // Anything but an array is refused before a row is stored.
      if (!body.is_array()) {
        status = 400;
        reply = Message("An array of rows is expected").dump();
        return;
      }
      // Rows are added to those already there, so batches of 100 and 50 leave 150; replacing a
      // table's content takes a DELETE first. What is inside a row is not checked.
      for (const auto& row : body) rows_[table].push_back(row);
      reply = ordered_json{{"inserted", body.size()}}.dump();
      return;
    }
  }

  // Reached by unknown paths and also by known ones with another method, such as a GET on a table.
  status = 404;
  reply = Message("Not found").dump();
}

}  // namespace webtest
