// The analysis line studies: regression channels, calculators, Fibonacci,
// Gann and speed-resistance figures, Tirone levels, quadrant lines and the
// trend line by angle. Each draws the same shapes for the screen, printing
// and hit tests.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DateHelpers.h"
#include "DrawHelpers.h"
#include "GateWnd.h"
#include "LSView.h"
#include "NumHelpers.h"
#include "PriceBar.h"
#include "SFService.h"

using kvcls::LsView;

namespace {

// The cast cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. The value must fit in an int.
int Trunc(double v) { return static_cast<int>(v); }

// The study pen, the dotted pen and the hollow brush; the DC's pen and
// brush come back when the set goes.
struct LsPens {
  // The DC's current pen and brush are read in the initialiser list, before the body selects new
  // ones, so the destructor has the right objects to put back.
  LsPens(const LsView& v, int dottedWidth = -1) : dc(v.dc), oldPen(v.dc->GetCurrentPen()), oldBrush(v.dc->GetCurrentBrush()) {
    const _ST_PENSTYLE* ps = v.study->GetPenStyle();
    colour = v.PenColour();
    pen.CreatePen(ps ? ps->style : PS_SOLID, v.PenWidth(), colour);
    // GDI draws PS_DOT as dots only at a width of 1 or less. A caller that must have dots passes
    // its own width, and the default of -1 follows the study's width.
    dotted.CreatePen(PS_DOT, dottedWidth > 0 ? dottedWidth : v.PenWidth(), colour);
    dc->SelectObject(&pen);
    // With the hollow brush, Rectangle draws just an outline and leaves the lines and bars under
    // it visible.
    dc->SelectStockObject(NULL_BRUSH);
  }
  ~LsPens() {
    // The old pen goes back before the pen members are destroyed, which happens after this body
    // ends. A pen must not be deleted while it is still selected into a DC.
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
  }
  // A copy would restore the DC a second time, possibly after other objects had been selected.
  LsPens(const LsPens&) = delete;
  LsPens& operator=(const LsPens&) = delete;
  void Solid() { dc->SelectObject(&pen); }
  void Dotted() { dc->SelectObject(&dotted); }
  void Line(CPoint a, CPoint b) {
    dc->MoveTo(a);
    dc->LineTo(b);
  }
  void Line(int x1, int y1, int x2, int y2) { Line(CPoint(x1, y1), CPoint(x2, y2)); }

  CDC* dc;
  CPen* oldPen;
  CBrush* oldBrush;
  CPen pen, dotted;
  DWORD colour = 0;
};

bool ExtendsLeft(const CDOLS* s) {
  const _ST_EXTEND_STYLE* e = s->GetExtendStyle();
  // The flag counts only when its valid mark is set too. A study without an extend style does not
  // extend.
  return e && e->lextValid && e->lext;
}
bool ExtendsRight(const CDOLS* s) {
  const _ST_EXTEND_STYLE* e = s->GetExtendStyle();
  return e && e->rextValid && e->rext;
}

// The price object a price-measuring study is attached to, or null.
CDOPriceBar* PriceRef(const LsView& v) { return dynamic_cast<CDOPriceBar*>(v.study->GetDORef()); }

CPoint Mid(CPoint a, CPoint b) { return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

// The guide line and the three handles of the measuring studies.
void GuideAndHandles(const LsView& v, CPoint a, CPoint b) {
  if (!v.Selected()) return;
  // The points are by-value copies, so any adjustment made here stays out of the caller's
  // geometry.
  LDUF_PointRecalc(a, b);
  v.Line(a, b);
  v.Marks({a, Mid(a, b), b});
}

// A half circle of radius r around p1 on the side of p2.
void HalfCircle(const LsView& v, CPoint p1, CPoint p2, double val1, double val2, int r) {
  // Screen y grows downward, so a smaller p1.y means that p2 lies below p1.
  bool lower = p1.y < p2.y;
  // Two points on one pixel row show no side on the screen, so their values and the axis direction
  // decide.
  if (p1.y == p2.y) {
    const bool upsideDown = v.rev && v.ay->GetReverse();
    lower = upsideDown != (val2 >= val1);
  }
  const CRect box(p1.x - r, p1.y - r, p1.x + r, p1.y + r);
  // GDI arcs run counterclockwise by default. Going from the left end to the right end therefore
  // passes through the bottom, and swapping the two ends gives the top half. The end points only
  // set directions from the centre, so they may lie outside the circle.
  if (lower)
    v.dc->Arc(box.left, box.top, box.right, box.bottom, p1.x - r - 1, p1.y + 1, p1.x + r + 1, p1.y);
  else
    v.dc->Arc(box.left, box.top, box.right, box.bottom, p1.x + r + 1, p1.y, p1.x - r - 1, p1.y + 1);
}

double Distance(CPoint a, CPoint b) {
  // The differences are held as doubles so that their squares cannot overflow an int.
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// H and L over the bars first..last of the price object; false when the
// range holds no bar.
bool HighLow(CDOPriceBar* price, int first, int last, double& high, double& low) {
  // The range starts inside out. If no bar changes it, high stays below low and the final
  // comparison reports failure.
  high = -DBL_MAX;
  low = DBL_MAX;
  int hb = 0, lb = 0;
  // The third bound is a bar count, so last must not be smaller than first. Callers sort the two
  // indices beforehand.
  price->GetMinMax(first, last - first + 1, high, low, hb, lb);
  return high >= low;
}

// The message text as a format when its conversions are exactly those
// expected ('f' or 'd' each, flags, width and precision allowed); the
// default otherwise, so a message file never drives the formatting.
std::string CheckedFormat(const char* id, const char* fallback, const char* expected) {
  std::string format = fallback;
  SF_GetMsg(id, format);
  // The conversion letters are collected in order: "Return Rate %.2f [ %d ]" gives "fd". Order
  // matters because snprintf takes its arguments by position.
  std::string kinds;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A doubled percent sign prints one literal percent and uses no argument, so both characters
    // are skipped.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    // A star or a length letter is not among the skipped characters, so it becomes the recorded
    // kind. "%*d" yields '*' and "%ld" yields 'l', and both lead to the fallback, since either
    // would change what snprintf reads from its arguments.
    size_t j = i + 1;
    while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos) ++j;
    // A percent sign with no conversion letter after it rejects the whole text.
    if (j >= format.size()) return fallback;
    kinds += format[j];
    i = j;
  }
  return kinds == expected ? format : fallback;
}

}  // namespace

