/*
 * Sets the column spacing, converts between positions, values and pixels, and draws the horizontal
 * strip for charts that ordinary time-axis spacing does not fit. Some axes change just the pitch,
 * some fit a whole range into the width through m_dPxPerUnit, and one gives each column a width in
 * proportion to its volume. The calculation step has to run first, because the conversions and
 * DrawFunc work from the spacing it leaves. Drawing goes through a short-lived XStrip, which puts
 * pens and colours into the DC, remembers the previous label's moment and restores the DC when it
 * is destroyed.
 */
#include "AxisUnitXSpecial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DateHelpers.h"
#include "DrawParam.h"
#include "DrawHelpers.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "NumHelpers.h"
#include "PriceBar.h"
#include "platform/mfc/dc.h"

namespace {

// Ticks, grid lines and label rows of the special axes, with the DC's pen
// and colours kept.
class XStrip {
 public:
  // Needs a gate with settings and a DC that outlives the strip; DrawableGate checks that these
  // exist. The old pen, text colour and mode are taken here for the destructor.
  XStrip(CGateWnd* gate, CDC* dc, const CRect& rect) : gate_(gate), cfg_(gate->GetCtrlCfg()), dc_(dc), rect_(rect) {
    ch_ = gate->GetCharSize();
    area_ = cfg_->GetFCArea();
    const double val = cfg_->m_dRullerVal;
    major_ = cfg_->m_nRullerRatio ? static_cast<int>(val * ch_.cy) : static_cast<int>(val);
    if (cfg_->m_nRullerSmall)
      minor_ = cfg_->m_nRullerRatio ? static_cast<int>(val * ch_.cy * 0.5) : static_cast<int>(val * 0.5);
    grid_ = cfg_->m_bVGridValid && cfg_->m_bVGridShow;
    ruller_.CreatePen(cfg_->m_penRuller.style, cfg_->m_penRuller.weight, cfg_->m_penRuller.clr);
    gridPen_.CreatePen(cfg_->m_penGridV.style, cfg_->m_penGridV.weight, cfg_->m_penGridV.clr);
    oldPen_ = dc->GetCurrentPen();
    oldText_ = dc->SetTextColor(cfg_->m_clrText);
    oldMode_ = dc->SetBkMode(TRANSPARENT);
  }
  // Runs before the member pens are destroyed, so neither is still selected in the DC when it
  // goes.
  ~XStrip() {
    dc_->SelectObject(oldPen_);
    dc_->SetTextColor(oldText_);
    dc_->SetBkMode(oldMode_);
  }
  // A copy would restore the DC a second time and share the pens, so copying is ruled out.
  XStrip(const XStrip&) = delete;
  XStrip& operator=(const XStrip&) = delete;

  void Tick(int x, int length) {
    // The minor length stays 0 when small ticks are switched off, and those calls end here.
    if (length <= 0) return;
    dc_->SelectObject(&ruller_);
    dc_->MoveTo(x, rect_.top);
    dc_->LineTo(x, rect_.top + length);
  }
  void Grid(int x) {
    if (!grid_) return;
    dc_->SelectObject(&gridPen_);
    dc_->MoveTo(x, area_.top + 1);
    dc_->LineTo(x, area_.bottom - 1);
  }
  void Text(int x, int y, const std::string& text) { dc_->TextOut(x, y, text.c_str(), static_cast<int>(text.size())); }
  // The date and time rows of a data index (the previous label's moment
  // shortens them); false without labels or price data.
  bool Rows(CDOPriceBar* price, int dataIndex, std::string& main, std::string& sub) {
    _ST_DODPRICE* info = nullptr;
    if (!cfg_->m_bXAxisValShow || !price || !price->GetPriceInfo(&info) || !info) return false;
    double date = 0, time = 0;
    int sequence = 0;
    if (!price->ConvertI2T(gate_, date, time, sequence, dataIndex)) return false;
    return RowsOf(static_cast<int>(date) + 19000000, static_cast<int>(time), info->nTimeType, main, sub);
  }
  // For callers that already hold the date and time of a bar. It stores them as the previous
  // moment for the next label and returns true in each case, so that it fits into a condition.
  bool RowsOf(int date, int time, int type, std::string& main, std::string& sub) {
    GetTime2Str(prevDate_, prevTime_, date, time, main, sub, type, 0);
    prevDate_ = date;
    prevTime_ = time;
    return true;
  }
  void LabelRows(int x, const std::string& main, const std::string& sub) {
    // Rows start one pixel left of the tick, the first one character height below the strip's top
    // and the second two.
    Text(x - 1, rect_.top + ch_.cy, main);
    Text(x - 1, rect_.top + 2 * ch_.cy, sub);
  }
  int TextWidth(const char* text) const {
    return dc_->GetTextExtent(text, static_cast<int>(std::char_traits<char>::length(text))).cx;
  }
  int TextWidth(const std::string& a, const std::string& b) const {
    return std::max(dc_->GetTextExtent(a.c_str(), static_cast<int>(a.size())).cx,
                    dc_->GetTextExtent(b.c_str(), static_cast<int>(b.size())).cx);
  }
  CSize Char() const { return ch_; }
  int Major() const { return major_; }
  int Minor() const { return minor_; }
  CCtrlCfg* Cfg() const { return cfg_; }

