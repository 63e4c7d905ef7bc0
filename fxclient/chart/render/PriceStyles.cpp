// The price styles of the price data object: candlesticks, the close line,
// high-low-close and open-high-low-close bars, day boundary lines and
// average bars, with the previous day's close line and the high and low
// labels.
#include <algorithm>
#include <cfloat>
#include <string>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "NumHelpers.h"
#include "ObjKinds.h"
#include "PriceBar.h"
#include "SFService.h"
#include "platform/mfc/dc.h"

namespace {

// Draws the price object for the visible positions. An entry function opens a PriceView, which
// gathers the axes, the bars and the flags, and draws nothing when that fails. The bar styles
// share DrawBars, which lets WalkBars turn screen positions into data bars and hands each one on
// as pixels. The close line has its own loop, because it must remember across bars whether the
// line is broken. Both end with the decorations, while the day boundaries use only the view and a
// pen.
int FlagOf(int* flag) { return flag ? *flag : 0; }

// What every price style needs: the axes, the bars and the y mapping.
struct PriceView {
  _ST_DRAW_PARAM* p = nullptr;
  CDrawObj* obj = nullptr;
  CAxisUnitX* x = nullptr;
  CAxisUnitY* y = nullptr;
  PriceBars* bars = nullptr;
  // May still be null after a successful Open; AverageFields accepts that.
  _ST_DODPRICE* info = nullptr;
  int log = 0, rev = 0, extra = 0;