// ---- regression line and channels

namespace {

enum class Channel { Line, Raff, Deviation, Error };

// Fits a least-squares line to one price field over the bars between the two points, with the bar
// index as x, and evaluates it at both ends. The channel kinds add one line at +w and one at -w.
// The dotted verticals at the two points are drawn even when there is nothing to fit.
void DrawRegression(_ST_DRAW_PARAM* param, Channel kind) {
  LsView v(param);
  CDOPriceBar* price = PriceRef(v);
  if (!v.Complete() || !price) return;
  int i1 = 0, i2 = 0;
  if (!v.Index(0, i1) || !v.Index(1, i2)) return;
  // The user may place the points in either order; from here on i1 is the earlier bar.
  if (i2 < i1) std::swap(i1, i2);
  const int extra = v.study->GetExtraDiff();
  const int q1 = EC_GetDataZScr(i1, param->nIdxOffset, extra, 1), q2 = EC_GetDataZScr(i2, param->nIdxOffset, extra, 1);
  const int x1 = v.X(i1), x2 = v.X(i2);
  LsPens pens(v);
  const int* field = v.study->GetCalcValPos();
  CArray<double, double> xs, ys, highs, lows;
  // A missing field, or one outside open to close, leaves the arrays empty, and then no fit is
  // made.
  if (field && *field >= PRICE_OPEN && *field <= PRICE_CLOSE) {
    // The chart unit's data size is the study's point count while it is
    // drawn: the fit runs over the price object's own bars.
    const int last = std::min(i2 + 1, price->GetDataSize()) - 1;
    // The range is cut to existing bars: with 100 bars and i2 at 120, last is 99. The four arrays
    // are filled together, so one subscript refers to the same bar in each.
    for (int u = std::max(i1, 0); u <= last; ++u) {
      const _ST_DODPB* bar = price->Bar(u);
      if (!bar) break;
      xs.Add(u);
      ys.Add(bar->dValue[*field]);
      highs.Add(bar->dValue[PRICE_HIGH]);
      lows.Add(bar->dValue[PRICE_LOW]);
    }
  }
  double intercept = 0, slope = 0;
  if (!xs.IsEmpty() && GetLeastSqrt1D(xs, ys, intercept, slope)) {
    const auto fit = [&](double x) { return intercept + slope * x; };
    int s = q1, e = q2, sx = x1, ex = x2;
    int l = 0, r = 0;
    // An end is extended only if it lies inside the visible range or short of that edge; an end
    // already past the edge needs no extension. With nStart 50 the line starts at position 47,
    // three bars outside, so its end is not seen.
    if (ExtendsLeft(v.study) && q1 >= param->nStart) {
      s = param->nStart - 3;
      sx = v.ax->GetIndex2Pixel(param->pWnd, param->nStart, v.rect.left, s, l, r);
    }
    if (ExtendsRight(v.study) && q2 < param->nStart + param->nCount) {
      e = param->nStart + param->nCount + 3;
      ex = v.ax->GetIndex2Pixel(param->pWnd, param->nStart, v.rect.left, e, l, r);
    }
    double w = 0;
    switch (kind) {
      case Channel::Line: break;
      case Channel::Raff:
        // The half width is the largest vertical distance from the line to a high or a low. With
        // the line at 100, a high of 104 and a low of 97, that bar asks for 4. Starting at -1 lets
        // the first bar set the width.
        w = -1;
        for (INT_PTR k = 0; k < xs.GetSize(); ++k)
          w = std::max({w, std::fabs(fit(xs[k]) - highs[k]), std::fabs(fit(xs[k]) - lows[k])});
        break;
      case Channel::Deviation: w = GetStandardDev(ys, 0); break;
      case Channel::Error: w = GetStandardErr(ys); break;
    }
    // The unit multiplies the width from 2 upward. A null unit, or one of 1 or less, leaves a
    // single width.
    if (kind == Channel::Deviation || kind == Channel::Error)
      if (const int* unit = v.study->GetPowerUnit(); unit && *unit > 1) w *= *unit;
    pens.Line(sx, v.Y(fit(s)), ex, v.Y(fit(e)));
    if (kind != Channel::Line) {
      // The offset is added to the price before it is mapped to a pixel, so the bands are equally
      // far from the line in price, which need not mean equally far in pixels.
      pens.Line(sx, v.Y(fit(s) + w), ex, v.Y(fit(e) + w));
      pens.Line(sx, v.Y(fit(s) - w), ex, v.Y(fit(e) - w));
    }
  }
  pens.Dotted();
  pens.Line(x1, v.rect.bottom + 100, x1, v.rect.top - 100);
  pens.Line(x2, v.rect.bottom + 100, x2, v.rect.top - 100);
}

}  // namespace

