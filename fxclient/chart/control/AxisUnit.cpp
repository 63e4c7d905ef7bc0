// The axis base and the time axis.
#include "AxisUnit.h"

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

#include "CtrlCfg.h"
#include "DateHelpers.h"
#include "DrawHelpers.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "SFService.h"
#include "platform/mfc/dc.h"

CAxisUnit::CAxisUnit() : m_dDrawMin(DBL_MAX) { ResetScaleInfo(m_scale); }
CAxisUnit::~CAxisUnit() = default;

// Rounds halves away from zero and clamps to the int range before the cast, which would be
// undefined for larger values. NaN gives 0. The nudge of 1e-12 lifts results that arithmetic left
// a hair short of a half: 2.4999999999999 becomes 3 instead of 2.
int CAxisUnit::dataToPixel(double x) {
  if (std::isnan(x)) return 0;
  x += x < 0 ? -1e-12 : 1e-12;
  const double r = std::round(x);
  constexpr double kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  return static_cast<int>(std::clamp(r, kMin, kMax));
}

// Built from the object's address, so it differs between axes that exist at the same time but is
// not the same in the next run.
std::string CAxisUnit::GetUniqueID() const {
  char text[40];
  std::snprintf(text, sizeof text, "AxID_%" PRIxPTR, reinterpret_cast<uintptr_t>(this));
  return text;
}

// An empty loaded ID or "AxID_None" in any case matches nothing, not even an equal string. Other
// IDs must match exactly, case included.
int CAxisUnit::CompareLoadedID(const std::string& id) const {
  if (m_strLoadedID.empty() || strcasecmp(m_strLoadedID.c_str(), "AxID_None") == 0) return 0;
  return m_strLoadedID == id ? 1 : 0;
}

std::string CAxisUnit::GetPStrFromVal(double unit) {
  // Written as a negated test so that NaN leaves here along with zero and negative units.
  if (!(unit > 0)) return {};
  char text[40];
  if (unit < 1) {
    int k = 0;
    // Counts the decimal places: 0.01 takes two steps, giving the message key "D-10001" and,
    // without such a message, the text "100". The 1e-9 stops the loop when repeated multiplication
    // ends just below 1, and 300 bounds it for tiny units.
    for (double u = unit; u + 1e-9 < 1 && k < 300; u *= 10) ++k;
    std::snprintf(text, sizeof text, "D-1000%d", k - 1);
    std::string caption;
    if (SF_GetMsg(text, caption)) return caption;
    std::snprintf(text, sizeof text, "%.0f", std::pow(10.0, k));
    return text;
  }
  // Limited before the cast to int below, which could not hold a larger value.
  if (unit >= static_cast<double>(std::numeric_limits<int>::max())) unit = std::numeric_limits<int>::max();
  int n = 0;
  // Each division by ten lowers the exponent: 1000 gives "x 10^-3". A unit of 1 does not enter the
  // loop and returns an empty string.
  for (int b = static_cast<int>(unit); b > 1; b /= 10) --n;
  if (n >= 0) return {};
  std::snprintf(text, sizeof text, "x 10^%d", n);
  return text;
}

// Selects the gate's font around DrawFunc, so that the text widths measured there belong to the
// font that is drawn. Without a gate or font the DC keeps its own.
void CAxisUnit::Draw(CWnd* wnd, CDC* dc, const CRect& rect, int a1, int a2, int a3, int a4) {
  if (!dc) return;
  CGateWnd* gate = GateOf(wnd);
  CFont* font = gate ? gate->GetSysFont() : nullptr;
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  DrawFunc(wnd, dc, rect, a1, a2, a3, a4);
  if (font) dc->SelectObject(old);
}

