// The auto line: swing detection over the series' highs and lows, the
// zigzag with its extremes and tangent trend lines, and the swing labels.
#include "QNToolAutoLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNColor.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

// Finds the swing highs and lows of a series and draws them as a zigzag with trend lines, or as
// price labels. Recalculate fills m_vAutoLine with one row per swing, holding its time, data
// index, kind (1 for a high, 0 for a low), price and a zero. ReDraw only reads these rows, so
// Recalculate has to run again when the data or the two counts change. DrawLines also records
// every zigzag and trend piece in m_vSegment, which is what HitTest searches.
const char* const kSection = "SECTION_TRENDLINE";

int ProfileCount(const char* key, int fallback) {
  const std::string v = GetChartProfileString(kSection, key);
  // A missing entry gives the fallback, but text that is not a number gives 0 through atoi.
  return v.empty() ? fallback : std::atoi(v.c_str());
}

int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

CQNToolAutoLine::CQNToolAutoLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61267).c_str();
  m_nAutoConvPrevCnt = ProfileCount("TRENDLINE_AUTOCONVPREVCNT", 3);
  m_nAutoConvNextCnt = ProfileCount("TRENDLINE_AUTOCONVNEXTCNT", 3);
  m_bIsUsePointData = TRUE;
  m_bIsCopyable = FALSE;
}

CQNToolAutoLine::~CQNToolAutoLine() { m_vSegment.clear(); }

// Walks the bars once, remembering in d whether the last swing was a high (1), a low (-1) or not
// yet found (0), and in v its price. After a high of 50, a bar reaching 52 moves that high, while
// a bar at 40 that is low enough against its neighbours adds a low.
std::vector<std::vector<double>> CQNToolAutoLine::FindSwings(const std::vector<double>& H, const std::vector<double>& L,
                                                             const std::vector<int32_t>& T, int prev, int next) {
  std::vector<std::vector<double>> swings;
  // Counts from an edited profile or map are never negative here, so the
  // scan never reads before the first bar.
  const int N = std::max(prev, 0), M = std::max(next, 0);
  // The shortest of the three vectors sets the range, so one index is valid in all of them.
  const int n = static_cast<int>(std::min({H.size(), L.size(), T.size()}));
  int d = 0;
  double v = 0;
  auto point = [&](int i, bool high, double price) {
    return std::vector<double>{static_cast<double>(T[static_cast<size_t>(i)]), static_cast<double>(i), high ? 1.0 : 0.0,
                               price, 0.0};
  };
  for (int i = N; i < n; ++i) {
    const double h = H[static_cast<size_t>(i)], l = L[static_cast<size_t>(i)];
    if (h == QN_NOVALUE || l == QN_NOVALUE) continue;
    const double PH = GetPrevHighest(H, i, N), PL = GetPrevLowest(L, i, N);
    const double NH = GetNextHighest(H, i, M), NL = GetNextLowest(L, i, M);
    if (PH == QN_NOVALUE || PL == QN_NOVALUE) continue;
    // False when the window after the bar has no value; then the bars before it decide alone.
    const bool ahead = NH != QN_NOVALUE && NL != QN_NOVALUE;
    bool newHigh = false, newLow = false, moveHigh = false, moveLow = false;
    if (d > 0) {
      if (!ahead) {
        // Without bars ahead, a low that merely equals the earlier lowest skips the bar, so a new
        // low has to be strictly lower.
        if (l == PL) continue;
        if (l < v && l <= PL) newLow = true;
        else if (h >= v) moveHigh = true;
      } else {
        // With both sides known only a tie on both skips the bar. A low of 40 against 40 before
        // and 41 after still counts, provided it is below the last high.
        if (l == PL && l == NL) continue;
        if (l < v && l <= PL && l <= NL) newLow = true;
        else if (h >= v) moveHigh = true;
      }
    } else if (d < 0) {
      if (!ahead) {
        if (h == PH) continue;
        if (h > v && h >= PH) newHigh = true;
        else if (l <= v) moveLow = true;
      } else {
        if (h == PH && h == NH) continue;
        if (h > v && h >= PH && h >= NH) newHigh = true;
        else if (l <= v) moveLow = true;
      }
    } else {
      if (h >= PH && h >= NH) newHigh = true;
      else if (l <= PL && l <= NL) newLow = true;
    }
    if (newHigh) swings.push_back(point(i, true, h)), d = 1, v = h;
    if (newLow) swings.push_back(point(i, false, l)), d = -1, v = l;
    // A further extreme of the same kind replaces the last row instead of adding one, which keeps
    // highs and lows alternating. back() is valid because d leaves 0 only together with a push.
    if (moveHigh) swings.back() = point(i, true, h), v = h;
    if (moveLow) swings.back() = point(i, false, l), v = l;
  }
  return swings;
}

