// The left mouse button of the chart window: selecting and dragging charts,
// tools and panes, placing drawing tools point by point, moving and copying
// tools, the zoom box with its undo history, scroll and scale drags, pane
// resizing, reordering and closing, y-axis resizing and the data line.
// Dragged objects are drawn straight onto the window over the copied back
// buffer; the full repaint happens once, on button up.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNFigureWnd.h"
#include "QNInfoWnd.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace {

// These modes gather their points over three separate clicks. 122, 130 and 141 also lie in the
// range of IsToolMode, so every handler has to ask this question first.
bool IsThreeClickMode(int mode) { return mode == 122 || mode == 130 || mode == 141 || mode == 301; }
bool IsToolMode(int mode) { return mode >= 101 && mode <= 198; }
// Order lines are a subset of the tool modes. They hang on the main chart, and finishing one
// leaves the tool mode even under option 700.
bool IsOrderLine(int type) { return type >= 151 && type <= 158; }
// For these two types the user sets the end point, and PlaceGannStart works out the start.
bool IsGannType(int type) { return type == 113 || type == 114; }

// Candle-pattern indicators are selected but never dragged.
constexpr int kCandlePatternBit = 0x200;

}  // namespace

HCURSOR CQuorvChartWnd::Cursor(UINT id) const { return QNChartCursor(id); }

void CQuorvChartWnd::ConfineCursor(const CRect& client) {
  // ClipCursor takes screen coordinates and holds for the whole desktop, not just this window.
  // Each confinement must therefore be lifted again, which OnLButtonUp does first thing through
  // FreeCursor.
  if (!GetSafeHwnd()) return;
  CRect screen = client;
  ClientToScreen(&screen);
  ::ClipCursor(&screen);
}

void CQuorvChartWnd::FreeCursor() { ::ClipCursor(nullptr); }

// A new tool of the mode's type for a chart with the window's defaults,
// marked as being drawn; NULL when the factory has no such type.
CQNToolBase* CQuorvChartWnd::NewToolFor(int type, CQNChart* owner) {
  // The caller owns the result until AddTool gives it to a chart; a tool abandoned before that
  // must be deleted. Its id is used up either way, so ids can have gaps.
  CQNToolBase* tool = CQNMainProp::CreateTool(type, m_nFigureIndex);
  if (!tool) return nullptr;
  tool->m_pMainProp = &m_objProp;
  tool->m_nToolID = m_objProp.m_nNextToolId++;
  CQNChartArea* area = owner ? owner->m_pobjChartArea : nullptr;
  // The first chart of the owner's pane, not the owner itself, settles the value index: 3 if it is
  // a price series, otherwise 0.
  CQNChart* first = area && !area->m_aptrChart.empty() ? area->m_aptrChart.front() : owner;
  tool->m_nValueIndex = first && first->m_pIndicator && first->m_pIndicator->GetTitle() == "OHLC" ? 3 : 0;
  tool->m_crOutline = m_objProp.m_vnColor[2];
  tool->m_font.m_crColor = m_objProp.m_vnColor[2];
  tool->m_crIn = m_objProp.m_vnColor[0];
  tool->m_nWidth = m_objProp.m_vnWidth[2];
  tool->m_nStyle = m_objProp.m_vnLineType[1];
  tool->m_pchartBase = owner;
  tool->m_nDrawType = C_TOOL_DRAW_CREATE;
  // InitProperty comes last, when the owner, colours and value index are in place.
  tool->InitProperty();
  return tool;
}

// The Gann tools put their start point up and to the right of the clicked
// bar: d pixels right and up, d the distance to the first bar at least 200
// pixels further right (200 when there is none).
void CQuorvChartWnd::PlaceGannStart(CQNToolBase* tool, CPoint point) {
  CQNChartArea* area = tool->m_pchartBase ? tool->m_pchartBase->m_pobjChartArea : nullptr;
  // Stays at 200 when the pane is unknown, the click is off the bars, or no later bar is far
  // enough away.
  int d = 200;
  if (area) {
    const int slot = area->GetXIndexWithPointForTool(point.x, point.y, FALSE);
    const int visible = m_objProp.GetVisibleDataCount();
    if (slot >= 0) {
      const double x0 = area->GetXPosWithIndex(slot, visible);
      // With bars 30 pixels apart and x0 = 100, the offsets 30 to 180 are too small and the
      // seventh bar gives d = 210. The start then lies at x = 310, 210 pixels above the clicked
      // height. The loop runs to the end of the data, so bars beyond the visible range count as
      // well.
      for (int s = slot + 1; s < m_objProp.GetDataCount(); ++s) {
        const double x = area->GetXPosWithIndex(s, visible);
        if (x - x0 >= 200) {
          d = static_cast<int>(std::lround(x - x0));
          break;
        }
      }
      // The distance was measured from the centre of the bar, so the point is moved there before d
      // is added.
      point.x = static_cast<int>(std::lround(x0));
    }
  }
  tool->SetStartPoint(CPoint(point.x + d, point.y - d), QN_NOVALUE, FALSE);
}

// The mouse mode is shared by all chart windows, so the others are told as well; this window is
// skipped because it refreshes itself. A tool in m_pNewTool is not touched here, which is why
// callers take it out or delete it beforehand. bNotify decides whether the host hears of the
// change.
void CQuorvChartWnd::ReturnToNormalMode(BOOL bNotify) {
  QNSharedChartState& shared = SharedChartState();
  shared.nMouseMode = 1;
  if (m_pFigureWnd && m_pFigureWnd->GetSafeHwnd() && m_pFigureWnd->IsWindowVisible()) m_pFigureWnd->ShowWindow(SW_HIDE);
  if (GetSafeHwnd()) SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), 0);
  for (CQuorvChartWnd* other : shared.vCharts)
    if (other != this) other->m_objProp.PostMouseNormal();
  UpdateToolBarButtons();
  if (bNotify) Notify(QNCHT_CHANGED_MOUSEMODE, static_cast<WPARAM>(shared.nMouseMode), 0);
}

