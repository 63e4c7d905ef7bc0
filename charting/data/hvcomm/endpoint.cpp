/*
 * Runs a TCP connection on window messages: a hidden window receives the socket's events, and the
 * owner window is told of progress by posted notifications. Received bytes go into the block
 * manager's buffer; packets put into the memory manager's input queue raise DATAREADY and are
 * fetched with Read. Write queues a block and posts a write event, whose handler sends one block
 * at a time. CreateTargetWindow has to come before Connect or Listen, because socket events are
 * directed at that window. Failures are recorded with SetError and put into words by GetErrorText,
 * each class passing codes it does not know to its base.
 */
#include "hvcomm/Endpoint.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace NEndpoint {
namespace {

// Recorded with an error next to its line number; the three names tell apart the classes that
// report from here.
constexpr const char kEndpointFile[] = "hvcomm/endpoint.cpp";
constexpr const char kWskFile[] = "hvcomm/wskendpt.cpp";
constexpr const char kAsyncFile[] = "hvcomm/ASYNCWSK.cpp";
// FD_ACCEPT is missing because it concerns listening sockets, for which Listen makes its own
// selection.
constexpr long kAllEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;

bool ParseDotted(const char* text, in_addr* out) { return text && ::inet_pton(AF_INET, text, out) == 1; }

std::string Dotted(const in_addr& a) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

}  // namespace

// ---- Endpoint --------------------------------------------------------------

void Endpoint::SetError(int32_t code, int32_t line, const char* file) {
  errorCode = code;
  errorLine = line;
  errorFile = file;
}

