// The price extent of derived records (kagi, renko, new price, swing,
// point and figure, line chart and the price/volume curves) for the tools
// that measure or snap in the derived-chart mode.
#include <algorithm>

#include "OHLCData.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

constexpr double kNoValue = QN_NOVALUE;

// The base style and its box size P; FALSE without base price data.
bool BaseStyle(const CQNMainProp& p, int& style, double& box) {
  const CQNOhlcProp* base = p.GetOhlcProp(0);
  if (!base || !base->m_pOHLCData || base->m_pOHLCData->GetLength() == 0) return false;
  style = base->m_nOHLCChartType;
  box = base->GetCalcuParam(style);
  return true;
}

double Value(const std::vector<double>& r, size_t i) { return i < r.size() ? r[i] : kNoValue; }
bool Rising(const std::vector<double>& r) { return static_cast<int>(Value(r, 2)) != 0; }

enum Kind { kHigh, kLow, kPrice };

// The high, low or price of one record by the base style.
double Of(const std::vector<double>& r, int style, double box, Kind kind) {
  const double v3 = Value(r, 3);
  switch (style) {
    case 10: case 12: case 13:
      if (kind == kHigh) return Value(r, 4);
      if (kind == kLow) return v3;
      return Rising(r) ? Value(r, 4) : v3;
    case 11:
      if (kind == kPrice && Rising(r)) return v3 == kNoValue ? kNoValue : v3 + box;
      return v3;
    case 14: {
      const double boxes = Value(r, 5);
      if (v3 == kNoValue || boxes == kNoValue) return kNoValue;
      if (kind == kHigh) return Rising(r) ? v3 + box * boxes : v3 + box * (boxes - 1);
      if (kind == kLow) return Rising(r) ? v3 : v3 - box;
      return Rising(r) ? v3 + box * boxes : v3 - box;
    }
    case 15: return v3;
    case 17: case 18: return Value(r, 2);
    default: return kNoValue;
  }
}

double At(const CQNMainProp& p, int index, Kind kind) {
  int style = 0;
  double box = 0;
  if (!BaseStyle(p, style, box)) return kNoValue;
  const int n = static_cast<int>(p.m_vvDerivedData.size());
  if (kind == kPrice && index == -1) index = n - 1;
  if (index < 0 || index >= n) return kNoValue;
  return Of(p.m_vvDerivedData[static_cast<size_t>(index)], style, box, kind);
}

// The extreme over a run; renko's highest is its largest value 3 plus P.
double Between(const CQNMainProp& p, int first, int last, bool highest) {
  const double invalid = highest ? kNoValue : QN_MAXVALUE;
  int style = 0;
  double box = 0;
  if (!BaseStyle(p, style, box)) return invalid;
  const int n = static_cast<int>(p.m_vvDerivedData.size());
  if (last == -1) last = n - 1;
  if (first < 0 || last >= n || last < first) return invalid;
  double result = invalid;
  for (int i = first; i <= last; ++i) {
    const double v = Of(p.m_vvDerivedData[static_cast<size_t>(i)], style, box, highest ? kHigh : kLow);
    if (v == kNoValue) continue;
    result = result == invalid ? v : highest ? std::max(result, v) : std::min(result, v);
  }
  if (highest && style == 11 && result != kNoValue) result += box;
  return result;
}

}  // namespace

double CQNMainProp::GetDerivedHighAt(int index) const { return index < 0 ? QN_NOVALUE : At(*this, index, kHigh); }
double CQNMainProp::GetDerivedLowAt(int index) const { return index < 0 ? QN_NOVALUE : At(*this, index, kLow); }
double CQNMainProp::GetPriceAt(int index) const { return At(*this, index, kPrice); }
double CQNMainProp::GetHighestBetween(int first, int last) const { return Between(*this, first, last, true); }
double CQNMainProp::GetLowestBetween(int first, int last) const { return Between(*this, first, last, false); }
