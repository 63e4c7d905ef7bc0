/*
 * Holds the charts of one pane, which it owns, and answers where things are in it. SetAreaRect
 * cuts the pane down to the inner and plot rectangles, and the x mapping, hit tests and painting
 * all work from those. The order of the chart list matters: scale lookups and most chart hits
 * prefer the chart added last. Charts may share a y scale through type 4 and a base pointer, so
 * removing a chart has to repair those links. RecalcuMinMax then merges the ranges of linked
 * charts, and must run again when charts or their visible data change.
 */
#include "QNChartArea.h"

#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "QNChart.h"
#include "QNMainProp.h"
#include "QNToolBase.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

IMPLEMENT_SERIAL(CQNChartArea, CObject, 0)

namespace {

// A flat range, with minimum equal to maximum, is rejected too, so such a chart adds nothing to a
// shared scale.
bool ValidRange(const CQNChart* c) {
  return c->m_dMinValue != QN_NOVALUE && c->m_dMaxValue != QN_NOVALUE && c->m_dMinValue < c->m_dMaxValue;
}

// Charts with this attribute bit stay out of the merging of shared ranges and are hit-tested
// before the others.
bool BesideBar(const CQNChart* c) { return c->m_pIndicator && (c->m_pIndicator->GetAttrSet() & 0x200); }

// The -1 for a chart without an indicator matches no series id from 0 up, but in the searches by
// id it does equal a requested -1.
int OhlcIdOf(const CQNChart* c) { return c->m_pIndicator ? c->m_pIndicator->GetOhlcId() : -1; }

}  // namespace

CQNChartArea::CQNChartArea() = default;

CQNChartArea::~CQNChartArea() {
  for (CQNChart* chart : m_aptrChart) delete chart;
  m_aptrChart.clear();
}

// ---- layout ----

void CQNChartArea::SetAreaRect(const CRect& rect) {
  // Without main properties, the inner and plot rectangles simply equal the whole pane.
  m_rcArea = rect;
  m_rcInner = rect;
  if (m_pMainProp) {
    const CQNMainProp& p = *m_pMainProp;
    if (p.m_bLeftYAxisShow) {
      // A label width of 60 at rate 1.0 takes 65 pixels from the left. The clamps here and below
      // keep a pane that is too small from getting an inverted rectangle.
      m_rcInner.left += static_cast<int>(p.m_nYAxisLabelWidth * p.m_fLeftYAxisRate + 5.0);
      if (m_rcInner.left > m_rcArea.right) m_rcInner.left = m_rcArea.right;
    }
    if (p.m_bRightYAxisShow) {
      m_rcInner.right -= static_cast<int>(p.m_nYAxisLabelWidth * p.m_fRightYAxisRate + 5.0);
      if (m_rcInner.right < m_rcInner.left) m_rcInner.right = m_rcInner.left;
    }
    if (p.m_bXAxisShow && m_bDrawXAxis) {
      m_rcInner.bottom -= p.m_nAxisTextHeight + 7;
      if (m_rcInner.bottom < m_rcArea.top) m_rcInner.bottom = m_rcArea.top;
    }
  }
  m_rcPlot = m_rcInner;
  if (m_pMainProp) {
    // The title takes one line plus 5 pixels above the plot, and a main chart with a strategy
    // takes a second such line. The result therefore depends on which charts are in the list.
    m_rcPlot.top += m_pMainProp->m_nTitleLineHeight + 5;
    if (HasMainChart() && m_pMainProp->m_pStrategy) m_rcPlot.top += m_pMainProp->m_nTitleLineHeight + 5;
  }
  if (m_rcPlot.right < m_rcPlot.left) m_rcPlot.right = m_rcPlot.left;
  if (m_rcPlot.bottom < m_rcPlot.top) m_rcPlot.bottom = m_rcPlot.top;
  for (CQNChart* chart : m_aptrChart) chart->m_rectChart = m_rcPlot;
}

// ---- chart list ----

