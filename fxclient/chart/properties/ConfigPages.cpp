/*
 * Carries changes made on the property pages into the sample chart's settings and redraws the
 * sample. A page of single settings finds the control's id and notification in a table that names
 * the field to write and the kind of redraw. The line pages use one set of controls for several
 * lines: the selected list row gives a code, and the code gives the pen and perhaps a show flag.
 * The order page builds on the line page and adds two boxes whose state is kept by the sample's
 * gate. The pages reach the sample through the record given to SetSample and tolerate its absence.
 */
#include <cstdio>

#include "CtrlCfg.h"
#include "GateWnd.h"
#include "KVPConfig.h"
#include "KVPList.h"
#include "KVPSample.h"
#include "PageValues.h"

IMPLEMENT_DYNAMIC(CPropCRTCfgWnd, CPropWnd)
IMPLEMENT_DYNAMIC(CPropCRTCfgLineWnd, CPropCRTCfgWnd)
IMPLEMENT_DYNAMIC(CPropCRTOepLineWnd, CPropCRTCfgLineWnd)

namespace {

// A drop-down combo reports its pick with this message.
constexpr UINT kComboPickMsg = 2024;

// Tells which of the three field functions in a CfgHandler is set. OnCommand calls that one
// without a null test, so the two must agree in each table row.
enum class Conv { Int, Colour, Ratio };
// Ordered by what the sample needs: Repaint and Relayout differ in the argument to Refresh, 0 or
// 1, while Font and Recalc use calls of their own. None stores the setting without touching the
// picture.
enum class Redraw { None, Repaint, Relayout, Font, Recalc };

// One control of the single-settings page: the notification it reacts to
// (1 a change, BN_CLICKED a click), the setting it writes and how the
// sample is redrawn afterwards.
struct CfgHandler {
  int id;
  int code;
  Conv conv;
  // The field functions return an address inside the settings passed in, so one constant table can
  // serve whichever sample a page is tied to.
  int* (*intField)(CCtrlCfg&);
  DWORD* (*colourField)(CCtrlCfg&);
  double* (*ratioField)(CCtrlCfg&);
  Redraw redraw;
};

using kvp::kClicked;
using kvp::kValueChanged;

// The expression must use the name c, the parameter of the lambda it is pasted into. The lambda
// captures nothing, which lets it turn into a plain function pointer.
#define CFG_INT(id, code, expr, redraw) \
  {id, code, Conv::Int, [](CCtrlCfg& c) -> int* { return &(expr); }, nullptr, nullptr, redraw}
#define CFG_CLR(id, expr) \
  {id, kValueChanged, Conv::Colour, nullptr, [](CCtrlCfg& c) -> DWORD* { return &(expr); }, nullptr, Redraw::Repaint}

// The first row that matches both id and code wins, so a second row for the same pair would not be
// reached. Ids 1802 to 1807 are left out because their target depends on the selected line or lies
// in the gate.
const CfgHandler kCfgHandlers[] = {
    CFG_CLR(1281, c.m_clrBackground),
    CFG_CLR(1282, c.m_clrText),
    CFG_INT(1283, kValueChanged, c.m_nFontSize, Redraw::Font),
    CFG_INT(1284, kValueChanged, c.m_penBorder.style, Redraw::Repaint),
    CFG_CLR(1285, c.m_penBorder.clr),
    CFG_INT(1286, kValueChanged, c.m_penBorder.weight, Redraw::Repaint),
    CFG_INT(1287, kClicked, c.m_bApApply, Redraw::None),
    CFG_INT(1288, kClicked, c.m_bFPosSeries, Redraw::None),
    CFG_INT(1537, kClicked, c.m_axisUserX.nshow, Redraw::Relayout),
    CFG_INT(1538, kClicked, c.m_axisUserLY.nshow, Redraw::Relayout),
    CFG_INT(1539, kClicked, c.m_axisUserRY.nshow, Redraw::Relayout),
    CFG_INT(1540, kClicked, c.m_bXAxisValShow, Redraw::Repaint),
    CFG_INT(1541, kClicked, c.m_bYAxisValShow, Redraw::Repaint),
    {1542, kValueChanged, Conv::Ratio, nullptr, nullptr, [](CCtrlCfg& c) -> double* { return &c.m_hDiff.ratio; },
     Redraw::Relayout},
    CFG_INT(1543, kValueChanged, c.m_penAxisUser.style, Redraw::Repaint),
    CFG_CLR(1544, c.m_penAxisUser.clr),
    CFG_INT(1545, kValueChanged, c.m_penAxisUser.weight, Redraw::Repaint),
    CFG_INT(1793, kClicked, c.m_bHGridShow, Redraw::Repaint),
    CFG_INT(1794, kValueChanged, c.m_penGridH.style, Redraw::Repaint),
    CFG_CLR(1795, c.m_penGridH.clr),
    CFG_INT(1796, kValueChanged, c.m_penGridH.weight, Redraw::Repaint),
    CFG_INT(1797, kClicked, c.m_bVGridShow, Redraw::Repaint),
    CFG_INT(1798, kValueChanged, c.m_penGridV.style, Redraw::Repaint),
    CFG_CLR(1799, c.m_penGridV.clr),
    CFG_INT(1800, kValueChanged, c.m_penGridV.weight, Redraw::Repaint),
    CFG_INT(2049, kClicked, c.m_bSNShow, Redraw::Repaint),
    CFG_INT(2050, kClicked, c.m_bSVShow, Redraw::Repaint),
    CFG_INT(2051, kClicked, c.m_bPHLShow, Redraw::Repaint),
    CFG_INT(2052, kClicked, c.m_bLVYAxis, Redraw::Repaint),
    CFG_INT(2053, kClicked, c.m_bShowBorder, Redraw::Repaint),
    CFG_INT(2054, kClicked, c.m_bTMDayBL, Redraw::Repaint),
    CFG_INT(2055, kClicked, c.m_nEndPosMode, Redraw::Repaint),
    CFG_INT(2056, kClicked, c.m_bShowTip, Redraw::Repaint),
    CFG_INT(2057, kValueChanged, c.m_nSBEndDiff, Redraw::Recalc),
};

#undef CFG_INT
#undef CFG_CLR

void RedrawSample(CGateWnd& gate, Redraw how) {
  switch (how) {
    case Redraw::Repaint: gate.Refresh(0); break;
    case Redraw::Relayout: gate.Refresh(1); break;
    case Redraw::Font: gate.ApplyFont(); break;
    case Redraw::Recalc: gate.Recalc(1); break;
    case Redraw::None: break;
  }
}

}  // namespace

