// The multi-chart manager.
#include "scrchart/MultiChartManager.h"

#include "scrchart/ChartHosts.h"
#include "scrchart/ChartUnit.h"

CMultiChartManager::CMultiChartManager() = default;

CMultiChartManager::~CMultiChartManager() = default;

CChartWrap* CMultiChartManager::GetChartWnd() const { return scrchart::HostOf(m_pChart); }