void CQNChartArea::AddChart(CQNChart* chart, BOOL scaleChart) {
  // The pane takes ownership, and the destructor deletes each entry, so a chart must be added just
  // once. Null is ignored.
  if (!chart) return;
  m_aptrChart.push_back(chart);
  // Clearing has to come before the new chart's flag is set, because the new chart is already in
  // the list and would be cleared as well.
  if (scaleChart) ClearScaleChart();
  chart->m_bScaleChart = scaleChart;
  chart->m_pMainProp = m_pMainProp;
  chart->m_pobjChartArea = this;
  // Laying out again gives the new chart its rectangle and makes room for the strategy line if
  // this is the main chart.
  SetAreaRect(m_rcArea);
}

// Takes the chart out of the list without deleting it, so ownership passes to the caller. The
// pointer is still read below and must stay valid until the call returns.
BOOL CQNChartArea::RemoveChart(CQNChart* chart, BOOL notify) {
  auto it = std::find(m_aptrChart.begin(), m_aptrChart.end(), chart);
  if (it == m_aptrChart.end()) return FALSE;
  m_aptrChart.erase(it);
  if (notify && m_pMainProp && m_pMainProp->m_pNotifyWnd && chart->m_pIndicator) {
    static const UINT message = RegisterWindowMessageA("QNCHT_INDICATOR_DELETENOTIFY");
    // The message carries a pointer to the title inside the chart's indicator. SendMessage returns
    // after the window has handled it, so the chart is still alive then; a posted message could
    // arrive after the caller has deleted it.
    m_pMainProp->m_pNotifyWnd->SendMessage(message, reinterpret_cast<WPARAM>(&chart->m_pIndicator->GetTitle()), 0);
  }
  if (chart->m_bScaleChart && !m_aptrChart.empty()) m_aptrChart.back()->m_bScaleChart = TRUE;

  // A chart left alone serves both sides and can have no base to share.
  if (m_aptrChart.size() == 1) {
    CQNChart* survivor = m_aptrChart.front();
    survivor->m_nYScaleType = 2;
    survivor->m_pchartScaleBase = nullptr;
    survivor->m_strScaleBaseTitle.clear();
  } else if (!m_aptrChart.empty()) {
    CQNChart* head = nullptr;
    bool left = false, right = false;
    for (CQNChart* c : m_aptrChart) {
      // Charts that shared the removed chart's scale need a new base. The first takes over its
      // scale type and the rest are tied to that one: if A of type 1 goes and B and C shared it, B
      // becomes type 1 and C points to B.
      if (c->m_nYScaleType == 4 && c->m_pchartScaleBase == chart) {
        if (!head) {
          head = c;
          c->m_nYScaleType = chart->m_nYScaleType;
          c->m_strScaleBaseTitle.clear();
          c->m_pchartScaleBase = nullptr;
        } else {
          c->m_strScaleBaseTitle = head->m_pIndicator ? head->m_pIndicator->GetTitle() : std::string();
          c->m_pchartScaleBase = head;
        }
      }
      // Sides are counted after the handover above, so a chart that has just inherited a side is
      // included.
      if (c->m_nYScaleType == 1 || c->m_nYScaleType == 2) left = true;
      if (c->m_nYScaleType == 0 || c->m_nYScaleType == 2) right = true;
    }
    auto firstWithSide = [&](int side) -> CQNChart* {
      for (CQNChart* c : m_aptrChart)
        if (c->m_nYScaleType == side) return c;
      return nullptr;
    };
    // If no chart serves the left side, one of type 3 is moved there first; failing that, a
    // right-side chart is widened to serve both.
    if (!left) {
      if (CQNChart* c = firstWithSide(3)) {
        c->m_nYScaleType = 1;
        c->m_pchartScaleBase = nullptr;
      } else if (CQNChart* c0 = firstWithSide(0)) {
        c0->m_nYScaleType = 2;
      }
    }
    // Runs after the left side is settled and sees its result. Two charts of type 3 end up as 1
    // and 0, while a single one becomes 1 above and then 2 here.
    if (!right) {
      if (CQNChart* c = firstWithSide(3)) {
        c->m_nYScaleType = 0;
        c->m_pchartScaleBase = nullptr;
      } else if (CQNChart* c1 = firstWithSide(1)) {
        c1->m_nYScaleType = 2;
      }
    }
  }
  RecalcuMinMax();
  return TRUE;
}

