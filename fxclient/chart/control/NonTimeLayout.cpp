/*
 * Switches a chart window between its permanent time layout and a temporary layout for the
 * non-time chart types, and fills the latter. A chart type code carries the layout kind in its
 * high 16 bits and the axis kind in its low 16 bits. ProcChartType turns a command into a code,
 * ChangeChartTypeCmd guards it and redraws, and ChangeChartType swaps the layouts and takes the
 * series from the buffer. The buffer keeps the series for reuse while the layout is deleted at the
 * next switch, so the links between the series and the layout's value axis must be cut before the
 * axis goes.
 */
#include "NonTimeLayout.h"

#include <algorithm>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DataEng.h"
#include "GateWnd.h"
#include "CfgRecords.h"
#include "SFService.h"
#include "Series.h"

// ---- the store's non-time series

namespace {

// The engine's series code of a non-time chart type; 0 for another.
int NTSeriesCode(int chartType) {
  // For example 0x60006 has the high word 6 and gives 0x10003, while 0x40000 passes the range test
  // but has no series and gives 0.
  if (chartType < 0x30000 || chartType > 0x7FFFF) return 0;
  switch (chartType >> 16) {
    case 3: return 0x10001;
    case 5: return 0x10004;
    case 6: return 0x10003;
    case 7: return 0x10005;
    default: return 0;
  }
}

}  // namespace

CDrawObj* CCtrlBuffer::SetNTKind(int chartType) {
  const int code = NTSeriesCode(chartType);
  if (!code) return nullptr;
  ReleaseNT();
  CDrawObj* series = nullptr;
  // A stored series is reused if its extra id equals the code. The type 0x10004 tested here is
  // that of non-time series in general, not the series code 0x10004 of kind 5.
  for (CDrawObj* nt : m_arrNTSeries)
    if (nt && nt->GetType() == 0x10004 && nt->GetExtraID() == code) series = nt;
  if (!series) {
    // A throwing or wrongly typed creation ends as null, which ChangeChartType answers by going
    // back to the time chart.
    try {
      series = SF_GetSeries(4, code, "");
    } catch (...) {
      series = nullptr;
    }
    if (series && series->GetType() != 0x10004) {
      delete series;
      series = nullptr;
    }
  }
  if (series) SetActiveNT(series);
  return series;
}

void CCtrlBuffer::ApplyNTLayout(int, CCtrlLayout* layout) {
  if (!layout) return;
  layout->SetDataSize(GetNTDataSize());
  if (auto* nonTime = dynamic_cast<CCLNonTime*>(layout)) nonTime->AddNTObj(m_pNTSeries);
  // AddNTObj sets m_bChanged to 1 on success and 0 on failure, so a layout that could not be
  // filled is not recalculated.
  if (layout->m_bChanged) layout->RecalcLayout();
}

// ---- the layouts

CCLNonTime::~CCLNonTime() {
  // The series outlives the layout (the store keeps it for reuse): it lets
  // go of the value axis that goes with the layout.
  for (CAxisUnit* axis : m_arrAxisY)
    if (auto* y = dynamic_cast<CAxisUnitY*>(axis))
      for (CDrawObj* obj : y->m_arrDO)
        if (obj && obj->GetAxisY() == axis) obj->SetAxisY(nullptr);
  if (m_pWnd && m_pWnd->GetBuffer()) m_pWnd->GetBuffer()->ClearNT(0);
}

void CCLNonTime::ChangeAxisX(int kind) {
  // Only the low word is the axis kind: 0x30003 becomes 3.
  SetAxisXKindRaw(kind & 0xFFFF);
  CalcScrollRange();
}

int CCLNonTime::CalcAxisX(int* start, int* count, int mode) {
  if (!m_pCfg) return 0;
  const CRect ctrl = m_pCfg->m_rcCtrl;
  if (ctrl.Width() <= 0 && ctrl.Height() <= 0) return 0;
  if (m_nDataSize < 0) m_nDataSize = 0;
  // The axis is created on first use, from the kind last set.
  if (!m_pAxisX) SetAxisXKindRaw(m_nAxisXKind);
  if (!m_pAxisX) return 0;
  // A control 800 wide with a value axis width of 60 leaves 740 for the plot; the width never
  // falls below 0.
  m_nPlotWidth = std::max(ctrl.Width() - m_pCfg->GetYWidth(), 0);
  m_pAxisX->m_nDiffSize = m_pCfg->GetWDiffSize(m_nPlotWidth) + ExtraMargin();
  m_nCount = m_pAxisX->CalcAxisInfoEx(m_pWnd, m_nPlotWidth, m_pCfg->m_nBarSpan, m_pCfg->m_nBarGap, m_nDataSize,
                                      m_nExtraPos);
  return CalcViewRange(start, count, mode);
}