void LDLSF_DrawLRL(_ST_DRAW_PARAM* param) { DrawRegression(param, Channel::Line); }
void LDLSF_DrawRRC(_ST_DRAW_PARAM* param) { DrawRegression(param, Channel::Raff); }
void LDLSF_DrawSDC(_ST_DRAW_PARAM* param) { DrawRegression(param, Channel::Deviation); }
void LDLSF_DrawSEC(_ST_DRAW_PARAM* param) { DrawRegression(param, Channel::Error); }

// ---- calculators

namespace {

// The text of a calculator over bars a..b of the price object.
using CalcText = std::string (*)(CDOPriceBar* price, int a, int b);

std::string ReturnRateText(CDOPriceBar* price, int a, int b) {
  const double ca = price->GetIndexValue(a, PRICE_CLOSE, 0), cb = price->GetIndexValue(b, PRICE_CLOSE, 0);
  // A first close of zero gives a rate of 0 instead of a division by zero. Closes of 50 and 55
  // give 10.00, and the bar count includes both ends, so bars 10 to 14 count as 5.
  const double rate = ca == 0 ? 0 : (cb - ca) / ca * 100;
  const std::string format = CheckedFormat("D-10123", "Return Rate %.2f [ %d ]", "fd");
  char text[256];
  // A message that is too long is cut to fit the buffer and still ends with a terminator.
  std::snprintf(text, sizeof text, format.c_str(), rate, b - a + 1);
  return text;
}

// Bars are counted with both ends included, while days are a difference of calendar dates. A
// Friday bar followed by a Monday bar reads as 2 bars in 3 days.
std::string DayText(CDOPriceBar* price, int a, int b) {
  int up = 0, down = 0;
  price->GetUpDnCnt(a, b - a + 1, up, down);
  const int days = Date2Julian(static_cast<int>(price->GetIndexValue(b, PRICE_DATE, 0))) -
                   Date2Julian(static_cast<int>(price->GetIndexValue(a, PRICE_DATE, 0)));
  const std::string format = CheckedFormat("D-10124", "%d Bar [ Up : %d ][ Down : %d ] in %d Days", "dddd");
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), b - a + 1, up, down, days);
  return text;
}

