#include "TaxHttp.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace tax {

namespace {

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct CurlFree { void operator()(CURL* c) const { curl_easy_cleanup(c); } };
struct SlistFree { void operator()(curl_slist* l) const { curl_slist_free_all(l); } };

// Called once a connection (its TLS handshake done) is made or reused, just
// before a request is written on it: from here on the request may have left.
int RequestLeaving(void* user, char*, char*, int, int) {
  *static_cast<bool*>(user) = true;
  return CURL_PREREQFUNC_OK;
}

// Everything before the transfer fails with nothing sent.
void Check(CURLcode code) {
  if (code != CURLE_OK) throw HttpNotSent(std::string("HTTP client: ") + curl_easy_strerror(code));
}

}  // namespace

std::string HttpPost(const HttpRequest& request, const TaxOptions& options) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  if (options.base_url.empty()) throw HttpNotSent("the tax API address (base_url) is not set");
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw HttpNotSent("HTTP client: cannot start");
  CURL* c = curl.get();

  const std::string url = options.base_url + request.path;
  std::unique_ptr<curl_slist, SlistFree> headers;
  auto add = [&headers](const std::string& line) {
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) throw HttpNotSent("HTTP client: out of memory");
    headers.release();
    headers.reset(next);
  };
  add("Content-Type: application/json; charset=utf-8");
  if (!request.accept.empty()) add("Accept: " + request.accept);
  for (const auto& [name, value] : request.headers) add(name + ": " + value);
  add("Expect:");

  std::string reply;
  char errorText[CURL_ERROR_SIZE] = {0};
  Check(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
  Check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https"));
  Check(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  Check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L));
  Check(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L));
  Check(curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL)));
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  Check(curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
  if (!options.ca_file.empty()) Check(curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str()));
  Check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  Check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms));
  Check(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.connect_timeout_ms + request.readTimeoutMs));
  Check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
  Check(curl_easy_setopt(c, CURLOPT_POST, 1L));
  Check(curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data()));
  Check(curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
  if (!request.userAgent.empty()) Check(curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str()));
  Check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect));
  Check(curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply));
  Check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText));
  // The error codes alone cannot say whether the request left: a time-out is
  // the same code in the connect and in the wait for the reply, and a
  // redirect's second connection may fail after the first one carried it.
  bool leaving = false;
  Check(curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, RequestLeaving));
  Check(curl_easy_setopt(c, CURLOPT_PREREQDATA, &leaving));

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    const std::string text = std::string("HTTP client: ") + (errorText[0] ? errorText : curl_easy_strerror(rc));
    if (!leaving) throw HttpNotSent(text);
    throw std::runtime_error(text);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300) throw HttpProtocolError(status, std::move(reply));
  return reply;
}

}  // namespace tax
