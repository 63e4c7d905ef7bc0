/*
 * Converts between values and pixels for one chart on a pane, and keeps that chart's options,
 * colours, scale and drawing tools. SetIndicator fixes what kind of chart it is, the visible range
 * is then computed, and LoadDisplayOptions caches the flags that depend on that range, so it has
 * to run after it. GetYPosWithValue reads the indicator's options on each call, while
 * GetYPosFunction picks a plain function from the cached flags for repeated use. A chart with
 * scale type 4 hands most scale questions to its base chart. INT_MIN stands for "no position" in
 * the pixel mappings.
 */
#include "QNChart.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolBase.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/win.h"

namespace {

// The colour keys of the three style colours, by price style.
struct StyleKeys {
  int first, second, third;
};
// Indexed by price style, 0 to 20, so the order of the rows matters: style 3 uses keys 21, 23 and
// 23. A new style needs a row here and a wider bound in the three colour getters.
constexpr StyleKeys kStyleKeys[21] = {{0, 2, 5},     {40, 42, 5},   {12, 15, 15},  {21, 23, 23},  {170, 171, 5},
                                      {30, 31, 5},   {190, 191, 5}, {70, 70, 5},   {50, 52, 55},  {60, 62, 5},
                                      {110, 111, 5}, {120, 122, 5}, {130, 132, 5}, {100, 100, 5}, {90, 91, 5},
                                      {160, 161, 5}, {150, 152, 5}, {180, 181, 5}, {140, 141, 5}, {80, 80, 5},
                                      {200, 200, 5}};

// A pixel y as an int: clamped into the int range, then truncated.
int ClampY(double y) {
  if (std::isnan(y)) return INT_MIN;
  // Values out of range stop one short of the int limits, so a far-off point is not mistaken for
  // INT_MIN, which marks a missing position. Converting such a double directly would be undefined
  // behaviour.
  if (y < -2147483648.0) return -2147483647;
  if (y > 2147483647.0) return 2147483646;
  return static_cast<int>(y);
}

// Unlike ClampY, a value outside the int range counts as no position here. Truncation is toward
// zero, so -0.5 becomes 0.
int TruncY(double y) {
  if (!std::isfinite(y) || y < -2147483648.0 || y > 2147483647.0) return INT_MIN;
  return static_cast<int>(y);
}

// The comparisons also fail for NaN, so an undefined range falls back to the linear scale.
bool LogUsable(double lo, double hi) { return lo > 0 && hi > 0 && lo < hi; }

}  // namespace

CQNChart::CQNChart() = default;

// The chart owns its tools and m_ptoolAuto, so the latter must not also be in the tool list or it
// would be freed twice. The indicator is not deleted here but removed from the main object's
// manager by its id, so that object has to outlive the chart.
CQNChart::~CQNChart() {
  for (CQNToolBase* tool : m_aptrTool) delete tool;
  m_aptrTool.clear();
  if (m_pIndicator && m_pMainProp) m_pMainProp->m_objIndiManager.DelIndicator(m_pIndicator->GetSeqId());
  m_pIndicator = nullptr;
  delete m_ptoolAuto;
}

// Null means the chart uses its own scale. The test against this stops a chart that names itself
// as base from forwarding to itself forever; a longer chain of bases must not loop either.
const CQNChart* CQNChart::SharedBase() const {
  return m_nYScaleType == 4 && m_pchartScaleBase && m_pchartScaleBase != this ? m_pchartScaleBase : nullptr;
}

// ---- binding and options ----

void CQNChart::SetIndicator(QN2::Indicator* indicator) {
  m_pIndicator = indicator;
  // The title must match exactly. A null indicator clears all three flags.
  m_bPriceChart = indicator && indicator->GetTitle() == "OHLC";
  m_bMainChart = m_bPriceChart && indicator->GetOhlcId() == 0;
  m_bRegion3Chart = indicator && indicator->DrawRegion() == 3;
}

std::string CQNChart::GetMiscProp(const std::string& key) const {
  if (!m_pIndicator) return std::string();
  const auto& misc = m_pIndicator->GetMiscMap();
  auto it = misc.find(key);
  return it == misc.end() ? std::string() : it->second;
}