int CQNChartArea::RemoveMarkedObjectByDel() {
  for (CQNChart* chart : m_aptrChart) {
    // The main chart and charts locked by the host cannot be deleted this way, though their
    // selected tools can.
    if (!chart->m_bMainChart && chart->m_bSelected && !chart->m_bHostLock) {
      // RemoveChart only detaches the chart, so it is deleted here. Returning at once is required,
      // as the erase has invalidated the loop's iterators; one call therefore removes at most one
      // chart.
      RemoveChart(chart, TRUE);
      delete chart;
      return TRUE;
    }
    if (const int removed = chart->DeleteSelectedTool()) return removed;
  }
  return 0;
}

CQNChart* CQNChartArea::FindChartByTitle(const std::string& title, int ohlcId) const {
  // A negative id matches a chart of any series; otherwise both title and series must agree.
  for (CQNChart* c : m_aptrChart)
    if (c->m_pIndicator && c->m_pIndicator->GetTitle() == title && (ohlcId < 0 || OhlcIdOf(c) == ohlcId)) return c;
  return nullptr;
}

CQNChart* CQNChartArea::GetMainChart() const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bMainChart) return c;
  return nullptr;
}

CQNChart* CQNChartArea::GetPriceChart() const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bPriceChart) return c;
  return nullptr;
}

CQNChart* CQNChartArea::FindPriceChartByOhlcId(int ohlcId) const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bPriceChart && OhlcIdOf(c) == ohlcId) return c;
  return nullptr;
}

CQNChart* CQNChartArea::FindRegion3ChartByOhlcId(int ohlcId) const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bRegion3Chart && OhlcIdOf(c) == ohlcId) return c;
  return nullptr;
}

BOOL CQNChartArea::HasRegion3OfBaseSeries() const {
  for (CQNChart* c : m_aptrChart)
    if (c->IsRegion3OfBaseSeries()) return TRUE;
  return FALSE;
}

// Searches from the chart added last and accepts type 2 for either side. Unlike
// GetScaleDrawingChart, it does not ask for visible bars and returns null when no chart serves the
// side.
CQNChart* CQNChartArea::GetYAxisChart(BOOL right) const {
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it) {
    const int side = (*it)->m_nYScaleType;
    if (side == 2 || side == (right ? 0 : 1)) return *it;
  }
  return nullptr;
}

double CQNChartArea::GetYAxisValueWithPoint(BOOL right, int, int y, int& decimals) const {
  const CQNChart* chart = GetYAxisChart(right);
  // Without a chart on this side the result is 0 and decimals keeps the caller's value.
  if (!chart) return 0.0;
  decimals = chart->GetDisplayDecimal();
  return chart->GetValueWithYPos(y);
}

CQNChart* CQNChartArea::GetScaleChart() const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bScaleChart) return c;
  return m_aptrChart.empty() ? nullptr : m_aptrChart.front();
}

void CQNChartArea::ClearScaleChart() {
  for (CQNChart* c : m_aptrChart) c->m_bScaleChart = FALSE;
}

CQNChart* CQNChartArea::GetScaleRootChart(CQNChart* chart) const {
  // A loop of shared scales ends after as many steps as there are charts.
  size_t steps = 0;
  // The walk also stops at a chart that is its own base or has none, and that chart then counts as
  // the root.
  while (chart && chart->m_nYScaleType == 4 && chart->m_pchartScaleBase && chart->m_pchartScaleBase != chart &&
         steps++ <= m_aptrChart.size())
    chart = chart->m_pchartScaleBase;
  return chart;
}

void CQNChartArea::GetChildsChart(CQNChart* root, std::vector<CQNChart*>& charts) const {
  // The output list doubles as the record of charts already visited, which ends the recursion when
  // links form a loop. Results are appended, so the caller must clear the list between trees.
  if (!root || std::find(charts.begin(), charts.end(), root) != charts.end()) return;
  charts.push_back(root);
  for (CQNChart* c : m_aptrChart)
    if (c->m_nYScaleType == 4 && c->m_pchartScaleBase == root && c != root) GetChildsChart(c, charts);
}

