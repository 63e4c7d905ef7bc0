#pragma once
// HTTP transfers on libcurl, in place of the Internet client library.
//
// One call makes one request and reads the whole answer. The URL's scheme,
// host and port are used as given (port 80 or 443 when the URL has none;
// "https" is fetched over TLS). Only http and https are accepted, also
// after redirects, which are not followed. Without an explicit proxy the
// environment's proxy settings apply, except for loopback hosts.
//
// Server certificates are checked against the system's authorities; the
// PEM file named by the environment variable QN_EXTRA_CA_FILE, when set,
// adds the authorities it holds (the loopback test servers' own).
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace platform::net {

struct HttpProxy {
  std::string host;  // empty: no explicit proxy
  std::string port;
  std::string user;
  std::string password;
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent with POST, also when empty
  long timeoutMs = 0;                // whole transfer; 0 for none
  long connectTimeoutMs = 0;         // 0 for libcurl's default
  HttpProxy proxy;
  std::string agent;     // the User-Agent text; empty for none
  bool http10 = false;   // speak HTTP/1.0 instead of libcurl's default
  size_t maxBody = static_cast<size_t>(-1);  // bytes kept of the answer
  // When given: setting it from another thread ends the transfer within
  // about a tenth of a second, whatever the server does; the answer then
  // counts as failed.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  bool sent = false;  // a status line came back
  long status = 0;    // the HTTP status, 0 when none came
  std::string body;   // every byte of the answer, NUL bytes included
  std::string error;  // libcurl's text when the transfer failed
};

HttpResponse HttpTransfer(const HttpRequest& request);

// A syntactic check: scheme, "://", a host, and no blank or control
// character anywhere.
bool IsValidURL(const std::string& url);

// Percent-encodes every byte outside the unreserved set (RFC 3986).
std::string UrlEncodeValue(const std::string& value);

}  // namespace platform::net