// A missing key and text that is not a number both read as 0, so an absent option counts as off.
int CQNChart::GetMiscInt(const std::string& key) const { return std::atoi(GetMiscProp(key).c_str()); }

void CQNChart::LoadDisplayOptions() {
  m_bReverseYAxis = GetMiscInt("INDI_ISREVERSEYAXIS") != 0;
  // Log scale needs a positive, non-empty range at the moment of this call. The flag is not
  // updated when the range changes later, so the options must be loaded again then.
  m_bLogScale = m_bPriceChart && GetMiscInt("INDI_ISLOGCHART") != 0 && LogUsable(m_dMinValue, m_dMaxValue);
  m_nVisibleDataCount = m_pMainProp ? m_pMainProp->GetVisibleDataCount() : 0;
  m_bGradient = GetMiscInt("INDI_ISGRADIENT") != 0;
}

CQNOhlcProp* CQNChart::GetOhlcProp() const {
  if (!m_pMainProp || !m_pIndicator) return nullptr;
  return m_pMainProp->GetOhlcProp(m_pIndicator->GetOhlcId());
}

int CQNChart::GetPriceStyle() const {
  const CQNOhlcProp* series = GetOhlcProp();
  return series ? series->m_nOHLCChartType : -1;
}

std::string CQNChart::GetTitle() const {
  if (!m_pIndicator) return std::string();
  const std::string& title = m_pIndicator->GetTitle();
  // The length test is needed because comparing five characters alone would also accept longer
  // titles that begin the same way.
  if (title.size() == 5 && strncasecmp(title.c_str(), "ILMOK", 5) == 0) return LoadResString(61400);
  return title;
}

bool CQNChart::IsIchimokuChart() const {
  if (!m_pIndicator) return false;
  const std::string& title = m_pIndicator->GetTitle();
  return title == LoadResString(61293) || (title.size() == 5 && strncasecmp(title.c_str(), "ILMOK", 5) == 0);
}

int CQNChart::GetDisplayDecimal() const {
  const CQNOhlcProp* series = GetOhlcProp();
  const int symbolDecimals =
      series && series->m_pOHLCData ? series->m_pOHLCData->GetSymbolInfo().decimals : -1;
  if (m_bPriceChart) return symbolDecimals >= 0 ? symbolDecimals : 2;
  if (!m_pIndicator) return 2;
  const std::string text = m_pIndicator->DisplayDecimal();
  if (text.size() < 2) return 2;
  // The text is a letter followed by a number. "N4" gives 4 decimals; "P1" adds 1 to the symbol's
  // own, so a symbol with 2 gives 3. Anything else, or P without known symbol decimals, gives 2.
  const int number = std::atoi(text.c_str() + 1);
  if (text[0] == 'P') return symbolDecimals >= 0 ? number + symbolDecimals : 2;
  if (text[0] == 'N') return number;
  return 2;
}

// ---- colours and widths ----

COLORREF CQNChart::GetOhlcColor(int key) const {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d", "INDI_OHLCCOLOR", key);
  if (m_pIndicator) {
    const auto& misc = m_pIndicator->GetMiscMap();
    auto it = misc.find(name);
    // A setting on the indicator wins over the one on the series, so two charts of one series can
    // differ in colour. Widths follow the same order.
    if (it != misc.end()) return static_cast<COLORREF>(std::atoi(it->second.c_str()));
  }
  const CQNOhlcProp* series = GetOhlcProp();
  return series ? series->GetColor(key) : 0;
}

int CQNChart::GetOhlcWidth(int key) const {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d", "INDI_OHLCWIDTH", key);
  if (m_pIndicator) {
    const auto& misc = m_pIndicator->GetMiscMap();
    auto it = misc.find(name);
    if (it != misc.end()) return std::atoi(it->second.c_str());
  }
  const CQNOhlcProp* series = GetOhlcProp();
  return series ? series->GetWidth(key) : 1;
}

void CQNChart::SetOhlcColor(int key, int color) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d", "INDI_OHLCCOLOR", key);
  // Both places are written. The getter looks at the indicator first, so changing the series alone
  // would leave an older indicator entry in force.
  if (m_pIndicator) m_pIndicator->SetMiscProp(name, std::to_string(color));
  if (CQNOhlcProp* series = GetOhlcProp()) series->m_mapColor[key] = static_cast<COLORREF>(color);
}