// Rebuilds the base pointers of type 4 charts from the stored titles. A chart with no title to
// look for falls back to a scale of its own, type 2.
BOOL CQNChartArea::RelinkScaleBase() {
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it) {
    CQNChart* c = *it;
    if (c->m_nYScaleType != 4) continue;
    if (c->m_strScaleBaseTitle.empty()) {
      c->m_nYScaleType = 2;
      c->m_pchartScaleBase = nullptr;
      continue;
    }
    CQNChart* found = FindChartByTitle(c->m_strScaleBaseTitle, -1);
    if (found && found != c) {
      c->m_pchartScaleBase = found;
      continue;
    }
    // If the title is not found, the draw region decides: region 1 looks for the price chart of
    // the same series and region 3 for its region 3 chart. Other regions go back to type 2.
    const int region = c->m_pIndicator ? c->m_pIndicator->DrawRegion() : 0;
    if (region == 1) {
      found = FindPriceChartByOhlcId(OhlcIdOf(c));
    } else if (region == 3) {
      found = FindRegion3ChartByOhlcId(OhlcIdOf(c));
    } else {
      c->m_nYScaleType = 2;
      c->m_strScaleBaseTitle.clear();
      c->m_pchartScaleBase = nullptr;
      continue;
    }
    if (found && found != c) {
      c->m_pchartScaleBase = found;
      // The title is stored along with the pointer, so the next relink finds this base directly.
      c->m_strScaleBaseTitle = found->m_pIndicator ? found->m_pIndicator->GetTitle() : std::string();
    }
  }
  return TRUE;
}

void CQNChartArea::ClearSelections(BOOL keepTools) {
  for (CQNChart* c : m_aptrChart) c->ClearSelection(keepTools);
}

BOOL CQNChartArea::HasTools() const {
  for (CQNChart* c : m_aptrChart)
    if (!c->m_aptrTool.empty()) return TRUE;
  return FALSE;
}

void CQNChartArea::RemoveAllTools() {
  for (CQNChart* c : m_aptrChart) c->RemoveAllTools();
}

BOOL CQNChartArea::HasLockedChart() const {
  for (CQNChart* c : m_aptrChart)
    if (c->m_bHostLock) return TRUE;
  return FALSE;
}

// ---- hit tests ----

CQNChart* CQNChartArea::GetChartWithPoint(int x, int y, int& hitCode) {
  const int slot = GetXIndexWithPoint(x, y, TRUE);
  // Negative slots are codes for a point outside the data, so no chart can be hit there.
  if (slot < 0) return nullptr;
  for (CQNChart* c : m_aptrChart)
    if (BesideBar(c) && c->HitTest(slot, x, y, hitCode)) return c;
  // Runs backwards because, within a paint pass, later charts are drawn over earlier ones and the
  // topmost should be hit first.
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it)
    if (!BesideBar(*it) && (*it)->HitTest(slot, x, y, hitCode)) return *it;
  return nullptr;
}

CQNToolBase* CQNChartArea::GetToolWithPoint(int x, int y) {
  // The TRUE test is tried on all charts before the FALSE test on any, so such a hit in the last
  // chart beats a FALSE hit in the first.
  for (CQNChart* c : m_aptrChart)
    if (CQNToolBase* tool = c->HitTestTool(x, y, TRUE)) return tool;
  for (CQNChart* c : m_aptrChart)
    if (CQNToolBase* tool = c->HitTestTool(x, y, FALSE)) return tool;
  return nullptr;
}

BOOL CQNChartArea::HitTestTitleItems(int x, int y, QNChartTitleItem& item) const {
  for (const QNChartTitleItem& each : m_vTitleItem) {
    // The item is copied before the test, so after a miss it holds the last item tried; callers
    // must go by the return value.
    item = each;
    if (each.m_rcItem.PtInRect(CPoint(x, y))) return TRUE;
  }
  return FALSE;
}

BOOL CQNChartArea::HitTestCornerButton(int x, int y) const {
  if (!m_pMainProp || m_pMainProp->Option(104) == 0) return FALSE;
  const CRect button(m_rcArea.right - 15, m_rcArea.top + 5, m_rcArea.right - 5, m_rcArea.top + 15);
  // PtInRect leaves out the right and bottom edges. With the pane's right at 400 and top at 0, the
  // button covers x 385 to 394 and y 5 to 14.
  return button.PtInRect(CPoint(x, y));
}

