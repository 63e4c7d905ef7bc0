// The plot kinds: lines, histograms and circles, simple bars and bands,
// Kagi, point and figure, three-line break, the price-volume curve,
// volume at price, the plot base line, and a series' base lines.
#include <algorithm>
#include <cmath>
#include <string>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "NonTime.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "SaveText.h"
#include "SFService.h"
#include "Series.h"
#include "platform/mfc/dc.h"

namespace {

// A null pointer counts as the flag being off.
int FlagValue(int* flag) { return flag ? *flag : 0; }

// What every plot kind needs: the axes, the value mapping and the
// positions of the records.
struct PlotView {
  _ST_DRAW_PARAM* p = nullptr;
  CDrawObj* obj = nullptr;
  CAxisUnitX* x = nullptr;
  CAxisUnitY* y = nullptr;
  // The log and reverse flags come from the object, not the axis; `extra` shifts between positions
  // and record indices.
  int log = 0, rev = 0, extra = 0, size = 0;

  // On false the view must not be used: a part is missing or there are no records. The object's
  // own y axis stands in when the param has none. Callers pass needX false when they don't place
  // records by position; `x` may then be null, so X() is off limits to them.
  bool Open(_ST_DRAW_PARAM* param, bool needX = true) {
    p = param;
    if (!p || !p->pDC || !p->pRect || !p->pObj) return false;
    obj = p->pObj;
    x = dynamic_cast<CAxisUnitX*>(p->pAxisX);
    y = dynamic_cast<CAxisUnitY*>(p->pAxisY ? p->pAxisY : obj->GetAxisY());
    if (!y || (needX && !x)) return false;
    log = FlagValue(obj->GetUseLogFlag());
    rev = FlagValue(obj->GetUseRevFlag());
    extra = obj->GetExtraDiff();
    size = obj->GetDataSize();
    return size > 0;
  }
  // DataIndex and PosOf are the two directions of one conversion, picked by the last argument.
  int DataIndex(int pos) const { return EC_GetDataZScr(pos, p->nIdxOffset, extra, 0); }
  int PosOf(int index) const { return EC_GetDataZScr(index, p->nIdxOffset, extra, 1); }
  // Returns the x to draw at; `l` and `r` receive the left and right edges of the position's slot.
  int X(int pos, int& l, int& r) const { return x->GetIndex2Pixel(p->pWnd, p->nStart, p->pRect->left, pos, l, r); }
  int X(int pos) const {
    int l = 0, r = 0;
    return X(pos, l, r);
  }
  int Y(double v) const {
    return y->GetData2PixelEx(p->pWnd, *p->pRect, y->m_dDrawMin, v, p->pRect->Height(), log, rev) + p->nOffsetY;
  }
  // The visible positions with a data index inside the records.
  template <class Visit>
  void Walk(int records, Visit visit) const {
    // The range is half open: with nStart 10 and nCount 5, positions 10 to 14 are looked at.
    // Position 15 is where callers look for the record that carries a shape past the right edge.
    for (int pos = p->nStart; pos < p->nStart + p->nCount; ++pos) {
      const int d = DataIndex(pos);
      if (d < 0 || d >= size) continue;
      if (d >= records) break;
      visit(pos, d);
    }
  }
  // The last valid record before the view (the object's own rule of
  // validity); none when the view starts at or before the first record or
  // past the records.
  bool ValidBefore(int& at) const {
    const int d0 = DataIndex(p->nStart);
    return d0 > 0 && d0 < size && obj->FindValidIdx(at, d0, 0);
  }
  // The colour is taken by value, so the selection tint changes a copy and the style keeps its own
  // colour.
  DWORD Sel(DWORD colour) const {
    LDUF_GetSelColor(obj->GetSelStatus(), colour);
    return colour;
  }
};

// An object without a flag style is drawn. `ignore` hides it outright, while `show` counts only if
// showValid is set: with both showValid and show at 0 the object is still drawn.
bool Hidden(CDrawObj* obj) {
  const _ST_FLAGSTYLE* flag = obj->GetFlagStyle();
  return flag && (flag->ignore || (flag->showValid && !flag->show));
}

// Restores the DC's background mode on every path.
struct Transparent {
  CDC* dc;
  int old;
  explicit Transparent(CDC* d) : dc(d), old(d->SetBkMode(TRANSPARENT)) {}
  ~Transparent() { dc->SetBkMode(old); }
};

// Selects a pen, a brush or both for a scope and puts the old ones back at its end. Declare it
// after the pen and brush it selects: locals are destroyed in reverse order, so they are out of
// the DC before they are deleted.
struct Selected {
  CDC* dc;
  CPen* oldPen = nullptr;
  CBrush* oldBrush = nullptr;
  Selected(CDC* d, CPen* pen, CBrush* brush = nullptr) : dc(d) {
    if (pen) oldPen = dc->SelectObject(pen);
    if (brush) oldBrush = dc->SelectObject(brush);
  }
  ~Selected() {
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
  }
};

CFont* SysFont(_ST_DRAW_PARAM* p) {
  CGateWnd* gate = GateOf(p->pWnd);
  return gate ? gate->GetSysFont() : nullptr;
}

// In percent; an object without a fill style is opaque.
double Opacity(CDrawObj* obj) {
  const _ST_FILLSTYLE* fill = obj->GetFillStyle();
  return fill ? fill->alpha : 100.0;
}

// ---- plot line

void PlotLineAsLine(const PlotView& v, CDOPlotLine* line, DWORD colour, int weight) {
  CDC* dc = v.p->pDC;
  CPen pen(PS_SOLID, weight + (v.p->bHover && v.obj->IsHover() ? 2 : 0), colour);
  Selected keep(dc, &pen);
  CFont* font = SysFont(v.p);
  // Each unbroken run of points is one polyline.
  CArray<CPoint, CPoint> run;
  // Draws the run collected so far and empties it. A run of one point has no segment and leaves
  // nothing on the chart.
  auto flush = [&]() {
    if (run.GetSize() > 1) dc->Polyline(run.GetData(), static_cast<int>(run.GetSize()));
    run.RemoveAll();
  };
  int at = 0;
  // Starting from the last valid record before the view lets the line enter from the left edge
  // instead of beginning at the first visible point.
  if (v.ValidBefore(at)) run.Add(CPoint(v.X(v.PosOf(at)), v.Y(line->m_arrData[at].dValue)));
  v.Walk(line->GetDataSize(), [&](int pos, int d) {
    const _ST_DODPL& e = line->m_arrData[d];
    // Neither bit set breaks the line, while bit 2 only skips the record, even if bit 1 is set
    // too. Flags 1, 1, 2, 1 give one line through the first, second and fourth points; 1, 1, 0, 1
    // end it at the second.
    if (!(e.nFlag & 3)) {
      flush();
      return;
    }
    if (e.nFlag & 2) return;  // stepped over: the line goes on past it
    const CPoint pt(v.X(pos), v.Y(e.dValue));
    run.Add(pt);
    if (!e.strText.empty()) {
      // The line so far is drawn before the text; the point is then added again, so the next run
      // starts where this one stopped and no gap appears.
      flush();
      LDUF_DrawExtra(dc, *v.p->pRect, font, pt, e.strText, colour, e.nWord);
      run.Add(pt);
    }
  });
  const int dEnd = v.DataIndex(v.p->nStart + v.p->nCount);
  // Carries the line on past the right edge to the next valid record. An empty run means that the
  // last record in view broke the line, so there is nothing to carry on.
  if (!run.IsEmpty() && dEnd >= 0 && dEnd < v.size && line->FindValidIdx(at, dEnd - 1, 1))
    run.Add(CPoint(v.X(v.PosOf(at)), v.Y(line->m_arrData[at].dValue)));
  flush();
}

// Draws each record by itself, as a bar between its value and the zero level or, with `circles`
// set, as a circle at its value. No run is kept, so only bit 1 of the flag matters here.
void PlotLineAsShapes(const PlotView& v, CDOPlotLine* line, DWORD colour, int circles) {
  CDC* dc = v.p->pDC;
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  Selected keep(dc, &pen, &brush);
  CFont* font = SysFont(v.p);
  const double percent = Opacity(v.obj);
  const int zero = v.Y(0);
  v.Walk(line->GetDataSize(), [&](int pos, int d) {
    const _ST_DODPL& e = line->m_arrData[d];
    if (!(e.nFlag & 1)) return;
    int l = 0, r = 0;
    const int cx = v.X(pos, l, r);
    const int y = v.Y(e.dValue);
    if (circles) {
      if (!e.strText.empty()) LDUF_DrawExtra(dc, *v.p->pRect, font, CPoint(cx, y), e.strText, colour, e.nWord);
      // The radius is taken from the slot, so circles grow with the bar spacing. With l 10, cx 13
      // and r 17 the radius is 3, and the box is 7 wide and, from y - 3 to y + 4, 7 high.
      const int radius = cx - l;
      alphadraw::DrawEllipse(dc, *v.p->pRect, CRect(l, y - radius, r, y + radius + 1), v.p->bHitTest, 1, percent);
      return;
    }
    // A slot of one pixel or less has no room for a rectangle, so a plain line stands in.
    if (r - l <= 1) {
      dc->MoveTo(cx, y);
      dc->LineTo(cx, zero);
    } else {
      // Values below zero, or a reversed axis, put y under the zero level; min and max keep the
      // top above the bottom. The added pixel keeps a value at zero from giving an empty box.
      alphadraw::DrawRect(dc, *v.p->pRect, CRect(l, std::min(y, zero), r, std::max(y, zero) + 1), v.p->bHitTest, 1,
                          percent);
    }
    if (!e.strText.empty()) LDUF_DrawExtra(dc, *v.p->pRect, font, CPoint(cx, y), e.strText, colour, e.nWord);
  });
}

// ---- simple bar

DWORD BarColour(const PlotView& v, const _ST_SINGLESTYLE& s, const _ST_DODSB& r) {
  // The second value below the first takes clrSBUp: 5 and 3 give clrSBUp, 3 and 5 clrSBDn. Equal
  // values also take clrSBDn.
  return v.Sel(r.dValue2 < r.dValue1 ? s.clrSBUp : s.clrSBDn);
}

// Fills the area between the two values of successive records. Points collect in `upper` (first
// values) and `lower` (second values), whichever lies higher, until the two change order; that
// stretch is then filled in its colour and a new one begins at the crossing.
void SimpleBand(const PlotView& v, CDOSimpleBar* sb, const _ST_SINGLESTYLE& s) {
  CDC* dc = v.p->pDC;
  CArray<CPoint, CPoint> upper, lower;
  DWORD colour = 0;
  // False means that the next record opens a new stretch, so prev1, prev2 and lastBelow are not
  // read for it.
  bool have = false;
  int lastBelow = -1;  // 1: the second value below the first
  CPoint prev1, prev2;
  auto fill = [&]() {
    if (upper.IsEmpty()) return;
    CBrush brush(colour);
    CArray<CPoint, CPoint> reversed;
    // The second edge is added backwards, so the outline runs out along the first values and back
    // along the second. In forward order the sides would cross.
    for (INT_PTR i = lower.GetUpperBound(); i >= 0; --i) reversed.Add(lower[i]);
    // The band has no outline.
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    LDUF_DrawPolygonEx(dc, upper, reversed, nullptr, &brush, *v.p->pRect, s.alpha, v.p->bHitTest);
    if (oldPen) dc->SelectObject(oldPen);
    upper.RemoveAll();
    lower.RemoveAll();
  };
  auto add = [&](int pos, const _ST_DODSB& r) {
    const CPoint p1(v.X(pos), v.Y(r.dValue1)), p2(v.X(pos), v.Y(r.dValue2));
    const int below = r.dValue2 < r.dValue1 ? 1 : 0;
    if (!have) {
      colour = BarColour(v, s, r);
      have = true;
    } else if (below != lastBelow) {
      // Both stretches share the crossing point, so the colours meet without a gap. If the first
      // value goes from 10 to 4 while the second goes from 6 to 8, the edges meet half way, at 7.
      CPoint cross = p1;
      LDUF_GetCrossPos(cross, prev1, p1, prev2, p2);
      upper.Add(cross);
      lower.Add(cross);
      // Must come before the colour changes, since fill() paints with the current `colour`.
      fill();
      colour = BarColour(v, s, r);
      upper.Add(cross);
      lower.Add(cross);
    }
    upper.Add(p1);
    lower.Add(p2);
    prev1 = p1;
    prev2 = p2;
    lastBelow = below;
  };
  auto restart = [&]() {
    fill();
    have = false;
  };
  int at = 0;
  if (v.ValidBefore(at)) add(v.PosOf(at), sb->m_arrData[at]);
  v.Walk(sb->GetDataSize(), [&](int pos, int d) {
    const _ST_DODSB& r = sb->m_arrData[d];
    // Bit 2 ends the band here, whereas the plot line steps over such a record.
    if (!(r.nFlag & 1) || (r.nFlag & 2)) {
      restart();
      return;
    }
    add(pos, r);
  });
  const int dEnd = v.DataIndex(v.p->nStart + v.p->nCount);
  // `have` is false after a break at the end of the view, and the band is then not carried on past
  // the right edge.
  if (have && dEnd >= 0 && dEnd < v.size && sb->FindValidIdx(at, dEnd - 1, 1)) add(v.PosOf(at), sb->m_arrData[at]);
  // The last stretch has no crossing after it to trigger its fill; with nothing collected this
  // does nothing.
  fill();
}

// ---- Kagi

void KagiVertical(CDC* dc, int x, int from, int to, CPen* pen) {
  Selected keep(dc, pen);
  dc->MoveTo(x, from);
  dc->LineTo(x, to);
}

}  // namespace

