#include "FakeTaxAuthority.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace taxtest {

namespace {

// Milliseconds since the Unix epoch by the system clock, so the value can jump if the clock is
// set.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Changes ASCII letters only, independent of the locale; other bytes, such as those of UTF-8 text,
// pass through as they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Cuts every byte up to and including the space from both ends. The cast to unsigned keeps UTF-8
// bytes, which would be negative as plain char and be cut too. A text of blanks gives an empty
// string.
std::string TrimText(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Sets ok to false for an odd length or a character outside 0-9 and a-f, and the text returned is
// then not usable. An empty input is valid and gives an empty result. Example: "a7" gives 10 * 16
// + 7 = 167, one byte.
std::string HexDecode(const std::string& hex, bool& ok) {
  ok = hex.size() % 2 == 0;
  std::string out;
  for (size_t i = 0; ok && i < hex.size(); i += 2) {
    auto nib = [&ok](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      ok = false;  // the library sends lower case only
      return 0;
    };
    const int hi = nib(hex[i]);
    const int lo = nib(hex[i + 1]);
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Gives two lower-case digits per random byte, so RandomHex(16) is 32 characters long; a byte 0xa7
// becomes "a" and then "7".
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : raw) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The caller owns the key and must free it with EVP_PKEY_free; null means the PEM text could not
// be read. The BIO reads straight from pem without a copy, so it is freed before the function
// returns.
EVP_PKEY* ReadPrivate(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return key;
}

// Same ownership and null result as ReadPrivate. It expects a PEM public key, not a certificate.
EVP_PKEY* ReadPublic(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return key;
}

// Base64 body of the PEM public key, on one line, the way the service sends it.
std::string PemBody(const std::string& pem) {
  std::string out;
  std::string line;
  for (size_t i = 0; i <= pem.size(); ++i) {
    // The loop runs one step past the end, so a last line without a newline is still added.
    if (i == pem.size() || pem[i] == '\n') {
      // Lines that start with dashes are the BEGIN and END markers and are left out.
      if (!line.empty() && line.rfind("-----", 0) != 0) out += line;
      line.clear();
    } else if (pem[i] != '\r') {
      line += pem[i];
    }
  }
  return out;
}

// RSA-OAEP with SHA-256 both as the digest and inside MGF1; OpenSSL would otherwise take SHA-1,
// and a sender using SHA-256 could not be decrypted. Callers must look at ok, since the returned
// text means nothing without it.
std::string OaepDecrypt(const std::string& privatePem, const std::string& cipher, bool& ok) {
  ok = false;
  EVP_PKEY* key = ReadPrivate(privatePem);
  if (!key) return {};
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  std::string out;
  size_t len = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
  if (EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) == 1 &&
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) == 1 && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) == 1 &&
      EVP_PKEY_decrypt(ctx, nullptr, &len, in, cipher.size()) == 1) {
    // The first decrypt call, with a null buffer, only reports an upper bound for the size. The
    // second one writes the text and sets len to its real length, hence the second resize.
    out.resize(len);
    if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, in, cipher.size()) == 1) {
      out.resize(len);
      ok = true;
    }
  }
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  // OpenSSL keeps errors in a queue per thread. A failed decryption is an expected outcome here,
  // and its entries must not surface in a later, unrelated call on the same thread, such as the
  // server's TLS work.
  ERR_clear_error();
  return out;
}

// AES-256-GCM with the 16-byte tag at the end of data: 40 bytes are 24 of cipher text and 16 of
// tag. A key that is not 32 bytes, or data shorter than a tag, fails at once.
std::string GcmDecrypt(const std::string& key, const std::string& iv, const std::string& data, bool& ok) {
  ok = false;
  if (key.size() != 32 || data.size() < 16) return {};
  const std::string cipher = data.substr(0, data.size() - 16);
  std::string tag = data.substr(data.size() - 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(cipher.size() + 16, '\0');
  int len = 0, total = 0;
  // The order matters: the cipher is chosen first, then the IV length, and only then are key and
  // IV given. GCM assumes 12 bytes unless told otherwise, while Enqueue expects an IV of 16.
  if (EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) == 1) {
    total = len;
    // The tag is compared in the final step, so ok turns true only here. If it does not match, out
    // still holds the decrypted bytes, and the caller has to discard them.
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1) {
      total += len;
      ok = true;
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(total));
  return out;
}

