// The base line and the price lines of order and position markers, drawn
// in the late pass across the whole chart unit.
#include "CtrlCfg.h"
#include "GateWnd.h"
#include "LSView.h"
#include "Markers.h"
#include "PriceBar.h"

using kvcls::LsView;

namespace {

bool IsMarkedSelected(int status) { return status == 4 || status == 5; }

// The y of the line's price on the price data's axis, its log and reverse
// flags taken from the price data.
int LevelY(LsView& v, double value) {
  CDrawObj* price = v.price;
  const int log = price && price->GetUseLogFlag() ? *price->GetUseLogFlag() : v.log;
  const int rev = price && price->GetUseRevFlag() ? *price->GetUseRevFlag() : v.rev;
  return v.ay->GetData2PixelEx(v.param->pWnd, v.rect, v.ay->m_dDrawMin, value, v.rect.Height(), log, rev) +
         v.param->nOffsetY;
}

// The order or position line; `pens` the left set when the marker's pen
// set is 1, else `right`.
void DrawLevelLine(_ST_DRAW_PARAM* param, bool order) {
  LsView v(param);
  if (!v.Ok() || v.study->GetDataSize() < 1 || v.study->GetDataSize() < v.study->GetLimitCount()) return;
  auto* orderObj = dynamic_cast<CDOOrderFX1*>(v.study->GetDORef());
  auto* positObj = dynamic_cast<CDOPositFX1*>(v.study->GetDORef());
  if (order && !orderObj) return;
  if (order && param->bHitTest && !orderObj->IsCorrectable()) return;
  CGateWnd* gate = GateOf(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!cfg) return;
  const int penSet = order ? orderObj->m_nPenSet : positObj ? positObj->m_nPenSet : 0;
  const _ST_PENSTYLE& pen = order ? (penSet == 1 ? cfg->m_penOrderLeft[0] : cfg->m_penOrderRight[0])
                                  : (penSet == 1 ? cfg->m_penPositLeft[0] : cfg->m_penPositRight[0]);
  const int state = v.study->GetSelStatus();
  DWORD colour = pen.clr;
  LDUF_GetSelColor(state, colour);
  const int width = pen.weight + (param->bHover && v.study->IsHover() ? 2 : 0);
  // The anchor: the order's bar; off the chart the line hides itself.
  const _ST_DODLS& pt = v.study->Points().front();
  int index = 0;
  if (!v.price || !v.price->ConvertT2I(gate, pt.date, pt.time, pt.seq, index)) {
    v.study->SetShowState(0);
    return;
  }
  const int y = LevelY(v, pt.value);
  if (y < v.rect.top + 1 || y > v.rect.bottom - 1) {
    v.study->SetShowState(0);
    return;
  }
  const int x = v.X(index);
  CPen left(4, width, colour), right(PS_SOLID, width, colour);
  v.dc->SelectObject(&left);
  v.dc->MoveTo(v.rect.left - 100, y);
  v.dc->LineTo(x, y);
  v.dc->SelectObject(&right);
  v.dc->MoveTo(x, y);
  v.dc->LineTo(v.rect.right + 100, y);
  LDUF_DrawUpDnTri(v.dc, CPoint(x, y), colour, 1, 5, 1, 3);
  LDUF_DrawBox(v.dc, CPoint(x, y), colour, 2, state, 2);
  if (IsMarkedSelected(v.study->GetDrawStatus())) {
    CArray<CPoint, CPoint> handles;
    const int w = v.rect.Width();
    for (int q = 1; q <= 3; ++q) handles.Add(CPoint(v.rect.left + q * w / 4, y));
    LDUF_DrawSelBox(v.dc, handles, 3, state);
  }
  v.study->SetShowState(1);
}

}  // namespace

void LDLSF_DrawBaseLine(_ST_DRAW_PARAM* param) {
  LsView v(param);
  if (!v.Ok() || v.study->GetDataSize() < 1 || v.study->GetDataSize() < v.study->GetLimitCount()) return;
  const int y = LevelY(v, v.study->Points().front().value);
  v.Line(CPoint(v.rect.left - 100, y), CPoint(v.rect.right + 100, y));
  if (IsMarkedSelected(v.study->GetDrawStatus())) {
    CArray<CPoint, CPoint> handle;
    handle.Add(CPoint((v.rect.left + v.rect.right) / 2, y));
    LDUF_DrawSelBox(v.dc, handle, 3, v.study->GetDrawStatus());
  }
}

void LDLSF_DrawOrderUnit(_ST_DRAW_PARAM* param) { DrawLevelLine(param, true); }
void LDLSF_DrawPositUnit(_ST_DRAW_PARAM* param) { DrawLevelLine(param, false); }