// Draws a triangle at each end bar, a bracket joining them on the roomier side of the prices, and
// the text from makeText centred outside the bracket.
void DrawCalculator(_ST_DRAW_PARAM* param, CalcText makeText) {
  LsView v(param);
  CDOPriceBar* price = PriceRef(v);
  if (!v.Complete() || !price) return;
  const int n = price->GetDataSize();
  // f becomes the first bar that carries the PB_DATA flag. With no such bar nothing is drawn.
  int f = -1;
  for (int i = 0; i < n && f < 0; ++i)
    if (price->Bar(i) && (price->Bar(i)->dwFlag & PB_DATA)) f = i;
  if (f < 0) return;
  int bars[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (!v.Index(i, bars[i])) return;
    // A point outside f..n-1 moves to the nearer end, and the new bar is written back to the
    // study, so drawing can change the stored point. With f = 5 and n = 100, bar 3 becomes 5 and
    // bar 120 becomes 99.
    if (bars[i] < f || bars[i] >= n) {
      bars[i] = bars[i] < f ? f : n - 1;
      v.study->SetPointBar(param, v.study->Points()[static_cast<size_t>(i)], bars[i]);
    }
  }
  int a = bars[0], b = bars[1];
  if (b < a) std::swap(a, b);
  const int x1 = v.X(a), x2 = v.X(b);
  int l = 0, r = 0;
  v.ax->GetIndex2Pixel(param->pWnd, param->nStart, v.rect.left,
                       EC_GetDataZScr(b, param->nIdxOffset, v.study->GetExtraDiff(), 1), l, r);
  // The triangle size follows the distance from the bar's centre to l, and the floor of 1 keeps it
  // positive when bars are very narrow.
  const int h = std::max(1, x2 - l);
  const _ST_DODPB* ba = price->Bar(a);
  const _ST_DODPB* bb = price->Bar(b);
  double high = std::max(ba->dValue[PRICE_HIGH], bb->dValue[PRICE_HIGH]);
  double low = std::min(ba->dValue[PRICE_LOW], bb->dValue[PRICE_LOW]);
  int hb = 0, lb = 0;
  price->GetMinMax(a, b - a + 1, high, low, hb, lb);
  _ST_SCALEINFO scale;
  ResetScaleInfo(scale);
  price->GetScaleInfo(&scale);
  // The side with more free room on the scale wins. With a scale of 0 to 100, a low of 20 and a
  // high of 60, 20 is less than 40 and the bracket goes above.
  const bool above = low - scale.dMin2 < scale.dMax2 - high;
  const int refY = v.Y(above ? high : low);
  // above is a price direction and d a screen direction. On a reversed axis, higher prices sit
  // lower on the screen, so the two differ.
  const bool d = above != (v.rev && v.ay->GetReverse());
  const CPoint a1(x1, v.Y(above ? ba->dValue[PRICE_HIGH] : ba->dValue[PRICE_LOW]));
  const CPoint a2(x2, v.Y(above ? bb->dValue[PRICE_HIGH] : bb->dValue[PRICE_LOW]));
  const int status = v.study->GetDrawStatus();
  const bool label = status == 0 || status == 4 || status == 5;
  LsPens pens(v);
  const int t1 = LDUF_DrawUpDnTri(v.dc, a1, pens.colour, d, h, label, 3);
  const int t2 = LDUF_DrawUpDnTri(v.dc, a2, pens.colour, d, h, label, 3);
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  CFont* font = gate ? gate->GetSysFont() : nullptr;
  CFont* oldFont = font ? v.dc->SelectObject(font) : nullptr;
  const COLORREF oldText = v.dc->SetTextColor(pens.colour);
  const std::string text = makeText(price, a, b);
  const CSize ch = GetFontSize(v.dc->GetSafeHdc(), font);
  const CSize tw = GetFontSize(v.dc->GetSafeHdc(), font, text);
  // The text box, one character wider on each side, is centred between the end bars. With x1 =
  // 100, x2 = 300, a character width of 6 and a text width of 88, it runs from 150 to 250.
  const int left = x1 + (x2 - 2 * ch.cx - tw.cx - x1) / 2;
  const int right = left + 2 * ch.cx + tw.cx;
  CRect box;
  if (d) {
    // The bracket clears both triangles and the extreme price between them by one character
    // height. The smallest y is the highest place on the screen.
    const int y = std::min({t1, t2, refY}) - ch.cy;
    const POINT line[] = {{x1, t1}, {x1, y}, {x2, y}, {x2, t2 + 1}};
    v.dc->Polyline(line, 4);
    box = CRect(left, y - ch.cy - ch.cx, right, y);
  } else {
    const int y = std::max({t1, t2, refY}) + ch.cy;
    const POINT line[] = {{x1, t1}, {x1, y}, {x2, y}, {x2, t2 - 1}};
    v.dc->Polyline(line, 4);
    box = CRect(left, y, right, y + ch.cy + ch.cx);
  }
  if (label) v.dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  v.dc->SetTextColor(oldText);
  if (oldFont) v.dc->SelectObject(oldFont);
}

}  // namespace

// Code 27 gives the day text and any other code the return rate; a null price object gives an
// empty string. Unlike the drawing path, this neither sorts nor clamps the bars, so the caller
// passes a <= b within the data.
std::string kvcls::CalculatorText(int code, CDOPriceBar* price, int a, int b) {
  if (!price) return {};
  return code == 27 ? DayText(price, a, b) : ReturnRateText(price, a, b);
}

void LDLSF_DrawRetRCalc(_ST_DRAW_PARAM* param) { DrawCalculator(param, ReturnRateText); }
void LDLSF_DrawDayCalc(_ST_DRAW_PARAM* param) { DrawCalculator(param, DayText); }

// ---- Fibonacci

namespace {
constexpr double kFibRatios[] = {38.2, 50, 61.8};
}

void LDLSF_DrawFA(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  // The radii are fractions of the pixel distance between the points: a distance of 200 gives arcs
  // of 76, 100 and 123.
  const double d = Distance(p1, p2);
  {
    // The inner block ends the pens' life, so the DC has its own pen and brush back before the
    // guide and handles are drawn.
    LsPens pens(v);
    for (double ratio : kFibRatios)
      HalfCircle(v, p1, p2, v.study->Points()[0].value, v.study->Points()[1].value, Trunc(d * ratio / 100));
  }
  GuideAndHandles(v, p1, p2);
}

