#include "CtrlCfg.h"
#include "GateWnd.h"
#include "KVPPrice.h"
#include "KVPSample.h"
#include "PageValues.h"
#include "PriceBar.h"

IMPLEMENT_DYNAMIC(CPropPComWnd, CPropPosWnd)
IMPLEMENT_DYNAMIC(CPropPriceWnd, CPropPComWnd)

namespace {

constexpr int kSampleId = 2304;
constexpr int kChange = 1, kClick = BN_CLICKED;

// One price style control: its notification, the field of the bar style
// or of the line pen it writes, and whether the value is a colour.
struct PriceField {
  int id;
  int code;
  bool colour;
  void* (*field)(CPropPrice&);
};

#define PRICE_FIELD(id, code, colour, expr) {id, code, colour, [](CPropPrice& p) -> void* { return &(expr); }}
const PriceField kPriceFields[] = {
    PRICE_FIELD(2341, kChange, true, p.m_stBar.clrUL),   PRICE_FIELD(2306, kChange, true, p.m_stBar.clrUBG),
    PRICE_FIELD(2342, kChange, true, p.m_stBar.clrDL),   PRICE_FIELD(2307, kChange, true, p.m_stBar.clrDBG),
    PRICE_FIELD(2308, kClick, false, p.m_stBar.useUBG),  PRICE_FIELD(2309, kClick, false, p.m_stBar.useDBG),
    PRICE_FIELD(2339, kChange, false, p.m_stBar.pstyle), PRICE_FIELD(2340, kChange, false, p.m_stBar.pweight),
    PRICE_FIELD(2312, kChange, false, p.m_stPen.style),  PRICE_FIELD(2313, kChange, true, p.m_stPen.clr),
    PRICE_FIELD(2314, kChange, false, p.m_stPen.weight),
};
#undef PRICE_FIELD

}  // namespace

// ---- the common page

BEGIN_MESSAGE_MAP(CPropPComWnd, CPropPosWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CPropPComWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropPosWnd::OnCreate(cs) == -1) return -1;
  if (!m_pSample) m_pSample = FindCtrl(kSampleId);
  return 0;
}

CChartWnd* CPropPComWnd::Sample() const { return m_pSample ? dynamic_cast<CChartWnd*>(m_pSample->wnd) : nullptr; }

CGateWnd* CPropPComWnd::SampleGate() const {
  CChartWnd* sample = Sample();
  return sample ? sample->GetGate() : nullptr;
}

CDrawObj* CPropPComWnd::Preview() const {
  CChartWnd* sample = Sample();
  return sample && sample->GetGate() ? sample->GetPreviewed() : nullptr;
}

BOOL CPropPComWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const bool click = HIWORD(wParam) == kClick;
  const bool mine = click && (id == 2310 || id == 2311 || (id >= 2336 && id <= 2338));
  if (!mine) return CPropPosWnd::OnCommand(wParam, lParam);
  CDrawObj* preview = Preview();
  CGateWnd* gate = SampleGate();
  if (!preview || !gate || !GetCtrlWnd(id)) return TRUE;
  if (id == 2310 || id == 2311) {
    int* flag = id == 2310 ? preview->GetUseLogFlag() : preview->GetUseRevFlag();
    if (flag && kvp::CommittedInt(*this, id, *flag)) gate->Refresh(id == 2310 ? 0 : 1);
    return TRUE;
  }
  _ST_MINMAX_VAL* scale = preview->GetUserMMVal();
  if (!scale) return TRUE;
  for (int other = 2336; other <= 2338; ++other)
    if (CCtrlInfo* info = GetCtrlWnd(other); info && info->val && info->wnd && info->wnd->m_hWnd)
      info->val->SetValue(other == id ? 1 : 0);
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
    if (f.id != id || f.code != code) continue;
    CDrawObj* preview = Preview();
    CGateWnd* gate = SampleGate();
    auto* prop = preview ? dynamic_cast<CPropPrice*>(preview->GetPropObj()) : nullptr;
    if (!prop || !gate) return TRUE;
    void* field = f.field(*prop);
    const bool written = f.colour ? kvp::ColourValue(*this, id, *static_cast<DWORD*>(field))
                                  : kvp::CommittedInt(*this, id, *static_cast<int*>(field));
    if (written) gate->Refresh(0);
    return TRUE;
  }
  return CPropPComWnd::OnCommand(wParam, lParam);
}
