// Indicator management of the chart control: delete protection by title
// and the remembered y-scale types of the price charts.
#include <cstdlib>

#include "Indicator.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QuorvChartWnd.h"

// Marks charts as protected by indicator title and lists the protected titles, and separately
// remembers the y-scale type of each price series so that a later check can react to a change.
// Protection lives in a flag on the chart, so it covers the charts present at the time of the
// call. SaveYScaleTypes has to run before CheckYScaleTypes, which compares against the saved map.
void CQuorvChartWnd::SetDelLimitIndicator(CString title, int flag) {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (chart->m_pIndicator && chart->m_pIndicator->GetTitle() == title.str()) chart->m_bHostLock = flag;
}

std::list<CString> CQuorvChartWnd::GetDelLimitIndicatorList() {
  std::list<CString> titles;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (chart->m_bHostLock && chart->m_pIndicator) titles.push_back(CString(chart->m_pIndicator->GetTitle()));
  return titles;
}

namespace {
// Empty or non-numeric text reads as type 0.
int YScaleType(CQNChart* chart) { return std::atoi(chart->GetMiscProp("INDI_YSCALEMINMAX_TYPE").c_str()); }
// Price charts without an indicator share the key -1.
int SeriesOf(CQNChart* chart) { return chart->m_pIndicator ? chart->m_pIndicator->GetOhlcId() : -1; }
}  // namespace

void CQuorvChartWnd::SaveYScaleTypes() {
  m_mapSavedYScaleType.clear();
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (chart->m_bPriceChart) m_mapSavedYScaleType[SeriesOf(chart)] = YScaleType(chart);
}

void CQuorvChartWnd::CheckYScaleTypes() {
  std::vector<CQNChart*> changed;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) {
      if (!chart->m_bPriceChart) continue;
      const auto saved = m_mapSavedYScaleType.find(SeriesOf(chart));
      // A series that was not there at the last save has nothing to compare with.
      if (saved == m_mapSavedYScaleType.end()) continue;
      const int now = YScaleType(chart);
      // Only a flip between 0 and 2 counts; going from 1 to 2 is ignored.
      if ((saved->second == 0 && now == 2) || (saved->second == 2 && now == 0)) changed.push_back(chart);
    }
  // The automatic-axis switch, once for each chart whose type flipped.
  for (size_t i = 0; i < changed.size(); ++i) OnToolBarCommand(617);
}

void CQuorvChartWnd::ShowChartStyleProperty(int) { OnContextCommand(538); }
