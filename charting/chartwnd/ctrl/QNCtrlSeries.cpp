// The price-series operations of the chart control: the base and further
// series, their price styles and style parameters, the host's values kept
// on a series record and the percent display.
#include <algorithm>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QuorvChartWnd.h"

namespace {

// The signal alarm keys copied from the user settings into a new base
// series, with the value set when the settings hold none (null: not set).
struct AlarmKey {
  const char* key;
  const char* fallback;
};
// The keys are stored in the Korean code page and used unchanged.
const AlarmKey kAlarmKeys[] = {
    {"\xB8\xC5\xBC\xF6\xB0\xE6\xBA\xB8\xC0\xBD\xBB\xE7\xBF\xEB\xBF\xA9\xBA\xCE", nullptr},
    {"\xB8\xC5\xBC\xF6\xB0\xE6\xBA\xB8\xC0\xBD\xC6\xC4\xC0\xCF", nullptr},
    {"\xB8\xC5\xB5\xB5\xB0\xE6\xBA\xB8\xC0\xBD\xBB\xE7\xBF\xEB\xBF\xA9\xBA\xCE", nullptr},
    {"\xB8\xC5\xB5\xB5\xB0\xE6\xBA\xB8\xC0\xBD\xC6\xC4\xC0\xCF", nullptr},
    {"\xBD\xC3\xB1\xD7\xB3\xCE\xB8\xDE\xBC\xBC\xC1\xF6\xC3\xA2\xBF\xA9\xBA\xCE", "1"},
    {"\xBD\xC3\xB1\xD7\xB3\xCE\xB8\xDE\xBC\xBC\xC1\xF6\xC3\xA2\xC0\xDA\xB5\xBF\xBC\xFB\xB1\xE8", "1"},
    {"\xBD\xC3\xB1\xD7\xB3\xCE\xB8\xDE\xBC\xBC\xC1\xF6\xC3\xA2\xC0\xDA\xB5\xBF\xBC\xFB\xB1\xE8\xC3\xCA", "5"},
};

// The message box is modal, so the calling operation returns only after the user has closed it. A
// null window shows the box without an owner.
void ShowError(CWnd* wnd, UINT id) {
  const std::string text = LoadResString(id);
  ::MessageBoxA(wnd ? wnd->GetSafeHwnd() : nullptr, text.c_str(), nullptr, MB_OK);
}

// Both style parameter setters call this after storing a value, so that a title cached before the
// change is not kept.
void ResetCachedTitle(CQNOhlcProp* record) {
  record->m_strCachedTitle.clear();
  record->m_nTitleState = 7;
}

}  // namespace

void CQuorvChartWnd::SetServerTime(time_t tServer) { m_tServerTime = tServer; }

// Registers the base series under id 0, which can be done once: while a record for 0 exists, the
// call shows an error and changes nothing. A null pData still creates the record, just without
// data or alarm settings.
void CQuorvChartWnd::SetOHLCData(QN2::OHLCData* pData) {
  if (Record(0)) {
    ShowError(this, 61175);
    return;
  }
  auto* record = new CQNOhlcProp;
  record->m_pOHLCData = pData;
  record->m_nOHLCChartType = 0;
  m_objProp.m_mapOhlcProp[0] = record;
  if (!pData) return;
  // For each alarm key a saved user setting wins, then the fallback. A key with neither is left
  // unset on the series.
  for (const AlarmKey& key : kAlarmKeys) {
    const std::string value = GetChartProfileString("SECTION_OHLCDATA", key.key);
    if (!value.empty())
      pData->SetUserString(key.key, value);
    else if (key.fallback)
      pData->SetUserString(key.key, key.fallback);
  }
}

