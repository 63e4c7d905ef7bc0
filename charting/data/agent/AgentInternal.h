/*
 * Declares the state behind a data agent: one record per symbol, reached by an integer handle,
 * beside a separate list of raw entries reached by index. Client ports take an interest in a
 * symbol and bind their series to its record. What the feed delivers enters through the callback
 * methods, which the feed object calls on its agent. A new binding queues trades until its history
 * has been merged and then goes live. A registry finds agents by name and keeps one as the
 * default.
 */
#pragma once
// The agent's own objects: the registry of agents, the agent with its
// symbol registry, symbol records, bound series and the agent log.
#include <map>
#include <string>
#include <vector>

#include "platform/win.h"
#include "qnagent.h"

namespace QN2 {

// The record holds only a pointer to it, so this declaration is enough and its header need not be
// pulled in.
class SpreadObj;

// Writes one time-stamped message to "qnagent.log"; no line end is added.
void AgentLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Code with surrounding blanks, tabs, CR and LF removed, upper-cased.
std::string NormaliseCode(const char* code);
// Local midnight of the day holding t, and that day as yyyymmdd.
long LocalMidnight(long t);
int LocalDateNumber(long t);

// Ties one series to the port that asked for it. While live is false, trades wait in queued;
// QnTranHistState::Finish takes the queue and sets live together, and a failed query clears the
// queue and sets live too.
struct BoundSeries {
  OHLCData* series = nullptr;
  QnPort* port = nullptr;
  bool live = false;
  // Each queued trade can carry a running total beside its time and price, which lets the merge
  // tell whether a minute bar already contains it.
  std::vector<QnTickDataEx> queued;
};

// Copying is deleted because a copy would hold the same raw port and binding pointers as the first
// record. Code that keeps a pointer to a record across a request asks QnAgent::HoldsRecord before
// using it.
class SnapshotObj {
 public:
  SnapshotObj(int handle, std::string code);
  ~SnapshotObj();
  SnapshotObj(const SnapshotObj&) = delete;
  SnapshotObj& operator=(const SnapshotObj&) = delete;

  int handle;
  std::string code;
  // These arrays have no initialiser here, so an element has no defined value until the
  // constructor or an update writes it.
  int ints[6];
  double nums[9];
  std::string strs[2];
  std::vector<QnPort*> ports;
  std::vector<BoundSeries*> bound;
  QnTranReal real;
  SpreadObj* spread = nullptr;

  void Broadcast(QnNotify_MSG code, void* data);
  // Null means that the series is not bound to this record. A finishing history request then still
  // hands its data to the series but has no queued trades to replay.
  BoundSeries* FindBound(const OHLCData* series) const;
  bool HasPort(const QnPort* port) const;
};

struct RawSymbolEntry {
  std::string code;
  std::string lastRecord;
  std::vector<QnPort*> ports;
};

// The feed object forwards its callbacks through a plain pointer to the agent, so an agent must
// stay at one address for as long as a feed refers to it. Copying is deleted.
class QnAgent {
 public:
  QnAgent();
  ~QnAgent();
  QnAgent(const QnAgent&) = delete;
  QnAgent& operator=(const QnAgent&) = delete;

  // Feed and connection.
  bool LoadDataFeed(const char* module);
  void UnloadDataFeed();
  void Connect(QnPort* port, const char* s1, const char* s2, const char* s3, const char* s4,
               const char* s5, const char* s6, const char* s7);
  void Reconnect(QnPort* port, bool flag);
  void Disconnect(QnPort* port);
  bool IsConnected() const { return connected_; }
  long GetServerTime() const { return serverTime_; }
  int GetServerGmt() const { return serverGmt_; }
  QnDvi::QnDataFeed* GetFeed() const { return feed_; }
  const char* GetFeedInfo(const char* key);
  // The name decides what target must point to, and the compiler cannot check it:
  // "SetOhlcSymbolInfo" is called with a SymbolInfo to be filled.
  void QueryData(const char* name, const char* argument, void* target);
  bool IsStatusDialogShown();
  int GetSymbolCount();
  int GetMaxSymbolCount();
  // The code is both input and output. The history merge passes in the series code and takes an
  // unchanged code to mean that the series is not a user-data one.
  bool GetUserDataInfo(std::string& code, std::string& name, bool* flag);
  std::string GetDataAttributeFlag(const char* code);
  void PostToWindow(int code, int value);
  void OnWindowMessage(int code, int value);