void CQNChart::SetOhlcWidth(int key, int width) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d", "INDI_OHLCWIDTH", key);
  if (m_pIndicator) m_pIndicator->SetMiscProp(name, std::to_string(width));
  if (CQNOhlcProp* series = GetOhlcProp()) series->m_mapWidth[key] = width;
}

COLORREF CQNChart::GetFirstStyleColor() const {
  const int style = GetPriceStyle();
  return style >= 0 && style <= 20 ? GetOhlcColor(kStyleKeys[style].first) : 0;
}

COLORREF CQNChart::GetSecondStyleColor() const {
  const int style = GetPriceStyle();
  return style >= 0 && style <= 20 ? GetOhlcColor(kStyleKeys[style].second) : 0;
}

COLORREF CQNChart::OnGround(COLORREF colour) const {
  // Only a colour equal to entry 0 is replaced, by entry 1; others pass through unchanged.
  return m_pMainProp && colour == m_pMainProp->m_vnColor[0] ? m_pMainProp->m_vnColor[1] : colour;
}

COLORREF CQNChart::GetThirdStyleColor() const {
  const int style = GetPriceStyle();
  // An unknown style still looks up key 5 here, whereas the first and second colours fall back to
  // 0.
  return GetOhlcColor(style >= 0 && style <= 20 ? kStyleKeys[style].third : 5);
}

// ---- scale ----

CQNChart* CQNChart::GetScaleOwner() {
  // Follows the chain to the chart that uses its own scale. The condition of SharedBase is
  // repeated because that method returns a const pointer and the caller needs one it can change.
  if (m_nYScaleType == 4 && m_pchartScaleBase && m_pchartScaleBase != this) return m_pchartScaleBase->GetScaleOwner();
  return this;
}

BOOL CQNChart::IsPriceScale() const {
  if (m_bPriceChart) return TRUE;
  if (const CQNChart* base = SharedBase()) return base->IsPriceScale();
  return FALSE;
}

double CQNChart::GetYShift() const {
  if (const CQNChart* base = SharedBase()) return base->GetYShift();
  return m_dYShift;
}

void CQNChart::SetYShift(double shift) {
  // The shift is stored on the chart at the end of the chain, so shifting one sharing chart moves
  // all that share its scale. The chart's own m_dYShift stays as it was.
  if (SharedBase()) {
    m_pchartScaleBase->SetYShift(shift);
    return;
  }
  m_dYShift = shift;
}

BOOL CQNChart::SetPercentScale(BOOL on) {
  if (on) m_bPercentScale = TRUE;
  if (m_bPriceChart || m_bPercentScale) m_bPercentScale = TRUE;
  if (SharedBase() && m_pchartScaleBase->SetPercentScale(m_bPercentScale)) m_bPercentScale = TRUE;
  return m_bPercentScale;
}

void CQNChart::ResetYRange() {
  // Equal limits are what the mappings take as "no range": positions become INT_MIN and
  // GetPixelsPerValue gives -1 until the range is computed again.
  m_dPercentMin = m_dPercentMax = m_dMinValue = m_dMaxValue = 0.0;
  m_dYShift = m_dPrevMinValue = m_dPrevMaxValue = 0.0;
}

void CQNChart::RecalcuVisibleMinMax() {
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series) return;
  // An unset span is passed on as 0 to -1, an end before its start, so no negative start index
  // gets through.
  if (series->m_nVisibleStart < 0 || series->m_nVisibleEnd < 0)
    RecalcuMinMaxRange(0, -1);
  else
    RecalcuMinMaxRange(series->m_nVisibleStart, series->m_nVisibleEnd);
}

// ---- mapping ----