void LDLSF_DrawFF(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  {
    LsPens pens(v);
    // Points in one column give the fan no width to spread over, so a single pixel marks the
    // place.
    if (p1.x == p2.x) {
      v.dc->SetPixel(p1.x, p1.y, pens.colour);
    } else {
      CPoint a = p1, b = p2;
      if (a.x > b.x) std::swap(a, b);
      const int dy = b.y - a.y;
      for (double r : kFibRatios) {
        // The target lies in the right point's column, at a share of the height measured from the
        // left point. With a.y = 100 and b.y = 200, the 38.2 ratio gives y = 138.
        const CPoint t(b.x, a.y - Trunc(-r * dy / 100));
        CPoint e;
        if (LDUF_GetExtendPt(a, t, v.rect, 1, e)) pens.Line(a, CPoint(t.x + e.x, t.y + e.y));
      }
      pens.Line(a, b);
      if (v.study->GetDrawStatus() == 4) {
        CRect box;
        LDUF_CalcRect2Pt(a, b, box);
        v.dc->Rectangle(&box);
      }
    }
  }
  GuideAndHandles(v, p1, p2);
}

void LDLSF_DrawFR(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  const double val1 = v.study->Points()[0].value, val2 = v.study->Points()[1].value;
  const int xl = std::min(p1.x, p2.x);
  const int dy = p2.y - p1.y;
  const double dv = val2 - val1;
  {
    LsPens pens(v);
    CFont* font = v.Font();
    CFont* oldFont = font ? v.dc->SelectObject(font) : nullptr;
    const COLORREF oldText = v.dc->SetTextColor(v.TextColour());
    const int decimals = v.study->GetPointVal();
    const _ST_SEQ_STYLE* seq = v.study->GetSequence();
    pens.Dotted();
    if (seq) {
      std::vector<double> levels(seq->values.GetData(), seq->values.GetData() + seq->values.GetSize());
      // Reversing changes only the order of drawing, and so which label ends on top where they
      // overlap. The height and text of a level depend on r alone.
      if (p2.x < p1.x) std::reverse(levels.begin(), levels.end());
      const CSize hs = GetFontSize(v.dc->GetSafeHdc(), font);
      for (double r : levels) {
        // Levels run from the first point toward the second. With p1.y = 300 and p2.y = 100, r =
        // 50 gives y = 200, and values of 10 and 20 give the label 15.
        const int y = p1.y - Trunc(-r * dy / 100);
        pens.Line(xl, y, v.rect.right + 100, y);
        if (seq->showValid && seq->show) {
          char text[64];
          // The precision comes from the study, so it is held between 0 and 10 before it reaches
          // the format.
          std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 10), val1 + r * dv / 100);
          const int tw = GetFontSize(v.dc->GetSafeHdc(), font, text).cx;
          CRect box(xl - 2 * tw - hs.cx / 2, y - hs.cy / 2 - 3, xl - hs.cx, y + hs.cy / 2 + 4);
          v.dc->DrawText(text, static_cast<int>(std::strlen(text)), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
      }
    }
    // The two solid lines come last so that they cover any dotted level at 0 or 100.
    pens.Solid();
    pens.Line(xl, p1.y, v.rect.right + 100, p1.y);
    pens.Line(xl, p2.y, v.rect.right + 100, p2.y);
    v.dc->SetTextColor(oldText);
    if (oldFont) v.dc->SelectObject(oldFont);
  }
  CPoint a = p1, b = p2;
  // Only these copies are put in left-to-right order. The levels above rely on the original order
  // of p1 and p2.
  if (b.x < a.x) std::swap(a, b);
  GuideAndHandles(v, a, b);
}

void LDLSF_DrawFTZ(_ST_DRAW_PARAM* param) {
  LsView v(param);
  int a = 0;
  if (!v.Complete() || !v.Index(0, a)) return;
  const _ST_FLAGSTYLE* flag = v.study->GetFlagStyle();
  if (v.study->GlobalField() && flag && flag->globalValid && flag->global) v.ClipToChartArea();
  const int mid = (v.rect.top + v.rect.bottom) / 2;
  std::vector<CPoint> handles;
  {
    // The width of 1 keeps the anchor line dotted however wide the study's pen is.
    LsPens pens(v, 1);
    const auto line = [&](int index) {
      int l = 0, r = 0;
      const int pos = EC_GetDataZScr(index, param->nIdxOffset, v.study->GetExtraDiff(), 1);
      const int x = v.ax->GetIndex2Pixel(param->pWnd, param->nStart, v.rect.left, pos, l, r);
      pens.Line(x, v.rect.bottom + 100, x, v.rect.top - 100);
      handles.emplace_back(x, mid);
    };
    pens.Dotted();
    // The anchor is dotted and the sequence lines are solid, and each line also leaves a handle at
    // mid height.
    line(a);
    pens.Solid();
    // Sequence values are bar offsets from the anchor: with a = 10, the values 1, 2, 3 and 5 draw
    // at bars 11, 12, 13 and 15. Fractions are cut off.
    if (const _ST_SEQ_STYLE* seq = v.study->GetSequence())
      for (INT_PTR k = 0; k < seq->values.GetSize(); ++k) line(a + Trunc(seq->values[k]));
  }
  v.Marks(handles);
}

// ---- Gann

