// The indicator, pane and scale operations of the chart control.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"

namespace {

// Title that marks the price chart: RemoveArea leaves it out of its delete notice, and
// RemoveIndicatorByTitle refuses to remove it for series 0.
const std::string kPriceTitle = "OHLC";

// The chart pointer must not be null, but its indicator may be. A chart without an indicator reads
// as an empty title here and as series -1 in SeriesOf, so the searches below can compare charts
// without testing the indicator first.
std::string TitleOf(const CQNChart* chart) { return chart->m_pIndicator ? chart->m_pIndicator->GetTitle() : std::string(); }
int SeriesOf(const CQNChart* chart) { return chart->m_pIndicator ? chart->m_pIndicator->GetOhlcId() : -1; }

// The chart of a title in a pane (any series), null when none.
CQNChart* ChartOfTitle(const CQNChartArea* area, const std::string& title) {
  // The first match in drawing-list order wins when two charts of the pane share a title.
  for (CQNChart* chart : area->m_aptrChart)
    if (TitleOf(chart) == title) return chart;
  return nullptr;
}

}  // namespace

CQNChart* CQuorvChartWnd::ChartOf(int nSeqId) const { return m_objProp.GetChartWithSeqId(nSeqId); }

int CQuorvChartWnd::GetAreaChartCount(int areaIndex) {
  // A bad index gives -1, which callers can tell from the 0 of an empty pane.
  if (areaIndex < 0 || areaIndex >= GetAreaCount()) return -1;
  return m_objProp.m_aptrArea[static_cast<size_t>(areaIndex)]->GetChartCount();
}

int CQuorvChartWnd::GetAreaCount() { return static_cast<int>(m_objProp.m_aptrArea.size()); }

double CQuorvChartWnd::GetAreaHeightRatio(int nIndex) {
  // The weights run parallel to the panes, one per pane at the same index, but the list may lag
  // behind the pane list. It is brought to the same length before use, and a pane without a weight
  // gets 1.0.
  m_vdAreaRatio.resize(m_objProp.m_aptrArea.size(), 1.0);
  if (nIndex < 0 || nIndex >= static_cast<int>(m_vdAreaRatio.size())) return -1;
  return m_vdAreaRatio[static_cast<size_t>(nIndex)];
}

int CQuorvChartWnd::InsertArea(int nIndex) {
  m_vdAreaRatio.resize(m_objProp.m_aptrArea.size(), 1.0);
  // The sum is taken before the new pane exists, so the new weight is a quarter of the old total,
  // or one fifth of the new one. With weights 2, 1 and 1 the sum is 4, the new pane gets 1 and the
  // total becomes 5.
  const double sum = std::accumulate(m_vdAreaRatio.begin(), m_vdAreaRatio.end(), 0.0);
  auto* area = new CQNChartArea;
  area->m_pMainProp = &m_objProp;
  const int count = GetAreaCount();
  // An index outside 0 to count appends the pane at the end; an index equal to count does the
  // same.
  if (nIndex < 0 || nIndex > count) nIndex = count;
  m_objProp.m_aptrArea.insert(m_objProp.m_aptrArea.begin() + nIndex, area);
  m_vdAreaRatio.insert(m_vdAreaRatio.begin() + nIndex, sum * 0.25);
  // With the weight flag on, the quarter share is dropped again and the fixed weights of
  // ResetAreaHeightRatios apply.
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  Repaint();
  return GetAreaCount() - 1;
}

// Only appends the pane and its weight. Unlike InsertArea it neither applies the weight flag nor
// lays out, recalculates or repaints, so a caller can add several panes and do that work once.
int CQuorvChartWnd::AddArea(double dRatio) {
  m_vdAreaRatio.resize(m_objProp.m_aptrArea.size(), 1.0);
  auto* area = new CQNChartArea;
  area->m_pMainProp = &m_objProp;
  m_objProp.m_aptrArea.push_back(area);
  m_vdAreaRatio.push_back(dRatio);
  return GetAreaCount() - 1;
}

// Goes through the chart's own pane pointer, so that pointer has to follow the chart whenever it
// changes panes. An unknown id gives -1.
int CQuorvChartWnd::GetAreaIndexOfIndicator(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? m_objProp.GetAreaIndex(chart->m_pobjChartArea) : -1;
}

