/*
 * Draws and hit-tests chart tools that summarise a range of bars: a least-squares line, channels
 * around it, and horizontal levels derived from the range's high and low. Painting turns the two
 * anchors into slots, slots into data indexes or derived records, those into values, and the
 * statistics back into pixels. The pixel geometry is kept in members that HitTest reads later, so
 * hits refer to the last paint. The line and the channels share one drawing and one hit routine,
 * while the level tools have their own and share only helpers. Missing values are carried as
 * QN_NOVALUE, and an anchor or coordinate without a position as INT_MIN.
 */
#include "QNToolRegression.h"

#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolUtil.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

using namespace qntool;

namespace qntool {

// NaN differs from QN_NOVALUE, so the finite test is needed as well as the comparison. Magnitudes
// from 3.0e38 upward also count as missing.
bool IsPresent(double v) { return v != QN_NOVALUE && std::isfinite(v) && std::fabs(v) < 3.0e38; }

// Least-squares fit of the values against their position k = 1 .. count. A missing entry is
// skipped but keeps its position, so gaps do not shift later bars. For {1, missing, 5} the points
// are k = 1 and 3: kBar 2, yBar 3, sxx 2, sxy 4, which gives b = 2 and a = -1.
LinearFit FitValues(const std::vector<double>& y) {
  LinearFit f;
  f.count = static_cast<int>(y.size());
  double sk = 0, sy = 0;
  for (int k = 1; k <= f.count; ++k)
    if (IsPresent(y[k - 1])) ++f.present, sk += k, sy += y[k - 1];
  // Avoids dividing by zero in the means. An empty list ends here too, so y[0] exists further
  // down.
  if (f.present == 0) return f;
  const double kBar = sk / f.present, yBar = sy / f.present;
  double sxx = 0, sxy = 0, syy = 0;
  for (int k = 1; k <= f.count; ++k) {
    if (!IsPresent(y[k - 1])) continue;
    sxx += (k - kBar) * (k - kBar);
    sxy += (k - kBar) * (y[k - 1] - yBar);
    syy += (y[k - 1] - yBar) * (y[k - 1] - yBar);
  }
  // The squared distances sum to zero when just one value is present, and a slope cannot be
  // formed. The result then has present = 1 without being valid, a state DrawFit treats
  // differently from present = 0.
  if (sxx == 0) return f;
  f.valid = true;
  f.b = sxy / sxx;
  f.a = yBar - f.b * kBar;
  double sr = 0;
  // The Raff width starts from the first bar only when it has a value.
  f.raff = IsPresent(y[0]) ? std::fabs(f.First() - y[0]) : 0.0;
  // The residuals need the finished a and b, hence a separate pass after the sums.
  for (int k = 1; k <= f.count; ++k) {
    if (!IsPresent(y[k - 1])) continue;
    const double r = y[k - 1] - f.At(k);
    sr += r * r;
    f.raff = std::max(f.raff, std::fabs(r));
  }
  // stdDev measures the spread about the mean and stdErr the spread about the fitted line, both
  // divided by the number of present values. For {1, missing, 5} syy is 8, so stdDev is 2, while
  // stdErr is 0 because both points lie on the line.
  f.stdDev = std::sqrt(syy / f.present);
  f.stdErr = std::sqrt(sr / f.present);
  return f;
}

// Widens the given starting width to the largest distance of a high or a low from the line at the
// same position. The width can only grow, and a list that is missing values or shorter than the
// fit just contributes less.
double RaffWidthHighLow(const LinearFit& fit, const std::vector<double>& high, const std::vector<double>& low,
                        double width) {
  for (int k = 1; k <= fit.count; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < high.size() && IsPresent(high[i])) width = std::max(width, std::fabs(high[i] - fit.At(k)));
    if (i < low.size() && IsPresent(low[i])) width = std::max(width, std::fabs(fit.At(k) - low[i]));
  }
  return width;
}

}  // namespace qntool

