// Double clicks, keys, focus and the data line of the chart window: a
// double click opens the property window of whatever it hits; arrow keys
// scroll, zoom or move the selected tools (the data line with the link
// flag); Delete removes the selection; keys meant for another window are
// passed on to it as well.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNInfoWnd.h"
#include "QNLog.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

namespace {

// Mouse, key and focus input ends here in property windows, scrolling, zooming, tool moves or
// deletion. PreTranslateMessage offers a key to HandleKeyDown before normal dispatch, and what
// that declines goes on to the base class. Scrolling changes m_nStartXIndex, after which the
// visible span, axes and layout must be recalculated before the repaint. The data line is kept as
// a bar index plus the last drawn point, and linked charts are told its time rather than its
// index.
bool IsOrderLine(int type) { return type >= 151 && type <= 158; }
constexpr int kCandlePatternBit = 0x200;
// The main window's answer whether automatic ordering is on.
constexpr UINT MSG_AUTOORDER_STATE = 35554;

}  // namespace

// ---- double click

// The axis properties of a pane's left or right axis owner (kinds 8, 9);
// nothing when no chart owns that axis.
void CQuorvChartWnd::AskAxisProperty(CQNChartArea* area, BOOL right) {
  CQNChart* owner = area->GetYAxisChart(right);
  if (!owner) return;
  CString id;
  id.Format("%d", owner->m_pIndicator ? owner->m_pIndicator->GetSeqId() : -1);
  SetStringProperty("INDI_SEQUENCEID", 0, id);
  // Either a shifted owner or an explicitly set pane margin makes the area count as offset.
  const BOOL offset = owner->GetYShift() != 0 || area->m_dAreaVerMargin != QN_MARGIN_UNSET;
  SetStringProperty("AXIS_ISOFFSETAREA", 0, offset ? "TRUE" : "FALSE");
  SetStringProperty("AXIS_ISOHLCAREA", 0, area->HasOhlcChart() ? "TRUE" : "FALSE");
  CallPropertyWnd(right ? 9 : 8);
}

void CQuorvChartWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_objProp.Option(501) || m_objProp.Option(502)) return;
  // In mouse mode 201 a double click only takes back a zoom, so no hit testing follows.
  if (SharedChartState().nMouseMode == 201) {
    UndoZoomRate();
    return;
  }
  CQNChartArea* area = m_objProp.GetAreaWithPoint(point.x, point.y);
  if (!area) return;
  const int x = point.x, y = point.y;
  // Old selections go first, so that the branches below leave just the newly hit object marked.
  m_objProp.ClearAllSelections(FALSE);
  Repaint();
  m_wndToolTip.HideTip();
  CQNChart* main = m_objProp.GetMainChart();
  const BOOL strategyShown = m_objProp.m_pStrategy && !m_objProp.m_bMainChartOnly && main;
  CQNToolBase* tool = m_objProp.GetToolWithPoint(x, y);
  if (!tool) tool = m_objProp.FindToolHitInOtherArea(x, y);
  int line = -1;
  QNChartTitleItem item;
  // The order of the branches is the priority of the hits: tool, strategy signal, title item,
  // volume at price, chart, then the empty parts of the pane. The first match ends the search.
  if (tool) {
    tool->m_bIsSelected = TRUE;
    m_pSelTool = tool;
    if (IsOrderLine(tool->m_nToolType)) {
      // A type 154 line that has reached its limit sends nothing: with a limit of 3, two alert
      // lines still notify, three do not.
      if (tool->m_nToolType != 154 || static_cast<int>(tool->m_vAlertLine.size()) < tool->m_nAlertLineLimit)
        Notify(QNCHT_ORDERLINE_PROPERTY, static_cast<WPARAM>(tool->m_nOrderLineKey), 0);
    } else {
      tool->ShowProperty();
    }
    SetFocus();
    Repaint();
  } else if (strategyShown && m_objProp.HitTestSignal(x, y) >= 0) {
    // The hit is used up even with option 14 off, so a chart beneath the signal is not tried.
    if (m_objProp.Option(14)) {
      main->m_bSignalSelected = TRUE;
      CallPropertyWnd(4);
    }
  } else if (area->HitTestTitleItems(x, y, item) && item.m_nChartIndex >= 0 &&
             item.m_nChartIndex < area->GetChartCount()) {
    m_objProp.ClearAllSelections(FALSE);
    CQNChart* chart = area->m_aptrChart[static_cast<size_t>(item.m_nChartIndex)];
    chart->m_bSelected = TRUE;
    if (chart->m_bPriceChart) {
      // A price chart without an indicator stands for series 0.
      CallOHLCChartPropertyWnd(chart->m_pIndicator ? chart->m_pIndicator->GetOhlcId() : 0);
    } else if (chart->m_pIndicator) {
      chart->m_nSelectedLine = item.m_nLineIndex;
      CallIndiPropertyWnd(chart->m_pIndicator->GetSeqId());
    }
  } else if (CQNChart* hit = m_objProp.HitTestMainVolumeAtPrice(point)) {
    if (hit->m_pobjChartArea) hit->m_pobjChartArea->ClearScaleChart();
    hit->m_bVolumeAtPriceSelected = TRUE;
    CallOHLCChartPropertyWnd(0);
  } else if (CQNChart* chart = m_objProp.GetChartWithPoint(x, y, line)) {
    chart->m_bSelected = TRUE;
    chart->m_nSelectedLine = line;
    m_pSelChart = chart;
    m_pSelArea = chart->m_pobjChartArea;
    QN2::Indicator* indicator = chart->m_pIndicator;
    if (chart->m_bPriceChart) {
      CallOHLCChartPropertyWnd(indicator ? indicator->GetOhlcId() : 0);
    } else if (indicator && (indicator->GetAttrSet() & kCandlePatternBit)) {
      const std::string& pattern = indicator->GetField(2);
      // Field 2 names the pattern; the title steps in when that field is empty.
      const std::string& text = pattern.empty() ? indicator->GetTitle() : pattern;
      Notify(QNCHT_CANDLEPATTERN_SHOW, reinterpret_cast<WPARAM>(text.c_str()), 0);
      m_pSelChart = nullptr;
    } else if (indicator) {
      CallIndiPropertyWnd(indicator->GetSeqId());
    }
  } else if (area->m_rcPlot.PtInRect(point) || !area->m_rcArea.PtInRect(point)) {
    if (m_objProp.Option(505)) {
      // An empty pane is treated like one with price data; otherwise the first chart's indicator
      // is the one opened.
      if (area->HasOhlcChart() || area->GetChartCount() == 0)
        CallPropertyWnd(0);
      else if (area->m_aptrChart.front()->m_pIndicator)
        CallIndiPropertyWnd(area->m_aptrChart.front()->m_pIndicator->GetSeqId());
    }
  } else if (x < area->m_rcPlot.left && y < area->m_rcPlot.bottom) {
    // What is left is the frame around the plot. With a plot from x 50 to 650 and its bottom at y
    // 400, the point (20, 100) means the left axis, (700, 100) the right axis, and (20, 420) or
    // (700, 420) kind 7.
    AskAxisProperty(area, FALSE);
  } else if (y >= area->m_rcPlot.bottom || x < area->m_rcPlot.right) {
    CallPropertyWnd(7);
  } else {
    AskAxisProperty(area, TRUE);
  }
  CWnd::OnLButtonDblClk(flags, point);
}

// ---- data line