namespace {

// The anchor and the slope point of a Gann study.
bool GannPoints(const LsView& v, CPoint& p0, CPoint& p1) {
  // The point count is tested before point 1 is mapped, so a study with a single point stops here.
  return v.Ok() && v.study->GetDataSize() >= 2 && v.Map(0, p0) && v.Map(1, p1);
}

void GannHandles(const LsView& v, CPoint p0, CPoint p1, bool onlyWhenApart) {
  if (onlyWhenApart && p0 == p1) return;
  v.Marks({p0, p1});
}

}  // namespace

void LDLSF_DrawGL(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p0, p1;
  if (!GannPoints(v, p0, p1)) return;
  {
    LsPens pens(v);
    CPoint end = p1;
    if (ExtendsRight(v.study)) {
      CPoint e;
      // If no extension point is found, the end moves 100 pixels past the top or bottom edge on
      // p1's side. When both points share a row, the end stays at p1.
      if (LDUF_GetExtendPt(p0, p1, v.rect, p0.x <= p1.x, e))
        end = CPoint(p0.x + e.x, p0.y + e.y);
      else
        end.y = p1.y > p0.y ? v.rect.bottom + 100 : p1.y < p0.y ? v.rect.top - 100 : p1.y;
    }
    pens.Line(p0, end);
  }
  GannHandles(v, p0, p1, false);
}

void LDLSF_DrawGF(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p0, p1;
  if (!GannPoints(v, p0, p1)) return;
  auto* gann = dynamic_cast<CDOLS1PGann*>(v.study);
  // Without a CDOLS1PGann study the rise is 0, and the eight ratio rays then all run to the
  // anchor's own value.
  const double rise = gann ? gann->m_dRise : 0;
  const double val0 = v.study->Points()[0].value;
  {
    LsPens pens(v);
    std::vector<CPoint> ends;
    // The rays meet p1's column at multiples of the rise. With an anchor value of 100 and a rise
    // of 8, the factor 1/8 ends at 101, 1/2 at 104, 2 at 116 and 8 at 164.
    for (double k : {1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0, 3.0, 4.0, 8.0}) ends.emplace_back(p1.x, v.Y(val0 + k * rise));
    // The one-to-one ray uses p1's own pixel, so it runs exactly through the handle.
    ends.push_back(p1);
    for (CPoint& f : ends) {
      if (ExtendsRight(v.study)) {
        CPoint e;
        if (LDUF_GetExtendPt(p0, f, v.rect, f.x >= p0.x, e))
          f = CPoint(p0.x + e.x, p0.y + e.y);
        else if (p0.y < p1.y)
          f.y = v.rect.bottom + 100;
        else if (p1.y < p0.y)
          f.y = v.rect.top - 100;
      }
      pens.Line(p0, f);
    }
  }
  GannHandles(v, p0, p1, false);
}

void LDLSF_DrawGG(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p0, p1;
  if (!GannPoints(v, p0, p1)) return;
  {
    LsPens pens(v);
    const int sx = std::abs(p1.x - p0.x), sy = std::abs(p1.y - p0.y), w = std::max(sx, sy);
    const CRect& rc = v.rect;
    // Moves a coordinate into the area by whole steps, so the grid stays in line with the anchor.
    // With an area of 0 to 500 and a step of 80, -200 moves three steps to 40. A step wider than
    // the area can leave the result outside: with a step of 600, -10 goes to 590 and back to -10.
    const auto into = [](int value, int step, int lo, int hi) {
      if (step <= 0) return value;
      if (value < lo) value += ((lo - value + step - 1) / step) * step;
      if (value > hi) value -= ((value - hi + step - 1) / step) * step;
      return value;
    };
    if (sx && sy) {
      double m = 0;
      LDUF_GetFuncCoeff(m, p0, p1);
      const int gx = into(p0.x, sx, rc.left, rc.right), gy = into(p0.y, sy, rc.top, rc.bottom);
      // Both diagonals are drawn through points on the single row gy. This is enough for the whole
      // grid, because a line of slope m or -m climbs sy for each sx and so meets the crossings of
      // the other rows as well.
      const auto diagonals = [&](int x) {
        bool any = false;
        for (double slope : {m, -m}) {
          CPoint l, r;
          if (LDUF_Get1DFuncPT(slope, rc, CPoint(x, gy), l, r)) {
            pens.Line(l, r);
            any = true;
          }
        }
        return any;
      };
      // Each walk ends at the first column whose lines both miss the area.
      for (int x = gx, n = 0; n < 10000 && diagonals(x); x -= sx, ++n) {
      }
      // This walk starts one step to the right because the first one has already drawn column gx.
      // The count limits the loop should the lines never miss the area.
      for (int x = gx + sx, n = 0; n < 10000 && diagonals(x); x += sx, ++n) {
      }
    } else if (w > 0) {
      // When the points share a row or a column there is no slope, so the grid is made of squares
      // with the remaining distance as side. Coinciding points give w = 0 and draw nothing.
      const int gx = into(p0.x, w, rc.left, rc.right), gy = into(p0.y, w, rc.top, rc.bottom);
      for (int y = gy; y > rc.top && y < rc.bottom; y -= w) pens.Line(rc.left - 100, y, rc.right + 100, y);
      for (int y = gy + w; y > rc.top && y < rc.bottom; y += w) pens.Line(rc.left - 100, y, rc.right + 100, y);
      for (int x = gx; x > rc.left && x < rc.right; x -= w) pens.Line(x, rc.top - 100, x, rc.bottom + 100);
      for (int x = gx + w; x > rc.left && x < rc.right; x += w) pens.Line(x, rc.top - 100, x, rc.bottom + 100);
    }
  }
  GannHandles(v, p0, p1, true);
}

