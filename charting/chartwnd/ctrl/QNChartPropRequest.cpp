// Property-window requests: the chart never opens a settings dialog of the
// host itself. It puts the kind of window wanted ("PROPTYPE") and its keys
// into its string properties, asks the notify window and does its
// follow-up only on the answer that confirms the dialog.
#include <algorithm>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/profile_batch.h"

namespace {

const char* const kTrendSection = "SECTION_TRENDLINE";

}  // namespace

// Asks the notify window; -1 when there is none (nothing was sent).
static LRESULT AskHost(CQNMainProp& prop, const char* propType) {
  // Checks both the pointer and the window handle, because the notify window may already be
  // destroyed while the pointer is still set. Nothing is written to the properties in that case,
  // so PROPTYPE keeps its previous value.
  CWnd* host = prop.m_pNotifyWnd;
  if (!host || !::IsWindow(host->GetSafeHwnd())) return -1;
  prop.m_mapParam["PROPTYPE"] = propType;
  // The message carries no arguments; the request travels in m_mapParam, so PROPTYPE and the other
  // keys must be set before this line. SendMessage returns only once the host has answered, which
  // lets callers run their follow-up directly after it.
  return host->SendMessage(QNCHT_SHOWPROPWINDOW_NOTIFY, 0, 0);
}

void CQuorvChartWnd::SaveTrendLineDefaults() {
  // The three keys reach the settings file at once.
  platform::ProfileBatch batch(GetChartUserIniPath().c_str());
  CString colour;
  // The outline colour is taken from the colour table, while width and style below come from the
  // string properties. The COLORREF is written as a decimal number, so pure red, RGB(255,0,0), is
  // stored as "255".
  colour.Format("%d", static_cast<int>(m_objProp.m_vnColor[2]));
  WriteChartProfileString(kTrendSection, "TRENDLINE_OUTLINECOLOR", std::string(colour));
  WriteChartProfileString(kTrendSection, "TRENDLINE_WIDTH", m_objProp.m_mapParam["TRENDLINE_WIDTH"]);
  WriteChartProfileString(kTrendSection, "TRENDLINE_STYLE", m_objProp.m_mapParam["TRENDLINE_STYLE"]);
  batch.Commit();
}

