/*
 * Gives POSIX sockets the Winsock manner of reporting: errors as WSA numbers kept per thread, and
 * readiness as window messages. WSAAsyncSelect, Connect and Listen record a socket's state in a
 * shared map, and Arm turns that state into Qt socket notifiers. When a notifier fires, OnReadable
 * or OnWritable posts the event and disarms it, and the matching Recv, Accept or would-block Send
 * arms it again. The notifiers need a running Qt event loop on the thread that arms the socket.
 */
#include "platform/wsk.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Successful calls mostly leave the old value in place, while a successful Recv sets it to 0. It
// is therefore meaningful only right after a call that reported failure.
thread_local int t_lastError = 0;

int Fail(int wsaError) {
  t_lastError = wsaError;
  return SOCKET_ERROR;
}
// Must run directly after the failing call, before anything else can change errno.
int FailErrno() { return Fail(WsaErrorFromErrno(errno)); }

// What WSAAsyncSelect set up for one socket, and where its events stand.
struct Selection {
  HWND hwnd = nullptr;
  UINT message = 0;
  long events = 0;
  bool connecting = false;  // FD_CONNECT still to come
  bool listening = false;
  bool closed = false;      // FD_CLOSE (or a failed FD_CONNECT) was posted
  bool readArmed = true;    // the next FD_READ / FD_ACCEPT may be posted
  bool writeWanted = false; // FD_WRITE to be posted when the socket can take data
  std::unique_ptr<QSocketNotifier> reader;
  std::unique_ptr<QSocketNotifier> writer;
};

// Guards the map and not the fields of a Selection. Find hands out a shared pointer, so a handler
// that is still running keeps its Selection alive even if CloseSocket erases the entry meanwhile.
std::mutex g_mutex;
std::map<SOCKET, std::shared_ptr<Selection>> g_sockets;

std::shared_ptr<Selection> Find(SOCKET s) {
  std::lock_guard lock(g_mutex);
  auto it = g_sockets.find(s);
  return it == g_sockets.end() ? nullptr : it->second;
}

std::shared_ptr<Selection> FindOrAdd(SOCKET s) {
  std::lock_guard lock(g_mutex);
  auto& slot = g_sockets[s];
  if (!slot) slot = std::make_shared<Selection>();
  return slot;
}

void Post(SOCKET s, const Selection& sel, long event, int error) {
  if (!sel.hwnd) return;
  // The message carries the socket in WPARAM, and in LPARAM the event in the low word and the
  // error in the high word.
  PostMessage(sel.hwnd, sel.message, static_cast<WPARAM>(s),
              WSAMAKESELECTREPLY(static_cast<WORD>(event), static_cast<WORD>(error)));
}

void Arm(SOCKET s, Selection& sel);

void OnReadable(SOCKET s) {
  std::shared_ptr<Selection> sel = Find(s);
  if (!sel || !sel->hwnd) return;
  // The notifier keeps firing as long as data is unread. Disarming it first limits the window to
  // one message until it calls Recv or Accept.
  sel->readArmed = false;
  if (sel->listening) {
    if (sel->events & FD_ACCEPT) Post(s, *sel, FD_ACCEPT, 0);
    Arm(s, *sel);
    return;
  }
  // Peek to tell data from the peer's close without taking any byte.
  char c;
  ssize_t n = ::recv(s, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    if (sel->events & FD_READ) Post(s, *sel, FD_READ, 0);
  } else if (n < 0 && errno == ENOTCONN) {
    // Selected before its connect (a socket created with every event):
    // nothing to read until the connect is made, which arms reading again.
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    // Zero bytes mean an orderly close and post error 0; a reset posts WSAECONNRESET. With closed
    // set, Arm keeps both notifiers off, so FD_CLOSE is not repeated.
    int error = n == 0 ? 0 : WsaErrorFromErrno(errno);
    sel->closed = true;
    if (sel->events & FD_CLOSE) Post(s, *sel, FD_CLOSE, error);
  } else {
    // A wake-up with nothing to read posts no event, so no Recv would follow to arm reading again;
    // it has to stay armed here.
    sel->readArmed = true;
  }
  Arm(s, *sel);
}

void OnWritable(SOCKET s) {
  std::shared_ptr<Selection> sel = Find(s);
  if (!sel || !sel->hwnd) return;
  // A connecting socket becomes writable when the attempt has ended, well or badly, and SO_ERROR
  // tells which.
  if (sel->connecting) {
    sel->connecting = false;
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error) {
      sel->closed = true;
      if (sel->events & FD_CONNECT) Post(s, *sel, FD_CONNECT, WsaErrorFromErrno(error));
    } else {
      // FD_CONNECT goes first, so the window learns of the connection before it is invited to
      // write.
      if (sel->events & FD_CONNECT) Post(s, *sel, FD_CONNECT, 0);
      if (sel->events & FD_WRITE) Post(s, *sel, FD_WRITE, 0);
      // A read wake-up before the connect may have disarmed reading, and without this the first
      // data would go unreported.
      sel->readArmed = true;
    }
  } else {
    // A socket with buffer room is writable all the time, so the wish is dropped after one
    // FD_WRITE until a Send would block again.
    sel->writeWanted = false;
    if (sel->events & FD_WRITE) Post(s, *sel, FD_WRITE, 0);
  }
  Arm(s, *sel);
}