BOOL CQNChartArea::IsOnLeftAxisBorder(int x, int y) const {
  // The grip is five pixels wide, two on either side of the border, and is limited to this pane.
  return m_pMainProp && m_pMainProp->m_bLeftYAxisShow && m_rcArea.PtInRect(CPoint(x, y)) &&
         x >= m_rcInner.left - 2 && x <= m_rcInner.left + 2;
}

BOOL CQNChartArea::IsOnRightAxisBorder(int x, int y) const {
  return m_pMainProp && m_pMainProp->m_bRightYAxisShow && m_rcArea.PtInRect(CPoint(x, y)) &&
         x >= m_rcInner.right - 2 && x <= m_rcInner.right + 2;
}

// ---- x mapping ----

double GetXPosUniform(const CQNChartArea* area, int slot, double w, int) {
  const int s = area->m_pMainProp->m_nStartXIndex;
  const double left = area->m_rcPlot.left;
  // Gives the centre of the slot. With left 100, width 10 and start 5, slot 7 lies at 100 - 5 + 30
  // = 125.
  if (slot >= s) return left - w / 2 + w * (slot - s + 1);
  return std::trunc(left - w / 2 + w) + w * (slot - s);
}

double GetXPosCumulative(const CQNChartArea* area, int slot, double w, int n) {
  const CQNMainProp& p = *area->m_pMainProp;
  const int s = p.m_nStartXIndex;
  const double left = area->m_rcPlot.left;
  if (slot >= s && slot < s + n && slot >= 0 && slot < static_cast<int>(p.m_vnXPos.size()))
    return left + (n * w) * p.m_vnXPos[static_cast<size_t>(slot)];
  return left + w * (slot - s);
}

// Painting and hit-testing both choose their mapping through this test, which keeps clicks on the
// slots that were drawn.
BOOL CQNChartArea::UsesCumulativeWidths() const {
  const CQNOhlcProp* base = m_pMainProp ? m_pMainProp->GetOhlcProp(0) : nullptr;
  if (!base) return FALSE;
  const int style = base->m_nOHLCChartType;
  return style == 8 || style == 9 || (m_pMainProp->m_bMainChartOnly && style == 15) ||
         (m_pMainProp->Option(108) > 0 && m_pMainProp->Option(109) > 1);
}

CQNChartArea::XPosFunction CQNChartArea::GetXPosFunction() const {
  if (!m_pMainProp || !m_pMainProp->GetOhlcProp(0)) return nullptr;
  return UsesCumulativeWidths() ? GetXPosCumulative : GetXPosUniform;
}

double CQNChartArea::GetXPosWithIndex(int slot, int visibleCount) const {
  const XPosFunction f = GetXPosFunction();
  // INT_MIN marks a position that cannot be worked out, so callers should not treat it as a
  // coordinate.
  if (!f) return INT_MIN;
  return f(this, slot, m_pMainProp->m_dOneBarWidth, visibleCount);
}

int CQNChartArea::GetXIndexWithPointCore(int x, BOOL strict) const {
  if (!m_pMainProp || !m_pMainProp->GetOhlcProp(0)) return -1;
  const CQNMainProp& p = *m_pMainProp;
  const double w = p.m_dOneBarWidth;
  const int s = p.m_nStartXIndex, n = p.GetVisibleDataCount();
  const int left = m_rcPlot.left;
  if (m_rcPlot.Width() <= 0 || w == 0 || n == 0) return -1;
  // This is the last slot of the data, not of the view, so the limit may lie to the right of the
  // plot.
  const int lastX = static_cast<int>(GetXPosWithIndex(p.GetDataCount() - 1, n));
  if (x < left) {
    // In strict mode -2 means left of the plot and -3 beyond the last data slot, while -1 means no
    // mapping is possible. Without strict, the slot is extrapolated from the bar width.
    if (strict) return -2;
    return s - static_cast<int>(std::fabs(std::floor((left - w - 1 - x) / w)));
  }
  if (x > lastX) {
    if (strict) return -3;
    return s + n + static_cast<int>(std::floor((x - lastX) / w)) - 1;
  }
  // With even widths this is the answer. With varying widths it is only a first guess, and the
  // search below starts from it.
  int slot = static_cast<int>(std::floor((x - 1 - left) / w)) + s;
  if (!UsesCumulativeWidths()) return std::min(slot, p.GetDataCount() - 1);
  const double total = n * w;
  if (!(total > 0)) return -1;
  // The point becomes a share of the visible width, the same unit as the centres and widths in the
  // tables.
  const double t = (x - left) / total;
  const int slots = static_cast<int>(std::min(p.m_vnXPos.size(), p.m_vnXPosEx.size()));
  auto fits = [&](int k) {
    if (k < 0 || k >= slots || k >= static_cast<int>(p.m_vtXAxisTime.size())) return false;
    const double centre = p.m_vnXPos[static_cast<size_t>(k)], width = p.m_vnXPosEx[static_cast<size_t>(k)];
    return centre - width / 2 <= t && t <= centre + width / 2;
  };
  // Searches outwards from the guess: from slot 12 it tries 12, 13, 11, 14, 10 and so on. It ends
  // with -1 once both directions have left the view.
  for (int k = 0;; ++k) {
    const int up = slot + k, down = slot - k;
    if (up >= s + n && down < s) return -1;
    if (up < s + n && up > 0 && fits(up)) return up;
    if (down >= s && down >= 0 && fits(down)) return down;
  }
}