// Code, period type and interval must all match. Records without data are passed over, and null
// means no series fits.
QN2::OHLCData* CQuorvChartWnd::FindOHLCData(CString strCode, int nPeriodType, int nInterval) {
  for (const auto& [id, record] : m_objProp.m_mapOhlcProp) {
    QN2::OHLCData* data = record ? record->m_pOHLCData : nullptr;
    if (data && data->GetSymbolCode() == std::string(strCode) && data->GetPeriodType() == nPeriodType &&
        data->GetInterval() == nInterval)
      return data;
  }
  return nullptr;
}

QN2::OHLCData* CQuorvChartWnd::GetOHLCData(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_pOHLCData : nullptr;
}

int CQuorvChartWnd::GetNextOHLCId() { return m_objProp.GetNextOhlcId(); }

// Adds a further series beside the base. A null pointer is refused silently; the other refusals
// show a message and return FALSE before anything is stored.
BOOL CQuorvChartWnd::AddOHLCData(QN2::OHLCData* pData) {
  if (!pData) return FALSE;
  // Id 0 belongs to the base series, which only SetOHLCData may fill.
  if (pData->GetId() == 0) {
    ShowError(this, 61176);
    return FALSE;
  }
  CQNOhlcProp* base = Record(0);
  if (!base) {
    ShowError(this, 61179);
    return FALSE;
  }
  // Tick data cannot be combined with another series, whichever of the two is the tick series.
  if ((base->m_pOHLCData && base->m_pOHLCData->GetPeriodType() == QN2::Tick) || pData->GetPeriodType() == QN2::Tick) {
    ShowError(this, 61180);
    return FALSE;
  }
  auto* record = new CQNOhlcProp;
  record->m_pOHLCData = pData;
  // A new series starts in the base's current price style, so both are drawn alike at first.
  record->m_nOHLCChartType = base->m_nOHLCChartType;
  // The reference is to the map entry itself. For a new id the entry starts as null and the delete
  // does nothing; for a known id the old record is freed and replaced.
  CQNOhlcProp*& slot = m_objProp.m_mapOhlcProp[pData->GetId()];
  delete slot;
  slot = record;
  return TRUE;
}

// Takes a series away in a fixed order: its charts and the panes they leave empty, the notice, the
// indicator manager's data and last the record. TRUE is returned even for an unknown id, and the
// notice is sent then too.
BOOL CQuorvChartWnd::RemoveOHLCData(int nOhlcId) {
  if (Record(nOhlcId)) {
    std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
    // Both loops count down, so erasing a chart or pane does not disturb the indexes still to
    // come.
    for (int a = static_cast<int>(areas.size()) - 1; a >= 0; --a) {
      CQNChartArea* area = areas[static_cast<size_t>(a)];
      for (int c = area->GetChartCount() - 1; c >= 0; --c) {
        CQNChart* chart = area->m_aptrChart[static_cast<size_t>(c)];
        if (chart->m_pIndicator && chart->m_pIndicator->GetOhlcId() == nOhlcId) {
          area->RemoveChart(chart, FALSE);
          delete chart;
        }
      }
      if (area->GetChartCount() == 0) {
        areas.erase(areas.begin() + a);
        // The weight list is padded only when needed and may be shorter than the pane list. A pane
        // beyond its end has no weight to erase.
        if (a < static_cast<int>(m_vdAreaRatio.size())) m_vdAreaRatio.erase(m_vdAreaRatio.begin() + a);
        delete area;
      }
    }
  }
  // Sent while the record is still in the map, so a receiver can still look the series up by its
  // id, although its charts are already gone.
  Notify(WM_QNCHT_OHLCDATA_DELETENOTIFY, static_cast<WPARAM>(nOhlcId), 0);
  m_objProp.m_objIndiManager.DelOHLCData(nOhlcId);
  auto it = m_objProp.m_mapOhlcProp.find(nOhlcId);
  if (it != m_objProp.m_mapOhlcProp.end()) {
    delete it->second;
    m_objProp.m_mapOhlcProp.erase(it);
  }
  return TRUE;
}

