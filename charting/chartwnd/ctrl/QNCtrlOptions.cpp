// The chart options and display settings of the chart control: numbered
// options, string properties, fonts, time separators, y-axis and derived
// style parameters and the user menu records.
#include <algorithm>

#include "IndiManager.h"
#include "Indicator.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QuorvChartWnd.h"

namespace {

// Style code of a font: 0 regular, 1 italic, 2 bold, 3 bold italic.
void SetFontStyle(QNFontSetting& font, int style) {
  // A code outside 0 to 3 leaves the font as it was.
  if (style < 0 || style > 3) return;
  // Code 3 gives bold because 3 is at least 2, and italic because its lowest bit is set; code 2
  // gives bold alone. FontStyle adds the same parts back together, so a code reads back as it was
  // set.
  font.m_bBold = style >= 2;
  font.m_bItalic = style & 1;
}

int FontStyle(const QNFontSetting& font) { return (font.m_bBold ? 2 : 0) + (font.m_bItalic ? 1 : 0); }

// The time-separator flag of a separator type, null for type 2 and others.
BOOL* SeparatorFlag(CQNMainProp& prop, int type) {
  // Returns the address of the flag inside prop, so SetTimeSepShow and GetTimeSepShow share one
  // mapping and cannot drift apart. The pointer lives as long as prop does.
  switch (type) {
    case 0: return &prop.m_bMonthlyTimeSepShow;
    case 1: return &prop.m_bWeeklyTimeSepShow;
    case 3: return &prop.m_bDailyYearSepShow;
    case 4: return &prop.m_bDailyMonthSepShow;
    case 5: return &prop.m_bDailyWeekSepShow;
    case 6: return &prop.m_bMinuteTimeSepShow;
    default: return nullptr;
  }
}

}  // namespace

QN2::IndiManager* CQuorvChartWnd::GetIndiManager() { return &m_objProp.m_objIndiManager; }

double CQuorvChartWnd::GetDerivedBoxRate() { return m_objProp.m_dAutoBoxRatio; }
void CQuorvChartWnd::SetDerivedBoxRate(double rate) { m_objProp.m_dAutoBoxRatio = rate; }

// Options 18, 19 and 112 are dealt with here and never reach the SetChartOption of m_objProp. All
// others go there, and some then need the slider, the axes or the toolbar to follow.
void CQuorvChartWnd::SetChartOption(int id, int value) {
  switch (id) {
    case 18: SetOption18Flag(value); return;
    case 19: SetAreaWeightFlag(value); return;
    case 112:
      m_objProp.m_mapOption[112] = value;
      UpdateToolBarButtons();
      return;
    default: break;
  }
  // Read before the new value is stored; afterwards a change of option 116 could no longer be
  // seen.
  const int before = m_objProp.Option(116);
  const BOOL resetAxes = m_objProp.SetChartOption(id, value);
  if (id == 116 && before != value && Slider()->GetSafeHwnd()) {
    int current = 0;
    const int steps = m_objProp.BuildZoomWidthSteps(current);
    CSliderCtrl* slider = Slider();
    // Slider positions are step indexes: 40 steps give the range 0 to 39, a page of 8 and a tick
    // every 4. With fewer than two steps the range collapses to 0.
    slider->SetRange(0, steps < 2 ? 0 : steps - 1, TRUE);
    slider->SetPageSize(steps / 5);
    slider->SetLineSize(1);
    slider->SetTicFreq(steps / 10);
    slider->SetPos(current);
  }
  if ((id == 5 || id == 113) && resetAxes) {
    // The automatic axes follow the data again: recalculated and redrawn.
    Redraw(1);
  }
  if (id == 113 || id == 5) UpdateToolBarButtons();
}

int CQuorvChartWnd::GetChartOption(int id) {
  if (id == 18) return m_nOption18Flag;
  if (id == 19) return m_nAreaWeightFlag;
  // The margin is held as a fraction and reported in whole percent. The small addend makes up for
  // binary rounding: 0.29 * 100 comes out just below 29 and would otherwise be cut to 28.
  if (id == 12) return static_cast<int>(m_objProp.m_dVerMargin * 100 + 1e-9);
  return m_objProp.GetChartOption(id);
}

int CQuorvChartWnd::GetOption18Flag() { return m_nOption18Flag; }

void CQuorvChartWnd::SetOption18Flag(int flag) {
  if (flag != m_nOption18Flag) m_nOption18Flag = flag;
}

int CQuorvChartWnd::GetAreaWeightFlag() { return m_nAreaWeightFlag; }
void CQuorvChartWnd::SetAreaWeightFlag(int flag) { m_nAreaWeightFlag = flag; }