void LDGF_DrawPlotLine(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param) || Hidden(v.obj)) return;
  auto* line = dynamic_cast<CDOPlotLine*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  if (!line || !s) return;
  Transparent mode(v.p->pDC);
  const DWORD colour = v.Sel(s->clr);
  // 0 is a line, 1 bars from the zero level, 2 circles; other values draw nothing.
  switch (s->draw) {
    case 0: PlotLineAsLine(v, line, colour, s->weight); break;
    case 1: PlotLineAsShapes(v, line, colour, 0); break;
    case 2: PlotLineAsShapes(v, line, colour, 1); break;
    default: break;
  }
}

void LDGF_DrawSimpleBar(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param) || Hidden(v.obj)) return;
  auto* sb = dynamic_cast<CDOSimpleBar*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  if (!sb || !s) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  // The band joins neighbouring records, so it can't be drawn in the record by record walk below,
  // which handles styles 0 and 1.
  if (s->draw == 2) {
    SimpleBand(v, sb, *s);
    return;
  }
  v.Walk(sb->GetDataSize(), [&](int pos, int d) {
    const _ST_DODSB& r = sb->m_arrData[d];
    if (!(r.nFlag & 1)) return;
    int l = 0, rr = 0;
    const int cx = v.X(pos, l, rr);
    const int y1 = v.Y(r.dValue1), y2 = v.Y(r.dValue2);
    const DWORD colour = BarColour(v, *s, r);
    if (s->draw == 0) {
      CPen pen(PS_SOLID, s->weight, colour);
      Selected keep(dc, &pen);
      dc->MoveTo(cx, std::min(y1, y2));
      // LineTo leaves out its end pixel. The extra one takes in the lower value, and equal values
      // still show: from 40 to 41 draws the pixel at 40.
      dc->LineTo(cx, std::max(y1, y2) + 1);
    } else if (s->draw == 1) {
      CPen pen(PS_SOLID, 1, colour);
      CBrush brush(colour);
      Selected keep(dc, &pen, &brush);
      if (rr - l <= 1) {
        dc->MoveTo(cx, std::min(y1, y2));
        dc->LineTo(cx, std::max(y1, y2) + 1);
      } else {
        alphadraw::DrawRect(dc, *v.p->pRect, CRect(l, std::min(y1, y2), rr, std::max(y1, y2) + 1), v.p->bHitTest, 1,
                            s->alpha);
      }
    }
  });
}