int CQNChartArea::GetXIndexWithPoint(int x, int y, BOOL strict) const {
  if (!m_pMainProp || !m_pMainProp->GetOhlcProp(0)) return -1;
  CQNChart* main = GetMainChart();
  // With the main chart alone, these styles do not place items by slot, so the chart's own hit
  // test decides and the number returned is whatever index that test uses.
  if (m_pMainProp->m_bMainChartOnly && main) {
    const int style = m_pMainProp->GetOhlcProp(0)->m_nOHLCChartType;
    if (style == 17 || style == 18) return main->HitTestCurveVertex(style, x, y);
    if (style == 16) return main->HitTestScatterPoint(x, y);
    if (style == 15) return main->GetDerivedRowAtX(x, y);
  }
  return GetXIndexWithPointCore(x, strict);
}

int CQNChartArea::GetXIndexWithPointForTool(int x, int y, BOOL strict) const {
  if (!m_pMainProp || !m_pMainProp->GetOhlcProp(0)) return -1;
  const int style = m_pMainProp->GetOhlcProp(0)->m_nOHLCChartType;
  if (m_pMainProp->m_bMainChartOnly && GetMainChart() && (style == 17 || style == 18)) {
    if (m_rcPlot.Width() <= 0) return -1;
    const double lo = m_pMainProp->m_dXValueMin, hi = m_pMainProp->m_dXValueMax;
    // For styles 17 and 18 a tool is anchored to an x value, not a slot. With limits 0 and 200 and
    // a plot 400 wide, a point 100 pixels in gives 50. Points outside the plot are extrapolated.
    return static_cast<int>(lo + std::trunc(static_cast<double>(x - m_rcPlot.left) / m_rcPlot.Width() * (hi - lo)));
  }
  return GetXIndexWithPoint(x, y, strict);
}

int CQNChartArea::GetValueWithXPos(int x) const {
  if (!m_pMainProp || !m_pMainProp->GetOhlcProp(0) || m_rcPlot.Width() <= 0) return -1;
  const double lo = m_pMainProp->m_dXValueMin, hi = m_pMainProp->m_dXValueMax;
  // Equal limits leave no value to tell apart. The codes -2 and -3 stand for left and right of the
  // plot, as in the strict slot lookup.
  if (hi == lo) return -1;
  if (x < m_rcPlot.left) return -2;
  if (x > m_rcPlot.right) return -3;
  return static_cast<int>(lo + (x - m_rcPlot.left) * (hi - lo) / m_rcPlot.Width());
}

// ---- y drag ----

void CQNChartArea::SetYDragStartValues(int y) {
  // Must run before DragYScale, which moves each chart's scale so that the value stored here
  // follows the mouse.
  for (CQNChart* c : m_aptrChart) c->m_dDragStartValue = c->GetValueWithYPos(y);
}

