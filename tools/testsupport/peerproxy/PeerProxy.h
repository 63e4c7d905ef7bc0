#pragma once
// The loopback HTTP proxy of the test servers: CONNECT tunnels and plain
// requests in absolute form, each with Basic authentication when a proxy
// user is set. Only loopback targets are served. Every request is told to
// the caller as one line:
//   "PROXY <method> <target> auth=<none|ok|bad> <status>"
// ("PROXY <method> <target> auth=<...>" for a plain request passed on).
#include <cstddef>
#include <functional>
#include <string>

namespace peerproxy {

struct Settings {
  std::string user;      // non-empty: the proxy demands these
  std::string password;
  bool refuse = false;   // every request is answered 407
  bool pieces = false;   // the answer comes in three pieces
  bool silent = false;   // requests are read and never answered
};

// Starts the proxy on 127.0.0.1 at a run-time port, each client on a
// thread of its own; `settings` is asked anew for every request. Returns
// the port, or -1.
int Start(std::function<Settings()> settings, std::function<void(const std::string&)> say);

// Sends all `n` bytes to the socket, as many sends as it takes; false when
// the peer is gone.
bool SendAll(int fd, const char* data, size_t n);

// Standard Base64 without line breaks.
std::string Base64(const std::string& bytes);

}  // namespace peerproxy