  // Has to return true before any other method is called, since those use the pointers unchecked.
  // A missing axis, an axis of the wrong class or an object without bars makes it fail.
  bool Open(_ST_DRAW_PARAM* param) {
    p = param;
    if (!p || !p->pDC || !p->pRect || !p->pObj) return false;
    obj = p->pObj;
    x = dynamic_cast<CAxisUnitX*>(p->pAxisX);
    y = dynamic_cast<CAxisUnitY*>(p->pAxisY ? p->pAxisY : obj->GetAxisY());
    if (!x || !y) return false;
    obj->GetPriceDatas(-1, &bars);
    obj->GetPriceInfo(&info);
    if (!bars) return false;
    log = FlagOf(obj->GetUseLogFlag());
    rev = FlagOf(obj->GetUseRevFlag());
    extra = obj->GetExtraDiff();
    return true;
  }
  int Size() const { return static_cast<int>(bars->GetSize()); }
  // Adds the offset and takes off the extra: with offset 5 and extra 2, position 10 shows bar 13.
  // The labels go the other way with flag 1, 13 + 2 - 5 = 10.
  int DataIndex(int pos) const { return EC_GetDataZScr(pos, p->nIdxOffset, extra, 0); }
  // Null on either side of the array, so callers can pass an index they have not checked.
  const _ST_DODPB* Bar(int d) const { return d >= 0 && d < Size() ? &(*bars)[d] : nullptr; }
  // Returns the bar's x and sets l and r, which DrawBars takes as the left and right edges of the
  // body.
  int X(int pos, int& l, int& r) const { return x->GetIndex2Pixel(p->pWnd, p->nStart, p->pRect->left, pos, l, r); }
  int X(int pos) const {
    int l = 0, r = 0;
    return X(pos, l, r);
  }
  int Y(double v) const {
    return y->GetData2PixelEx(p->pWnd, *p->pRect, y->m_dDrawMin, v, p->pRect->Height(), log, rev) + p->nOffsetY;
  }
  CCtrlCfg* Cfg() const {
    CGateWnd* gate = GateOf(p->pWnd);
    return gate ? gate->GetCtrlCfg() : nullptr;
  }
};

// Which values a bar is drawn from.
struct Fields {
  int open = PRICE_OPEN, high = PRICE_HIGH, low = PRICE_LOW, close = PRICE_CLOSE;
};

// The average values the price information selects.
Fields AverageFields(const _ST_DODPRICE* info) {
  // The second set needs both a nonzero nDualPrice and bits 0 and 2 of nPriceSet clear: a set of 2
  // selects it, 4 or 1 keeps the first.
  const bool first = !info || info->nDualPrice == 0 || (info->nPriceSet & 0x5) != 0;
  const int base = first ? PRICE_AVG_OPEN : PRICE_AVG_OPEN2;
  // Relies on open, high, low and close having consecutive codes in both average sets.
  return {base, base + 1, base + 2, base + 3};
}

// The bars of the visible positions, candles or bars; `bound` the size the
// data index has to stay below.
template <class DrawOne>
void WalkBars(const PriceView& v, int bound, DrawOne drawOne) {
  for (int pos = v.p->nStart; pos < v.p->nStart + v.p->nCount; ++pos) {
    const int d = v.DataIndex(pos);
    // An index outside the bound skips just this position, as a later one may fall inside.
    if (d < 0 || d >= bound) continue;
    const _ST_DODPB* bar = v.Bar(d);
    // The index grows by one per position, so once it is past the array no later bar exists.
    if (!bar) break;
    drawOne(pos, *bar);
  }
}

void PreviousDayLine(const PriceView& v, CCtrlCfg* cfg, int closeCode) {
  if (!cfg || !cfg->m_bLastVal) return;
  auto* price = dynamic_cast<CDOPriceBar*>(v.obj);
  if (!price) return;
  // If the search leaves k at -1, Bar gives null and no line is drawn.
  int k = -1;
  if (!price->FindPreDay(dynamic_cast<CIWnd*>(v.p->pWnd), k, v.p->nDataSize - 1, 15)) return;
  const _ST_DODPB* bar = v.Bar(k);
  if (!bar) return;
  const int y = v.Y(bar->dValue[closeCode]);
  LDUF_DrawLine(v.p->pDC, CPoint(v.p->pRect->left + 1, y), CPoint(v.p->pRect->right, y), v.obj, v.p->bHover);
}

void ldpfDrawHighLowLabels(const PriceView& v, CCtrlCfg* cfg) {
  _ST_SCALEINFO scale;
  ResetScaleInfo(scale);
  v.obj->GetScaleInfo(&scale);
  // A minimum above the maximum is no range to label.
  if (scale.dMin2 > scale.dMax2) return;
  CGateWnd* gate = GateOf(v.p->pWnd);
  CFont* font = gate ? gate->GetSysFont() : nullptr;
  const int direction = v.rev && v.y->GetReverse() ? 1 : 0;
  const int end = v.p->nStart + v.p->nCount;
  // Each label asks its own message: one text for both would name the
  // lowest price as the highest wherever the message file translates it.
  const struct {
    double value;
    int index;
    const char* id;
    const char* caption;
    int upper;
  } labels[] = {{scale.dMax2, scale.nMax2Idx, "D-10116", "Max", 1}, {scale.dMin2, scale.nMin2Idx, "D-10117", "Min", 0}};
  for (const auto& label : labels) {
    // The scale information holds data indexes, so they are turned back into screen positions
    // before the test against the view.
    const int pos = EC_GetDataZScr(label.index, v.p->nIdxOffset, v.extra, 1);
    if (pos < v.p->nStart || pos >= end) continue;
    std::string caption = label.caption;
    // The built-in caption goes in as the initial text of the message.
    SF_GetMsg(label.id, caption);
    const std::string number = Double2String(label.value, v.obj->GetPointVal());
    std::string shown;
    if (!EC_GetCommaStr(number.c_str(), shown)) shown = number;
    LDUF_DrawGuideLine(v.p->pDC, *v.p->pRect, font, CPoint(v.X(pos), v.Y(label.value)), caption + shown,
                       v.obj->GetSelStatus(), direction, label.upper, cfg->m_clrBackground);
  }
}

// The previous-day line and the high and low labels, outside hit tests.
void Decorations(const PriceView& v, bool labels, int closeCode) {
  if (v.p->bHitTest) return;
  CCtrlCfg* cfg = v.Cfg();
  PreviousDayLine(v, cfg, closeCode);
  if (labels && cfg && cfg->m_bPHLShow) ldpfDrawHighLowLabels(v, cfg);
}

// Styles 0, 2, 3 and 10.
void DrawBars(_ST_DRAW_PARAM* param, int type, bool average) {
  PriceView v;
  if (!v.Open(param)) return;
  const int oldMode = v.p->pDC->SetBkMode(TRANSPARENT);
  const Fields f = average ? AverageFields(v.info) : Fields{};
  // Candlesticks are bounded by the object's own data size, the other styles and the average bars
  // by the size in the record.
  const int bound = type == 0 && !average ? v.obj->GetDataSize() : v.p->nDataSize;
  WalkBars(v, bound, [&](int pos, const _ST_DODPB& bar) {
    // Average bars go by bit 0 of their own flag word; the others need the data flag and must not
    // be placeholders.
    if (average ? !(bar.dwAvgFlag & 1) : (!(bar.dwFlag & PB_DATA) || (bar.dwFlag & PB_PLACEHOLDER))) return;
    int l = 0, r = 0;
    const int x = v.X(pos, l, r);
    const double open = bar.dValue[f.open], close = bar.dValue[f.close];
    const CRect wick(x, v.Y(bar.dValue[f.high]), x, v.Y(bar.dValue[f.low]));
    // Top is the close and bottom the open, so on an axis with higher prices further up, a falling
    // bar gives a rectangle with top below bottom.
    const CRect body(l, v.Y(close), r, v.Y(open));
    // An unchanged close counts as up.
    const int up = close >= open ? 1 : 0;
    if (type == 0)
      LDUF_DrawBar(v.p->pDC, wick, body, v.obj, up, v.p->bHitTest);
    else
      LDUF_DrawBarEx(v.p->pDC, wick, body, v.obj, up, v.p->bHitTest, type);
  });
  // Average bars get no high and low labels, and their previous day's line is taken from the
  // average close.
  Decorations(v, !average, f.close);
  v.p->pDC->SetBkMode(oldMode);
}

// Either bit is enough to put a bar on the line.
bool OnLine(const _ST_DODPB& bar) { return (bar.dwFlag & (PB_DATA | 0x8)) != 0; }

}  // namespace

