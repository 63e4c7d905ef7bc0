#pragma once
// The chart's screen handlers: one per price series. A handler keeps the
// series' own copy of the chart condition, makes one data linker per unit
// of its request pack, sends the history steps one after the other, turns
// the answers into the chart's price bars and, once every series of the
// chart is complete, registers and later releases its real-time feed.
#include <memory>
#include <vector>

#include "CvtTimeManager.h"
#include "platform/mfc/sync.h"
#include "scrchart/ChartCondition.h"

class CCvtDataHandler;
class CCvtReqPack;
struct CCvtSHMoUnit;
class CCvtReqUnit;
class CChartWrap;
class CZBCrtDataLinker;
struct CCvtFormatPack;
struct IUXControl;
struct _ST_DODPRICE;

// One link between a request unit and its data linker.
struct _ST_DLINFO {
  CZBCrtDataLinker* linker = nullptr;
  IUXControl* control = nullptr;
  int key = -1;
  int trCode = -1;
  CChartWrap* host = nullptr;
  int reserved = -1;
  int word = 0;
  int realData = 0;
  int words[2] = {0, 0};
  CCvtReqUnit* unit = nullptr;
};

class CCvtCallBase {
 public:
  virtual ~CCvtCallBase() = default;
  void SetNext(std::unique_ptr<CCvtCallBase> next) { next_ = std::move(next); }
  CCvtCallBase* GetNext() const { return next_.get(); }
  void SetUserValue(int value) { userValue_ = value; }
  int GetUserValue() const { return userValue_; }
  void SetUserObject(void* object) { userObject_ = object; }
  void* GetUserObject() const { return userObject_; }
  // The multi-once spec unit of a handler that fetches every symbol at
  // once: its codes come from the unit's selectors.
  void SetMultiOnceUnit(const CCvtSHMoUnit* unit) { multiOnceUnit_ = unit; }
  const CCvtSHMoUnit* GetMultiOnceUnit() const { return multiOnceUnit_; }

  virtual int SendRequest(CChartWrap* chart, CZBCrtDataLinker* linker) = 0;
  virtual int ApplyCondition(CChartWrap* chart, _ST_CRT_CF* condition) = 0;
  // The link info whose linker is `key`, and its handler; null for none.
  virtual _ST_DLINFO* FindDLInfo(CZBCrtDataLinker* key, CCvtCallBase** owner) = 0;
  virtual int OnRecvData(int position, _ST_DLINFO* info) = 0;
  virtual int HasDataLinker() const = 0;
  virtual _ST_CRT_CF* GetChartCond() = 0;
  virtual int IsRecvComplete() const = 0;
  virtual void CloseReal() = 0;
  virtual void RegisterReal() = 0;
  virtual void Reset() = 0;
  // The price handler prepares a new request: the handlers behind it take
  // its condition (base: nothing).
  virtual void ApplyChainCondition(CChartWrap*, _ST_CRT_CF*) {}
  // Asks again, by the flags (1 orders, 2 positions, 4 news) and, with
  // `send`, at once; passed along the chain. 1.
  virtual int ForwardToChain(int flags, int send) { return next_ ? next_->ForwardToChain(flags, send) : 1; }

  // The series' time table: made once by CreateTimeMng, rebuilt from each
  // new condition.
  CCvtTimeMng* GetTimeMng() const { return timeTable_.get(); }
  virtual void CreateTimeMng() {
    if (!timeTable_) timeTable_ = std::make_unique<CCvtTimeMng>();
  }
  void DeleteTimeMng() { timeTable_.reset(); }
  void BuildTimeTable(_ST_CRT_CF* condition) {
    if (timeTable_) timeTable_->Build(condition);
  }
  // The session store told of a new trading day (`newDay` 1) or the day's
  // close (0) with the series' unit (base: nothing): 1.
  virtual int OnCondNotify(_ST_CRT_CF*, int, void*) { return 1; }
  // Another series opened a new slot: this one follows (base: nothing).
  // The number of new bars.
  virtual int SyncWithHandler(CCvtCallBase*, const _ST_DODPB*) { return 0; }

 protected:
  std::unique_ptr<CCvtCallBase> next_;
  int userValue_ = 0;
  void* userObject_ = nullptr;
  const CCvtSHMoUnit* multiOnceUnit_ = nullptr;
  std::unique_ptr<CCvtTimeMng> timeTable_;
};