void CQNToolAutoLine::Recalculate() {
  // Emptied first, so without a series or highs the list stays empty and ReDraw draws nothing.
  m_vAutoLine.clear();
  const CQNOhlcProp* series = Series(*this);
  if (!series || !series->m_pOHLCData) return;
  const QN2::OHLCData& data = *series->m_pOHLCData;
  const std::vector<double>& H = data.PriceVec(2);
  if (H.empty()) return;
  m_vAutoLine = FindSwings(H, data.PriceVec(3), data.TimeVec(), m_nAutoConvPrevCnt, m_nAutoConvNextCnt);
}

BOOL CQNToolAutoLine::ShowProperty() {
  // Accepted counts become the defaults of every new auto line; the style
  // is not saved as the kind's default.
  if (!AskPropertyWindow("4")) return FALSE;
  auto& m = m_pMainProp->m_mapParam;
  WriteChartProfileString(kSection, "TRENDLINE_AUTOCONVPREVCNT", m["TRENDLINE_AUTOCONVPREVCNT"]);
  WriteChartProfileString(kSection, "TRENDLINE_AUTOCONVNEXTCNT", m["TRENDLINE_AUTOCONVNEXTCNT"]);
  LoadPropertyFromParam();
  // The swings depend on both counts, so they are searched again once the new counts are loaded.
  Recalculate();
  return TRUE;
}

int CQNToolAutoLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn) return 0;
  return HitsSegment(m_vSegment, pt) ? C_TOOL_HIT_BODY : 0;
}

BOOL CQNToolAutoLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  // Reset before the exits below. Only DrawLines sets it again, so in label mode HitTest returns
  // 0.
  m_bIsDrawn = FALSE;
  m_nHighestX = m_nLowestX = -1;
  if (HasNoTimeAxis(*this) || m_vAutoLine.empty()) return 0;
  m_vSegment.clear();
  const COLORREF c = LineColor(pDC, m_crOutline);
  const CQNOhlcProp* series = Series(*this);
  if (!series || !series->m_pOHLCData) return 0;
  const int period = series->m_pOHLCData->GetPeriodType(), interval = series->m_pOHLCData->GetInterval();
  if (Visible(*this) == 0) return 0;
  if (m_bIsLabelMode) return DrawLabels(pDC, period, interval, series->m_pOHLCData->GetSymbolInfo().decimals);
  return DrawLines(pDC, c, period, interval);
}