// Returns true when the text fits whole and is specific to the error. "No error." has 9 characters
// and needs a size of 10 for the terminator; with size 5 the buffer gets "No e", the error becomes
// 3 and the result is false. An unspecific text that fits is still written, but turns the error
// code into 4, so asking a second time gives a different message.
bool Endpoint::WriteErrorText(const std::string& text, bool specific, char* buffer, int size) {
  if (!buffer || size <= 0) {
    SetError(3, __LINE__, kEndpointFile);
    return false;
  }
  if (static_cast<int>(text.size()) >= size) {
    std::memcpy(buffer, text.data(), static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
    SetError(3, __LINE__, kEndpointFile);
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  if (specific) return true;
  errorCode = 4;
  return false;
}

bool Endpoint::GetErrorText(char* buffer, int size) {
  switch (errorCode) {
    case 0: return WriteErrorText("No error.", true, buffer, size);
    case 1:
      return WriteErrorText("Something completely unexpected happened. Please call technical support.", true, buffer,
                            size);
    case 2: return WriteErrorText("Out of memory.", true, buffer, size);
    case 3:
      return WriteErrorText("A buffer was too small to hold all the data it needed to hold.", true, buffer, size);
    case 4: return WriteErrorText("No suitable error message could be generated. Sorry.", true, buffer, size);
    default:
      return WriteErrorText("Error #" + std::to_string(errorCode) + " has occurred.", false, buffer, size);
  }
}

// ---- WinsockStreamEndpoint -------------------------------------------------

WinsockStreamEndpoint::WinsockStreamEndpoint(SOCKET s) : socket(s) {
  // WSAStartup returns its error code directly, so it is not fetched with WSAGetLastError. A
  // library that settles on a version other than 1.1 counts as an error too.
  int r = WSAStartup(MAKEWORD(1, 1), &wsaData);
  if (r != 0)
    SetError(r, __LINE__, kWskFile);
  else if (wsaData.wVersion != MAKEWORD(1, 1))
    SetError(WSAVERNOTSUPPORTED, __LINE__, kWskFile);
}

WinsockStreamEndpoint::~WinsockStreamEndpoint() { WSACleanup(); }

// Looks for a fixed text first, then handles the remaining codes by range: below 5 they belong to
// Endpoint, up to 10000 they are internal numbers, above that they come from Winsock. The two
// numbered fallbacks pass false, so they leave the error code at 4.
bool WinsockStreamEndpoint::GetErrorText(char* buffer, int size) {
  const char* text = nullptr;
  switch (errorCode) {
    case 5: text = "Failed trying to resolve a host name to an address."; break;
    case 6:
      text = "Failed trying to find a hostname for a given IP address.  Check the reverse DNS database.";
      break;
    case 7: text = "A bad IP address was given."; break;
    case 8: text = "The acceptor was already connected to someone."; break;
    case 9:
      text =
          "The acceptor isn't of the right class.  You must use WinsockStreamEndpoint or one of its children.";
      break;
    case WSAEINVAL: text = "A parameter violation was detected in the program.  Please call technical support."; break;
    case WSAEWOULDBLOCK:
      text = "Winsock programming error: A call was made on a non-blocking socket that would block if allowed to "
             "continue.";
      break;
    case WSAEINPROGRESS:
      text = "The connection to the server was unexpectedly busy.  You should contact technical support.";
      break;
    case WSAEADDRNOTAVAIL:
      text = "The server appears to be down.  Please try again later, or contact your system administrator.";
      break;
    case WSAENETDOWN: text = "The network has failed.  Please contact your system administrator."; break;
    case WSAECONNABORTED: text = "The network connection was aborted."; break;
    case WSAECONNRESET:
      text = "The connection to the server has unexpectedly been closed.  Please contact your system administrator.";
      break;
    case WSAENOBUFS:
      text = "The system has run out of Winsock buffers.  You need to restart your computer to clear this problem.";
      break;
    case WSAETIMEDOUT:
      text = "The connection to the server timed out.  Try connecting again later; if that doesn't work, you may "
             "need to restart your computer.";
      break;
    case WSAECONNREFUSED:
      text = "The connection to the server was refused, possibly because the server is down.  Please contact your "
             "system administrator.";
      break;
    case WSAEHOSTUNREACH:
      text = "The host cannot be reached at the address specified.  This may indicate a bad server address.";
      break;
    case WSASYSNOTREADY:
      text = "The network is not ready.  Please try again later.  If that doesn't work, contact your system "
             "administrator.";
      break;
    case WSANOTINITIALISED:
      text = "Winsock was not initialized properly.  Ensure that your Winsock is compatible with version 1.1 of the "
             "Winsock specification.";
      break;
    case WSANO_DATA: text = "The database request turned up no data."; break;
    default: break;
  }
  if (text) return WriteErrorText(text, true, buffer, size);
  if (errorCode == WSAVERNOTSUPPORTED) {
    // The major version is in the low byte and the minor in the high byte: 0x0002 reads as "2.0".
    std::string t = "Version 1.1 of Winsock required, but version " + std::to_string(wsaData.wVersion & 0xFF) + "." +
                    std::to_string(wsaData.wVersion >> 8) + "was found.";
    return WriteErrorText(t, true, buffer, size);
  }
  if (errorCode < 5) return Endpoint::GetErrorText(buffer, size);
  std::string code = std::to_string(errorCode);
  if (errorCode <= 10000)
    return WriteErrorText("Internal WinsockStreamEndpoint error #" + code + " has occurred. Please call technical support.",
                          false, buffer, size);
  return WriteErrorText("Winsock error #" + code + " has occurred. Please call technical support.", false, buffer, size);
}

// A number wins over a name: "5001" gives 5001 without a lookup, while "http" converts to 0 and is
// looked up as a service. The result 0 means not found, with the error already set.
int WinsockStreamEndpoint::ResolveService(const char* service) {
  int port = service ? std::atoi(service) : 0;
  if (port != 0) return port;
  port = service ? wsk::GetServByName(service) : 0;
  if (port == 0) SetError(WSANO_DATA, __LINE__, kWskFile);
  return port;
}

bool WinsockStreamEndpoint::Connect(const char* service, const char* host) {
  int port = ResolveService(service);
  return port != 0 && Connect(port, host);
}

bool WinsockStreamEndpoint::Connect(const char* service, int port, const char* host) {
  // The port is the fallback when the service cannot be resolved or its connection attempt fails
  // at once. A success on the second try does not clear the error recorded by the first, so
  // errorCode says something just after a false result.
  return Connect(service, host) || Connect(port, host);
}

bool WinsockStreamEndpoint::Listen(const char* service, const char* addressText) {
  int port = ResolveService(service);
  return port != 0 && Listen(port, addressText);
}

bool WinsockStreamEndpoint::Listen(const char* service, int port, const char* addressText) {
  return Listen(service, addressText) || Listen(port, addressText);
}

bool WinsockStreamEndpoint::LookupHostName(const char* ip, std::list<std::string>& names) {
  in_addr a{};
  if (!ParseDotted(ip, &a)) {
    SetError(7, __LINE__, kWskFile);
    return false;
  }
  std::vector<std::string> found;
  if (!wsk::GetHostByAddr(a, &found)) {
    int e = WSAGetLastError();
    // "No data" becomes the class's own code 6, whose text points at the reverse DNS entry; other
    // errors pass through as they are.
    SetError(e == WSANO_DATA ? 6 : e, __LINE__, kWskFile);
    return false;
  }
  // Appends, so names already in the caller's list stay.
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

bool WinsockStreamEndpoint::LookupAddresses(const char* host, std::list<std::string>& addresses) {
  std::vector<in_addr> found;
  // A null host and any lookup failure are both reported as 5; the Winsock error is not kept.
  if (!host || !wsk::GetHostByName(host, nullptr, &found)) {
    SetError(5, __LINE__, kWskFile);
    return false;
  }
  for (const in_addr& a : found) addresses.push_back(Dotted(a));
  return true;
}

bool WinsockStreamEndpoint::GetLocalHostName(std::string& name) {
  char buffer[100] = {};
  if (wsk::GetHostName(buffer, sizeof buffer) != 0) {
    SetError(WSAGetLastError(), __LINE__, kWskFile);
    return false;
  }
  // A name that fills the buffer may arrive without a terminator.
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

// The caller's strings are written on success alone. The port arrives in network byte order and is
// converted before it becomes text.
bool WinsockStreamEndpoint::GetPeerName(std::string& host, std::string& port) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  if (wsk::GetPeerName(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
    SetError(WSAGetLastError(), __LINE__, kWskFile);
    return false;
  }
  if (peer.sin_family != AF_INET) {
    SetError(1, __LINE__, kWskFile);
    return false;
  }
  host = Dotted(peer.sin_addr);
  port = std::to_string(ntohs(peer.sin_port));
  return true;
}

bool WinsockStreamEndpoint::GetSockName(std::string& host, std::string& port) {
  if (socket == INVALID_SOCKET) {
    SetError(11, __LINE__, kWskFile);
    return false;
  }
  // Fills the member address, replacing what Connect or Listen stored there. After a Listen on
  // port 0 this is how the port picked by the system becomes known.
  socklen_t len = sizeof address;
  if (wsk::GetSockName(socket, reinterpret_cast<sockaddr*>(&address), &len) != 0) {
    SetError(WSAGetLastError(), __LINE__, kWskFile);
    return false;
  }
  if (address.sin_family != AF_INET) {
    SetError(1, __LINE__, kWskFile);
    return false;
  }
  host = Dotted(address.sin_addr);
  port = std::to_string(ntohs(address.sin_port));
  return true;
}

// ---- ManagedEndpoint -------------------------------------------------------

ManagedEndpoint::~ManagedEndpoint() {
  // The block manager goes first because it holds a pointer to the memory manager.
  delete blockManager;
  delete memoryManager;
}

// Takes ownership of the manager. Setting the current one again must be a no-op, or the object
// would be deleted and then kept.
void ManagedEndpoint::SetBlockManager(BlockManager* manager) {
  if (manager == blockManager) return;
  delete blockManager;
  blockManager = manager;
}

// Takes ownership as well. A block manager built on the old memory manager still holds its
// pointer, so it has to be replaced along with it.
void ManagedEndpoint::SetMemoryManager(MemoryManager* manager) {
  if (manager == memoryManager) return;
  delete memoryManager;
  memoryManager = manager;
}

// ---- AsyncWskEndpoint ------------------------------------------------------

AsyncWskEndpoint::AsyncWskEndpoint(HWND ownerWindow, SOCKET s) : WinsockStreamEndpoint(s), owner(ownerWindow) {}

AsyncWskEndpoint::~AsyncWskEndpoint() {
  if (socket != INVALID_SOCKET) {
    // With linger off, closing returns at once and the system delivers in the background what it
    // has already accepted. The socket must be closed here, before the base destructor calls
    // WSACleanup.
    linger off{0, 0};
    wsk::SetSockOpt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    wsk::CloseSocket(socket);
    socket = INVALID_SOCKET;
  }
  // A block being sent has already left the output queue, so ClearQueues would not reach it.
  delete sendBlock;
  sendBlock = nullptr;
  ClearQueues();
}

bool AsyncWskEndpoint::SetNotifyMessage(UINT message) {
  // The lowest message accepted is WM_USER + 100; a refusal keeps the message set before.
  if (message <= WM_USER + 99) {
    SetError(14, __LINE__, kAsyncFile);
    return false;
  }
  notifyMessage = message;
  return true;
}

bool AsyncWskEndpoint::SelectEvents(SOCKET s, HWND window) {
  // This call also makes the socket non-blocking, which is why the connect, receive and send paths
  // treat WSAEWOULDBLOCK as normal. It replaces an earlier selection for the same socket.
  if (WSAAsyncSelect(s, window, kSocketMessage, kAllEvents) != 0) {
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    return false;
  }
  return true;
}

bool AsyncWskEndpoint::CreateTargetWindow() {
  if (!CreateHidden("AsyncWskEndpoint Message Target", owner)) {
    SetError(15, __LINE__, kAsyncFile);
    return false;
  }
  // A socket handed to the constructor is taken as connected already. Its events can be requested
  // only now, as they need the window.
  if (socket != INVALID_SOCKET) {
    connected = true;
    return SelectEvents(socket, GetSafeHwnd());
  }
  return true;
}

void AsyncWskEndpoint::Notify(Notification code) {
  // Posted rather than sent, so the owner reacts later from its message loop and not inside the
  // running handler. The message carries a bare pointer to this endpoint, which the owner must not
  // use once the endpoint is deleted. Without an owner the notice is dropped.
  if (owner) ::PostMessage(owner, notifyMessage, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(this));
}

void AsyncWskEndpoint::PostSelf(long event) {
  ::PostMessage(GetSafeHwnd(), kSocketMessage, static_cast<WPARAM>(socket), WSAMAKESELECTREPLY(static_cast<WORD>(event), 0));
}

// A true result means that the attempt is under way; the outcome arrives later as CONNECTED or
// ASYNCERROR. A null host means this machine.
bool AsyncWskEndpoint::Connect(int port, const char* host) {
  SOCKET s = wsk::Socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    return false;
  }
  // The old socket is closed after the new one exists, so running out of sockets leaves the
  // present connection untouched.
  if (socket != INVALID_SOCKET) wsk::CloseSocket(socket);
  socket = s;
  connected = false;
  // Requested before connecting, so that the connect call does not block and its completion event
  // has a window to go to.
  if (!SelectEvents(socket, GetSafeHwnd())) return false;
  const char* name = host ? host : "127.0.0.1";
  in_addr a{};
  if (!ParseDotted(name, &a)) {
    std::vector<in_addr> found;
    // The lookup is made in place and holds up the calling thread until it answers. The first
    // address found is the one used.
    if (!wsk::GetHostByName(name, nullptr, &found) || found.empty()) {
      SetError(5, __LINE__, kAsyncFile);
      return false;
    }
    a = found.front();
  }
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr = a;
  if (wsk::Connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // An immediate success is turned into a connect event, so the owner gets CONNECTED by the same
    // path as for a delayed one.
    PostSelf(FD_CONNECT);
    return true;
  }
  int e = WSAGetLastError();
  // The usual result on a non-blocking socket: the handshake goes on and FD_CONNECT will carry its
  // result.
  if (e == WSAEWOULDBLOCK) return true;
  SetError(e, __LINE__, kAsyncFile);
  return false;
}

bool AsyncWskEndpoint::Listen(int port, const char* addressText) {
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // A null or empty address listens on all interfaces; a host name is refused with 7, since no
  // lookup is made here.
  if (addressText && *addressText) {
    if (!ParseDotted(addressText, &address.sin_addr)) {
      SetError(7, __LINE__, kAsyncFile);
      return false;
    }
  } else {
    address.sin_addr.s_addr = htonl(INADDR_ANY);
  }
  SOCKET s = wsk::Socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    return false;
  }
  // The chain stops at the first failing call, so the error read below belongs to it. Events are
  // requested before listening starts, so an early caller is not missed.
  if (wsk::Bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      WSAAsyncSelect(s, GetSafeHwnd(), kSocketMessage, FD_ACCEPT) != 0 || wsk::Listen(s, 5) != 0) {
    // Read before the socket is closed, as closing could replace the last error.
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    wsk::CloseSocket(s);
    return false;
  }
  socket = s;
  return true;
}

// Called on the listening endpoint with a second one that takes the new connection. That one must
// be an AsyncWskEndpoint without a socket, and its target window must exist, because its events
// are directed there. Errors are recorded on the listener.
bool AsyncWskEndpoint::Accept(Endpoint* acceptor) {
  auto* target = dynamic_cast<AsyncWskEndpoint*>(acceptor);
  if (!target) {
    SetError(9, __LINE__, kAsyncFile);
    return false;
  }
  if (target->socket != INVALID_SOCKET) {
    SetError(8, __LINE__, kAsyncFile);
    return false;
  }
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  SOCKET s = wsk::Accept(socket, reinterpret_cast<sockaddr*>(&peer), &len);
  if (s == INVALID_SOCKET) {
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    return false;
  }
  target->socket = s;
  target->address = peer;
  target->connected = true;
  // An accepted socket inherits the listener's window and event selection, so it has to be
  // selected again for the target's own window.
  if (!target->SelectEvents(s, target->GetSafeHwnd())) {
    SetError(target->errorCode, __LINE__, kAsyncFile);
    return false;
  }
  return true;
}

// On success, blocks still queued in either direction are dropped, so a caller who needs them must
// fetch or finish them first. No notification is posted for a close from this side.
bool AsyncWskEndpoint::Close() {
  if (socket != INVALID_SOCKET && connected) {
    connected = false;
    // Shutting down the sending side first tells the peer that no more data will follow.
    if (wsk::Shutdown(socket, SHUT_WR) != 0 || wsk::CloseSocket(socket) != 0) {
      socket = INVALID_SOCKET;
      SetError(WSAGetLastError(), __LINE__, kAsyncFile);
      return false;
    }
  } else if (socket != INVALID_SOCKET) {
    // Not yet connected: the handle is let go all the same.
    wsk::CloseSocket(socket);
  }
  ClearQueues();
  socket = INVALID_SOCKET;
  return true;
}

SOCKET AsyncWskEndpoint::DetachSocket() {
  // An event mask of 0 cancels the notifications, so the socket's next user is not disturbed by
  // this window.
  if (WSAAsyncSelect(socket, GetSafeHwnd(), 0, 0) != 0) {
    SetError(WSAGetLastError(), __LINE__, kAsyncFile);
    return INVALID_SOCKET;
  }
  ClearQueues();
  // From here the caller owns the socket and has to close it. It is still in non-blocking mode.
  SOCKET old = socket;
  socket = INVALID_SOCKET;
  connected = false;
  return old;
}

bool AsyncWskEndpoint::GetErrorText(char* buffer, int size) {
  switch (errorCode) {
    case 12:
      return WriteErrorText("A spurious Winsock event was triggered.  Please call technical support.", true, buffer,
                            size);
    case 13:
      return WriteErrorText(
          "A Read operation was attempted when the input queue was empty.  Please call technical support.", true,
          buffer, size);
    case 14:
      return WriteErrorText(
          "The program attempted to set the notification message to a value that was too low.  It should be greater "
          "than WM_USER + 100.",
          true, buffer, size);
    case 15:
      return WriteErrorText(
          "Internal AsyncWskEndpoint error #" + std::to_string(errorCode) + " has occurred.  Please call technical support.",
          false, buffer, size);
    // Codes from the base classes, among them the generic 0 to 4, are passed down one class at a
    // time.
    default: return WinsockStreamEndpoint::GetErrorText(buffer, size);
  }
}

FixedDataBlock* AsyncWskEndpoint::Read() {
  // The caller owns the block and must delete it. One DATAREADY is posted per packet, so a handler
  // can read one block per notice.
  if (memoryManager && memoryManager->InputCount() > 0) return memoryManager->GetInput();
  SetError(13, __LINE__, kAsyncFile);
  return nullptr;
}

bool AsyncWskEndpoint::Write(const DataBlock& block) {
  if (!memoryManager) return false;
  memoryManager->PutOutput(block);
  // Sending is left to the message handler. A true result therefore means queued, not sent;
  // DATASENT reports the progress.
  PostSelf(FD_WRITE);
  return true;
}

// Reached through MemoryManager::PutInput, after the packet has been queued.
void AsyncWskEndpoint::OnPacketReady() { Notify(DATAREADY); }

void AsyncWskEndpoint::ClearQueues() {
  if (!memoryManager) return;
  while (FixedDataBlock* b = memoryManager->GetInput()) delete b;
  while (FixedDataBlock* b = memoryManager->GetOutput()) delete b;
}

bool AsyncWskEndpoint::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSocketMessage) return false;
  OnSocketEvent(wParam, lParam);
  return true;
}