// Sort key of a normal-form key: symbols, then digits, then letters without case.
std::string SortKey(const std::string& key) {
  std::string out;
  for (unsigned char c : key) {
    if (c >= '0' && c <= '9') {
      out += '\x02';
      out += static_cast<char>(c);
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out += '\x03';
      out += static_cast<char>(std::tolower(c));
    } else {
      out += '\x01';
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Compares names and order, since ordered_json keeps members in the order they were sent; the
// right members in another order are a problem too. A value that is not an object counts as having
// no members.
void CheckKeys(LoggedRequest& log, const ordered_json& obj, const std::vector<std::string>& expected,
               const std::string& what) {
  std::vector<std::string> got;
  if (obj.is_object())
    for (const auto& [k, v] : obj.items()) got.push_back(k);
  if (got != expected) {
    std::string g;
    for (const auto& k : got) g += k + ",";
    log.problems.push_back(what + " has the members " + g);
  }
}

// Expected order of the packet members for every request except the fiscal one, which lists the
// same nine names in its own order.
const std::vector<std::string> kPacketKeys = {"uid",      "packetType",   "retry", "data",         "encryptionKeyId",
                                              "symmetricKey", "iv", "fiscalId", "dataSignature"};

}  // namespace

// Returns an empty string for empty or malformed input, so a caller cannot tell the two apart.
std::string Base64Decode(const std::string& text) {
  if (text.empty()) return {};
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  size_t len = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as zero bytes, so each "=" at the end takes one off. "TQ=="
  // decodes to 3 bytes, less 2, leaving the single byte "M".
  if (text.size() >= 1 && text[text.size() - 1] == '=') --len;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --len;
  out.resize(len);
  return out;
}

// Checks an RSA signature over the SHA-256 digest of text. An empty signature, an unreadable key
// and a mismatch all give false, with no way to tell them apart.
bool VerifyRs256(const std::string& publicKeyPem, const std::string& text, const std::string& base64Signature) {
  if (base64Signature.empty()) return false;
  EVP_PKEY* key = ReadPublic(publicKeyPem);
  if (!key) return false;
  const std::string sig = Base64Decode(base64Signature);
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  const bool ok = EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                  EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                   reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
  EVP_MD_CTX_free(md);
  EVP_PKEY_free(key);
  ERR_clear_error();
  return ok;
}

// Builds the text that the data signature covers: each member of the header, body rows and
// payments becomes a path with its JSON value, the paths are sorted by SortKey, and only the
// values are joined. The result must match the client's form byte for byte, or the signature check
// in Enqueue fails.
std::string FakeNormalize(const ordered_json& invoice) {
  std::vector<std::pair<std::string, std::string>> entries;  // key, JSON text of the value
  if (invoice.contains("header") && invoice["header"].is_object())
    for (const auto& [k, v] : invoice["header"].items()) entries.emplace_back("header." + k, v.dump());
  for (const char* list : {"body", "payments"}) {
    if (!invoice.contains(list) || !invoice[list].is_array()) continue;
    int n = 0;
    for (const auto& element : invoice[list]) {
      for (const auto& [k, v] : element.items())
        entries.emplace_back(std::string(list) + "[" + std::to_string(n) + "]." + k, v.dump());
      ++n;
    }
  }
  // Added whether or not the invoice has such a member. By its name it sorts after the body
  // entries and before the header, and its null value counts as empty.
  entries.emplace_back("extension", "null");
  // Names that differ only in case have equal sort keys; the stable sort leaves them in the order
  // they were sent.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return SortKey(a.first) < SortKey(b.first); });
  std::vector<std::string> values;
  for (const auto& [k, v] : entries) {
    std::string bare;
    // Works on the JSON text, so null and the empty string both become empty, while the string
    // "null" keeps its four letters. All quotes are dropped, and numbers stay as dump wrote them.
    if (v != "null" && v != "\"\"")
      for (char c : v)
        if (c != '"') bare += c;
    values.push_back(bare);
  }
  // Values joined by "#", an empty value written as "#".
  std::string out;
  // The separator is added after an empty value as well: the values a, empty, b give "a###b", and
  // a followed by a final empty value gives "a##".
  for (size_t i = 0; i < values.size(); ++i) {
    out += values[i].empty() ? "#" : values[i];
    if (i + 1 < values.size()) out += "#";
  }
  return out;
}

// Computes the tax id Enqueue expects: the fiscal id, the day in 5 hex digits, the serial in 10,
// and a Verhoeff check digit. For time 1700000000000 the day is 19675, written 04CDB, and serial
// 255 is written 00000000FF.
std::string FakeTaxId(const std::string& fiscalId, long long serial, long long timeMs) {
  static const int d[10][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5},
                                {2, 3, 4, 0, 1, 7, 8, 9, 5, 6}, {3, 4, 0, 1, 2, 8, 9, 5, 6, 7},
                                {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
                                {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3},
                                {8, 7, 6, 5, 9, 3, 2, 1, 0, 4}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
  static const int p[8][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4},
                               {5, 8, 0, 3, 7, 9, 6, 1, 4, 2}, {8, 9, 1, 6, 0, 4, 3, 5, 2, 7},
                               {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
                               {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};
  static const int inv[10] = {0, 4, 3, 2, 1, 5, 6, 7, 8, 9};
  // Whole days since the epoch, counted in UTC; the time of day is dropped, so two invoices of one
  // day differ by their serial only.
  const long long day = timeMs / 86400000LL;
  std::string digits;
  // The check digit works on decimal digits alone, so any other character is replaced by its
  // character code: "A" adds "65".
  for (unsigned char c : fiscalId) digits += (c >= '0' && c <= '9') ? std::string(1, static_cast<char>(c)) : std::to_string(c);
  char buf[64];
  // The check digit is computed over decimal forms padded with zeros, not over the hex in the id:
  // day 19675 and serial 255 add "019675" and "000000000255".
  std::snprintf(buf, sizeof buf, "%06lld%012lld", day, serial);
  digits += buf;
  int c = 0;
  const std::string walk = digits + "0";
  // Goes from right to left, starting at the appended 0 that holds the place of the check digit.
  // For the digits "236" c takes the values 0, 3, 1, 2, and inv[2] gives the check digit 3.
  for (size_t i = 0; i < walk.size(); ++i) c = d[c][p[i % 8][walk[walk.size() - 1 - i] - '0']];
  char hex[64];
  // The masks keep 20 and 40 bits, so the two fields cannot grow past 5 and 10 digits.
  std::snprintf(hex, sizeof hex, "%05llX%010llX", day & 0xFFFFF, serial & 0xFFFFFFFFFFLL);
  return fiscalId + hex + std::to_string(inv[c]);
}

FakeTaxAuthority::FakeTaxAuthority(const std::string& dir) : ca_(MakeTestCa(dir)), oaep_(MakeRsaKeyPair()) {}

FakeTaxAuthority::~FakeTaxAuthority() { Stop(); }

// Port 0 or below lets the system choose one; the result is kept in port_, which Reopen uses
// again. Stop runs first, so calling Start on a running server restarts it. Throws if the
// certificate cannot be loaded or the port cannot be bound.
void FakeTaxAuthority::Start(int port) {
  Stop();
  server_ = std::make_unique<httplib::SSLServer>(ca_.certFile.c_str(), ca_.keyFile.c_str());
  if (!server_->is_valid()) throw std::runtime_error("the fake tax authority cannot load its certificate");
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    std::map<std::string, std::string> headers;
    // Names are lowered because HTTP header names ignore case and the checks look them up in lower
    // case. If a header is repeated, the last one wins.
    for (const auto& [k, v] : req.headers) headers[Lower(k)] = v;
    // Waits before Handle, so a held request is neither logged nor acted on until it is released,
    // and it does not hold mutex_ while it waits.
    WaitIfHeld(req.path);
    int status = 200;
    std::string reply;
    Afterwards then;
    Handle(req.path, headers, req.body, status, reply, then);
    {
      // closed before the reply goes out, so the client's next connection finds it closed
      std::lock_guard<std::mutex> lock(refuseMutex_);
      if (refusePending_ && req.path == refuseAfter_) {
        refusePending_ = false;
        BeginRefusing(refuseHow_);
      }
    }
    // By now the request is logged and its effects are in place, and no lock is held, so other
    // requests go on during the delay.
    if (then.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(then.delayMs));
    res.status = status;
    if (!then.location.empty()) res.set_header("Location", then.location);
    if (!then.cut) {
      res.set_content(reply, "application/json; charset=utf-8");
      return;
    }
    // the headers and half the reply go out, then the connection closes
    auto text = std::make_shared<std::string>(std::move(reply));
    // The provider runs after this handler has returned, so the text is shared rather than
    // referenced. The full length is announced but only half is written, 50 bytes of 101;
    // returning false then ends the connection, and the client sees a broken reply.
    res.set_content_provider(text->size(), "application/json; charset=utf-8",
                             [text](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(text->data(), text->size() / 2);
                               return false;
                             });
  };
  // Matches any path, so a POST to an unknown one also reaches Handle and is logged as a problem.
  server_->Post(R"(/.*)", handler);
  // a reply's headers and body go out at once, not after the client's delayed acknowledgement
  server_->set_tcp_nodelay(true);
  port_ = port > 0 ? (server_->bind_to_port("127.0.0.1", port) ? port : -1) : server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake tax authority cannot bind a port");
  // Start returns only when the server is running, so a test may connect right away.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// May be called at any time, also before Start or twice. Holds are lifted first: the listening
// thread waits for its running handlers, and one stuck in WaitIfHeld would block the join forever.
void FakeTaxAuthority::Stop() {
  StopHolding();
  bool stopped = false;
  {
    // The state is copied under the lock and the join happens outside it, because a handler still
    // finishing needs refuseMutex_ and would otherwise deadlock with the join.
    std::lock_guard<std::mutex> lock(refuseMutex_);
    refusePending_ = false;
    stopped = refusing_;
  }
  // a refusal stopped it already: its listening thread ends by itself
  if (server_ && !stopped) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  // Comes last and frees the port from the socket that drops handshakes, so that Start can bind
  // the same port again.
  StopRefusing();
}

// With an empty path the refusal begins at once. Otherwise it is armed for one use: the next
// request to that path is handled and still gets its reply, and connections after it are turned
// away. Arming again replaces the earlier setting.
void FakeTaxAuthority::RefuseConnections(Refusal how, const std::string& after) {
  std::lock_guard<std::mutex> lock(refuseMutex_);
  if (after.empty()) {
    BeginRefusing(how);
    return;
  }
  refusePending_ = true;
  refuseAfter_ = after;
  refuseHow_ = how;
}

// Keeps the port, so a client set up with the old address finds the server again. Since Start
// calls Stop, refusals and holds end here, while the log, packets and tokens remain.
void FakeTaxAuthority::Reopen() { Start(port_); }

// The caller must hold refuseMutex_. Does nothing if a refusal is already on or no server exists.
void FakeTaxAuthority::BeginRefusing(Refusal how) {
  if (refusing_ || !server_) return;
  refusing_ = true;
  // The thread is not joined here but in Stop: this may run inside a handler, and the listening
  // thread waits for its handlers to end.
  server_->stop();
  // In the other case nothing listens on the port any more, and the system itself refuses the
  // connection. For a dropped handshake a plain socket takes over the port, so the TCP connection
  // succeeds and the TLS handshake fails.
  if (how != Refusal::DroppedHandshake) return;
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  // the port's connections still open were made under the server's own option
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 16) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    if (s >= 0) ::close(s);
    throw std::runtime_error(std::string("the fake tax authority cannot listen to drop handshakes: ") +
                             std::strerror(error));
  }
  dropSocket_ = s;
  dropThread_ = std::thread([s] {
    for (;;) {
      // Blocks until a client connects; the shutdown in StopRefusing makes it fail, which is how
      // the thread ends.
      const int c = ::accept(s, nullptr, nullptr);
      if (c < 0) return;
      ::close(c);
    }
  });
}

// Shutdown wakes the thread, the join waits for it, and only then is the descriptor closed; closed
// earlier, its number could be reused while the thread still accepts on it. Joining under
// refuseMutex_ is possible because that thread takes no lock.
void FakeTaxAuthority::StopRefusing() {
  std::lock_guard<std::mutex> lock(refuseMutex_);
  if (dropSocket_ >= 0) {
    ::shutdown(dropSocket_, SHUT_RDWR);
    if (dropThread_.joinable()) dropThread_.join();
    ::close(dropSocket_);
    dropSocket_ = -1;
  }
  refusing_ = false;
}

// Only one path is held at a time. Requests already waiting on an earlier path stay blocked until
// the next release.
void FakeTaxAuthority::Hold(const std::string& path) {
  std::lock_guard<std::mutex> lock(holdMutex_);
  heldPath_ = path;
  arrivals_ = 0;
}

// Lets go the requests waiting now, but the path stays held, so later arrivals wait for the next
// Release. StopHolding ends the hold as well.
void FakeTaxAuthority::Release() {
  std::lock_guard<std::mutex> lock(holdMutex_);
  ++releases_;
  holdChanged_.notify_all();
}

void FakeTaxAuthority::StopHolding() {
  std::lock_guard<std::mutex> lock(holdMutex_);
  heldPath_.clear();
  ++releases_;
  holdChanged_.notify_all();
}

// Requests blocked at this moment. Each one counts itself out when its thread wakes, so the number
// may still be above zero just after Release.
int FakeTaxAuthority::Waiting() const {
  std::lock_guard<std::mutex> lock(holdMutex_);
  return waiting_;
}

// All requests that were held since the last call to Hold, including those released since.
int FakeTaxAuthority::HeldArrivals() const {
  std::lock_guard<std::mutex> lock(holdMutex_);
  return arrivals_;
}

void FakeTaxAuthority::WaitIfHeld(const std::string& path) {
  std::unique_lock<std::mutex> lock(holdMutex_);
  if (heldPath_.empty() || path != heldPath_) return;
  // Waiting for the counter to change, rather than for a flag, ignores spurious wake-ups and needs
  // no reset. A request that arrives at 3 goes on at 4, and one that arrives afterwards reads 4
  // and waits for 5.
  const long long seen = releases_;
  ++waiting_;
  ++arrivals_;
  holdChanged_.wait(lock, [&] { return releases_ != seen; });
  --waiting_;
}

// Lookups use the trimmed id, so it must be registered without blanks around it. Registering again
// replaces the key.
void FakeTaxAuthority::RegisterTaxpayer(const std::string& fiscalId, const std::string& publicKeyPem) {
  std::lock_guard<std::mutex> lock(mutex_);
  publicKeys_[fiscalId] = publicKeyPem;
}

// Queues a failure for one request to the path, after the given number has passed: with after = 2
// the first two are handled as usual and the third fails. Several failures run in order, and a
// later one starts counting only when the one before it has been used.
void FakeTaxAuthority::FailNext(const std::string& path, int status, const std::string& body, int after) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[path].push_back({status, body, after});
}

// Unlike FailNext, the request takes full effect, for example a packet is taken in, and only the
// reply is replaced. This gives the case where the client cannot know that its request succeeded.
// A status of 0 would leave the reply as it was.
void FakeTaxAuthority::HandleThenFail(const std::string& path, int status, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  Afterwards then;
  then.status = status;
  then.body = body;
  afterwards_[path].push_back(then);
}

// The request takes effect but the client gets half of the reply. Entries made by the HandleThen
// methods share one queue per path, and each request uses up one.
void FakeTaxAuthority::HandleThenCut(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Afterwards then;
  then.cut = true;
  afterwards_[path].push_back(then);
}

void FakeTaxAuthority::HandleThenDelay(const std::string& path, int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  Afterwards then;
  then.delayMs = ms;
  afterwards_[path].push_back(then);
}

// Status 307 tells the client to repeat the same method and body at the new location. The request
// has already taken effect here.
void FakeTaxAuthority::HandleThenRedirect(const std::string& path, const std::string& location) {
  std::lock_guard<std::mutex> lock(mutex_);
  Afterwards then;
  then.status = 307;
  then.location = location;
  afterwards_[path].push_back(then);
}

// Calls add up: two calls before the next packet count for two packets.
void FakeTaxAuthority::LoseNextPacket() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++packetsToLose_;
}