 private:
  CGateWnd* gate_;
  CCtrlCfg* cfg_;
  CDC* dc_;
  CRect rect_;
  CRect area_;
  CSize ch_;
  int major_ = 0, minor_ = 0;
  bool grid_ = false;
  CPen ruller_, gridPen_;
  CPen* oldPen_ = nullptr;
  COLORREF oldText_ = 0;
  int oldMode_ = 0;
  int prevDate_ = 0, prevTime_ = 0;
};

// Null unless the DC, the gate and its settings are all there, so a caller can use the settings
// after this one test.
CGateWnd* DrawableGate(CWnd* wnd, CDC* dc) {
  CGateWnd* gate = GateOf(wnd);
  return dc && gate && gate->GetCtrlCfg() ? gate : nullptr;
}

// The chart's series without a time base, or null when the gate, its buffer or the series is
// absent.
CDrawObj* NonTimeSeriesOf(CWnd* wnd) {
  CGateWnd* gate = GateOf(wnd);
  return gate && gate->GetBuffer() ? gate->GetBuffer()->GetNT() : nullptr;
}

}  // namespace

// ---- columns of the non-time charts

void CAxisUnitXNum::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int, int) {
  CGateWnd* gate = DrawableGate(wnd, dc);
  if (!gate || !NonTimeSeriesOf(wnd)) return;
  XStrip strip(gate, dc, rect);
  // Smallest number of columns wider than the sample text: 50 pixels at pitch 9 give 1 + 5 = 6.
  // This axis writes no text; the width just spaces the long ticks and grid lines.
  const int every = m_nPitch > 0 ? 1 + strip.TextWidth("9999/99") / m_nPitch : 1;
  for (int i = 0; i < count; ++i) {
    int l = 0, r = 0;
    const int x = GetIndex2Pixel(wnd, first, rect.left, first + i, l, r);
    if (i % every == 0) {
      strip.Tick(x, strip.Major());
      strip.Grid(x);
    } else {
      strip.Tick(x, strip.Minor());
    }
  }
}

namespace {

// A pitch of 0 or less means no columns, which also avoids the division; a width smaller than the
// gap gives 0 too.
int ColumnsIn(int width, int gap, int pitch) { return pitch > 0 ? std::max((width - gap) / pitch, 0) : 0; }

}  // namespace

int CAxisUnitXKagi::CalcAxisInfo(CWnd*, int width, int halfWidth, int gap, int extra) {
  m_nGap = gap + 1;
  m_nHalfWidth = halfWidth + 1;
  // Must equal the stored gap plus twice the stored half width plus 1, the distance that
  // GetIndex2Pixel puts between columns. Gap 2 and half width 3 are stored as 3 and 4, and 3 + 8 +
  // 1 is the same 12 as 2 + 6 + 4.
  m_nPitch = gap + 2 * halfWidth + 4;
  m_nExtraCount = extra;
  return ColumnsIn(width, gap, m_nPitch);
}

