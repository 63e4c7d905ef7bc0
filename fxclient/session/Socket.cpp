// The server connection (Socket.h).
#include "Socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/win.h"
#include "zb_cim/Manager.h"
#include "zb_log/ZBLog.h"

namespace zb_cim {

namespace {

// Messages of the socket thread's own window.
constexpr UINT kDrainMessage = WM_USER + 1;
constexpr UINT kConnectMessage = WM_USER + 2;

// ConnectHost can wait this long twice, once for the thread to create its socket and once for the
// connection, so one call may block for about 10 s.
constexpr int kConnectWaitMs = 5000;
constexpr int kCloseWaitMs = 2000;
constexpr int kReceiveChunk = 8192;

const char* ErrorText(int error) { return std::strerror(error); }

}  // namespace

// ---- the socket thread ----

BOOL CSockThread::InitInstance() {
  m_bRunning = true;
  // CreateOnThread stores kCreated before the event is set, so a ConnectHost woken by it finds a
  // state it can go on from.
  if (m_pSocket && m_pSocket->CreateOnThread()) m_pSocket->m_StateEvent.Set();
  return TRUE;
}

// Runs on the socket thread as it ends. The socket is closed before the event and the exit notice,
// so whoever hears of the end finds the handle gone.
int CSockThread::ExitInstance() {
  m_bRunning = false;
  CTSocket* socket = m_pSocket;
  if (socket) {
    socket->Close();
    socket->m_StateEvent.Set();
    socket->OnThreadExit();
  }
  return 0;
}

// ---- CTSocket ----

CTSocket::CTSocket() { m_Thread.m_pSocket = this; }

CTSocket::~CTSocket() {
  if (m_Thread.m_bRunning) {
    // The thread still runs: the raw handle goes now, the thread ends on its own.
    std::lock_guard<std::mutex> guard(m_SendLock);
    if (m_hSocket != INVALID_SOCKET) ::shutdown(m_hSocket, SHUT_RDWR);
    AfxQuitUIThread(&m_Thread);
  }
  AfxWaitUIThread(&m_Thread, kCloseWaitMs);
}

bool CTSocket::CreateOnThread() {
  if (!Create()) return false;
  m_nState = kCreated;
  // Despite its name this turns lingering on with zero seconds: closing then drops unsent bytes
  // and resets the connection.
  linger off{1, 0};
  SetSockOpt(SO_LINGER, &off, sizeof off);
  int on = 1;
  SetSockOpt(SO_KEEPALIVE, &on, sizeof on);
  // First probe after 5 s, then every second (the kernel counts whole seconds).
  int idle = 5, interval = 1;
  SetSockOpt(TCP_KEEPIDLE, &idle, sizeof idle, IPPROTO_TCP);
  SetSockOpt(TCP_KEEPINTVL, &interval, sizeof interval, IPPROTO_TCP);
  // The window is created on the socket thread, so a message posted from another thread makes the
  // drain or the connect run there.
  m_hKick = CreateMessageWindow("CTSocketKick", "", [this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == kDrainMessage) {
      DrainSendQueue();
    } else if (msg == kConnectMessage) {
      // Would-block is the normal answer here, and the result follows through OnConnect. Another
      // error calls OnConnect directly, which wakes the waiting ConnectHost.
      if (!CAsyncSocket::Connect(m_szHost, static_cast<UINT>(m_nPort)) && GetLastError() != WSAEWOULDBLOCK)
        OnConnect(GetLastError());
    }
    return 0;
  });
  return true;
}

// Starts the thread if there is none, posts the connect to it and waits for the event set in
// OnConnect. A refused or timed-out attempt also returns 0, so the caller must check State(). An
// open connection is kept whatever host and port are passed.
int CTSocket::ConnectHost(const char* host, int port) {
  const int state = m_nState;
  if (state != kCreated && state != kConnected) {
    if (!AfxUIThreadId(&m_Thread) && AfxStartUIThread(&m_Thread)) m_StateEvent.Wait(kConnectWaitMs);
  }
  if (m_nState == kConnected) return 0;
  if (m_nState != kCreated) return -1;
  // A null host becomes an empty one, and text beyond 19 characters is cut.
  std::snprintf(m_szHost, sizeof m_szHost, "%s", host ? host : "");
  m_nPort = port;
  if (!PostMessage(m_hKick, kConnectMessage, 0, 0)) return -1;
  m_StateEvent.Wait(kConnectWaitMs);
  return 0;
}

int CTSocket::Send(const void* data, int length, int flags) {
  (void)flags;
  std::lock_guard<std::mutex> guard(m_SendLock);
  m_bSendFailed = false;
  if (length <= 0) return 0;
  if (m_hSocket == INVALID_SOCKET || m_nState != kConnected) {
    m_bSendFailed = true;
    WriteLog(3, __FILE__, __func__, __LINE__, "tcp send error. msg(%s). errno(%d)", ErrorText(ENOTCONN), ENOTCONN);
    return -1;
  }
  // Earlier bytes must leave first, so new ones line up behind them. A -1 with LastSendFailed
  // false means the data was taken over and must not be sent again.
  if (m_SendQueue.Count() > 0) {
    m_SendQueue.Push(data, length);
    return -1;
  }
  // The socket thread owns the socket's notifications: from here the bytes
  // go straight to the kernel, and what is left is handed to that thread.
  const ssize_t n = ::send(m_hSocket, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) {
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      m_SendQueue.Push(data, length);
      WriteLog(0, __FILE__, __func__, __LINE__, "tcp send wouldblock. byte[%d]", length);
      PostMessage(m_hKick, kDrainMessage, 0, 0);
      return -1;
    }
    m_bSendFailed = true;
    WriteLog(3, __FILE__, __func__, __LINE__, "tcp send error. msg(%s). errno(%d)", ErrorText(error), error);
    return -1;
  }
  // If the kernel takes 600 of 1000 bytes, the last 400 are queued and 600 is returned; the caller
  // must not resend them.
  if (n < length) {
    WriteLog(0, __FILE__, __func__, __LINE__, "push send queue. byte[%d]", length - static_cast<int>(n));
    m_SendQueue.Push(static_cast<const char*>(data) + n, length - static_cast<int>(n));
    PostMessage(m_hKick, kDrainMessage, 0, 0);
  }
  return static_cast<int>(n);
}