void LDGF_DrawKagi(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param) || Hidden(v.obj)) return;
  auto* kagi = dynamic_cast<CDOKagi*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  if (!kagi || !s) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  CPen white(PS_SOLID, 1, 0xFFFFFF);
  Selected keep(dc, &white);
  CPen thick(PS_SOLID, 3, v.Sel(s->clrSBUp));
  CPen thin(PS_SOLID, 1, v.Sel(s->clrSBDn));
  // A rising segment runs from its bottom to its top, a falling one the
  // other way; the line kind of each end picks the pen, and a turn inside
  // the segment changes the pen at the turn level.
  bool open = false;
  int lastX = 0, lastY = 0;
  bool lastThick = false;
  // Draws one record: first the horizontal shoulder from the previous segment's end, then the
  // vertical. It leaves its own end in lastX, lastY and lastThick for the next call, so records
  // must come in order.
  auto drawOne = [&](int pos, const _ST_DODKAGI& r) {
    const int x = v.X(pos);
    const bool falling = r.nDir != 0;
    const int from = v.Y(falling ? r.dTop : r.dBottom);
    const int to = v.Y(falling ? r.dBottom : r.dTop);
    // The low 16 bits hold the kind at the start, the high bits the kind at the end, and nonzero
    // is thick: 0x00010000 starts thin and ends thick.
    const bool startThick = (r.nKinds & 0xFFFF) != 0;
    const bool endThick = (r.nKinds >> 16) != 0;
    // The first segment drawn has nothing to join. Later shoulders lie at the level where the
    // previous segment ended and keep the pen it ended with.
    if (open) {
      CPen* shoulder = lastThick ? &thick : &thin;
      Selected s2(dc, shoulder);
      dc->MoveTo(lastX, lastY);
      dc->LineTo(x + 1, lastY);
    }
    if (r.nTurn) {
      const int turn = v.Y(r.dTurn);
      KagiVertical(dc, x, from, turn, startThick ? &thick : &thin);
      // One pixel further in the direction of travel, because LineTo omits its end: from 50 up to
      // 20 the call goes to 19, and pixel 20 is drawn.
      KagiVertical(dc, x, turn, to + (to > turn ? 1 : -1), endThick ? &thick : &thin);
    } else {
      KagiVertical(dc, x, from, to + (to > from ? 1 : -1), startThick ? &thick : &thin);
    }
    open = true;
    lastX = x;
    // The true end, without the extra pixel, so the next shoulder sits on the level itself.
    lastY = to;
    lastThick = endThick;
  };
  const int records = kagi->GetDataSize();
  int at = 0;
  // Drawing the record before the view gives the first visible segment its shoulder at the left
  // edge.
  if (v.ValidBefore(at)) drawOne(v.PosOf(at), kagi->m_arrData[at]);
  v.Walk(records, [&](int pos, int d) { drawOne(pos, kagi->m_arrData[d]); });
  const int dEnd = v.DataIndex(v.p->nStart + v.p->nCount);
  // The record just past the view is drawn for its shoulder, which crosses the right edge from the
  // last visible segment.
  if (open && dEnd > 0 && dEnd < records) drawOne(v.PosOf(dEnd), kagi->m_arrData[dEnd]);
}

