/*
 * Edits the look of the sample chart's price or non-time series while the user works on a property
 * page. A control notification reaches the derived page's OnCommand, which looks its id up in a
 * table, finds the previewed object through the common page and writes the control's value
 * straight into a field of that object. The sample's gate is refreshed only when the write reports
 * true. Ids a table does not hold fall through to the common page, which handles the log, reverse
 * and scale choices, and from there to CPropPosWnd.
 */
#include "CtrlCfg.h"
#include "GateWnd.h"
#include "KVPPrice.h"
#include "KVPSample.h"
#include "PageValues.h"
#include "PriceBar.h"
#include "Series.h"

IMPLEMENT_DYNAMIC(CPropPComWnd, CPropPosWnd)
IMPLEMENT_DYNAMIC(CPropPriceWnd, CPropPComWnd)
IMPLEMENT_DYNAMIC(CPropNTSeriesWnd, CPropPComWnd)

namespace {

constexpr int kPreviewSampleId = 2304;
using kvp::kClicked;
using kvp::kValueChanged;

// One price style control: its notification, the field of the bar style
// or of the line pen it writes, and whether the value is a colour.
struct PriceField {
  int id;
  int code;
  bool colour;
  // The address comes back without its type, so the colour flag has to agree with the field:
  // WriteField treats it as a DWORD when the flag is true and as an int when it is false.
  void* (*field)(CPropPrice&);
};

// The lambda captures nothing, which lets it convert to the plain function pointer the table
// stores.
#define PRICE_FIELD(id, code, colour, expr) {id, code, colour, [](CPropPrice& p) -> void* { return &(expr); }}
const PriceField kPriceFields[] = {
    PRICE_FIELD(2341, kValueChanged, true, p.m_stBar.clrUL),   PRICE_FIELD(2306, kValueChanged, true, p.m_stBar.clrUBG),
    PRICE_FIELD(2342, kValueChanged, true, p.m_stBar.clrDL),   PRICE_FIELD(2307, kValueChanged, true, p.m_stBar.clrDBG),
    PRICE_FIELD(2308, kClicked, false, p.m_stBar.useUBG),  PRICE_FIELD(2309, kClicked, false, p.m_stBar.useDBG),
    PRICE_FIELD(2339, kValueChanged, false, p.m_stBar.pstyle), PRICE_FIELD(2340, kValueChanged, false, p.m_stBar.pweight),
    PRICE_FIELD(2312, kValueChanged, false, p.m_stPen.style),  PRICE_FIELD(2313, kValueChanged, true, p.m_stPen.clr),
    PRICE_FIELD(2314, kValueChanged, false, p.m_stPen.weight),
};
#undef PRICE_FIELD

// One style control of the non-time page and the single-style field.
struct SingleField {
  int id;
  bool colour;
  void* (*field)(_ST_SINGLESTYLE&);
};

#define SINGLE_FIELD(id, colour, expr) {id, colour, [](_ST_SINGLESTYLE& s) -> void* { return &(expr); }}
const SingleField kSingleFields[] = {
    SINGLE_FIELD(2312, false, s.style), SINGLE_FIELD(2313, true, s.clr),     SINGLE_FIELD(2314, false, s.weight),
    SINGLE_FIELD(2306, true, s.clrSBUp), SINGLE_FIELD(2307, true, s.clrSBDn),
};
#undef SINGLE_FIELD

// An int or colour control's value into a field.
bool WriteField(CPropWnd& page, int id, bool colour, void* field) {
  return colour ? kvp::ColourValue(page, id, *static_cast<DWORD*>(field))
                : kvp::CommittedInt(page, id, *static_cast<int*>(field));
}

}  // namespace

// ---- the common page

BEGIN_MESSAGE_MAP(CPropPComWnd, CPropPosWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CPropPComWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropPosWnd::OnCreate(cs) == -1) return -1;
  if (!m_pSample) m_pSample = FindCtrl(kPreviewSampleId);
  return 0;
}

int CPropPComWnd::GetCtrlValues(int id, MultiValArray* out) {
  return id == -1 ? CPropPosWnd::GetCtrlValues(id, out) : CPropWnd::GetCtrlValues(id, out);
}

