// The proxy of marketpeer: CONNECT tunnels (the real-time connection) and
// plain HTTP requests in absolute form (the queries), each with Basic
// authentication when a proxy user is set. Only loopback targets are
// served.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hvcomm/Packets.h"
#include "marketpeer.h"

namespace marketpeer {
namespace {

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
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Serve(int client) {
  std::string head;
  char chunk[4096];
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
    value.erase(0, value.find_first_not_of(' '));
    if (name == "proxy-authorization") auth = value;
    else if (name == "content-length") contentLength = static_cast<size_t>(std::atol(value.c_str()));
    if (name.rfind("proxy-", 0) != 0 && name != "connection") forward.push_back(lines[i]);
  }
  Switches sw;
  {
    std::lock_guard lock(peer().mutex);
    sw = peer().sw;
  }
  bool demands = !sw.proxyUser.empty();
  bool allowed = !sw.proxyRefuse &&
                 (!demands || auth == "Basic " + hvcomm::packets::Base64(sw.proxyUser + ":" + sw.proxyPassword));
  std::string authText = auth.empty() ? "none" : allowed ? "ok" : "bad";
  if (!allowed) {
    Say("PROXY " + method + " " + target + " auth=" + authText + " 407");
    Answer(client,
           "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"marketpeer\"\r\n"
           "Content-Length: 0\r\n\r\n",
           sw.proxyPieces);
    ::close(client);
    return;
  }
  if (method == "CONNECT") {
    int server = ConnectLoopback(target);
    Say("PROXY CONNECT " + target + " auth=" + authText + (server >= 0 ? " 200" : " 502"));
    if (server < 0) {
      Answer(client, "HTTP/1.0 502 Bad Gateway\r\n\r\n", false);
      ::close(client);
      return;
    }
    Answer(client, "HTTP/1.0 200 Connection established\r\n\r\n", sw.proxyPieces);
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
  Say("PROXY " + method + " " + target + " auth=" + authText + (server >= 0 ? "" : " 502"));
  if (server < 0) {
    Answer(client, "HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", false);
    ::close(client);
    return;
  }
  while (rest.size() < contentLength) {
    ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    rest.append(chunk, static_cast<size_t>(n));
  }
  std::string out = method + " " + path + " HTTP/1.0\r\n";
  for (const std::string& h : forward) out += h + "\r\n";
  out += "Connection: close\r\n\r\n" + rest;
  SendAll(server, out.data(), out.size());
  for (;;) {
    ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
    if (n <= 0 || !SendAll(client, chunk, static_cast<size_t>(n))) break;
  }
  ::close(server);
  ::close(client);
}

}  // namespace

int StartProxy() { return ServeLoopback(Serve); }

}  // namespace marketpeer