int CQNChart::GetYPosWithValue(double value, double ref) const {
  if (value == QN_NOVALUE) return INT_MIN;
  const bool reverse = GetMiscInt("INDI_ISREVERSEYAXIS") != 0;
  // The base chart's rectangle, range and options decide the position, so charts sharing a scale
  // put equal values on the same pixel.
  if (const CQNChart* base = SharedBase()) return base->GetYPosWithValue(value, ref);
  double v = value, lo = m_dMinValue, hi = m_dMaxValue;
  if (m_bPercentScale) {
    // A zero base has no percent position.
    if (ref == 0) return INT_MIN;
    // The value becomes its change from ref in percent: 210 against 200 is 5. The limits must then
    // be the percent ones, as the plain range is in other units.
    v = (value - ref) / ref * 100;
    lo = m_dPercentMin;
    hi = m_dPercentMax;
  } else if (m_bPriceChart) {
    if (!GetOhlcProp()) return -1;
    // Value and limits must change to logarithms together. A value of zero or less has no
    // logarithm and is placed linearly.
    if (GetMiscInt("INDI_ISLOGCHART") != 0 && value > 0 && LogUsable(lo, hi)) {
      v = std::log(value);
      lo = std::log(lo);
      hi = std::log(hi);
    }
  }
  // Equal limits would divide by zero. NaN compares unequal to everything and passes the first
  // test, hence the second.
  if (!(hi != lo) || std::isnan(hi - lo)) return INT_MIN;
  const int h = m_rectChart.bottom - m_rectChart.top;
  // With a rectangle from 100 to 300 and a range of 0 to 50, one unit is 4 pixels. The value 10
  // lands at 300 - 40 = 260, or at 140 when the axis is reversed.
  const double y = reverse ? m_rectChart.top + (v - lo) * (h / (hi - lo)) : m_rectChart.bottom - (v - lo) * (h / (hi - lo));
  return ClampY(y);
}

// Percent and log options are ignored here, and ref has no effect on the result; it is only handed
// along to the base.
int CQNChart::GetYPosWithValueLinear(double value, double ref) const {
  const bool reverse = GetMiscInt("INDI_ISREVERSEYAXIS") != 0;
  if (const CQNChart* base = SharedBase()) return base->GetYPosWithValueLinear(value, ref);
  const double lo = m_dMinValue, hi = m_dMaxValue;
  if (!(hi != lo) || std::isnan(hi - lo)) return INT_MIN;
  const int h = m_rectChart.bottom - m_rectChart.top;
  const double y =
      reverse ? m_rectChart.top + (value - lo) * (h / (hi - lo)) : m_rectChart.bottom - (value - lo) * (h / (hi - lo));
  return ClampY(y);
}

int CQNChart::GetYPosWithRange(double value, BOOL useLog, BOOL usePercentRange) const {
  double v = value, lo = m_dMinValue, hi = m_dMaxValue;
  // The value is expected to be in percent already, since only the limits are switched. This
  // method also uses the cached flags and the chart's own range, without asking a base chart.
  if (usePercentRange) {
    lo = m_dPercentMin;
    hi = m_dPercentMax;
  } else if (useLog && m_bLogScale && v > 0 && LogUsable(lo, hi)) {
    v = std::log(v);
    lo = std::log(lo);
    hi = std::log(hi);
  }
  if (!(hi != lo)) return INT_MIN;
  const int h = m_rectChart.bottom - m_rectChart.top;
  const double y = m_bReverseYAxis ? m_rectChart.top + (v - lo) * (h / (hi - lo))
                                   : m_rectChart.bottom - (v - lo) * (h / (hi - lo));
  return TruncY(y);
}

