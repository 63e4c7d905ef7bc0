#pragma once
// The chart's data handler: its request mode and request manager, the
// screen handlers registered from the chart environment, and the callback
// point the chart reports to. The conversion of responses into price bars
// builds on this.
#include <memory>
#include <vector>

#include "platform/win.h"
#include "CvtRequest.h"
#include "scrchart/ChartCondition.h"

class CChartWrap;
class CComNode;
class CZBCrtDataLinker;
struct _ST_CRT_UNIT;


class CCvtDataHandler {
 public:
  explicit CCvtDataHandler(CChartWrap* host) : host_(host) {}
  virtual ~CCvtDataHandler() = default;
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
  virtual int LoadSHSpec(CComNode* node);
  virtual int LoadSHMultiOnce(CComNode* node);

  // One screen handler for the condition: 1.
  virtual int AddScrHandler(const _ST_CRT_CF& condition, CChartWrap* host, int tag);
  const std::vector<_ST_CRT_CF>& ScreenHandlers() const { return handlers_; }
  // 0 without request manager; 1 otherwise.
  virtual int StartHandlers(CChartWrap* host);
  // Forgets every series' data.
  virtual void ResetAll();
  // Asks again for (on) or stops (off) the order (1) or position (2) marks.
  virtual int RefreshOverlays(int which, int on);
  // The unit's conditions applied to the screen handlers and requested: 1.
  virtual int RequestData(CChartWrap* host, _ST_CRT_UNIT* unit);
  int Requests() const { return requestCount_; }
  // The chart restores a saved file: 0 without screen handlers or export.
  virtual int LoadData(int a, const char* file, const char* attribute, const char* value);
  // A complete response of one of the host's linkers.
  virtual int OnReceive(CZBCrtDataLinker* linker);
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
  std::vector<_ST_CRT_CF> handlers_;
  HWND callbackWindow_ = nullptr;
  UINT callbackMessage_ = 0;
  int callbackParam_ = 0;
  int overlayRequests_ = 0;
  int requestCount_ = 0;
};