std::vector<QN2::OHLCData*> CQuorvChartWnd::GetOHLCDataList(CString strCode) {
  std::vector<QN2::OHLCData*> list;
  for (const auto& [id, record] : m_objProp.m_mapOhlcProp) {
    QN2::OHLCData* data = record ? record->m_pOHLCData : nullptr;
    // An empty code matches every series. Otherwise one code can return several, for instance the
    // same symbol with different periods.
    if (data && (strCode.IsEmpty() || data->GetSymbolCode() == std::string(strCode))) list.push_back(data);
  }
  return list;
}

BOOL CQuorvChartWnd::IsDerivedChartType(int nStyle) { return ::IsDerivedChartType(nStyle); }
BOOL CQuorvChartWnd::IsMainChartOnly() { return m_objProp.m_bMainChartOnly; }

void CQuorvChartWnd::SetQuoteValue(int nIndex, double dValue, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  // An index outside the stored values is ignored; the list never grows here.
  if (record && nIndex >= 0 && nIndex < static_cast<int>(record->m_vdRefValue.size()))
    record->m_vdRefValue[static_cast<size_t>(nIndex)] = dValue;
}

void CQuorvChartWnd::ClearQuoteValues(int nOhlcId) {
  // Overwrites the values with the no-value mark and keeps the list's length, so SetQuoteValue
  // still accepts the same indexes.
  if (CQNOhlcProp* record = Record(nOhlcId)) std::fill(record->m_vdRefValue.begin(), record->m_vdRefValue.end(), QN_NOVALUE);
}

int CQuorvChartWnd::GetSeriesUserFlag(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_bCentreOnLast : 0;
}

void CQuorvChartWnd::SetSeriesUserFlag(int nValue, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_bCentreOnLast = nValue;
}

CString CQuorvChartWnd::GetXAxisTimeText(int nIndex, int nFormat, int nPeriod) {
  if (!m_objProp.IsValidDataIndex(nIndex)) return CString();
  return CString(m_objProp.GetXAxisTimeText(nIndex, nFormat, nPeriod));
}

// ---- price style

std::vector<int> CQuorvChartWnd::GetEnabledChartStyles() {
  std::vector<int> styles;
  // An entry with an empty name counts as switched off and is skipped. The styles come out in
  // table order.
  for (const QNStyleEntry& entry : m_objProp.m_vStyleTable)
    if (!entry.m_strName.empty()) styles.push_back(entry.m_nStyle);
  return styles;
}

// Switches the price style of a series and rebuilds the whole display, in contrast to
// SetChartStyleOnly, which only stores it. An unknown series or the style already in use costs
// nothing.
void CQuorvChartWnd::ChangeChartStyle(int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  if (!record || record->m_nOHLCChartType == nStyle) return;
  const BOOL derivedBefore = m_objProp.m_bMainChartOnly;
  // The view is saved only while a non-derived style is showing. Going from one derived style to
  // another thus keeps the values of the last ordinary view instead of overwriting them.
  if (!derivedBefore) {
    m_dSavedZoomRate = m_objProp.m_fZoomRate;
    m_nSavedScrollPos = m_objProp.m_nStartXIndex;
    m_dSavedBarWidth = m_objProp.m_dOneBarWidth;
  }
  m_objProp.ClearAllSelections(FALSE);
  record->m_nOHLCChartType = nStyle;
  m_objProp.m_bMainChartOnly = ::IsDerivedChartType(nStyle);
  // The saved bar width returns only on the way from a derived style to an ordinary one, and only
  // if a positive width was saved. It is set before the recalculation below so that the
  // recalculation works with it.
  if (derivedBefore && !m_objProp.m_bMainChartOnly && m_dSavedBarWidth > 0) m_objProp.m_dOneBarWidth = m_dSavedBarWidth;
  m_objProp.RecalcuAllData(0);
  SetCrntScrollPos(-1);
  m_objProp.CalcuVisibleSpan();
  CalcuLayout(FALSE);
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  // The first pass ran with the layout of the old style. Data, span, ranges and axis are worked
  // out again now that the new layout is in place.
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  m_objProp.RecalcuXAxis(0);
  Repaint();
}