double CQNChart::GetValueWithYPos(int y) const {
  const bool reverse = GetMiscInt("INDI_ISREVERSEYAXIS") != 0;
  if (const CQNChart* base = SharedBase()) return base->GetValueWithYPos(y);
  if (!m_pIndicator || m_pIndicator->ResultLines().empty() || !GetOhlcProp()) return 0.0;
  double lo = m_dMinValue, hi = m_dMaxValue;
  const bool log = m_bPriceChart && GetMiscInt("INDI_ISLOGCHART") != 0 && LogUsable(lo, hi);
  if (m_bPercentScale) {
    lo = m_dPercentMin;
    hi = m_dPercentMax;
  } else if (log) {
    lo = std::log(lo);
    hi = std::log(hi);
  }
  const double d = hi - lo;
  const int h = m_rectChart.bottom - m_rectChart.top;
  // 0.0 is returned when there is no height or range, and a caller cannot tell it from a real
  // value of zero.
  if (h == 0 || !(d > 0)) return 0.0;
  // Undoes the forward mapping: with the rectangle 100 to 300 and the range 0 to 50, y = 260 gives
  // 40 / 4 = 10.
  const double v = reverse ? lo + (y - m_rectChart.top) / (h / d) : lo + (m_rectChart.bottom - y) / (h / d);
  // Turns percent back into a value: 5 percent on a base of 200 is 210. This matches
  // GetYPosWithValue only if its ref was the same base value.
  if (m_bPercentScale) return m_dPercentBaseValue + v / 100 * m_dPercentBaseValue;
  if (log) return std::exp(v);
  return v;
}

double CQNChart::GetPixelsPerValue() const {
  if (!(m_dMaxValue > m_dMinValue)) return -1.0;
  if (const CQNChart* base = SharedBase()) return base->GetPixelsPerValue();
  const int h = m_rectChart.bottom - m_rectChart.top;
  // On a log scale the result is pixels per unit of natural logarithm, which is what the log
  // functions expect. For 10 to 1000 over 400 pixels it is 400 / 4.605, about 86.9.
  if (m_bLogScale && m_bPriceChart && m_dMinValue > 0 && m_dMaxValue > 0)
    return h / (std::log(m_dMaxValue) - std::log(m_dMinValue));
  return h / (m_dMaxValue - m_dMinValue);
}

QNYPosFunction CQNChart::GetYPosFunction() const {
  // The returned function reads the limits and rectangle of the chart passed to it and does not
  // forward. A sharing chart therefore has to pass its scale owner. Percent takes precedence over
  // log.
  if (const CQNChart* base = SharedBase()) return base->GetYPosFunction();
  if (!m_bReverseYAxis) {
    if (m_bPercentScale) return YPosPercent;
    return m_bLogScale ? YPosLog : YPosLinear;
  }
  if (m_bPercentScale) return YPosPercentReverse;
  return m_bLogScale ? YPosLogReverse : YPosLinearReverse;
}

namespace {

// Returns x unchanged where the logarithm would be undefined or the range does not allow a log
// scale.
double LogOf(double x, double lo, double hi) { return x > 0 && LogUsable(lo, hi) ? std::log(x) : x; }

// The percent position of a value; no position for a zero base or an empty
// percent range.
bool PercentY(const CQNChart* c, double v, bool reverse, int& y) {
  // The base is the chart's stored percent base, not a ref given by the caller as in
  // GetYPosWithValue.
  const double base = c->m_dPercentBaseValue, range = c->m_dPercentMax - c->m_dPercentMin;
  if (base == 0 || range == 0) {
    y = INT_MIN;
    return false;
  }
  const double p = (v - base) / base * 100;
  const int h = c->m_rectChart.bottom - c->m_rectChart.top;
  y = TruncY(reverse ? c->m_rectChart.top + (p - c->m_dPercentMin) * (h / range)
                     : c->m_rectChart.bottom - (p - c->m_dPercentMin) * (h / range));
  return true;
}

}  // namespace

// The chart is not consulted, so the offset must already contain the bottom edge and the minimum:
// bottom + minimum * ppv. With bottom 300, minimum 10 and ppv 4 it is 340, and the value 20 lands
// at 260.
int YPosLinear(const CQNChart*, double value, double ppv, double offset) { return TruncY(offset - value * ppv); }

int YPosLog(const CQNChart* c, double value, double ppv, double) {
  const double lo = c->m_dMinValue, hi = c->m_dMaxValue;
  // The offset is ignored; ppv must be per unit of logarithm, as GetPixelsPerValue gives for a log
  // scale.
  return TruncY(c->m_rectChart.bottom - (LogOf(value, lo, hi) - LogOf(lo, lo, hi)) * ppv);
}

int YPosPercent(const CQNChart* c, double value, double, double) {
  int y = INT_MIN;
  PercentY(c, value, false, y);
  return y;
}