void CTSocket::DrainSendQueue() {
  std::lock_guard<std::mutex> guard(m_SendLock);
  while (m_SendQueue.Count() > 0 && m_hSocket != INVALID_SOCKET) {
    // Naming the base class bypasses the override above, which would lock m_SendLock again; one
    // thread cannot lock a std::mutex twice.
    const int n = CAsyncSocket::Send(m_SendQueue.Front(), m_SendQueue.Count());
    if (n > 0) {
      WriteLog(0, __FILE__, __func__, __LINE__, "send wouldblock byte. %d", n);
      m_SendQueue.Pop(nullptr, n);
      continue;
    }
    const int error = GetLastError();
    // A full socket: FD_WRITE (OnSend) comes when it can take bytes again.
    if (error == WSAEWOULDBLOCK) return;
    WriteLog(3, __FILE__, __func__, __LINE__, "OnSend error. msg(%s). errno(%d)", "send failed", error);
    return;
  }
}

void CTSocket::OnSend(int) {
  {
    // The inner scope releases the lock before DrainSendQueue takes it.
    std::lock_guard<std::mutex> guard(m_SendLock);
    WriteLog(0, __FILE__, __func__, __LINE__, "OnSend queue count %d", m_SendQueue.Count());
  }
  DrainSendQueue();
}

void CTSocket::OnReceive(int) {
  char buffer[kReceiveChunk];
  std::memset(buffer, 0, sizeof buffer);
  const int n = Receive(buffer, sizeof buffer);
  if (n > 0) {
    if (!PushDataQue(buffer, n)) QuitThread();
    return;
  }
  // Zero means the peer has closed. Would-block is no failure, so the thread just waits for the
  // next notification.
  if (n == 0 || GetLastError() != WSAEWOULDBLOCK) QuitThread();
}

void CTSocket::OnConnect(int error) {
  if (error == 0) {
    m_nState = kConnected;
    m_StateEvent.Set();
    return;
  }
  // The state is stored before the event. A woken waiter may read 103 or already 104, so success
  // must be tested as kConnected.
  m_nState = kConnectFailed;
  m_StateEvent.Set();
  m_nState = kClosed;
  if (m_Thread.m_bRunning) AfxQuitUIThread(&m_Thread);
}

void CTSocket::OnClose(int) { QuitThread(); }

void CTSocket::QuitThread() {
  if (m_nState > kConstructed) m_nState = kClosed;
  if (m_Thread.m_bRunning) AfxQuitUIThread(&m_Thread);
}

bool CTSocket::CloseConnection() {
  QuitThread();
  // The thread's end, not only its state event: its exit notice is out then.
  return AfxWaitUIThread(&m_Thread, kCloseWaitMs) != FALSE;
}

void CTSocket::Close() {
  // Keeps Send on another thread from using the socket or the window while both go away.
  std::lock_guard<std::mutex> guard(m_SendLock);
  CAsyncSocket::Close();
  if (m_hKick) {
    DestroyWindow(m_hKick);
    m_hKick = nullptr;
  }
}

// ---- CZBSocket ----

CZBSocket::CZBSocket(HWND manager)
    : m_hManager(manager), m_Cutter([this](const char* bytes, int length) {
        // Queue first, then post, so the manager finds the packet when the message arrives.
        CManager::Get().RxQueue().Push(bytes, length);
        WriteLog(1, __FILE__, __func__, __LINE__, "[INQ] insert TR data. Len(%d)", length);
        PostMessage(m_hManager, CManager::kPacketMessage, 0, 0);
      }) {}

CZBSocket::~CZBSocket() = default;

void CZBSocket::OnConnect(int error) {
  // Posted before the base class ends the thread, so the manager gets it ahead of the closed
  // message from OnThreadExit.
  if (error != 0) PostMessage(m_hManager, CManager::kConnectFailedMessage, 0, 0);
  CTSocket::OnConnect(error);
}

void CZBSocket::OnClose(int error) { CTSocket::OnClose(error); }

void CZBSocket::OnThreadExit() { PostMessage(m_hManager, CManager::kClosedMessage, 100, 0); }

bool CZBSocket::PushDataQue(const char* bytes, int length) {
  if (m_Cutter.Push(bytes, length)) return true;
  const bool tooLong = m_Cutter.LastFault() == PacketCutter::kTooLong;
  WriteLog(3, __FILE__, __func__, __LINE__, tooLong ? "packet beyond the receive buffer. the connection is closed."
                                                     : "invalid packet length. the connection is closed.");
  // Before the thread's end, so the manager hears of it ahead of 3127.
  if (tooLong) PostMessage(m_hManager, CManager::kTooLongMessage, 0, 0);
  return false;
}

}  // namespace zb_cim