void CQuorvChartWnd::SetBaseChartStyle(int nStyle, int nOhlcId) {
  // Stores the second style, which ParamStyle uses while the base is in a time-based style. The
  // style being drawn does not change.
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_nTrendType = nStyle;
}

BOOL CQuorvChartWnd::IsTimeSeriesChart() {
  CQNOhlcProp* base = Record(0);
  return base ? ::IsTimeSeriesChartType(base->m_nOHLCChartType) : FALSE;
}

int CQuorvChartWnd::GetBaseChartStyle(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_nTrendType : -1;
}

int CQuorvChartWnd::GetChartStyle(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_nOHLCChartType : -1;
}

CString CQuorvChartWnd::GetChartStyleName(int nStyle) { return CString(m_objProp.GetChartStyleName(nStyle)); }
int CQuorvChartWnd::GetSubChartType() { return m_nSubChartType; }

// Stores the style without recalculating or repainting, which lets SetPercentChart switch many
// series in a row.
void CQuorvChartWnd::SetChartStyleOnly(int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  if (!record) return;
  record->m_nOHLCChartType = nStyle;
  // Only the base series decides whether the main chart stands alone, so further series stop here.
  if (nOhlcId != 0) return;
  m_objProp.m_bMainChartOnly = ::IsDerivedChartType(nStyle);
  // A derived base style switches the percent scale of the main chart off; returning to an
  // ordinary style does not switch it on again.
  if (m_objProp.m_bMainChartOnly)
    if (CQNChart* main = m_objProp.GetMainChart()) main->m_bPercentScale = FALSE;
}

// ---- style parameters

namespace {

// The style a parameter operation means: -1 is the current style, or the
// second style while the base series is in a time-based style.
int ParamStyle(CQNOhlcProp* record, int style, BOOL timeSeries) {
  // With -1, a second style of 3 and a current style of 7, the result is 3 while the base is
  // time-based and 7 otherwise. An explicit style passes unchanged. The record must not be null,
  // so callers test it first.
  if (style != -1) return style;
  return timeSeries ? record->m_nTrendType : record->m_nOHLCChartType;
}

}  // namespace

int CQuorvChartWnd::GetStepMode(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_nParamType : 0;
}

void CQuorvChartWnd::SetStepMode(int nMode, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_nParamType = nMode;
}

// The time-based test looks at series 0 whatever nOhlcId is, while the style itself comes from the
// record of nOhlcId. The other style parameter methods work the same way.
int CQuorvChartWnd::GetStyleStepCount(int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->GetStepCount(ParamStyle(record, nStyle, IsTimeSeriesChart())) : 0;
}

void CQuorvChartWnd::SetStyleStepCount(int nCount, int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  if (!record) return;
  // Counts are kept per style, so setting one leaves those of other styles alone. Nothing is
  // recalculated until the caller asks for it.
  record->m_mapStepCount[ParamStyle(record, nStyle, IsTimeSeriesChart())] = nCount;
  ResetCachedTitle(record);
}

double CQuorvChartWnd::GetStyleCalcuParam(int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->GetCalcuParam(ParamStyle(record, nStyle, IsTimeSeriesChart())) : 0;
}

void CQuorvChartWnd::SetStyleCalcuParam(double dValue, int nStyle, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  if (!record) return;
  record->m_mapCalcuParam[ParamStyle(record, nStyle, IsTimeSeriesChart())] = dValue;
  ResetCachedTitle(record);
}

// ---- host values kept on a series