namespace {

void VerticalAt(CDC* dc, int x, const CRect& plot) {
  // INT_MIN stands for a slot without a pixel position, and no line is drawn for it.
  if (x == INT_MIN) return;
  dc->MoveTo(x, plot.top);
  dc->LineTo(x, plot.bottom);
}

void SetRangeFlags(CQNToolBase& t) {
  t.m_bIsUseStartTime = t.m_bIsUseEndTime = t.m_bIsUsePointData = t.m_bIsUseLeftExtend = t.m_bIsUseRightExtend = TRUE;
}

// The first and last derived record of slots lo .. hi; FALSE when none.
bool DerivedSpan(const CQNMainProp& p, int lo, int hi, int& first, int& last) {
  const int records = static_cast<int>(p.m_vvDerivedData.size());
  // With no records last becomes -1 while first is at least 0, so the test below fails and nothing
  // is indexed.
  first = std::max(lo, 0), last = std::min(hi, records - 1);
  return first <= last;
}

// The data indexes of the first and last slot of lo .. hi (clipped to the
// data) that have one; FALSE when none or d2 < d1.
bool DataSpan(const CQNMainProp& p, const CQNOhlcProp& series, int lo, int hi, int& d1, int& d2) {
  lo = std::max(lo, 0), hi = std::min(hi, p.GetDataCount() - 1);
  d1 = d2 = -1;
  // Slots with a negative data index are passed over from both ends. If slots 3 .. 6 map to -1,
  // 10, 11, -1, the span is 10 .. 11. If no slot has an index, d1 and d2 stay -1.
  for (int i = lo; i <= hi && d1 < 0; ++i) d1 = series.GetDataIndex(i);
  for (int i = hi; i >= lo && d2 < 0; --i) d2 = series.GetDataIndex(i);
  return d1 >= 0 && d2 >= 0 && d1 <= d2;
}

// Null when the tool lacks a chart, an indicator or the main properties, so callers test this one
// result instead of the whole chain.
CQNOhlcProp* ChartSeries(const CQNToolBase& t) {
  QN2::Indicator* indicator = t.m_pchartBase ? t.m_pchartBase->m_pIndicator : nullptr;
  return indicator && t.m_pMainProp ? t.m_pMainProp->GetOhlcProp(indicator->GetOhlcId()) : nullptr;
}

// Counts zero lines when there is no indicator. A line index checked against this count therefore
// also proves that LineValues may follow its pointers.
int LineCount(const CQNToolBase& t) {
  QN2::Indicator* indicator = t.m_pchartBase ? t.m_pchartBase->m_pIndicator : nullptr;
  return indicator ? static_cast<int>(indicator->ResultLines().size()) : 0;
}

// Checks nothing itself: the caller must have compared the line with LineCount first. The
// reference leads into the indicator's own results, not to a copy.
std::vector<double>& LineValues(const CQNToolBase& t, int line) {
  return t.m_pchartBase->m_pIndicator->ResultLines()[static_cast<size_t>(line)].ResultVector();
}

// Entries d1 .. d2 of a value list, missing beyond its end.
std::vector<double> Slice(const std::vector<double>& v, int d1, int d2) {
  std::vector<double> out;
  // Pushes one entry per index even outside the list, so slices of different lines over the same
  // span stay aligned bar by bar.
  for (int i = d1; i <= d2; ++i) out.push_back(i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : QN_NOVALUE);
  return out;
}

// A label of the tool at (x + 4, y + 4), its rectangle kept for the back
// buffer; with `rightEdge` set it moves left of x when it would cross it.
void Label(CDC* dc, CQNToolBase& t, const CString& text, int x, int y, int rightEdge = INT_MAX) {
  // The size depends on the font selected in the DC, so the tool font has to be selected before
  // this call.
  const CSize size = dc->GetTextExtent(text);
  CRect r(x + 4, y + 4, x + 4 + size.cx, y + 4 + size.cy);
  // Touching the edge already counts as crossing. With x = 100, a text 30 wide and an edge at 134,
  // the sum 134 is not below 134, so the label takes 66 .. 96 instead of 104 .. 134.
  if (rightEdge != INT_MAX && !(size.cx + x + 4 < rightEdge)) r = CRect(x - size.cx - 4, y + 4, x - 4, y + 4 + size.cy);
  dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
  t.m_vBackRect.push_back(r);
}

CString Decimal(double v, int decimals) { return CString(FormatDecimal(v, decimals).c_str()); }

// ---- the regression fit of a tool ----

enum Kind { kLine = 131, kRaff = 132, kStdDev = 133, kStdErr = 134 };

// What DrawFit hands back for later hit tests. The field valid is the number of present values,
// not a yes/no flag.
struct Drawn {
  CPoint seg[3][2];  // upper, centre, lower (the line alone: centre)
  int valid = 0;
};

// Orders a segment by x and extends it to the plot edges with slope sigma.
void Extend(CPoint& l, CPoint& r, bool ok, double sigma, const CQNToolBase& t, const CRect& plot) {
  if (l.x > r.x) std::swap(l, r);
  // Both ends lie in one pixel column, so there is no slope to extend along.
  if (!ok) return;
  // Pixel y grows downward and sigma is the rise per pixel to the right. From (10, 50) to (20, 30)
  // sigma is 2, so a left edge at 0 gives y = 50 + 10 * 2 = 70, and a right edge at 30 gives y =
  // 30 - 10 * 2 = 10. The y must be computed before x is overwritten.
  if (t.m_bIsLeftExtend) l.y = static_cast<int>(l.y + (l.x - plot.left) * sigma), l.x = plot.left;
  if (t.m_bIsRightExtend) r.y = static_cast<int>(r.y + (r.x - plot.right) * sigma), r.x = plot.right;
}

// The drawing shared by the line and the channels; returns 1 when the fit
// was drawn.
BOOL DrawFit(CQNToolBase& t, CDC* dc, int kind, Drawn& out) {
  out = Drawn{};
  // Points at -1 mark segments that were not drawn. Every early return below leaves them so, and
  // HitFit skips them.
  for (auto& s : out.seg) s[0] = s[1] = CPoint(-1, -1);
  CQNMainProp* p = t.m_pMainProp;
  if (!p || !t.m_pchartBase || Visible(t) == 0) return 0;
  const COLORREF lc = LineColor(dc, t.m_crOutline);
  const int s = AnchorSlot(t, kStart), e = AnchorSlot(t, kEnd);
  if (s == INT_MIN || e == INT_MIN) return 0;
  // Set before the values are known, because a range without values still shows two vertical lines
  // that HitFit must be able to hit.
  t.m_bIsDrawn = TRUE;
  const int lo = std::min(s, e), hi = std::max(s, e);
  const int lines = LineCount(t);
  // Also covers a missing indicator, for which LineCount is 0, so LineValues can be used from here
  // on.
  if (t.m_nValueIndex < 0 || t.m_nValueIndex >= lines) return 0;
  std::vector<double> y, high, low;
  const bool derived = p->m_bMainChartOnly != 0;
  if (derived) {
    int first = 0, last = 0;
    if (DerivedSpan(*p, lo, hi, first, last)) {
      const std::vector<double>& v = LineValues(t, t.m_nValueIndex);
      for (int i = first; i <= last; ++i) {
        const std::vector<double>& record = p->m_vvDerivedData[static_cast<size_t>(i)];
        // The second field of a derived record is the index into the indicator's line. A record
        // too short to have one gives -1 and so a missing value, which still takes up its position
        // in the fit.
        const double index = record.size() > 1 ? record[1] : -1;
        // The range is tested as a double before the cast. A negative or NaN index fails the
        // comparison and is never converted to an unsigned index.
        const bool inside = index >= 0 && index < static_cast<double>(v.size());
        y.push_back(inside ? v[static_cast<size_t>(index)] : QN_NOVALUE);
      }
    }
  } else {
    CQNOhlcProp* series = ChartSeries(t);
    if (!series) return 0;
    int d1 = 0, d2 = 0;
    if (DataSpan(*p, *series, lo, hi, d1, d2)) {
      y = Slice(LineValues(t, t.m_nValueIndex), d1, d2);
      if (kind == kRaff && t.m_pchartBase->m_bPriceChart && lines > 2)
        high = Slice(LineValues(t, 1), d1, d2), low = Slice(LineValues(t, 2), d1, d2);
    }
  }
  const int xs = PixelX(t, s), xe = PixelX(t, e);
  // The x positions are stored before the fit is judged, since HitFit uses them for the vertical
  // lines of a range without values.
  t.m_ptStart.x = xs, t.m_ptEnd.x = xe;
  ScopedDCState state(dc);
  CPen pen;
  MakeToolPen(pen, t, dc, lc);
  dc->SelectObject(&pen);
  const CRect plot = PlotRect(t);
  const LinearFit fit = FitValues(y);
  out.valid = fit.present;
  if (fit.present == 0) {
    VerticalAt(dc, xs, plot);
    VerticalAt(dc, xe, plot);
    return 0;
  }
  if (!fit.valid) return 0;
  double w = 0;
  // With highs and lows the width starts at the first bar's own distance from the line, or 0 if
  // that bar is missing, and is then widened by them.
  if (kind == kRaff) w = high.empty() ? fit.raff : RaffWidthHighLow(fit, high, low, IsPresent(y[0]) ? std::fabs(fit.First() - y[0]) : 0.0);
  if (kind == kStdDev) w = t.m_dCalcuParam * fit.stdDev;
  if (kind == kStdErr) w = t.m_dCalcuParam * fit.stdErr;
  // P belongs to the start anchor and Q to the end anchor. The fit runs from the lower slot to the
  // higher one, so the two are exchanged when the tool was drawn from right to left.
  const double P = s < e ? fit.First() : fit.Last(), Q = s < e ? fit.Last() : fit.First();
  const int ys = PixelY(t, P), ye = PixelY(t, Q);
  t.m_ptStart.y = ys, t.m_ptEnd.y = ye;
  if (xs == INT_MIN || ys == INT_MIN || xe == INT_MIN || ye == INT_MIN) return 0;
  // The line and the Raff channel show the vertical guides while being created or moved, the other
  // two channels only while being created.
  const bool guides = kind == kLine || kind == kRaff ? t.m_nDrawType == C_TOOL_DRAW_CREATE || t.m_nDrawType == C_TOOL_DRAW_MOVE
                                                     : t.m_nDrawType == C_TOOL_DRAW_CREATE;
  if (guides) {
    VerticalAt(dc, xs, plot);
    VerticalAt(dc, xe, plot);
  }
  // Ordered copies serve for the slope alone; m_ptStart and m_ptEnd must stay with their own
  // anchors.
  CPoint centreL(xs, ys), centreR(xe, ye);
  if (centreL.x > centreR.x) std::swap(centreL, centreR);
  const bool slope = centreL.x != centreR.x;
  // The sign is turned because pixel y grows downward: a line that rises on screen has a positive
  // sigma, as Extend expects.
  const double sigma = slope ? static_cast<double>(centreL.y - centreR.y) / (centreR.x - centreL.x) : 0.0;
  const bool channel = kind != kLine;
  const int us = channel ? PixelY(t, P + w) : 0, ue = channel ? PixelY(t, Q + w) : 0;
  const int ls = channel ? PixelY(t, P - w) : 0, le = channel ? PixelY(t, Q - w) : 0;
  out.seg[1][0] = CPoint(xs, ys), out.seg[1][1] = CPoint(xe, ye);
  if (channel) {
    out.seg[0][0] = CPoint(xs, us), out.seg[0][1] = CPoint(xe, ue);
    out.seg[2][0] = CPoint(xs, ls), out.seg[2][1] = CPoint(xe, le);
  }
  // Extend also puts the left point first, so the stored segments run left to right whatever the
  // anchor order. The outer lines are extended with the slope of the centre line.
  for (int i = channel ? 0 : 1; i < (channel ? 3 : 2); ++i) Extend(out.seg[i][0], out.seg[i][1], slope, sigma, t, plot);
  auto draw = [&](const CPoint* seg) {
    dc->MoveTo(seg[0].x, seg[0].y);
    dc->LineTo(seg[1].x, seg[1].y);
  };
  CPen dotted;
  // A channel draws its outer lines with the tool pen and then switches to the dotted pen for the
  // centre. The line alone skips this, and its only segment keeps the tool pen.
  if (channel) {
    draw(out.seg[0]);
    draw(out.seg[2]);
    dotted.CreatePen(PS_DOT, t.m_nWidth, p->GetPrintColor(dc, lc));
    dc->SelectObject(&dotted);
  }
  draw(out.seg[1]);
  if (t.m_bIsShowPointData) {
    ScopedToolFont font(dc, t.m_font);
    ScopedText text(dc, lc, true);
    const int d = t.m_pchartBase->GetDisplayDecimal();
    // Labels and grips sit at the anchors' columns, not at the extended ends, and show the fitted
    // values there rather than the bars' own.
    Label(dc, t, ValueTimeText(P, d, TimeText(t, s)), xs, ys);
    Label(dc, t, ValueTimeText(Q, d, TimeText(t, e)), xe, ye);
    if (channel) {
      Label(dc, t, Decimal(P + w, d), xs, us);
      Label(dc, t, Decimal(Q + w, d), xe, ue);
      Label(dc, t, Decimal(P - w, d), xs, ls);
      Label(dc, t, Decimal(Q - w, d), xe, le);
    }
  }
  DrawGrip(dc, t, xs, ys);
  DrawGrip(dc, t, xe, ye);
  return 1;
}

// Returns which part of the last painted fit lies within 2 of the point. The anchors are tested
// before the segments, so an end wins where it overlaps the body.
int HitFit(CQNToolBase& t, int valid, const CPoint* const* segs, int count, CPoint pt) {
  if (!t.m_bIsDrawn || !InPlot(t, pt)) return 0;
  const CRect plot = PlotRect(t);
  // Without present values only the two full-height vertical lines were painted, and each stands
  // for its anchor.
  if (valid == 0) {
    if (HitTestSegment(t.m_ptStart.x, plot.top, t.m_ptStart.x, plot.bottom, 2, pt)) return C_TOOL_HIT_START;
    if (HitTestSegment(t.m_ptEnd.x, plot.top, t.m_ptEnd.x, plot.bottom, 2, pt)) return C_TOOL_HIT_END;
    return 0;
  }
  if (IsPointNear(pt.x, pt.y, t.m_ptStart.x, t.m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, t.m_ptEnd.x, t.m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  for (int i = 0; i < count; ++i)
    if (segs[i][0].x != -1 && HitTestSegment(segs[i][0].x, segs[i][0].y, segs[i][1].x, segs[i][1].y, 2, pt))
      return C_TOOL_HIT_BODY;
  return 0;
}

// The property window with the value-line choice: no default is saved.
BOOL FitProperty(CQNToolBase& t, const char* paramType) {
  CQNMainProp* p = t.m_pMainProp;
  if (!p || !p->m_pNotifyWnd) return FALSE;
  // The tool's settings go into the shared parameter map first and the entries below add to it.
  // The window is expected to find them there when the message arrives.
  t.SetParamForProperty();
  p->m_mapParam["TRENDLINE_PROPTYPE"] = "2";
  std::string list;
  if (t.m_pchartBase && t.m_pchartBase->m_bPriceChart) {
    // Every name is followed by a comma, the last one too: names A and B give "A,B,".
    for (UINT id : {61116u, 61117u, 61118u, 61119u}) list += LoadResString(id) + ",";
  } else if (t.m_pchartBase && t.m_pchartBase->m_pIndicator) {
    for (QN2::LineData& line : t.m_pchartBase->m_pIndicator->ResultLines()) list += line.Property().name + ",";
  }
  p->m_mapParam["TRENDLINE_VALUELIST"] = list;
  p->m_mapParam["TRENDLINE_PARAMTYPE"] = paramType;
  static const UINT message = RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY");
  // SendMessage returns only after the window has handled the message, so the map can be read back
  // at once. Any answer other than 1 leaves the tool's properties as they were.
  if (p->m_pNotifyWnd->SendMessage(message, 0, 0) != 1) return FALSE;
  t.LoadPropertyFromParam();
  return TRUE;
}

}  // namespace

// ---- linear regression line ----

CQNToolLinearRegression::CQNToolLinearRegression(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61382).c_str();
  SetRangeFlags(*this);
}

BOOL CQNToolLinearRegression::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC) return 0;
  Drawn d;
  const BOOL drawn = DrawFit(*this, pDC, kLine, d);
  // Copied even when DrawFit returns 0, so that segments of an earlier paint cannot be hit any
  // more.
  m_nValidCount = d.valid;
  m_ptDrawLeft = d.seg[1][0], m_ptDrawRight = d.seg[1][1];
  return drawn;
}

