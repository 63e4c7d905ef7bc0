// Zoom, scroll and redraw of the chart window: the scroll bar, the zoom
// slider, the wheel, size changes, the timers and the view operations of
// the interface.
#include <algorithm>
#include <cmath>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"

namespace {

// Largest ratio of all bars to visible bars. ApplyZoom and RepositionByOnebarWidth return without
// storing a rate above it.
constexpr double kMaxZoomRate = 32767;

// A missing area counts as width 0, so callers end up with zero bars and stop there instead of
// following a null pointer.
int PlotWidth(const CQNChartArea* area) { return area ? area->m_rcPlot.Width() : 0; }

}  // namespace

// A control supplied from outside takes the place of the built-in one. The pointer is usable
// either way, but its window may not exist, which is why callers test GetSafeHwnd before they use
// it.
CScrollBar* CQuorvChartWnd::ScrollBar() { return m_pExtScrollBar ? m_pExtScrollBar : &m_wndScrollBar; }
CSliderCtrl* CQuorvChartWnd::Slider() { return m_pExtSlider ? m_pExtSlider : &m_wndSlider; }

// Copies the view state into the scroll bar and the slider, not the other way round. The scroll
// range ends at the last bar's index, the page is the number of visible bars and the position is
// the first visible bar: 500 bars at rate 5 give range 0 to 499 and page 100.
void CQuorvChartWnd::UpdateScrollBars() {
  CScrollBar* bar = ScrollBar();
  // The rate is the divisor for the page below, so a rate of 0 has to stop here.
  if (!GetSafeHwnd() || !bar->GetSafeHwnd() || m_objProp.m_fZoomRate == 0) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  bar->GetScrollInfo(&info);
  const int count = m_objProp.GetDataCount();
  const int maximum = count < 2 ? 0 : count - 1;
  const int page = DivideRound(count, m_objProp.m_fZoomRate);
  const int position = m_objProp.m_nStartXIndex;
  // The bar is rewritten when a value differs or the dirty flag is set. m_bScrollBarUpdated
  // therefore tells Redraw that the bar really was written.
  if (info.nMin != 0 || info.nMax != maximum || static_cast<int>(info.nPage) != page || info.nPos != position ||
      m_bScrollInfoDirty) {
    m_bScrollInfoDirty = FALSE;
    SCROLLINFO wanted{sizeof(SCROLLINFO), SIF_ALL, 0, maximum, static_cast<UINT>(std::max(0, page)), position, 0};
    bar->SetScrollInfo(&wanted, TRUE);
    bar->SetScrollRange(0, maximum, TRUE);
    bar->SetScrollPos(position, TRUE);
    m_bScrollBarUpdated = TRUE;
  }
  CSliderCtrl* slider = Slider();
  if (!slider->GetSafeHwnd()) return;
  int current = 0;
  // Slider positions are indexes into the list of bar-width steps. The call also returns through
  // current the index that the thumb is set to.
  const int steps = m_objProp.BuildZoomWidthSteps(current);
  slider->SetRange(0, steps < 2 ? 0 : steps - 1, TRUE);
  slider->SetPageSize(steps / 5);
  slider->SetLineSize(1);
  slider->SetTicFreq(steps / 10);
  slider->SetPos(current);
}

// Works out the new position from the scroll bar's own state, then moves the start index to it.
// The codes are the Windows SB_ values 0 to 7; SB_ENDSCROLL, which is 8, is refused. TRUE means
// that the start index changed and the chart was recalculated.
BOOL CQuorvChartWnd::ScrollBy(int nCode, int nAmount) {
  // Either option locks the view, here as well as in SliderHScroll.
  if (m_objProp.Option(501) || m_objProp.Option(502)) return FALSE;
  if (nCode < 0 || nCode > 7) return FALSE;
  CScrollBar* bar = ScrollBar();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar->GetSafeHwnd()) bar->GetScrollInfo(&info);
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (nCode) {
    case 0: position -= nAmount; break;
    case 1: position += nAmount; break;
    case 2: position -= page; break;
    case 3: position += page; break;
    case 6: position = info.nMin; break;
    case 7: position = info.nMax; break;
    // Codes 4 and 5 are thumb movements. They take nTrackPos, which holds the full 32-bit
    // position, while the scroll message carries 16 bits.
    default: position = info.nTrackPos; break;
  }
  if (position == info.nPos) return FALSE;
  // Keeps the last page full. With range 0 to 499 and page 100, a wish for 450 becomes 400, so
  // that bar 499 is the last one shown.
  if (position < 0)
    position = 0;
  else if (position + page > info.nMax)
    position = std::max(0, info.nMax - page + 1);
  if (bar->GetSafeHwnd()) bar->SetScrollPos(position, TRUE);
  // The thumb may have been put back into place although the view already starts there; then
  // nothing needs recalculating.
  if (m_objProp.m_nStartXIndex == position) return FALSE;
  // The start index comes first, because the axis, the minima and maxima and the layout below are
  // to be worked out for the new range.
  m_objProp.m_nStartXIndex = position;
  m_objProp.RecalcuXAxis(0);
  m_objProp.RecalcuAllMinMax();
  RecalcAreaLayout(nullptr);
  m_objProp.CalcuVisibleSpan();
  UpdateAutoAxisFlag();
  Repaint();
  return TRUE;
}