void CQNChartArea::DragYScale(int y) {
  for (CQNChart* c : m_aptrChart) {
    // A chart on a shared scale is skipped, since it takes its range from the tree it belongs to.
    if (c->m_nYScaleType == 4) continue;
    if (c->m_bPercentScale && c->m_dPercentBaseValue == 0) continue;
    if (c->m_dMinValue == QN_NOVALUE || c->m_dMaxValue == QN_NOVALUE || c->m_dMinValue > c->m_dMaxValue) continue;
    const int h = c->m_rectChart.bottom - c->m_rectChart.top;
    if (h == 0) continue;
    const double perPixel = (c->m_dMaxValue - c->m_dMinValue) / h;
    // The grabbed value's pixel is looked up again on each call, so the distance is measured from
    // where the value lies now, not from where the drag began.
    const int start = c->GetYPosWithValue(c->m_dDragStartValue, c->m_dPercentBaseValue);
    if (start == INT_MIN) continue;
    // A range of 100 over 200 pixels is 0.5 per pixel, so 10 pixels down adds 5 to the shift. A
    // reversed axis flips the sign.
    const int delta = c->GetMiscInt("INDI_ISREVERSEYAXIS") != 0 ? start - y : y - start;
    c->SetYShift(c->GetYShift() + delta * perPixel);
  }
}

// ---- y range ----

void CQNChartArea::RecalcuMinMax() {
  // The percent flags are cleared and set again before the visible ranges are computed, so leaving
  // percent mode takes effect at once.
  for (CQNChart* c : m_aptrChart) c->m_bPercentScale = FALSE;
  const bool percent = m_pMainProp && m_pMainProp->m_bPercentChart && !m_pMainProp->m_bMainChartOnly && HasOhlcChart();
  if (percent)
    for (CQNChart* c : m_aptrChart) c->SetPercentScale(FALSE);
  for (CQNChart* c : m_aptrChart) c->RecalcuVisibleMinMax();

  std::vector<CQNChart*> tree;
  for (CQNChart* c : m_aptrChart) {
    if (BesideBar(c) || c->m_nYScaleType != 4 || !ValidRange(c)) continue;
    tree.clear();
    // Starting from the root brings in all charts tied to this scale, not just those below the
    // current one. A tree with several type 4 charts is handled again for each, with the same
    // result.
    GetChildsChart(GetScaleRootChart(c), tree);
    double min = c->m_dMinValue, max = c->m_dMaxValue;
    double min0 = c->m_dMinValueNoMargin, max0 = c->m_dMaxValueNoMargin;
    for (CQNChart* member : tree) {
      if (BesideBar(member)) continue;
      const CQNOhlcProp* series = m_pMainProp ? m_pMainProp->GetOhlcProp(OhlcIdOf(member)) : nullptr;
      // A price chart whose series has this flag set imposes its own range and ends the merge,
      // discarding what was gathered so far.
      if (member->m_bPriceChart && series && series->m_nToMinMax) {
        min = member->m_dMinValue, max = member->m_dMaxValue;
        min0 = member->m_dMinValueNoMargin, max0 = member->m_dMaxValueNoMargin;
        break;
      }
      if (!ValidRange(member)) continue;
      // Otherwise the ranges are joined: 10 to 50 and 20 to 80 give 10 to 80. The limits without
      // margin are joined separately in the same way.
      if (member->m_dMinValue <= min) min = member->m_dMinValue;
      if (member->m_dMaxValue >= max) max = member->m_dMaxValue;
      if (member->m_dMinValueNoMargin <= min0) min0 = member->m_dMinValueNoMargin;
      if (member->m_dMaxValueNoMargin >= max0) max0 = member->m_dMaxValueNoMargin;
    }
    // The result goes to the whole tree, including members that were skipped while gathering.
    for (CQNChart* member : tree) {
      member->m_dMinValue = min, member->m_dMaxValue = max;
      member->m_dMinValueNoMargin = min0, member->m_dMaxValueNoMargin = max0;
    }
  }

  if (!percent) return;
  // Charts in percent mode share one percent range, whatever their scale type. Those with a base
  // value of 0 have no percentages and are left out of both loops.
  double low = QN_MAXVALUE, high = QN_NOVALUE;
  for (CQNChart* c : m_aptrChart)
    if (c->m_bPercentScale && c->m_dPercentBaseValue != 0) {
      low = std::min(low, c->m_dPercentMin);
      high = std::max(high, c->m_dPercentMax);
    }
  for (CQNChart* c : m_aptrChart)
    if (c->m_bPercentScale && c->m_dPercentBaseValue != 0) c->m_dPercentMin = low, c->m_dPercentMax = high;
}
