#pragma once
// The price alert of the trend line and the horizontal line: the checks'
// common start, the alert records with their notice to the window's owner,
// and the markers drawn at the bars of recorded alerts.
#include <ctime>
#include <vector>

#include "LineData.h"
#include "QNToolBase.h"

namespace qntool {

struct AlertTarget {
  int bar = -1;  // the bar checked, a data index of the base series
  size_t firstLine = 0;
  std::vector<QN2::LineData>* lines = nullptr;
};

// The conditions every alert check starts with; FALSE when nothing is to
// be checked.
BOOL BeginAlertCheck(CQNToolBase& tool, AlertTarget& target);
// The line's value at the bar and its nearest valid value before; FALSE
// when either is missing.
BOOL AlertValues(QN2::LineData& line, int bar, double& value, double& before);
// Appends an alert record, tells the owner window (wParam tool id, lParam
// record index) and ends the alert when one hit is all it may raise.
void RaiseAlert(CQNToolBase& tool, int bar, time_t when, double price, double lineValue, int direction);
// The alert of a crossing: upward (1) when the series stands at or above
// the line now and stood below it at the bar before, downward (0) for the
// mirror case, none otherwise.
void RaiseAlertOnCross(CQNToolBase& tool, int bar, time_t when, double value, double before, double lineNow,
                       double lineBefore);
void DrawAlertMarkers(CDC* dc, CQNToolBase& tool);

}  // namespace qntool
