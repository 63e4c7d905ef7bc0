#pragma once
// hvqrymgr: blocking history, session and calendar queries of the
// market-data service for programs that run without the data agent.
//
// Calling order: construct, Initialize once (log file "<data>/log/
// hvqrymgr.log", the symbol master "<data>/../master/zurerore.db", the
// server information "<data>/ServerInfo.ini", the start-up refresh of the
// master), queries, Shutdown, destroy. Everything runs on the calling
// thread, which should own the application's main window: a query waits
// for its reply by pumping that window's messages (with its children's),
// through which the protocol library hands the reply over. Without a main
// window the wait pumps the thread's whole queue. One query at a time per
// object; none may be started from a message handler that runs inside a
// wait. A quit or close message ends a wait with failure and is posted
// again when the call returns.
#include <string>
#include <vector>

#include "OHLCData.h"

class HvQryMgrImpl;

class HvQryMgr {
 public:
  HvQryMgr();
  ~HvQryMgr();
  HvQryMgr(const HvQryMgr&) = delete;
  HvQryMgr& operator=(const HvQryMgr&) = delete;

  // Throws QN2Error "QueryFailed"/"QueryCanceled" when a start-up query
  // fails, and the protocol library's exception when the server
  // information names no version-check address.
  void Initialize(const char* dataFolder, const char* userId, const char* password);
  void Shutdown();

  // Bars of a symbol: period 'D' daily, 'M' minute; from and to in seconds
  // since 1970 (to 0: no end). False with GetErrMsg on failure.
  bool GetHistoryData(const char* symbolCode, char period, std::vector<QN2::QnCandleData>& out, long from, long to);
  // The same for the symbol's reference code and a delivery-month part
  // (null: the reference code alone).
  bool GetHistoryData2(const char* symbolCode, const char* deliveryMonth, char period,
                       std::vector<QN2::QnCandleData>& out, long from, long to);
  // The four session times (hhmmss) of the symbol from the master; empty
  // when it has none.
  std::vector<int> GetSessionTime(const char* symbolCode);
  // The current session date of the symbol, else the server date.
  const char* GetCurrentDate(const char* symbolCode);
  // The trading calendar of a year, one text per day row; throws QN2Error
  // "QueryFailed"/"QueryCanceled" when the query fails.
  bool GetCalendar(const char* symbolCode, int year, std::vector<std::string>& out);

  // The error text of the last query ("" after a successful one).
  const char* GetErrMsg() const;
  // "max_contsym_num": the deciphered feed setting; any other key: the
  // login information's value ("" when absent).
  const char* GetFeedInfo(const char* key);
  // The user id and password of a user code; false (both empty) when the
  // code is not one.
  static bool DecodeUserCode(const char* userCode, std::string& userId, std::string& password);

 private:
  HvQryMgrImpl* impl_;
};
