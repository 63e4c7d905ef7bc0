#pragma once
// The FX chart hosts the creation handlers make, one class per chart
// variant; each creates its own data handler class.
#include <set>

#include "scrchart/ChartWrap.h"

class CCW4FX : public CChartWrapWnd {};
class CCW4FXEachTime : public CCW4FX {};
class CCW4FXBelhav : public CCW4FX {};
class CCW4FXVmtOtc : public CCW4FX {};

namespace scrchart {

// The hosts the creation handlers made and that are still alive: a
// control's UsrData is taken for a host only when it is one of them.
std::set<CChartWrap*>& LiveHosts();
CChartWrapWnd* HostOf(IUXControl* control);

}  // namespace scrchart
