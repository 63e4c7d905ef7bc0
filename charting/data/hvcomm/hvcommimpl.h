#pragma once
// Private classes of the protocol library: the HTTP query worker, the
// real-time connection and the implementation record of HVComm.
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HVComm.h"
#include "hvcomm/Endpoint.h"
#include "hvcomm/HiddenWindow.h"

namespace hvcomm {

using LoginInfo = std::map<std::string, std::string>;

// ---- URLs of the queries ----------------------------------------------------

std::string join_fields(const std::vector<std::string>& fields, const std::string& separator);
// The four pieces of a 14-character code: 6, 6, 1 and 1 characters.
std::vector<std::string> split_symbol_code(const std::string& code);
std::string build_query_url(const LoginInfo& info, const std::string& command, const std::string& first,
                            const std::string& second, const std::string& last);
std::string build_history_url(const LoginInfo& info, std::map<std::string, std::string>& params);
std::string build_version_url(const LoginInfo& info, const std::string& baseKey, const std::string& command,
                              const std::string& param);
// The URL with field 4 (the user code) masked, for log lines.
std::string masked_url(const std::string& url);

// ---- HTTP query worker -------------------------------------------------------

class QueryWorker : public HiddenWindow {
 public:
  static constexpr UINT kEndDownload = WM_USER + 1;
  static constexpr long kReceiveTimeoutMs = 1200000;

  QueryWorker();
  ~QueryWorker() override;
  void Submit(const std::string& url, QlcNotifier* receiver, const std::string& requester, int event, bool bound,
              std::time_t boundTime);
  void Stop() { stopMark_ = true; }
  static void SetProxy(const std::string& host, const std::string& port, const std::string& user,
                       const std::string& password);

 protected:
  bool OnCreateHidden() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Task {
    HWND window = nullptr;
    std::string url;
    std::string body;
    QlcNotifier* receiver = nullptr;  // none: the end-of-work marker
    std::string requester;
    int event = 0;
    bool bound = false;
    std::time_t boundTime = 0;
    bool ok = false;  // the transfer brought a 2xx answer with a body
  };
  void Run();
  void OnEndDownload();
  void Transfer(Task& task);

  std::deque<Task> requests_;
  std::deque<Task> results_;
  std::mutex lock_;
  std::condition_variable wake_;      // the worker: a task came
  std::condition_variable uiWake_;    // the destructor: a send is due or the thread ended
  bool sendPending_ = false;
  bool finished_ = false;
  std::thread thread_;
  std::atomic<bool> windowAlive_{false};
  // Set when the worker is destroyed: the transfer in flight and those
  // still queued end at once, unanswered, so no server holds the owner.
  std::atomic<bool> cancel_{false};
  bool stopMark_ = false;  // UI thread only
};

// ---- real-time connection ----------------------------------------------------

class CRealConn : public HiddenWindow {
 public:
  explicit CRealConn(HVCommImpl* owner);
  ~CRealConn() override;

  void ConnectServer(const LoginInfo& info, int index);
  void ReconnectServer(const LoginInfo& info, int index);
  void SendDisconnect();
  void AddInterest(const std::string& symbol);
  void DelInterest(const std::string& symbol);
  void DelAllInterest();
  void RequestSnapshot(const std::string& symbol, bool withItayose);
  BOOL PumpMessages();
  // Refuses while an endpoint exists; otherwise destroys the window and has
  // the owner delete this object.
  BOOL DestroyWindow() override;

 protected:
  bool OnCreateHidden() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnTimer(uintptr_t id);
  void OnSocketNotify(int code);
  void EndWithError(bool socketError);
  void Dispatch(const std::string& packet);
  void OnLoginReply(const std::string& packet);
  void SendLogin();
  void SendPing();
  void SendNow(const std::string& packet);
  void FlushRequests();
  void BuildRequestPackets(const char* code, std::list<std::string>& list, size_t width);
  void DeleteEndpoint();
  int Get(const char* key) const;
  std::string Text(const char* key) const;

  bool viaProxy_ = false;
  NEndpoint::AsyncWskEndpoint* endpoint_ = nullptr;
  HVCommImpl* owner_;
  LoginInfo loginInfo_;
  std::time_t lastPingTime_ = 0;
  bool reconnect_ = false;
  bool loggedIn_ = false;
  std::list<std::string> pendingAdd_, pendingDelete_, pendingSnapshot_, pendingItayose_;
  std::deque<std::string> sendQueue_;
  std::string loginTime_;
  int unansweredPings_ = 0;
  std::string server_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hvcomm

class HVCommImpl {
 public:
  explicit HVCommImpl(QlcNotifier* r) : receiver(r) {}
  void Raise(int code, void* payload) {
    if (receiver) receiver->Notify(code, payload);
  }
  void OnLoginSucceeded(const hvcomm::LoginInfo& results, std::string* reply);
  // Called by the connection from its DestroyWindow.
  void ForgetConnection(hvcomm::CRealConn* conn);
  hvcomm::QueryWorker* Worker();
  void Submit(const std::string& url, const std::string& requester, int event, bool bound = false,
              std::time_t boundTime = 0);

  QlcNotifier* receiver;
  hvcomm::CRealConn* conn = nullptr;
  hvcomm::LoginInfo loginInfo;
  std::unique_ptr<hvcomm::QueryWorker> worker;
  std::time_t lastServerTime = 0;
};