// ---- single settings

BEGIN_MESSAGE_MAP(CPropCRTCfgWnd, CPropWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kComboPickMsg, OnComboPick)
END_MESSAGE_MAP()

int CPropCRTCfgWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropWnd::OnCreate(cs) == -1) return -1;
  FindSample();
  return 0;
}

void CPropCRTCfgWnd::FindSample() {
  // A fallback for a page that was given no record: 269 is the id that the dialog gives its
  // sample.
  if (!m_pSample) m_pSample = FindCtrl(269);
}

// Looks the chart up afresh on each call instead of keeping a pointer, so a page may be built
// before the sample exists. SampleCfg and SampleGate pass a null on in the same way.
CChartWnd* CPropCRTCfgWnd::Sample() const {
  return m_pSample ? dynamic_cast<CChartWnd*>(m_pSample->wnd) : nullptr;
}

CCtrlCfg* CPropCRTCfgWnd::SampleCfg() const {
  CChartWnd* sample = Sample();
  return sample ? sample->GetSettings() : nullptr;
}

CGateWnd* CPropCRTCfgWnd::SampleGate() const {
  CChartWnd* sample = Sample();
  return sample ? sample->GetGate() : nullptr;
}

// Callers take false to mean that no value was read; the line page then leaves the sample undrawn.
bool CPropCRTCfgWnd::IntOf(int id, int& out) { return kvp::CommittedInt(*this, id, out); }

bool CPropCRTCfgWnd::ColourOf(int id, DWORD& out) { return kvp::ColourValue(*this, id, out); }