namespace {

template <class Axis>
int WideColumns(Axis& axis, int width, int halfWidth, int gap, int extra) {
  // Widens each column by the axis's own m_nExtraHalf on both sides. With gap 2, half width 3 and
  // an extra of 2, the stored half width is 5, the gap 3 and the pitch 3 + 10 + 1 = 14.
  const int h = halfWidth + axis.m_nExtraHalf;
  axis.m_nHalfWidth = h;
  axis.m_nGap = gap + 1;
  axis.m_nPitch = gap + 2 * h + 2;
  axis.m_nExtraCount = extra;
  return ColumnsIn(width, gap, axis.m_nPitch);
}

}  // namespace

int CAxisUnitXPnF::CalcAxisInfo(CWnd*, int width, int halfWidth, int gap, int extra) {
  return WideColumns(*this, width, halfWidth, gap, extra);
}

int CAxisUnitXTLB::CalcAxisInfo(CWnd*, int width, int halfWidth, int gap, int extra) {
  return WideColumns(*this, width, halfWidth, gap, extra);
}

// ---- whole-data axes

CAxisUnitXFull& CAxisUnitXFull::operator=(const CAxisUnitXFull& other) {
  CAxisUnitX::operator=(other);
  return *this;
}

// Spreads the range of m_scale over the width between two margins: 520 pixels with a margin of 10
// and a range of 100 give 5 pixels per unit. An empty range gives 0, which the conversions back to
// data treat as no scale.
int CAxisUnitXFull::CalcDrawInfo(CWnd* wnd, int width) {
  const double range = m_scale.dMax2 - m_scale.dMin2;
  const int m = GetDiffSize(wnd, 0);
  const double p = range != 0 ? (width - 2 * m) / range : 0;
  m_scale.dZero2 = p;
  m_dPxPerUnit = p;
  m_dDrawMax = m_scale.dMax2;
  m_dDrawMin = m_scale.dMin2;
  return 0;
}

namespace {

// Pitch from the pixels per unit; the gap gives way until a half width of
// at least 1 fits (or no gap is left).
void FullPitch(CAxisUnitX& axis, double p, int gap) {
  // For 5.7 pixels per unit and gap 3 the pitch is 5 and the half width 0; with gap 2 it becomes 1
  // and the loop stops. At a pitch of 2 even gap 0 leaves half width 0, and each column is then a
  // single line.
  axis.m_nPitch = static_cast<int>(p);
  int h = (axis.m_nPitch - gap - 1) / 2;
  while (h < 1 && gap > 0) {
    --gap;
    h = (axis.m_nPitch - gap - 1) / 2;
  }
  axis.m_nGap = gap;
  axis.m_nHalfWidth = h;
}

}  // namespace

int CAxisUnitXFull::CalcAxisInfo(CWnd* wnd, int width, int, int gap, int extra) {
  // Comes first because it sets the pixels per unit from which the pitch is taken. The count
  // returned is the caller's extra, as the whole data is shown at once and the pitch does not
  // limit it.
  CalcDrawInfo(wnd, width);
  FullPitch(*this, m_dPxPerUnit, gap);
  m_nExtraCount = extra;
  return extra;
}

int CAxisUnitXFull::GetIndex2Pixel(CWnd* wnd, int first, int left, int pos, int& l, int& r) {
  // Uses the exact pixels per unit, not the whole pitch, so that rounding does not add up: at 5.7
  // position 10 lies 59 pixels in, where a pitch of 5 would give 52. The 0.5 aims at the middle of
  // the slot.
  const double offset = (pos - first + 0.5) * m_dPxPerUnit;
  const double clamped = std::clamp(offset, -1e9, 1e9);
  const int x = left + GetDiffSize(wnd, 0) + static_cast<int>(clamped);
  if (m_nHalfWidth > 0) {
    l = x - m_nHalfWidth;
    r = x + m_nHalfWidth + 1;
  } else {
    l = r = x;
  }
  return x;
}