void CQuorvChartWnd::CallPropertyWnd(int kind) {
  CWnd* host = m_objProp.m_pNotifyWnd;
  switch (kind) {
    case 0: {
      if (!host) return;
      m_objProp.m_mapParam["PROPTYPE"] = "PROPTYPE_CHARTWNDPROPERTY";
      // Three cases: a chart with result lines passes the colour of its first line, no chart at
      // all passes "-1", and a chart without result lines leaves VOLUME_COLOR as it was.
      CQNChart* volume = m_objProp.FindRegion3ChartByOhlcId(0);
      if (volume && volume->m_pIndicator && !volume->m_pIndicator->ResultLines().empty()) {
        CString colour;
        colour.Format("%d", static_cast<int>(volume->m_pIndicator->ResultLines()[0].Property().color));
        m_objProp.m_mapParam["VOLUME_COLOR"] = std::string(colour);
      } else if (!volume) {
        m_objProp.m_mapParam["VOLUME_COLOR"] = "-1";
      }
      // Only the answer 1 notifies the host and saves the trend line defaults. The recalculation,
      // repaint and focus change below run for any answer.
      if (AskHost(m_objProp, "PROPTYPE_CHARTWNDPROPERTY") == 1) {
        Notify(QNCHT_INDIPARAM_CHANGED, 1, 0);
        SaveTrendLineDefaults();
      }
      m_objProp.ResetAllMinMax();
      ApplyZoom(m_objProp.m_fZoomRate, m_objProp.m_dOneBarWidth);
      m_objProp.CalcuVisibleSpan();
      m_objProp.RecalcuAllMinMax();
      RecalcAreaLayout(nullptr);
      m_objProp.RecalcuAllData(0);
      m_objProp.RecalcuXAxis(0);
      Repaint();
      if (GetSafeHwnd()) SetFocus();
      return;
    }
    case 2: CallOHLCChartPropertyWnd(0); return;
    case 4:
    case 5:
    case 6:
    case 13: {
      if (!host) return;
      // Kinds 4, 5, 6 and 13 all concern the strategy. Without one the user gets a message and the
      // host is not asked.
      if (!m_objProp.m_pStrategy) {
        AfxMessageBox(CString(LoadResString(61183).c_str()), MB_OK);
        return;
      }
      const char* type = kind == 4   ? "PROPTYPE_SYSTEMPROPERTY"
                         : kind == 5 ? "PROPTYPE_SYSTEMREPORT"
                         : kind == 6 ? "PROPTYPE_SYSTEMOPTIMIZE"
                                     : "PROPTYPE_SYSTEMORDPROPERTY";
      // The answer is not looked at: the chart repaints whatever the host returned.
      AskHost(m_objProp, type);
      Repaint();
      return;
    }
    case 7:
    case 8:
    case 9: {
      if (!host) return;
      // The menu kind is mapped to an axis number: 7 gives "2", 8 gives "0" and 9 gives "1".
      m_objProp.m_mapParam["AXIS_TYPE"] = kind == 7 ? "2" : kind == 8 ? "0" : "1";
      if (AskHost(m_objProp, "PROPTYPE_AXISPROPERTY") == 1) Repaint();
      return;
    }
    case 11: {
      // The answer is read in three ways here. -1 leaves without touching the chart, 0 skips the
      // notification and the saving but still recalculates, and any other value counts as
      // confirmed, unlike kind 0, which wants exactly 1.
      const LRESULT answer = AskHost(m_objProp, "PROPTYPE_CHARTSTYLE");
      if (answer == -1) return;
      if (answer != 0) {
        Notify(QNCHT_INDIPARAM_CHANGED, 1, 0);
        SaveTrendLineDefaults();
      }
      m_objProp.ResetAllMinMax();
      RecalcAreaLayout(nullptr);
      m_objProp.RecalcuAllData(0);
      m_objProp.CalcuVisibleSpan();
      m_objProp.RecalcuAllMinMax();
      m_objProp.RecalcuXAxis(0);
      Repaint();
      return;
    }
    case 12:
      if (AskHost(m_objProp, "PROPTYPE_TRENDLINESETUP") == 1) SaveTrendLineDefaults();
      return;
    default: return;
  }
}

// Returns 1 only when the host answered 1 and the chart was rebuilt; each early exit returns 0. A
// failed indicator shows its title with a message instead of a settings window.
int CQuorvChartWnd::CallIndiPropertyWnd(int seqId) {
  CQNChart* chart = ChartOf(seqId);
  if (!chart || !chart->m_pIndicator) return 0;
  QN2::Indicator* indicator = chart->m_pIndicator;
  if (!m_objProp.m_pNotifyWnd) return 0;
  if (indicator->IsFailed()) {
    CString text;
    text.Format("%s:%s", indicator->GetTitle().c_str(), LoadResString(61392).c_str());
    AfxMessageBox(text, MB_OK);
    return 0;
  }
  CString id, line;
  id.Format("%d", seqId);
  // A negative selected line means none for this purpose, so -1 is sent as "0" and the dialog is
  // given the first line.
  line.Format("%d", std::max(0, chart->m_nSelectedLine));
  m_objProp.m_mapParam["INDI_SEQUENCEID"] = std::string(id);
  m_objProp.m_mapParam["INDI_SELECTEDLINEINDEX"] = std::string(line);
  if (!Record(0)) return 0;
  const BOOL mainOnlyBefore = m_objProp.m_bMainChartOnly;
  // The view is remembered only while the chart is not in main-chart-only mode. Saving it inside
  // that mode would overwrite the zoom and scroll position that must come back when the mode is
  // left.
  if (!mainOnlyBefore) {
    m_dSavedZoomRate = m_objProp.m_fZoomRate;
    m_nSavedScrollPos = m_objProp.m_nStartXIndex;
  }
  if (AskHost(m_objProp, "PROPTYPE_INDIPROPERTY") != 1) return 0;
  RecalcAreaLayout(nullptr);
  m_objProp.RecalcuAllData(0);
  // Compares the mode before and after the dialog. If zoom 4 and start index 120 were saved on the
  // call that entered main-chart-only mode, the later call that leaves it restores 120 and zoom 4.
  // While the mode is on, zoom is forced to 1.0; otherwise the current zoom is applied again.
  if (mainOnlyBefore && !m_objProp.m_bMainChartOnly && m_dSavedZoomRate >= 1) {
    m_objProp.m_nStartXIndex = m_nSavedScrollPos;
    ApplyZoom(m_dSavedZoomRate, -1.0);
  } else if (m_objProp.m_bMainChartOnly) {
    SetCrntScrollPos(-1);
    ApplyZoom(1.0, -1.0);
  } else {
    m_objProp.CalcuVisibleSpan();
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    ApplyZoom(m_objProp.m_fZoomRate, -1.0);
  }
  Notify(QNCHT_INDIPARAM_CHANGED, 2, 0);
  // The chart is looked up again by its id instead of reusing the earlier pointer, since the host
  // may have removed or replaced it while the dialog was open.
  if (CQNChart* again = ChartOf(seqId))
    if (again->m_pobjChartArea) again->m_pobjChartArea->RecalcuMinMax();
  m_objProp.RecalcuXAxis(0);
  Repaint();
  if (GetSafeHwnd()) SetFocus();
  return 1;
}