// Drops faults that were queued but not used, and keeps the log and the packets, which Forget
// clears too.
void FakeTaxAuthority::ForgetFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_.clear();
  afterwards_.clear();
  packetsToLose_ = 0;
}

// Returns to a fresh state between tests but keeps registered keys, taxpayer names, the fiscal
// answer and issued tokens, so a client that has already logged in can go on. A hold or refusal
// also stays in force, being guarded by other locks.
void FakeTaxAuthority::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
  packets_.clear();
  acceptedOrder_.clear();
  unknownWhileQueued_.clear();
  objections_.clear();
  failures_.clear();
  afterwards_.clear();
  packetsToLose_ = 0;
  queueing_ = false;
  queuedAnswer_ = "NOT_FOUND";
  enforceRules_ = false;
  inquiryStatus_ = "SUCCESS";
  inquiryErrors_ = ordered_json::array();
}

// Copies the packets under the lock and leaves out the lost ones.
std::vector<HeldPacket> FakeTaxAuthority::Packets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HeldPacket> out;
  for (const auto& p : packets_)
    if (p.state != PacketState::Lost) out.push_back({p.uid, p.taxid, p.referenceNumber, p.status});
  return out;
}

void FakeTaxAuthority::SetInquiryAnswer(const std::string& status, const ordered_json& errors) {
  std::lock_guard<std::mutex> lock(mutex_);
  inquiryStatus_ = status;
  inquiryErrors_ = errors;
}

