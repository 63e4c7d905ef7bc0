#pragma once
// The chart-control interface that chart screens and the file loader drive.
// For now it holds the one operation the chart data loader needs; the chart
// control adds the rest of its operations here.
#include "OHLCData.h"

class CQuorvChartCtrl {
 public:
  virtual ~CQuorvChartCtrl() = default;
  // The price series the chart holds under `id`, null when it has none.
  virtual QN2::OHLCData* GetOHLCDataById(int id) = 0;
};
