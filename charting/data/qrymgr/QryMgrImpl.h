#pragma once
// The implementation object of HvQryMgr, its notifier and its log file.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FeedSupport.h"
#include "QryLog.h"
#include "HVComm.h"
#include "OHLCData.h"
#include "ZuReroreDb.h"
#include "platform/win.h"

class HvQryMgrImpl;

// Hands every notification of the protocol library to the implementation.
class HvQryNotifier : public QlcNotifier {
 public:
  explicit HvQryNotifier(HvQryMgrImpl& impl) : impl_(impl) {}
  void Notify(int code, void* payload) override;

 private:
  HvQryMgrImpl& impl_;
};

class HvQryMgrImpl {
 public:
  HvQryMgrImpl();
  ~HvQryMgrImpl();

  void Initialize(const char* dataFolder, const char* userId, const char* password);
  void Shutdown();

  bool GetHistoryData(const char* symbolCode, char period, std::vector<QN2::QnCandleData>& out, long from, long to);
  bool GetHistoryData2(const char* symbolCode, const char* deliveryMonth, char period,
                       std::vector<QN2::QnCandleData>& out, long from, long to);
  std::vector<int> GetSessionTime(const char* symbolCode);
  const char* GetCurrentDate(const char* symbolCode);
  bool GetCalendar(const char* symbolCode, int year, std::vector<std::string>& out);
  const char* GetErrMsg() const { return errorText_.c_str(); }
  const char* GetFeedInfo(const char* key);

  void OnNotify(int code, const std::string* reply);

 private:
  friend class WaitingCall;

  // Before each send: the reply slot is emptied and one more answer is
  // expected. A notification for an earlier query whose wait was given up
  // is dropped, so it is never taken for the answer of a later one.
  void BeginQuery();
  void QueryNotSent() { --expected_; }
  // Fails the query at once (QueryFailed) when the address the query goes
  // to is set but is no address: the protocol library would drop it
  // without an answer and the wait would never end.
  void CheckAddress(const char* key);
  void WaitForReply();
  void DispatchReply();
  void OnServerMessage(const std::string& reply);
  void Fail(const std::string& text);
  // The reference code of a symbol in six characters; false (and the
  // error text) for a symbol the master does not know.
  bool KnownSymbol(const char* symbolCode, const char* call, std::string& queryCode);
  void RepostEndingMessage();

  // Start-up refresh of the master.
  void RefreshMasterData();
  void OnServerInfoReply(const std::string& reply);
  void OnSymbolInfoReply(const std::string& reply);
  // History replies.
  void OnHistoryReply(const std::string& reply);

  HvQryNotifier notifier_;
  std::unique_ptr<HVComm> comm_;
  std::unique_ptr<HvQryFileLog> log_;
  ZuReroreDb master_{ZuReroreDb::Names::English};
  LoginInfoMap loginInfo_;
  std::string serverDate_;
  std::string dataFolder_;
  int replyCode_ = 0;
  std::string replyText_;
  bool replyArrived_ = false;
  int expected_ = 0;
  bool errorFlag_ = false;
  std::string errorText_;
  std::vector<std::string>* calendarTarget_ = nullptr;
  std::vector<QN2::QnCandleData>* historyTarget_ = nullptr;
  std::map<std::string, std::string> sessionDates_;
  std::optional<MSG> endingMessage_;  // the quit or close message that ended a wait
};

// Around every exported call that waits: a quit or close message that
// ended a wait is posted again when the call returns, however it returns.
class WaitingCall {
 public:
  explicit WaitingCall(HvQryMgrImpl& impl) : impl_(impl) {}
  ~WaitingCall() { impl_.RepostEndingMessage(); }
  WaitingCall(const WaitingCall&) = delete;
  WaitingCall& operator=(const WaitingCall&) = delete;

 private:
  HvQryMgrImpl& impl_;
};
