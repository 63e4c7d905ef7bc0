// The basic line studies: horizontal and vertical lines, trend line,
// rectangle, ellipse, triangle, Andrews's pitchfork, text and symbol.
#include <algorithm>
#include <string>

#include "CtrlCfg.h"
#include "DrawHelpers.h"
#include "GateWnd.h"
#include "LSView.h"
#include "SFService.h"
#include "SaveText.h"

using kvcls::LsView;

namespace {

// Draws the simple line studies and the hover form of the vertical line. A draw function wraps the
// record in an LsView, which maps study points to pixels and supplies the pen, font and selection
// state, and it returns early when a point cannot be mapped. Filled shapes select their pen and
// brush through ShapeTools in an inner block, so the DC has its former objects back before lines
// and marks follow. Triangle and pitchfork also accept a study with some points still to be
// placed; the others need it complete.
CPoint Middle(CPoint a, CPoint b) { return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

// The fill's opacity in percent; 100 without a fill style.
double Opacity(const LsView& v) {
  const _ST_FILLSTYLE* fs = v.study->GetFillStyle();
  return fs ? fs->alpha : 100.0;
}

// A pen of the study's style and a brush of its fill colour (when asked
// and the fill is on) selected into the DC for the view's lifetime.
struct ShapeTools {
  // Takes the DC's current pen and brush first, because the body replaces both.
  ShapeTools(const LsView& v, bool filled) : dc(v.dc), oldPen(v.dc->GetCurrentPen()), oldBrush(v.dc->GetCurrentBrush()) {
    const _ST_PENSTYLE* ps = v.study->GetPenStyle();
    pen.CreatePen(ps ? ps->style : PS_SOLID, v.PenWidth(), v.PenColour());
    v.dc->SelectObject(&pen);
    const _ST_FILLSTYLE* fs = v.study->GetFillStyle();
    if (filled && fs && fs->valid && fs->fill) {
      // Works on a copy, so the selection colour does not get into the study's style.
      DWORD colour = fs->clr;
      LDUF_GetSelColor(v.State(), colour);
      brush.CreateSolidBrush(colour);
      v.dc->SelectObject(&brush);
    } else {
      // The hollow brush also makes the alphadraw functions draw directly instead of blending.
      v.dc->SelectStockObject(NULL_BRUSH);
    }
  }
  // Runs before the pen and brush members are destroyed, so neither is still selected when it is
  // deleted.
  ~ShapeTools() {
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
  }
  // A copy would restore the DC a second time.
  ShapeTools(const ShapeTools&) = delete;
  ShapeTools& operator=(const ShapeTools&) = delete;
  CDC* dc;
  CPen* oldPen;
  CBrush* oldBrush;
  CPen pen;
  CBrush brush;
};

}  // namespace

void LDLSF_DrawHorz(_ST_DRAW_PARAM* param) {
  LsView v(param);
  if (!v.Complete()) return;
  const int y = v.Y(v.study->Points()[0].value);
  // The ends lie 100 pixels outside the rectangle, but the mark is centred on the visible part:
  // for edges 50 and 450 the line runs from -50 to 550 with its mark at 250.
  const CPoint a(v.rect.left - 100, y), b(v.rect.right + 100, y);
  v.Line(a, b);
  v.Marks({Middle(CPoint(v.rect.left, y), CPoint(v.rect.right, y))});
}

void LDLSF_DrawVert(_ST_DRAW_PARAM* param) {
  LsView v(param);
  if (!v.Complete()) return;
  int index = 0;
  if (!v.Index(0, index)) return;
  const _ST_FLAGSTYLE* flag = v.study->GetFlagStyle();
  // The clip is set before the line is drawn and before v.rect is read for its ends.
  if (v.study->GlobalField() && flag && flag->globalValid && flag->global) v.ClipToChartArea();
  const int x = v.X(index);
  v.Line(CPoint(x, v.rect.bottom + 100), CPoint(x, v.rect.top - 100));
  v.Marks({CPoint(x, (v.rect.top + v.rect.bottom) / 2)});
}

// Draws without an LsView, so it checks the record itself. The result is 1 on every path, drawn or
// not.
int CDOLS1PVert::DrawOnHover(_ST_DRAW_PARAM* param) {
  if (!param || !param->pDC || !param->pRect || m_arrPoint.empty()) return 1;
  int index = 0;
  if (!PointIndex(param, m_arrPoint[0], index)) return 1;
  CRect area = *param->pRect;
  CDC* dc = param->pDC;
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  // Includes the window and its configuration, which the branch below uses without another check.
  const bool global = GlobalField() && flag && flag->globalValid && flag->global && gate && gate->GetCtrlCfg();
  if (global) {
    area = gate->GetCtrlCfg()->GetFCArea();
    CRgn clip;
    clip.CreateRectRgnIndirect(&area);
    // The DC keeps its own copy of the region, so the local one may go at the end of the block.
    dc->SelectClipRgn(&clip);
  }
  const int x = IndexToX(param, nullptr, index);
  const _ST_PENSTYLE* ps = GetPenStyle();
  DWORD colour = ps->clr;
  LDUF_GetSelColor(GetSelStatus(), colour);
  // Two pixels wider than the style: weight 1 is drawn as 3.
  CPen pen(ps->style, ps->weight + 2, colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x, area.top - 100);
  dc->LineTo(x, area.bottom + 100);
  dc->SelectObject(old);
  if (global) {
    CRgn clip;
    // Sets the clip to the record's rectangle, not to whatever region was selected before the
    // call.
    clip.CreateRectRgnIndirect(param->pRect);
    dc->SelectClipRgn(&clip);
  }
  return 1;
}

void LDLSF_DrawTrendLine(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  CPoint a = p1, b = p2;
  if (const _ST_EXTEND_STYLE* ext = v.study->GetExtendStyle()) {
    // Left and right extension go by screen position, not by the order in which the points were
    // placed. p1 and p2 keep that order for the marks.
    if (a.x > b.x) std::swap(a, b);
    // Fixed copies, because extending to the right changes b before the left extension needs the
    // original pair.
    const CPoint left = a, right = b;
    CPoint offset;
    if (ext->rextValid && ext->rext) {
      if (LDUF_GetExtendPt(left, right, v.rect, 1, offset))
        b = CPoint(right.x + offset.x, right.y + offset.y);
      else
        b.y = v.rect.bottom + 100;
    }
    if (ext->lextValid && ext->lext) {
      if (LDUF_GetExtendPt(left, right, v.rect, 0, offset))
        a = CPoint(left.x + offset.x, left.y + offset.y);
      else
        a.y = v.rect.top - 100;
    }
  }
  v.Line(a, b);
  v.Marks({p1, Middle(p1, p2), p2});
}

namespace {

// The rectangle and the ellipse: the shape through the two points.
template <class Shape>
void DrawBoxShape(_ST_DRAW_PARAM* param, bool outlineWhenSelected, Shape shape) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  CRect box;
  LDUF_CalcRect2Pt(p1, p2, box);
  {
    // The fill is used only in draw status 0. The block ends the tools before the selection line
    // and marks are drawn.
    ShapeTools tools(v, v.study->GetDrawStatus() == 0);
    // Drawn first, so the shape lies over its bounding rectangle.
    if (outlineWhenSelected && v.Selected()) v.dc->Rectangle(&box);
    shape(v, box);
  }
  if (v.Selected()) {
    v.Line(p1, p2);
    v.Marks({p1, Middle(p1, p2), p2});
  }
}

}  // namespace

