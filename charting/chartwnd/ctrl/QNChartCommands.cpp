// The commands of the chart window: the context menu's (520-799), the
// built-in tool bar's (601-699) and the host's menu items (900-999).
#include "OHLCData.h"
#include "QNDataViewLink.h"
#include "QuorvChartWnd.h"

void CQuorvChartWnd::OnContextCommand(UINT id) {
  switch (id) {
    case 524: {
      // The shared data window on or off; shown, it holds this chart's
      // values at the last bar of the base series.
      if (QNDataViewLink* link = GetDataViewLink()) {
        if (link->IsShown()) {
          link->Hide();
        } else {
          QN2::OHLCData* base = GetOHLCData(0);
          link->ShowFor(this, base && base->GetLength() > 0 ? base->GetLength() - 1 : -1);
        }
      }
      SetMouseMode(1, 0);
      UpdateToolBarButtons();
      return;
    }
    default: return;
  }
}