void LDGF_DrawPnF(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param)) return;
  auto* pnf = dynamic_cast<CDOPnF*>(v.obj);
  if (!pnf) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  v.Walk(pnf->GetDataSize(), [&](int pos, int d) {
    const _ST_DODPNF& column = pnf->m_arrData[d];
    int l = 0, r = 0;
    // Called for the slot's edges only; all boxes of a column share them.
    v.X(pos, l, r);
    // Rising columns are drawn as X, falling ones as O.
    for (const _ST_DODPNF_SUB& box : column.arrBoxes)
      LDUF_DrawOX(dc, CRect(l, v.Y(box.dTop), r, v.Y(box.dBottom)), v.obj, column.nDir > 0);
  });
}

void LDGF_DrawTLB(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param)) return;
  auto* tlb = dynamic_cast<CDOTLB*>(v.obj);
  if (!tlb) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  v.Walk(tlb->GetDataSize(), [&](int pos, int d) {
    const _ST_DODTLB& line = tlb->m_arrData[d];
    int l = 0, r = 0;
    const int x = v.X(pos, l, r);
    const int ya = v.Y(line.dTop), yb = v.Y(line.dBottom);
    // Both rectangles span the same ya to yb: the first is the zero-width centre line, the second
    // the body across the slot, so no wick shows beyond the body.
    LDUF_DrawFlatBar(dc, CRect(x, ya, x, yb), CRect(l, ya, r, yb), v.obj, line.nDir);
  });
}