// Stays in effect until set again; Forget does not reset it.
void FakeTaxAuthority::SetFiscalAnswer(const std::string& fiscalStatus, const std::string& economicCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  fiscalStatus_ = fiscalStatus;
  economicCode_ = economicCode;
}

// Returns a copy, so a test can read it while the server thread goes on adding requests.
std::vector<LoggedRequest> FakeTaxAuthority::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

// Given the log's size from an earlier moment, returns just what came after it. A start at or past
// the end gives an empty list.
std::vector<LoggedRequest> FakeTaxAuthority::LogFrom(size_t first) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return first < log_.size() ? std::vector<LoggedRequest>(log_.begin() + static_cast<std::ptrdiff_t>(first), log_.end())
                             : std::vector<LoggedRequest>();
}

std::vector<LoggedRequest> FakeTaxAuthority::Log(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LoggedRequest> out;
  for (const auto& l : log_)
    if (l.path == path) out.push_back(l);
  return out;
}

void FakeTaxAuthority::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

// One line per problem, each with its path. An empty text means that no request still in the log
// was objected to; a request answered by FailNext is not checked and adds nothing.
std::string FakeTaxAuthority::AllProblems() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const auto& l : log_)
    for (const auto& p : l.problems) out += l.path + ": " + p + "\n";
  return out;
}