int YPosLinearReverse(const CQNChart* c, double value, double ppv, double) {
  return TruncY(c->m_rectChart.top + (value - c->m_dMinValue) * ppv);
}

int YPosLogReverse(const CQNChart* c, double value, double ppv, double) {
  const double lo = c->m_dMinValue, hi = c->m_dMaxValue;
  return TruncY(c->m_rectChart.top + (LogOf(value, lo, hi) - LogOf(lo, lo, hi)) * ppv);
}

int YPosPercentReverse(const CQNChart* c, double value, double, double) {
  int y = INT_MIN;
  PercentY(c, value, true, y);
  return y;
}

int CQNChart::GetXPosWithXValue(double value) const {
  if (!m_pMainProp) return INT_MIN;
  const double lo = m_pMainProp->m_dXValueMin, hi = m_pMainProp->m_dXValueMax;
  if (lo == hi) return INT_MIN;
  return TruncY(m_rectChart.left + (value - lo) * ((m_rectChart.right - m_rectChart.left) / (hi - lo)));
}

double CQNChart::GetXPosWithValue(double position, int count) const {
  // Without a time axis, position is a value on the x scale. Otherwise it is a slot index and its
  // fraction is dropped.
  if (m_pMainProp && m_pMainProp->IsNoTimeAxisChart()) return GetXPosWithXValue(position);
  if (!m_pobjChartArea) return INT_MIN;
  return m_pobjChartArea->GetXPosWithIndex(static_cast<int>(position), count);
}

std::vector<double> CQNChart::GetYScaleValues(CDC* dc, CQNOhlcProp* series, BOOL percent) {
  std::vector<double> values;
  if (!m_pMainProp || !series) return values;
  CFont font;
  const QNFontSetting& setting = m_pMainProp->m_fontAxis;
  LOGFONT lf{};
  // Converts points to pixels at 96 dpi, so 9 points become 12. A negative height asks GDI for the
  // character height without internal leading.
  lf.lfHeight = -(setting.m_nPointSize * 96 / 72);
  lf.lfWeight = setting.m_bBold ? 700 : 400;
  lf.lfItalic = static_cast<BYTE>(setting.m_bItalic ? 1 : 0);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", setting.m_strFaceName.c_str());
  font.CreateFontIndirect(&lf);
  CFont* previous = dc ? dc->SelectObject(&font) : nullptr;
  TEXTMETRIC metrics{};
  // Used when there is no device context or it reports no metrics.
  int textHeight = 12;
  if (dc && dc->GetTextMetrics(&metrics) && metrics.tmHeight > 0) textHeight = metrics.tmHeight;

  const double lo = percent ? m_dPercentMin : m_dMinValue;
  const double hi = percent ? m_dPercentMax : m_dMaxValue;
  const QN2::SymbolInfo* symbol = series->m_pOHLCData ? &series->m_pOHLCData->GetSymbolInfo() : nullptr;
  const int decimals = m_bPriceChart ? (symbol ? symbol->decimals : 2) : GetDisplayDecimal();
  const int h = m_rectChart.bottom - m_rectChart.top;
  if (m_bPriceChart && series->m_nOHLCChartType == 19) {
    double band = 0;
    const int count = series->GetStepCount(19);
    if (series->m_nParamType == 0 && count > 0)
      band = RoundUpToLeadingDigit((hi - lo) / count, decimals);
    else if (series->m_nParamType == 1)
      band = series->GetCalcuParam(19);
    if (band > 0) {
      // Labels sit on multiples of the band: from a minimum of 103 with a band of 10, k is 11 and
      // they run 110, 120 and so on. The first is added without a check against the maximum.
      const double k = std::ceil(lo / band);
      values.push_back(k * band);
      // Multiplying each time avoids the rounding drift of repeated addition. The size limit,
      // about one label per pixel, keeps a tiny band from producing an endless list.
      for (double i = k + 1; i * band <= hi && values.size() <= static_cast<size_t>(std::max(h, 1)); ++i)
        values.push_back(i * band);
    }
  } else {
    double step = -1;
    int count = 0;
    if (m_bPriceChart) {
      if (m_pMainProp->m_nOhlcYAxisIntervalType == 2 && m_pMainProp->m_dOhlcYAxisIntervalUser > 0) {
        step = m_pMainProp->m_dOhlcYAxisIntervalUser;
        // On a percent axis the user's interval is converted as well: 5 on a base of 200 is a step
        // of 2.5.
        if (m_bPercentScale && m_dPercentBaseValue > 0) step = step / m_dPercentBaseValue * 100;
      } else if (m_pMainProp->m_nOhlcYAxisIntervalType == 1 && m_pMainProp->m_nOhlcYAxisIntervalMaxCnt > 0) {
        count = m_pMainProp->m_nOhlcYAxisIntervalMaxCnt;
      } else {
        // Fewer than one label's room gives no automatic step.
        const int n = std::min(10, static_cast<int>(h / (textHeight * 1.5)));
        const double r = n > 0 ? (hi - lo) / n : 0;
        if (r > 0) {
          const double p = std::pow(10.0, std::floor(std::log10(r)));
          // The step is 5 or 10 times a power of ten and not below r: for r = 6, p is 1 and 5 is
          // too small, so the step is 10; for r = 13 it is 50.
          step = 5 * p >= r ? 5 * p : 10 * p;
        }
        count = -1;
      }
    } else if (m_pMainProp->m_nIndiYAxisIntervalType == 1 && m_pMainProp->m_nIndiYAxisIntervalMaxCnt > 0) {
      count = m_pMainProp->m_nIndiYAxisIntervalMaxCnt;
    }
    double tick = 0;
    // The smallest price move also applies to an indicator that shares a price chart's scale.
    if (IsPriceScale() && symbol && symbol->priceScale != 0) tick = symbol->minMove / symbol->priceScale;
    values = GenerateScaleValues(h, textHeight, lo, hi, tick, decimals, m_pMainProp->m_fYAxisLabelSpacing, step, count,
                                 percent);
    // A requested step or count that yields no labels is dropped, and the values are generated
    // once more without either.
    if (values.empty() && (step > 0 || count > 0))
      values = GenerateScaleValues(h, textHeight, lo, hi, tick, decimals, m_pMainProp->m_fYAxisLabelSpacing, 0, 0,
                                   percent);
  }
  // The old font goes back first, because GDI objects must not be deleted while selected into a
  // device context.
  if (dc) dc->SelectObject(previous);
  font.DeleteObject();
  return values;
}