int CQNToolLinearRegression::HitTest(CPoint pt) {
  const CPoint seg[2] = {m_ptDrawLeft, m_ptDrawRight};
  const CPoint* segs[] = {seg};
  return HitFit(*this, m_nValidCount, segs, 1, pt);
}

BOOL CQNToolLinearRegression::ShowProperty() { return FitProperty(*this, "0"); }
BOOL CQNToolLinearRegression::IsValidSize() { return SpansSlotsOrValues(*this); }

// ---- channels ----

CQNToolRegressionChannel::CQNToolRegressionChannel(int nToolType) : CQNToolBase(nToolType) {
  SetRangeFlags(*this);
}

BOOL CQNToolRegressionChannel::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC) return 0;
  Drawn d;
  // The tool type doubles as the fit kind and selects how the channel width is computed.
  const BOOL drawn = DrawFit(*this, pDC, m_nToolType, d);
  m_nValidCount = d.valid;
  m_ptUpperLeft = d.seg[0][0], m_ptUpperRight = d.seg[0][1];
  m_ptCenterLeft = d.seg[1][0], m_ptCenterRight = d.seg[1][1];
  m_ptLowerLeft = d.seg[2][0], m_ptLowerRight = d.seg[2][1];
  return drawn;
}

int CQNToolRegressionChannel::HitTest(CPoint pt) {
  const CPoint upper[2] = {m_ptUpperLeft, m_ptUpperRight}, centre[2] = {m_ptCenterLeft, m_ptCenterRight},
               lower[2] = {m_ptLowerLeft, m_ptLowerRight};
  const CPoint* segs[] = {upper, centre, lower};
  return HitFit(*this, m_nValidCount, segs, 3, pt);
}

