// The overlays drawn on the screen copy of the back buffer: the cross-hair
// data line (with snapping to the close), the tool under construction and
// the selected tools while they are dragged, all inverted with R2_NOT, and
// erased by copying bands back from the back buffer; the price box of the
// cross-line tool; the linked-cursor messages to the chart window.
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolBase.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace {

// Shared by all charts of the process: while it is set, the vertical data line counts as shown
// even when the cursor is outside the chart.
BOOL g_sharedDataWindowCursor = FALSE;

}  // namespace

void SetSharedDataWindowCursor(BOOL on) { g_sharedDataWindowCursor = on; }
BOOL IsSharedDataWindowCursor() { return g_sharedDataWindowCursor; }

void CQNMainProp::DrawToolClipped(CDC* dc, CQNToolBase* tool) {
  if (!dc || !tool || !tool->m_pchartBase || !tool->m_pchartBase->m_pobjChartArea) return;
  CQNChartArea* area = tool->m_pchartBase->m_pobjChartArea;
  // The saved state covers the drawing mode and the clip region, so the one RestoreDC at the end
  // undoes both.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&area->m_rcInner);
  const int type = tool->m_nToolType;
  const bool plain = (type == 122 || type == 130 || type == 141 || type == 301 || type == 302) && tool->m_nDrawType == 1;
  if (!plain) dc->SetROP2(R2_NOT);
  if (area->m_bVisible) tool->ReDraw(dc, 0);
  // The clip to the tool's own area has to go before the tool is repeated in other areas, or
  // nothing would show there.
  dc->SelectClipRgn(nullptr);
  if (!m_bMainChartOnly && tool->m_bIsApplyAllArea) DrawToolInOtherAreas(dc, tool);
  dc->RestoreDC(saved);
}

void CQNMainProp::DrawSelectedToolsInverted(CDC* dc) {
  if (!dc) return;
  const int oldRop = dc->SetROP2(R2_NOT);
  std::vector<CQNToolBase*> tools;
  for (CQNToolBase* tool : GetSelectedTools(tools)) {
    if (!tool->m_pchartBase || !tool->m_pchartBase->m_pobjChartArea) continue;
    CQNChartArea* area = tool->m_pchartBase->m_pobjChartArea;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&area->m_rcInner);
    // Types 106 and 142 are drawn with draw type 2 for this pass only. The change is made on the
    // tool itself, so its own draw type must be put back right after.
    const bool moving = tool->m_nToolType == 106 || tool->m_nToolType == 142;
    const int drawType = tool->m_nDrawType;
    if (moving) tool->m_nDrawType = 2;
    if (area->m_bVisible) tool->ReDraw(dc, 0);
    if (moving) tool->m_nDrawType = drawType;
    dc->SelectClipRgn(nullptr);
    if (!m_bMainChartOnly && tool->m_bIsApplyAllArea) DrawToolInOtherAreas(dc, tool);
    dc->RestoreDC(saved);
  }
  dc->SetROP2(oldRop);
}

// Must agree with the tests at the start of DrawDataLine: option 103 as 2 gives the vertical line,
// 3 the horizontal one and 4 both.
BOOL CQNMainProp::IsDataLineShown() const {
  const int kind = Option(103);
  return (m_bCursorInChart && (kind == 2 || kind == 3 || kind == 4)) || IsSharedDataWindowCursor();
}

void CQNMainProp::RestoreRectFromBitmap(CDC* dc, CBitmap* bitmap, const CRect& rect) {
  if (!dc || !bitmap) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, rect.left, rect.top, SRCCOPY);
  // GDI cannot delete a memory context's bitmap while it is selected, so the back buffer is taken
  // out again before the context goes.
  if (old) memory.SelectObject(old);
}