BOOL CQuorvChartWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Turning the wheel forward gives code 0 (back one bar), otherwise 1 (ahead one bar); Ctrl as
  // the sole flag adds 2 and makes it a page. A delta of -120 with Ctrl gives 3, a page ahead. The
  // size of the delta does not matter.
  const int code = (delta <= 0 ? 1 : 0) + (flags == MK_CONTROL ? 2 : 0);
  ScrollBy(code, 1);
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CQuorvChartWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The slider arrives here as a scroll bar pointer, so it is recognised by its window handle. An
  // external slider is not recognised here; its owner can call ZoomBySlider.
  const BOOL fromSlider = !m_pExtSlider && bar && bar->GetSafeHwnd() == m_wndSlider.GetSafeHwnd();
  // Charts without a time axis stay at full view: the slider is put back to 0, and a scroll sets
  // rate 1.
  if (m_objProp.IsNoTimeAxisChart()) {
    if (fromSlider)
      m_wndSlider.SetPos(0);
    else
      SetZoomRate(1.0);
    return;
  }
  if (fromSlider) {
    SliderHScroll();
    return;
  }
  ScrollBy(static_cast<int>(code), 1);
  CWnd::OnHScroll(code, pos, bar);
}

// A slider with vertical orientation reports through this message, and is handled as in OnHScroll.
void CQuorvChartWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (!m_pExtSlider && bar && bar->GetSafeHwnd() == m_wndSlider.GetSafeHwnd()) {
    SliderHScroll();
    return;
  }
  CWnd::OnVScroll(code, pos, bar);
}

// Turns the slider position into a bar width, the width into a count of visible bars and the count
// into a zoom rate, while the right edge of the view stays put. With an 800 pixel plot and step
// width 8, 100 bars are visible; of 500 bars that is rate 5, and a right edge at 450 gives start
// 350.
void CQuorvChartWnd::SliderHScroll() {
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (m_objProp.Option(501) || m_objProp.Option(502) || m_objProp.IsNoTimeAxisChart() || !base) return;
  CSliderCtrl* slider = Slider();
  const int position = slider->GetSafeHwnd() ? slider->GetPos() : -1;
  int current = 0;
  // Called before m_vdZoomStep is read below; the current step it returns is not used here.
  m_objProp.BuildZoomWidthSteps(current);
  // Position -1, set when the slider has no window, ends here too.
  if (position < 0 || position >= static_cast<int>(m_objProp.m_vdZoomStep.size())) return;
  const double width = m_objProp.m_vdZoomStep[static_cast<size_t>(position)];
  const int visible = width > 0 ? static_cast<int>(PlotWidth(base) / width) : 0;
  const int count = m_objProp.GetDataCount();
  if (width > 0 && visible > 0 && count > 0) {
    const double rate = std::max(1.0, static_cast<double>(count) / visible);
    // One past the last visible bar. It must be read before the start index and the rate change,
    // since both describe the old view.
    const int right = GetCrntScrollPos() + GetVisibleBarCount();
    // A right edge beyond the data is pulled back to the last bar. When more bars fit than exist,
    // the start stays at 0.
    const int start = std::max(0, right > count ? count - visible : right - visible);
    m_objProp.m_nStartXIndex = start;
    RecalcAreaLayout(nullptr);
    m_objProp.m_fZoomRate = rate;
    CScrollBar* bar = ScrollBar();
    if (bar->GetSafeHwnd()) {
      const int maximum = count < 2 ? 0 : count - 1;
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, maximum, static_cast<UINT>(visible), start, 0};
      bar->SetScrollInfo(&info, TRUE);
      bar->SetScrollRange(0, maximum, TRUE);
      bar->SetScrollPos(start, TRUE);
    }
    slider->SetPos(position);
    m_objProp.m_dOneBarWidth = width;
    m_objProp.RecalcuXAxis(0);
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    m_objProp.CalcuVisibleSpan();
  }
  Repaint();
  Notify(QNCHT_ZOOMCHANGED_NOTIFY, 0, 0);
}