// The Raff channel uses the same parameter type as the plain line, as neither reads m_dCalcuParam.
// The other channels scale their width by it.
BOOL CQNToolRegressionChannel::ShowProperty() { return FitProperty(*this, m_nToolType == kRaff ? "0" : "1"); }
BOOL CQNToolRegressionChannel::IsValidSize() { return SpansSlotsOrValues(*this); }

CQNToolRaffChannel::CQNToolRaffChannel(int nToolType) : CQNToolRegressionChannel(nToolType) {
  m_strTitle = LoadResString(61383).c_str();
}

CQNToolStdDevChannel::CQNToolStdDevChannel(int nToolType) : CQNToolRegressionChannel(nToolType) {
  m_strTitle = LoadResString(61384).c_str();
  // DrawFit multiplies the standard deviation by this, so the channel starts out two deviations
  // wide on each side.
  m_dCalcuParam = 2.0;
}

CQNToolStdErrChannel::CQNToolStdErrChannel(int nToolType) : CQNToolRegressionChannel(nToolType) {
  m_strTitle = LoadResString(61385).c_str();
  // Two standard errors on each side, until the property window changes it.
  m_dCalcuParam = 2.0;
}

// ---- level tools ----

namespace {

// The highest and lowest value of the bars of slots lo .. hi: of the
// derived records in the derived-chart mode, else over the indicator's
// shown lines. FALSE when the tool draws nothing (no series record or no
// result line); H and L stay missing when the range has no data.
bool RangeHighLow(CQNToolBase& t, int lo, int hi, double& high, double& low) {
  high = low = QN_NOVALUE;
  // Not checked for null: both callers return early when m_pMainProp is missing.
  CQNMainProp* p = t.m_pMainProp;
  if (p->m_bMainChartOnly) {
    int first = 0, last = 0;
    if (DerivedSpan(*p, lo, hi, first, last))
      high = p->GetHighestBetween(first, last), low = p->GetLowestBetween(first, last);
    // True even without records: the caller then finds the values missing and marks the range with
    // vertical lines.
    return true;
  }
  CQNOhlcProp* series = ChartSeries(t);
  if (!series || LineCount(t) == 0) return false;
  int d1 = 0, d2 = 0;
  if (DataSpan(*p, *series, lo, hi, d1, d2))
    high = t.m_pchartBase->m_pIndicator->GetMaximum(d1, d2), low = t.m_pchartBase->m_pIndicator->GetMinimum(d1, d2);
  return true;
}

void Horizontal(CDC* dc, int left, int right, int y) {
  dc->MoveTo(left, y);
  dc->LineTo(right, y);
}

// The time text of the range's left end, left of it below the middle line.
void LeftTimeLabel(CDC* dc, CQNToolBase& t, const CString& text, int x, int y) {
  if (text.IsEmpty()) return;
  const CSize size = dc->GetTextExtent(text);
  // Right-aligned to end 4 short of x: with x = 100 and a text 30 wide the rectangle spans 66 ..
  // 96.
  CRect r(x - size.cx - 4, y + 4, x - 4, y + 4 + size.cy);
  dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
  t.m_vBackRect.push_back(r);
}

}  // namespace