// Title and series must both match, since the same indicator can exist for several series. Panes
// are searched from the first on, and -1 means no match.
int CQuorvChartWnd::GetAreaIndexByTitle(CString strTitle, int nOhlcId) {
  const std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  for (size_t a = 0; a < areas.size(); ++a)
    for (CQNChart* chart : areas[a]->m_aptrChart)
      if (TitleOf(chart) == std::string(strTitle) && SeriesOf(chart) == nOhlcId) return static_cast<int>(a);
  return -1;
}

// Panes and weights are cleared together to keep the two lists parallel. No layout or repaint
// follows.
void CQuorvChartWnd::RemoveAllAreas() {
  for (CQNChartArea* area : m_objProp.m_aptrArea) delete area;
  m_objProp.m_aptrArea.clear();
  m_vdAreaRatio.clear();
}

// A pane that holds a price chart weighs twice as much as the others. With three panes of which
// one has the price, the weights are 2, 1 and 1, so the price pane has half of the total.
void CQuorvChartWnd::ResetAreaHeightRatios() {
  m_vdAreaRatio.assign(m_objProp.m_aptrArea.size(), 1.0);
  for (size_t a = 0; a < m_objProp.m_aptrArea.size(); ++a)
    if (m_objProp.m_aptrArea[a]->HasOhlcChart()) m_vdAreaRatio[a] = 2.0;
}