// Answers a change of plot width by keeping the bar width and changing the number of visible bars.
// Redraw passes FALSE for bUpdate, since it updates the scroll bar itself at its end.
void CQuorvChartWnd::ReCalcuByAreaChanged(BOOL bUpdate) {
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (!base) return;
  // A window that was never zoomed has no one-bar width yet: its visible
  // slots share the plot's width, as a zoom to the same count would give.
  // Without it every slot stands at the plot's left edge and no bar shows.
  if (!(m_objProp.m_dOneBarWidth > 0) && m_objProp.GetVisibleDataCount() > 0 && PlotWidth(base) > 0)
    m_objProp.m_dOneBarWidth = static_cast<double>(PlotWidth(base)) / m_objProp.GetVisibleDataCount();
  const int d = m_objProp.GetDataCount();
  // A derived style has far fewer records than the bars they come from (a
  // few dozen reversals of a month of half-hours): when they leave room in
  // the plot, the columns widen to the widest bar width that still shows
  // them all, so that they spread over the chart, not squeezed at its left.
  if (m_objProp.m_bMainChartOnly && m_objProp.m_dOneBarWidth > 0 && d > 0) {
    constexpr int kWidest = 56;  // the widest entry of the bar-width table
    // Widening stops when there is no wider entry, above kWidest, or when the records no longer
    // fit: 20 records in 800 pixels take no width above 40.
    for (int next; (next = m_objProp.GetNextBarWidth(static_cast<int>(m_objProp.m_dOneBarWidth))) > 0 &&
                   next <= kWidest && static_cast<long>(next) * d <= PlotWidth(base);)
      m_objProp.m_dOneBarWidth = next;
  }
  const int c0 = m_objProp.m_dOneBarWidth > 0 ? static_cast<int>(PlotWidth(base) / m_objProp.m_dOneBarWidth) : 0;
  const int v = m_objProp.GetVisibleDataCount();
  // Bars are added or dropped at the left, so the right edge stays. If the plot grows from 800 to
  // 1000 pixels at width 8, 125 bars fit instead of 100; with 500 bars the rate becomes 4 and
  // start 300 moves to 275. The count is capped at the number of bars that exist.
  if (c0 > 0 && c0 != v && d > 0) {
    const int c = std::min(c0, d);
    m_objProp.m_fZoomRate = static_cast<double>(d) / c;
    m_objProp.m_nStartXIndex = std::max(0, m_objProp.m_nStartXIndex + v - c);
  }
  if (bUpdate) UpdateScrollBars();
  m_objProp.RecalcuXAxis(0);
  m_objProp.RecalcuAllMinMax();
  m_objProp.CalcuVisibleSpan();
  // Remembers the visible count that Redraw restores after new data when a fixed bar count is set.
  if (m_objProp.m_nFixedDataCount > 0 && !m_objProp.m_bMainChartOnly)
    m_nKeptVisibleCount = m_objProp.GetVisibleDataCount();
}