int CAxisUnitXFull::GetMovePx2Idx(CWnd*, int px, int) {
  // The clamp stays inside the int range, so the cast is defined even for a very small scale.
  return m_dPxPerUnit != 0 ? static_cast<int>(std::clamp(px / m_dPxPerUnit, -2e9, 2e9)) : 0;
}

int CAxisUnitXFull::GetOffset2Pixel(CWnd*, int n) { return dataToPixel(n * m_dPxPerUnit); }
int CAxisUnitXFull::GetData2Pixel(CWnd*, double v) { return dataToPixel(v * m_dPxPerUnit); }

int CAxisUnitXFull::GetData2Pixel(CWnd* wnd, int a, double base, double v, int flag) {
  // Subtracts, so larger values get smaller pixels counted from a; CAxisUnitXRevC turns the
  // direction round.
  return a - dataToPixel((v - base) * m_dPxPerUnit) - GetDiffSize(wnd, flag);
}

double CAxisUnitXFull::GetPixel2Data(CWnd* wnd, int px, int flag) {
  if (m_dPxPerUnit == 0) return 0;
  // A nonzero flag means px is a position and the margin comes off first; with 0 it is a plain
  // distance.
  return flag ? (px - GetDiffSize(wnd, 0)) / m_dPxPerUnit : px / m_dPxPerUnit;
}

double CAxisUnitXFull::GetPos2Data(_ST_DRAW_PARAM* param) {
  if (!param || !param->pRect) return 0;
  // From the mouse to a value: the distance from the rectangle's left edge, less the margin, over
  // the pixels per unit, plus the lowest value drawn.
  return GetPixel2Data(param->pWnd, param->ptMouse.x - param->pRect->left, 1) + m_dDrawMin;
}

void CAxisUnitXFull::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int, int, int offset, int) {
  CGateWnd* gate = DrawableGate(wnd, dc);
  auto* price = gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
  if (!price) return;
  if (m_nPitch < 1) m_nPitch = 1;
  XStrip strip(gate, dc, rect);
  const int w = strip.TextWidth("9999/99/99");
  int end = 0;
  // Goes through all m_nExtraCount positions from 0 and ignores the visible range passed in, since
  // this axis shows the whole data.
  for (int i = 0; i < m_nExtraCount; ++i) {
    int l = 0, r = 0;
    const int x = GetIndex2Pixel(wnd, 0, rect.left, i, l, r);
    // A column under the previous label is passed over completely, without a tick or grid line.
    // The room reserved is that of a full date, even when the text is shorter.
    if (x - 1 <= end) continue;
    end = x + w;
    strip.Tick(x, strip.Char().cy - 2);
    std::string main, sub;
    if (strip.Rows(price, i + offset, main, sub)) strip.LabelRows(x, main, sub);
    strip.Grid(x);
  }
}

int CAxisUnitXAV::SetMinMax(CDrawObj* obj) {
  // Takes the range from the object; a null object keeps the scale as it is.
  if (obj) obj->GetScaleInfo(&m_scale);
  return 1;
}

int CAxisUnitXAV::CalcAxisInfo(CWnd* wnd, int width, int, int, int) {
  CalcDrawInfo(wnd, width);
  // The pitch is kept for DrawFunc to space its labels. Gap and half width are 0, so
  // GetIndex2Pixel gives a single x without a body.
  m_nPitch = static_cast<int>(m_dPxPerUnit);
  m_nGap = 0;
  m_nHalfWidth = 0;
  return 0;
}