// For a click on 1537 the table row yields the address of m_axisUserX.nshow, IntOf stores the
// box's state there, and Relayout ends in Refresh(1). An id or code without a row goes on to
// CPropWnd.
BOOL CPropCRTCfgWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  for (const CfgHandler& h : kCfgHandlers) {
    if (h.id != id || h.code != code) continue;
    CCtrlCfg* cfg = SampleCfg();
    CGateWnd* gate = SampleGate();
    CCtrlInfo* info = GetCtrlWnd(id);
    // The notification still counts as handled when the sample or the control is missing, so it is
    // not passed to the base class.
    if (!cfg || !gate || !info || !info->val) return TRUE;
    if (h.conv == Conv::Colour) {
      ColourOf(id, *h.colourField(*cfg));
    } else if (h.conv == Conv::Int) {
      IntOf(id, *h.intField(*cfg));
    } else {
      // The control has to take over what its window shows before GetValue is asked, or the
      // previous value would be stored. A value of 15 becomes the ratio 0.15.
      info->val->Commit();
      *h.ratioField(*cfg) = info->val->GetValue() / 100.0;
    }
    RedrawSample(*gate, h.redraw);
    return TRUE;
  }
  return CPropWnd::OnCommand(wParam, lParam);
}

LRESULT CPropCRTCfgWnd::OnComboPick(WPARAM, LPARAM) {
  if (CCtrlInfo* info = GetCtrlWnd(1794))
    OnCommand(MAKEWPARAM(1794, kValueChanged), reinterpret_cast<LPARAM>(info->wnd->m_hWnd));
  return 0;
}

// ---- grid and border lines

BEGIN_MESSAGE_MAP(CPropCRTCfgLineWnd, CPropCRTCfgWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kComboPickMsg, OnComboPick)
END_MESSAGE_MAP()

int CPropCRTCfgLineWnd::OnCreate(LPCREATESTRUCT cs) {
  // Calls CPropWnd directly and repeats the FindSample step of the class in between.
  if (CPropWnd::OnCreate(cs) == -1) return -1;
  FindSample();
  // Selecting a row from code sends no LBN_SELCHANGE, so ShowSelected is called by hand below. It
  // needs a selected row, which is why this comes first.
  if (CCtrlInfo* list = GetCtrlWnd(1801)) static_cast<CListBox*>(list->wnd)->SetCurSel(0);
  ShowSelected();
  return 0;
}

// Each list row carries the address of its _ST_MULTIVAL as item data, and the code is read from
// there, not taken from the row number. The result is -1 without a list, a selection or a record,
// and PenOf answers -1 with null.
int CPropCRTCfgLineWnd::SelectedCode() {
  CCtrlInfo* list = GetCtrlWnd(1801);
  if (!list) return -1;
  auto* box = static_cast<CListBox*>(list->wnd);
  const int row = box->GetCurSel();
  if (row < 0 || row >= box->GetCount()) return -1;
  const auto* entry = reinterpret_cast<const _ST_MULTIVAL*>(box->GetItemData(row));
  return entry ? entry->code : -1;
}

// The cases must match the codes given to the list in AddGridPage. A null result tells callers
// that there is nothing to show or edit.
_ST_PENSTYLE* CPropCRTCfgLineWnd::PenOf(int code) {
  CCtrlCfg* cfg = SampleCfg();
  if (!cfg) return nullptr;
  switch (code) {
    case 0: return &cfg->m_penGridH;
    case 1: return &cfg->m_penGridV;
    case 2: return &cfg->m_penBorder;
    case 3: return &cfg->m_penTimeBorder;
    default: return nullptr;
  }
}

// Uses the same codes as PenOf. The codes 4 to 7 of the order page have no flag here and give
// null.
int* CPropCRTCfgLineWnd::ShowOf(int code) {
  CCtrlCfg* cfg = SampleCfg();
  if (!cfg) return nullptr;
  switch (code) {
    case 0: return &cfg->m_bHGridShow;
    case 1: return &cfg->m_bVGridShow;
    case 2: return &cfg->m_bShowBorder;
    case 3: return &cfg->m_bTMDayBL;
    default: return nullptr;
  }
}