void AsyncWskEndpoint::OnSocketEvent(WPARAM, LPARAM lParam) {
  // The high word of lParam holds the error and the low word the event. A failed connection
  // attempt is reported here and does not reach OnConnect.
  if (int error = WSAGETSELECTERROR(lParam)) {
    SetError(error, __LINE__, kAsyncFile);
    Notify(ASYNCERROR);
    return;
  }
  if (socket == INVALID_SOCKET) {
    SetError(12, __LINE__, kAsyncFile);
    Notify(ASYNCERROR);
  }
  bool ok = true;
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: ok = OnRead(); break;
    case FD_WRITE: ok = OnWrite(); break;
    case FD_CONNECT: ok = OnConnect(); break;
    case FD_ACCEPT: ok = OnAccept(); break;
    case FD_CLOSE: ok = OnClose(); break;
    default: break;
  }
  // The handlers record the error before they return false; this notice tells the owner to ask for
  // it.
  if (!ok) Notify(ASYNCERROR);
}

// Filters an HTTP proxy's answer out of the stream ahead of the packets. While it collects, the
// block manager is not told of the bytes, so they do not count as packet data. handled tells
// OnRead that the bytes have been dealt with; a false result comes from the framer refusing bytes
// passed on to it. An answer "HTTP/1.0 200 OK", a blank line and 5 more bytes gives PROXYOK and
// feeds those 5 bytes to the framer.
bool AsyncWskEndpoint::TakeProxyAnswer(char* where, int count, bool* handled) {
  static constexpr char kStatus[] = "HTTP/";
  *handled = false;
  if (!collectingProxyAnswer) {
    // Only at a packet boundary, and only from an "H": the length field of
    // a packet (24 to 8912, little-endian) never has a "T" as second byte.
    if (where != blockManager->buffer->data || where[0] != 'H') return true;
    // From now on later reads are appended without the boundary test, until the answer is complete
    // or ruled out.
    collectingProxyAnswer = true;
    proxyAnswer.clear();
  }
  *handled = true;
  proxyAnswer.append(where, static_cast<size_t>(count));
  // Compares as much as has arrived, at most five bytes: "HT" stays a candidate, "HX" is ruled out
  // at once.
  size_t known = std::min<size_t>(proxyAnswer.size(), 5);
  if (proxyAnswer.compare(0, known, kStatus, known) != 0) {
    // Not a proxy's answer after all: the bytes are the packet stream's.
    collectingProxyAnswer = false;
    std::string bytes;
    // Empties the collected answer before the framer runs, so no bytes are left over for a later
    // answer.
    bytes.swap(proxyAnswer);
    return FeedFramer(bytes);
  }
  size_t end = proxyAnswer.find("\r\n\r\n");
  if (end == std::string::npos) {
    // An answer without an end is given up once it outgrows the receive buffer's capacity. The
    // result stays true because PROXYFAIL already tells the owner; false would add an ASYNCERROR.
    if (proxyAnswer.size() <= static_cast<size_t>(BlockManager::kBufferCapacity)) return true;
    collectingProxyAnswer = false;
    proxyAnswer.clear();
    Notify(PROXYFAIL);
    return true;
  }
  collectingProxyAnswer = false;
  // Success only for status 200: the second word of the status line.
  std::string status = proxyAnswer.substr(0, proxyAnswer.find("\r\n"));
  // In "HTTP/1.1 200 OK" the blank is at 8, the code at 9 to 11, and position 12 must be a blank
  // or the end of the line, so "2000" does not pass.
  size_t blank = status.find(' ');
  bool ok = blank != std::string::npos && status.compare(blank + 1, 3, "200") == 0 &&
            (status.size() == blank + 4 || status[blank + 4] == ' ');
  // Skips the four characters of the blank line. What follows arrived in the same read and already
  // belongs to the packet stream.
  std::string rest = proxyAnswer.substr(end + 4);
  proxyAnswer.clear();
  // Posted before the rest is fed, so the owner sees the proxy result ahead of any DATAREADY from
  // those bytes.
  Notify(ok ? PROXYOK : PROXYFAIL);
  return rest.empty() || FeedFramer(rest);
}