// Holds mutex_ from start to end, so requests are processed one at a time. The methods it calls
// rely on that lock and must not take it again, as the mutex is not recursive.
void FakeTaxAuthority::Handle(const std::string& path, const std::map<std::string, std::string>& headers,
                              const std::string& body, int& status, std::string& reply, Afterwards& then) {
  std::lock_guard<std::mutex> lock(mutex_);
  LoggedRequest log;
  log.path = path;
  log.headers = headers;
  log.body = body;

  auto failures = failures_.find(path);
  if (failures != failures_.end() && !failures->second.empty() && failures->second.front().after > 0) {
    // Only the first entry in the queue counts down, and this request is then handled normally.
    --failures->second.front().after;
  } else if (failures != failures_.end() && !failures->second.empty()) {
    status = failures->second.front().status;
    reply = failures->second.front().body;
    failures->second.pop_front();
    // Returns before any check or effect. Entries in afterwards_ are not used up and wait for the
    // next request that is really handled.
    log.replyStatus = status;
    log.reply = reply;
    log_.push_back(std::move(log));
    return;
  }

  ordered_json answer;
  try {
    auto header = [&headers](const char* name) {
      auto it = headers.find(name);
      return it == headers.end() ? std::string() : it->second;
    };
    const std::string contentType = Lower(header("content-type"));
    if (contentType.find("application/json") == std::string::npos || contentType.find("charset=utf-8") == std::string::npos)
      log.problems.push_back("Content-Type is " + header("content-type"));
    // An unknown path counts as signed too, so it may gather header problems on top of the one for
    // its path.
    const bool isSigned = path != kServerInfo && path != kEconomic;
    if (isSigned) {
      if (header("accept") != "application/json") log.problems.push_back("Accept is " + header("accept"));
      if (header("timestamp").empty() || header("requesttraceid") != header("timestamp"))
        log.problems.push_back("requestTraceId and timestamp differ or are missing");
    }
    // Malformed JSON, a missing member or a wrong type throws from here on, also inside the
    // methods called below. The handler for exceptions turns that into a problem, so the client
    // gets a 400 and the test can read the cause in the log.
    const ordered_json req = ordered_json::parse(body);
    if (path == kServerInfo) {
      CheckKeys(log, req, {"time", "packet"}, "the request");
      CheckKeys(log, req.value("packet", ordered_json()), kPacketKeys, "the packet");
      answer = ServerInformation();
    } else if (path == kToken) {
      answer = Token(log, req);
    } else if (path == kEnqueue) {
      answer = Enqueue(log, req);
    } else if (path == kByUid || path == kByRef) {
      answer = Inquiry(log, req, path == kByUid);
    } else if (path == kFiscal) {
      answer = Fiscal(log, req);
    } else if (path == kEconomic) {
      CheckKeys(log, req, {"time", "packet"}, "the request");
      CheckKeys(log, req.value("packet", ordered_json()), kPacketKeys, "the packet");
      if (header("accept") != "*/*") log.problems.push_back("Accept is " + header("accept"));
      const std::string code = req.at("packet").at("data").at("economicCode").get<std::string>();
      answer = Economic(code);
    } else {
      log.problems.push_back("unknown path");
    }
  } catch (const std::exception& e) {
    log.problems.push_back(std::string("unreadable request: ") + e.what());
  }
  // A single problem is enough to discard the answer. The reply then lists every problem as an
  // error of its own, and AllProblems shows the same texts.
  if (log.problems.empty()) {
    status = 200;
    reply = answer.dump();
  } else {
    status = 400;
    ordered_json errors = ordered_json::array();
    for (const auto& p : log.problems) errors.push_back({{"code", "FAKE"}, {"message", p}});
    reply = ordered_json{{"timestamp", NowMs()}, {"errors", errors}}.dump();
  }
  // Looked up after the answer is built, so the log records the replaced status and body that the
  // client is really sent. For a cut reply it holds the full text, as the cutting happens later.
  auto after = afterwards_.find(path);
  if (after != afterwards_.end() && !after->second.empty()) {
    then = after->second.front();
    after->second.pop_front();
    if (then.status) {
      status = then.status;
      reply = then.body;
    }
  }
  log.replyStatus = status;
  log.reply = reply;
  log_.push_back(std::move(log));
}