class CCvtScrBase : public CCvtCallBase, public CCriticalSection {
 public:
  CCvtScrBase(CCvtDataHandler* owner, int mode);
  ~CCvtScrBase() override;
  CCvtScrBase(const CCvtScrBase&) = delete;
  CCvtScrBase& operator=(const CCvtScrBase&) = delete;

  int SendRequest(CChartWrap*, CZBCrtDataLinker*) override { return 0; }
  int ApplyCondition(CChartWrap*, _ST_CRT_CF*) override { return 0; }
  _ST_DLINFO* FindDLInfo(CZBCrtDataLinker* key, CCvtCallBase** owner) override;
  int OnRecvData(int position, _ST_DLINFO* info) override;
  int HasDataLinker() const override { return linkers_.empty() ? 0 : 1; }
  _ST_CRT_CF* GetChartCond() override { return &condition_; }
  int IsRecvComplete() const override;
  void CloseReal() override {}
  void RegisterReal() override {}
  void Reset() override { ResetLinks(true); }
  virtual int Init(CChartWrap* chart, const _ST_CRT_CF* condition, int build);
  // Before the chart restores a saved file of its own: a manual handler
  // forgets its series and condition (base: nothing).
  virtual void ResetForReload() {}
  // An automatic handler's series emptied and the chart cleared (base:
  // nothing).
  virtual void ResetAndClear() {}
  // The fields of `options` the host's option mask selects taken into the
  // condition (base: nothing).
  virtual void ApplyOptions(CChartWrap*, const _ST_CRT_CF&) {}
  // The chart emptied (base: nothing).
  virtual void ClearChart() {}

  // The series put in line with the chart's other series before the chart
  // is drawn; the base leaves its bars as they are. Dates and times are
  // the bars' own (YYYYMMDD less 19000000, HHMMSS), compared as whole
  // numbers.
  // The first bar when it lies before (date, time), written back: 1; else 0.
  virtual int GetFirstBar(double*, double*, double*) { return 0; }
  // The last valid bar when it lies after (date, time), written back: 1;
  // else 0.
  virtual int GetLastBar(double*, double*, double*) { return 0; }
  // `other` gets blank bars at its head for this series' bars before (date,
  // time): 1 when it got some, else 0 (base: 1).
  virtual int ExtendHeadOf(double, double, _ST_DODPRICE*) { return 1; }
  virtual void ExtendHeadOf2(double, double, _ST_DODPRICE*) {}
  // This series gets blank bars at its end for the other's later bars (a
  // copy of them when it has none): their number.
  virtual int ExtendTailFrom(CCvtScrBase*) { return 0; }
  // This series laid on the main series' bars: blanks where it has none,
  // its bars before the main series' first gone, as many bars as the main.
  virtual void AlignToMain(_ST_DODPRICE*) {}

  // The pending list of the current step, rebuilt from the link infos.
  void RebuildPending();
  // The link info (or, without one, pending entry |position|) has its
  // answer: -1 when nothing is pending, else 0.
  int CompleteDLInfo(int position, _ST_DLINFO* info);
  // The linker's packets joined (later packets without their repeated
  // header) and the number of whole records: 0 no data or not whole, -1
  // no format table or record length, -2 no layout of the code.
  int GetRecvInfo(_ST_DLINFO* info, std::vector<unsigned char>* data);

  int Sequence() const { return sequence_; }
  int Done() const { return done_; }
  const std::vector<_ST_DLINFO*>& Pending() const { return pending_; }
  _ST_DODPRICE* PriceBuffer() const { return price_; }
  CCvtReqPack* RequestPack() const { return pack_; }
  int LinkerCount() const { return static_cast<int>(linkers_.size()); }
  // Real-time records taken into the series so far.
  int RealRecords() const { return realRecords_; }

 protected:
  virtual int OnRecvData4Real(int position, _ST_DLINFO* info);
  virtual int OnRecvData4History(int position, _ST_DLINFO* info);
  virtual int OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                             int* done);
  virtual int PreCheckHistory(_ST_DLINFO*) { return 0; }
  virtual int PrepareRecv(_ST_DLINFO*) { return 0; }
  virtual int StoreHistory(int, _ST_DLINFO*, const unsigned char*, int, int, int*) { return 0; }
  virtual int OnHistoryStored() { return 1; }
  // Takes the lock; `keep` keeps the linker array (emptied).
  void ResetLinks(bool keep);
  // The link infos of every unit of the request pack, then the pending list.
  void BuildLinkInfos(CChartWrap* chart, const _ST_CRT_CF& condition);
  int CreateLinker(CChartWrap* chart, const _ST_CRT_CF& condition, _ST_DLINFO* info);
  virtual int BuildRequestRecord(_ST_DLINFO* info, const _ST_CRT_CF& condition, int trCode, int first);
  HWND ChartWindow() const;
  CChartWrap* Host() const;
  template <class F>
  F Export(const char* name) const;

  int mode_;
  CCvtDataHandler* owner_;
  std::vector<CZBCrtDataLinker*> linkers_;
  std::vector<std::unique_ptr<_ST_DLINFO>> infos_[2];
  std::vector<_ST_DLINFO*> pending_;
  int sequence_ = 0;
  int done_ = 0;
  _ST_DODPRICE* price_ = nullptr;
  _ST_CRT_CF condition_;
  CCvtReqPack* pack_ = nullptr;
  int realRecords_ = 0;
};

