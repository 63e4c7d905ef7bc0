#pragma once
// The FX chart's data handler and its order and position handlers: behind
// the price series' handler the data handler links one handler per entry
// of its overlay spec; each asks the account's order or position list with
// the series' condition, pages through it and draws the lines.
#include <memory>

#include "Cvt4FXEachTime.h"
#include "CvtDataHandler.h"
#include "CvtOrderLines.h"
#include "CvtScrBase.h"

class CCSHM4FX : public CCvtScrManual {
 public:
  using CCvtScrManual::CCvtScrManual;
  // The series' condition with this handler's own request pack; page 1;
  // the request prepared (the data handler sends it).
  void ApplyChainCondition(CChartWrap* chart, _ST_CRT_CF* condition) override;
  int ForwardToChain(int flags, int send) override;
  // Pages drawn so far (each drawing pass counts).
  int DrawingPasses() const { return passes_; }
  // The rows the last pass drew from.
  int RowsDrawn() const { return rowsDrawn_; }

 protected:
  int OnRecvData4History(int position, _ST_DLINFO* info) override;
  // One page of a list into `pager`: the next page asked for, or the rows
  // drawn (an OCO order as two lines when `twoLines`) and the pager emptied.
  int TakeListPage(scrchart::CListPager& pager, _ST_DLINFO* info, bool twoLines);

 private:
  scrchart::CListPager pager_;
  int passes_ = 0;
  int rowsDrawn_ = 0;
};

// The brokers' order handler: the order list 8805 (429-byte rows) is kept
// apart from the FX lists, which go to the FX handler.
class CCSHM4FXOepBelhav : public CCSHM4FX {
 public:
  using CCSHM4FX::CCSHM4FX;

 protected:
  int OnRecvData4History(int position, _ST_DLINFO* info) override;
  // An OCO order gives two lines.
  virtual bool TwoLineOrders() const { return true; }

 private:
  scrchart::CListPager order8805Rows_;
};
// VmtOtc draws exactly one line per order.
class CCSHM4FXOepVmtOtc : public CCSHM4FXOepBelhav {
 public:
  using CCSHM4FXOepBelhav::CCSHM4FXOepBelhav;

 protected:
  bool TwoLineOrders() const override { return false; }
};

// The fill-each-time price handler: its time table follows the series'
// last real bar after each history answer.
class CCSHM4FXEachTime : public CCvtScrManual {
 public:
  using CCvtScrManual::CCvtScrManual;

 protected:
  // The table marked at the last bar that holds data: 1, or 0 without
  // table or such a bar.
  int OnHistoryStored() override;
};

class CCDH4FX : public CCvtDHVer1 {
 public:
  using CCvtDHVer1::CCvtDHVer1;
  std::unique_ptr<CCvtScrBase> CreateScrHandler(int overlay, int manual) override;
  // Behind the price handler of the chart condition's target pack: one handler per
  // entry of the pack, in order.
  void AttachOverlayHandlers(CChartWrap* chart, const _ST_CRT_CF& condition, int key, CCvtScrBase* price) override;
  // The flags along the first series' chain: 0 without a series.
  int RefreshOverlays(int which, int on) override;
};

// The fill-each-time data handler: a chart of two or more series puts them
// on one time line before it is drawn.
class CCDH4FXEachTime : public CCDH4FX {
 public:
  using CCDH4FX::CCDH4FX;
  // A manual price series gets the fill-each-time handler.
  std::unique_ptr<CCvtScrBase> CreateScrHandler(int overlay, int manual) override;
  int AlignHandlers() override;
  // Real-time bars merge into the series on the common line.
  int UseTailReplace() override { return 1; }
  // The other series with data follow the new slot, then the line takes
  // the new times and every series is filled on it and made ready.
  int BroadcastToHandlers(CCvtScrBase* source, const _ST_DODPB& bar) override;
  // Two or more series: the new bars' times merged into the line (the
  // line built when there is none yet) and every series filled on it;
  // then every series with data made ready. 1.
  int UpdateTimeLine();
  // Every series with data, numbered in order, ready at its bar count;
  // its last-bar index follows when the chart takes it. 1.
  int SetReadyAll();
  const scrchart::CFXTimeLine& TimeLine() const { return line_; }

 private:
  // The series with bars, in handler order.
  std::vector<CCvtScrBase*> SeriesWithData() const;
  // Each series on the line from entry `start` (-1: built anew), with its
  // range, same-time numbers, Heikin-Ashi values and time table renewed.
  void FillSeries(const std::vector<CCvtScrBase*>& series, int start);

  scrchart::CFXTimeLine line_;
};

// The brokers' fill-each-time data handlers: their order and position
// handlers read the broker order list.
class CCDH4FXBelhav : public CCDH4FXEachTime {
 public:
  using CCDH4FXEachTime::CCDH4FXEachTime;
  std::unique_ptr<CCvtScrBase> CreateScrHandler(int overlay, int manual) override;
};
class CCDH4FXVmtOtc : public CCDH4FXBelhav {
 public:
  using CCDH4FXBelhav::CCDH4FXBelhav;
  std::unique_ptr<CCvtScrBase> CreateScrHandler(int overlay, int manual) override;
};