void FakeTaxAuthority::SetTaxpayerName(const std::string& id, const std::string& nameTrade) {
  std::lock_guard<std::mutex> lock(mutex_);
  taxpayerNames_[id] = nameTrade;
}

// As the service answers: status 200 also for an id it does not know.
ordered_json FakeTaxAuthority::Economic(const std::string& id) {
  ordered_json result = {{"uid", nullptr}};
  auto it = taxpayerNames_.find(id);
  if (it == taxpayerNames_.end()) {
    result["packetType"] = "ERROR";
    // The data is a list of errors here, but an object when the id is known.
    result["data"] = ordered_json::array({{{"code", "010"}, {"msg", kUnknownTaxpayerMessage}, {"errorCode", "010"}}});
  } else {
    result["packetType"] = "GET_ECONOMIC_CODE_INFORMATION";
    result["data"] = {{"economicCode", id},       {"nameTrade", it->second},  {"taxpayerStatus", "ACTIVE"},
                      {"taxpayerType", "LEGAL"},   {"postalcodeTaxpayer", "1511111111"},
                      {"addressTaxpayer", "تهران"}};
  }
  result["encryptionKeyId"] = nullptr;
  result["symmetricKey"] = nullptr;
  result["iv"] = nullptr;
  return {{"signature", nullptr}, {"signatureKeyId", nullptr}, {"timestamp", NowMs()}, {"result", result}};
}

ordered_json FakeTaxAuthority::ServerInformation() {
  // Sends the public half of the pair whose private half Enqueue decrypts with. Clients return the
  // id in encryptionKeyId, where Enqueue compares it with keyId_.
  ordered_json key = {{"key", PemBody(oaep_.publicPem)}, {"id", keyId_}, {"algorithm", "RSA"}, {"purpose", 1}};
  return {{"signature", nullptr},
          {"signatureKeyId", nullptr},
          {"timestamp", NowMs()},
          {"result",
           {{"uid", nullptr},
            {"packetType", "GET_SERVER_INFORMATION"},
            {"data", {{"serverTime", NowMs()}, {"publicKeys", ordered_json::array({key})}}}}}};
}

// Records a problem instead of throwing, so the caller goes on and one request can show several
// faults. The id is trimmed for the lookup only, while signText must already be complete.
void FakeTaxAuthority::VerifySignature(LoggedRequest& log, const std::string& fiscalId, const std::string& signText,
                                       const std::string& signature) {
  auto it = publicKeys_.find(TrimText(fiscalId));
  if (it == publicKeys_.end()) {
    log.problems.push_back("no key is registered for the fiscal id '" + fiscalId + "'");
    return;
  }
  if (!VerifyRs256(it->second, signText, signature)) {
    // Cut to 120 characters, because the sign string of an invoice contains all of its encrypted
    // data.
    log.problems.push_back("the signature does not match the sign string " + signText.substr(0, 120));
    return;
  }
  log.signatureVerified = true;
}

// Returns the token, or an empty text after recording a problem. Callers continue with the empty
// text, so their signature check normally fails as well and is listed beside the first cause.
std::string FakeTaxAuthority::BearerToken(LoggedRequest& log) {
  const std::string auth = log.headers.count("authorization") ? log.headers["authorization"] : "";
  if (auth.rfind("Bearer ", 0) != 0 || !tokens_.count(auth.substr(7))) {
    log.problems.push_back("Authorization does not carry a token of ours: '" + auth + "'");
    return {};
  }
  return auth.substr(7);
}