// ---- speed resistance

void LDLSF_DrawSRF(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  // Points in one column leave the study undrawn, handles included.
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2) || p1.x == p2.x) return;
  {
    LsPens pens(v);
    CPoint a = p1, b = p2;
    if (a.x > b.x) std::swap(a, b);
    // The third stays a double, so rounding happens once per target. With a.y = 100 and b.y = 190,
    // the lines aim at y = 190, 130 and 160.
    const double t = (b.y - a.y) / 3.0;
    for (CPoint target : {b, CPoint(b.x, a.y + Trunc(t)), CPoint(b.x, a.y - Trunc(-2 * t))}) {
      CPoint e;
      if (LDUF_GetExtendPt(a, target, v.rect, 1, e)) pens.Line(a, CPoint(target.x + e.x, target.y + e.y));
    }
    if (v.study->GetDrawStatus() == 4) {
      CRect box;
      LDUF_CalcRect2Pt(a, b, box);
      v.dc->Rectangle(&box);
    }
  }
  GuideAndHandles(v, p1, p2);
}

void LDLSF_DrawSRA(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CPoint p1, p2;
  if (!v.Complete() || !v.Map(0, p1) || !v.Map(1, p2)) return;
  {
    LsPens pens(v);
    const double r = p1.x == p2.x ? std::abs(p2.y - p1.y) : Distance(p1, p2);
    // The arcs lie at one, two and three thirds of the distance: 100 pixels give 33, 66 and 100,
    // the last reaching as far as p2.
    for (int k = 1; k <= 3; ++k)
      HalfCircle(v, p1, p2, v.study->Points()[0].value, v.study->Points()[1].value, Trunc(k / 3.0 * r));
    if (v.study->GetDrawStatus() == 4) {
      CRect box;
      LDUF_CalcRect2Pt(p1, p2, box);
      v.dc->Rectangle(&box);
    }
  }
  GuideAndHandles(v, p1, p2);
}

// ---- Tirone levels and quadrant lines

void LDLSF_DrawTrL(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CDOPriceBar* price = PriceRef(v);
  CPoint p1, p2;
  int i1 = 0, i2 = 0;
  if (!v.Complete() || !price || !v.Map(0, p1) || !v.Map(1, p2) || !v.Index(0, i1) || !v.Index(1, i2)) return;
  // Pixels and indices swap together, so i2 remains the bar of the right-hand point, whose close
  // is used below.
  if (p2.x < p1.x) std::swap(p1, p2), std::swap(i1, i2);
  const int from = ExtendsLeft(v.study) ? v.rect.left - 100 : p1.x;
  const int to = ExtendsRight(v.study) ? v.rect.right + 100 : p2.x;
  LsPens pens(v);
  double high = 0, low = 0;
  const int first = std::min(i1, i2), last = std::max(i1, i2);
  if (HighLow(price, first, last, high, low)) {
    const auto level = [&](double value) { pens.Line(from, v.Y(value), to, v.Y(value)); };
    auto* trl = dynamic_cast<CDOLS2PTrL*>(v.study);
    // Method 0, or a study of another class, divides the range into thirds around a dotted middle.
    // A high of 130 and a low of 100 give 115 dotted, with 120 and 110 solid.
    if (!trl || trl->m_nMethod == 0) {
      pens.Dotted();
      level(low + (high - low) * 0.5);
      pens.Solid();
      level(high - (high - low) / 3);
      level(low + (high - low) / 3);
    } else {
      const double close = price->GetAverage(i2, 1, PRICE_CLOSE);
      // The levels are built around the mean of high, low and the right-hand bar's close. With
      // 130, 100 and 124, u is 118 and the solid levels are 148, 136, 106 and 88.
      const double u = (high + low + close) / 3;
      pens.Dotted();
      level(u);
      pens.Solid();
      level(u + (high - low));
      level(2 * u - low);
      level(2 * u - high);
      level(u - (high - low));
    }
  }
  // The verticals at the two points appear even when the range holds no bar.
  if (v.Selected()) {
    pens.Dotted();
    pens.Line(p1.x, v.rect.top - 100, p1.x, v.rect.bottom + 100);
    pens.Line(p2.x, v.rect.top - 100, p2.x, v.rect.bottom + 100);
  }
}