BOOL CQNToolAutoLine::DrawLines(CDC* pDC, COLORREF c, int period, int interval) {
  // Dereferenced without a test: ReDraw has already made sure that the series exists.
  const CQNOhlcProp& series = *Series(*this);
  const int V = Visible(*this);
  ScopedDCState state(pDC);
  CPen mainPen, dashPen;
  mainPen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), m_pMainProp->GetPrintColor(pDC, c));
  dashPen.CreatePen(PS_DASHDOTDOT, m_nWidth, m_pMainProp->GetPrintColor(pDC, c));
  m_bIsDrawn = TRUE;
  pDC->SelectObject(&mainPen);

  const int count = static_cast<int>(m_vAutoLine.size());
  auto slotOf = [&](int k) { return series.GetXIndex(static_cast<int>(m_vAutoLine[static_cast<size_t>(k)][kIndex])); };
  auto xOf = [&](int k) { return m_pchartBase->GetXPosWithValue(slotOf(k), V); };
  auto yOf = [&](int k) { return PixelY(*this, m_vAutoLine[static_cast<size_t>(k)][kPrice]); };
  auto inView = [&](int k) {
    const int d = static_cast<int>(m_vAutoLine[static_cast<size_t>(k)][kIndex]);
    return d >= series.m_nVisibleStart && d <= series.m_nVisibleEnd;
  };
  auto price = [&](int k) { return m_vAutoLine[static_cast<size_t>(k)][kPrice]; };
  auto isHigh = [&](int k) { return m_vAutoLine[static_cast<size_t>(k)][kKind] != 0.0; };

  int K = -1, L = -1, I = -1, J = -1;
  double hi = 0, lo = 0;
  int px = 0, py = 0;
  {
    ScopedToolFont font(pDC, m_font);
    for (int k = 0; k < count; ++k) {
      if (!inView(k)) continue;
      const int x = Trunc(xOf(k)), y = yOf(k);
      if (K < 0) {
        K = I = J = k;
        hi = lo = price(k);
        pDC->MoveTo(x, y);
      } else {
        // On equal prices the highest keeps the earlier swing, while the lowest, compared with <=,
        // takes the later one.
        if (price(k) > hi) hi = price(k), I = k;
        if (price(k) <= lo) lo = price(k), J = k;
        pDC->LineTo(x, y);
        m_vSegment.emplace_back(px, py, x, y);
        L = k;
      }
      px = x, py = y;
    }
    // L is set from the second visible swing on, so with fewer than two there is no zigzag and
    // nothing more to draw.
    if (L < 0 || I < 0 || J < 0) return 0;

    pDC->SelectObject(&dashPen);
    const CRect plot = PlotRect(*this);
    m_nLowestX = Trunc(xOf(J));
    pDC->MoveTo(m_nLowestX, plot.top);
    pDC->LineTo(m_nLowestX, plot.bottom);
    m_nHighestX = Trunc(xOf(I));
    pDC->MoveTo(m_nHighestX, plot.top);
    pDC->LineTo(m_nHighestX, plot.bottom);

    if (m_nDrawType == C_TOOL_DRAW_NORMAL && m_bIsShowPointData) {
      const COLORREF old = pDC->SetTextColor(c);
      const int decimals = m_pchartBase->GetDisplayDecimal();
      for (int k : {J, I}) {
        CString text;
        text.Format("%s(%s)", FormatDecimal(price(k), decimals).c_str(),
                    m_pMainProp->GetXAxisTimeText(slotOf(k), period, interval).c_str());
        pDC->TextOut(Trunc(xOf(k)) + 4, yOf(k) + 4, text);
      }
      pDC->SetTextColor(old);
    }
  }

  // Tangents through a pivot: the flattest line from Z over the candidates
  // (the first of any kind, the further ones of the pivot's kind) so that
  // none lies beyond it, drawn from the far end x into Z.
  const bool reversed = IsReversed(*this);
  const CRect plot = PlotRect(*this);
  auto tangent = [&](int Z, int first, int from, int to, double X) {
    // Makes distances from the pivot positive on the side where the other swings lie: below a
    // high, above a low. Screen y grows downwards, so a high takes 1 and a low -1, and a reversed
    // scale swaps them.
    const double sigma = (Z == I ? 1.0 : -1.0) * (reversed ? -1.0 : 1.0);
    const double xZ = xOf(Z), yZ = yOf(Z);
    auto slope = [&](int k) {
      const double dx = std::fabs(xOf(k) - xZ);
      return dx == 0 ? 0.0 : sigma * (yOf(k) - yZ) / dx;
    };
    // The smallest slope wins. From a high at y 100, swings at 10 pixels and y 130 (slope 3) and
    // at 20 pixels and y 140 (slope 2) give 2, so 30 pixels away the line is at y 160.
    double s = slope(first);
    for (int k = from; k <= to && k < count; ++k)
      if (k >= 0 && isHigh(k) == isHigh(Z) && slope(k) < s) s = slope(k);
    const double y = yZ + sigma * s * std::fabs(X - xZ);
    pDC->MoveTo(Trunc(X), Trunc(y));
    pDC->LineTo(Trunc(xZ), Trunc(yZ));
    m_vSegment.emplace_back(Trunc(X), Trunc(y), Trunc(xZ), Trunc(yZ));
  };
  // The dashed line to the right edge is drawn only if the last visible swing is at or after the
  // first scrolled slot.
  const bool lastInScroll = slotOf(L) >= m_pMainProp->m_nStartXIndex;
  const double xI = xOf(I), xJ = xOf(J);
  if (J < I) {
    // With the low first, up to four lines follow: the low's to the left edge, one from each
    // extreme towards the other's x, and the high's to the right edge. Each needs at least two
    // swings on its side of the pivot, since with one there is nothing to choose between. The
    // other branch mirrors this.
    pDC->SelectObject(&mainPen);
    if (K + 1 < J) tangent(J, K, K + 1, J - 1, plot.left);
    if (J + 1 < I) tangent(J, J + 1, J + 2, I - 1, xI);
    if (J + 1 < I) tangent(I, J, J + 1, I - 1, xJ);
    if (I + 1 < L && lastInScroll) {
      pDC->SelectObject(&dashPen);
      tangent(I, I + 1, I + 2, L, plot.right);
    }
  } else if (I < J) {
    pDC->SelectObject(&mainPen);
    if (K + 1 < I) tangent(I, K, K + 1, I - 1, plot.left);
    if (I + 1 < J) tangent(J, I, I + 1, J - 1, xI);
    if (I + 1 < J) tangent(I, I + 1, I + 2, J, xJ);
    if (J + 1 < L && lastInScroll) {
      pDC->SelectObject(&dashPen);
      tangent(J, J + 1, J + 2, L, plot.right);
    }
  }
  DrawGrip(pDC, *this, Trunc(xJ), yOf(J));
  DrawGrip(pDC, *this, Trunc(xI), yOf(I));
  return 1;
}