// Switches the notifiers to what the socket may report next.
void Arm(SOCKET s, Selection& sel) {
  // While connecting, only writability is watched; after a close, nothing is. A selection without
  // a window or without events switches both notifiers off.
  bool active = sel.hwnd && sel.events;
  bool wantRead = active && !sel.connecting && !sel.closed && sel.readArmed;
  bool wantWrite = active && !sel.closed && (sel.connecting || sel.writeWanted);
  if (wantRead && !sel.reader) {
    sel.reader = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Read);
    // The handler captures the socket number and looks the Selection up anew, so it finds nothing
    // after CloseSocket, and the notifier does not keep its own owner alive.
    QObject::connect(sel.reader.get(), &QSocketNotifier::activated, [s] { OnReadable(s); });
  }
  if (wantWrite && !sel.writer) {
    sel.writer = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Write);
    QObject::connect(sel.writer.get(), &QSocketNotifier::activated, [s] { OnWritable(s); });
  }
  // Notifiers are switched and not destroyed, because Arm also runs inside their own activated
  // signal. Qt allows the switching only on the notifier's own thread, so calls for one selected
  // socket belong on that thread.
  if (sel.reader) sel.reader->setEnabled(wantRead);
  if (sel.writer) sel.writer->setEnabled(wantWrite);
}

void Rearm(SOCKET s, bool read, bool write) {
  // Uses Find and not FindOrAdd: a socket that was never selected, connected or put to listening
  // here gets no entry just by sending or receiving.
  std::shared_ptr<Selection> sel = Find(s);
  if (!sel) return;
  if (read) sel->readArmed = true;
  if (write) sel->writeWanted = true;
  Arm(s, *sel);
}

// Errors of the attempt itself, which Connect reports as an event when a window is selected.
// Others, such as EISCONN, go straight back to the caller.
bool IsConnectRefusal(int err) {
  return err == ECONNREFUSED || err == ENETUNREACH || err == EHOSTUNREACH || err == ETIMEDOUT ||
         err == ECONNRESET || err == ENETDOWN;
}

}  // namespace

int WsaErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // An errno without a row of its own becomes WSAEINVAL, so an unknown error is never taken for
    // success.
    default: return WSAEINVAL;
  }
}

int WsaErrorFromGai(int gaiError) {
  switch (gaiError) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    // Here errno holds the real cause, so this function must be called before anything else can
    // overwrite it.
    case EAI_SYSTEM: return WsaErrorFromErrno(errno);
    default: return WSANO_RECOVERY;
  }
}

int WSAStartup(WORD version, WSADATA* data) {
  if (!data) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  // The requested version is echoed back, and no version is refused.
  data->wVersion = version;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "POSIX sockets");
  std::strcpy(data->szSystemStatus, "Running");
  return 0;
}

int WSACleanup() { return 0; }
int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, long events) {
  if (s < 0) return Fail(WSAENOTSOCK);
  std::shared_ptr<Selection> sel = FindOrAdd(s);
  // An event mask of 0 cancels the selection: with no window, Arm switches the notifiers off and
  // Post sends nothing.
  sel->hwnd = events ? hwnd : nullptr;
  sel->message = message;
  sel->events = events;
  sel->readArmed = true;
  // A connected socket can take data at once: FD_WRITE follows the selection.
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  // getpeername succeeds only on a connected socket, such as one that came from Accept. A
  // connecting socket is left out because OnWritable posts its FD_WRITE after FD_CONNECT.
  if (!sel->connecting && !sel->listening && (events & FD_WRITE) &&
      ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) == 0)
    sel->writeWanted = true;
  Arm(s, *sel);
  return 0;
}