void CAxisUnitXAV::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int, int, int, int) {
  CGateWnd* gate = DrawableGate(wnd, dc);
  auto* price = gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
  _ST_DODPRICE* info = nullptr;
  if (!price || !price->GetPriceInfo(&info) || !info) return;
  // Guards the division below, because a long series can leave less than one pixel per bar and so
  // a pitch of 0.
  if (m_nPitch < 1) m_nPitch = 1;
  XStrip strip(gate, dc, rect);
  const int w = strip.TextWidth("9999/99/99");
  int a = w / m_nPitch + 1;
  const int b = std::max(w / 3, 1);
  // Rounds the label step up to a multiple of b, so that the small step s divides it evenly. A 60
  // pixel date at pitch 1 gives 61, rounded to 80 with b 20: a label at each 80th bar and a small
  // tick at each 4th.
  if (a % b) a += b - a % b;
  const int s = std::max(a / b, 1);
  const int n = static_cast<int>(info->arrBars.GetSize());
  for (int i = 0; i < n; ++i) {
    int l = 0, r = 0;
    const int x = GetIndex2Pixel(wnd, 0, rect.left, i, l, r);
    if (i % a == 0) {
      strip.Tick(x, strip.Char().cy - 2);
      const _ST_DODPB& bar = info->arrBars[i];
      std::string main, sub;
      if (strip.Cfg()->m_bXAxisValShow &&
          strip.RowsOf(static_cast<int>(bar.dValue[PRICE_DATE]) + 19000000, static_cast<int>(bar.dValue[PRICE_TIME]),
                       info->nTimeType, main, sub))
        strip.LabelRows(x, main, sub);
      strip.Grid(x);
    } else if (i % s == 0) {
      strip.Tick(x, strip.Char().cy / 2);
    }
  }
}

// ---- reversal-cycle value axis

CAxisUnitXRevC& CAxisUnitXRevC::operator=(const CAxisUnitXRevC& other) {
  CAxisUnitXFull::operator=(other);
  return *this;
}

// Takes the range from the chart's series without a time base, not from m_scale as the parent
// class does. Without such a series the previous scale stays.
int CAxisUnitXRevC::CalcDrawInfo(CWnd* wnd, int width) {
  CDrawObj* series = NonTimeSeriesOf(wnd);
  if (!series) return 0;
  _ST_SCALEINFO info;
  ResetScaleInfo(info);
  series->GetScaleInfo(&info);
  double range = 0;
  // These limits mark a series without values. Subtracting them would overflow to minus infinity
  // and pass for a real range, so both become 0 and the scale is 0.
  if (info.dMax2 == -DBL_MAX || info.dMin2 == DBL_MAX) {
    info.dMax2 = info.dMin2 = 0;
  } else {
    range = info.dMax2 - info.dMin2;
  }
  const int m = GetDiffSize(wnd, 0);
  const double p = range != 0 ? (width - 2 * m) / range : 0;
  m_scale.dZero2 = p;
  m_dPxPerUnit = p;
  m_dDrawMax = info.dMax2;
  m_dDrawMin = info.dMin2;
  return 0;
}

int CAxisUnitXRevC::CalcAxisInfo(CWnd* wnd, int width, int, int gap, int extra) {
  CalcDrawInfo(wnd, width);
  FullPitch(*this, m_dPxPerUnit, gap);
  return extra;
}

int CAxisUnitXRevC::GetData2Pixel(CWnd* wnd, int left, double base, double v, int flag) {
  // Adds where the parent subtracts: values grow to the right, starting from the left edge plus
  // the margin.
  return left + dataToPixel((v - base) * m_dPxPerUnit) + GetDiffSize(wnd, flag);
}