BOOL CQNToolAutoLine::DrawLabels(CDC* pDC, int period, int interval, int decimals) {
  const CQNOhlcProp& series = *Series(*this);
  const int V = Visible(*this);
  ScopedDCState state(pDC);
  CPen outline, plain;
  outline.CreatePen(PS_SOLID, m_pMainProp->GetPrintScaledValue(1, pDC), m_pMainProp->GetPrintColor(pDC, 0xB0C6B1));
  plain.CreatePen(PS_SOLID, 1, 0xFBFFFC);
  CBrush fill;
  fill.CreateSolidBrush(0xFBFFFC);
  CQNFont font;
  font.SetFont(m_pMainProp->m_fontHLPoint);
  font.CreateFont(pDC);
  pDC->SetBkMode(TRANSPARENT);
  auto option = [&](int id) {
    const auto it = m_pMainProp->m_mapProperty.find(id);
    // A property that is not in the map counts as switched off.
    return it == m_pMainProp->m_mapProperty.end() ? 0 : it->second;
  };
  const bool boxed = option(72) != 0, timeLine = option(73) != 0;
  if (boxed) {
    pDC->SelectObject(&outline);
    pDC->SetTextColor(0);
  } else {
    const COLORREF back = m_pMainProp->m_vnColor.empty() ? 0xFFFFFF : m_pMainProp->m_vnColor[0];
    // Text drawn without a box has to show on the chart background, so it is black on a light
    // colour and white on a dark one.
    pDC->SetTextColor(CQNColor(back).GetLuminance() >= 0.5f ? 0 : 0xFFFFFF);
    pDC->SelectObject(&plain);
  }
  pDC->SelectObject(&font);
  const int m = 2 * std::max(m_pMainProp->m_nPrintScale, 1);
  const bool reversed = IsReversed(*this);
  for (const std::vector<double>& p : m_vAutoLine) {
    const int d = static_cast<int>(p[kIndex]);
    if (d < series.m_nVisibleStart || d > series.m_nVisibleEnd) continue;
    // Decides the side of the label, not the kind of swing: on a reversed scale a high appears at
    // the bottom, so its label goes below.
    const bool high = (p[kKind] != 0.0) != reversed;
    const int slot = series.GetXIndex(d);
    const int x = Trunc(m_pchartBase->GetXPosWithValue(slot, V)), y = PixelY(*this, p[kPrice]);
    const CString priceText = FormatDecimal(p[kPrice], decimals).c_str();
    const CSize ps = pDC->GetTextExtent(priceText);
    int W = ps.cx, H = ps.cy;
    CString timeText;
    CSize ts(0, 0);
    if (timeLine) {
      timeText = m_pMainProp->GetXAxisShortTimeText(slot, period, interval).c_str();
      ts = pDC->GetTextExtent(timeText);
      W = std::max(ps.cx, ts.cx), H = ps.cy + ts.cy;
    }
    const int t = ps.cy / 3;
    CRect box(x - W / 2 - m, 0, x + W / 2 + m, 0);
    if (high) {
      box.bottom = y - m;
      // With text 12 high, margin 2 and no time line, t is 4; for y 200 the box runs from 180 to
      // 198. The price then takes 180 to 192, leaving the margin and t between text and box edge.
      box.top = y - H - t - 2 * m - (timeLine ? m : 0);
    } else {
      box.top = y + m;
      box.bottom = y + H + t + 2 * m + (timeLine ? m : 0);
    }
    if (boxed) DrawBalloon(pDC, x, box, t, &fill, high ? 0 : 1);
    CRect line(box.left, 0, box.right, 0);
    if (high) {
      line.bottom = box.bottom - t - m;
      line.top = line.bottom - ps.cy;
    } else {
      line.top = box.top + t + m;
      line.bottom = line.top + ps.cy;
    }
    pDC->DrawText(priceText, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (timeLine) {
      CRect tl = line;
      if (high) {
        // The time goes on the far side of the price as seen from the swing, one margin apart:
        // above it for a high, below it for a low.
        tl.OffsetRect(0, -(ps.cy + m));
        tl.top = tl.bottom - ts.cy;
      } else {
        tl.OffsetRect(0, ps.cy + m);
        tl.bottom = tl.top + ts.cy;
      }
      pDC->DrawText(timeText, &tl, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  return 1;
}
