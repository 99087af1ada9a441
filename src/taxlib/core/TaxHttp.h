#pragma once
// HTTPS POST over libcurl: certificates verified, TLS 1.2 or later, https only.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TaxOptions.h"

namespace tax {

struct HttpRequest {
  std::string path;    // appended to the base URL
  std::string body;    // UTF-8 JSON
  std::string accept;  // empty: the client's default
  std::vector<std::pair<std::string, std::string>> headers;
  long readTimeoutMs = 30000;
  std::string userAgent;
};

// The server answered with an HTTP error status.
class HttpProtocolError : public std::runtime_error {
 public:
  HttpProtocolError(long status, std::string body)
      : std::runtime_error("HTTP " + std::to_string(status)), status_(status), body_(std::move(body)) {}
  long status() const { return status_; }
  const std::string& body() const { return body_; }

 private:
  long status_;
  std::string body_;
};

// No connection could be made (the name not resolved, the connection refused,
// the TLS handshake failed): nothing of the request left this computer.
class HttpNotSent : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Posts and returns the reply body. Throws HttpProtocolError for a status of 300 or
// more (after redirects), HttpNotSent when the request never left, and
// std::runtime_error when it may have left and no whole reply came back (a
// time-out, a broken connection).
std::string HttpPost(const HttpRequest& request, const TaxOptions& options);

}  // namespace tax