// Wraps the indicator in a new chart, picks a pane and a scale placement, and returns the
// indicator's sequence id, or -1 for a null indicator. A valid nArea names the pane, -1 lets the
// draw region choose it, and other values open a new pane. Placements 0 to 3 are taken as fixed, 4
// shares the scale of a base chart, and 5 ends up as 2. No layout or repaint is done here.
int CQuorvChartWnd::AddIndicator(QN2::Indicator* pInd, int nArea, int nPlacement, CString strBaseTitle,
                                 BOOL bUseSavedScale) {
  if (!pInd) return -1;
  auto* chart = new CQNChart;
  chart->m_pMainProp = &m_objProp;
  if (bUseSavedScale) {
    const std::string section = pInd->GetTitle();
    // The saved scale counts only when its keep flag is a nonzero number. A missing entry is an
    // empty string, which atoi turns into 0, so the indicator then keeps its own scale settings.
    if (std::atoi(GetChartProfileString(section, "INDI_YMINMAX_NOCLEAR").c_str()) != 0) {
      const std::string type = GetChartProfileString(section, "INDI_YMINMAX_TYPE");
      if (!type.empty()) {
        pInd->SetMiscProp("INDI_YSCALEMINMAX_TYPE", type);
        // Only type 2 carries limits given by the user. Each limit is copied on its own, so a
        // missing one leaves that property of the indicator as it was.
        if (std::atoi(type.c_str()) == 2) {
          const std::string low = GetChartProfileString(section, "INDI_YMINMAX_USERMINVALUE");
          const std::string high = GetChartProfileString(section, "INDI_YMINMAX_USERMAXVALUE");
          if (!low.empty()) pInd->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", low);
          if (!high.empty()) pInd->SetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE", high);
        }
      }
    }
  }
  // A negative id means none was given yet. An indicator that already has one keeps it, so ids
  // held by the host stay valid.
  if (pInd->GetSeqId() < 0) pInd->SetSeqId(m_objProp.GetNextSeqId());
  chart->SetIndicator(pInd);
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  m_vdAreaRatio.resize(areas.size(), 1.0);
  CQNChartArea* target = nullptr;
  CQNChart* base = nullptr;
  int placement = nPlacement;
  std::string baseTitle(strBaseTitle);
  // Tells a placement the caller insists on from one that the pane search below may replace. It is
  // worked out once, before placement starts to change.
  const BOOL fixedPlacement = placement >= 0 && placement <= 3;
  if (nArea >= 0 && nArea < static_cast<int>(areas.size())) {
    target = areas[static_cast<size_t>(nArea)];
    if (placement == 4) {
      base = ChartOfTitle(target, baseTitle);
      if (base == chart) base = nullptr;
    } else if (!fixedPlacement && placement != 5) {
      // With a named pane, a value outside 0 to 5, such as -1, falls back to 3.
      placement = 3;
    }
  } else if (nArea == -1) {
    const int region = pInd->DrawRegion();
    // Region 1 joins the first pane with a main chart and shares that chart's scale. A fixed
    // placement still picks the same pane but leaves out the base.
    if (region == 1) {
      for (CQNChartArea* area : areas)
        if (area->HasMainChart()) {
          target = area;
          break;
        }
      if (target && !fixedPlacement) placement = 4, base = target->GetMainChart();
    } else if (region == 3) {
      for (CQNChartArea* area : areas)
        if (area->HasRegion3OfBaseSeries()) {
          target = area;
          break;
        }
      if (target && !fixedPlacement) {
        // The scale base is the region 3 chart of series 0. When that chart has the same title as
        // the new indicator, the new one takes placement 3 instead of being tied to its twin.
        CQNChart* region3 = m_objProp.FindRegion3ChartByOhlcId(0);
        if (region3 && TitleOf(region3) == pInd->GetTitle())
          placement = 3;
        else
          placement = 4, base = region3;
      }
    } else if (region >= 4 && region <= 8) {
      // Regions 4 to 8 gather by kind: the new chart goes to the pane of a chart already drawn in
      // the same region. When there is none, target stays null and a new pane is opened below.
      CQNChart* first = m_objProp.FindChartByDrawRegion(region);
      if (first) {
        target = first->m_pobjChartArea;
        if (!fixedPlacement) placement = 4, base = first;
      }
    }
  }
  // The title is kept beside the pointer because RelinkOverlayCharts finds the base again by
  // title. The base's saved scale type is copied so that both charts start from the same one.
  if (base) {
    baseTitle = TitleOf(base);
    chart->m_pchartScaleBase = base;
    chart->m_strScaleBaseTitle = baseTitle;
    chart->m_nSavedYScaleType = base->m_nSavedYScaleType;
  }
  BOOL scaleOwner = TRUE;
  if (!target) {
    target = new CQNChartArea;
    target->m_pMainProp = &m_objProp;
    // The new pane gets the weight of the last pane, so after weights 2 and 1 it gets 1. It gets
    // 1.0 when it is the first pane, or when the weight flag will reset all weights further down.
    const double weight = m_vdAreaRatio.empty() || m_nAreaWeightFlag ? 1.0 : m_vdAreaRatio.back();
    areas.push_back(target);
    m_vdAreaRatio.push_back(weight);
    // A chart that opens its own pane takes placement 2 whatever the caller asked for, even a
    // fixed 0.
    placement = 2;
  } else if (target->HasMainChart() || target->HasRegion3OfBaseSeries()) {
    scaleOwner = FALSE;
  }
  if (placement == 5) placement = 2;
  chart->m_nYScaleType = placement;
  target->AddChart(chart, scaleOwner);
  // The pane that received the indicator becomes the active one. The index is looked up only now
  // because the pane may have just been appended.
  m_objProp.m_nActiveAreaIndex = m_objProp.GetAreaIndex(target);
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  return pInd->GetSeqId();
}