// ---- Tirone levels ----

CQNToolTironeLevels::CQNToolTironeLevels(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61386).c_str();
  // Zero selects the levels at thirds of the range. Any other value selects the mean levels and,
  // outside a price chart, is also the number of the line they are computed from.
  m_nCalcuIndex = 0;
  SetRangeFlags(*this);
}

BOOL CQNToolTironeLevels::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pMainProp || !m_pchartBase) return 0;
  // Cleared before the visibility test, so a hidden tool keeps no old level that HitTest could
  // find.
  for (CRect& r : m_rcLevel) r = CRect(-1, -1, -1, -1);
  if (Visible(*this) == 0) return 1;
  const bool mean = m_nCalcuIndex != 0;
  const COLORREF lc = LineColor(pDC, m_crOutline);
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  if (s == INT_MIN || e == INT_MIN) {
    m_bNoLevels = TRUE;
    return 1;
  }
  m_bIsDrawn = TRUE;
  const int lo = std::min(s, e), hi = std::max(s, e);
  double high = QN_NOVALUE, low = QN_NOVALUE, close = QN_NOVALUE;
  CQNOhlcProp* series = ChartSeries(*this);
  // The thirds need a series. The mean mode goes on without one, finds its values missing and ends
  // with the two vertical lines.
  if (!series && !mean) return 1;
  if (series) {
    if (!mean) {
      if (!RangeHighLow(*this, lo, hi, high, low)) return 1;
    } else if (m_pMainProp->m_bMainChartOnly) {
      int first = 0, last = 0;
      if (DerivedSpan(*m_pMainProp, lo, hi, first, last)) {
        high = m_pMainProp->GetHighestBetween(first, last), low = m_pMainProp->GetLowestBetween(first, last);
        // The last derived record in the range supplies the close.
        close = m_pMainProp->GetPriceAt(last);
      }
    } else {
      const int lines = LineCount(*this);
      if (lines == 0) return 1;
      // The high, low and close lines of a price chart, else the chosen
      // line; an index outside the indicator's lines draws nothing.
      const bool price = m_pchartBase->m_bPriceChart != 0;
      const int hl = price ? 1 : m_nCalcuIndex, ll = price ? 2 : m_nCalcuIndex, cl = price ? 3 : m_nCalcuIndex;
      if (hl < 0 || std::max({hl, ll, cl}) >= lines) return 1;
      int d1 = 0, d2 = 0;
      if (DataSpan(*m_pMainProp, *series, lo, hi, d1, d2)) {
        QN2::Indicator* indicator = m_pchartBase->m_pIndicator;
        high = indicator->ResultLines()[static_cast<size_t>(hl)].GetMaximum(d1, d2);
        low = indicator->ResultLines()[static_cast<size_t>(ll)].GetMinimum(d1, d2);
        const std::vector<double>& closes = LineValues(*this, cl);
        // When the closes end before d2 the close stays missing, and the mean levels are not
        // drawn.
        if (d2 < static_cast<int>(closes.size())) close = FindValidValueBackward(closes, d2, TRUE);
      }
    }
  }
  ScopedDCState state(pDC);
  CPen pen, dotted;
  MakeToolPen(pen, *this, pDC, lc);
  dotted.CreatePen(PS_DOT, m_nWidth, m_pMainProp->GetPrintColor(pDC, lc));
  pDC->SelectObject(&pen);
  m_bNoLevels = FALSE;
  // Taken from the ordered slots, so the left x belongs to the lower slot whichever anchor was
  // placed first.
  m_nLeftX = PixelX(*this, lo), m_nRightX = PixelX(*this, hi);
  const CRect plot = PlotRect(*this);
  // A missing close matters only to the mean levels. m_bNoLevels tells HitTest to look for the
  // vertical lines instead of the levels.
  if (!IsPresent(high) || !IsPresent(low) || (mean && !IsPresent(close))) {
    VerticalAt(pDC, m_nLeftX, plot);
    VerticalAt(pDC, m_nRightX, plot);
    m_bNoLevels = TRUE;
    return 1;
  }
  if (m_nLeftX == INT_MIN || m_nRightX == INT_MIN) {
    m_bNoLevels = TRUE;
    return 1;
  }
  if (m_nDrawType == C_TOOL_DRAW_CREATE || m_nDrawType == C_TOOL_DRAW_MOVE) {
    VerticalAt(pDC, m_nLeftX, plot);
    VerticalAt(pDC, m_nRightX, plot);
  }
  const int left = m_bIsLeftExtend ? plot.left : m_nLeftX, right = m_bIsRightExtend ? plot.right : m_nRightX;
  // Level values by slot of m_rcLevel; the dotted one last.
  double value[5] = {};
  int solid[4] = {}, solidCount = 0, dottedIndex = 0;
  if (!mean) {
    // With high 130 and low 100, m is 10: the solid levels are 120 and 110, and the dotted middle
    // is 115.
    const double m = (high - low) / 3;
    value[0] = high - m, value[2] = low + m, value[1] = high - (high - low) / 2;
    solid[0] = 0, solid[1] = 2, solidCount = 2, dottedIndex = 1;
  } else {
    // With high 120, low 100 and close 110, am is 110 and r is 20, giving 130, 120, 110, 100 and
    // 90 in slots 0 to 4. Slot 2, the mean itself, is the dotted one.
    const double am = (high + low + close) / 3, r = high - low;
    value[0] = am + r, value[1] = 2 * am - low, value[2] = am, value[3] = 2 * am - high, value[4] = am - r;
    solid[0] = 0, solid[1] = 1, solid[2] = 3, solid[3] = 4, solidCount = 4, dottedIndex = 2;
  }
  auto level = [&](int i) {
    const int y = PixelY(*this, value[i]);
    // Stored with equal top and bottom, so HitTest can use the rectangle as a horizontal segment.
    // The middle y and the labels read it too, so the levels must be drawn before them.
    m_rcLevel[i] = CRect(left, y, right, y);
    Horizontal(pDC, left, right, y);
  };
  for (int i = 0; i < solidCount; ++i) level(solid[i]);
  pDC->SelectObject(&dotted);
  level(dottedIndex);
  m_nMiddleY = m_rcLevel[dottedIndex].top;
  if (m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, lc, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    Label(pDC, *this, ValueTimeText(value[dottedIndex], d, TimeText(*this, hi)), m_nRightX, m_nMiddleY, plot.right);
    LeftTimeLabel(pDC, *this, TimeText(*this, lo), m_nLeftX, m_nMiddleY);
    for (int i = 0; i < solidCount; ++i)
      Label(pDC, *this, Decimal(value[solid[i]], d), m_nRightX, m_rcLevel[solid[i]].top, plot.right);
  }
  DrawGrip(pDC, *this, m_nLeftX, m_nMiddleY);
  DrawGrip(pDC, *this, m_nRightX, m_nMiddleY);
  return 1;
}