// Works out option 113, which makes Redraw move the view along with newly added bars. It needs a
// main chart whose scale type is 0, a view that reaches the last bar and a mouse mode other than
// 201.
void CQuorvChartWnd::UpdateAutoAxisFlag() {
  BOOL flag = FALSE;
  CQNChart* main = m_objProp.GetMainChart();
  if (SharedChartState().nMouseMode != 201 && main && main->m_pIndicator) {
    const std::string type = main->GetMiscProp("INDI_YSCALEMINMAX_TYPE");
    // The test for empty text is needed because atoi returns 0 for it as well.
    if (!type.empty() && std::atoi(type.c_str()) == 0 &&
        m_objProp.m_nStartXIndex + m_objProp.GetVisibleDataCount() >= m_objProp.GetDataCount())
      flag = TRUE;
  }
  // One area with its own vertical margin, or one chart with a scale type other than 0, is enough
  // to clear the flag.
  if (flag)
    for (CQNChartArea* area : m_objProp.m_aptrArea) {
      if (area->m_dAreaVerMargin != QN_MARGIN_UNSET) flag = FALSE;
      for (CQNChart* chart : area->m_aptrChart)
        if (!chart->GetMiscProp("INDI_YSCALEMINMAX_TYPE").empty() && chart->GetMiscInt("INDI_YSCALEMINMAX_TYPE") != 0)
          flag = FALSE;
    }
  m_objProp.m_mapOption[113] = flag;
  UpdateToolBarButtons();
}

void CQuorvChartWnd::OnTimer(UINT_PTR id) {
  if (id == QN_TIMER_DATALINE) {
    // Polls the left button, whose high bit is set while it is down, and ends tracking once it is
    // up, even if this window did not receive the release.
    if (!(::GetKeyState(VK_LBUTTON) & 0x8000) && m_bDataLineTracking) {
      KillTimer(QN_TIMER_DATALINE);
      m_bDataLineTracking = FALSE;
      ::ReleaseCapture();
      Repaint();
    }
  } else if (id == QN_TIMER_RBUTTON) {
    // Windows timers repeat, so this one is stopped before the action runs, which makes it fire
    // once per right click.
    KillTimer(QN_TIMER_RBUTTON);
    m_bRBtnTimer = FALSE;
    OnRButtonAction(m_ptRBtnUp.x, m_ptRBtnUp.y);
  }
  CWnd::OnTimer(id);
}

// ---- view operations of the interface

BOOL CQuorvChartWnd::ResetHScroll(int nSBCode, int) {
  // For a chart without a time axis the scroll code is ignored: the view goes back to rate 1 and
  // the result is TRUE.
  if (!m_objProp.IsNoTimeAxisChart()) return ScrollBy(nSBCode, 1);
  if (Slider()->GetSafeHwnd()) Slider()->SetPos(0);
  SetZoomRate(1.0);
  return TRUE;
}

void CQuorvChartWnd::ZoomBySlider(int, int) { SliderHScroll(); }
void CQuorvChartWnd::SetScrollBarType(int nType) { m_objProp.m_nScrollBarType = nType; }
int CQuorvChartWnd::GetScrollBarType() { return m_objProp.m_nScrollBarType; }

// Brings the base series' settings into range and then recalculates the data. Without a base
// series or its data nothing happens.
void CQuorvChartWnd::PrepareReload(BOOL bIncremental) {
  CQNOhlcProp* base = Record(0);
  if (!base || !base->m_pOHLCData) return;
  if (base->m_pOHLCData->GetPeriodType() == QN2::Tick) {
    // The ids are collected first, because removing a series while the loop walks the map could
    // invalidate its iterator.
    std::vector<int> others;
    for (const auto& [id, record] : m_objProp.m_mapOhlcProp)
      if (id != 0) others.push_back(id);
    for (int id : others) RemoveOHLCData(id);
  }
  const int style = base->m_nOHLCChartType;
  // A step count below 1 for these styles is replaced by 20; for style 15, a parameter outside the
  // range above 0 up to 50 is replaced by 0.1 on tick and second data and by 1.0 otherwise.
  if ((style == 17 || style == 18 || style == 19) && base->GetStepCount(style) < 1) base->m_mapStepCount[style] = 20;
  if (style == 15 && (base->GetCalcuParam(15) <= 0 || base->GetCalcuParam(15) > 50)) {
    const int period = base->m_pOHLCData->GetPeriodType();
    base->m_mapCalcuParam[15] = (period == QN2::Tick || period == QN2::Second) ? 0.1 : 1.0;
  }
  m_objProp.RecalcuAllData(bIncremental ? 1 : 0);
}