// Draws the cross-hair lines or, with erase set, copies back the pixels under them. The returned
// info is filled in only when the position snapped to a close; otherwise it keeps its initial
// values.
QNDataLineInfo CQNMainProp::DrawDataLine(CDC* dc, int x, int y, BOOL erase) {
  QNDataLineInfo info;
  const int kind = Option(103);
  const bool H = m_bCursorInChart && (kind == 3 || kind == 4);
  const bool V = (m_bCursorInChart && (kind == 2 || kind == 4)) || IsSharedDataWindowCursor();
  const int n = GetVisibleDataCount();
  if (!dc || (!H && !V) || n == 0) return info;
  const int saved = dc->SaveDC();
  dc->SetROP2(R2_NOT);
  // Under R2_NOT the pen's colour has no effect; only its style and width show.
  CPen pen(m_vnLineType[4], m_vnWidth[4], m_vnColor[29]);
  CPen* oldPen = dc->SelectObject(&pen);
  // Half the pen width, so that the erased band covers the whole line: width 3 gives 1 and a band
  // of three pixels, width 0 or 1 gives 0 and a single pixel.
  const int d = m_vnWidth[4] / 2;
  auto line = [&](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  auto verticalBand = [&](int at, int top, int bottom) {
    if (erase)
      RestoreRectFromBitmap(dc, m_pbmpBack, CRect(at - d, top, at + d + 1, bottom));
    else
      line(at, top, at, bottom);
  };

  // The area of the horizontal line and of the vertical line.
  CQNChartArea* hArea = nullptr;
  CQNChartArea* vArea = nullptr;
  CQNChartArea* under = GetAreaWithPoint(x, y);
  if ((m_bMainChartOnly && m_nAreaArrange == 3) || m_nAreaArrange == 1 || m_nAreaArrange == 2) {
    // PtInRect leaves out the right and bottom edges, so a point exactly on one of them is
    // accepted separately.
    if (under && (m_nAreaArrange == 3 || under->m_rcArea.PtInRect(CPoint(x, y)) ||
                  (x == under->m_rcArea.right || y == under->m_rcArea.bottom)))
      hArea = vArea = under;
  } else {
    hArea = GetAreaWithY(y);
    vArea = GetBaseArea();
  }

  // Snapping to the close of the bar under the cursor.
  if (Option(301) && !m_bMainChartOnly && hArea) {
    const int slot = m_nAreaArrange == 0 ? m_nCursorXIndex : GetXIndexWithPoint(x, y, TRUE);
    CQNChart* chart = hArea->GetMainChart();
    if (!chart) chart = hArea->GetPriceChart();
    CQNOhlcProp* series = chart ? chart->GetOhlcProp() : nullptr;
    if (series && series->m_pOHLCData && slot >= 0 && slot < static_cast<int>(series->m_vnSlotToData.size())) {
      const int bar = series->m_vnSlotToData[static_cast<size_t>(slot)];
      const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
      if (bar >= 0 && bar < static_cast<int>(close.size())) {
        info.m_bSnapped = TRUE;
        info.m_dValue = close[static_cast<size_t>(bar)];
        info.m_nY = chart->GetYPosWithValue(info.m_dValue, chart->m_dPercentBaseValue);
        info.m_nDecimals = series->m_pOHLCData->GetSymbolInfo().decimals;
      }
    }
  }
  const int hy = info.m_bSnapped ? info.m_nY : y;
  if (H && hArea && hArea->m_rcPlot.top < hy && hy < hArea->m_rcPlot.bottom) {
    if (erase)
      RestoreRectFromBitmap(dc, m_pbmpBack, CRect(hArea->m_rcInner.left, hy - d, hArea->m_rcInner.right, hy + d + 1));
    else
      line(hArea->m_rcInner.left, hy, hArea->m_rcInner.right, hy);
  }
  if (V && vArea) {
    const int cutBottom = m_rcChart.bottom - m_nAxisTextHeight - 5;
    if (m_bMainChartOnly && m_nAreaArrange == 3) {
      if (vArea->m_rcPlot.left < x && x < vArea->m_rcPlot.right) verticalBand(x, vArea->m_rcInner.top, vArea->m_rcInner.bottom);
    } else if (m_nAreaArrange == 0) {
      // Erasing uses the slot where the line was last drawn, because the cursor may have moved on
      // since; drawing records the slot for this purpose.
      const int slot = erase ? m_nDataLineXIndex : m_nCursorXIndex;
      if (slot >= 0) {
        const int at = static_cast<int>(vArea->GetXPosWithIndex(slot, n));
        if (at > vArea->m_rcPlot.left && at < vArea->m_rcPlot.right) {
          verticalBand(at, m_rcChart.top, cutBottom);
          if (!erase) m_nDataLineXIndex = slot;
        }
      }
    } else if (vArea->m_rcPlot.left < x && x < vArea->m_rcPlot.right) {
      if (Option(0)) {
        // Cannot be 0 here, as x lies strictly between the plot's edges. The position is carried
        // over in proportion: 50 pixels into a plot 200 wide becomes 100 pixels into one 400 wide.
        const int width = vArea->m_rcPlot.Width();
        for (CQNChartArea* a : m_aptrArea) {
          if (a->m_rcPlot.Width() <= 1) continue;
          const int at = a->m_rcPlot.left + a->m_rcPlot.Width() * (x - vArea->m_rcPlot.left) / width;
          verticalBand(at, a->m_rcInner.top, a->m_rcInner.bottom);
        }
      } else if (m_nAreaArrange == 1) {
        verticalBand(x, vArea->m_rcInner.top, vArea->m_rcInner.bottom);
      } else {
        verticalBand(x, m_rcChart.top, cutBottom);
      }
    }
  }
  dc->SelectObject(oldPen);
  dc->RestoreDC(saved);
  return info;
}

void CQNMainProp::DrawYAxisPriceBox(CDC* dc, const CString& text, int y, CQNChartArea* area) {
  if (!dc || !area) return;
  CQNFont font;
  font.SetFont(m_fontAxis);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);
  CBrush brush(0xD2FAFA);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const COLORREF oldText = dc->SetTextColor(0);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&m_rcChart);
  const CSize size = dc->GetTextExtent(text);
  // Restoring the whole axis strip removes a box left at an earlier height. The new box is centred
  // on y with 3 pixels to spare, so a text 12 high gives y - 9 to y + 9.
  auto strip = [&](int left, int right) {
    RestoreRectFromBitmap(dc, m_pbmpBack, CRect(left, m_rcChart.top, right, m_rcChart.bottom));
    CRect box(left, y - size.cy / 2 - 3, right, y + size.cy / 2 + 3);
    dc->Rectangle(&box);
    dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  if (m_bLeftYAxisShow) strip(area->m_rcArea.left, area->m_rcInner.left);
  if (m_bRightYAxisShow) strip(area->m_rcInner.right, area->m_rcArea.right);
  // The state was saved after the font and brush were selected, so both are still selected at this
  // point and must be replaced by hand before the local objects are destroyed.
  dc->RestoreDC(saved);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldFont);
}

BOOL CQNMainProp::PostResetDataLine(int time, int periodType) {
  // A null handle must not reach PostMessage, which would then post to the calling thread's own
  // queue instead of to a window.
  if (!m_pChartWnd || !m_pChartWnd->m_hWnd) return FALSE;
  // Windows returns the same id for the same text, so asking once is enough. The message is
  // posted, not sent, so the caller goes on before it is handled.
  static const UINT message = RegisterWindowMessageA("QNCOMM_RESETDATALINEBYGCursor");
  return PostMessage(m_pChartWnd->m_hWnd, message, static_cast<WPARAM>(time), static_cast<LPARAM>(periodType));
}

BOOL CQNMainProp::PostMouseNormal() {
  if (!m_pChartWnd || !m_pChartWnd->m_hWnd) return FALSE;
  static const UINT message = RegisterWindowMessageA("QNCOMM_MOUSENORMALBYOtherChart");
  return PostMessage(m_pChartWnd->m_hWnd, message, 0, 0);
}
