#pragma once
// The feed plug-in contract. A feed module exports
//   extern "C" QnDvi::QnDataFeed* GetDataFeed();
// which hands out a new feed object; the agent calls Initialize with
// itself, drives the feed through the virtual operations and destroys it
// after Shutdown. The feed calls the agent back, on the UI thread only,
// through the non-virtual members below.
#include <string>
#include <vector>

#include "QnAgentTypes.h"

namespace QN2 {
struct HistQueryRecord;
}

namespace QnDvi {

class QnDataFeed {
 public:
  QnDataFeed() = default;
  QnDataFeed(const QnDataFeed&) = delete;
  QnDataFeed& operator=(const QnDataFeed&) = delete;

  virtual ~QnDataFeed();
  virtual const char* GetFeedName() = 0;
  virtual void Initialize(QN2::QnAgent* agent) = 0;  // overrides call the base first
  virtual void Shutdown() = 0;
  virtual void Connect(const char* programName, const char* appVersion, const char* loginText,
                       const char* proxyAddress, const char* proxyPort, const char* proxyUser,
                       const char* proxyPassword, bool flag) = 0;
  virtual void Reconnect(bool flag) = 0;
  virtual void Disconnect() = 0;
  virtual bool AddSymbol(const char* code) = 0;
  virtual void DelSymbol(const char* code) = 0;
  virtual void QueryHistory(QN2::HistQueryRecord* query, bool symbolTypeIs2) = 0;
  virtual const char* GetFeedInfo(const char* key) = 0;
  virtual void QueryData(const char* verb, const char* argument, void* target) = 0;
  virtual bool IsStatusDialogShown() = 0;
  virtual void StopQuery() = 0;
  virtual bool IsKnownSymbol(const char* code) = 0;
  virtual const char* GetActualSymbolCode(const char* code) = 0;
  virtual int GetSymbolType(const char* code) = 0;
  virtual bool GetUserDataInfo(std::string& code, std::string& name, bool* flag) = 0;
  virtual std::string QueryMasterField(const std::string& code,
                                       QNMASTERDEF::enumMasterIndex field) = 0;
  virtual std::string GetRefcodesMasterField() = 0;
  virtual std::string QuerySymbolWithName(const std::string& name) = 0;
  virtual std::string QueryBankiriSymbolWithName(const std::string& name) = 0;
  virtual void QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field,
                                         QNMASTERDEF::enumMasterIndex filterField,
                                         const std::string& filterValue,
                                         std::vector<std::string>& out) = 0;
  virtual void RequestMasterInfo(void* target, const char* name) = 0;
  virtual bool IsValidSymbol(const char* code) = 0;
  virtual std::string GetDataAttributeFlag(const char* code) = 0;
  virtual int GetSymbolCount() = 0;
  virtual int GetMaxSymbolCount() = 0;

  // Callbacks into the agent.
  const char* GetDataPath() const;
  void OnConnected();
  void OnDisconnected();
  void OnAuthorized();
  void OnLoginCancelled();
  void OnOfflineSelected();
  void OnServerTime(long time);
  void OnServerMsg(const char* text);
  void OnQryFailed(void* target);
  void OnRawData(const char* code, void* text);  // text: a std::string of the feed
  void OnQueryData(void* target, void* result);  // result: new std::string
  void OnDataReload();
  int IsChangedDelMonth(const char* root);
  void SetServerGMT(std::string text);
  QN2::QnTranHist* FindTranHist(int id) const;
  QN2::QnTranReal* FindTranReal(const char* code) const;
  std::vector<QN2::QnTranReal*> FindTranReals(const char* code) const;

 protected:
  QN2::QnAgent* agent_ = nullptr;
};

// The module export's type.
using GetDataFeedFn = QnDataFeed* (*)();

}  // namespace QnDvi

// Bodies of the base operations that derived feeds call.
inline void QnDvi::QnDataFeed::Initialize(QN2::QnAgent* agent) { agent_ = agent; }
inline void QnDvi::QnDataFeed::Shutdown() {}
