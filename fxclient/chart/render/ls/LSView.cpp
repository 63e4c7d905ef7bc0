/*
 * Gathers what a line study needs for drawing from one draw parameter record, and turns its points
 * into pixels. The constructor resolves study and axes and saves the DC state; the destructor puts
 * that state back. Point mapping runs from stored point to data index, then through X and Y, which
 * both read `rect`. Colours and widths come from the study's styles, adjusted for selection and
 * hover.
 */
#include "LSView.h"

#include "CtrlCfg.h"
#include "GateWnd.h"
#include "PriceBar.h"

namespace kvcls {

LsView::LsView(_ST_DRAW_PARAM* p) : param(p) {
  if (!p || !p->pDC || !p->pRect) return;
  study = dynamic_cast<CDOLS*>(p->pObj);
  if (!study) return;
  dc = p->pDC;
  ax = dynamic_cast<CAxisUnitX*>(p->pAxisX);
  // An axis in the record wins; the study's own value axis is the fallback.
  ay = dynamic_cast<CAxisUnitY*>(p->pAxisY ? p->pAxisY : study->GetAxisY());
  if (!ax || !ay) return;
  price = study->PriceOf(p);
  rect = panel_ = *p->pRect;
  CDrawObj* ref = study->GetDORef();
  log = ref && ref->GetUseLogFlag() ? *ref->GetUseLogFlag() : 0;
  rev = ref && ref->GetUseRevFlag() ? *ref->GetUseRevFlag() : 0;
  oldBk_ = dc->SetBkMode(TRANSPARENT);
  oldPen_ = dc->GetCurrentPen();
  oldBrush_ = dc->GetCurrentBrush();
  // Set last, so after an early return the destructor leaves the DC alone and Index refuses every
  // point.
  ok_ = true;
}

LsView::~LsView() {
  if (!ok_) return;
  if (clipped_) {
    // Back to the panel: the control's rectangle cut to the drawing area.
    CRgn clip;
    CRect device = panel_;
    dc->LPtoDP(&device);
    clip.CreateRectRgnIndirect(&device);
    // GDI copies the region, so the local one may be destroyed afterwards.
    dc->SelectClipRgn(&clip);
  }
  if (oldPen_) dc->SelectObject(oldPen_);
  if (oldBrush_) dc->SelectObject(oldBrush_);
  dc->SetBkMode(oldBk_);
}

bool LsView::Index(int i, int& index) const {
  if (!ok_ || i < 0 || i >= study->GetDataSize()) return false;
  return study->PointIndex(param, study->Points()[static_cast<size_t>(i)], index);
}

int LsView::X(int index) const {
  int l = 0, r = 0;
  const int screen = EC_GetDataZScr(index, param->nIdxOffset, study->GetExtraDiff(), 1);
  return ax->GetIndex2Pixel(param->pWnd, param->nStart, rect.left, screen, l, r);
}

int LsView::Y(double v) const {
  return ay->GetData2PixelEx(param->pWnd, rect, ay->m_dDrawMin, v, rect.Height(), log, rev) + param->nOffsetY;
}

double LsView::Price(int y) const { return ay->GetPos2Data(param, CPoint(0, y), study->GetDORef()); }

bool LsView::Map(int i, CPoint& out) const {
  int index = 0;
  if (!Index(i, index)) return false;
  out = CPoint(X(index), Y(study->Points()[static_cast<size_t>(i)].value));
  return true;
}

bool LsView::MapAll(std::vector<CPoint>& out) const {
  out.clear();
  for (int i = 0; i < study->GetDataSize(); ++i) {
    CPoint p;
    // On failure `out` still holds the points mapped so far, so check the result before using it.
    if (!Map(i, p)) return false;
    out.push_back(p);
  }
  return true;
}

DWORD LsView::PenColour() const {
  const _ST_PENSTYLE* ps = study->GetPenStyle();
  DWORD colour = ps ? ps->clr : 0;
  LDUF_GetSelColor(State(), colour);
  return colour;
}

int LsView::PenWidth() const {
  const _ST_PENSTYLE* ps = study->GetPenStyle();
  // Hover adds 2: a weight of 1 draws 3 wide, and a study without a pen style counts as weight 1.
  return (ps ? ps->weight : 1) + (param->bHover && study->IsHover() ? 2 : 0);
}

void LsView::Marks(const std::vector<CPoint>& pts) const {
  if (!Selected() || pts.empty()) return;
  CArray<CPoint, CPoint> marks;
  for (const CPoint& p : pts) marks.Add(p);
  LDUF_DrawSelBox(dc, marks, 3, State());
}

void LsView::ClipToChartArea() {
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!cfg) return;
  CRect area = cfg->GetFCArea();
  area.IntersectRect(&area, &cfg->m_rcCtrl);
  CRgn clip;
  // Clip regions are in device pixels: a hit-test DC draws with its origin
  // at the tested square.
  CRect device = area;
  dc->LPtoDP(&device);
  clip.CreateRectRgnIndirect(&device);
  dc->SelectClipRgn(&clip);
  clipped_ = true;
  // X takes its left edge and Y its height from `rect`, so points mapped before this call may not
  // line up with those mapped after it. `rect` stays in logical units; only the `device` copy was
  // converted.
  rect = area;
}

CFont* LsView::Font() const {
  const _ST_FONTSTYLE* fs = study->GetFontStyle();
  // The study's own font comes first, then the window's system font; null if the window is no
  // CGateWnd.
  if (fs && fs->font) return fs->font;
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  return gate ? gate->GetSysFont() : nullptr;
}

DWORD LsView::TextColour() const {
  const _ST_FONTSTYLE* fs = study->GetFontStyle();
  DWORD colour = fs ? fs->clr : dc->GetTextColor();
  LDUF_GetSelColor(State(), colour);
  return colour;
}

CPoint ExtendPast(CPoint a, CPoint b, const CRect& rect, bool toRight) {
  CPoint offset;
  if (!LDUF_GetExtendPt(a, b, rect, toRight ? 1 : 0, offset)) return toRight ? b : a;
  // The offset counts from b to the right and from a to the left: b (50,40) with offset (60,10)
  // gives (110,50).
  return toRight ? CPoint(b.x + offset.x, b.y + offset.y) : CPoint(a.x + offset.x, a.y + offset.y);
}

}  // namespace kvcls