void CAxisUnitXRevC::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int, int, int, int) {
  CGateWnd* gate = DrawableGate(wnd, dc);
  if (!gate || !NonTimeSeriesOf(wnd)) return;
  if (m_nPitch < 1) m_nPitch = 1;
  m_nDecimals = 0;
  XStrip strip(gate, dc, rect);
  const CSize ch = strip.Char();
  const bool texts = strip.Cfg()->m_bXAxisValShow != 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", m_dDrawMax);
  const int labelWidth = strip.TextWidth(text);
  double step = 0, start = 0;
  if (m_dPxPerUnit != 0) {
    double max = m_dDrawMax, min = m_dDrawMin, unit = 1;
    // The margin expressed in data units. Widening the range by it lets marks fall in the margins
    // as well.
    const double c = std::fabs(GetPixel2Data(wnd, m_nDiffSize, 0));
    min -= c;
    max += c;
    // Asks for a step with room for two label widths: a 20 pixel label at 4 pixels per unit makes
    // 40 / 4 = 10 units.
    step = GetRullerVal(labelWidth * 2 / m_dPxPerUnit, 0, unit, max, min, 0, 1, 0);
    // A range that reaches below zero is marked outwards from 0, so that zero gets a mark of its
    // own.
    start = min < 0 ? 0 : GetRullerValEx(min + step, 0, step, unit, max, min);
  }
  const auto column = [&](double v) { return GetData2Pixel(wnd, rect.left, m_dDrawMin, v, 0); };
  const auto mark = [&](double v) {
    const int x = column(v);
    strip.Tick(x, ch.cy / 2);
    if (texts) {
      std::snprintf(text, sizeof text, "%.0f", v);
      strip.Text(x - ch.cx, rect.top + ch.cy / 2 + 2, text);
    }
    strip.Grid(x);
  };
  // Without a scale or a positive step the loops below would not advance, so one mark is drawn and
  // the work ends.
  if (m_dPxPerUnit == 0 || step <= 0) {
    mark(start);
    return;
  }
  // Marks run right from start, then left from one step before it, so start is not drawn twice.
  // Columns on the rectangle's edges are left out.
  for (double v = start; column(v) > rect.left && column(v) < rect.right; v += step) mark(v);
  for (double v = start - step; column(v) > rect.left && column(v) < rect.right; v -= step) mark(v);
}