void LDLSF_DrawRectangle(_ST_DRAW_PARAM* param) {
  DrawBoxShape(param, false, [](const LsView& v, const CRect& box) {
    // A hit test is passed as noAlpha, so the shape is drawn directly without blending.
    alphadraw::DrawRect(v.dc, v.rect, box, v.param->bHitTest, 1, Opacity(v));
  });
}

void LDLSF_DrawEllipse(_ST_DRAW_PARAM* param) {
  DrawBoxShape(param, true, [](const LsView& v, const CRect& box) {
    alphadraw::DrawEllipse(v.dc, v.rect, box, v.param->bHitTest, 1, Opacity(v));
  });
}

void LDLSF_DrawTriangle(_ST_DRAW_PARAM* param) {
  LsView v(param);
  if (!v.Ok() || v.study->GetDataSize() == 0) return;
  std::vector<CPoint> pts;
  if (!v.MapAll(pts)) return;
  // False while points are still being placed; fill and closing edge wait for it.
  const bool all = static_cast<int>(pts.size()) >= v.study->GetLimitCount();
  {
    ShapeTools tools(v, true);
    const _ST_FILLSTYLE* fs = v.study->GetFillStyle();
    if (all && fs && fs->valid && fs->fill && !v.Selected()) {
      CArray<CPoint, CPoint> poly;
      // Takes the first three points, so the limit count has to be at least three.
      for (size_t i = 0; i < 3; ++i) poly.Add(pts[i]);
      alphadraw::DrawTriangle(v.dc, v.rect, v.rect, v.param->bHitTest, 1, Opacity(v), poly);
    }
  }
  if (pts.size() >= 2) {
    for (size_t i = 1; i < pts.size(); ++i) v.Line(pts[i - 1], pts[i]);
    // Two points give one edge; three give two, and this one closes the outline unless the draw
    // status is 1.
    if (all && v.study->GetDrawStatus() != 1) v.Line(pts.back(), pts.front());
  }
  v.Marks(pts);
}