ordered_json FakeTaxAuthority::Token(LoggedRequest& log, const ordered_json& req) {
  CheckKeys(log, req, {"time", "packet", "signature"}, "the request");
  const ordered_json& packet = req.at("packet");
  CheckKeys(log, packet, kPacketKeys, "the packet");
  if (req.at("time") != 1) log.problems.push_back("time is not 1");
  if (packet.at("packetType") != "GET_TOKEN") log.problems.push_back("wrong packet type");
  const std::string username = packet.at("data").at("username").get<std::string>();
  const std::string T = log.headers["timestamp"];
  const std::string F = TrimText(username);
  // The timestamp stands twice because it also serves as the trace id; Handle has already checked
  // that the two headers are equal.
  VerifySignature(log, F, F + "#########GET_TOKEN#" + T + "#false###" + T + "##", req.at("signature").get<std::string>());
  const std::string token = "tok-" + RandomHex(16);
  // BearerToken accepts exactly the tokens stored here, and they are kept when the server
  // restarts.
  tokens_[token] = F;
  return {{"timestamp", NowMs()}, {"result", {{"data", {{"token", token}, {"expiresIn", 21600000}}}}}};
}

// Undoes the client's steps in reverse: signature, key, encryption, mask, then the signature over
// the invoice and its tax id. The packet is admitted only if no problem was recorded on the way.
ordered_json FakeTaxAuthority::Enqueue(LoggedRequest& log, const ordered_json& req) {
  CheckKeys(log, req, {"packets", "signature"}, "the request");
  const std::string K = BearerToken(log);
  const ordered_json& packet = req.at("packets").at(0);
  CheckKeys(log, packet, kPacketKeys, "the packet");
  if (req.at("packets").size() != 1) log.problems.push_back("more than one packet");
  if (packet.at("packetType") != "INVOICE.V01") log.problems.push_back("wrong packet type");
  if (packet.at("retry") != false) log.problems.push_back("retry is not false");
  if (packet.at("encryptionKeyId") != keyId_) log.problems.push_back("unknown encryption key id");
  const std::string T = log.headers["timestamp"];
  const std::string data = packet.at("data").get<std::string>();
  const std::string dataSignature = packet.at("dataSignature").get<std::string>();
  const std::string symmetricKey = packet.at("symmetricKey").get<std::string>();
  const std::string ivHex = packet.at("iv").get<std::string>();
  const std::string uid = packet.at("uid").get<std::string>();
  const std::string Fr = packet.at("fiscalId").get<std::string>();
  const std::string F = TrimText(Fr);
  // Uses our own key id, not the one from the packet, so a packet naming another id fails both
  // here and in the check above.
  const std::string signText = K + "#" + data + "#" + dataSignature + "#" + keyId_ + "#" + F + "#" + ivHex +
                               "#INVOICE.V01#false#" + symmetricKey + "#" + uid + "#" + T + "#" + T;
  VerifySignature(log, F, signText, req.at("signature").get<std::string>());
  if (uid.size() != 36) log.problems.push_back("the uid is not a GUID text");

  bool ok = false;
  // What was encrypted is the key as hex text, not its bytes: 64 characters decrypt to text that
  // HexDecode turns into 32 bytes.
  log.symmetricKeyHex = OaepDecrypt(oaep_.privatePem, Base64Decode(symmetricKey), ok);
  bool hexOk = false;
  const std::string key = HexDecode(log.symmetricKeyHex, hexOk);
  if (!ok || !hexOk || key.size() != 32) {
    log.problems.push_back("the symmetric key does not decrypt to 64 hex digits");
    // The null result is never sent: the recorded problem makes Handle answer 400. Without a key
    // the remaining steps have nothing to work on.
    return {};
  }
  const std::string iv = HexDecode(ivHex, hexOk);
  if (!hexOk || iv.size() != 16) log.problems.push_back("the iv is not 32 hex digits");
  const std::string masked = GcmDecrypt(key, iv, Base64Decode(data), ok);
  if (!ok) {
    log.problems.push_back("the data does not decrypt");
    return {};
  }
  std::string plain = masked;
  // The invoice was also masked with the same 32-byte key, repeated along the text: byte 33 uses
  // key[33 % 32], that is key[1]. Applying XOR again removes the mask.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(plain[i] ^ key[i % key.size()]);
  log.invoice = ordered_json::parse(plain);
  log.normalized = FakeNormalize(log.invoice);
  auto keyIt = publicKeys_.find(F);
  log.dataSignatureVerified = keyIt != publicKeys_.end() && VerifyRs256(keyIt->second, log.normalized, dataSignature);
  if (!log.dataSignatureVerified) log.problems.push_back("the data signature does not match the invoice");

  const ordered_json& header = log.invoice.at("header");
  log.taxid = header.at("taxid").get<std::string>();
  const std::string inno = header.at("inno").get<std::string>();
  const long long indatim = header.at("indatim").get<long long>();
  long long serial = 0;
  // Exactly ten characters of 0-9 and A-F are read as hex, anything else as decimal. "00000000FF"
  // gives 255, and "0000000010" gives 16, not 10. A text that is no number makes stoll throw,
  // which Handle reports.
  const bool hexSerial = inno.size() == 10 && inno.find_first_not_of("0123456789ABCDEF") == std::string::npos;
  serial = std::stoll(inno, nullptr, hexSerial ? 16 : 10);
  if (log.taxid != FakeTaxId(F, serial, indatim))
    log.problems.push_back("the tax id " + log.taxid + " does not match " + FakeTaxId(F, serial, indatim));
  if (!log.problems.empty()) return {};

  log.uid = uid;
  // Forget does not reset the counter, so a number is not given out twice by one object.
  log.referenceNumber = "ref-" + std::to_string(++counter_) + "-" + RandomHex(4);
  Admit(uid, log.taxid, log.referenceNumber, F, log.invoice);
  return {{"timestamp", NowMs()},
          {"result", ordered_json::array({{{"uid", uid},
                                           {"referenceNumber", log.referenceNumber},
                                           {"errorCode", nullptr},
                                           {"errorDetail", nullptr}}})}};
}

