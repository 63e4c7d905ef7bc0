#pragma once
// Requests in the cross-process wire format, written by hand so that tests
// can act as a peer that misbehaves: a header that announces more than it
// sends, a connection that stays idle, a request whose reply is read later.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win.h"

namespace rawwire {

struct Header {
  uint32_t magic, op;
  uint64_t hwnd;
  uint32_t msg, length;
  uint64_t wParam;
  int64_t lParam;
  uint64_t dwData;
};
static_assert(sizeof(Header) == 48);

constexpr uint32_t kMagic = 0x31574E51;
constexpr uint32_t kIsWindow = 1;
constexpr uint32_t kSend = 4;

// The listening socket of process pid in the runtime folder.
inline std::string SocketOf(pid_t pid) { return platform::WinRuntimeFolder() + "/p" + std::to_string(pid) + ".sock"; }

// A connected socket, or -1.
inline int Connect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline bool SendHeader(int fd, const Header& h) {
  return ::send(fd, &h, sizeof h, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof h);
}

inline bool SendIsWindow(int fd, HWND h) {
  return SendHeader(fd, Header{kMagic, kIsWindow, reinterpret_cast<uintptr_t>(h), 0, 0, 0, 0, 0});
}

// 1 when the 16-byte reply came within timeoutMs, 0 when the listener hung
// up or nothing came.
inline int ReadReply(int fd, int timeoutMs) {
  char reply[16];
  size_t got = 0;
  while (got < sizeof reply) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return 0;
    ssize_t n = ::recv(fd, reply + got, sizeof reply - got, 0);
    if (n <= 0) return 0;
    got += static_cast<size_t>(n);
  }
  return 1;
}

// An IsWindow request sent over the socket at path: 1 when answered, 0 when
// the listener hung up, -1 without a connection.
inline int RawIsWindow(const std::string& path, HWND h) {
  int fd = Connect(path);
  if (fd < 0) return -1;
  int answered = SendIsWindow(fd, h) ? ReadReply(fd, 60000) : 0;
  ::close(fd);
  return answered;
}

}  // namespace rawwire