  // Ports.
  bool AddPort(QnPort* port);
  bool IsAttached(const QnPort* port) const;
  void RemovePort(QnPort* port);
  void NotifyAll(QnNotify_MSG code, void* data);
  // The feed's authorised, login-cancelled and offline-selected events come this way instead of
  // through NotifyAll.
  void NotifyMaster(QnNotify_MSG code, void* data);

  // Feed callbacks.
  void OnConnected();
  void OnDisconnected();
  void OnServerTime(long time);
  void OnRawData(const char* code, const std::string& text);
  void OnQueryData(void* target, std::string* result);
  void OnDataReload();
  void SetServerGmt(int hours) { serverGmt_ = hours; }

  // Symbols.
  std::string ResolveCode(const std::string& code);
  QnSymbolType SymbolType(const std::string& code);
  int AddInterest(const char* code, QnPort* port);
  void DecInterest(int handle, QnPort* port);
  int AddInterestRaw(const char* code, QnPort* port);
  void DecInterestRaw(int index, QnPort* port);
  int GetSymbolKeyRaw(const char* code);
  const char* GetSymbolStrRaw(int index);
  int GetSymbolKey(const char* code);
  const char* GetSymbolStr(int handle);
  int GetSymbolHandle(const char* code);
  SnapshotObj* Record(int handle) const;
  // Asked about pointers whose record may already be gone, so the answer must come from comparing
  // addresses and not from reading the record.
  bool HoldsRecord(const SnapshotObj* record) const;
  int GetSFInt(int handle, int field);
  double GetSFNum(int handle, int field);
  const char* GetSFStr(int handle, int field);
  bool IsValidSymbol(const char* code);
  bool IsValidActiveSymbol(const char* code);
  QnSymbolType CheckSymbolType(const char* code);
  bool IsSameRootSymbolCodeAndBangiri(const char* code1, const char* code2);
  long GetSymbolCurrDate(const char* code);
  int BindSeries(OHLCData* series, QnPort* port, bool live, bool addInterest);
  void UnbindSeries(OHLCData* series, QnPort* port, int handle, bool spreadToo);
  bool IsBoundSeries(OHLCData* series);
  int SeriesHandle(OHLCData* series);
  int QueryHistoryData(OHLCData* series, long start, long end, int count, QnPort* port,
                       bool addInterest);
  void InvalidateCache(const char* code, PeriodType period);
  QnTranReal* FindTranReal(const char* code);
  std::vector<QnTranReal*> FindTranReals(const char* code);
  int IsChangedDelMonth(const char* root);
  void SweepSymbols();
  void SweepRawSymbols();
  void ClearSymbols();

 private:
  static void DetachState(QnPort* port);

 public:
  // Attaches a port to this very agent (the agent's own spread ports).
  static void AttachPort(QnPort* port, QnAgent* agent);

 private:
  void LeaveRecord(SnapshotObj* record, QnPort* port);
  void DestroyRecords();

  std::vector<SnapshotObj*> records_;
  // This map and the next hold the two directions of one relation. A change made to only one of
  // them would leave code and handle disagreeing.
  std::map<std::string, int> codeToHandle_;
  std::map<int, std::string> handleToCode_;
  std::map<std::string, std::string> alias_;
  std::vector<RawSymbolEntry*> raws_;
  std::map<std::string, int> rawCodeToIndex_;
  std::map<int, std::string> rawIndexToCode_;
  long serverTime_ = 0;
  int serverGmt_ = 0;
  std::vector<QnPort*> ports_;
  QnPort* master_ = nullptr;
  void* module_ = nullptr;
  QnDvi::QnDataFeed* feed_ = nullptr;
  bool connected_ = false;
  HWND window_ = nullptr;
  bool sweeping_ = false;
  bool sweepAgain_ = false;
};

class AgentRegistry {
 public:
  static AgentRegistry& Instance();
  static void Destroy();

  bool RegisterDataFeed(const char* module, bool makeDefault);
  QnAgent* Find(const char* name);
  bool Unregister(const char* name);
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, QnAgent*> agents_;
  // A second pointer beside the map, so deleting the agent it refers to calls for resetting it as
  // well.
  QnAgent* default_ = nullptr;
};

// The data folder given at start-up ("" before).
const std::string& AgentDataPath();

}  // namespace QN2