// The handler that makes its own requests (the data handler's "MANUAL").
class CCvtScrManual : public CCvtScrBase {
 public:
  using CCvtScrBase::CCvtScrBase;
  int Init(CChartWrap* chart, const _ST_CRT_CF* condition, int build) override;
  // The links reset (the linker array kept), the series forgotten and the
  // condition back at its defaults.
  void ResetForReload() override;
  int ApplyCondition(CChartWrap* chart, _ST_CRT_CF* condition) override;
  int SendRequest(CChartWrap* chart, CZBCrtDataLinker* linker) override;
  void RegisterReal() override;
  void CloseReal() override;
  // A bar at this series' last close in the slot the other series opened
  // (the given bar's date and time, or the other's current slot): the new
  // bars appended or merged; their number.
  int SyncWithHandler(CCvtCallBase* other, const _ST_DODPB* bar) override;
  // One symbol's part of a multi-symbol answer (`records` records of the
  // code's layout, no header) into this series: 0 once taken, -1 when
  // refused.
  int OnRecvMultiChunk(int position, _ST_DLINFO* info, const unsigned char* chunk, int length, int records,
                       CCvtFormatPack* entry, int* done);
  // The chart window cleared.
  void ClearChart() override;
  int GetFirstBar(double* date, double* time, double* close) override;
  int GetLastBar(double* date, double* time, double* close) override;
  int ExtendHeadOf(double date, double time, _ST_DODPRICE* other) override;
  void ExtendHeadOf2(double date, double time, _ST_DODPRICE* other) override { ExtendHeadOf(date, time, other); }
  int ExtendTailFrom(CCvtScrBase* other) override;
  void AlignToMain(_ST_DODPRICE* main) override;

 protected:
  int OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                     int* done) override;
};

// The handler of the data handler's "AUTO": it makes no requests.
class CCvtScrAuto : public CCvtScrBase {
 public:
  using CCvtScrBase::CCvtScrBase;
  // The series and the step forgotten, the pending list rebuilt and the
  // chart cleared.
  void ResetAndClear() override;
  void ClearChart() override { ResetAndClear(); }
  // Bit i of the host's option mask takes field i of the options: 0
  // exchange, 1 market, 2 period type, 3 bar count, 4 price point, 5 full
  // key, 6 symbol code, 7 date mode, 8 start date, 9 end date, 10 modified
  // price, 11 to 17 the intervals of period types 0 to 6; then
  // ResetAndClear.
  void ApplyOptions(CChartWrap* chart, const _ST_CRT_CF& options) override;
  // An automatic handler takes no history answer of its own.
  int OnRecvData4History(int, _ST_DLINFO*) override { return -1; }
};

// One request that fetches every symbol of the chart at once (the
// multi-symbol condition) and splits the answer among the chart's series.
class CCvtScrMultiOnce : public CCvtScrManual {
 public:
  using CCvtScrManual::CCvtScrManual;
  // The pack of the multi-once unit's key, built from this handler's own
  // condition copy.
  int Init(CChartWrap* chart, const _ST_CRT_CF* condition, int build) override;
  // The chart's main condition (the data handler's), marked changed; the
  // unit's pack; the link infos built.
  int ApplyCondition(CChartWrap* chart, _ST_CRT_CF* condition) override;
  int IsRecvComplete() const override { return done_; }
  // The byte range and record count of symbol `k` of `symbols` in an
  // answer of `length` bytes and `count` records after a `header`.
  struct Chunk {
    int offset = 0, length = 0, records = 0;
  };
  static Chunk ChunkOf(int k, int symbols, int header, int length, int count);

 protected:
  int OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                     int* done) override;
  int BuildRequestRecord(_ST_DLINFO* info, const _ST_CRT_CF& condition, int trCode, int first) override;
};