// Type 1 reloads everything, type 2 takes in added data, and other values just invalidate the
// window. After a reload the view is fitted to the new bar count.
void CQuorvChartWnd::Redraw(int nType) {
  CQNOhlcProp* base = Record(0);
  if (!base) return;
  if (nType == 1 || nType == 2) {
    PrepareReload(nType == 2);
    int mode = QN_PAINT_REBUILD;
    if (nType == 2 && !m_objProp.m_bMainChartOnly && m_nPaintMode == QN_PAINT_COPY &&
        m_objProp.m_mapOhlcProp.size() == 1 && m_nLastBaseLength > 2)
      mode = QN_PAINT_REBUILD_LATER;
    m_nPaintMode = mode;
    CScrollBar* bar = ScrollBar();
    // The scroll bar still holds the state before the reload, so M + 1 is the old bar count.
    // UpdateScrollBars must stay at the end, or that comparison is lost.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (bar->GetSafeHwnd()) bar->GetScrollInfo(&info);
    const int M = info.nMax, P = static_cast<int>(info.nPage), S = info.nPos;
    const int n = m_objProp.GetDataCount();
    // References into m_objProp: the assignments below change the view directly.
    double& rate = m_objProp.m_fZoomRate;
    int& start = m_objProp.m_nStartXIndex;
    if (m_objProp.m_bMainChartOnly || n == M + 1 || m_objProp.m_nFixedDataCount == 0 || m_nKeptVisibleCount == 0) {
      if (n != M + 1 && rate >= 1) {
        if (nType == 2 && P > 0) {
          // The page keeps its size while data is added. With option 113 the start moves by the
          // number of new bars: M = 499 and n = 502 move it by 2.
          rate = static_cast<double>(n) / P;
          if (m_objProp.Option(113)) start += n - M - 1;
        } else if (n > 0) {
          // Number of bars hidden to the right of the view. M = 499, S = 350 and P = 100 give 50,
          // and the new start keeps that distance from the end.
          const int right = M == 0 ? 0 : M - S - P + 1;
          const int v = std::max(1, DivideRound(n, rate));
          start = std::max(0, n - v - right);
          rate = std::max(1.0, static_cast<double>(n) / v);
        }
      }
    } else {
      const int kept = m_nKeptVisibleCount;
      // With a fixed count the number of visible bars is restored from m_nKeptVisibleCount. A
      // zoomed view keeps its distance from the right end; at rate 1 the view goes to the latest
      // bars.
      if (kept >= n || rate != 1) {
        rate = static_cast<double>(n) / kept;
        start = std::max(0, n - kept - (M - S - P + 1));
      } else {
        rate = static_cast<double>(n) / kept;
        start = std::max(0, n - kept);
      }
    }
    m_objProp.CalcuVisibleSpan();
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    m_bScrollBarUpdated = FALSE;
    ReCalcuByAreaChanged(FALSE);
    if (m_bScrollBarUpdated) m_nPaintMode = QN_PAINT_REBUILD;
    m_objProp.RecalcuXAxis(nType == 2 ? 1 : 0);
    UpdateScrollBars();
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// Common end of ApplyZoom and RepositionByOnebarWidth. Start index, rate and bar width must be
// stored before the call, since the scroll bar and all recalculations are to show the new view.
void CQuorvChartWnd::FinishZoom() {
  UpdateScrollBars();
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  RecalcAreaLayout(nullptr);
  m_objProp.RecalcuXAxis(0);
  if (!m_objProp.m_bMainChartOnly && m_objProp.m_nFixedDataCount > 0)
    m_nKeptVisibleCount = m_objProp.GetVisibleDataCount();
}

// Stores the rate and a bar width. A dWidth of 0 or less asks for the width to be derived from the
// plot and the visible count.
void CQuorvChartWnd::ApplyZoom(double dRate, double dWidth) {
  if (dRate < 1) dRate = 1;
  if (dRate > kMaxZoomRate) return;
  if (dRate == 1) m_objProp.m_nStartXIndex = 0;
  m_objProp.m_fZoomRate = dRate;
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (dWidth > 0) {
    m_objProp.m_dOneBarWidth = dWidth;
  } else if (base && m_objProp.GetVisibleDataCount() > 0) {
    const double width = static_cast<double>(PlotWidth(base)) / m_objProp.GetVisibleDataCount();
    // At rate 1 the plain quotient is kept, so 800 pixels over 300 visible bars give about 2.67;
    // at higher rates it passes through GetValidBarWidth.
    m_objProp.m_dOneBarWidth = dRate > 1 ? m_objProp.GetValidBarWidth(width) : width;
  }
  FinishZoom();
}

// Zooms while keeping the last visible bar in place. The requested rate is adjusted to a valid bar
// width, so GetZoomRate can return another value. A rate below 1 is ignored, whereas ApplyZoom
// raises it to 1.
void CQuorvChartWnd::SetZoomRate(double dRate) {
  if (dRate < 1) return;
  if (m_objProp.GetDataCount() == 0) PrepareReload(FALSE);
  const int n = m_objProp.GetDataCount();
  const int last = m_objProp.m_nStartXIndex + m_objProp.GetVisibleDataCount() - 1;
  int v = DivideRound(n, dRate);
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (v > 0 && base) {
    const double width = m_objProp.GetValidBarWidth(static_cast<double>(PlotWidth(base)) / v);
    // If 500 bars at rate 5 share 850 pixels, 8.5 pixels fall to each; should GetValidBarWidth
    // return 8, 106 bars fit and the rate becomes about 4.72.
    if (width >= 1) {
      v = static_cast<int>(PlotWidth(base) / width);
      if (v > 0) dRate = static_cast<double>(n) / v;
    }
  }
  int start;
  // The first zoom has no earlier view to hold on to and shows the latest bars. Later ones keep
  // the last bar: last = 449 with 100 visible bars gives start 350.
  if (m_bFirstZoom && n > 0) {
    start = n - v;
    m_bFirstZoom = FALSE;
  } else {
    start = n < last + 1 ? n - v : last - v + 1;
  }
  m_objProp.m_nStartXIndex = std::max(0, start);
  CalcuLayout(FALSE);
  RecalcAreaLayout(nullptr);
  ApplyZoom(dRate, -1);
}

double CQuorvChartWnd::GetZoomRate() { return m_objProp.m_fZoomRate; }

void CQuorvChartWnd::SetVisibleBarCount(int nCount) {
  if (nCount <= 0) return;
  if (m_objProp.IsNoTimeAxisChart()) {
    SetZoomRate(1);
    return;
  }
  // Turns a count into a rate: 100 of 500 bars is rate 5. Asking for more bars than exist gives
  // rate 1.
  SetZoomRate(std::max(1.0, static_cast<double>(m_objProp.GetDataCount()) / nCount));
}

int CQuorvChartWnd::GetVisibleBarCount() { return m_objProp.GetVisibleDataCount(); }

void CQuorvChartWnd::RepositionByOnebarWidth(int nWidth) {
  CQNChart* main = m_objProp.GetMainChart();
  if (!main || nWidth <= 0 || !main->m_pobjChartArea) return;
  double width = nWidth;
  double bars = PlotWidth(main->m_pobjChartArea) / width;
  CQNOhlcProp* base = Record(0);
  CQNChartArea* baseArea = m_objProp.GetBaseArea();
  // When the empty slots at the right would fill the whole plot, no bar could be seen. At width 50
  // an 800 pixel plot has 16 slots; with 20 empty ones the count is raised to 22 and the width
  // derived from it.
  if (base && base->m_pOHLCData && base->m_pOHLCData->GetBarToRight() > 0 &&
      base->m_pOHLCData->GetBarToRight() >= bars) {
    bars = base->m_pOHLCData->GetBarToRight() + 2;
    width = m_objProp.GetValidBarWidth(PlotWidth(baseArea) / bars);
  }
  double rate = m_objProp.GetDataCount() / bars;
  // Written as a negation so that a NaN from 0 bars over 0 slots also ends up at rate 1.
  if (!(rate > 1)) {
    rate = 1;
    m_objProp.m_nStartXIndex = 0;
  }
  if (rate > kMaxZoomRate) return;
  m_objProp.m_fZoomRate = rate;
  m_objProp.m_dOneBarWidth = width;
  FinishZoom();
}

void CQuorvChartWnd::ZoomIn() {
  if (m_objProp.IsNoTimeAxisChart()) return;
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (!base) return;
  // The added 0.05 lets a width just under a whole number count as that number: 7.97 is taken as
  // 8.
  const int next = m_objProp.GetNextBarWidth(static_cast<int>(m_objProp.m_dOneBarWidth + 0.05));
  if (next <= 0) return;
  const int bars = PlotWidth(base) / next;
  CScrollBar* bar = ScrollBar();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar->GetSafeHwnd()) bar->GetScrollInfo(&info);
  if (bars <= 1 && info.nPage <= 1) return;
  if (bars <= 0) return;
  // Page plus position is the right edge, which stays in place. Page 100 at position 350 with 80
  // bars after the zoom gives start 370.
  m_objProp.m_nStartXIndex = std::max(0, static_cast<int>(info.nPage) + info.nPos - bars);
  ApplyZoom(static_cast<double>(info.nMax) / bars, next);
  Repaint();
}

void CQuorvChartWnd::ZoomOut() {
  if (m_objProp.GetDataCount() == 0 || m_objProp.GetVisibleDataCount() == 0 || m_objProp.IsNoTimeAxisChart()) return;
  const int current = static_cast<int>(m_objProp.m_dOneBarWidth);
  if (current <= 1) return;
  const int next = m_objProp.GetPrevBarWidth(current);
  if (next <= 0 || next == current) return;
  CQNChartArea* base = m_objProp.GetBaseArea();
  const int bars = base ? PlotWidth(base) / next : 0;
  if (bars <= 0) return;
  CScrollBar* bar = ScrollBar();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar->GetSafeHwnd()) bar->GetScrollInfo(&info);
  // The right edge stays as in ZoomIn, but more bars now fit to its left, so the start can reach 0
  // and is cut off there.
  m_objProp.m_nStartXIndex = std::max(0, static_cast<int>(info.nPage) + info.nPos - bars);
  ApplyZoom(static_cast<double>(info.nMax) / bars, next);
  Repaint();
}