void CQuorvChartWnd::SetSymbolCode(CString strCode, int nPeriodType, BOOL bKeepParams, int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  if (!record || !record->m_pOHLCData) return;
  QN2::OHLCData* data = record->m_pOHLCData;
  // Style parameters survive only when the caller wants them kept and both code and period type
  // are unchanged. With bKeepParams set, a new code alone clears them. The test has to come before
  // the new code is stored, or the codes would always be equal.
  if (!bKeepParams || data->GetSymbolCode() != std::string(strCode) || data->GetPeriodType() != nPeriodType) {
    record->m_mapStepCount.clear();
    record->m_mapCalcuParam.clear();
  }
  // Only the code is written; nPeriodType serves the comparison above and is not stored.
  data->SetSymbolCode(std::string(strCode));
}

int CQuorvChartWnd::GetQueryRangeType(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  // Without a record the answer is 6, and GetQueryRangeValue then answers -1; the two are read and
  // set as a pair.
  return record ? record->m_nHostValue1 : 6;
}

int CQuorvChartWnd::GetQueryRangeValue(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_nHostValue2 : -1;
}

void CQuorvChartWnd::SetQueryRange(int nType, int nValue, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_nHostValue1 = nType, record->m_nHostValue2 = nValue;
}

time_t CQuorvChartWnd::GetQueryEndTime(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_timetRef : 0;
}

void CQuorvChartWnd::SetQueryEndTime(time_t tEnd, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_timetRef = tEnd;
}

int CQuorvChartWnd::GetSeriesTag(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? record->m_nTag : 0;
}

void CQuorvChartWnd::SetSeriesTag(int nTag, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_nTag = nTag;
}

CString CQuorvChartWnd::GetSeriesTagText(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? CString(record->m_strText2) : CString();
}

void CQuorvChartWnd::SetSeriesTagText(CString strText, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_strText2 = std::string(strText);
}

CString CQuorvChartWnd::GetSeriesLabel(int nOhlcId) {
  CQNOhlcProp* record = Record(nOhlcId);
  return record ? CString(record->m_strName) : CString();
}

void CQuorvChartWnd::SetSeriesLabel(CString strText, int nOhlcId) {
  if (CQNOhlcProp* record = Record(nOhlcId)) record->m_strName = std::string(strText);
}

// ---- percent display

BOOL CQuorvChartWnd::IsPercentChart() { return m_objProp.m_bPercentChart; }

void CQuorvChartWnd::SetPercentChart(BOOL bOn) {
  // Option 9 decides whether the percent display also changes price styles. When it is off, only
  // the percent flag and, on switching on, the base index change.
  const BOOL switchStyle = m_objProp.Option(9) != 0;
  if (bOn) {
    m_objProp.m_bPercentChart = TRUE;
    m_objProp.m_nPercentChartIndex = -1;
    for (const auto& [id, record] : m_objProp.m_mapOhlcProp) {
      // Saved before the switch, because SetChartStyleOnly overwrites the current style.
      record->m_nSavedStyle = record->m_nOHLCChartType;
      if (switchStyle) SetChartStyleOnly(5, id);
    }
  } else {
    m_objProp.m_bPercentChart = FALSE;
    if (switchStyle)
      for (const auto& [id, record] : m_objProp.m_mapOhlcProp)
        if (record->m_nOHLCChartType == 5 || record->m_nOHLCChartType == 20) SetChartStyleOnly(record->m_nSavedStyle, id);
  }
}

int CQuorvChartWnd::GetPercentChartIndex() { return m_objProp.m_nPercentChartIndex; }

void CQuorvChartWnd::SetPercentChartIndex(int nIndex) {
  // The value -3 is a request, not an index: it sets the pick flag and leaves the current base
  // index as it is.
  if (nIndex == -3)
    m_bPickBar = TRUE;
  else
    m_objProp.m_nPercentChartIndex = nIndex;
}

void CQuorvChartWnd::SetPercentChartBaseTime(CString strTime) {
  // The index -4 is stored together with the time text, so the base is then marked as given by
  // time instead of by a bar index.
  m_objProp.m_nPercentChartIndex = -4;
  m_objProp.m_strPercentBaseTime = std::string(strTime);
}