void CQuorvChartWnd::RemoveArea(int nIndex) {
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  if (nIndex < 0 || nIndex >= static_cast<int>(areas.size())) return;
  CQNChartArea* area = areas[static_cast<size_t>(nIndex)];
  // The titles are collected before the charts are deleted, from the last chart to the first and
  // joined by ", ". The price chart is left out, so a pane holding nothing else sends no notice.
  std::string titles;
  for (auto it = area->m_aptrChart.rbegin(); it != area->m_aptrChart.rend(); ++it) {
    const std::string title = TitleOf(*it);
    if (title == kPriceTitle) continue;
    if (!titles.empty()) titles += ", ";
    titles += title;
  }
  // The message carries a pointer into the local string, so the text is valid only while the call
  // runs and a receiver has to copy what it wants to keep.
  if (!titles.empty()) Notify(QNCHT_INDICATOR_DELETENOTIFY, reinterpret_cast<WPARAM>(titles.c_str()), 0);
  for (CQNChart* chart : area->m_aptrChart) delete chart;
  // The list is emptied before the pane itself is deleted, so the pane holds no pointers to charts
  // that are already gone.
  area->m_aptrChart.clear();
  areas.erase(areas.begin() + nIndex);
  // The pane is already out of the list, so size plus one is the old pane count. Padding to that
  // length makes sure an entry exists at nIndex before it is erased.
  m_vdAreaRatio.resize(areas.size() + 1, 1.0);
  m_vdAreaRatio.erase(m_vdAreaRatio.begin() + nIndex);
  delete area;
  // Keeps the active index on the same pane when an earlier one goes: active 3 becomes 2 after
  // pane 1 is removed. It never drops below 0.
  if (m_objProp.m_nActiveAreaIndex >= nIndex && m_objProp.m_nActiveAreaIndex > 0) --m_objProp.m_nActiveAreaIndex;
  m_objProp.RemoveUnusedOhlcData();
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  RecalcAreaLayout(nullptr);
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  m_objProp.RecalcuXAxis(0);
  Repaint();
}

namespace {

// Removes the charts a test picks, panes from the last to the first and
// charts from the last to the first, and drops the panes left empty.
template <class Pick>
int RemoveCharts(CQNMainProp& prop, std::vector<double>& ratios, Pick pick) {
  int removed = 0;
  std::vector<CQNChartArea*>& areas = prop.m_aptrArea;
  ratios.resize(areas.size(), 1.0);
  // Counting down in both loops keeps the indexes still to be visited valid, because an erase
  // shifts only the entries behind it.
  for (int a = static_cast<int>(areas.size()) - 1; a >= 0; --a) {
    CQNChartArea* area = areas[static_cast<size_t>(a)];
    for (int c = area->GetChartCount() - 1; c >= 0; --c) {
      CQNChart* chart = area->m_aptrChart[static_cast<size_t>(c)];
      if (!pick(chart)) continue;
      // The chart leaves its pane's list before it is deleted, so the list never holds a dead
      // pointer.
      area->RemoveChart(chart, FALSE);
      delete chart;
      ++removed;
    }
    // A pane that was already empty is dropped here too, not just one emptied by this call. Its
    // weight goes with it and the active index moves down as in RemoveArea.
    if (area->GetChartCount() == 0) {
      areas.erase(areas.begin() + a);
      ratios.erase(ratios.begin() + a);
      delete area;
      if (prop.m_nActiveAreaIndex >= a && prop.m_nActiveAreaIndex > 0) --prop.m_nActiveAreaIndex;
    }
  }
  return removed;
}

}  // namespace

// Title and class must both match; a negative nOhlcId takes the indicator out for every series.
// TRUE is also the answer when nothing matched, and only the price chart of series 0 is refused.
BOOL CQuorvChartWnd::RemoveIndicatorByTitle(CString strCls, CString strTitle, int nOhlcId) {
  const std::string title(strTitle), cls(strCls);
  if (title == kPriceTitle && nOhlcId == 0) return FALSE;
  RemoveCharts(m_objProp, m_vdAreaRatio, [&](CQNChart* chart) {
    return chart->m_pIndicator && chart->m_pIndicator->GetTitle() == title &&
           chart->m_pIndicator->GetIndicatorCls() == cls && (nOhlcId < 0 || SeriesOf(chart) == nOhlcId);
  });
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  // Follows the removal, because only then is it known which series no longer have a chart.
  m_objProp.RemoveUnusedOhlcData();
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  return TRUE;
}

// An id of -1 removes every indicator except the price charts, which this method never takes. The
// result is 0 whether or not a chart was found.
int CQuorvChartWnd::RemoveIndicator(int nSeqId) {
  RemoveCharts(m_objProp, m_vdAreaRatio, [&](CQNChart* chart) {
    return !chart->m_bPriceChart && chart->m_pIndicator && (nSeqId == -1 || chart->m_pIndicator->GetSeqId() == nSeqId);
  });
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  return 0;
}

