#pragma once
// The property module's text lookup, number test and character-cell layout:
// every dialog of the module places its controls on a grid of cells (the
// size of "H" in the page's font) and takes its texts from the chart window
// by key, keeping the English default when the chart has none.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/wnd.h"

#define KVP_EXPORT __attribute__((visibility("default")))
#define KVP_ENTRY extern "C" __attribute__((visibility("default")))

// A control's place in character cells: x and cx in cell widths, y and cy
// in cell heights.
struct _ST_POS_INFO {
  double x = 0, y = 0, cx = 0, cy = 0;
};

// The record the chart library hands to Run (series) and RunPrice.
struct _ST_RUN_INFO {
  int32_t existing;    // 1: the object is already shown; 0: it is being moved
  int32_t hasTarget;   // 1: panel names a target panel
  int32_t panel;       // panel of the object; -1 not given
  int32_t panelCount;  // panels of the chart
};
static_assert(sizeof(_ST_RUN_INFO) == 16);
static_assert(offsetof(_ST_RUN_INFO, panel) == 8);

// Grid of the page builders, in cells.
namespace kvp {
constexpr double kRowPitch = 2.1;
constexpr double kColPitch = 12.5;
constexpr double kCtrlWidth = 12;
constexpr double kCtrlHeight = 1.6;
constexpr double kDropHeight = 10;
// The extension check boxes of the third column: wide enough for "Snap
// Price Extension", and the line-study dialogs that show them as wide.
constexpr double kExtendWidth = 19;
constexpr double kExtendDialogWidth = 47;
// The text-lookup message to the chart window and its wParam.
constexpr UINT kTextLookupMsg = 0x0464;
constexpr WPARAM kTextLookupCode = 0x0F000001;

// A position record from its four numbers.
inline _ST_POS_INFO PosAt(double x, double y, double cx, double cy) { return {x, y, cx, cy}; }

// The chart window of the running entry point (null outside one).
HWND ChartHandle();
// Sets the chart window for the life of the object and puts the one before
// back after it, so that a dialog opened from a running one leaves the
// outer entry point's window in place.
class ChartScope {
 public:
  explicit ChartScope(HWND chart);
  ~ChartScope();
  ChartScope(const ChartScope&) = delete;
  ChartScope& operator=(const ChartScope&) = delete;

 private:
  HWND previous_;
};

// Clears the chart window of the running entry point.
void ClearChartHandle();

// The LOGFONT of `font`, else of the stock GUI font (or the ANSI one);
// false when none can be read.
bool FontOrStock(CFont* font, LOGFONT& lf);

// The text of `key` through GetGlobalStr, `fallback` when the chart has none.
CString Text(const char* key, const char* fallback, HWND window = nullptr);
}  // namespace kvp

// `text` receives the chart's text for `key` when it has one; `key` is
// overwritten by the answer.
KVP_EXPORT void GetGlobalStr(HWND window, CString& key, CString& text);
// 1 for a plain decimal number (an optional leading minus, at most one
// point, not first), else 0.
KVP_EXPORT int IsNumberString(CString* text);
KVP_EXPORT _ST_POS_INFO GetPosInfo(const _ST_POS_INFO& base, int row, int col, int kind);
KVP_EXPORT _ST_POS_INFO GetPosInfoD(const _ST_POS_INFO& base, double row, double col, int kind);
// The size of "H" in `font` on the window's device context.
KVP_EXPORT CSize GetFontSize(CWnd* window, CFont* font);
KVP_EXPORT CSize GetFontSize(HWND window, CFont* font, const CString& text);
// left/top are the place, right/bottom carry the width and height.
KVP_EXPORT CRect GetFontRect(CSize cell, const _ST_POS_INFO& pos);
KVP_EXPORT CRect GetRect(CPoint point, int row, int col, int kind);