int CAxisUnitXRevC::DrawCross(_ST_DRAW_PARAM* param) {
  if (!CAxisUnit::DrawCross(param)) return 0;
  m_nDecimals = 0;
  if (m_nPitch < 1) m_nPitch = 1;
  CGateWnd* gate = GateOf(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  CDC* dc = param->pDC;
  // The result is already 1 for valid parameters, even when there is nothing to draw with.
  if (!cfg || !dc || !param->pRect) return 1;
  // The value under the mouse, whole, in a box at the top of the strip.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", 0, GetPos2Data(param));
  CRect size(0, 0, 0, 0);
  dc->DrawText(text, -1, &size, DT_CALCRECT | DT_SINGLELINE);
  const int w = size.Width(), h = size.Height();
  const CRect strip = *param->pRect;
  // For a text 14 high the box runs from 7 to 25 pixels below the strip's top, which is the text
  // plus 4. Its left side is set first because the width is added to it next.
  CRect box(param->nCrossX - w / 2 - 2, strip.top + h / 2, 0, strip.top + h + h / 2 + 4);
  box.right = box.left + w + 4;
  DrawCrossBox(dc, cfg, strip, box, text);
  return 1;
}

// ---- volume-width axis

CAxisUnitXVol& CAxisUnitXVol::operator=(const CAxisUnitXVol& other) {
  // Needed in spite of the base class's own test, because the columns are emptied here before they
  // are copied.
  if (this == &other) return *this;
  CAxisUnitX::operator=(other);
  m_arrColumn.RemoveAll();
  for (INT_PTR i = 0; i < other.m_arrColumn.GetSize(); ++i) m_arrColumn.Add(other.m_arrColumn[i]);
  m_nDefHalf = other.m_nDefHalf;
  m_nVirtHalf = other.m_nVirtHalf;
  return *this;
}

// Gives each visible column a width in proportion to its volume and stores centre and half width
// in m_arrColumn, where GetIndex2Pixel and GetMovePx2Idx find them by position minus first.
// Returns 1 when real bars were laid out and 0 for the even spacing used without them.
int CAxisUnitXVol::CalcAxisInfoVol(CWnd* wnd, int width, int offset, int gap, int extra, double visVol,
                                   double totalVol, int first, int count) {
  m_nExtraCount = extra;
  m_arrColumn.RemoveAll();
  m_nGap = gap;
  const int m = GetDiffSize(wnd, count);
  const double w = width - 2 * m;
  CGateWnd* gate = GateOf(wnd);
  auto* price = gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
  const int n = price ? price->GetDataSize() : 0;
  // Average volume of one bar; it stands in for the positions that have no bar.
  const double avg = n > 0 ? totalVol / n : 0;
  const int f = first + offset;
  int end = 0;
  const auto append = [&](double columnWidth) {
    _ST_VALUE_INFO column;
    column.nHalf = static_cast<int>(columnWidth / 2);
    // Places a column after the previous one's end plus the gap: gap 2 and half width 3 put the
    // first centre at 6 with its end at 9, and the next at 15. Halves are whole pixels, so a width
    // of 7.9 also counts as 3.
    column.nCenter = end + gap + column.nHalf + 1;
    end = column.nCenter + column.nHalf;
    m_arrColumn.Add(column);
  };
  // No bar lies in the window, or there is no volume to share out. All columns then get the
  // average bar's width at the scale of the total volume.
  if (n <= 0 || f + count <= 0 || f >= n || count <= 0 || visVol <= 0) {
    m_dPxPerUnit = totalVol != 0 ? w / totalVol : 0;
    m_nDefHalf = m_nVirtHalf = count > 0 ? static_cast<int>(w / count * 0.5) : 0;
    m_nPitch = 0;
    if (count < 1) return 0;
    for (int i = 0; i < count; ++i) append(avg * m_dPxPerUnit);
    m_nPitch = 0;
    return 0;
  }
  // Positions without a bar count the average volume.
  const int v = n - f - count;
  double volume = visVol;
  // The window passes the last bar. With 100 bars, a start at 90 and 20 columns, v is -10 and ten
  // averages are added. When it also starts before the first bar, count less n covers both sides:
  // a start at -5 and 120 columns add 20.
  if (v < 0)
    volume = f < 0 ? visVol - avg * (n - count) : visVol + avg * (-v);
  else if (f < 0)
    volume = visVol + avg * (-f);
  const double q = volume != 0 ? w / volume : 0;
  m_dPxPerUnit = q;
  m_nVirtHalf = static_cast<int>(q * avg);
  // Columns go in from left to right: empty places before the data, the real bars, empty places
  // after it. The index in the array therefore matches the screen position.
  for (int i = 0; i < -f; ++i) append(avg * q);
  const int realFrom = std::max(f, 0), realTo = std::min(n, f + count);
  for (int d = realFrom; d < realTo; ++d) {
    const _ST_DODPB* bar = price->Bar(d);
    append((bar ? bar->dValue[PRICE_VOLUME] : 0) * q);
  }
  for (int i = 0; i < -v; ++i) append(avg * q);
  // Here the pitch holds the number of columns, not a distance in pixels, since the columns differ
  // in width.
  m_nPitch = static_cast<int>(m_arrColumn.GetSize());
  return 1;
}

int CAxisUnitXVol::GetIndex2Pixel(CWnd* wnd, int first, int left, int pos, int& l, int& r) {
  const int m = GetDiffSize(wnd, 0);
  const long long k = static_cast<long long>(pos) - first;
  const long long columns = m_arrColumn.GetSize();
  long long x = 0, half = m_nVirtHalf;
  if (columns > 0 && k >= 0 && k < columns) {
    const _ST_VALUE_INFO& c = m_arrColumn[static_cast<INT_PTR>(k)];
    x = left + m + c.nCenter;
    half = c.nHalf;
  } else if (columns > 0 && k >= columns) {
    const _ST_VALUE_INFO& last = m_arrColumn[static_cast<INT_PTR>(columns - 1)];
    // Positions past the last column continue with the average width. With a last centre of 6,
    // half widths of 3 and gap 2, the first such column is at 9 + 2 + 3 + 1 = 15, just where
    // append would put it.
    const long long j = k - columns + 1;
    x = left + m + last.nCenter + last.nHalf + m_nGap + (2 * j - 1) * m_nVirtHalf + j;
  } else {
    const long long s = k >= 0 ? 1 : -1;
    x = left + m + s * ((k + 1) * m_nGap + 1) + (2 * k + 1) * m_nVirtHalf;
  }
  // Clamped to half the int range, so that adding or taking off the half width cannot overflow.
  const int cx = static_cast<int>(std::clamp<long long>(x, INT_MIN / 2, INT_MAX / 2));
  const int h = static_cast<int>(half);
  if (h > 0) {
    l = cx - h;
    // The right edge is the last pixel itself, without the extra one that CAxisUnitX adds.
    r = cx + h;
  } else {
    l = r = cx;
  }
  return cx;
}

int CAxisUnitXVol::GetMovePx2Idx(CWnd* wnd, int px, int flag) {
  // A nonzero flag asks for zoom steps instead of a column: an area 800 wide and m_nZoomMax 100
  // make 8 pixels a step, so 20 pixels give 2.
  if (flag) {
    CGateWnd* gate = GateOf(wnd);
    CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
    const double perStep = cfg && cfg->m_nZoomMax > 0 ? cfg->GetFCArea().Width() / static_cast<double>(cfg->m_nZoomMax) : 0;
    return perStep > 0 ? static_cast<int>(px / perStep) : 0;
  }
  const INT_PTR columns = m_arrColumn.GetSize();
  // Stands for no column; GetPos2Index turns it into a failure, which keeps it apart from real
  // negative positions.
  if (columns == 0) return static_cast<int>(0x80000001u);
  const int m = GetDiffSize(wnd, 0);
  const double virt = m_nGap + 2.0 * m_nVirtHalf;
  const _ST_VALUE_INFO& first = m_arrColumn[0];
  const _ST_VALUE_INFO& last = m_arrColumn[columns - 1];
  // Outside the stored columns the index is estimated from the average width and rounded, negative
  // on the left and counted on from the last column on the right.
  if (px < first.nCenter + m - first.nHalf)
    return virt > 0 ? -static_cast<int>(std::abs(px) / virt + 0.5) : 0;
  const int rightEdge = last.nCenter + last.nHalf + m_nGap + m;
  if (px > rightEdge) return static_cast<int>(columns) + (virt > 0 ? static_cast<int>((px - rightEdge) / virt + 0.5) : 0);
  for (INT_PTR i = 0; i < columns; ++i) {
    const _ST_VALUE_INFO& c = m_arrColumn[i];
    // The gap after a column belongs to it. The next column starts one pixel later, so no position
    // between two columns is left without an answer.
    if (c.nCenter + m - c.nHalf <= px && px <= c.nCenter + c.nHalf + m_nGap + m) return static_cast<int>(i);
  }
  return static_cast<int>(0x80000001u);
}

int CAxisUnitXVol::GetOffset2Pixel(CWnd* wnd, int n) {
  const INT_PTR columns = m_arrColumn.GetSize();
  if (columns == 0) return 0;
  CGateWnd* gate = GateOf(wnd);
  const int width = gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->GetFCArea().Width() : 0;
  // Columns differ in width, so a shift by n uses their average: 800 pixels without a margin and
  // 40 columns give 20 each, and n = 3 gives 60.
  return dataToPixel((width - GetDiffSize(wnd, 0)) / static_cast<double>(columns) * n);
}

void CAxisUnitXVol::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int) {
  CGateWnd* gate = DrawableGate(wnd, dc);
  auto* price = gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
  if (!price) return;
  XStrip strip(gate, dc, rect);
  int labelWidth = strip.TextWidth("9999/99/99");
  int previous = rect.left;
  for (int i = 0; i < count; ++i) {
    int l = 0, r = 0;
    const int x = GetIndex2Pixel(wnd, first, rect.left, first + i, l, r);
    std::string main, sub;
    // The first visible column gets a long tick in any case; later ones need more than the last
    // label's width since that label.
    if (i == 0 || x > previous + labelWidth) {
      strip.Tick(x, strip.Char().cy - 2);
      if (strip.Rows(price, EC_GetDataZScr(first + i, offset, price->GetExtraDiff(), 0), main, sub)) {
        strip.LabelRows(x, main, sub);
        // Replaces the full date's width by the width really drawn, so shorter texts may follow
        // closer. When there is no text, neither the width nor the previous position changes.
        labelWidth = strip.TextWidth(main, sub);
        previous = x;
      }
    } else {
      strip.Tick(x, strip.Char().cy / 2);
    }
    strip.Grid(x);
  }
}
