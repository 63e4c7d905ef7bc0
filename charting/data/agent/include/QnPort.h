#pragma once
// A client's handle on the data agent: attach to an agent by name,
// register interest in symbols, read snapshot fields, bind price series
// and start history requests; notices arrive through Notify.
//
//   QnPortWin master(hwnd, 1);
//   master.RegisterDataFeed("hvfeed.dll", 1);
//   master.Attach("");
//   master.Connect(program, version, login, "", "", "", "");
//   int h = master.AddInterest("7203");   // notices 0/1/2 carry h
//   double last = master.GetSFNum(h, 3);
//
// Bad handles or field numbers to GetSF* throw std::invalid_argument
// ("INVARG"); feed-dependent calls without a feed answer "", 0, -1, false.
#include <string>
#include <vector>

#include "QnAgentTypes.h"

// Library start-up (data folder; opens "log/qnagent.log") and shutdown.
void init_qn2_qnagent(const char* path);
void shutdown_qn2_qnagent();

namespace QN2 {

struct QnPortState;

class QnPort {
 public:
  explicit QnPort(int kind);  // 1: master port
  virtual ~QnPort();
  QnPort(const QnPort&) = delete;
  QnPort& operator=(const QnPort&) = delete;

  virtual void Notify(QnNotify_MSG code, void* data) = 0;

  bool Attach(const char* name);
  void Detach();
  void EnableNotice(bool enable);
  bool IsMaster() const;
  QnAgent* GetAgent() const;

  // Feed and connection.
  bool RegisterDataFeed(const char* module, int makeDefault);
  void Connect(const char* programName, const char* appVersion, const char* loginText,
               const char* proxyAddress, const char* proxyPort, const char* proxyUser,
               const char* proxyPassword);
  void Reconnect(bool flag);
  void Disconnect();
  bool IsConnected();
  long GetServerTime();
  const char* GetFeedInfo(const char* key);
  void QueryData(const char* name, const char* argument, void* target = nullptr);
  bool GetStatusDlgPointer();
  int GetSymbolCount();
  int GetMaxSymbolCount();

  // Symbols and interest.
  int AddInterest(const char* code);
  void DecInterest(int handle);
  int GetSymbolKey(const char* code);
  const char* GetSymbolStr(int handle);
  int GetSymbolHandle(const char* code) const;
  int AddInterestRaw(const char* code);
  void DecInterestRaw(int index);
  int GetSymbolKeyRaw(const char* code);
  const char* GetSymbolStrRaw(int index);
  int GetSFInt(int handle, QnFieldType field);
  double GetSFNum(int handle, QnFieldType field);
  const char* GetSFStr(int handle, QnFieldType field);
  bool IsValidSymbol(const char* code);
  bool IsValidActiveSymbol(const char* code);
  QnSymbolType CheckSymbolType(const char* code);
  bool IsSameRootSymbolCodeAndBangiri(const char* code1, const char* code2) const;
  long GetSymbolCurrDate(const char* code);

  // Price series.
  int QueryHistoryData(OHLCData* data, long start, long end, int count, bool addInterest);
  void BindOHLCData(OHLCData* data, bool flag);
  int BindOHLCDataToDrop(OHLCData* data, bool live, bool addInterest);
  void UnbindOHLCData(OHLCData* data, int handle, bool spreadToo);
  bool IsBindedOHLCData(OHLCData* data);
  void InvalidateCache(const char* code, PeriodType period);

  // Symbol master, answered by the feed.
  std::string GetRefcodesMasterField();
  std::string QueryMasterField(const std::string& code, QNMASTERDEF::enumMasterIndex field);
  std::string QuerySymbolWithName(const std::string& name);
  std::string QueryBankiriSymbolWithName(const std::string& name);
  void QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field,
                                 QNMASTERDEF::enumMasterIndex filterField,
                                 const std::string& filterValue, std::vector<std::string>& out);

 private:
  friend class QnAgent;
  QnPortState* state_;
};

// Posts every notice to one window as message 0x8ADE (wParam the code,
// lParam the data); without a window the notices reach nobody.
class QnPortWin : public QnPort {
 public:
  QnPortWin(void* hwnd, int kind);
  void Notify(QnNotify_MSG code, void* data) override;

 private:
  void* hwnd_;
};

}  // namespace QN2