double CQuorvChartWnd::GetOneBarWidth() { return m_objProp.m_dOneBarWidth; }

void CQuorvChartWnd::SetOneBarWidth(double dWidth) {
  // Stores the width and nothing else; the axis and the screen follow with the next recalculation.
  if (dWidth > 0) m_objProp.m_dOneBarWidth = dWidth;
}

void CQuorvChartWnd::SetCrntScrollPos(int nPos) {
  if (m_objProp.GetDataCount() == 0) PrepareReload(FALSE);
  // A negative position puts the start at the bar count. Neither the scroll bar nor the screen is
  // updated here.
  m_objProp.m_nStartXIndex = nPos < 0 ? m_objProp.GetDataCount() : nPos;
  RecalcAreaLayout(nullptr);
}

int CQuorvChartWnd::GetCrntScrollPos() { return m_objProp.m_nStartXIndex; }

// 0 switches the fixed count off, as Redraw and FinishZoom test for it. A negative count is
// ignored.
void CQuorvChartWnd::SetFixedBarCount(int nCount) {
  if (nCount < 0) return;
  m_objProp.m_nFixedDataCount = nCount;
  m_nKeptVisibleCount = nCount;
}

int CQuorvChartWnd::GetFixedBarCount() { return m_objProp.m_nFixedDataCount; }