// Rebuilds the layout from nothing around one series. Returns 0, with no panels or axes left, if
// obj is null or a step fails.
int CCLNonTime::AddNTObj(CDrawObj* obj) {
  for (CCLPanel* panel : m_arrPanel) delete panel;
  m_arrPanel.RemoveAll();
  for (CCLPanel* panel : m_arrHidePanel) delete panel;
  m_arrHidePanel.RemoveAll();
  for (CAxisUnit* axis : m_arrAxisY) {
    if (auto* y = dynamic_cast<CAxisUnitY*>(axis))
      for (CDrawObj* linked : y->m_arrDO)
        if (linked && linked->GetAxisY() == axis) linked->SetAxisY(nullptr);
    delete axis;
  }
  m_arrAxisY.RemoveAll();
  // Point and figure and the reversal cycle scale on value axes of their
  // own kind.
  const int axisKind = m_nKind == 6 || m_nKind == 7 ? m_nKind : 0;
  CCLPanel* panel = obj ? NewPanel(0, 1.0) : nullptr;
  CAxisUnit* axis = panel ? SF_CreateAxisY(axisKind) : nullptr;
  if (!panel || !axis || !panel->GetChart() || !panel->GetChart()->AddObj(obj, 1)) {
    // The axis is not yet in m_arrAxisY, so it has to be deleted here by hand.
    delete axis;
    for (CCLPanel* made : m_arrPanel) delete made;
    m_arrPanel.RemoveAll();
    m_bChanged = 0;
    return 0;
  }
  axis->AddDO(obj);
  obj->SetAxisY(axis);
  m_arrAxisY.Add(axis);
  // One axis object serves both sides of the panel. It is in m_arrAxisY once and so is deleted
  // once.
  panel->SetAxis(0, axis);
  panel->SetAxis(1, axis);
  AddPlotUnits(obj);
  m_bChanged = 1;
  return 1;
}

int CCLNonTime::ReloadObjs() {
  CCtrlBuffer* store = m_pWnd ? m_pWnd->GetBuffer() : nullptr;
  if (!store || !store->GetNT()) return 1;
  // The panels are rebuilt first, then OnDataChanged sets the ranges and the view on the new ones.
  store->ApplyNTLayout(0, this);
  OnDataChanged(store->GetNT());
  return 1;
}

void CCLNonTime::OnDataChanged(CDrawObj* obj) {
  // Notices from objects other than the store's current series are ignored.
  if (!obj || !m_pWnd || !m_pWnd->GetBuffer() || obj != m_pWnd->GetBuffer()->GetNT()) return;
  SetDataSize(obj->GetDataSize());
  CalcDataRange();
  CalcScrollRange();
  ResetView();
}

int CCLNonTime::GetNTIndexFromPos(int x, int* index) {
  CDrawObj* series = m_pWnd && m_pWnd->GetBuffer() ? m_pWnd->GetBuffer()->GetNT() : nullptr;
  auto* axis = dynamic_cast<CAxisUnitX*>(m_pAxisX);
  // On a 0 return *index is left as it was.
  if (m_arrPanel.IsEmpty() || !series || series->GetDataSize() <= 0 || !axis || !index) return 0;
  const CRect chart = m_arrPanel[0]->GetChart() ? m_arrPanel[0]->GetChart()->m_rcChart : CRect(0, 0, 0, 0);
  int pos = 0;
  axis->GetPos2Index(m_pWnd, m_nStart, chart.left, x, pos, 0, 0);
  *index = pos;
  return 1;
}

void CCLRevC::RecalcScale() {
  CCtrlLayout::RecalcScale();
  if (m_pAxisX) m_pAxisX->CalcAxisInfo(m_pWnd, m_nPlotWidth, m_pCfg ? m_pCfg->m_nBarSpan : 0,
                                       m_pCfg ? m_pCfg->m_nBarGap : 0, m_nExtraPos);
}

// The caller owns the new layout; a kind without a layout gives null.
CCtrlLayout* CreateNonTimeLayout(int kind, CGateWnd* wnd, CCtrlCfg* cfg) {
  switch (kind) {
    case 3: return new CCLKagi(kind, wnd, cfg);
    case 5: return new CCLTLB(kind, wnd, cfg);
    case 6: return new CCLPnF(kind, wnd, cfg);
    case 7: return new CCLRevC(kind, wnd, cfg);
    default: return nullptr;
  }
}

// ---- the chart window's switch between the time and non-time layouts