namespace wsk {

SOCKET Socket(int family, int type, int protocol) {
  int s = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (s < 0) {
    FailErrno();
    return INVALID_SOCKET;
  }
  return s;
}

int Connect(SOCKET s, const sockaddr* address, socklen_t length) {
  int r = ::connect(s, address, length);
  int err = r == 0 ? 0 : errno;
  if (r == 0 || err == EINPROGRESS || err == EAGAIN) {
    // Reported as FD_CONNECT once the socket becomes writable.
    std::shared_ptr<Selection> sel = FindOrAdd(s);
    // A connect that succeeded at once takes the same path as a pending one, so callers handle a
    // single sequence. The state is stored even without a selection, so a WSAAsyncSelect made
    // while the connect is pending still gets FD_CONNECT. Clearing closed lets a socket try again
    // after a failure.
    sel->connecting = true;
    sel->closed = false;
    Arm(s, *sel);
    return Fail(WSAEWOULDBLOCK);
  }
  std::shared_ptr<Selection> sel = Find(s);
  if (IsConnectRefusal(err) && sel && sel->hwnd) {
    // A refusal the kernel knew at once still arrives as an event.
    sel->closed = true;
    if (sel->events & FD_CONNECT) Post(s, *sel, FD_CONNECT, WsaErrorFromErrno(err));
    Arm(s, *sel);
    return Fail(WSAEWOULDBLOCK);
  }
  return Fail(WsaErrorFromErrno(err));
}

int Bind(SOCKET s, const sockaddr* address, socklen_t length) {
  int one = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  return ::bind(s, address, length) == 0 ? 0 : FailErrno();
}

int Listen(SOCKET s, int backlog) {
  if (::listen(s, backlog) != 0) return FailErrno();
  std::shared_ptr<Selection> sel = FindOrAdd(s);
  // From here on readability means a waiting client and not data, so OnReadable posts FD_ACCEPT
  // and skips the peek. Reading is armed again because a wake-up before the listen may have used
  // it up.
  sel->listening = true;
  sel->readArmed = true;
  Arm(s, *sel);
  return 0;
}

SOCKET Accept(SOCKET s, sockaddr* address, socklen_t* length) {
  int c = ::accept4(s, address, length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // Saved because arming may make system calls that change errno. Arming happens even when accept
  // failed, so a later client is still announced.
  int err = errno;
  Rearm(s, true, false);
  if (c < 0) {
    Fail(WsaErrorFromErrno(err));
    return INVALID_SOCKET;
  }
  return c;
}

int Send(SOCKET s, const void* data, int length, int flags) {
  // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a signal that would
  // end the process.
  ssize_t n = ::send(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  int err = errno;
  // Only a send that would block asks for FD_WRITE. A short count does not, so a caller has to go
  // on sending until WSAEWOULDBLOCK before it waits for the event.
  if (err == EAGAIN || err == EWOULDBLOCK) Rearm(s, false, true);
  return Fail(WsaErrorFromErrno(err));
}

int Recv(SOCKET s, void* data, int length, int flags) {
  ssize_t n = ::recv(s, data, static_cast<size_t>(length), flags);
  int err = errno;
  // Arms after every receive, whatever its result. With 6 bytes waiting and 4 taken, the notifier
  // fires again for the other 2 and a second FD_READ is posted.
  Rearm(s, true, false);
  if (n >= 0) {
    t_lastError = 0;
    return static_cast<int>(n);
  }
  return Fail(WsaErrorFromErrno(err));
}

int Shutdown(SOCKET s, int how) { return ::shutdown(s, how) == 0 ? 0 : FailErrno(); }

int CloseSocket(SOCKET s) {
  {
    // The entry goes before the descriptor is closed, because the kernel may give the same number
    // to a new socket at once, and that one must not find the old state.
    std::lock_guard lock(g_mutex);
    g_sockets.erase(s);
  }
  return ::close(s) == 0 ? 0 : FailErrno();
}

int SetSockOpt(SOCKET s, int level, int name, const void* value, socklen_t length) {
  return ::setsockopt(s, level, name, value, length) == 0 ? 0 : FailErrno();
}

int GetPeerName(SOCKET s, sockaddr* address, socklen_t* length) {
  return ::getpeername(s, address, length) == 0 ? 0 : FailErrno();
}

int GetSockName(SOCKET s, sockaddr* address, socklen_t* length) {
  return ::getsockname(s, address, length) == 0 ? 0 : FailErrno();
}

int GetHostName(char* name, int length) {
  return ::gethostname(name, static_cast<size_t>(length)) == 0 ? 0 : FailErrno();
}

bool GetHostByName(const std::string& name, std::string* officialName, std::vector<in_addr>* addresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would list each address once per type. Asking for IPv4
  // alone is what makes the cast to sockaddr_in below valid.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  int r = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
  if (r != 0) {
    t_lastError = WsaErrorFromGai(r);
    return false;
  }
  // Both outputs are optional. Addresses are appended, so entries already in the vector stay.
  if (officialName) *officialName = list->ai_canonname ? list->ai_canonname : name;
  for (addrinfo* a = list; a; a = a->ai_next)
    if (addresses) addresses->push_back(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
  ::freeaddrinfo(list);
  return true;
}

bool GetHostByAddr(const in_addr& address, std::vector<std::string>* names) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr = address;
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail; otherwise the call would succeed and return
  // the address as text.
  int r = ::getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD);
  if (r != 0) {
    t_lastError = r == EAI_NONAME ? WSANO_DATA : WsaErrorFromGai(r);
    return false;
  }
  if (names) names->push_back(host);
  return true;
}

int GetServByName(const std::string& name) {
  servent result{};
  servent* found = nullptr;
  char buffer[1024];
  // An unknown service is no error for getservbyname_r, which then leaves found null, so both are
  // checked. The result 0 means not found, and the last error stays as it was.
  if (::getservbyname_r(name.c_str(), "tcp", &result, buffer, sizeof buffer, &found) != 0 || !found) return 0;
  // s_port is in network byte order: port 80 reads as 20480 on a little-endian machine until ntohs
  // swaps it.
  return ntohs(static_cast<uint16_t>(found->s_port));
}

}  // namespace wsk