void CQuorvChartWnd::SetDataLineLink(BOOL bLink) { SharedChartState().bDataLineLink = bLink; }
BOOL CQuorvChartWnd::IsDataLineLink() { return SharedChartState().bDataLineLink; }
void CQuorvChartWnd::SetPrintTitle(CString strTitle) { m_objProp.m_strPrintTitle = std::string(strTitle); }
CString CQuorvChartWnd::GetPrintTitle() { return CString(m_objProp.m_strPrintTitle); }
void CQuorvChartWnd::SetPrintTitleShow(BOOL bShow) { m_objProp.m_bPrintTitle = bShow; }
BOOL CQuorvChartWnd::IsPrintTitleShow() { return m_objProp.m_bPrintTitle; }
void CQuorvChartWnd::SetStatusText(CString strText) { m_strStatusText = strText; }
CString CQuorvChartWnd::GetStatusText() { return m_strStatusText; }

time_t CQuorvChartWnd::GetLastVisibleTime() {
  CQNOhlcProp* base = Record(0);
  if (!base || !base->m_pOHLCData) return 0;
  const int slots = static_cast<int>(m_objProp.m_vtXAxisTime.size());
  int index = m_objProp.m_nStartXIndex + m_objProp.GetVisibleDataCount();
  // Time slots also exist to the right of the last bar, and the cap leaves them out: 520 slots
  // with 20 empty ones and no extra ones give at most index 499. A result of 0 means that there is
  // no such time.
  index = std::min(index, slots - base->m_pOHLCData->GetBarToRight() - m_objProp.m_nRightExtraDataCount - 1);
  if (index < 0 || index >= slots) return 0;
  return m_objProp.m_vtXAxisTime[static_cast<size_t>(index)];
}
