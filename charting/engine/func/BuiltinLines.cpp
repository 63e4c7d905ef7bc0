// Price, volume and Ichimoku lines of the built-in formulas.
#include "BuiltinLines.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "QN2Func.h"
#include "QNFormat.h"

namespace QN2 {
namespace builtin {

namespace {

constexpr int kIchimokuLines = 5;

// Copies the prices of the bars from first to last into the lines' values,
// where a line holds that slot.
void CopyBars(std::vector<LineData>& lines, const std::vector<const std::vector<double>*>& prices, int first,
              int last) {
  for (size_t l = 0; l < prices.size(); ++l) {
    std::vector<double>& values = lines[l].ResultVector();
    const std::vector<double>& price = *prices[l];
    for (int i = std::max(first, 0); i <= last; ++i) {
      if (i < static_cast<int>(values.size()) && i < static_cast<int>(price.size())) values[i] = price[i];
    }
  }
}

// The incremental rule shared by the price and the volume lines: the
// first run copies whole vectors, a run at the same length rewrites the
// last real bar, a run after growth resizes and copies the new bars.
void UpdateLines(std::vector<LineData>& lines, const OHLCData& series, const std::vector<unsigned>& ids) {
  if (lines.size() < ids.size()) return;
  const int n = series.GetLength();
  std::vector<const std::vector<double>*> prices;
  for (unsigned id : ids) prices.push_back(&series.PriceVec(id));
  const int former = static_cast<int>(lines[0].ResultVector().size());
  const int last = series.GetALength() - 1;
  if (former == 0) {
    for (size_t l = 0; l < ids.size(); ++l) lines[l].ResultVector() = *prices[l];
    return;
  }
  if (former == n) {
    CopyBars(lines, prices, last, last);
    return;
  }
  for (size_t l = 0; l < ids.size(); ++l) lines[l].ResultVector().resize(std::max(n, 0), NO_VALUE);
  // The slots the series gained, and the bars that arrived with them.
  CopyBars(lines, prices, former, n - 1);
  CopyBars(lines, prices, last - (n - former) + 1, last);
}

std::vector<double>& Values(std::vector<LineData>& lines, int l) { return lines[l].ResultVector(); }

// Mid-range of the highest high and lowest low over term bars, for the real bars.
void MidRange(const OHLCData& series, int term, std::vector<double>& mid) {
  std::vector<double> hh, ll;
  QN2Func::MovingHighest().Calc(series.PriceVec(HIGH), hh, term);
  QN2Func::MovingLowest().Calc(series.PriceVec(LOW), ll, term);
  mid.assign(hh.size(), NO_VALUE);
  for (int i = 0; i < series.GetALength() && i < static_cast<int>(mid.size()); ++i) mid[i] = (hh[i] + ll[i]) / 2;
}

// Writes the first m values of a line forward by its shift.
void ShiftInto(std::vector<double>& target, int shift, const std::vector<double>& source, int m) {
  const int n = static_cast<int>(target.size());
  for (int i = 0; i < m && i + shift < n; ++i) {
    if (i + shift >= 0) target[i + shift] = source[i];
  }
}

}  // namespace

int ParseDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

IchimokuTerms ReadIchimokuTerms(const std::map<std::string, std::string>& params, const std::string (&names)[5]) {
  int values[5];
  for (int k = 0; k < 5; ++k) {
    const auto it = params.find(names[k]);
    values[k] = ParseDecimal(it == params.end() ? std::string() : it->second);
  }
  return {values[0], values[1], values[2], values[3], values[4]};
}

void UpdatePriceLines(std::vector<LineData>& lines, const OHLCData& series) {
  if (series.GetLength() <= 0) return;
  UpdateLines(lines, series, {OPEN, HIGH, LOW, CLOSE});
}

void UpdateVolumeLine(std::vector<LineData>& lines, const OHLCData& series) { UpdateLines(lines, series, {VOL}); }

void SetIchimokuProperties(std::vector<LineData>& lines, const IchimokuTerms& t) {
  if (lines.size() < kIchimokuLines) return;
  LineProperty* p[kIchimokuLines];
  for (int l = 0; l < kIchimokuLines; ++l) p[l] = &lines[l].Property();
  p[0]->beginBar = t.standardTerm - 1;
  p[1]->beginBar = t.turningTerm - 1;
  p[2]->beginBar = 2 * t.standardTerm - 1;
  p[2]->shift = t.standardTerm - 1;
  p[2]->bandRole = 1;
  p[3]->beginBar = 3 * t.standardTerm - 1;
  p[3]->shift = t.standardTerm - 1;
  p[3]->bandRole = 2;
  p[4]->beginBar = 0;
  p[0]->legend = FormatString("StandardLine(%d)", t.standardTerm);
  p[1]->legend = FormatString("TurningLine(%d)", t.turningTerm);
  p[2]->legend = FormatString("Preceding1Span(%d)", t.preceding1Term);
  p[3]->legend = FormatString("Preceding2Span(%d)", t.preceding2Term);
  p[4]->legend = FormatString("DelaytedLine(%d)", t.delayedTerm);
}

void ComputeIchimoku(std::vector<LineData>& lines, const OHLCData& series, const IchimokuTerms& t) {
  const int n = series.GetLength();
  const int m = series.GetALength();
  const int longest = std::max({t.standardTerm, t.turningTerm, t.preceding1Term, t.preceding2Term, t.delayedTerm});
  if (lines.size() < kIchimokuLines || n < longest + 1) return;
  for (int l = 0; l < kIchimokuLines; ++l) lines[l].resize(n);

  std::vector<double> mid;
  MidRange(series, t.standardTerm, mid);
  std::copy(mid.begin(), mid.begin() + m, Values(lines, 0).begin());
  MidRange(series, t.turningTerm, mid);
  std::copy(mid.begin(), mid.begin() + m, Values(lines, 1).begin());

  std::vector<double> span(m);
  for (int i = 0; i < m; ++i) span[i] = (Values(lines, 0)[i] + Values(lines, 1)[i]) / 2;
  ShiftInto(Values(lines, 2), lines[2].Property().shift, span, m);
  MidRange(series, t.preceding2Term, mid);
  ShiftInto(Values(lines, 3), lines[3].Property().shift, mid, m);

  // The delayed line is the close moved back by delayedTerm - 1 bars.
  const int d = t.delayedTerm - 1;
  const std::vector<double>& close = series.PriceVec(CLOSE);
  std::vector<double>& delayed = Values(lines, 4);
  for (int i = 0; i < n; ++i) {
    const bool inside = i < m - d && i + d >= 0 && i + d < m;
    delayed[i] = inside ? close[i + d] : NO_VALUE;
  }
}

}  // namespace builtin
}  // namespace QN2
