#pragma once
// The chart's data handler: its request mode and request manager, the
// screen handlers registered from the chart environment, and the callback
// point the chart reports to. The conversion of responses into price bars
// builds on this.
#include <memory>
#include <string>
#include <vector>

#include "platform/win.h"
#include "CvtRequest.h"
#include "scrchart/ChartCondition.h"

class CChartWrap;
class CComNode;
class CCvtScrBase;
class CCvtScrMultiOnce;
class CZBCrtDataLinker;
struct _ST_CRT_UNIT;
struct _ST_DODPB;


// One unit of the multi-once spec: the request pack of a request that
// fetches every symbol of a chart at once, its history and real-time code
// selectors, and the period type, exchange and market it serves.
struct CCvtSHMoUnit {
  int key = 0x0FFFFFFF;
  std::string title, history, real;
  int timeKey = 1;
  int exchangeKey = 0;
  int marketKey = -1;
};

// One symbol of the last request: its in-use word, exchange, price type,
// code and the series' handler.
struct _ST_CRT_MCF {
  int use = 0;
  int exchange = 0;
  int priceType = 0;
  std::string symbolCode;
  CCvtScrBase* handler = nullptr;
};

class CCvtDataHandler {
 public:
  explicit CCvtDataHandler(CChartWrap* host);
  virtual ~CCvtDataHandler();
  CCvtDataHandler(const CCvtDataHandler&) = delete;
  CCvtDataHandler& operator=(const CCvtDataHandler&) = delete;

  // Stores the mode (0 automatic, 1 manual) and makes the request manager.
  virtual int SetRequestMode(int mode);
  int RequestMode() const { return mode_; }
  CCvtReqMng* RequestManager() const { return requests_.get(); }
  const CCvtTrInfo& TrInfo() const { return trInfo_; }
  void SetMultiOnce(int value) { multiOnce_ = value; }
  int MultiOnce() const { return multiOnce_; }

  // The environment's sections of the data handler: the request packs
  // (into the request manager), the transaction code table; the others
  // are kept for their readers. 1 when given.
  virtual int LoadRequestSet(CComNode* node);
  virtual int LoadTrCodeInfo(CComNode* node);
  // The overlay handlers' spec: the target request pack and one entry
  // (a request pack number) per handler.
  virtual int LoadSHSpec(CComNode* node);
  struct SpecUnit {
    int key = 0x0FFFFFFF;
    std::string title, history, real;
  };
  int SpecTarget() const { return specTarget_; }
  const std::vector<SpecUnit>& SpecUnits() const { return specUnits_; }
  // The multi-once spec: one unit per "Item" (key, timekey, exchangekey,
  // marketkey as numbers, "0x" hexadecimal too; title, history, real as
  // texts), then the multi-once handlers. True for the element.
  virtual int LoadSHMultiOnce(CComNode* node);
  const std::vector<CCvtSHMoUnit>& MultiOnceUnits() const { return multiOnceUnits_; }
  // One multi-once handler per spec unit (manual mode): 1.
  int CreateMultiOnceHandlers(CChartWrap* host, void* userObject);
  void ClearMultiOnceHandlers();
  int MultiOnceCount() const { return static_cast<int>(multiOnceHandlers_.size()); }
  // The multi-once handler that serves the unit's main condition, when
  // one request for every symbol is due (the setting on, a compared symbol
  // sent, not a tick chart); it becomes the current one. Null otherwise.
  CCvtScrMultiOnce* FindMultiOnce(_ST_CRT_UNIT* unit);
  CCvtScrMultiOnce* CurrentMultiOnce() const { return currentMultiOnce_; }
  // The symbols of the last request after the main one, in unit order.
  const std::vector<_ST_CRT_MCF>& SymbolList() const { return symbols_; }
  // The requests of the last request cycle (the main one included).
  int SymbolCount() const { return symbolCount_; }

