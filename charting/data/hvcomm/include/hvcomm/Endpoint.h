#pragma once
// Socket endpoints of the real-time connection.
//
// Endpoint carries the error record; WinsockStreamEndpoint is a stream
// socket with name look-ups and the error texts of the socket layer;
// AsyncWskEndpoint is a hidden window that receives its socket's events
// (message 1366), keeps whole packets in the queues of its memory manager
// and tells its owner window everything by posting notifyMessage (wParam
// one of the notification codes, lParam the endpoint). UI thread only.
#include <netinet/in.h>

#include <list>
#include <string>

#include "hvcomm/DataBlock.h"
#include "hvcomm/HiddenWindow.h"
#include "platform/wsk.h"

namespace NEndpoint {

// Notifications posted to the owner of an AsyncWskEndpoint.
enum Notification : int {
  ASYNCERROR = 0,
  DATASENT = 1,
  DATAREADY = 2,
  LOSTCONN = 3,
  CONNECTED = 4,
  ACCEPTED = 5,
  PROXYOK = 6,
  PROXYFAIL = 7,
};

constexpr UINT kSocketMessage = WM_USER + 342;   // 1366
constexpr UINT kNotifyMessage = WM_USER + 343;   // 1367

class Endpoint {
 public:
  Endpoint() = default;
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;
  virtual ~Endpoint() = default;
  // The front received packet, owned by the caller; null when none.
  virtual FixedDataBlock* Read() = 0;
  virtual bool Write(const DataBlock& block) = 0;
  virtual int GetLastError() { return errorCode; }
  // The text of the error code into buffer (at most size bytes, always
  // terminated). False when no specific text exists (code becomes 4) or
  // the buffer is too small (code becomes 3).
  virtual bool GetErrorText(char* buffer, int size);
  virtual const char* GetErrorFile() { return errorFile; }
  virtual int GetErrorLine() { return errorLine; }

  int32_t errorCode = 0;
  int32_t errorLine = 0;
  const char* errorFile = nullptr;

 protected:
  void SetError(int32_t code, int32_t line, const char* file);
  // Writes text; a generic text sets code 4 and gives false.
  bool WriteErrorText(const std::string& text, bool specific, char* buffer, int size);
};

class ConnectableEndpoint : public Endpoint {
 public:
  virtual bool Connect(const char* service, const char* host) = 0;
  virtual bool Listen(const char* service, const char* address) = 0;
  virtual bool Accept(Endpoint* acceptor) = 0;
  virtual bool Close() = 0;
};

class WinsockStreamEndpoint : public ConnectableEndpoint {
 public:
  explicit WinsockStreamEndpoint(SOCKET s = INVALID_SOCKET);
  ~WinsockStreamEndpoint() override;

  bool Connect(const char* service, const char* host) override;
  bool Listen(const char* service, const char* address) override;
  bool GetErrorText(char* buffer, int size) override;

  virtual bool LookupHostName(const char* ip, std::list<std::string>& names);
  virtual bool LookupAddresses(const char* host, std::list<std::string>& addresses);
  virtual bool GetLocalHostName(std::string& name);
  virtual bool GetPeerName(std::string& host, std::string& port);
  virtual bool GetSockName(std::string& host, std::string& port);
  virtual bool IsConnected() { return socket != INVALID_SOCKET && connected; }
  virtual bool Connect(const char* service, int port, const char* host);
  virtual bool Connect(int port, const char* host) = 0;
  virtual bool Listen(const char* service, int port, const char* address);
  virtual bool Listen(int port, const char* address) = 0;
  virtual SOCKET GetSocket() { return socket; }
  virtual SOCKET DetachSocket() = 0;

  bool connected = false;
  SOCKET socket;
  WSADATA wsaData{};
  sockaddr_in address{};

 protected:
  // The port of a service text: its number, else the TCP service's port;
  // 0 (error recorded) when neither.
  int ResolveService(const char* service);
};

class ManagedEndpoint {
 public:
  ManagedEndpoint() = default;
  ManagedEndpoint(const ManagedEndpoint&) = delete;
  ManagedEndpoint& operator=(const ManagedEndpoint&) = delete;
  virtual ~ManagedEndpoint();
  virtual void SetBlockManager(BlockManager* manager);
  virtual void SetMemoryManager(MemoryManager* manager);
  virtual MemoryManager* GetMemoryManager() { return memoryManager; }
  virtual BlockManager* GetBlockManager() { return blockManager; }
  virtual void OnPacketReady() = 0;

  MemoryManager* memoryManager = nullptr;
  BlockManager* blockManager = nullptr;
};

class AsyncWskEndpoint : public hvcomm::HiddenWindow, public WinsockStreamEndpoint, public ManagedEndpoint {
 public:
  explicit AsyncWskEndpoint(HWND owner, SOCKET s = INVALID_SOCKET);
  ~AsyncWskEndpoint() override;

  virtual bool SetNotifyMessage(UINT message);
  virtual void SetOwner(HWND window) { owner = window; }
  virtual bool CreateTargetWindow();
  virtual bool OnWrite();
  virtual bool OnRead();
  virtual bool OnConnect();
  virtual bool OnAccept();
  virtual bool OnClose();
  virtual bool FetchNextBlock();
  virtual bool SendCurrentBlock();
  virtual void ClearQueues();

  FixedDataBlock* Read() override;
  bool Write(const DataBlock& block) override;
  bool GetErrorText(char* buffer, int size) override;
  using WinsockStreamEndpoint::Connect;
  using WinsockStreamEndpoint::Listen;
  bool Connect(int port, const char* host) override;
  bool Listen(int port, const char* address) override;
  bool Accept(Endpoint* acceptor) override;
  bool Close() override;
  SOCKET DetachSocket() override;
  void OnPacketReady() override;

  UINT notifyMessage = kNotifyMessage;
  FixedDataBlock* sendBlock = nullptr;
  char* sendPosition = nullptr;
  int32_t sendRemaining = 0;
  HWND owner;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSocketEvent(WPARAM wParam, LPARAM lParam);
  void Notify(Notification code);
  void PostSelf(long event);
  bool SelectEvents(SOCKET s, HWND window);
  // A proxy's answer is collected up to its blank line; what follows it
  // belongs to the packet stream. False when the answer cannot end.
  bool TakeProxyAnswer(char* where, int count, bool* handled);
  // Hands bytes to the block manager as if just received.
  bool FeedFramer(const std::string& bytes);

  std::string proxyAnswer;
  bool collectingProxyAnswer = false;
};

}  // namespace NEndpoint