void CQuorvChartWnd::ResetDataLine(int x, int y) {
  if (!m_objProp.m_bCursorInChart || !m_objProp.IsDataLineShown()) return;
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (!base || m_bZoomBox || SharedChartState().nMouseMode == 201) return;
  // The vertical centre is passed so that only x decides the bar, wherever y lies.
  const int i = base->GetXIndexWithPoint(x, base->m_rcPlot.CenterPoint().y, FALSE);
  if (i < 0 || i >= m_objProp.GetDataCount()) return;
  const int first = m_objProp.m_nStartXIndex;
  const int visible = m_objProp.GetVisibleDataCount();
  // Scrolls no further than needed to show the bar. With first 100 and 50 visible, bar 90 makes 90
  // the first bar, while bar 160 makes it 111, so 160 is the last one shown.
  if (i < first) {
    SetCrntScrollPos(i);
    m_objProp.RecalcuAllMinMax();
    Redraw(1);
  } else if (visible > 0 && i > first + visible - 1) {
    SetCrntScrollPos(std::max(0, i - visible + 1));
    m_objProp.RecalcuAllMinMax();
    Redraw(1);
  }
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  dc.IntersectClipRect(&m_objProp.m_rcChart);
  // The earlier line is dealt with before the index members move to the new bar; a negative x
  // means there is none.
  if (m_ptDataLine.x >= 0) m_objProp.DrawDataLine(&dc, m_ptDataLine.x, m_ptDataLine.y, TRUE);
  m_objProp.m_nDataLineXIndex = i;
  m_objProp.m_nCursorXIndex = i;
  const QNDataLineInfo info = m_objProp.DrawDataLine(&dc, x, y, FALSE);
  DrawDataLineLabels(&dc, x, y, info);
  m_ptDataLine = CPoint(x, y);
  // Linked windows are addressed by time, since the same index can be another bar elsewhere. The
  // size check guards the lookup, and a bar without a time falls back to this chart's own data
  // window.
  if (SharedChartState().bDataLineLink && gpinfowndDataView && i < static_cast<int>(m_objProp.m_vtXAxisTime.size()))
    gpinfowndDataView->SyncDataLine(static_cast<int>(m_objProp.m_vtXAxisTime[static_cast<size_t>(i)]));
  else
    UpdateDataWindowAt(i);
}

// ---- keys

BOOL CQuorvChartWnd::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
    // Only a key that was handled is swallowed here; others continue to the base class.
    if (HandleKeyDown(static_cast<UINT>(msg->wParam))) return TRUE;
  } else if (msg && msg->message == WM_KEYDOWN && msg->hwnd && msg->hwnd != m_hWnd && ::IsChild(m_hWnd, msg->hwnd)) {
    // A child of the chart has the focus: it gets the key as well.
    ::PostMessage(msg->hwnd, QNCHARTWND_OTHERWND_KEYDOWN, msg->wParam, 0);
    // FALSE lets the original key message be dispatched to the child too, in addition to the
    // posted one.
    return FALSE;
  }
  return CQuorvChartCtrl::PreTranslateMessage(msg);
}

// Tries every selected tool without stopping at the first success, and returns TRUE if at least
// one moved. Callers use that to choose between moving tools and scrolling or zooming.
BOOL CQuorvChartWnd::MoveSelectedToolsByKey(UINT key) {
  BOOL moved = FALSE;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      for (size_t i = chart->m_aptrTool.size(); i-- > 0;)
        if (chart->m_aptrTool[i]->m_bIsSelected && chart->m_aptrTool[i]->MoveByKey(key)) moved = TRUE;
  return moved;
}