int CGateWnd::ChangeChartType(int code) {
  if (!m_pCfg || !m_pNormalLayout) return 0;
  if (m_pLayout) m_pLayout->ResetSel(0);
  if (code < 0) return 0;
  // Another code of the non-time layout that is current: its axis kind.
  if (code > 0xFFFF && m_pLayout && m_pLayout != m_pNormalLayout && (code >> 16) == m_pLayout->m_nKind) {
    m_pCfg->m_nChartType = code;
    return 0;
  }
  if (m_pLayout != m_pNormalLayout) {
    // m_bTwoLayouts tells that m_pLayout is a separate object owned here. It goes before SetNTKind
    // picks the next series, because its destructor calls ClearNT on the same buffer.
    if (m_bTwoLayouts) delete m_pLayout;
    m_bTwoLayouts = 0;
    m_pLayout = m_pNormalLayout;
  }
  const int high = code >> 16;
  // High word 3 and codes from 0x50000 to 0x7FFFF go on to a non-time layout; the rest, such as 2
  // or 0x40000, stay on the time layout.
  if (code <= 0xFFFF || (high != 3 && (code <= 0x4FFFF || code >= 0x80000))) {
    m_pNormalLayout->ChangeAxisX(code);
    m_pNormalLayout->RecalcLayout();
    m_pCfg->m_nChartType = code;
    return 1;
  }
  CCtrlLayout* layout = CreateNonTimeLayout(high, this, m_pCfg);
  CDrawObj* series = layout && m_pBuffer ? m_pBuffer->SetNTKind(code) : nullptr;
  // Without a layout or a series the chart falls back to type 0 and still returns 1, so the caller
  // recomputes.
  if (!layout || !series) {
    delete layout;
    m_bTwoLayouts = 0;
    m_pCfg->m_nChartType = 0;
    m_pLayout = m_pNormalLayout;
    m_pNormalLayout->ChangeAxisX(0);
    m_pNormalLayout->RecalcLayout();
    return 1;
  }
  m_bTwoLayouts = 1;
  m_pLayout = layout;
  layout->m_hWnd = m_hWnd;
  GetDataEng()->Add(4, series);
  // The series gets its price source before ProcInit runs, and its data size is read only after
  // both.
  series->SetRefData(&m_pBuffer->m_arrPrice);
  if (auto* proc = dynamic_cast<IDataProc*>(series)) proc->ProcInit();
  layout->SetDataSize(m_pBuffer->GetNTDataSize());
  layout->ChangeAxisX(code);
  m_pBuffer->ApplyNTLayout(0, layout);
  m_pCfg->m_nChartType = code;
  return 1;
}

int CGateWnd::ChangeChartTypeCmd(int code) {
  if (m_pCfg && m_pCfg->m_bOnly) {
    _ST_MSG_EX msg;
    msg.textId = "W-00006";
    msg.captionId = "W-99000";
    msg.text = "This chart is consist of fixed Layout.";
    msg.caption = "Error";
    msg.type = 48;
    msg.owner = m_hWnd;
    SF_CallErrorMsg2(&msg);
    return 0;
  }
  if (ChangeChartType(code) == 1) Recompute(6, 1, 1);
  RequestRedraw(0);
  return 1;
}

int CGateWnd::ProcChartType(int command) {
  // Price styles of the time chart by command; -1 for the non-time ones.
  int style = -1, chart = -1;
  switch (command) {
    case 0: style = 0; break;
    case 1: style = 1; break;
    case 2: style = 0; break;
    case 3: style = 2; break;
    case 4: style = 3; break;
    case 12: style = 10; break;
    case 5: chart = 0x30003; break;
    case 7: chart = 0x60006; break;
    case 8: chart = 0x50005; break;
    case 9: chart = 0x70007; break;
    default: return 0;
  }
  // With a fixed layout the call only brings up the message; the code 0 is never used.
  if (m_pCfg && m_pCfg->m_bOnly) return ChangeChartTypeCmd(0), 0;
  if (chart > 0) return ChangeChartTypeCmd(chart), 0;
  if (CDrawObj* price = GetPriceObj()) price->SetDrawStyle(style);
  if (command == 2) {
    RecalcVisibleCount();
    ChangeChartTypeCmd(2);
    return 0;
  }
  // Back to the time chart at the current time layout's axis kind.
  int type = 0;
  // Axis kind 2 belongs to command 2, so the other price styles leave it for kind 0. Coming from a
  // non-time layout also gives 0, while a time chart on kind 1 stays on 1.
  if (m_pLayout && m_pLayout->m_nKind == 0 && m_pLayout->m_nAxisXKind != 2) {
    RecalcVisibleCount();
    type = m_pLayout->m_nAxisXKind;
  }
  ChangeChartTypeCmd(type);
  return 0;
}