// Depends on the state left by ReDraw: either the two vertical lines, or the grips on the middle
// level followed by the level lines.
int CQNToolTironeLevels::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  const CRect plot = PlotRect(*this);
  if (m_bNoLevels) {
    if (m_nLeftX != INT_MIN && HitTestSegment(m_nLeftX, plot.top, m_nLeftX, plot.bottom, 2, pt)) return C_TOOL_HIT_START;
    if (m_nRightX != INT_MIN && HitTestSegment(m_nRightX, plot.top, m_nRightX, plot.bottom, 2, pt)) return C_TOOL_HIT_END;
    return 0;
  }
  if (IsPointNear(pt.x, pt.y, m_nLeftX, m_nMiddleY, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_nRightX, m_nMiddleY, 2)) return C_TOOL_HIT_END;
  // The mean mode fills five rectangles, the thirds only the first three.
  const int count = m_nCalcuIndex != 0 ? 5 : 3;
  for (int i = 0; i < count; ++i) {
    const CRect& r = m_rcLevel[i];
    if (r.left == -1 && r.right == -1) continue;
    if (HitTestSegment(r.left, r.top, r.right, r.bottom, 2, pt)) return C_TOOL_HIT_BODY;
  }
  return 0;
}

BOOL CQNToolTironeLevels::IsValidSize() { return SpansSlotsOrValues(*this); }

