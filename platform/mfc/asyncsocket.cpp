// The asynchronous socket (platform/mfc/asyncsocket.h).
#include <arpa/inet.h>

#include <cstring>

#include "platform/mfc/asyncsocket.h"
#include "platform/win.h"

namespace {

// The notification every socket's window receives from WSAAsyncSelect.
constexpr UINT kSocketNotify = 0x0373;

// Reads dotted IPv4 text only: inet_pton returns 1 for nothing else, so a host name gives false.
// Null or empty text means every local interface.
bool ToAddress(const char* text, UINT port, sockaddr_in* out) {
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = htons(static_cast<uint16_t>(port));
  if (!text || !*text) {
    out->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  return ::inet_pton(AF_INET, text, &out->sin_addr) == 1;
}

}  // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) wsk::CloseSocket(m_hSocket);
  if (m_hNotify) DestroyWindow(m_hNotify);
}

// The address is parsed before the socket is made, so bad text leaves nothing to undo. An object
// that already holds a socket is refused and keeps it.
BOOL CAsyncSocket::Create(UINT port, int type, long events, const char* address) {
  if (m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  sockaddr_in local;
  if (!ToAddress(address, port, &local)) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  m_hSocket = wsk::Socket(AF_INET, type, 0);
  if (m_hSocket == INVALID_SOCKET) return FALSE;
  // With port 0 the system picks a free port, so only a named port needs address reuse.
  if (port != 0) {
    int on = 1;
    wsk::SetSockOpt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  if (wsk::Bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR || !Select(events)) {
    // Close makes further socket calls that may change the last error, so the cause of the failure
    // is saved first and put back for the caller.
    const int error = WSAGetLastError();
    Close();
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Select(long events) {
  // The static's initializer runs once per process, at the first Select, before any notification
  // window exists.
  static const bool marked = (platform::MarkMessageInProcessOnly(kSocketNotify), true);
  (void)marked;
  // Later calls reuse the window and change only the events. Its handler holds this object's
  // address, so the window must not outlive the object.
  if (!m_hNotify) {
    m_hNotify = CreateMessageWindow("CSocketWnd", "", [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // wParam names the socket concerned; a message still queued for one since closed or replaced
      // is dropped.
      if (msg != kSocketNotify || static_cast<SOCKET>(wParam) != m_hSocket) return 0;
      const int error = WSAGETSELECTERROR(lParam);
      switch (WSAGETSELECTEVENT(lParam)) {
        case FD_READ: OnReceive(error); break;
        case FD_WRITE: OnSend(error); break;
        case FD_OOB: OnOutOfBandData(error); break;
        case FD_ACCEPT: OnAccept(error); break;
        case FD_CONNECT: OnConnect(error); break;
        case FD_CLOSE: OnClose(error); break;
        default: break;
      }
      return 0;
    });
    if (!m_hNotify) {
      WSASetLastError(WSAENOBUFS);
      return FALSE;
    }
  }
  // Accept hands these events on to the sockets it fills.
  m_lEvents = events;
  return WSAAsyncSelect(m_hSocket, m_hNotify, kSocketNotify, events) == 0;
}

BOOL CAsyncSocket::Connect(const char* address, UINT port) {
  sockaddr_in peer;
  // ToAddress takes empty text as the any-address, which suits binding but names no peer, so it is
  // refused here.
  if (m_hSocket == INVALID_SOCKET || !ToAddress(address, port, &peer) || !address || !*address) {
    WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEINVAL);
    return FALSE;
  }
  return wsk::Connect(m_hSocket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
}

BOOL CAsyncSocket::Listen(int backlog) { return wsk::Listen(m_hSocket, backlog) == 0; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connected) {
  if (connected.m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = wsk::Accept(m_hSocket, nullptr, nullptr);
  if (s == INVALID_SOCKET) return FALSE;
  connected.m_hSocket = s;
  // The new socket inherits the listener's events without FD_ACCEPT: FD_ACCEPT | FD_READ becomes
  // FD_READ. If this fails, connected ends up empty again.
  if (!connected.Select(m_lEvents & ~FD_ACCEPT)) {
    const int error = WSAGetLastError();
    connected.Close();
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

int CAsyncSocket::Send(const void* data, int length, int flags) { return wsk::Send(m_hSocket, data, length, flags); }

int CAsyncSocket::Receive(void* data, int length, int flags) { return wsk::Recv(m_hSocket, data, length, flags); }

BOOL CAsyncSocket::SetSockOpt(int name, const void* value, int length, int level) {
  return wsk::SetSockOpt(m_hSocket, level, name, value, static_cast<socklen_t>(length)) == 0;
}

// On failure address and port keep their old values. After a Create with port 0 this tells the
// port chosen.
BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
  sockaddr_in local{};
  socklen_t len = sizeof local;
  if (wsk::GetSockName(m_hSocket, reinterpret_cast<sockaddr*>(&local), &len) == SOCKET_ERROR) return FALSE;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
  address = text;
  port = ntohs(local.sin_port);
  return TRUE;
}

void CAsyncSocket::Close() {
  if (m_hSocket != INVALID_SOCKET) {
    // Notifications are cancelled while the handle is still valid. Clearing both members
    // afterwards makes a second Close do nothing and lets Create run again.
    WSAAsyncSelect(m_hSocket, nullptr, 0, 0);
    wsk::CloseSocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
  }
  if (m_hNotify) {
    DestroyWindow(m_hNotify);
    m_hNotify = nullptr;
  }
}