// Moves the same chart object to another pane, so the indicator and its sequence id survive.
// Returns 1 on success and -1, with nothing changed, for a bad pane index or an unknown id.
int CQuorvChartWnd::MoveIndicator(int nArea, int nSeqId, int nPlacement, CString strBaseTitle) {
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  CQNChart* chart = ChartOf(nSeqId);
  if (nArea < 0 || nArea >= static_cast<int>(areas.size()) || !chart) return -1;
  CQNChartArea* target = areas[static_cast<size_t>(nArea)];
  CQNChartArea* source = chart->m_pobjChartArea;
  // The old scale base is dropped first, as it belongs to the pane being left. It is set again
  // only for placement 4 with a matching title in the target pane.
  chart->m_pchartScaleBase = nullptr;
  chart->m_strScaleBaseTitle.clear();
  int placement = nPlacement;
  if (placement >= 0) {
    if (placement == 4)
      if (CQNChart* base = ChartOfTitle(target, std::string(strBaseTitle)); base && base != chart) {
        chart->m_pchartScaleBase = base;
        chart->m_strScaleBaseTitle = TitleOf(base);
      }
  } else if (target->GetChartCount() > 0) {
    placement = 3;
  } else {
    // An empty target pane has no scale to follow, so the visible axis decides: 2 when the left
    // axis is shown, 0 when only the right one is, and 3 when neither is.
    placement = m_objProp.m_bLeftYAxisShow ? 2 : (m_objProp.m_bRightYAxisShow ? 0 : 3);
  }
  chart->m_nYScaleType = placement;
  // The chart is added to the target before the source is tested for emptiness. When both are the
  // same pane, it therefore holds the chart again by then and is not deleted.
  if (source) source->RemoveChart(chart, FALSE);
  target->AddChart(chart, TRUE);
  if (source && source->GetChartCount() == 0) {
    const int index = m_objProp.GetAreaIndex(source);
    if (index >= 0) {
      areas.erase(areas.begin() + index);
      m_vdAreaRatio.resize(areas.size() + 1, 1.0);
      m_vdAreaRatio.erase(m_vdAreaRatio.begin() + index);
    }
    delete source;
    if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  }
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  m_objProp.RecalcuXAxis(0);
  Repaint();
  return 1;
}

int CQuorvChartWnd::GetIndicatorSeqIdAt(int nArea, int nChart) {
  QN2::Indicator* indicator = GetIndicatorAt(nArea, nChart);
  return indicator ? indicator->GetSeqId() : -1;
}

// Both indexes are checked, so a position outside the panes or charts gives null. Null also comes
// back for a chart that has no indicator.
QN2::Indicator* CQuorvChartWnd::GetIndicatorAt(int nArea, int nChart) {
  const std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  if (nArea < 0 || nArea >= static_cast<int>(areas.size())) return nullptr;
  const CQNChartArea* area = areas[static_cast<size_t>(nArea)];
  if (nChart < 0 || nChart >= area->GetChartCount()) return nullptr;
  return area->m_aptrChart[static_cast<size_t>(nChart)]->m_pIndicator;
}

QN2::Indicator* CQuorvChartWnd::FindIndicator(CString strTitle, int nOhlcId) {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (TitleOf(chart) == std::string(strTitle) && SeriesOf(chart) == nOhlcId) return chart->m_pIndicator;
  return nullptr;
}

int CQuorvChartWnd::GetIndicatorSeqId(CString strTitle, int nOhlcId) {
  QN2::Indicator* indicator = FindIndicator(strTitle, nOhlcId);
  return indicator ? indicator->GetSeqId() : -1;
}

QN2::Indicator* CQuorvChartWnd::GetIndicator(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? chart->m_pIndicator : nullptr;
}

// A chart without an indicator stays in the list as null, so a position in the list equals the
// chart index that GetIndicatorAt takes.
std::vector<QN2::Indicator*> CQuorvChartWnd::GetAreaIndicators(int nArea) {
  std::vector<QN2::Indicator*> list;
  if (nArea < 0 || nArea >= GetAreaCount()) return list;
  for (CQNChart* chart : m_objProp.m_aptrArea[static_cast<size_t>(nArea)]->m_aptrChart) list.push_back(chart->m_pIndicator);
  return list;
}