// Plots average close against average volume, joining the records in stored order. The x axis
// carries volume instead of bar positions, so the visible range plays no part and all records are
// drawn.
void LDGF_DrawRevC(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param, false)) return;
  auto* revc = dynamic_cast<CDORevC*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  CAxisUnit* xAxis = v.p->pAxisX;
  if (!revc || !s || !xAxis) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  const DWORD colour = v.Sel(s->clr);
  CPen pen(s->style, s->weight, colour);
  Selected keep(dc, &pen);
  CArray<CPoint, CPoint> points;
  const CRect& rc = *v.p->pRect;
  for (const _ST_DODREVCYCLE& r : revc->m_arrData)
    points.Add(CPoint(xAxis->GetData2Pixel(v.p->pWnd, rc.left, xAxis->m_dDrawMin, r.dVolumeAvg, rc.Width()),
                      v.Y(r.dCloseAvg)));
  if (points.IsEmpty()) return;
  dc->Polyline(points.GetData(), static_cast<int>(points.GetSize()));
  CFont* font = SysFont(v.p);
  // Without a system font the labels use the font already in the DC.
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const COLORREF oldColour = dc->SetTextColor(colour);
  auto label = [&](CPoint pt, const char* id, const char* fallback) {
    std::string text = fallback;
    SF_GetMsg(id, text);
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    // The box hangs to the lower right of the point, with a pixel to spare around the text: a 30
    // by 12 text at 100, 50 gets 99, 49 to 131, 63.
    CRect box(pt.x - 1, pt.y - 1, pt.x + size.cx + 1, pt.y + size.cy + 1);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  label(points[0], "D-20004", "Start");
  label(points[points.GetUpperBound()], "D-20005", "End");
  dc->SetTextColor(oldColour);
  if (oldFont) dc->SelectObject(oldFont);
}