// Passes bytes through the block manager as if they had just been received, in pieces no larger
// than its free space. With 100 bytes and 60 free, the first round takes 60 and the next asks for
// space again.
bool AsyncWskEndpoint::FeedFramer(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    char* space = nullptr;
    int size = 0;
    blockManager->GetFreeSpace(&space, &size);
    // Without room no progress is possible, and the loop would not end.
    if (size <= 0) return false;
    int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(size), bytes.size() - done));
    std::memcpy(space, bytes.data() + done, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
    if (!blockManager->OnBytesReceived(n)) return false;
  }
  return true;
}

bool AsyncWskEndpoint::OnRead() {
  if (!blockManager) {
    SetError(1, __LINE__, kAsyncFile);
    return false;
  }
  char* where = nullptr;
  int size = 0;
  blockManager->GetFreeSpace(&where, &size);
  // One read per event is enough: Winsock posts another FD_READ while data remains.
  int n = wsk::Recv(socket, where, size, 0);
  if (n < 1) {
    int e = WSAGetLastError();
    if (e == WSAENOTCONN || (n < 0 && e == WSAEWOULDBLOCK)) return true;
    // n is 0 when the peer has closed its side in order; that is recorded as code 0 and still
    // reported to the owner by the false result.
    SetError(n == 0 ? 0 : e, __LINE__, kAsyncFile);
    return false;
  }
  bool handled = false;
  if (!TakeProxyAnswer(where, n, &handled)) {
    SetError(WSAECONNABORTED, __LINE__, kAsyncFile);
    return false;
  }
  if (handled) return true;
  if (!blockManager->OnBytesReceived(n)) {
    // The block manager refused the bytes, so the stream cannot be followed further; it is
    // reported as an aborted connection.
    SetError(WSAECONNABORTED, __LINE__, kAsyncFile);
    return false;
  }
  return true;
}

