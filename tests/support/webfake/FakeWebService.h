#pragma once
// A fake of the web reporting service on 127.0.0.1, over HTTP or over TLS with
// a test CA: accounts, access and refresh tokens with lifetimes the test sets
// (the refresh token rotates at each use), devices with their keys, clients,
// and the rows of each uploaded table. It answers as the real service would,
// checks what it is sent (headers, every body JSON in plain ASCII) and keeps a
// log of every request; a test can make any request fail or wait.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace webtest {

using ordered_json = nlohmann::ordered_json;

struct WebRequest {
  std::string method;
  std::string path;                            // without the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  ordered_json json;                           // the body parsed; null when none or not JSON
  int replyStatus = 0;
  std::string replyBody;
  std::vector<std::string> problems;           // checks that failed; empty when all passed
  bool Has(const std::string& header) const { return headers.count(header) > 0; }
  std::string Header(const std::string& header) const {
    auto it = headers.find(header);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct WebAccount {
  long long userId = 0;
  std::string phone, password, firstName, lastName, email;
  int roleId = 1;
  bool active = true;
};

struct WebDevice {
  std::string id, apiKey, friendlyName, scope;
  long long userId = 0;
  std::chrono::system_clock::time_point expires;
};

struct WebClient {
  long long id = 0;
  std::string fullName, phone, password;
  int roleId = 2;
  bool active = true;
};

class FakeWebService {
 public:
  enum Transport { Plain, Tls };
  // How the token replies are written.
  enum class TokenStyle {
    Full,       // "token", "refreshtoken", "expiresatutc", "refreshexpiresatutc", user fields
    Jwt,        // the access token under "jwt"
    NoExpiry,   // without "expiresatutc"
    OldRefreshKey,  // "refreshexpiresutc" in place of "refreshexpiresatutc"
    Bare,       // the access token alone, as text
  };

  static constexpr const char* kHealth = "/api/health";
  static constexpr const char* kRegister = "/api/auth/register";
  static constexpr const char* kLogin = "/api/auth/login";
  static constexpr const char* kRefresh = "/api/auth/refresh";
  static constexpr const char* kDevice = "/api/device/register";
  static constexpr const char* kClients = "/api/clients";
  static constexpr const char* kTables = "/api/tables/";

  explicit FakeWebService(Transport transport = Plain);
  ~FakeWebService();
  FakeWebService(const FakeWebService&) = delete;
  FakeWebService& operator=(const FakeWebService&) = delete;

  // Listens on 127.0.0.1, on the given port or (0) on a free one.
  void Start(int port = 0);
  void Stop();
  bool Running() const;
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://...".
  std::string baseUrl() const;
  // The test CA's certificate file (TLS only).
  std::string caFile() const;

  // ---- accounts
  WebAccount AddAccount(const std::string& phone, const std::string& password, bool active = true);
  void SetAccountActive(const std::string& phone, bool active);
  std::vector<WebAccount> Accounts() const;

  // ---- tokens and devices
  void SetAccessLifetime(std::chrono::seconds s);
  void SetRefreshLifetime(std::chrono::seconds s);
  void SetDeviceKeyLifetime(std::chrono::seconds s);
  void SetTokenStyle(TokenStyle style);
  // Device replies as JSON (the default) or as plain text.
  void SetDeviceReplyJson(bool json);
  // Every token and key issued so far, in order (also the used ones).
  std::vector<std::string> IssuedAccessTokens() const;
  std::vector<std::string> IssuedRefreshTokens() const;
  std::vector<WebDevice> Devices() const;
  // Makes every access token issued so far expire now.
  void ExpireAccessTokens();

  // ---- clients
  WebClient AddClient(const std::string& fullName, const std::string& phone, const std::string& password);
  std::vector<WebClient> Clients() const;
  // Status of a successful client deletion: 200 (the default) or 204.
  void SetClientDeleteStatus(int status);

  // ---- uploaded rows
  std::vector<ordered_json> Rows(const std::string& table) const;
  // How many times a table was deleted.
  int Deletions(const std::string& table) const;
  void SetRows(const std::string& table, const std::vector<ordered_json>& rows);

  // ---- failing and waiting on demand
  // The next `times` requests of method and path (after `after` more went
  // through) get this answer instead of the service's; times -1: every one.
  void Fail(const std::string& method, const std::string& path, int status, const std::string& body,
            int times = 1, int after = 0, const std::string& contentType = "application/json; charset=utf-8");
  void ClearFailures();
  // A header added to every answer from now on.
  void SetReplyHeader(const std::string& name, const std::string& value);
  // Every request of method and path waits this long before it is answered.
  void SetDelay(const std::string& method, const std::string& path, std::chrono::milliseconds delay);
  // The next request of method and path waits, once it arrived, until Release.
  void Hold(const std::string& method, const std::string& path);
  // Whether a held request is waiting now.
  bool Holding() const;
  void Release();

  // ---- the log
  std::vector<WebRequest> Log() const;
  std::vector<WebRequest> Log(const std::string& method, const std::string& path) const;
  void ClearLog();
  // The problems of every logged request, one line each; empty when all passed.
  std::string AllProblems() const;

 private:
  struct Token {
    long long userId;
    std::chrono::system_clock::time_point expires;
    bool used = false;  // refresh tokens: one use each
  };
  struct Failure {
    std::string method, path, body, contentType;
    int status, times, after;
  };

  void Handle(WebRequest& req, int& status, std::string& reply, std::string& contentType);
  void CheckCommon(WebRequest& req);
  // The headers a path requires: Accept, Content-Type, bearer token, device
  // id and key on the uploads; the device id and no key on the users requests.
  void CheckPathHeaders(WebRequest& req);
  // The account behind a valid bearer token, or null (status set to 401).
  const WebAccount* Bearer(WebRequest& req, int& status, std::string& reply);
  // The device of the request's "X-Device-Token" (and "X-Api-Key" when
  // withKey); null with a 404 "Device not registered".
  const WebDevice* Device(WebRequest& req, long long userId, bool withKey, int& status, std::string& reply);
  std::string TokenReply(const WebAccount& a, std::string& contentType);
  WebAccount* FindAccount(const std::string& phone);
  WebAccount* FindAccount(long long userId);

  Transport transport_;
  struct TlsFiles;
  std::unique_ptr<TlsFiles> tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::vector<WebRequest> log_;
  std::vector<WebAccount> accounts_;
  std::map<std::string, Token> access_, refresh_;
  std::vector<std::string> accessOrder_, refreshOrder_;
  std::vector<WebDevice> devices_;
  std::vector<WebClient> clients_;
  std::map<std::string, std::vector<ordered_json>> rows_;
  std::map<std::string, int> deletions_;
  std::deque<Failure> failures_;
  std::map<std::string, std::chrono::milliseconds> delays_;
  std::string hold_;  // "METHOD path" of the request to hold; empty: none
  bool holding_ = false, released_ = false;
  std::condition_variable holdCv_;
  std::map<std::string, std::string> replyHeaders_;
  std::chrono::seconds accessLife_{3600}, refreshLife_{30 * 24 * 3600}, deviceLife_{365 * 24 * 3600};
  TokenStyle style_ = TokenStyle::Full;
  bool deviceJson_ = true;
  int clientDeleteStatus_ = 200;
  long long nextUser_ = 1, nextClient_ = 1, counter_ = 0;
};

// "2025-01-31T12:00:00Z"
std::string IsoUtc(std::chrono::system_clock::time_point t);

}  // namespace webtest