void LDLSF_DrawQL(_ST_DRAW_PARAM* param) {
  LsView v(param);
  CDOPriceBar* price = PriceRef(v);
  int i1 = 0, i2 = 0;
  if (!v.Complete() || !price || !v.Index(0, i1) || !v.Index(1, i2)) return;
  if (i2 < i1) std::swap(i1, i2);
  const int xl = v.X(i1), xr = v.X(i2);
  const int from = ExtendsLeft(v.study) ? v.rect.left - 100 : xl;
  const int to = ExtendsRight(v.study) ? v.rect.right + 100 : xr;
  LsPens pens(v);
  double high = 0, low = 0;
  if (HighLow(price, i1, i2, high, low)) {
    // A high of 140 and a low of 100 give quarters of 10: solid lines at 100, 110, 130 and 140,
    // and a dotted one at 120.
    const double q = (high - low) * 0.25;
    // LineTo leaves out its last pixel, so the extra 1 makes the line reach the right-hand column.
    const auto level = [&](double value) { pens.Line(from, v.Y(value), to + 1, v.Y(value)); };
    level(low);
    level(high);
    level(low + q);
    level(low + 3 * q);
    pens.Dotted();
    level(low + 2 * q);
  }
  if (v.Selected()) {
    pens.Dotted();
    pens.Line(xl, v.rect.top, xl, v.rect.bottom);
    pens.Line(xr, v.rect.top, xr, v.rect.bottom);
  }
}

// ---- trend line by angle

void LDLSF_DrawTLBA(_ST_DRAW_PARAM* param) {
  LsView v(param);
  auto* study = dynamic_cast<CDOLS2PTLBA*>(v.study);
  CPoint p0;
  if (!v.Complete() || !study || !v.Map(0, p0)) return;
  // The second end is calculated by the study from the anchor, not mapped from a stored point.
  const CPoint end = study->CalcSpecData(param->pWnd, p0, v.rect, v.ay, v.log, v.rev, 0);
  const double dx = end.x - p0.x, dy = end.y - p0.y, len = std::sqrt(dx * dx + dy * dy);
  CPoint a = p0, b = end;
  if (v.study->GetExtendStyle()) {
    if (b.x < a.x) std::swap(a, b);
    // The original ends are kept because b may move first, and the left extension must still
    // follow the original line.
    const CPoint left = a, right = b;
    CPoint e;
    if (ExtendsRight(v.study)) {
      if (LDUF_GetExtendPt(left, right, v.rect, 1, e))
        b = CPoint(right.x + e.x, right.y + e.y);
      else
        b.y = v.rect.bottom + 100;
    }
    if (ExtendsLeft(v.study)) {
      if (LDUF_GetExtendPt(left, right, v.rect, 0, e))
        a = CPoint(left.x + e.x, left.y + e.y);
      else
        a.y = v.rect.top - 100;
    }
  }
  {
    LsPens pens(v);
    if (v.Selected()) {
      // The arc's radius is 30 percent of the line, at most 100 pixels, and f is the same radius
      // as a share of the length. A length of 200 gives r = 60 and f = 0.3; a length of 500 gives
      // r = 100 and f = 0.2.
      double r = 0.3 * len, f = 0.3;
      if (r > 100) {
        r = 100;
        f = 100 / len;
      }
      const int s = Trunc(r);
      const CPoint ph(Trunc(p0.x + r * f), p0.y);
      CPoint pl(Trunc(p0.x + f * dx), Trunc(p0.y + f * dy));
      // On a shallow line, truncation can put pl on the anchor's row, in the same direction as ph.
      // GDI would then draw a full circle, so pl moves one pixel to the line's side.
      if (pl.y == p0.y) pl.y += dy < 0 ? -1 : dy > 0 ? 1 : 0;
      pens.Line(p0, CPoint(p0.x + Trunc(len), p0.y));
      const bool flip = v.rev && v.ay->GetReverse();
      // The arc runs counterclockwise, so on a reversed axis its ends swap to keep it within the
      // angle between the base line and the trend line.
      const CPoint from = flip ? pl : ph, to = flip ? ph : pl;
      v.dc->Arc(p0.x - s, p0.y - s, p0.x + s, p0.y + s, from.x, from.y, to.x, to.y);
      CFont* font = v.Font();
      CFont* oldFont = font ? v.dc->SelectObject(font) : nullptr;
      const COLORREF oldText = v.dc->SetTextColor(pens.colour);
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", study->m_dAngle);
      const int tw = GetFontSize(v.dc->GetSafeHdc(), font, text).cx;
      auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
      const int ch = gate ? gate->GetCharSize().cy : 12;
      CRect box(p0.x + Trunc(len) - tw - 1, p0.y - ch - 3, p0.x + Trunc(len) - 1, p0.y - 2);
      v.dc->DrawText(text, static_cast<int>(std::strlen(text)), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      v.dc->SetTextColor(oldText);
      if (oldFont) v.dc->SelectObject(oldFont);
    }
    pens.Line(a, b);
  }
  // The handles sit on the anchor and the calculated end, not on the extended ends a and b.
  CPoint h0 = p0, h1 = end;
  LDUF_PointRecalc(h0, h1);
  v.Marks({h0, Mid(h0, h1), h1});
}