void CQuorvChartWnd::ReportMovedOrderLines() {
  CQNChart* main = m_objProp.GetMainChart();
  if (!main) return;
  for (CQNToolBase* tool : main->m_aptrTool) {
    const int type = tool->m_nToolType;
    // Just these five types are reported, and only while selected and without alert lines. The
    // selection is how a moved line is recognised, so the call has to come before anything clears
    // it.
    if ((type == 151 || type == 152 || type == 153 || type == 155 || type == 156) && tool->m_bIsSelected &&
        tool->m_vAlertLine.empty())
      Notify(QNCHT_ORDERLINE_MOVED, static_cast<WPARAM>(tool->m_nOrderLineKey), 0);
  }
}

// ---- zoom history

BOOL CQuorvChartWnd::CanUndoZoomRate() { return !m_vZoomHistory.empty(); }

void CQuorvChartWnd::UndoZoomRate() {
  if (m_vZoomHistory.empty()) return;
  // A record holds an unused 0, the first visible bar and the last one, inclusive. With 500 bars
  // and a record of 100 to 199 the rate is 500 / 100 = 5.0.
  const std::array<double, 3> record = m_vZoomHistory.back();
  const int start = static_cast<int>(record[1]), end = static_cast<int>(record[2]);
  if (end > start) {
    // ApplyZoom gets just a rate, so the first bar has to be set beforehand. The other callers in
    // this file do the same.
    m_objProp.m_nStartXIndex = start;
    ApplyZoom(static_cast<double>(m_objProp.GetDataCount()) / (end - start + 1), -1.0);
    m_vZoomHistory.pop_back();
    Repaint();
  }
}

// Turns the pixel box into a first and a last bar, remembers the present view for UndoZoomRate,
// then zooms. bClamp is TRUE for a box drawn in normal mode and FALSE for one of mode 201.
void CQuorvChartWnd::CompleteZoomBox(BOOL bClamp) {
  // Cleared before the early returns, so that a box which selects nothing also uses up the option.
  m_objProp.m_mapOption[102] = 0;
  CRect box = m_rcZoom;
  // A box drawn from right to left has left > right; normalising makes both directions equal.
  box.NormalizeRect();
  const int firstVisible = m_objProp.m_nStartXIndex;
  const int lastVisible = firstVisible + m_objProp.GetVisibleDataCount() - 1;
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (!base) return;
  auto bar = [&](int x, int edge) {
    // The lookup uses the x of the box but the middle height of the base pane, so a box drawn over
    // any pane finds its bars. Results -2 and -3 map to the ends of the visible range, other
    // negative ones to the edge given by the caller.
    const int slot = base->GetXIndexWithPoint(x, base->m_rcPlot.CenterPoint().y, TRUE);
    if (slot == -2) return firstVisible;
    if (slot == -3) return lastVisible;
    if (slot < 0) return edge;
    return slot;
  };
  int first = bar(box.left, firstVisible), last = bar(box.right, lastVisible);
  if (bClamp) {
    if (box.left < base->m_rcPlot.left) first = firstVisible;
    if (box.right > base->m_rcPlot.right) last = lastVisible;
    // A box that takes in all bars would change nothing, so it makes no history entry either.
    if (first <= 0 && last >= m_objProp.GetDataCount() - 1) return;
  }
  // At least two different bars are needed, which also keeps the divisor below positive.
  if (!(first >= 0 && first < last)) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  CScrollBar* scroll = ScrollBar();
  if (scroll->GetSafeHwnd()) scroll->GetScrollInfo(&info);
  // The view is taken from the scroll bar: position 100 with page 50 is stored as 100 to 149. This
  // has to happen before the zoom moves the scroll bar.
  m_vZoomHistory.push_back({0.0, static_cast<double>(info.nPos), static_cast<double>(info.nPos + static_cast<int>(info.nPage) - 1)});
  m_objProp.m_nStartXIndex = first;
  // With 300 bars and a box from bar 40 to bar 99, 60 bars are to fill the width, so the rate is
  // 300 / 60 = 5.0.
  ApplyZoom(static_cast<double>(m_objProp.GetDataCount()) / (last - first + 1), -1.0);
}

// ---- drag lines

void CQuorvChartWnd::DrawDragLine(const CRect& line) {
  CClientDC dc(this);
  // Inverting the same rectangle twice restores the pixels, so one call draws a line and a second
  // one with equal coordinates removes it.
  dc.PatBlt(line.left, line.top, line.Width(), line.Height(), DSTINVERT);
}

// ---- button down