void CPropCRTCfgLineWnd::ShowSelected() {
  const int code = SelectedCode();
  _ST_PENSTYLE* pen = PenOf(code);
  if (!pen) return;
  // Controls that the page does not have are skipped, which lets the order page use this method
  // with just its colour control.
  auto show = [this](int id, double value) {
    if (CCtrlInfo* info = GetCtrlWnd(id)) info->val->SetValue(value);
  };
  if (int* flag = ShowOf(code)) show(1802, *flag);
  show(1803, pen->style);
  show(1804, static_cast<double>(pen->clr));
  show(1805, pen->weight);
}

// Choosing row 1 (code 1) loads the vertical grid's values into the controls; a new weight in 1805
// is then written to m_penGridV.weight. Notifications outside the list and 1802 to 1805 go
// straight to CPropWnd, past the table of single settings.
BOOL CPropCRTCfgLineWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == 1801) {
    if (code == LBN_SELCHANGE) ShowSelected();
    return TRUE;
  }
  const bool click = id == 1802 && code == kClicked;
  const bool change = id >= 1803 && id <= 1805 && code == kValueChanged;
  if (!click && !change) return CPropWnd::OnCommand(wParam, lParam);
  const int line = SelectedCode();
  _ST_PENSTYLE* pen = PenOf(line);
  CGateWnd* gate = SampleGate();
  if (!pen || !gate) return TRUE;
  bool written = false;
  switch (id) {
    case 1802:
      if (int* flag = ShowOf(line)) written = IntOf(id, *flag);
      break;
    case 1803: written = IntOf(id, pen->style); break;
    case 1804: written = ColourOf(id, pen->clr); break;
    case 1805: written = IntOf(id, pen->weight); break;
    default: break;
  }
  // The sample is repainted when a value was really stored; a failed read or a line without a flag
  // leaves it alone.
  if (written) gate->Refresh(0);
  return TRUE;
}

// ---- order and position lines

BEGIN_MESSAGE_MAP(CPropCRTOepLineWnd, CPropCRTCfgLineWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CPropCRTOepLineWnd::OnCreate(LPCREATESTRUCT cs) {
  // The line page's OnCreate runs first, since it finds the sample that SampleGate needs and
  // selects the first line.
  if (CPropCRTCfgLineWnd::OnCreate(cs) == -1) return -1;
  CGateWnd* gate = SampleGate();
  // A missing gate is no failure: returning -1 would make the window's creation fail, whereas the
  // page can do without the two states.
  if (!gate) return 0;
  // Box 1806 stands for 1 and box 1807 for 2, the same pairing as in OnCommand. The second
  // argument 0 asks for the state and 1 sets it; if asking fails, the box keeps the 0 it was built
  // with.
  for (int which : {1, 2}) {
    int shown = 0;
    CCtrlInfo* box = GetCtrlWnd(which == 1 ? 1806 : 1807);
    if (box && gate->ShowTradeData(which, 0, &shown)) box->val->SetValue(shown);
  }
  return 0;
}

// Answers the order page's codes 4 to 7 alone. Each line has an array of pens, and this page edits
// its first element.
_ST_PENSTYLE* CPropCRTOepLineWnd::PenOf(int code) {
  CCtrlCfg* cfg = SampleCfg();
  if (!cfg) return nullptr;
  switch (code) {
    case 4: return &cfg->m_penOrderLeft[0];
    case 5: return &cfg->m_penOrderRight[0];
    case 6: return &cfg->m_penPositLeft[0];
    case 7: return &cfg->m_penPositRight[0];
    default: return nullptr;
  }
}

BOOL CPropCRTOepLineWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id != 1806 && id != 1807) || code != kClicked) return CPropCRTCfgLineWnd::OnCommand(wParam, lParam);
  CGateWnd* gate = SampleGate();
  CChartWnd* sample = Sample();
  int shown = 0;
  // The state is read from the box before anything is changed, so a failed read leaves both the
  // gate and the sample as they were.
  if (!gate || !sample || !IntOf(id, shown)) return TRUE;
  const int which = id == 1806 ? 1 : 2;
  // The gate is told first, then the sample is asked to show or hide the same data.
  gate->ShowTradeData(which, 1, &shown);
  sample->ShowOepData(which, shown);
  return TRUE;
}
