#pragma once
// The VmtOtc broker's series follow a trading day that may run around the
// clock: its time table refuses real time while the day has a fixed end
// and fills the day's last slots up to the closing time; the price handler
// rebuilds its table on a new trading day and adds the closing bar at the
// day's close.
#include "CvtFXHandlers.h"
#include "CvtTimeManager.h"

class CCvtTm4FXVmtOtc : public CCvtTimeMng {
 public:
  // 1 while the condition's 24-hour flag is clear (real time is dropped
  // then); else the base test.
  int IsBeforeSession(const _ST_DODPB& bar) override;
  // From the current slot up to the closing bar's slot: an empty bar for
  // every slot without one, then the closing bar in its slot: 1 when the
  // slots were walked, 0 when refused (old date, a table of ticks, days,
  // weeks or months, no series, or the close inside the current filled
  // slot).
  int FillDataOnClose(_ST_DODPRICE* price, const _ST_DODPB& closing, PriceBars* newBars) override;
};

class CCSHM4FXVmtOtc : public CCSHM4FXEachTime {
 public:
  using CCSHM4FXEachTime::CCSHM4FXEachTime;
  void CreateTimeMng() override;
  // A new trading day (`newDay` 1): the unit's session into the condition,
  // the table rebuilt and started at the session start. The close (0): the
  // closing bar at the session end, merged and spread to the other series:
  // 1, or 0 when the close fill made nothing.
  int OnCondNotify(_ST_CRT_CF* unit, int newDay, void* block) override;
  // The bar the close fills up to: the server date (the next calendar day
  // when the session ends past midnight) at the session end, at the
  // series' last close.
  _ST_DODPB ClosingBar() const;
};