// ---- style tests ----

BOOL CQNChart::IsValueXAxisCurve() const {
  const CQNOhlcProp* base = m_pMainProp ? m_pMainProp->GetOhlcProp(0) : nullptr;
  // The mode flag and the style are both required, and the style is read from series 0.
  return m_pMainProp && m_pMainProp->m_bMainChartOnly && m_bMainChart && base &&
         (base->m_nOHLCChartType == 17 || base->m_nOHLCChartType == 18);
}

BOOL CQNChart::IsCorrelationGraph() const {
  const CQNOhlcProp* base = m_pMainProp ? m_pMainProp->GetOhlcProp(0) : nullptr;
  return m_pMainProp && m_pMainProp->m_bMainChartOnly && m_bMainChart && base && base->m_nOHLCChartType == 16;
}

BOOL CQNChart::IsRegion3OfBaseSeries() const { return m_bRegion3Chart && m_pIndicator && m_pIndicator->GetOhlcId() == 0; }

// ---- tools ----

void CQNChart::AddTool(CQNToolBase* tool) {
  if (!tool) return;
  // The chart takes ownership and frees the tool later. Duplicates are not checked, so adding a
  // tool twice would free it twice.
  tool->m_pchartBase = this;
  const CQNOhlcProp* base = m_pMainProp ? m_pMainProp->GetOhlcProp(0) : nullptr;
  if (m_bMainChart && base) {
    // The style and mode at the time of adding are recorded so that HitTestTool can skip tools
    // that belong to another view.
    tool->m_nPriceStyle = base->m_nOHLCChartType;
    tool->m_bIsDerivedMode = m_pMainProp->m_bMainChartOnly;
  }
  m_aptrTool.push_back(tool);
}