CChartWnd* CPropPComWnd::Sample() const { return m_pSample ? dynamic_cast<CChartWnd*>(m_pSample->wnd) : nullptr; }

CGateWnd* CPropPComWnd::SampleGate() const {
  CChartWnd* sample = Sample();
  return sample ? sample->GetGate() : nullptr;
}

CDrawObj* CPropPComWnd::Preview() const {
  CChartWnd* sample = Sample();
  // A sample whose gate is missing counts as having no preview, so callers get null instead of an
  // object they could not redraw.
  return sample && sample->GetGate() ? sample->GetPreviewed() : nullptr;
}

BOOL CPropPComWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const bool click = HIWORD(wParam) == kClicked;
  const bool mine = click && (id == 2310 || id == 2311 || (id >= 2336 && id <= 2338));
  if (!mine) return CPropPosWnd::OnCommand(wParam, lParam);
  CDrawObj* preview = Preview();
  CGateWnd* gate = SampleGate();
  // TRUE ends the handling here: one of these clicks with nothing to edit is swallowed and does
  // not reach the base page.
  if (!preview || !gate || !GetCtrlWnd(id)) return TRUE;
  if (id == 2310 || id == 2311) {
    int* flag = id == 2310 ? preview->GetUseLogFlag() : preview->GetUseRevFlag();
    if (flag && kvp::CommittedInt(*this, id, *flag)) gate->Refresh(id == 2310 ? 0 : 1);
    return TRUE;
  }
  _ST_MINMAX_VAL* scale = preview->GetUserMMVal();
  if (!scale) return TRUE;
  // The three scale buttons are kept exclusive by hand: the clicked one is set to 1 and the others
  // to 0, skipping those that have no live window.
  for (int other = 2336; other <= 2338; ++other)
    if (CCtrlInfo* info = GetCtrlWnd(other); info && info->val && info->wnd && info->wnd->m_hWnd)
      info->val->SetValue(other == id ? 1 : 0);
  // The ids map in order onto the scale type: 2336 gives -1, 2337 gives 0 and 2338 gives 1.
  scale->userType = id - 2337;
  gate->Refresh(1);
  return TRUE;
}

// ---- the price page

BEGIN_MESSAGE_MAP(CPropPriceWnd, CPropPComWnd)
END_MESSAGE_MAP()

BOOL CPropPriceWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  for (const PriceField& f : kPriceFields) {
    // Both id and code must match. A change notification from 2308, which is listed for clicks,
    // goes on to the common page.
    if (f.id != id || f.code != code) continue;
    CDrawObj* preview = Preview();
    CGateWnd* gate = SampleGate();
    auto* prop = preview ? dynamic_cast<CPropPrice*>(preview->GetPropObj()) : nullptr;
    if (!prop || !gate) return TRUE;
    if (WriteField(*this, id, f.colour, f.field(*prop))) gate->Refresh(0);
    return TRUE;
  }
  return CPropPComWnd::OnCommand(wParam, lParam);
}

// ---- the non-time series page

BEGIN_MESSAGE_MAP(CPropNTSeriesWnd, CPropPComWnd)
END_MESSAGE_MAP()

BOOL CPropNTSeriesWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == kValueChanged)
    for (const SingleField& f : kSingleFields) {
      if (f.id != id) continue;
      auto* series = dynamic_cast<CDOSeries*>(Preview());
      CGateWnd* gate = SampleGate();
      const int kind = Sample() ? Sample()->GetChartKind() : -1;
      // The kind indexes the plot lists, so it is checked against their count first; -1 stands for
      // a missing sample.
      if (!series || !gate || kind < 0 || kind >= CDOSeries::kPlotLists || series->m_arrPlot[kind].IsEmpty())
        return TRUE;
      CDrawObj* plot = series->m_arrPlot[kind][0];
      _ST_SINGLESTYLE* style = plot ? plot->GetSingleSty() : nullptr;
      // The same ids as on the price page land in other fields here: 2306 writes clrSBUp of the
      // first plot's single style instead of clrUBG.
      if (style && WriteField(*this, id, f.colour, f.field(*style))) gate->Refresh(0);
      return TRUE;
    }
  return CPropPComWnd::OnCommand(wParam, lParam);
}