void LDPF_DrawPriceBar(_ST_DRAW_PARAM* param) { DrawBars(param, 0, false); }
void LDPF_DrawPBarHLC(_ST_DRAW_PARAM* param) { DrawBars(param, 2, false); }
void LDPF_DrawPBarOHLC(_ST_DRAW_PARAM* param) { DrawBars(param, 3, false); }
void LDPF_DrawPBarAvg(_ST_DRAW_PARAM* param) { DrawBars(param, 0, true); }

void LDPF_DrawPriceLine(_ST_DRAW_PARAM* param) {
  PriceView v;
  if (!v.Open(param)) return;
  CDC* dc = v.p->pDC;
  const _ST_PENSTYLE* ps = v.obj->GetPenStyle();
  // Leaves before the background mode is changed, so there is nothing to restore.
  if (!ps) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  DWORD colour = ps->clr;
  LDUF_GetSelColor(v.obj->GetSelStatus(), colour);
  CPen pen(ps->style, ps->weight + (v.p->bHover && v.obj->IsHover() ? 2 : 0), colour);
  CPen* oldPen = dc->SelectObject(&pen);
  const int size = v.obj->GetDataSize();
  bool open = false;
  const int d0 = v.DataIndex(v.p->nStart);
  // Starting at the bar before the view lets the line come in from the left edge instead of
  // beginning at the first visible bar.
  if (d0 > 0 && d0 < size) {
    const _ST_DODPB* before = v.Bar(d0 - 1);
    if (before && (OnLine(*before) || (before->dwFlag & PB_PLACEHOLDER))) {
      dc->MoveTo(v.X(v.p->nStart - 1), v.Y(before->dValue[PRICE_CLOSE]));
      open = true;
    }
  }
  for (int pos = v.p->nStart; pos < v.p->nStart + v.p->nCount; ++pos) {
    const int d = v.DataIndex(pos);
    if (d < 0 || d >= v.p->nDataSize) continue;
    const _ST_DODPB* bar = v.Bar(d);
    if (!bar) break;
    if (!OnLine(*bar)) {
      // Breaks the line: the next bar on it starts with MoveTo, so closes at bars 4 and 6 are not
      // joined across an empty bar 5.
      open = false;
      continue;
    }
    const int x = v.X(pos), y = v.Y(bar->dValue[PRICE_CLOSE]);
    if (open) {
      dc->LineTo(x, y);
    } else {
      dc->MoveTo(x, y);
      open = true;
    }
  }
  const int endPos = v.p->nStart + v.p->nCount;
  const _ST_DODPB* after = v.Bar(v.DataIndex(endPos));
  // Carries an unbroken line on to the first position past the view, so it reaches the right edge.
  if (open && after && OnLine(*after)) dc->LineTo(v.X(endPos), v.Y(after->dValue[PRICE_CLOSE]));
  // The pen is a local object and must be out of the DC before it is destroyed.
  dc->SelectObject(oldPen);
  Decorations(v, true, PRICE_CLOSE);
  dc->SetBkMode(oldMode);
}

void LDPF_DrawTMDayBL(_ST_DRAW_PARAM* param) {
  PriceView v;
  if (!v.Open(param)) return;
  CDC* dc = v.p->pDC;
  CCtrlCfg* cfg = v.Cfg();
  const _ST_PENSTYLE border = cfg ? cfg->m_penTimeBorder : _ST_PENSTYLE{4, 1, 0x0000FF};
  CPen pen(border.style, border.weight, border.clr);
  CPen* oldPen = dc->SelectObject(&pen);
  auto dateOf = [](const _ST_DODPB& bar) { return static_cast<int>(bar.dValue[PRICE_DATE]); };
  int previous = -1;
  // With the date of the bar before the view, a day change at the first visible bar is found too.
  if (v.obj->GetDataSize() > 2 && v.p->nStart > 1)
    if (const _ST_DODPB* bar = v.Bar(v.p->nStart - 1)) previous = dateOf(*bar);
  const int end = std::min(v.p->nStart + v.p->nCount, v.p->nDataSize);
  for (int i = std::max(v.p->nStart, 0); i < end; ++i) {
    const _ST_DODPB* bar = v.Bar(i);
    if (!bar) break;
    const int date = dateOf(*bar);
    // Dates 4, 4, 5 give one line, at the third bar. Without an earlier date the first bar only
    // sets the reference.
    if (previous > 0 && date > previous) {
      const int x = v.X(i);
      dc->MoveTo(x, v.p->pRect->top);
      dc->LineTo(x, v.p->pRect->bottom);
    }
    previous = date;
  }
  dc->SelectObject(oldPen);
}
