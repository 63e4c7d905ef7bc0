#pragma once
// The FX chart hosts the creation handlers make, one class per chart
// variant; each creates its own data handler class.
#include <set>

#include "scrchart/ChartWrap.h"

// The FX host: the chart's notices 4 (a new chart tab) and 5 (close the
// tab) go to the control the second ExtraData field names, as its user
// message 9145 (wParam 1024, lParam the notice).
class CCW4FX : public CChartWrapWnd {
 public:
  static constexpr UINT kUserMessage = 9145;
  static constexpr WPARAM kNoticeRelay = 1024;

  // The FX data handler, made before the window.
  int CreateDataHandler() override;

 protected:
  LRESULT OnChartNotice(WPARAM wParam, LPARAM lParam) override;
};
// The fill-each-time host: its data handler puts every series on one time
// line.
class CCW4FXEachTime : public CCW4FX {
 public:
  int CreateDataHandler() override;
};
// The brokers' hosts are fill-each-time charts too, whose order lines come
// from the broker order list.
class CCW4FXBelhav : public CCW4FXEachTime {
 public:
  int CreateDataHandler() override;
};
class CCW4FXVmtOtc : public CCW4FXBelhav {
 public:
  int CreateDataHandler() override;
};

namespace scrchart {

// The hosts the creation handlers made and that are still alive: a
// control's UsrData is taken for a host only when it is one of them.
std::set<CChartWrap*>& LiveHosts();
CChartWrapWnd* HostOf(IUXControl* control);

}  // namespace scrchart
