// The loopback HTTP proxy of the test servers (PeerProxy.h).
#include "peerproxy/PeerProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace peerproxy {

bool SendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // send may take only part of the data, so the loop moves on by what was accepted. MSG_NOSIGNAL
    // turns a closed peer into a failed call; without it SIGPIPE would end the whole test process.
    ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    data += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

namespace {

// Start fills both before its accept thread exists, and Serve calls them from the client threads
// with no lock. Two clients can be inside the same callback at once, so the functions handed in
// must cope with that.
std::function<Settings()> g_settings;
std::function<void(const std::string&)> g_say;

// The result has at least one element, even for empty text, so Serve can read element 0 unchecked.
// A separator at the end yields a last empty part: "a\nb\n" gives "a", "b" and "".
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

int ConnectLoopback(const std::string& hostPort) {
  size_t colon = hostPort.rfind(':');
  std::string host = hostPort.substr(0, colon);
  int port = colon == std::string::npos ? 80 : std::atoi(hostPort.c_str() + colon + 1);
  if (host != "127.0.0.1" && host != "localhost") return -1;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Copies both ways until one side closes.
void Relay(int a, int b) {
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char chunk[8192];
  for (;;) {
    if (::poll(fds, 2, -1) < 0) return;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR count as readable so that recv reports the end or the error. Skipping
      // them would make poll return at once, again and again.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
      // The end of either side stops both directions; Serve then closes the two sockets.
      if (n <= 0 || !SendAll(fds[1 - i].fd, chunk, static_cast<size_t>(n))) return;
    }
  }
}

void Answer(int fd, const std::string& text, bool inPieces) {
  if (!inPieces) {
    SendAll(fd, text.data(), text.size());
    return;
  }
  // Three pieces, each its own segment: the client must join them.
  size_t cuts[] = {0, std::min<size_t>(10, text.size()), std::max<size_t>(text.size(), 2) - 2, text.size()};
  for (int i = 0; i < 3; ++i) {
    SendAll(fd, text.data() + cuts[i], cuts[i + 1] - cuts[i]);
    // The pause, together with TCP_NODELAY set in Start, keeps the pieces from being merged on the
    // way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs on a thread of its own for one client and handles one request: read the head, check the
// credentials, then tunnel or forward. It owns the client socket, so each way out has to close it.
void Serve(int client) {
  std::string head;
  char chunk[4096];
  // One recv may bring part of the head or more than the head, so reading goes on until the blank
  // line shows up. The size limit ends a head that never finishes.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ::close(client);
      return;
    }
    head.append(chunk, static_cast<size_t>(n));
  }
  size_t end = head.find("\r\n\r\n");
  if (end == std::string::npos) {
    ::close(client);
    return;
  }
  // Bytes read past the blank line belong to the body or to the tunnel. They are saved before the
  // head is cut, and both paths below send them on first.
  std::string rest = head.substr(end + 4);
  head.resize(end + 2);
  std::vector<std::string> lines = Split(head, '\n');
  for (std::string& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  std::vector<std::string> request = Split(lines[0], ' ');
  std::string method = request[0], target = request.size() > 1 ? request[1] : "";
  std::string auth;
  std::vector<std::string> forward;
  size_t contentLength = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    size_t colon = lines[i].find(':');
    if (colon == std::string::npos) continue;
    std::string name = Lower(lines[i].substr(0, colon));
    std::string value = lines[i].substr(colon + 1);
    // With a value of blanks only, find_first_not_of gives npos and erase empties the string.
    value.erase(0, value.find_first_not_of(' '));
    if (name == "proxy-authorization") auth = value;
    else if (name == "content-length") contentLength = static_cast<size_t>(std::atol(value.c_str()));
    // Headers meant for the proxy itself stop here, the credentials among them. Connection is
    // dropped because the request built below carries its own.
    if (name.rfind("proxy-", 0) != 0 && name != "connection") forward.push_back(lines[i]);
  }
  // Taken once per request, so the checks below all see the same settings even if the test changes
  // them meanwhile.
  const Settings sw = g_settings();
  if (sw.silent) {
    // Keeps the client waiting until it gives up and closes.
    while (::recv(client, chunk, sizeof chunk, 0) > 0) {
    }
    ::close(client);
    return;
  }
  bool demands = !sw.user.empty();
  // A refusal wins over right credentials, which are then reported as "bad". When no user is set,
  // whatever credentials the client sends pass and are reported as "ok".
  bool allowed = !sw.refuse && (!demands || auth == "Basic " + Base64(sw.user + ":" + sw.password));
  std::string authText = auth.empty() ? "none" : allowed ? "ok" : "bad";
  if (!allowed) {
    // Reported before the answer goes out, so a test that has seen the answer can count on the
    // line having been told.
    g_say("PROXY " + method + " " + target + " auth=" + authText + " 407");
    Answer(client,
           "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"marketpeer\"\r\n"
           "Content-Length: 0\r\n\r\n",
           sw.pieces);
    ::close(client);
    return;
  }
  if (method == "CONNECT") {
    int server = ConnectLoopback(target);
    g_say("PROXY CONNECT " + target + " auth=" + authText + (server >= 0 ? " 200" : " 502"));
    if (server < 0) {
      Answer(client, "HTTP/1.0 502 Bad Gateway\r\n\r\n", false);
      ::close(client);
      return;
    }
    Answer(client, "HTTP/1.0 200 Connection established\r\n\r\n", sw.pieces);
    if (!rest.empty()) SendAll(server, rest.data(), rest.size());
    Relay(client, server);
    ::close(server);
    ::close(client);
    return;
  }
  // A plain request: "http://host:port/path" is sent on in origin form.
  std::string hostPort, path = "/";
  if (target.rfind("http://", 0) == 0) {
    size_t slash = target.find('/', 7);
    hostPort = target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    if (slash != std::string::npos) path = target.substr(slash);
  }
  int server = hostPort.empty() ? -1 : ConnectLoopback(hostPort);
  g_say("PROXY " + method + " " + target + " auth=" + authText + (server >= 0 ? "" : " 502"));
  if (server < 0) {
    Answer(client, "HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", false);
    ::close(client);
    return;
  }
  // Part of the body may already be in rest, so only the remainder is awaited. If the client stops
  // early, what came is sent on.
  while (rest.size() < contentLength) {
    ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    rest.append(chunk, static_cast<size_t>(n));
  }
  std::string out = method + " " + path + " HTTP/1.0\r\n";
  for (const std::string& h : forward) out += h + "\r\n";
  out += "Connection: close\r\n\r\n" + rest;
  SendAll(server, out.data(), out.size());
  // The answer is passed on unparsed; its end is the server closing the connection, which the
  // request asked for with "Connection: close".
  for (;;) {
    ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
    if (n <= 0 || !SendAll(client, chunk, static_cast<size_t>(n))) break;
  }
  ::close(server);
  ::close(client);
}

}  // namespace

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes become four characters of six bits each: "a:b" gives "YTpi". A short last group is
  // padded, so "a" alone gives "YQ==".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

int Start(std::function<Settings()> settings, std::function<void(const std::string&)> say) {
  g_settings = std::move(settings);
  g_say = std::move(say);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // sin_port is still zero here, so bind lets the system choose a free port and getsockname writes
  // it back into the address. Listening starts before Start returns, so a client may connect at
  // once.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  std::thread([fd] {
    for (;;) {
      int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      // Small writes leave immediately instead of being gathered, which Answer needs for its
      // separate pieces.
      int one = 1;
      ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread(Serve, c).detach();
    }
  }).detach();
  return ntohs(a.sin_port);
}

}  // namespace peerproxy
