#pragma once
// The server connection: an asynchronous socket living on a user-interface
// thread of its own, with a send queue for what the socket did not take at
// once. CZBSocket cuts what arrives into packets for the session manager.
#include <atomic>
#include <mutex>

#include "platform/mfc/asyncsocket.h"
#include "platform/mfc/uithread.h"
#include "zb_cim/Packet.h"
#include "zb_cim/Queue.h"

namespace zb_cim {

class CTSocket;

class CSockThread : public CWinThread {
 public:
  CTSocket* m_pSocket = nullptr;
  std::atomic<bool> m_bRunning{false};
  BOOL InitInstance() override;
  BOOL OnIdle(LONG) override { return FALSE; }
  int ExitInstance() override;
};

class CTSocket : public CAsyncSocket {
 public:
  enum State { kConstructed = 100, kCreated = 101, kConnected = 102, kConnectFailed = 103, kClosed = 104 };

  CTSocket();
  ~CTSocket() override;

  // Connects (UI thread); the result is read from State() afterwards.
  int ConnectHost(const char* host, int port);
  // Sends or queues (any thread): the bytes taken at once, or -1 (queued
  // behind earlier bytes, would block, or an error: see LastSendFailed).
  int Send(const void* data, int length, int flags = 0) override;
  // Ends the connection; true when the socket thread confirmed in 2000 ms.
  bool CloseConnection();
  void Close() override;
  const char* GetHost() const { return m_szHost; }
  int GetPort() const { return m_nPort; }
  int State() const { return m_nState.load(); }
  // Waits up to `ms` for the socket thread to end; true when it has.
  bool WaitThreadEnd(int ms) { return AfxWaitUIThread(&m_Thread, static_cast<DWORD>(ms)); }
  // The last Send failed for a reason other than a full socket.
  bool LastSendFailed() const { return m_bSendFailed; }

  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnConnect(int error) override;
  void OnClose(int error) override;
  virtual void OnThreadExit() {}
  // Returns false when the stream cannot go on (the connection then ends).
  virtual bool PushDataQue(const char* bytes, int length) {
    (void)bytes;
    (void)length;
    return true;
  }

 protected:
  friend class CSockThread;
  bool CreateOnThread();  // socket thread: create and configure
  void QuitThread();
  void DrainSendQueue();

  CTQueue<CQueueArr> m_RecvBuffer;
  CTQueue<CQueueArr> m_SendQueue;
  std::mutex m_SendLock;
  CQueueEvent m_StateEvent;
  CSockThread m_Thread;
  char m_szHost[20] = {};
  std::atomic<int> m_nState{kConstructed};
  int m_nPort = 0;
  bool m_bSendFailed = false;
  HWND m_hKick = nullptr;  // socket thread: drains the send queue when posted to
};

class CZBSocket : public CTSocket {
 public:
  explicit CZBSocket(HWND manager);
  ~CZBSocket() override;
  void OnConnect(int error) override;
  void OnClose(int error) override;
  void OnThreadExit() override;
  bool PushDataQue(const char* bytes, int length) override;

 private:
  HWND m_hManager;
  PacketCutter m_Cutter;
};

}  // namespace zb_cim
