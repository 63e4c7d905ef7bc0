#pragma once
// What the chart windows ask of the one data window of the process: its
// settings (three colours, font size, bold, grid lines), whether it is
// shown, showing it filled with a chart's values at a bar, hiding it and
// refreshing it. The data window installs itself with SetDataViewLink when
// it is made and removes itself when it goes; until then the settings are
// kept here and nothing is shown.
#include "platform/wintypes.h"

class CQuorvChartWnd;

struct QNDataViewSettings {
  COLORREF crBack = 0xFFFFFF;
  COLORREF crGrid = 0xC0C0C0;
  COLORREF crText = 0;
  int nFontSize = 9;
  BOOL bBold = FALSE;
  BOOL bGridLine = TRUE;
};

class QNDataViewLink {
 public:
  virtual ~QNDataViewLink() = default;
  virtual BOOL IsShown() = 0;
  // Fills the window with the chart's values at the bar (-1: none) and
  // shows it without activating it.
  virtual void ShowFor(CQuorvChartWnd* chart, int barIndex) = 0;
  virtual void Hide() = 0;
  // The settings changed: re-measure the grid (font size, bold) and repaint.
  virtual void RefreshGrid() = 0;
  virtual void Repaint() = 0;
};

// The process-wide settings the data window reads and the chart windows set.
QNDataViewSettings& DataViewSettings();
// The installed data window, null when there is none.
QNDataViewLink* GetDataViewLink();
void SetDataViewLink(QNDataViewLink* link);