// Serves both kinds of inquiry, which differ in their data and sign string. An unknown packet is
// not an error: the answer has status 200 with NOT_FOUND in the item.
ordered_json FakeTaxAuthority::Inquiry(LoggedRequest& log, const ordered_json& req, bool byUid) {
  CheckKeys(log, req, {"packet", "signature"}, "the request");
  const std::string K = BearerToken(log);
  const ordered_json& packet = req.at("packet");
  CheckKeys(log, packet, kPacketKeys, "the packet");
  if (!packet.at("retry").is_null()) log.problems.push_back("retry is not null");
  const std::string T = log.headers["timestamp"];
  const std::string F = TrimText(packet.at("fiscalId").get<std::string>());
  std::string ref, signText;
  // Points into packets_, which is not changed while Handle holds mutex_.
  const PacketRecord* found = nullptr;
  if (byUid) {
    if (packet.at("packetType") != "INQUIRY_BY_UID") log.problems.push_back("wrong packet type");
    const ordered_json& item = packet.at("data").at(0);
    const std::string uid = item.at("uid").get<std::string>();
    const std::string Fr = item.at("fiscalId").get<std::string>();
    signText = K + "#" + Fr + "#" + uid + "#####" + F + "###INQUIRY_BY_UID#" + T + "#####" + T + "##";
    // a uid sent again names its latest packet; a taxpayer finds only its own
    for (const auto& p : packets_)
      if (KnownToInquiries(p) && p.uid == uid && p.fiscalId == F) found = &p;
    ref = found ? found->referenceNumber : "";
  } else {
    if (packet.at("packetType") != "INQUIRY_BY_REFERENCE_NUMBER") log.problems.push_back("wrong packet type");
    // Only the first reference number is read and answered.
    ref = packet.at("data").at("referenceNumber").at(0).get<std::string>();
    signText = K + "#" + ref + "#####" + F + "###INQUIRY_BY_REFERENCE_NUMBER#" + T + "#####" + T + "##";
    for (const auto& p : packets_)
      if (KnownToInquiries(p) && p.referenceNumber == ref && p.fiscalId == F) found = &p;
  }
  VerifySignature(log, F, signText, req.at("signature").get<std::string>());
  // When nothing is found, an inquiry by reference still echoes the number asked for, while one by
  // uid returns both fields empty.
  ordered_json item = {{"referenceNumber", ref},
                       {"uid", found ? found->uid : ""},
                       {"status", found ? found->status : "NOT_FOUND"},
                       {"data",
                        {{"error", found ? found->errors : ordered_json::array()},
                         {"warning", ordered_json::array()},
                         {"success", found && found->status == "SUCCESS"}}},
                       {"packetType", "receive_invoice_confirm"},
                       {"fiscalId", F}};
  return {{"signature", nullptr},
          {"timestamp", NowMs()},
          {"result", {{"uid", nullptr}, {"packetType", "INQUIRY_RESULT"}, {"data", ordered_json::array({item})}}}};
}

ordered_json FakeTaxAuthority::Fiscal(LoggedRequest& log, const ordered_json& req) {
  CheckKeys(log, req, {"packet", "signature"}, "the request");
  const std::string K = BearerToken(log);
  const ordered_json& packet = req.at("packet");
  CheckKeys(log, packet,
            {"data", "dataSignature", "encryptionKeyId", "iv", "fiscalId", "packetType", "retry", "symmetricKey", "uid"},
            "the packet");
  const std::string T = log.headers["timestamp"];
  const std::string fiscalId = packet.at("fiscalId").get<std::string>();
  // The id goes into the sign string as sent, with any blanks; VerifySignature trims it only to
  // find the key.
  VerifySignature(log, fiscalId,
                  K + "#######" + fiscalId + "###GET_FISCAL_INFORMATION#" + T + "#####" + T + "##",
                  req.at("signature").get<std::string>());
  return {{"timestamp", NowMs()},
          {"result",
           {{"data",
             {{"fiscalStatus", fiscalStatus_}, {"economicCode", economicCode_}, {"nameTrade", "فروشگاه نمونه"}}}}}};
}

}  // namespace taxtest
