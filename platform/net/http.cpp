/*
 * Performs one blocking HTTP request per call through a libcurl easy handle, and supplies two
 * helpers that work on URL text alone. HttpTransfer sets the handle up from the request, then runs
 * it directly, or through a polled multi handle when the caller passes a cancel flag. During the
 * run libcurl calls back to store the answer's bytes in the response and, if configured, to extend
 * the TLS trust store. Apart from the one-time libcurl initialisation, each transfer keeps its
 * state in locals, so no connection or cookie carries over to the next.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::net {
namespace {

void GlobalInit() {
  // libcurl's global setup must run once before handles are made; call_once also makes concurrent
  // first callers wait until it has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  size_t limit;
};

// Keeps at most `limit` bytes but reports the whole chunk as consumed, because libcurl fails a
// transfer whose callback returns less. With limit 10, 8 bytes held and 5 arriving, 2 are appended
// and 5 returned; the rest of the answer is read and dropped without an error.
size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  size_t room = sink->limit - std::min(sink->limit, sink->body->size());
  sink->body->append(data, std::min(n, room));
  return n;
}

// The transfer on a multi handle that looks at `cancel` between waits of
// at most 100 ms, so a silent server cannot hold the caller past that.
CURLcode CancellablePerform(CURL* curl, const std::atomic<bool>& cancel) {
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, curl);
  // This value stands when the loop ends through `cancel`, and HttpTransfer relies on it to report
  // a cancelled request as not sent. A flag set beforehand means nothing is ever performed.
  CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (!cancel.load()) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      rc = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0) {
      int queued = 0;
      // With nothing running, the transfer's own result is found only in the message queue, and it
      // must be copied out before the handle is removed.
      CURLMsg* message = curl_multi_info_read(multi, &queued);
      rc = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  // Detach before destroying the multi handle; the easy handle stays the caller's, who still
  // queries its status.
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return rc;
}

// Adds the authorities of the PEM file QN_EXTRA_CA_FILE names to the
// connection's trust store, beside the system's. A file that cannot be
// read adds nothing, so its servers stay untrusted.
CURLcode AddExtraAuthorities(CURL*, void* sslContext, void*) {
  const char* path = std::getenv("QN_EXTRA_CA_FILE");
  if (!path || !*path) return CURLE_OK;
  FILE* file = std::fopen(path, "rb");
  if (!file) return CURLE_OK;
  // The store belongs to the SSL context and must not be freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // Reading stops at the end of the file or at the first block that does not parse; certificates
  // added before that remain.
  while (X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);
    // The store holds its own reference, so this releases only ours.
    X509_free(cert);
  }
  std::fclose(file);
  return CURLE_OK;
}

}  // namespace

HttpResponse HttpTransfer(const HttpRequest& request) {
  GlobalInit();
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "curl_easy_init failed";
    return response;
  }
  // libcurl writes here while the handle lives; starting empty lets the end of the function tell
  // whether there is a detailed message.
  char errorText[CURL_ERROR_SIZE] = {};
  Sink sink{&response.body, request.maxBody};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which matters in a multithreaded process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const char* extra = std::getenv("QN_EXTRA_CA_FILE");
  if (extra && *extra) curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AddExtraAuthorities);
  if (!request.agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
  if (request.http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  if (request.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  if (request.connectTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this data, so the request must outlive the transfer; the explicit size
    // lets the body contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // A name with no value removes that header, so libcurl does not pause a larger POST waiting for
  // "100 Continue".
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  std::string proxy;
  if (!request.proxy.host.empty()) {
    proxy = request.proxy.host + ":" + request.proxy.port;
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    // An empty list overrides the environment's exceptions, so an explicit proxy serves every
    // host, loopback included.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!request.proxy.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
  } else {
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  }
  CURLcode rc = request.cancel ? CancellablePerform(curl, *request.cancel) : curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  // A transfer that fails after the status line, such as a timeout in the body, has both `sent`
  // and `error` set.
  response.sent = status != 0 && rc != CURLE_ABORTED_BY_CALLBACK;
  if (rc != CURLE_OK) response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
  // The handle only points at this list, so it is freed once the transfer is over.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

bool IsValidURL(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0) return false;
  for (size_t i = 0; i < scheme; ++i) {
    char c = url[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                                                             c == '-' || c == '.'));
    if (!ok) return false;
  }
  size_t host = scheme + 3;
  if (host >= url.size() || url[host] == '/' || url[host] == ':') return false;
  // Unsigned bytes keep UTF-8 text above 0x7F from comparing as negative and being refused as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

std::string UrlEncodeValue(const std::string& value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then low: byte 0xE9 gives "%E9" and a space "%20". The unsigned type
      // keeps both indexes within 0 to 15.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace platform::net