void CQuorvChartWnd::OnLButtonDown(UINT flags, CPoint point) {
  // A box left over from a press whose release never arrived must not carry on with this one.
  m_bZoomBox = FALSE;
  CQNChartArea* area = m_objProp.GetAreaWithPoint(point.x, point.y);
  if (!area) return;
  m_wndToolTip.HideTip();
  if (m_objProp.Option(501) || m_objProp.Option(502)) return;
  const int mode = SharedChartState().nMouseMode;
  const BOOL hasBars = m_objProp.GetDataCount() > 0;
  CQNChart* first = area->m_aptrChart.empty() ? nullptr : area->m_aptrChart.front();

  if (IsThreeClickMode(mode)) {
    if (hasBars && first) {
      m_objProp.ClearAllSelections(FALSE);
      // The three points belong to one pane. A click in another pane discards the unfinished tool
      // and begins again there.
      if (m_pNewTool && m_pNewTool->m_pchartBase && m_pNewTool->m_pchartBase->m_pobjChartArea != area) {
        delete m_pNewTool;
        m_pNewTool = nullptr;
      }
      if (!m_pNewTool) {
        m_pNewTool = NewToolFor(mode, first);
        if (m_pNewTool) ConfineCursor(area->m_rcPlot);
      }
      if (m_pNewTool) {
        // Each press adds one point, and OnLButtonUp finishes the tool when three are there.
        m_pNewTool->AddPoint(point);
        Repaint(QN_PAINT_COPY);
      }
    }
  } else if (mode == 143 && m_nFigureIndex >= 0) {
    // This tool is complete with one click: start and end coincide and it goes straight to the
    // chart. The mode is not left, so the next click places another one.
    if (first) {
      m_objProp.ClearAllSelections(FALSE);
      if (CQNToolBase* tool = NewToolFor(143, first)) {
        tool->SetStartPoint(point, QN_NOVALUE, FALSE);
        tool->SetEndPoint(point, QN_NOVALUE, FALSE);
        tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
        first->AddTool(tool);
        tool->m_bIsSelected = TRUE;
        m_pSelTool = tool;
        Repaint();
      }
    }
  } else if (m_bPickBar) {
    CQNOhlcProp* base = Record(0);
    const int slot = m_objProp.GetXIndexWithPoint(point.x, point.y, FALSE);
    // The picked bar becomes the base of the percent chart. A click off the bars keeps the old
    // base but still ends the picking.
    if (base && slot >= 0) m_objProp.m_nPercentChartIndex = base->GetDataIndex(slot);
    m_bPickBar = FALSE;
    Redraw(1);
  } else if (mode == 303 || mode == 304) {
    if (hasBars) {
      m_objProp.ClearAllSelections(FALSE);
      CQNToolBase* baseLine = m_objProp.FindToolByType(302);
      // Mode 303 works on its own unfinished tool if there is one and falls back on the type 302
      // tool; mode 304 works on the latter alone.
      CQNToolBase* target = mode == 303 && m_pNewTool && m_pNewTool->m_nToolType == 303 ? m_pNewTool : baseLine;
      if (target) {
        const int line = target->HitTestIntervalPoint(point);
        // In mode 303 a click beside the existing interval lines adds a point, and a click on one
        // selects it. Mode 304 can only select, and it returns to normal mode once it has hit a
        // line.
        if (mode == 303) {
          if (line == -1)
            target->AddPoint(point);
          else
            target->m_nSelectedInterval = line;
        } else if (line != -1) {
          target->m_nSelectedInterval = line;
          SetMouseMode(1, 0);
        }
      }
      Repaint();
    }
  } else if (mode == 305) {
    int mainIndex = -1;
    CQNChartArea* mainArea = m_objProp.GetMainArea(mainIndex);
    // Measuring is limited to the pane of the main chart. The tool just collects two points here;
    // OnLButtonUp reports the distance and deletes it.
    if (hasBars && area == mainArea && first) {
      m_objProp.ClearAllSelections(FALSE);
      if (!m_pNewTool) {
        m_pNewTool = NewToolFor(305, first);
        if (m_pNewTool) ConfineCursor(area->m_rcPlot);
      }
      if (m_pNewTool) m_pNewTool->AddPoint(point);
      Repaint();
    }
  } else if (mode == 201) {
    m_objProp.ClearAllSelections(FALSE);
    // Left and right start out equal, so there is no box to erase until the first move. The height
    // is that of the plot less 2 pixels at each end.
    m_rcZoom = CRect(point.x, area->m_rcPlot.top + 2, point.x, area->m_rcPlot.bottom - 2);
    // The mouse may run into the axis strips at either side, so the outermost bars can be reached,
    // but not out of the plot vertically.
    ConfineCursor(CRect(area->m_rcArea.left, area->m_rcPlot.top, area->m_rcArea.right, area->m_rcPlot.bottom));
    m_bZoomBox = TRUE;
  } else if (mode == 1) {
    NormalModeDown(area, flags, point);
  } else if (IsToolMode(mode) && hasBars) {
    m_objProp.ClearAllSelections(FALSE);
    CQNChart* owner = first;
    // An order line belongs to the main chart; in a pane without it nothing is placed.
    if (IsOrderLine(mode)) owner = area->HasMainChart() ? area->GetMainChart() : nullptr;
    CQNToolBase* tool = owner ? NewToolFor(mode, owner) : nullptr;
    if (tool) {
      // These values replace the user's default width and colour set by NewToolFor.
      if (IsOrderLine(mode)) tool->m_nWidth = 2, tool->m_crOutline = 0xFF00FF;
      const int type = tool->m_nToolType;
      const BOOL keep = m_objProp.Option(700) != 0;
      // These three types need no drag and are finished on the press. The chart owns them at once,
      // m_pNewTool stays untouched, and the release has nothing left to complete.
      if (type == 106 || type == 118 || type == 142) {
        if (type != 118) tool->SetStartPoint(point, QN_NOVALUE, FALSE);
        tool->SetEndPoint(point, QN_NOVALUE, FALSE);
        tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
        owner->AddTool(tool);
        tool->m_bIsSelected = TRUE;
        m_pSelTool = tool;
        if (type == 106) {
          // A text tool is empty at first, so its editing starts together with its placement.
          tool->BeginEdit();
          m_bTextEdit = TRUE;
        }
        if (!keep) ReturnToNormalMode(TRUE);
        Repaint();
      } else {
        if (IsGannType(type)) {
          // The clicked point is the end of the tool and has to be set first; the start is then
          // derived from the same point.
          tool->SetEndPoint(point, QN_NOVALUE, FALSE);
          PlaceGannStart(tool, point);
        } else {
          tool->SetStartPoint(point, QN_NOVALUE, FALSE);
          tool->SetEndPoint(point, QN_NOVALUE, FALSE);
          m_objProp.BeginMoveSelectedTools(point.x, point.y);
        }
        // From here until OnLButtonUp the window owns the tool and OnMouseMove stretches it.
        m_pNewTool = tool;
        CClientDC dc(this);
        if (type == 123)
          Repaint(QN_PAINT_COPY);
        else
          m_objProp.DrawToolClipped(&dc, tool);
        ConfineCursor(area->m_rcPlot);
        // With the mouse captured, the release arrives even outside the window. OnLButtonUp gives
        // the capture back.
        SetCapture();
      }
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

// Tries the targets a to j in order, and the first hit wins. Most of them set one drag member,
// which OnMouseMove follows and NormalModeUp completes and resets. While the data line is linked
// between charts, steps c to h are passed over.
void CQuorvChartWnd::NormalModeDown(CQNChartArea* area, UINT flags, CPoint point) {
  const int x = point.x, y = point.y;
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  const BOOL link = SharedChartState().bDataLineLink;
  const int index = m_objProp.GetAreaIndex(area);
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;

  // a. the close button of a pane without the main chart
  if (!area->HasMainChart() && area->HitTestCornerButton(x, y)) {
    m_objProp.ClearAllSelections(FALSE);
    // The press just notes the pane. It is closed on release, if the mouse is then still on the
    // same button.
    m_nCornerArea = index;
    Repaint();
    FreeCursor();
    return;
  }
  // b. a splitter between two panes
  const int splitter = m_objProp.HitTestAreaSplitter(x, y);
  if (splitter >= 0 && m_objProp.m_nAreaArrange != 1) {
    m_objProp.ClearAllSelections(FALSE);
    // The mouse is held 2 pixels inside the two neighbouring panes, so neither can be dragged down
    // to no height.
    if ((m_objProp.m_nAreaArrange == 0 || m_objProp.m_nAreaArrange == 2) && splitter + 1 < static_cast<int>(areas.size())) {
      const CRect& upper = areas[static_cast<size_t>(splitter)]->m_rcArea;
      const CRect& lower = areas[static_cast<size_t>(splitter) + 1]->m_rcArea;
      ConfineCursor(CRect(upper.left, upper.top + 2, upper.right, lower.bottom - 2));
    }
    m_nSplitterIndex = splitter;
    // A negative position means no drag line is on the window yet, so the first move does not
    // invert a place where nothing was drawn.
    m_ptLastMouse = CPoint(-1, -1);
    return;
  }
  if (!link) {
    // c, d. a tool of this pane, or a tool shown across all panes
    CQNToolBase* tool = m_objProp.GetToolWithPoint(x, y);
    const BOOL acrossPanes = !tool;
    if (!tool) tool = m_objProp.FindToolHitInOtherArea(x, y);
    if (tool) {
      // Pressing a tool that is already selected keeps the whole selection, so several tools can
      // be moved together. Ctrl adds to the selection and also requests a copy.
      if (!ctrl && !tool->m_bIsSelected) m_objProp.ClearAllSelections(FALSE);
      tool->m_bIsSelected = TRUE;
      m_pSelTool = tool;
      // A type 140 tool that was found from another pane is selected but not moved.
      if (!(acrossPanes && tool->m_nToolType == 140)) {
        m_objProp.SetSelectedToolsDrawType(C_TOOL_DRAW_MOVE);
        std::vector<CQNToolBase*> selected;
        for (CQNToolBase* t : m_objProp.GetSelectedTools(selected)) t->m_bIsMoving = TRUE;
        m_bMovingTools = TRUE;
        // The copies themselves are made on the first mouse move, so a mere Ctrl click creates
        // none.
        m_bCopyTools = ctrl;
        m_objProp.BeginMoveSelectedTools(x, y);
        ConfineCursor(area->m_rcPlot);
      }
      Repaint();
      return;
    }
    // e. the strategy's signal marks
    CQNChart* main = m_objProp.GetMainChart();
    if (m_objProp.m_pStrategy && !m_objProp.m_bMainChartOnly && main && m_objProp.HitTestSignal(x, y) >= 0) {
      m_objProp.ClearAllSelections(FALSE);
      main->m_bSignalSelected = TRUE;
      Repaint();
      return;
    }
    // f. a chart line or price series
    int line = -1;
    if (CQNChart* chart = m_objProp.GetChartWithPoint(x, y, line)) {
      m_objProp.ClearAllSelections(FALSE);
      chart->m_bSelected = TRUE;
      chart->m_nSelectedLine = line;
      m_pSelChart = chart;
      m_pSelArea = chart->m_pobjChartArea;
      if (!(chart->m_pIndicator && (chart->m_pIndicator->GetAttrSet() & kCandlePatternBit))) {
        // With Ctrl the chart is shifted vertically (state 4), and the value under the mouse is
        // kept to follow it. Without Ctrl the press is merely armed as state 1 and turns into a
        // drag once the mouse moves.
        if (ctrl) {
          m_dGrabbedValue = chart->GetValueWithYPos(y);
          m_nDragState = 4;
        } else {
          m_nDragState = 1;
          m_bDragSymbol = FALSE;
        }
      }
      Repaint();
      return;
    }
    // g. a drawn line of the main chart
    if (CQNChart* hit = m_objProp.HitTestMainVolumeAtPrice(point)) {
      if (hit->m_pobjChartArea) hit->m_pobjChartArea->ClearScaleChart();
      hit->m_bVolumeAtPriceSelected = TRUE;
      Repaint();
      return;
    }
    // h. a title item of the pane
    QNChartTitleItem item;
    if (area->HitTestTitleItems(x, y, item) && item.m_nChartIndex >= 0 && item.m_nChartIndex < area->GetChartCount()) {
      m_objProp.ClearAllSelections(FALSE);
      CQNChart* chart = area->m_aptrChart[static_cast<size_t>(item.m_nChartIndex)];
      chart->m_bSelected = TRUE;
      m_pSelChart = chart;
      m_pSelArea = area;
      // Only the title of a price chart can be dragged. m_bDragSymbol tells this drag from one
      // that began on the series itself.
      if (chart->m_bPriceChart) {
        m_nDragState = 1;
        m_bDragSymbol = TRUE;
      } else {
        m_bDragSymbol = FALSE;
      }
      Repaint();
      return;
    }
  }
  // i. a y-axis border
  const BOOL left = area->IsOnLeftAxisBorder(x, y), right = !left && area->IsOnRightAxisBorder(x, y);
  if (left || right) {
    m_objProp.ClearAllSelections(FALSE);
    m_nAxisDragStartX = x;
    m_bLeftAxisDrag = left;
    m_bRightAxisDrag = right;
    m_ptLastMouse = CPoint(-1, -1);
    CRect bound = area->m_rcArea;
    // Each border may travel from its outer pane edge to the far side of the plot.
    if (left)
      bound.right = area->m_rcPlot.right;
    else
      bound.left = area->m_rcPlot.left;
    ConfineCursor(bound);
    return;
  }
  // j. empty space
  m_objProp.ClearAllSelections(FALSE);
  // Option 112 turns empty space into a grip for scrolling and scaling. Everything ScrollScaleDrag
  // measures against is saved now: the bar, the point, the margin in force and the pane's scale
  // values.
  const BOOL scrollDrag = m_objProp.Option(112) != 0;
  if (scrollDrag) {
    m_nDragState = 5;
    m_pDragArea = area;
    m_nMouseDownIndex = area->GetXIndexWithPoint(x, y, FALSE);
    m_ptMouseDown = point;
    // A pane without its own margin starts from the common one, so the first small movement does
    // not make the scale jump.
    m_dSavedScaleFactor = area->m_dAreaVerMargin == QN_MARGIN_UNSET ? m_objProp.m_dVerMargin : area->m_dAreaVerMargin;
    area->SetYDragStartValues(y);
    ConfineCursor(m_objProp.m_rcChart);
  } else if ((area->m_rcArea.PtInRect(point) && !area->m_rcPlot.PtInRect(point)) || m_objProp.Option(103) == 1) {
    // Panes are reordered by dragging, which takes at least two of them. NormalModeUp swaps this
    // pane with the one under the mouse.
    if (areas.size() > 1) {
      m_nMovingArea = index;
      area->m_bFocused = TRUE;
      SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), 0);
      SetCapture();
      Repaint();
    }
  } else {
    const int kind = m_objProp.Option(103);
    if (kind == 2 || kind == 3 || kind == 4) {
      // The old line position is dropped before ResetDataLine sets a new one. The capture keeps
      // the line following the mouse outside the window.
      m_ptDataLine = CPoint(-1, -1);
      m_objProp.m_bCursorInChart = TRUE;
      m_bDataLineTracking = TRUE;
      SetCapture();
      ResetDataLine(x, y);
      SetTimer(QN_TIMER_DATALINE, 400, nullptr);
    }
    if (SharedChartState().bDataWindowShown && gpinfowndDataView) {
      UpdateDataWindowAt(-1);
      gpinfowndDataView->ShowWindow(SW_SHOWNOACTIVATE);
    }
  }
  // The scroll drag has just confined the cursor and needs that until the release.
  if (!scrollDrag) FreeCursor();
  m_pSelChart = nullptr;
  Repaint();
}

// ---- mouse move

void CQuorvChartWnd::OnMouseMove(UINT flags, CPoint point) {
  const int mode = SharedChartState().nMouseMode;
  const int x = point.x, y = point.y;
  const BOOL button = (flags & MK_LBUTTON) != 0;
  if (IsThreeClickMode(mode)) {
    // only the common tail
  } else if (IsToolMode(mode) && m_pNewTool) {
    CClientDC dc(this);
    const int type = m_pNewTool->m_nToolType;
    if (type == 123 && button) {
      m_pNewTool->SetStartPoint(point, QN_NOVALUE, FALSE);
      Repaint(QN_PAINT_COPY);
      UpdateWindow();
    } else {
      // RestoreBackground must come while the tool still has its old points, since these tell what
      // to take off the window. After that the end point moves and the tool is drawn anew.
      m_objProp.DrawToolClipped(&dc, m_pNewTool);
      m_pNewTool->RestoreBackground(&dc, m_objProp.m_pbmpBack);
      m_pNewTool->CorrectForMoveDrawPoint();
      m_pNewTool->SetEndPoint(point, QN_NOVALUE, FALSE);
      // The start depends on the end point, so it is worked out afresh on each move. If the end
      // has no valid pixel position, the mouse point stands in.
      if (IsGannType(type)) PlaceGannStart(m_pNewTool, m_pNewTool->m_ptEnd.x >= 0 ? m_pNewTool->m_ptEnd : point);
      m_objProp.DrawToolClipped(&dc, m_pNewTool);
      if (type == 103 && m_pNewTool->m_pchartBase) {
        const CString label(FormatLargeNumber(m_pNewTool->m_dYEnd, m_pNewTool->m_pchartBase->GetDisplayDecimal(), TRUE).c_str());
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(x + 8, y - 6, label, label.GetLength());
      }
    }
  } else if (mode == 1) {
    std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
    if (m_bLeftAxisDrag || m_bRightAxisDrag) {
      const CRect& plot = m_objProp.m_rcChart;
      // The line at the last position is inverted back first, then the new one is drawn.
      // m_ptLastMouse is negative on the first move after the press.
      if (m_ptLastMouse.x >= 0) DrawDragLine(CRect(m_ptLastMouse.x, plot.top, m_ptLastMouse.x + 2, plot.bottom));
      DrawDragLine(CRect(x, plot.top, x + 2, plot.bottom));
    } else if (m_nSplitterIndex >= 0 && m_nSplitterIndex < static_cast<int>(areas.size())) {
      const CRect line = m_objProp.GetAreaSplitterLine(m_nSplitterIndex);
      if (m_ptLastMouse.y >= 0) DrawDragLine(CRect(line.left, m_ptLastMouse.y, line.right, m_ptLastMouse.y + 2));
      DrawDragLine(CRect(line.left, y, line.right, y + 2));
    } else if (m_nDragState == 4 && m_pSelChart && m_pSelChart->m_pobjChartArea &&
               m_pSelChart->m_pobjChartArea->m_rcPlot.Height() > 0) {
      CQNChartArea* area = m_pSelChart->m_pobjChartArea;
      // v is the value of one pixel: a range of 100 on 400 pixels gives 0.25. If the grabbed value
      // lies at y = 100 and the mouse at 120, the shift grows by 5. The ranges are then
      // recalculated, so the next move measures just what is left.
      const double v = (m_pSelChart->m_dMaxValue - m_pSelChart->m_dMinValue) / area->m_rcPlot.Height();
      const int grabbed = m_pSelChart->GetYPosWithValue(m_dGrabbedValue, 0);
      m_pSelChart->SetYShift(m_pSelChart->GetYShift() + (y - grabbed) * v);
      m_objProp.RecalcuAllMinMax();
      Repaint();
    } else if (m_nDragState == 1) {
      // State 1 becomes 2 on the first move with the button held, so BeginChartDrag runs once per
      // press and a plain click remains a selection.
      if (button) {
        m_nDragState = 2;
        BeginChartDrag(point);
      }
    } else if (m_bMovingTools) {
      // Mouse messages also arrive without movement; these are skipped.
      if (point != m_ptLastMouse) {
        std::vector<CQNToolBase*> selected;
        m_objProp.GetSelectedTools(selected);
        CClientDC dc(this);
        m_objProp.DrawSelectedToolsInverted(&dc);
        if (m_bCopyTools) {
          // Each copy takes over the selection and the movement, while its original stays where it
          // was. m_bCopyTools holds until the release, so m_bIsCopy is what stops the copies from
          // being copied again on every move.
          for (CQNToolBase* source : selected) {
            if (source->m_bIsCopy || !source->m_bIsCopyable || source->m_nOrderLineKey >= 0 || !source->m_pchartBase)
              continue;
            CQNToolBase* copy = CQNMainProp::CreateTool(source->m_nToolType, source->m_nFigureType);
            if (!copy) continue;
            copy->CopyFrom(source);
            // Set after CopyFrom, so that the copy ends up with its own id and flags and not those
            // of the source.
            copy->m_pMainProp = &m_objProp;
            source->m_pchartBase->AddTool(copy);
            copy->m_nToolID = m_objProp.m_nNextToolId++;
            copy->m_nValueIndex = source->m_nValueIndex;
            copy->m_font.m_crColor = m_objProp.m_vnColor[2];
            copy->m_bIsCopy = TRUE;
            copy->m_bIsSelected = TRUE;
            copy->m_bIsMoving = TRUE;
            // Treated as gripped at its body, the copy moves as a whole even if the original was
            // caught at another part.
            copy->m_nHitPart = C_TOOL_HIT_BODY;
            copy->m_nDrawType = C_TOOL_DRAW_MOVE;
            // The copy shares the move origin of its source, so it does not jump when it takes
            // over.
            copy->SetMoveStartPoint(source->m_ptMoveStart);
            source->m_bIsSelected = FALSE;
            source->m_bIsMoving = FALSE;
            source->m_nDrawType = C_TOOL_DRAW_NORMAL;
            m_pSelTool = copy;
          }
        } else {
          for (CQNToolBase* tool : selected) tool->m_bIsMoving = TRUE;
        }
        m_objProp.EraseSelectedTools(&dc, m_objProp.m_pbmpBack);
        m_objProp.MoveSelectedTools(x, y);
        m_objProp.DrawSelectedToolsInverted(&dc);
      }
    } else if (m_bZoomBox) {
      CClientDC dc(this);
      if (m_rcZoom.right != m_rcZoom.left) dc.DrawFocusRect(&m_rcZoom);
      m_rcZoom.right = x;
      CRect box = m_rcZoom;
      box.NormalizeRect();
      dc.DrawFocusRect(&box);
    } else if (m_nDragState == 5 && m_objProp.Option(112) && point != m_ptMouseDown && m_pDragArea) {
      // Scrolls and scales step by step while the button is down; nothing remains to be applied on
      // release.
      ScrollScaleDrag(point);
    } else if (flags == MK_LBUTTON) {
      CQNInfoWnd* info = gpinfowndDataView;
      if (info && info->GetSafeHwnd() && !info->IsWindowVisible() && SharedChartState().bDataWindowShown &&
          m_bDataWndFeed && m_objProp.m_rcChart.PtInRect(point)) {
        UpdateDataWindowAt(-1);
        info->ShowWindow(SW_SHOWNOACTIVATE);
      }
    }
  } else if (mode == 201 && m_bZoomBox) {
    CClientDC dc(this);
    // DrawFocusRect inverts, so drawing the old box again erases it. Normalising lets the box be
    // pulled to the left as well, and a box without width was never drawn.
    CRect old = m_rcZoom;
    old.NormalizeRect();
    if (old.Width() > 0) dc.DrawFocusRect(&old);
    m_rcZoom.right = x;
    CRect box = m_rcZoom;
    box.NormalizeRect();
    if (box.Width() > 0) dc.DrawFocusRect(&box);
  }
  // Updated after the branches, which need the previous position to erase their drag lines.
  m_ptLastMouse = point;
  if (button) ResetDataLine(x, y);
  CWnd::OnMouseMove(flags, point);
}

void CQuorvChartWnd::ScrollScaleDrag(CPoint point) {
  CQNChartArea* area = m_pDragArea;
  BOOL changed = FALSE;
  // A drag begun in the plot scrolls sideways and scales the pane by its height. One begun in an
  // axis strip changes the pane's vertical margin instead.
  if (area->m_rcPlot.PtInRect(m_ptMouseDown) || !area->m_rcArea.PtInRect(m_ptMouseDown)) {
    const int i = area->GetXIndexWithPoint(point.x, point.y, FALSE);
    const int i0 = m_nMouseDownIndex;
    if (i >= 0 && i0 >= 0 && i != i0) {
      const int n = m_objProp.GetDataCount();
      const int visible = m_objProp.GetVisibleDataCount();
      const int first = m_objProp.m_nStartXIndex;
      // The bar caught at the press should stay under the mouse: from bar 50 to bar 47 the view
      // moves 3 bars on, so a first bar of 100 becomes 103.
      int f = first + (i0 - i);
      const int step = std::abs(i - i0);
      double rate = m_objProp.m_fZoomRate;
      if (f > n - visible) {
        // Past the last bar, empty bars are added on the right. The rate is recomputed so that the
        // number of visible bars stays put: 300 bars with 100 visible and 5 added give 305 / 100 =
        // 3.05.
        m_objProp.m_nRightExtraDataCount += step;
        m_objProp.RecalcuAllData(0);
        rate = static_cast<double>(m_objProp.GetDataCount()) / std::max(1, visible);
      } else if (f < first && m_objProp.m_nRightExtraDataCount > 0 && first + visible > n - m_objProp.m_nRightExtraDataCount) {
        // On the way back, while such empty bars are in view, they are removed again, but not
        // below zero.
        m_objProp.m_nRightExtraDataCount = std::max(0, m_objProp.m_nRightExtraDataCount - step);
        m_objProp.RecalcuAllData(0);
        rate = static_cast<double>(m_objProp.GetDataCount()) / std::max(1, visible);
      } else {
        f = std::max(0, f);
      }
      if (f != first) {
        m_objProp.m_nStartXIndex = std::max(0, f);
        ApplyZoom(rate, -1.0);
        changed = TRUE;
      }
      // The view has moved, so another bar may lie under the same pixel. The next step is measured
      // from this one.
      m_nMouseDownIndex = area->GetXIndexWithPoint(point.x, point.y, FALSE);
    }
    if (point.y != m_ptMouseDown.y) {
      area->DragYScale(point.y);
      m_objProp.RecalcuAllMinMax();
      changed = TRUE;
    }
  } else if (m_ptMouseDown.y != 0) {
    // The travel is taken relative to the height of the press point, hence the test for zero
    // above. Pressed at 200 and now at 150 gives 0.25, added to the margin saved at the press.
    const double factor = static_cast<double>(m_ptMouseDown.y - point.y) / m_ptMouseDown.y + m_dSavedScaleFactor;
    // A position outside these bounds is ignored, and the last accepted margin stays.
    if (factor > -0.48 && factor < 1.9) {
      area->m_dAreaVerMargin = factor;
      m_objProp.RecalcuAllMinMax();
      changed = TRUE;
    }
  }
  if (changed) Repaint();
}

// ---- button up

void CQuorvChartWnd::OnLButtonUp(UINT flags, CPoint point) {
  m_nDragState = 0;
  m_bCopyTools = FALSE;
  // Comes before the returns below, so no path through this method leaves the cursor confined.
  FreeCursor();
  if (m_objProp.Option(501)) return;
  const int mode = SharedChartState().nMouseMode;
  if (IsThreeClickMode(mode) && m_pNewTool) {
    // After the first and second click the tool stays in m_pNewTool and waits for more points.
    if (m_pNewTool->m_vPoint.size() != 3) {
      CWnd::OnLButtonUp(flags, point);
      return;
    }
    // The pointer is emptied before the mode changes and the window repaints, so neither meets a
    // finished tool as one in progress. AddTool then makes the chart its owner.
    CQNToolBase* tool = std::exchange(m_pNewTool, nullptr);
    tool->CompleteDrawPoints();
    if (tool->m_pchartBase) tool->m_pchartBase->AddTool(tool);
    tool->m_bIsSelected = TRUE;
    tool->m_bIsMoving = FALSE;
    tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
    m_pSelTool = tool;
    if (!m_objProp.Option(700)) ReturnToNormalMode(TRUE);
    Repaint();
    return;
  }
  if (mode == 305 && m_pNewTool) {
    // The first release leaves the tool waiting for its second point.
    if (m_pNewTool->m_vPoint.size() != 2) {
      CWnd::OnLButtonUp(flags, point);
      return;
    }
    CQNToolBase* tool = std::exchange(m_pNewTool, nullptr);
    if (m_objProp.FindToolByType(302) && m_objProp.m_pNotifyWnd) {
      const QNToolPoint& a = tool->m_vPoint[0];
      const QNToolPoint& b = tool->m_vPoint[1];
      int period = 7, interval = 1;
      m_objProp.GetMaxPeriodOhlcProp(period, interval);
      const int i1 = m_objProp.GetXIndexWithTime(a.m_tTime, period, a.m_nTickIndex, a.m_nBTRightIndex);
      const int i2 = m_objProp.GetXIndexWithTime(b.m_tTime, period, b.m_nTickIndex, b.m_nBTRightIndex);
      // Both ends count: bars 12 and 20 are reported as 9. This is sent only if a type 302 tool
      // exists to use the distance and a host window is there.
      Notify(QNCHT_ILMOKEQUALVALUE_NOTIFY, static_cast<WPARAM>(std::abs(i2 - i1) + 1), 1);
    }
    // The tool served just for measuring and was not added to a chart, so it is deleted here. The
    // mode is then entered again for another measurement.
    delete tool;
    Repaint();
    SetMouseMode(305, m_nFigureIndex);
    return;
  }
  if (IsToolMode(mode) && m_pNewTool) {
    ::ReleaseCapture();
    CQNToolBase* tool = std::exchange(m_pNewTool, nullptr);
    tool->SetLastPoint(point);
    // A tool that is too small was a click rather than a drag. It is deleted and the mode is left,
    // whatever option 700 says.
    if (tool->IsValidSize()) {
      // SetLastPoint may have moved the end, so the derived start has to follow once more.
      if (IsGannType(tool->m_nToolType)) PlaceGannStart(tool, tool->m_ptEnd.x >= 0 ? tool->m_ptEnd : point);
      tool->EndDrawPoint();
      if (tool->m_pchartBase) tool->m_pchartBase->AddTool(tool);
      tool->m_bIsSelected = TRUE;
      tool->m_bIsMoving = FALSE;
      tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
      m_pSelTool = tool;
      if (tool->m_pchartBase && tool->m_pchartBase->m_pobjChartArea) tool->m_pchartBase->m_pobjChartArea->m_bFocused = TRUE;
      m_objProp.BeginMoveSelectedTools(point.x, point.y);
      Repaint();
      const BOOL orderLine = IsOrderLine(tool->m_nToolType);
      if (orderLine) Notify(QNCHT_ORDERLINE_ADDED, static_cast<WPARAM>(tool->m_nOrderLineKey), 0);
      // Option 700 keeps the tool mode for the next drawing; an order line ends it regardless.
      if (!orderLine && m_objProp.Option(700)) return;
      ReturnToNormalMode(TRUE);
    } else {
      delete tool;
      ReturnToNormalMode(TRUE);
      Repaint();
    }
    CWnd::OnLButtonUp(flags, point);
    return;
  }
  if (mode == 1) {
    NormalModeUp(point);
  } else if (mode == 201 && m_bZoomBox) {
    m_bZoomBox = FALSE;
    m_rcZoom.right = point.x;
    // Ten pixels are the least for a box. A shorter pull zooms nothing, and mode 201 stays on for
    // another try.
    if (std::abs(m_rcZoom.right - m_rcZoom.left) > 9) CompleteZoomBox(FALSE);
    Repaint();
  }
  CWnd::OnLButtonUp(flags, point);
}

// Checks the members set by NormalModeDown one by one. The first active one is reset, finished and
// repainted, and the method returns.
void CQuorvChartWnd::NormalModeUp(CPoint point) {
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  const int count = static_cast<int>(areas.size());
  // Pane rectangles come first, since the x axis and the value ranges are calculated from them.
  // The scroll bars follow at the end, when the visible range is settled.
  auto relayout = [this] {
    RecalcAreaLayout(nullptr);
    ReCalcuByAreaChanged(TRUE);
    m_objProp.RecalcuXAxis(0);
    m_objProp.RecalcuAllMinMax();
    UpdateScrollBars();
  };
  if (m_nCornerArea >= 0) {
    const int index = m_nCornerArea;
    m_nCornerArea = -1;
    if (index < count) {
      CQNChartArea* area = areas[static_cast<size_t>(index)];
      // Sliding off the button before the release cancels the closing.
      if (m_objProp.GetAreaWithPoint(point.x, point.y) == area && area->HitTestCornerButton(point.x, point.y)) {
        // A pane holding a locked chart cannot be closed; the user gets a message and the layout
        // stays.
        if (area->HasLockedChart()) {
          AfxMessageBox(CString(LoadResString(61350)), MB_OK);
        } else {
          RemoveArea(index);
          relayout();
        }
        UpdateDataWindowAt(-1);
      }
    }
    Repaint();
    return;
  }
  if (m_bLeftAxisDrag || m_bRightAxisDrag) {
    const BOOL left = m_bLeftAxisDrag;
    m_bLeftAxisDrag = m_bRightAxisDrag = FALSE;
    // The mouse may have left the pane sideways, so the pane is found by height alone, with the
    // first pane as fallback.
    CQNChartArea* area = m_objProp.GetAreaWithY(point.y);
    if (!area && !areas.empty()) area = areas.front();
    if (point.x != m_nAxisDragStartX && area) {
      const int u = m_objProp.m_nYAxisLabelWidth;
      float& rate = left ? m_objProp.m_fLeftYAxisRate : m_objProp.m_fRightYAxisRate;
      // w is the wanted axis width in pixels: from the pane's left edge to the mouse, or from the
      // mouse to the right edge implied by the old rate.
      const int w = left ? point.x - area->m_rcArea.left
                         : static_cast<int>(area->m_rcPlot.right + u * m_objProp.m_fRightYAxisRate + 5 - point.x);
      if (u > 0 && w >= 1) {
        // The rate is a multiple of the label width after 5 pixels of spacing: with u = 50 and w =
        // 80 it is 75 / 50 = 1.5. Widths up to 5 would give zero or less and are raised to 0.1.
        rate = static_cast<float>(w - 5) / static_cast<float>(u);
        if (!(rate > 0)) rate = 0.1f;
      }
      relayout();
      m_ptLastMouse = CPoint(-1, -1);
      Repaint();
    }
    return;
  }
  if (m_nSplitterIndex >= 0) {
    const int i = m_nSplitterIndex;
    m_nSplitterIndex = -1;
    if ((m_objProp.m_nAreaArrange == 0 || m_objProp.m_nAreaArrange == 2) && i + 1 < count &&
        i + 1 < static_cast<int>(m_vdAreaRatio.size())) {
      const CRect& upper = areas[static_cast<size_t>(i)]->m_rcArea;
      const CRect& lower = areas[static_cast<size_t>(i) + 1]->m_rcArea;
      // The two neighbours share their joint ratio R anew, so the other panes keep their heights.
      // With H = 400, R = 2 and the mouse 100 pixels below the upper edge, they get 0.5 and 1.5.
      const double H = upper.Height() + lower.Height();
      const double R = m_vdAreaRatio[static_cast<size_t>(i)] + m_vdAreaRatio[static_cast<size_t>(i) + 1];
      if (H > 0) {
        m_vdAreaRatio[static_cast<size_t>(i)] = (point.y - upper.top) / H * R;
        m_vdAreaRatio[static_cast<size_t>(i) + 1] = (lower.bottom - point.y) / H * R;
      }
    }
    relayout();
    Repaint();
    return;
  }
  if (m_bMovingTools) {
    std::vector<CQNToolBase*> selected;
    BOOL moved = FALSE;
    // Clearing m_bIsCopy turns a fresh copy into an ordinary tool, which can itself be copied by
    // the next Ctrl drag.
    for (CQNToolBase* tool : m_objProp.GetSelectedTools(selected)) {
      if (tool->m_bIsMoving) moved = TRUE;
      tool->m_bIsMoving = FALSE;
      tool->m_bIsCopy = FALSE;
    }
    if (moved) ReportMovedOrderLines();
    m_objProp.SetSelectedToolsDrawType(C_TOOL_DRAW_NORMAL);
    m_bMovingTools = FALSE;
    Repaint();
    return;
  }
  if (m_nMovingArea >= 0) {
    ::ReleaseCapture();
    const int from = m_nMovingArea;
    m_nMovingArea = -1;
    if (from < count) {
      areas[static_cast<size_t>(from)]->m_bFocused = FALSE;
      const int to = m_objProp.GetAreaIndexWithPoint(point.x, point.y);
      // A release outside all panes gives a negative index and leaves the order as it is.
      if (to >= 0 && to != from) {
        std::swap(areas[static_cast<size_t>(from)], areas[static_cast<size_t>(to)]);
        // The ratios are swapped along with the panes, so each pane takes its height to its new
        // place.
        if (from < static_cast<int>(m_vdAreaRatio.size()) && to < static_cast<int>(m_vdAreaRatio.size()))
          std::swap(m_vdAreaRatio[static_cast<size_t>(from)], m_vdAreaRatio[static_cast<size_t>(to)]);
      }
    }
    relayout();
    Repaint();
    return;
  }
  if (m_bZoomBox) {
    ::ReleaseCapture();
    m_bZoomBox = FALSE;
    m_rcZoom.right = point.x;
    // In normal mode a pull of less than 10 pixels counts as a click and steps back to the
    // previous zoom.
    if (std::abs(m_rcZoom.right - m_rcZoom.left) < 10)
      UndoZoomRate();
    else
      CompleteZoomBox(TRUE);
    Repaint();
    return;
  }
  // Ends the tracking begun on empty space: the timer, the flags and the capture go together, and
  // the repaint follows once they are cleared.
  if (m_objProp.m_bCursorInChart || m_bDataLineTracking) {
    KillTimer(QN_TIMER_DATALINE);
    m_objProp.m_bCursorInChart = FALSE;
    m_bDataLineTracking = FALSE;
    ::ReleaseCapture();
    Repaint();
  }
}