BOOL CQNChart::RemoveTool(CQNToolBase* tool) {
  for (auto it = m_aptrTool.begin(); it != m_aptrTool.end(); ++it)
    if (*it == tool) {
      // The tool is only unlinked; freeing it passes to the caller. Erasing invalidates the
      // iterator, so the loop ends here.
      m_aptrTool.erase(it);
      return TRUE;
    }
  return FALSE;
}

void CQNChart::RemoveAllTools() {
  // Going backwards keeps the indices still to be visited valid after an erase. The decrement
  // inside the test lets the unsigned index stop at 0.
  for (size_t i = m_aptrTool.size(); i-- > 0;) {
    CQNToolBase* tool = m_aptrTool[i];
    // Tools of type 302 and those tied to an order line key survive.
    if (tool->m_nToolType == 302 || tool->m_nOrderLineKey >= 1) continue;
    m_aptrTool.erase(m_aptrTool.begin() + static_cast<long>(i));
    // Every erased tool is freed; a text still being edited ends its edit first.
    if (tool->m_nToolType == 106) tool->EndEdit();
    delete tool;
  }
}

CQNToolBase* CQNChart::HitTestTool(int x, int y, BOOL selectedOnly) {
  if (!m_pMainProp || m_pMainProp->GetDataCount() == 0) return nullptr;
  const CQNOhlcProp* base = m_pMainProp->GetOhlcProp(0);
  const int baseStyle = base ? base->m_nOHLCChartType : -1;
  for (CQNToolBase* tool : m_aptrTool) {
    // While only the main chart is shown, just the tools added under the current style respond;
    // otherwise those added in that mode are skipped. The first hit in list order wins.
    if (m_bMainChart && m_pMainProp->m_bMainChartOnly && tool->m_nPriceStyle != baseStyle) continue;
    if (m_bMainChart && !m_pMainProp->m_bMainChartOnly && tool->m_bIsDerivedMode) continue;
    const int hit = tool->HitTest(CPoint(x, y));
    if (selectedOnly && !tool->m_bIsSelected) continue;
    if (hit != 0) {
      tool->m_nHitPart = hit;
      return tool;
    }
  }
  return nullptr;
}

BOOL CQNChart::DeleteSelectedTool() {
  CQNToolBase* chosen = nullptr;
  HWND owner = m_pMainProp && m_pMainProp->m_pNotifyWnd ? m_pMainProp->m_pNotifyWnd->m_hWnd : nullptr;
  // At most one tool is deleted per call. Types 151 to 158 need the user's consent, and a "No"
  // moves on to the next selected tool.
  for (CQNToolBase* tool : m_aptrTool) {
    if (!tool->m_bIsSelected) continue;
    const bool orderLine = tool->m_nToolType >= 151 && tool->m_nToolType <= 158;
    if (!orderLine) {
      chosen = tool;
      break;
    }
    static const std::string caption = platform::Utf8ToSjis("주문추세선 삭제");
    if (MessageBoxA(owner, LoadResString(61342).c_str(), caption.c_str(), MB_YESNO) == IDYES) {
      chosen = tool;
      break;
    }
  }
  if (!chosen) return FALSE;
  if (chosen->m_nToolType >= 151 && chosen->m_nToolType <= 158 && m_pMainProp && m_pMainProp->m_pNotifyWnd) {
    static const UINT message = RegisterWindowMessageA("QNCHT_ORDERLINE_DELETED");
    // SendMessage returns only after the window has handled the message, so the key is sent while
    // the tool still exists and is in the list. The handler must not free that tool, as it is
    // deleted just below.
    m_pMainProp->m_pNotifyWnd->SendMessage(message, static_cast<WPARAM>(chosen->m_nOrderLineKey), 0);
  }
  RemoveTool(chosen);
  delete chosen;
  return TRUE;
}

void CQNChart::ClearSelection(BOOL keepTools) {
  m_bSelected = m_bVolumeAtPriceSelected = m_bSignalSelected = FALSE;
  // The chart's own selection flags are cleared in either case; keepTools spares only the tools.
  if (!keepTools)
    for (CQNToolBase* tool : m_aptrTool) tool->m_bIsSelected = FALSE;
}

// ---- painting, hit tests and derived data: filled in by the painters ----

void CQNChart::OnReserved(int) {}