// Neutral defaults from here to DrawCross, for axes that do not supply their own: nothing is done
// and 0, null or an empty value comes back. SetMinMax and HitTest answer 1 instead, and
// GetDiffSize gives the stored margin.
void CAxisUnit::DrawFunc(CWnd*, CDC*, const CRect&, int, int, int, int) {}
void CAxisUnit::MakeLabel(CWnd*, CDC*, const CRect&, int) {}
CAxisUnit& CAxisUnit::operator=(const CAxisUnit& other) {
  // Without this test, assigning an axis to itself would empty its own labels before copying them.
  // Scale, zoom and labels are copied; the loaded ID and the margin stay the target's own.
  if (this == &other) return *this;
  m_scale = other.m_scale;
  m_dZoom = other.m_dZoom;
  m_arrLabel.RemoveAll();
  for (const CAxisLabel& label : other.m_arrLabel) m_arrLabel.Add(label);
  return *this;
}
int CAxisUnit::PtInRullerArea(CWnd*, int, const CRect&, const CPoint&) { return 0; }
int CAxisUnit::SetZoom(CCtrlCfg*, double, int) { return 0; }
CAxisUnit* CAxisUnit::CheckMatchLoad(int, CDrawObj*, int) { return nullptr; }
int CAxisUnit::SetMinMax(CDrawObj*) { return 1; }
void CAxisUnit::ResetAxis() {}
void CAxisUnit::ResetZoom() { m_dZoom = m_dZoomBase = 0; }
int CAxisUnit::IsDrawObj(CDrawObj*) { return 0; }
int CAxisUnit::If1MoreNDel(CWnd*, CDrawObj*) { return 0; }
int CAxisUnit::GetData2Pixel(CWnd*, int, double, double, int) { return 0; }
int CAxisUnit::GetData2Pixel(CWnd*, double) { return 0; }
int CAxisUnit::GetOffset2Pixel(CWnd*, int) { return 0; }
double CAxisUnit::GetPixel2Data(CWnd*, int, int) { return 0.0; }
void CAxisUnit::GetDOTitle(std::string&) {}
int CAxisUnit::GetDOCount() { return 0; }
std::string CAxisUnit::GetSaveData(CWnd*, int, int) { return {}; }
int CAxisUnit::CalcDrawInfo(CWnd*, int) { return 0; }
int CAxisUnit::CalcAxisInfo(CWnd*, int, int, int, int) { return 0; }
int CAxisUnit::CalcAxisInfoEx(CWnd*, int, int, int, int, int) { return 0; }
int CAxisUnit::RemEmptyLink() { return 0; }
void CAxisUnit::AddDO(CDrawObj*) {}
CDrawObj* CAxisUnit::GetDO(int) { return nullptr; }
int CAxisUnit::GetDiffSize(CWnd*, int) { return m_nDiffSize; }
void CAxisUnit::SetReverse(int) {}
int CAxisUnit::GetReverse() { return 0; }
void CAxisUnit::SetLog(int) {}
int CAxisUnit::GetLog() { return 0; }
int CAxisUnit::HitTest(CWnd*, const CPoint&) { return 1; }
// Serves derived axes as the null check on the parameters.
int CAxisUnit::DrawCross(_ST_DRAW_PARAM* param) { return param ? 1 : 0; }