// An empty output queue is no error: write events also arrive when there is nothing to send.
bool AsyncWskEndpoint::OnWrite() { return FetchNextBlock() ? SendCurrentBlock() : true; }

bool AsyncWskEndpoint::FetchNextBlock() {
  // A set position means that a block is partly sent. It has to be finished before the next is
  // fetched, or the bytes of two blocks would mix.
  if (sendPosition) return true;
  FixedDataBlock* next = memoryManager ? memoryManager->GetOutput() : nullptr;
  if (!next) return false;
  sendBlock = next;
  sendPosition = next->data;
  sendRemaining = next->length;
  return true;
}

bool AsyncWskEndpoint::SendCurrentBlock() {
  // An empty block skips the send call; n is 0, which equals the remainder, so the block is
  // dropped below.
  int n = sendRemaining > 0 ? wsk::Send(socket, sendPosition, sendRemaining, 0) : 0;
  if (n < 0) {
    int e = WSAGetLastError();
    if (e == WSAEWOULDBLOCK) return true;  // FD_WRITE follows when the socket takes data again
    SetError(e, __LINE__, kAsyncFile);
    return false;
  }
  // Posted per successful send, not per block: a block that goes out in two parts gives two
  // notices.
  if (n > 0) Notify(DATASENT);
  if (n >= sendRemaining) {
    delete sendBlock;
    sendBlock = nullptr;
    sendPosition = nullptr;
    sendRemaining = 0;
  } else {
    // If 600 of 1000 bytes are taken, the position moves on by 600 and 400 remain for the next
    // write event.
    sendPosition += n;
    sendRemaining -= n;
  }
  // One block per event; the rest of a partly sent block and the blocks
  // still queued are sent on the events posted here.
  if (sendRemaining > 0 || (memoryManager && memoryManager->OutputCount() > 0)) PostSelf(FD_WRITE);
  return true;
}

bool AsyncWskEndpoint::OnConnect() {
  // Reached for connections without an error, since OnSocketEvent handles failed ones itself.
  connected = true;
  Notify(CONNECTED);
  return true;
}

bool AsyncWskEndpoint::OnAccept() {
  // The connection waits until the owner calls Accept with an endpoint to hold it.
  Notify(ACCEPTED);
  return true;
}

// The queues are left alone, so packets received before the loss can still be fetched with Read
// after LOSTCONN.
bool AsyncWskEndpoint::OnClose() {
  wsk::CloseSocket(socket);
  connected = false;
  socket = INVALID_SOCKET;
  Notify(LOSTCONN);
  return true;
}

}  // namespace NEndpoint