// One key is answered from the chart whose sequence id is index: "TRUE" when its lock flag is set,
// otherwise empty. Other keys read the parameter map and ignore index; a key that was never set
// reads as empty.
CString CQuorvChartWnd::GetStringProperty(CString key, int index) {
  if (key == "GetDelLimitIndicator") {
    CQNChart* chart = ChartOf(index);
    return chart && chart->m_bHostLock ? CString("TRUE") : CString();
  }
  return CString(m_objProp.m_mapParam[std::string(key)]);
}

// Stores the value for every key. The one special key also acts at once when index is a valid
// sequence id: it takes back the chart's vertical shift, unsets the margin of its pane and
// recalculates the pane's range. The result is always empty, and no repaint follows.
CString CQuorvChartWnd::SetStringProperty(CString key, int index, CString value) {
  m_objProp.m_mapParam[std::string(key)] = std::string(value);
  if (key == "AXIS_OFFSETAREA_CLEAR" && index >= 0)
    if (CQNChart* chart = ChartOf(index)) {
      chart->SetYShift(0);
      if (CQNChartArea* area = chart->m_pobjChartArea) {
        area->m_dAreaVerMargin = QN_MARGIN_UNSET;
        area->RecalcuMinMax();
      }
    }
  return CString();
}

void CQuorvChartWnd::SetStatusFontStyle(int style) { SetFontStyle(m_objProp.m_fontStatus, style); }
int CQuorvChartWnd::GetStatusFontStyle() { return FontStyle(m_objProp.m_fontStatus); }
void CQuorvChartWnd::SetStatusFontName(CString face) { m_objProp.m_fontStatus.m_strFaceName = std::string(face); }
CString CQuorvChartWnd::GetStatusFontName() { return CString(m_objProp.m_fontStatus.m_strFaceName); }
void CQuorvChartWnd::SetAxisFontStyle(int style) { SetFontStyle(m_objProp.m_fontAxis, style); }
int CQuorvChartWnd::GetAxisFontStyle() { return FontStyle(m_objProp.m_fontAxis); }
void CQuorvChartWnd::SetAxisFontName(CString face) { m_objProp.m_fontAxis.m_strFaceName = std::string(face); }
CString CQuorvChartWnd::GetAxisFontName() { return CString(m_objProp.m_fontAxis.m_strFaceName); }
void CQuorvChartWnd::SetHLPointFontStyle(int style) { SetFontStyle(m_objProp.m_fontHLPoint, style); }
int CQuorvChartWnd::GetHLPointFontStyle() { return FontStyle(m_objProp.m_fontHLPoint); }
void CQuorvChartWnd::SetHLPointFontName(CString face) { m_objProp.m_fontHLPoint.m_strFaceName = std::string(face); }
CString CQuorvChartWnd::GetHLPointFontName() { return CString(m_objProp.m_fontHLPoint.m_strFaceName); }

// Also writes the name to the chart profile at once, whereas the status, axis and high-low font
// setters change only the control's own settings.
void CQuorvChartWnd::SetDataViewFontName(CString face) {
  m_strDataViewFont = face;
  WriteChartProfileString("SECTION_CHARTPROPERTY", "CHART_DATAVIEW_FONTNAME", std::string(face));
}

CString CQuorvChartWnd::GetDataViewFontName() { return m_strDataViewFont; }

void CQuorvChartWnd::SetTimeSepShow(int type, int flag) {
  if (BOOL* field = SeparatorFlag(m_objProp, type)) *field = flag;
}

int CQuorvChartWnd::GetTimeSepShow(int type) {
  // An unknown type gives 0, the same answer as a separator that is switched off.
  BOOL* field = SeparatorFlag(m_objProp, type);
  return field ? *field : 0;
}

void CQuorvChartWnd::SetShowMinMaxValue(int flag, int) { m_objProp.m_bShowMinMaxValue = flag; }
int CQuorvChartWnd::IsShowMinMaxValue(int) { return m_objProp.m_bShowMinMaxValue; }
float CQuorvChartWnd::GetYAxisLabelParam() { return m_objProp.m_fYAxisLabelSpacing; }
// Zero and negative values are stored as 0, so the getter never returns a negative spacing.
void CQuorvChartWnd::SetYAxisLabelParam(float value) { m_objProp.m_fYAxisLabelSpacing = value > 0 ? value : 0.0f; }

void CQuorvChartWnd::AddUserMenuItem(CString title, int value1, int enableConstraint, int value2, CString text) {
  // Command ids start at 900 and go on from the last record, so the second item gets 901. Field 3
  // of a record has to remain the command id, because it is read back here.
  const int command = m_vUserMenu.empty() ? 900 : std::atoi(m_vUserMenu.back()[3].c_str()) + 1;
  // The fields are all text and do not follow the order of the parameters: value2 comes before the
  // command, and enableConstraint is last.
  m_vUserMenu.push_back({std::string(title), std::to_string(value1), std::to_string(value2), std::to_string(command),
                         std::string(text), std::to_string(enableConstraint)});
}