// Draws one horizontal bar per price bin, ending at the right edge and as long as the bin's
// volume, split into the pieces of arrSub. Prices go through the y axis and volumes through the x
// axis.
void LDGF_DrawSideBar(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param, false) || Hidden(v.obj)) return;
  auto* av = dynamic_cast<CDOAccumVol*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  CAxisUnit* xAxis = v.p->pAxisX;
  if (!av || !s || !xAxis || av->m_arrData.IsEmpty()) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  const CRect& rc = *v.p->pRect;
  // Half of 80 percent of the first bin's height, used for all bars: a bin from 100 to 110 gives
  // 4, so the bar covers 8 of its 10.
  double half = (av->m_arrData[0].dHigh - av->m_arrData[0].dLow) * 0.8 * 0.5;
  if (v.log && v.y->m_bLog) {
    half = 0;
    bool first = true;
    for (const _ST_DODACCUMVOL& b : av->m_arrData) {
      // On a log axis equal bins differ in height, so the smallest is kept. With no shift, 10 to
      // 20 measures 0.301 and 20 to 30 only 0.176, which makes `half` about 0.07.
      const double h = (std::log10(b.dHigh + v.y->m_dLogShift) - std::log10(b.dLow + v.y->m_dLogShift)) * 0.4;
      if (first || h < half) half = h;
      first = false;
    }
  }
  // At least one pixel, so that bars stay visible when the bins are squeezed.
  const int halfPx = std::max(1, std::abs(v.Y(v.y->m_dDrawMin) - v.Y(v.y->m_dDrawMin + half)));
  const int width = s->draw == 0 ? 1 : 2 * s->weight - 1;
  auto length = [&](double amount) {
    return xAxis->GetData2Pixel(v.p->pWnd, rc.Width(), 0, amount, 0);
  };
  for (const _ST_DODACCUMVOL& b : av->m_arrData) {
    const int y = v.Y((b.dLow + b.dHigh) / 2);
    int start = rc.right - length(b.dVolume);
    const INT_PTR n = b.arrSub.GetSize();
    // A bin without pieces still goes round once and is drawn as a single bar.
    for (INT_PTR i = 0; i < std::max<INT_PTR>(n, 1); ++i) {
      const bool last = i + 1 >= n;
      // Four colours in turn: pieces 0 to 3 take indices 86 down to 83, and piece 4 is back at 86.
      const DWORD colour = v.Sel(SF_GetIndexColor(86 - static_cast<int>(i % 4)));
      // The last piece runs to the edge whatever its own length, which absorbs rounding. With the
      // edge at 500 and a bar 60 long, pieces of 25 and 35 cover 440 to 465 and 465 to 501.
      const int end = last ? rc.right + 1 : start + length(n ? b.arrSub[i].dValue3 : 0);
      if (end == start && !last) continue;
      CPen pen(PS_SOLID, width, colour);
      CBrush solid(colour);
      Selected keep(dc, &pen, s->draw == 1 ? &solid : nullptr);
      // Only style 1 is filled; the stock brush leaves the inside of the others empty.
      CGdiObject* oldBrush = s->draw == 1 ? nullptr : dc->SelectStockObject(NULL_BRUSH);
      if (s->draw == 2) {
        dc->MoveTo(start, y);
        dc->LineTo(end, y);
      } else {
        alphadraw::DrawRect(dc, rc, CRect(start, y - halfPx, end, y + halfPx + 1), v.p->bHitTest, 1, s->alpha);
      }
      if (oldBrush) dc->SelectObject(oldBrush);
      start = end;
    }
  }
}

