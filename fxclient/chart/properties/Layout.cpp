/*
 * Gives the property pages their text lookup, number check and control geometry. Captions are
 * asked of the chart window by message, with g_hChart as target when the caller names no window.
 * Positions come in two systems: GetPosInfo and GetPosInfoD work in font cells, which GetFontRect
 * scales with a size from GetFontSize, while GetRect works in pixels directly.
 */
#include "KVPLayout.h"

#include <cmath>
#include <string>

namespace {

HWND g_hChart = nullptr;

bool DropDownKind(int kind) { return kind >= 0 && kind <= 5; }

// The extent comes back in logical units and is turned into device pixels by LPtoDP, so callers
// can use it for window positions.
CSize Measure(CWnd* window, CFont* font, const CString& text) {
  // A window that is not there yet measures on a surface-less DC, which
  // measures as the window's does.
  std::unique_ptr<CDC> dc;
  if (window && window->m_hWnd) dc = std::make_unique<CClientDC>(window);
  else dc = std::make_unique<CDC>();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  CSize size = dc->GetTextExtent(text);
  // The old font goes back before the DC dies, as a font must not be deleted while it is selected.
  if (old) dc->SelectObject(old);
  CPoint extent(size.cx, size.cy);
  dc->LPtoDP(&extent);
  return CSize(extent.x, extent.y);
}

}  // namespace

namespace kvp {

HWND ChartHandle() { return g_hChart; }

// Scopes may nest: each puts back the handle it found, so an inner dialog does not cut off the
// outer one's lookups.
ChartScope::ChartScope(HWND chart) : previous_(g_hChart) { g_hChart = chart; }
ChartScope::~ChartScope() { g_hChart = previous_; }

void ClearChartHandle() { g_hChart = nullptr; }

bool FontOrStock(CFont* font, LOGFONT& lf) {
  if (font && font->GetLogFont(&lf)) return true;
  CDC dc;
  for (int stock : {DEFAULT_GUI_FONT, ANSI_VAR_FONT}) {
    dc.SelectStockObject(stock);
    if (CFont* current = dc.GetCurrentFont(); current && current->GetLogFont(&lf)) return true;
  }
  return false;
}

CString Text(const char* key, const char* fallback, HWND window) {
  CString k(key), text(fallback);
  GetGlobalStr(window, k, text);
  return text;
}

}  // namespace kvp

void GetGlobalStr(HWND window, CString& key, CString& text) {
  HWND target = window ? window : g_hChart;
  if (!target) return;
  const CString kept = key;
  // The chart window answers into a std::string of its own kind: it writes
  // the text for the id held there in its place.
  std::string asked(key.GetString());
  ::SendMessage(target, kvp::kTextLookupMsg, kvp::kTextLookupCode, reinterpret_cast<LPARAM>(&asked));
  key = asked.c_str();
  // An empty answer, or the id coming back unchanged, counts as not found and leaves the caller's
  // fallback in text.
  if (!key.IsEmpty() && key != kept) text = key;
}

int IsNumberString(CString* text) {
  // A point may not come first, so ".5" fails while "7." and "-1.5" pass; a plus sign or an
  // exponent, as in "1e3", fails in the loop.
  if (!text || text->IsEmpty() || (*text)[0] == '.') return 0;
  std::string rest(text->GetString());
  if (rest[0] == '-') rest.erase(0, 1);
  int points = 0;
  for (char c : rest) {
    if (c == '-') return 0;
    if (c == '.') {
      if (++points > 1) return 0;
      continue;
    }
    if (c < '0' || c > '9') return 0;
  }
  return 1;
}

_ST_POS_INFO GetPosInfo(const _ST_POS_INFO& base, int row, int col, int kind) {
  return {base.x + col * kvp::kColPitch, base.y + row * kvp::kRowPitch, kvp::kCtrlWidth,
          DropDownKind(kind) ? kvp::kDropHeight : kvp::kCtrlHeight};
}

_ST_POS_INFO GetPosInfoD(const _ST_POS_INFO& base, double row, double col, int kind) {
  // Only the offset is cut to whole cells, toward zero; the fraction in base stays. With base.x
  // 0.5, an offset of 2.7 gives 2.5.
  return {base.x + std::trunc(col * kvp::kColPitch), base.y + std::trunc(row * kvp::kRowPitch), kvp::kCtrlWidth,
          DropDownKind(kind) ? kvp::kDropHeight : kvp::kCtrlHeight};
}

CSize GetFontSize(CWnd* window, CFont* font) { return Measure(window, font, "H"); }

CSize GetFontSize(HWND window, CFont* font, const CString& text) {
  return Measure(window ? CWnd::FromHandle(window) : nullptr, font, text);
}

// The right and bottom of the result hold width and height, not edges. A cell of 8 by 16 with pos
// {0.5, 1, 10, 2} gives (4, 16, 80, 32).
CRect GetFontRect(CSize cell, const _ST_POS_INFO& pos) {
  return CRect(static_cast<int>(cell.cx * pos.x), static_cast<int>(cell.cy * pos.y), static_cast<int>(cell.cx * pos.cx),
               static_cast<int>(cell.cy * pos.cy));
}

// Here right and bottom are true edges. From point (10, 10), row 2, column 1, kind 11 gives left
// 100, top 10 + 52 + 3 = 65, right 190, bottom 83.
CRect GetRect(CPoint point, int row, int col, int kind) {
  const bool labelLike = kind == -1 || kind == 11;
  const int left = point.x + col * 90;
  const int top = point.y + row * 26 + (labelLike ? 3 : 0);
  int height = 21;
  if (kind == 0 || kind == 1 || kind == 2 || kind == 5) height = 200;
  else if (labelLike) height = 18;
  return CRect(left, top, left + 90, top + height);
}