  // A new screen handler of the mode's class.
  virtual std::unique_ptr<CCvtScrBase> CreateScrHandler(int overlay, int manual);
  // One screen handler for the condition, appended and returned.
  virtual CCvtScrBase* AddScrHandler(const _ST_CRT_CF& condition, CChartWrap* host, int tag);
  // Further handlers behind a manual series' handler (none here).
  virtual void AttachOverlayHandlers(CChartWrap*, const _ST_CRT_CF&, int, CCvtScrBase*) {}
  // Manual mode: one handler for the unit's main condition (pack 0) and
  // one for each of its sub-units (packs 1, 2, ...): 1; 0 in automatic mode.
  virtual int PrepareRequests(CChartWrap* host, _ST_CRT_UNIT* unit);
  int HandlerCount() const { return static_cast<int>(handlers_.size()); }
  CCvtScrBase* ScreenHandler(int i) const {
    return i >= 0 && i < HandlerCount() ? handlers_[static_cast<size_t>(i)].get() : nullptr;
  }
  CChartWrap* Host() const { return host_; }
  int DrawPending() const { return drawPending_; }
  int Draws() const { return draws_; }
  // 0 without request manager; 1 otherwise.
  virtual int StartHandlers(CChartWrap* host);
  // Forgets every series' data.
  virtual void ResetAll();
  // The series of the sub-units the last edit switched off leave the chart
  // (SEF_ExActPrice with the removal order), each handler reset: 0 without
  // a unit record.
  virtual int ReactivateSeries(_ST_CRT_UNIT* unit);
  // Automatic mode: every screen handler emptied and the chart cleared.
  virtual void ResetAutoHandlers();
  // Automatic mode: the first entry of the symbol list applied to handler
  // 0; 0 for an empty list or no handlers.
  virtual int ApplySymbolList(const std::vector<const _ST_CRT_CF*>* list);
  // Asks again for (on) or stops (off) the order (1) or position (2) marks.
  virtual int RefreshOverlays(int which, int on);
  // The unit's conditions applied to the screen handlers and requested:
  // 1; 0 in automatic mode or without screen handlers.
  virtual int RequestData(CChartWrap* host, _ST_CRT_UNIT* unit);
  int Requests() const { return requestCount_; }
  // The chart restores a saved file: 0 without screen handlers or export.
  virtual int LoadData(int a, const char* file, const char* attribute, const char* value);
  // A complete response of one of the host's linkers, routed to the
  // handler that owns it; once every series is complete the chart is drawn
  // once and the handlers register their real-time feeds.
  virtual int OnReceive(CZBCrtDataLinker* linker);
  // Once every series of a request cycle is in, before the chart is drawn:
  // the other series put in line with the main one (handler 0). A minute
  // chart's series take blanks at their heads back to the earliest first
  // bar of all and the latest bar is offered to them; a chart of days,
  // weeks or months lays every other series on the main series' bars; tick
  // and hour charts are left as they came. 0 with fewer than two series.
  virtual int AlignHandlers();
  // The minute chart's part of it: 1.
  int AlignMinuteHandlers();
  // `bar` offered to every series with linkers but `source`; the series
  // take nothing offered: 1, 0 in automatic mode.
  virtual int OfferBarToHandlers(CCvtScrBase* source, const _ST_DODPB& bar);
  // Whether the series share one time line, so that real-time bars merge
  // into a series (base: no).
  virtual int UseTailReplace() { return 0; }
  // A series opened a new minute or hour slot with `bar`: every other
  // series with linkers follows (`SyncWithHandler`) and is made ready
  // again when it took bars: 1; 0 in automatic mode.
  virtual int BroadcastToHandlers(CCvtScrBase* source, const _ST_DODPB& bar);
  // The handler's series ready again at its bar count: 1 when the chart
  // took it (or there is no chart library), 0 otherwise.
  int ReadyRealTime(CCvtScrBase* handler, int position);
  // A unit's conditions handed to the series (trading-day signals): the
  // main condition to handler 0, each additional unit in use to its
  // handler.
  virtual int NotifyCondition(_ST_CRT_UNIT* unit, int a, void* b);
  void SetCallBackPoint(HWND window, UINT message, int param) {
    callbackWindow_ = window;
    callbackMessage_ = message;
    callbackParam_ = param;
  }

 protected:
  CChartWrap* host_;
  int mode_ = 0;
  int multiOnce_ = 0;
  std::unique_ptr<CCvtReqMng> requests_;
  CCvtTrInfo trInfo_;
  // Of the series from handler 0 on, the one whose first bar is the
  // earliest (handler 0 when none is earlier) and the one whose last valid
  // bar is the latest (handler 0 when none is later), with that bar's date
  // and time.
  CCvtScrBase* EarliestHandler();
  CCvtScrBase* LatestHandler(double* date, double* time);
  // The completion step after every response.
  int CompleteReceive();
  void ApplyChartTypeChange();
  void NotifyScrHandlers();

  // A response while a multi-once request is in flight.
  int OnRecv4MultiOnce(CZBCrtDataLinker* linker);

  std::vector<std::unique_ptr<CCvtScrBase>> handlers_;
  std::vector<CCvtSHMoUnit> multiOnceUnits_;
  std::vector<std::unique_ptr<CCvtScrMultiOnce>> multiOnceHandlers_;
  CCvtScrMultiOnce* currentMultiOnce_ = nullptr;
  std::vector<_ST_CRT_MCF> symbols_;
  int multiSent_ = 0;
  int specTarget_ = 0x0FFFFFFF;
  std::vector<SpecUnit> specUnits_;
  int drawPending_ = 0;
  int draws_ = 0;
  int symbolCount_ = 0;
  HWND callbackWindow_ = nullptr;
  UINT callbackMessage_ = 0;
  int callbackParam_ = 0;
  int overlayRequests_ = 0;
  int requestCount_ = 0;
};

// The base of the FX data handlers: it leaves the series as they came and
// offers them nothing (the fill-each-time handlers lay them on a time line
// of their own); its extension of every series to the range of all serves
// a data handler that asks for it.
class CCvtDHVer1 : public CCvtDataHandler {
 public:
  using CCvtDataHandler::CCvtDataHandler;
  int AlignHandlers() override { return 1; }
  int OfferBarToHandlers(CCvtScrBase*, const _ST_DODPB&) override { return 1; }
  // Every series lengthened to the range of all: blanks at its head back to
  // the earliest first bar, blanks at its end up to the latest last bar.
  // The argument is not read. 1.
  virtual int ExtendHandlers(int start);
};