// Resolves the title to a sequence id and hands over to CallIndiPropertyWnd. An unknown title does
// nothing.
void CQuorvChartWnd::CallIndiPropertyWndByTitle(CString title) {
  if (CQNChart* chart = m_objProp.FindChartByTitle(title, 0))
    if (chart->m_pIndicator) CallIndiPropertyWnd(chart->m_pIndicator->GetSeqId());
}

void CQuorvChartWnd::CallOHLCChartPropertyWnd(int seriesId) {
  if (!m_objProp.m_pNotifyWnd || !Record(seriesId)) return;
  CQNChart* chart = m_objProp.GetOhlcChart(seriesId);
  if (!chart || !chart->m_pIndicator) return;
  CString id;
  id.Format("%d", chart->m_pIndicator->GetSeqId());
  m_objProp.m_mapParam["INDI_SEQUENCEID"] = std::string(id);
  const BOOL mainOnlyBefore = m_objProp.m_bMainChartOnly;
  if (!mainOnlyBefore) {
    m_dSavedZoomRate = m_objProp.m_fZoomRate;
    m_nSavedScrollPos = m_objProp.m_nStartXIndex;
  }
  // Any answer but 1 ends here with the chart unchanged by this method, though the request keys
  // and the saved view stay stored.
  if (AskHost(m_objProp, "PROPTYPE_OHLCCHARTPROPERTY") != 1) return;
  m_objProp.RecalcuAllData(0);
  // Runs only if the dialog switched main-chart-only mode on or off. The right-hand extra count is
  // zeroed before the second RecalcuAllData so that this pass works without it, and the layout is
  // built again after options 112 and 113 have changed.
  if (m_objProp.m_bMainChartOnly != mainOnlyBefore) {
    m_objProp.ResetAllMinMax();
    m_objProp.m_nRightExtraDataCount = 0;
    m_objProp.RecalcuAllData(0);
    m_objProp.CalcuVisibleSpan();
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    m_objProp.RecalcuXAxis(0);
    m_objProp.m_mapOption[112] = 0;
    m_objProp.m_mapOption[113] = 1;
    CalcuLayout(FALSE);
    RecalcAreaLayout(nullptr);
  } else {
    m_objProp.CalcuVisibleSpan();
    m_objProp.RecalcuAllMinMax();
    RecalcAreaLayout(nullptr);
    m_objProp.RecalcuXAxis(0);
  }
  Notify(QNCHT_INDIPARAM_CHANGED, 1, 0);
  Repaint();
  if (GetSafeHwnd()) SetFocus();
}
