#pragma once
// The window-class library's asynchronous socket on platform/net's
// WSAAsyncSelect: a stream socket whose events reach the virtual
// notifications OnReceive, OnSend, OnConnect, OnClose and OnAccept on the
// thread that called Create (it must serve its messages: the UI thread or a
// user-interface thread, platform/mfc/uithread.h). Every call but the
// notifications is made on that thread. Failures return FALSE (or
// SOCKET_ERROR) and leave the Winsock error for GetLastError.
#include "platform/mfc/cstring.h"
#include "platform/wsk.h"

class CAsyncSocket {
 public:
  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A non-blocking socket bound to `port` (0: any) on `address` (null: any),
  // selected for `events` (FD_READ | FD_WRITE | ...).
  BOOL Create(UINT port = 0, int type = SOCK_STREAM,
              long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
              const char* address = nullptr);
  // Connects to a dotted IPv4 address. An asynchronous connect answers FALSE
  // with WSAEWOULDBLOCK; OnConnect brings its result.
  BOOL Connect(const char* address, UINT port);
  BOOL Listen(int backlog = 5);
  BOOL Accept(CAsyncSocket& connected);
  // Bytes taken (or received), or SOCKET_ERROR.
  virtual int Send(const void* data, int length, int flags = 0);
  virtual int Receive(void* data, int length, int flags = 0);
  BOOL SetSockOpt(int name, const void* value, int length, int level = SOL_SOCKET);
  BOOL GetSockName(CString& address, UINT& port);
  // Ends the selection and closes the socket; nothing when there is none.
  virtual void Close();
  static int GetLastError() { return WSAGetLastError(); }

  virtual void OnReceive(int error) { (void)error; }
  virtual void OnSend(int error) { (void)error; }
  virtual void OnOutOfBandData(int error) { (void)error; }
  virtual void OnAccept(int error) { (void)error; }
  virtual void OnConnect(int error) { (void)error; }
  virtual void OnClose(int error) { (void)error; }

  SOCKET m_hSocket = INVALID_SOCKET;

 private:
  BOOL Select(long events);
  HWND m_hNotify = nullptr;  // the notification window of the creating thread
  long m_lEvents = 0;
};