// Fills a box in the ruler colour and centres the text in it, for the crosshair's label on an axis
// strip. The caller must pass a valid DC and settings. A box reaching past the strip is cut off by
// the clip, not moved inside.
void CAxisUnit::DrawCrossBox(CDC* dc, CCtrlCfg* cfg, const CRect& strip, const CRect& box, const char* text) {
  ClipRect(dc->GetSafeHdc(), strip);
  CPen pen(cfg->m_penRuller.style, cfg->m_penRuller.weight, cfg->m_penRuller.clr);
  CBrush brush(cfg->m_penRuller.clr);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(cfg->m_clrText);
  CRect frame = box;
  dc->Rectangle(&frame);
  dc->DrawText(text, -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The old brush and pen go back into the DC before the local ones are destroyed at the end of
  // the function.
  RestoreClip(dc, cfg);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Returns to the clip of the whole control, or to none when its rectangle is empty or there are no
// settings.
void CAxisUnit::RestoreClip(CDC* dc, CCtrlCfg* cfg) {
  if (cfg && !cfg->m_rcCtrl.IsRectEmpty())
    ClipRect(dc->GetSafeHdc(), cfg->m_rcCtrl);
  else
    ClipRelease(dc->GetSafeHdc());
}

// ---- time axis

CAxisUnitX& CAxisUnitX::operator=(const CAxisUnitX& other) {
  CAxisUnit::operator=(other);
  m_nGap = other.m_nGap;
  m_nHalfWidth = other.m_nHalfWidth;
  m_nPitch = other.m_nPitch;
  m_nExtraCount = other.m_nExtraCount;
  return *this;
}

CAxisUnit& CAxisUnitX::operator=(const CAxisUnit& other) {
  // Looks at the source's real type, so a copy through a base reference keeps the column spacing
  // when both are time axes. Any other axis gives its base part alone.
  if (auto* x = dynamic_cast<const CAxisUnitX*>(&other)) return *this = *x;
  return CAxisUnit::operator=(other);
}

// A column is the gap, a half width on each side and one centre pixel: half width 3 and gap 2 give
// a pitch of 9, and a width of 500 holds (500 - 2) / 9 = 55 columns. The spacing is stored even
// when the pitch is not positive and 0 comes back.
int CAxisUnitX::CalcAxisInfo(CWnd*, int width, int halfWidth, int gap, int extra) {
  m_nPitch = gap + 2 * halfWidth + 1;
  m_nGap = gap;
  m_nHalfWidth = halfWidth;
  m_nExtraCount = extra;
  if (m_nPitch <= 0) return 0;
  return std::max((width - gap) / m_nPitch, 0);
}

int CAxisUnitX::CalcAxisInfoEx(CWnd* wnd, int width, int halfWidth, int gap, int a, int b) {
  // Set when a is not positive; DrawFunc and DrawCross then draw nothing.
  m_bInvalid = a <= 0 ? 1 : 0;
  CGateWnd* gate = GateOf(wnd);
  const int blank = gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->GetSBDiff() : 0;
  return CalcAxisInfo(wnd, width, halfWidth, gap, a + blank + b);
}

int CAxisUnitX::GetIndex2Pixel(CWnd*, int first, int left, int pos, int& l, int& r) {
  const long long k = static_cast<long long>(pos) - first;
  // Centre of a column, equal to k times the pitch plus a start. With gap 2, half width 3 and left
  // 0, column 0 is at 6 and column 1 at 15. The sum is done in 64 bits and clamped, so a far
  // position cannot overflow.
  const long long wide = k + (k + 1) * m_nGap + (2 * k + 1) * m_nHalfWidth + left + 1;
  constexpr long long kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const int x = static_cast<int>(std::clamp(wide, kMin, kMax));
  if (m_nHalfWidth > 0) {
    // The body around centre 6 covers 3 to 9; l is 3 and r is 10, one past the last pixel. A half
    // width of zero gives l and r the centre itself.
    l = x - m_nHalfWidth;
    r = x + m_nHalfWidth + 1;
  } else {
    l = r = x;
  }
  return x;
}

// Integer division drops towards zero, so with pitch 9 a distance of -5 still gives 0. A pitch of
// 0 gives 0 as well.
int CAxisUnitX::GetMovePx2Idx(CWnd*, int px, int) { return m_nPitch ? px / m_nPitch : 0; }
int CAxisUnitX::GetOffset2Pixel(CWnd*, int n) { return n * m_nPitch; }

// Finds the column at x and sets pos just on success. With check set, x must also lie within tol
// of the column's centre: for pitch 9 and a centre at 15, x 14 passes with tol 2 and x 10 fails.
int CAxisUnitX::GetPos2Index(CWnd* wnd, int first, int left, int x, int& pos, int check, int tol) {
  const int k = GetMovePx2Idx(wnd, x - left - GetDiffSize(wnd, 0), 0);
  // Catches 0x80000001, the answer of CAxisUnitXVol::GetMovePx2Idx when no column matches.
  if (k < -0x7FFFFFFE) return 0;
  if (check) {
    int l = 0, r = 0;
    const int c = GetIndex2Pixel(wnd, first, left, first + k, l, r);
    if (x < c - tol || x > c + tol) return 0;
  }
  pos = first + k;
  return 1;
}

void CAxisUnitX::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int) {
  CGateWnd* gate = GateOf(wnd);
  if (m_bInvalid || !dc || !gate || !gate->GetCtrlCfg() || !gate->GetPriceObj()) return;
  switch (gate->GetCtrlCfg()->m_sys.xDispver) {
    case 1:
      DrawFuncV2(wnd, dc, rect, first, count, offset);
      break;
    case 2:
      DrawFuncV3(wnd, dc, rect, first, count, offset);
      break;
    default:
      DrawFuncV1(wnd, dc, rect, first, count, offset);
  }
}

// What one label pass keeps: the settings, the pens, the tick lengths and
// the previous label's moment.
struct CAxisUnitX::Pass {
  CGateWnd* gate;
  CCtrlCfg* cfg;
  CDOPriceBar* price;
  _ST_DODPRICE* info = nullptr;
  CDC* dc;
  CRect rect;
  CRect area;
  CSize ch;
  int major = 0, minor = 0;
  bool grid = false;
  CPen ruller, gridPen;
  int prevDate = 0, prevTime = 0;

  Pass(CGateWnd* g, CDC* d, const CRect& r)
      : gate(g), cfg(g->GetCtrlCfg()), price(dynamic_cast<CDOPriceBar*>(g->GetPriceObj())), dc(d), rect(r) {
    if (price) price->GetPriceInfo(&info);
    area = cfg->GetFCArea();
    ch = gate->GetCharSize();
    const double val = cfg->m_dRullerVal;
    // The setting is either a share of the character height or a number of pixels: 0.5 at height
    // 16 gives 8 and a minor tick of 4. With small ticks off, minor stays 0.
    major = cfg->m_nRullerRatio ? static_cast<int>(val * ch.cy) : static_cast<int>(val);
    if (cfg->m_nRullerSmall) minor = cfg->m_nRullerRatio ? static_cast<int>(val * ch.cy * 0.5) : static_cast<int>(val * 0.5);
    grid = cfg->m_bVGridValid && cfg->m_bVGridShow;
    ruller.CreatePen(cfg->m_penRuller.style, cfg->m_penRuller.weight, cfg->m_penRuller.clr);
    gridPen.CreatePen(cfg->m_penGridV.style, cfg->m_penGridV.weight, cfg->m_penGridV.clr);
  }
  void Tick(int x, int length) {
    dc->SelectObject(&ruller);
    dc->MoveTo(x, rect.top);
    dc->LineTo(x, rect.top + length);
  }
  // The two label rows of a data index; false without labels.
  bool Texts(int dataIndex, std::string& main, std::string& sub) {
    if (!cfg->m_bXAxisValShow || !price || !info) return false;
    double date = 0, time = 0;
    int sequence = 0;
    if (!price->ConvertI2T(gate, date, time, sequence, dataIndex)) return false;
    // Dates arrive counted from 1900, so 1240315 becomes 20240315.
    const int d = static_cast<int>(date) + 19000000, t = static_cast<int>(time);
    // The previous label's moment goes in and this one replaces it, so labels must be asked for
    // from left to right. A failed conversion leaves the previous moment as it was.
    GetTime2Str(prevDate, prevTime, d, t, main, sub, info->nTimeType, 0);
    prevDate = d;
    prevTime = t;
    return true;
  }
  int Width(const std::string& a, const std::string& b) const {
    return std::max(dc->GetTextExtent(a.c_str(), static_cast<int>(a.size())).cx,
                    dc->GetTextExtent(b.c_str(), static_cast<int>(b.size())).cx);
  }
  // Major tick, grid line and the texts when they fit.
  void Label(int x, const std::string& main, const std::string& sub, bool hasText) {
    Tick(x, major);
    if (grid) {
      dc->SelectObject(&gridPen);
      dc->MoveTo(x, area.top + 1);
      dc->LineTo(x, area.bottom - 1);
    }
    // A label that would be cut at the right edge loses its texts but keeps its tick and grid
    // line.
    if (hasText && x + Width(main, sub) - 1 < rect.right) {
      dc->TextOut(x - 1, rect.top + ch.cy, main.c_str(), static_cast<int>(main.size()));
      dc->TextOut(x - 1, rect.top + 2 * ch.cy, sub.c_str(), static_cast<int>(sub.size()));
    }
  }
};

namespace {
// What a label layout decides for a visible bar.
enum class Mark { None, Minor, Label };
}  // namespace

// Walks the visible bars from left to right and lets pick decide on a label, a small tick or
// nothing for each. The layouts count on this order, because their last label end and the pass's
// previous moment carry over from bar to bar.
template <class Pick>
void CAxisUnitX::DrawLabels(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, Pick pick) {
  CGateWnd* gate = GateOf(wnd);
  if (!gate || !gate->GetCtrlCfg()) return;
  CPen* oldPen = dc->GetCurrentPen();
  const COLORREF oldBk = dc->GetBkColor(), oldText = dc->GetTextColor();
  // MoveTo returns the old position, so one move reads it and the next puts it back.
  const CPoint oldPos = dc->MoveTo(0, 0);
  dc->MoveTo(oldPos);
  {
    // The pass owns the pens. The old pen is selected again before this block ends, so none of
    // them is destroyed while still in the DC.
    Pass pass(gate, dc, rect);
    dc->SetTextColor(pass.cfg->m_clrText);
    dc->SetBkColor(pass.cfg->m_clrBackground);
    const int extra = pass.price ? pass.price->GetExtraDiff() : 0;
    for (int i = 0; i < count; ++i) {
      const int pos = first + i;
      int l = 0, r = 0;
      const int x = GetIndex2Pixel(wnd, first, rect.left, pos, l, r);
      const int dataIndex = EC_GetDataZScr(pos, offset, extra, 0);
      std::string main, sub;
      bool hasText = false;
      const Mark mark = pick(pass, i, x, dataIndex, main, sub, hasText);
      if (mark == Mark::Label)
        pass.Label(x, main, sub, hasText);
      else if (mark == Mark::Minor)
        pass.Tick(x, pass.minor);
    }
    dc->SelectObject(oldPen);
  }
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
  dc->MoveTo(oldPos);
}

namespace {
// The room a label keeps clear after its text: one blank, so that a full
// date does not run into the next label and read as one text with it.
int LabelSeparation(CDC* dc) { return dc->GetTextExtent(" ", 1).cx; }
}  // namespace

void CAxisUnitX::DrawFuncV1(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset) {
  if (!dc || m_nPitch <= 0) return;
  // Smallest step that is wider than a date and its blank: 65 pixels at pitch 9 give 1 + 7 = 8
  // columns, or 72 pixels.
  const int n = 1 + (dc->GetTextExtent("9999/99/99", 10).cx + LabelSeparation(dc)) / m_nPitch;
  DrawLabels(wnd, dc, rect, first, count, offset,
             [n](Pass& pass, int i, int, int dataIndex, std::string& main, std::string& sub, bool& hasText) {
               // Counts from the first visible column, so the labels keep their places on screen
               // while the data scrolls under them.
               if (i % n) return Mark::Minor;
               hasText = pass.Texts(dataIndex, main, sub);
               return Mark::Label;
             });
}

void CAxisUnitX::DrawFuncV2(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset) {
  if (!dc) return;
  const int wide = dc->GetTextExtent("9999/99/99", 10).cx;
  const int separation = LabelSeparation(dc);
  int end = 0;
  DrawLabels(wnd, dc, rect, first, count, offset,
             [&](Pass& pass, int, int x, int dataIndex, std::string& main, std::string& sub, bool& hasText) {
               double date = 0, time = 0;
               int sequence = 0;
               if (!pass.price || !pass.price->CanPrintAxis(pass.gate, date, time, sequence, dataIndex))
                 return Mark::None;
               // A bar that qualifies but has no room gets a small tick. An end of 0 means no
               // label yet, so the first one needs no separation.
               if (x - 1 <= end + (end ? separation : 0)) return Mark::Minor;
               hasText = pass.Texts(dataIndex, main, sub);
               // Moves on by the width really drawn, which lets shortened texts stand closer;
               // without texts a full date is reserved.
               end = x + (hasText ? pass.Width(main, sub) : wide);
               return Mark::Label;
             });
}

void CAxisUnitX::DrawFuncV3(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset) {
  if (!dc || m_nPitch <= 0) return;
  int n = dc->GetTextExtent("HHHH/MM/DD", 10).cx / m_nPitch;
  if (n == 0) n = 1;
  else if (n % 2) ++n;
  const bool minor = n >= 2 && (n / 2) % 2 == 0;
  DrawLabels(wnd, dc, rect, first, count, offset,
             [&](Pass& pass, int, int, int dataIndex, std::string& main, std::string& sub, bool& hasText) {
               // Counts by data index, unlike the first layout, so a label stays with its bar when
               // the chart scrolls.
               if (dataIndex % n) return minor ? Mark::Minor : Mark::None;
               hasText = pass.Texts(dataIndex, main, sub);
               return Mark::Label;
             });
}

int CAxisUnitX::DrawCross(_ST_DRAW_PARAM* p) {
  if (m_bInvalid || !p || !p->pDC || !p->pRect) return 0;
  CGateWnd* gate = GateOf(p->pWnd);
  auto* price = gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!price || !cfg) return 0;
  CDC* dc = p->pDC;
  const CRect strip = *p->pRect;
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  double date = 0, time = 0;
  int sequence = 0;
  price->ConvertI2T(gate, date, time, sequence, p->nCrossIdx + p->nIdxOffset - price->GetExtraDiff());
  std::string day;
  // Without price information the type counts as 3, which leaves the time out of the text.
  const int type = info ? info->nTimeType : 3;
  ConvertDate2Str(type, static_cast<int>(date), day);
  char text[96];
  const int t = static_cast<int>(time);
  if (type < 3)
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", day.c_str(), t / 10000, t / 100 % 100, t % 100);
  else
    std::snprintf(text, sizeof text, "%s", day.c_str());
  const CSize ch = gate->GetCharSize();
  const double val = cfg->m_dRullerVal;
  const int major = cfg->m_nRullerRatio ? static_cast<int>(val * ch.cy) : static_cast<int>(val);
  const int w = dc->GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
  // Centred on the cross with 2 pixels of padding: a cross at 100 and a text 40 wide give 78 to
  // 122.
  const CRect box(p->nCrossX - w / 2 - 2, strip.top + major - 2, p->nCrossX - w / 2 + w + 2, strip.top + major + ch.cy + 2);
  DrawCrossBox(dc, cfg, strip, box, text);
  return 1;
}