void LDLSF_DrawAndrewsPF(_ST_DRAW_PARAM* param) {
  LsView v(param);
  if (!v.Ok() || v.study->GetDataSize() == 0) return;
  std::vector<CPoint> pts;
  if (!v.MapAll(pts)) return;
  if (static_cast<int>(pts.size()) >= 3) {
    // An origin outside 0 to 2 is moved to the nearest point: 5 becomes 2.
    const int apex = std::clamp(v.study->GetOrigin(), 0, 2);
    std::vector<CPoint> others;
    for (int i = 0; i < 3; ++i)
      if (i != apex) others.push_back(pts[static_cast<size_t>(i)]);
    const CPoint m = Middle(others[0], others[1]);
    CPoint d;
    // A vertical median yields no offset, so only the marks are drawn.
    if (LDUF_GetExtendPt(pts[static_cast<size_t>(apex)], m, v.rect, 1, d)) {
      const CPoint a = pts[static_cast<size_t>(apex)];
      v.Line(a, CPoint(a.x + d.x, a.y + d.y));
      // Sharing the median's offset keeps the outer lines parallel to it. With apex (0,100),
      // others at (100,50) and (100,150) and offset (600,0), the lines run level at y 100, 50 and
      // 150.
      for (const CPoint& o : others) v.Line(o, CPoint(o.x + d.x, o.y + d.y));
    }
  }
  v.Marks(pts);
}

void LDLSF_DrawText(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint at;
  if (!v.Complete() || !v.Map(0, at)) return;
  _ST_DODLS& pt = v.study->Points()[0];
  // The default is stored in the point itself, so painting an empty text changes the study and
  // later paints find it filled.
  if (pt.text.empty()) {
    std::string text = "Input String";
    SF_GetMsg("D-20006", text);
    pt.text = text;
  }
  std::string shown;
  // Tabs are replaced before measuring, so the box fits the text that is drawn.
  for (char c : pt.text) shown += c == '\t' ? std::string(4, ' ') : std::string(1, c);
  const _ST_FLAGSTYLE* flag = v.study->GetFlagStyle();
  auto* text = dynamic_cast<CDOLS1PText*>(v.study);
  // With the anchor flag off, the text sits at its stored pixel position and no longer follows the
  // mapped point.
  if (flag && flag->anchorValid && !flag->anchor && text) at = CPoint(text->m_nAnchorX, text->m_nAnchorY);
  CFont* font = v.Font();
  const CSize size = GetSizeStr(v.dc->GetSafeHdc(), font, shown);
  CRect textRect(at.x, at.y, at.x + size.cx, at.y + size.cy);
  // A 60 by 14 text at (100,40) gets the box (97,37) to (163,57).
  CRect box(textRect.left - 3, textRect.top - 3, textRect.right + 3, textRect.bottom + 3);
  if (v.study->GetDrawStatus() != 1) {
    {
      // A selected text is not filled here and gets a hollow frame over it at the end.
      ShapeTools tools(v, !v.Selected());
      alphadraw::DrawRect(v.dc, v.rect, box, v.param->bHitTest, 1, Opacity(v));
    }
    CFont* oldFont = font ? v.dc->SelectObject(font) : nullptr;
    const COLORREF oldText = v.dc->SetTextColor(v.TextColour());
    v.dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &textRect, 0);
    v.dc->SetTextColor(oldText);
    if (oldFont) v.dc->SelectObject(oldFont);
    if (v.Selected()) {
      ShapeTools tools(v, false);
      v.dc->Rectangle(&box);
    }
  }
}