BOOL CQuorvChartWnd::HandleKeyDown(UINT key) {
  const BOOL link = SharedChartState().bDataLineLink;
  const int n = m_objProp.GetDataCount();
  const int visible = m_objProp.GetVisibleDataCount();
  // A reference, so scrollTo writes the chart's own start index and the tests below see the new
  // value at once.
  int& first = m_objProp.m_nStartXIndex;
  auto scrollTo = [&](int position) {
    // At either end of the data the clamped position equals the current one, and the recalculation
    // is spared.
    if (position == first) return;
    first = position;
    m_objProp.CalcuVisibleSpan();
    m_objProp.RecalcuXAxis(0);
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    UpdateScrollBars();
  };
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const BOOL left = key == VK_LEFT;
      if (!link) {
        if (MoveSelectedToolsByKey(key)) {
          ReportMovedOrderLines();
        } else if (first >= 0) {
          int step = 1;
          // Ctrl moves by a sixth of the view: 60 visible bars give 10, while 11 give 1. To the
          // right the start is clamped, so with 200 bars and 60 visible, 135 plus 10 ends at 140.
          if (::GetKeyState(VK_CONTROL) & 0x8000) step = std::max(1, visible / 6 >= 2 ? visible / 6 : 1);
          if (left)
            scrollTo(std::max(0, first - step));
          else
            scrollTo(std::max(0, std::min(n - visible, first + step)));
        }
      } else {
        int& index = m_objProp.m_nDataLineXIndex;
        // A data line outside the visible range stays where it is; the key then causes just a
        // repaint.
        if (index >= first && index < first + visible) {
          const int next = left ? index - 1 : index + 1;
          if ((left && index > 0) || (!left && next < n)) {
            index = next;
            if (index < first) scrollTo(index);
            // With first 100 and 50 visible, stepping from 149 to 150 scrolls to 101, which keeps
            // the line on the last visible bar.
            if (index > first + visible - 1) scrollTo(index - visible + 1);
            UpdateDataWindowAt(index);
            // The other charts receive the time together with the period type of the base record,
            // because their bars need not match these.
            CQNOhlcProp* base = Record(0);
            if (base && base->m_pOHLCData && index < static_cast<int>(m_objProp.m_vtXAxisTime.size()))
              for (CQuorvChartWnd* other : SharedChartState().vCharts)
                if (other != this)
                  other->m_objProp.PostResetDataLine(static_cast<int>(m_objProp.m_vtXAxisTime[static_cast<size_t>(index)]),
                                                     base->m_pOHLCData->GetPeriodType());
          }
        }
      }
      Repaint();
      // The arrow counts as handled even if nothing could move, so it does not reach the base
      // class.
      return TRUE;
    }
    case VK_UP:
    case VK_DOWN:
      // Zooming is the fallback for when no selected tool accepted the key.
      if (MoveSelectedToolsByKey(key))
        ReportMovedOrderLines();
      else if (key == VK_UP)
        ZoomIn();
      else
        ZoomOut();
      Repaint();
      return TRUE;
    case VK_DELETE: {
      CQNChart* main = m_objProp.GetMainChart();
      if (main && main->m_bSignalSelected && m_objProp.Option(14) && m_objProp.m_pStrategy) {
        CWnd* mainWnd = AfxGetMainWnd();
        // A selected strategy signal is not deleted while the main window reports automatic
        // ordering as on. The key still counts as handled, and without a main window the deletion
        // goes ahead.
        if (mainWnd && mainWnd->SendMessage(MSG_AUTOORDER_STATE, 0, 0) != 0) {
          AfxMessageBox(CString(FGetIdMsg("MSBU_ERROR_AUTOORDER").c_str()), MB_OK);
          return TRUE;
        }
      }
      DeleteSelectedObject();
      return TRUE;
    }
    default: return FALSE;
  }
}

void CQuorvChartWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (m_bFocus) CWnd::OnKeyUp(key, repeat, flags);
}

void CQuorvChartWnd::OnSetFocus(CWnd* old) {
  m_bFocus = TRUE;
  CWnd::OnSetFocus(old);
}

void CQuorvChartWnd::OnKillFocus(CWnd* next) {
  m_bFocus = FALSE;
  Repaint(QN_PAINT_COPY);
  CWnd::OnKillFocus(next);
}

int CQuorvChartWnd::OnMouseActivate(CWnd* top, UINT hitTest, UINT message) {
  // Keys are handled only when addressed to this window, so a click has to bring the focus here;
  // the test avoids a needless focus change.
  if (CWnd::GetFocus() != this) SetFocus();
  return CWnd::OnMouseActivate(top, hitTest, message);
}

// ---- recalculation after a command

void CQuorvChartWnd::OnQNChartWndRecalcuRedraw() {
  m_objProp.RecalcuAllData(0);
  CScrollBar* bar = ScrollBar();
  // Zeroed, so the fields have defined values even when the scroll bar has no window to fill them.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar->GetSafeHwnd()) bar->GetScrollInfo(&info);
  const int n = m_objProp.GetDataCount();
  // The scroll bar still describes the state before the recalculation, so nMax + 1 is the old bar
  // count. A difference means that bars were added or removed.
  if (n != info.nMax + 1 && m_objProp.m_fZoomRate >= 1) {
    // Keeps the number of bars hidden to the right. With nMax 199, page 50 and position 140, that
    // is 10; if the count becomes 220 at zoom rate 4, 55 bars are visible and the new start is 220
    // - 55 - 10 = 155.
    const int right = (info.nMax + 1) - info.nPos - static_cast<int>(info.nPage);
    const int v = DivideRound(n, m_objProp.m_fZoomRate);
    m_objProp.m_nStartXIndex = std::max(0, n - v - right);
  }
  // The span depends on the start index set above, and the scroll bar is updated only after its
  // old values have been used.
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  m_objProp.RecalcuXAxis(0);
  UpdateScrollBars();
  if (SharedChartState().bDataWindowShown) UpdateDataWindowAt(-1);
  Repaint();
}