BOOL CQNToolTironeLevels::ShowProperty() {
  if (!m_pMainProp || !m_pMainProp->m_pNotifyWnd) return FALSE;
  SetParamForProperty();
  m_pMainProp->m_mapParam["TRENDLINE_PROPTYPE"] = "2";
  m_pMainProp->m_mapParam["TRENDLINE_PARAMTYPE"] = "2";
  static const UINT message = RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY");
  if (m_pMainProp->m_pNotifyWnd->SendMessage(message, 0, 0) != 1) return FALSE;
  LoadPropertyFromParam();
  // Runs after the accepted values have been loaded, so the saved defaults are the new settings.
  // FitProperty leaves this step out.
  SaveDefaultProperty();
  return TRUE;
}

// ---- quadrant lines ----

CQNToolQuadrantLines::CQNToolQuadrantLines(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61387).c_str();
  SetRangeFlags(*this);
}

BOOL CQNToolQuadrantLines::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pMainProp || !m_pchartBase) return 0;
  if (Visible(*this) == 0) return 0;
  // HitTest ignores levels at -1, so a paint that stops early leaves none to be hit.
  for (int& y : m_nLevelY) y = -1;
  const COLORREF lc = LineColor(pDC, m_crOutline);
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  if (s == INT_MIN || e == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  const int lo = std::min(s, e), hi = std::max(s, e);
  double high = QN_NOVALUE, low = QN_NOVALUE;
  if (!RangeHighLow(*this, lo, hi, high, low)) return 0;
  ScopedDCState state(pDC);
  CPen pen, dotted;
  MakeToolPen(pen, *this, pDC, lc);
  dotted.CreatePen(PS_DOT, m_nWidth, m_pMainProp->GetPrintColor(pDC, lc));
  pDC->SelectObject(&pen);
  m_bNoLevels = FALSE;
  const int xl = PixelX(*this, lo), xr = PixelX(*this, hi);
  // Stored before the values are checked, because the vertical lines of an empty range are
  // hit-tested at these positions.
  m_ptStart.x = xl, m_ptEnd.x = xr;
  const CRect plot = PlotRect(*this);
  if (!IsPresent(high) || !IsPresent(low)) {
    VerticalAt(pDC, xl, plot);
    VerticalAt(pDC, xr, plot);
    m_bNoLevels = TRUE;
    return 0;
  }
  if (xl == INT_MIN || xr == INT_MIN) return 0;
  if (m_nDrawType == C_TOOL_DRAW_CREATE || m_nDrawType == C_TOOL_DRAW_MOVE) {
    VerticalAt(pDC, xl, plot);
    VerticalAt(pDC, xr, plot);
  }
  m_nLineLeft = m_bIsLeftExtend ? plot.left : std::min(xl, xr);
  m_nLineRight = m_bIsRightExtend ? plot.right : std::max(xl, xr);
  // With high 140 and low 100, q is 10: the solid lines lie at 130, 140, 110 and 100, and the
  // dotted middle at 120.
  const double q = (high - low) / 4;
  const double value[4] = {high - q, high, low + q, low};
  for (int i : {3, 1, 2, 0}) {
    m_nLevelY[i] = PixelY(*this, value[i]);
    Horizontal(pDC, m_nLineLeft, m_nLineRight, m_nLevelY[i]);
  }
  pDC->SelectObject(&dotted);
  const double middle = high - 2 * q;
  const int my = PixelY(*this, middle);
  Horizontal(pDC, m_nLineLeft, m_nLineRight, my);
  // The middle line has no entry in m_nLevelY. Its y is kept in both anchor points, which places
  // the grips on it and gives HitTest its fifth line.
  m_ptStart.y = m_ptEnd.y = my;
  if (m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, lc, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    Label(pDC, *this, ValueTimeText(middle, d, TimeText(*this, hi)), xr, my, plot.right);
    LeftTimeLabel(pDC, *this, TimeText(*this, lo), xl, my);
    for (int i : {3, 1, 2, 0}) Label(pDC, *this, Decimal(value[i], d), xr, m_nLevelY[i], plot.right);
  }
  DrawGrip(pDC, *this, xl, my);
  DrawGrip(pDC, *this, xr, my);
  return 1;
}

int CQNToolQuadrantLines::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  const CRect plot = PlotRect(*this);
  if (m_bNoLevels) {
    if (m_ptStart.x != INT_MIN && HitTestSegment(m_ptStart.x, plot.top, m_ptStart.x, plot.bottom, 2, pt)) return C_TOOL_HIT_START;
    if (m_ptEnd.x != INT_MIN && HitTestSegment(m_ptEnd.x, plot.top, m_ptEnd.x, plot.bottom, 2, pt)) return C_TOOL_HIT_END;
    return 0;
  }
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  // The grips were tested first, so a point near one reports that end and not the body. The middle
  // line is included through m_ptStart.y.
  for (int y : {m_nLevelY[0], m_nLevelY[1], m_ptStart.y, m_nLevelY[2], m_nLevelY[3]})
    if (y != -1 && HitTestSegment(m_nLineLeft, y, m_nLineRight, y, 2, pt)) return C_TOOL_HIT_BODY;
  return 0;
}

BOOL CQNToolQuadrantLines::IsValidSize() { return SpansSlotsOrValues(*this); }