void LDLSF_DrawSymbol(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint at;
  if (!v.Complete() || !v.Map(0, at)) return;
  auto* symbol = dynamic_cast<CDOLS1PSymbol*>(v.study);
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  const std::string folder =
      gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_strBaseDir + gate->GetCtrlCfg()->m_strImageDir : "";
  const std::string name = symbol ? symbol->m_strSymbol : "0";
  const int* sizeProp = v.study->GetSizeProp();
  const int size = sizeProp ? *sizeProp : 1;
  const std::string image = GetBitmapFile(folder.c_str(), name.c_str(), size, 0);
  const std::string mask = GetBitmapFile(folder.c_str(), name.c_str(), size, 1);
  const DWORD colour = v.PenColour();
  CPen pen(PS_SOLID, 1, colour);
  CPen* oldPen = v.dc->SelectObject(&pen);
  CGdiObject* oldBrush = v.dc->SelectStockObject(NULL_BRUSH);
  CRect box;
  if (!LDUF_DrawBitmap(v.dc, at, image.c_str(), mask.c_str(), colour, 1, box)) {
    // Without a bitmap a 15-pixel square stands in: (100,50) gives (93,43) to (108,58). The label
    // and the selection frame use whichever box results.
    box = CRect(at.x - 7, at.y - 7, at.x + 8, at.y + 8);
    LDUF_DrawSelBox(v.dc, box, colour);
  }
  const std::string& label = v.study->Points()[0].text;
  if (!param->bHitTest && !label.empty()) {
    const _ST_FONTSTYLE* fs = v.study->GetFontStyle();
    DWORD labelColour = colour;
    // A font style brings its own label colour; otherwise the label shares the symbol's.
    if (fs && fs->font) {
      labelColour = fs->clr;
      LDUF_GetSelColor(v.State(), labelColour);
    }
    CFont* font = v.Font();
    const CSize text = GetSizeStr(v.dc->GetSafeHdc(), font, label);
    const int g = GetFontSize(v.dc->GetSafeHdc(), font).cx;
    // Also centres a label wider than the symbol: box 93 to 108 and width 41 give left 93 - 13 =
    // 80.
    const int left = box.left + (box.Width() - text.cx) / 2;
    const _ST_FLAGSTYLE* flag = v.study->GetFlagStyle();
    // Leaves half of g between symbol and label. With g 6, text height 14 and a box from 43 to 58,
    // the label spans 23 to 40 above or 61 to 78 below.
    CRect where = flag && flag->uptextValid && flag->uptext
                      ? CRect(left, box.top - text.cy - g, left + text.cx, box.top - g / 2)
                      : CRect(left, box.bottom + g / 2, left + text.cx, box.bottom + 2 * (g / 2) + text.cy);
    CFont* oldFont = font ? v.dc->SelectObject(font) : nullptr;
    const COLORREF oldText = v.dc->SetTextColor(labelColour);
    v.dc->DrawText(label.c_str(), static_cast<int>(label.size()), &where, 0);
    v.dc->SetTextColor(oldText);
    if (oldFont) v.dc->SelectObject(oldFont);
  }
  if (v.Selected()) {
    v.dc->SelectObject(&pen);
    v.dc->SelectStockObject(NULL_BRUSH);
    v.dc->Rectangle(&box);
  }
  // Last use of the DC, so the local pen is no longer selected when it is destroyed.
  if (oldPen) v.dc->SelectObject(oldPen);
  if (oldBrush) v.dc->SelectObject(oldBrush);
}