void LDGF_DrawPlotBaseLine(_ST_DRAW_PARAM* param) {
  PlotView v;
  if (!v.Open(param, false) || Hidden(v.obj)) return;
  auto* base = dynamic_cast<CDOPlotBaseLine*>(v.obj);
  const _ST_SINGLESTYLE* s = v.obj->GetSingleSty();
  if (!base || !s) return;
  CDC* dc = v.p->pDC;
  Transparent mode(dc);
  // Styles 1 and 2 fix the width at one pixel; otherwise the style's weight applies.
  CPen pen(PS_SOLID, s->draw == 1 || s->draw == 2 ? 1 : s->weight, v.Sel(s->clr));
  Selected keep(dc, &pen);
  const int y = v.Y(base->m_dBase);
  // Running 100 pixels past both sides puts the line's ends outside the rectangle.
  dc->MoveTo(v.p->pRect->left - 100, y);
  dc->LineTo(v.p->pRect->right + 100, y);
}

void LDGF_DrawNews(_ST_DRAW_PARAM*) {}

// Draws the series' own base lines across the chart. It makes its own checks instead of using
// PlotView, whose Open() refuses an object without records; here only the base lines have to
// exist.
void LDRF_DrawSeries(_ST_DRAW_PARAM* param) {
  if (!param || !param->pDC || !param->pRect) return;
  auto* series = dynamic_cast<CDOSeries*>(param->pObj);
  if (!series || series->m_arrBaseLine.IsEmpty()) return;
  auto* y = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : series->GetAxisY());
  if (!y) return;
  CGateWnd* gate = GateOf(param->pWnd);
  CRect area = *param->pRect;
  if (gate && gate->GetCtrlCfg()) {
    const CRect frame = gate->GetCtrlCfg()->GetFCArea();
    // Only the horizontal extent comes from the frame. Heights below are still mapped within the
    // param's rectangle, so the lines stay on the price scale.
    area.left = frame.left;
    area.right = frame.right;
  }
  CDC* dc = param->pDC;
  Transparent mode(dc);
  const int log = FlagValue(series->GetUseLogFlag()), rev = FlagValue(series->GetUseRevFlag());
  for (const _ST_BASELINE* line : series->m_arrBaseLine) {
    CPen pen(line->style, line->weight, GetColor(line->clr));
    Selected keep(dc, &pen);
    const int py = y->GetData2PixelEx(param->pWnd, *param->pRect, y->m_dDrawMin, line->value,
                                      param->pRect->Height(), log, rev) +
                   param->nOffsetY;
    // Starting one pixel in, with LineTo leaving out its end, keeps a thin line off both edge
    // columns: 0 to 400 covers 1 to 399.
    dc->MoveTo(area.left + 1, py);
    dc->LineTo(area.right, py);
  }
}