// An unknown id gives 0, which looks the same as a real maximum of 0. A caller that needs to tell
// them apart can ask GetIndicator for null first.
double CQuorvChartWnd::GetChartDataMax(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? chart->m_dMaxValueNoMargin : 0;
}

double CQuorvChartWnd::GetChartDataMin(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? chart->m_dMinValueNoMargin : 0;
}

// Writes the upper limit of the chart's scale and nothing more: no recalculation or repaint
// follows, so both limits can be set before a single redraw.
void CQuorvChartWnd::SetChartScaleMax(int nSeqId, double dValue) {
  if (CQNChart* chart = ChartOf(nSeqId)) chart->m_dMaxValue = dValue;
}

void CQuorvChartWnd::SetChartScaleMin(int nSeqId, double dValue) {
  if (CQNChart* chart = ChartOf(nSeqId)) chart->m_dMinValue = dValue;
}

int CQuorvChartWnd::GetScalePlacement(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? chart->m_nYScaleType : 2;
}

// Changes only the placement code. A link to a scale base is neither made nor cleared here;
// SetBaseChart and RelinkOverlayCharts do that.
void CQuorvChartWnd::SetScalePlacement(int nSeqId, int nPlacement) {
  if (CQNChart* chart = ChartOf(nSeqId)) chart->m_nYScaleType = nPlacement;
}

CString CQuorvChartWnd::GetBaseChartTitle(int nSeqId) {
  CQNChart* chart = ChartOf(nSeqId);
  return chart && chart->m_pchartScaleBase ? CString(TitleOf(chart->m_pchartScaleBase)) : CString();
}

// Links the chart to a scale base in its own pane that has the given title and the same series.
// The placement stays as it is, and RelinkOverlayCharts looks only at charts with placement 4.
BOOL CQuorvChartWnd::SetBaseChart(int nSeqId, CString strTitle) {
  CQNChart* chart = ChartOf(nSeqId);
  if (!chart || !chart->m_pobjChartArea) return FALSE;
  CQNChart* found = nullptr;
  for (CQNChart* other : chart->m_pobjChartArea->m_aptrChart)
    if (TitleOf(other) == std::string(strTitle) && SeriesOf(other) == SeriesOf(chart)) {
      found = other;
      break;
    }
  // Naming the chart itself clears the link, since a chart cannot take its scale from itself.
  if (found == chart) {
    chart->m_pchartScaleBase = nullptr;
    chart->m_strScaleBaseTitle.clear();
    return FALSE;
  }
  // The title is kept even when no chart matched. The pointer is then null, TRUE is still
  // returned, and RelinkOverlayCharts can resolve the title later.
  chart->m_strScaleBaseTitle = std::string(strTitle);
  chart->m_pchartScaleBase = found;
  return TRUE;
}

int CQuorvChartWnd::GetYAxisIntervalType(int nSeqId) {
  // The ids -100 and -200 are not charts: they select the two settings held for the whole control.
  // SetYAxisInterval and GetYAxisIntervalValue use the same two ids.
  if (nSeqId == -100) return m_objProp.m_nOhlcYAxisIntervalType;
  if (nSeqId == -200) return m_objProp.m_nIndiYAxisIntervalType;
  CQNChart* chart = ChartOf(nSeqId);
  return chart ? chart->m_nYAxisIntervalType : 0;
}

void CQuorvChartWnd::SetYAxisInterval(int nSeqId, int nType, double dValue) {
  if (nSeqId == -100) {
    m_objProp.m_nOhlcYAxisIntervalType = nType;
    m_objProp.m_nOhlcYAxisIntervalMaxCnt = static_cast<int>(dValue);
    return;
  }
  if (nSeqId == -200) {
    m_objProp.m_nIndiYAxisIntervalType = nType;
    m_objProp.m_nIndiYAxisIntervalMaxCnt = static_cast<int>(dValue);
    return;
  }
  CQNChart* chart = ChartOf(nSeqId);
  if (!chart) return;
  // The type is always stored, but the value only for type 1 or 2, each in its own field.
  // Switching from 2 to 1 and back thus keeps the user interval. A count is cut to a whole number,
  // so 5.9 is kept as 5.
  chart->m_nYAxisIntervalType = nType;
  if (nType == 2) chart->m_dYAxisIntervalUser = dValue;
  if (nType == 1) chart->m_nYAxisIntervalMaxCnt = static_cast<int>(dValue);
}

double CQuorvChartWnd::GetYAxisIntervalValue(int nSeqId, int nType) {
  if (nSeqId == -100) return m_objProp.m_nOhlcYAxisIntervalMaxCnt;
  if (nSeqId == -200) return m_objProp.m_nIndiYAxisIntervalMaxCnt;
  CQNChart* chart = ChartOf(nSeqId);
  if (!chart) return 0;
  // The caller's nType picks the field, not the type the chart currently uses, so either value can
  // be read at any time. For -100 and -200 nType is ignored.
  if (nType == 2) return chart->m_dYAxisIntervalUser;
  if (nType == 1) return chart->m_nYAxisIntervalMaxCnt;
  return 0;
}

BOOL CQuorvChartWnd::ResetChart(BOOL bRedraw) {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) chart->ResetYRange();
  // The two options go straight into the map, without the side effects of SetChartOption. The
  // toolbar is brought up to date once, further down.
  m_objProp.m_mapOption[112] = 0;
  m_objProp.m_mapOption[113] = 1;
  m_objProp.m_nRightExtraDataCount = 0;
  m_objProp.m_vtXAxisTime.clear();
  m_objProp.m_nDataLineXIndex = -1;
  m_nKeptVisibleCount = m_objProp.m_nFixedDataCount;
  // The calculated state of each series is dropped before RecalcuAllData runs, so that run starts
  // from nothing.
  for (auto& [id, record] : m_objProp.m_mapOhlcProp) record->ResetCalc();
  delete m_pNewTool;
  // Set to null at once, because the pointer is deleted again on the next reset; deleting null
  // does nothing.
  m_pNewTool = nullptr;
  UpdateToolBarButtons();
  SharedChartState().nMouseMode = 1;
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  m_objProp.RecalcuXAxis(0);
  m_bScrollBarUpdated = TRUE;
  m_nLastBaseLength = 0;
  m_objProp.m_dOneBarWidth = 0;
  if (bRedraw) Repaint();
  return TRUE;
}

// Restores the base pointers of charts with placement 4 from their stored titles, looking only
// inside the chart's own pane. A chart left without a base becomes a plain chart with placement 2,
// so afterwards placement 4 always comes with a base.
BOOL CQuorvChartWnd::RelinkOverlayCharts() {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (auto it = area->m_aptrChart.rbegin(); it != area->m_aptrChart.rend(); ++it) {
      CQNChart* chart = *it;
      if (chart->m_nYScaleType != 4) continue;
      CQNChart* base = nullptr;
      if (!chart->m_strScaleBaseTitle.empty()) {
        base = ChartOfTitle(area, chart->m_strScaleBaseTitle);
        if (base == chart) base = nullptr;
        // When the title leads nowhere, the draw region decides: region 1 falls back to the price
        // chart and region 3 to the region 3 chart of the same series. Other regions have no
        // fallback.
        if (!base && chart->m_pIndicator) {
          if (chart->m_pIndicator->DrawRegion() == 1)
            base = area->FindPriceChartByOhlcId(SeriesOf(chart));
          else if (chart->m_pIndicator->DrawRegion() == 3)
            base = area->FindRegion3ChartByOhlcId(SeriesOf(chart));
          if (base == chart) base = nullptr;
        }
      }
      if (base) {
        chart->m_pchartScaleBase = base;
        // After a fallback the stored title differs from the base actually found, so it is
        // replaced and the next run finds the base by title.
        chart->m_strScaleBaseTitle = TitleOf(base);
      } else {
        chart->m_nYScaleType = 2;
        chart->m_pchartScaleBase = nullptr;
        chart->m_strScaleBaseTitle.clear();
      }
    }
  CQNOhlcProp* base = Record(0);
  // The flag depends on series 0 alone and is set before the layout is calculated. Without a base
  // series it is off.
  m_objProp.m_bMainChartOnly = base ? ::IsDerivedChartType(base->m_nOHLCChartType) : FALSE;
  CalcuLayout(FALSE);
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  m_objProp.RecalcNextToolId();
  return TRUE;
}
