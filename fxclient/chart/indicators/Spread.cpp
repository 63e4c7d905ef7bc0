/*
 * Plots one line, the closes of the reference series less those of a second series, either raw or
 * each scaled to 100 at its own first bar with data. CheckParams turns the reference index into
 * the series pointer that the other methods depend on. FindFirstValid then finds where each series
 * starts, and Calculate writes points only where both have bars.
 */
#include "Spread.h"

#include <strings.h>

#include <algorithm>

#include "Calc.h"
#include "Lines.h"

CDOSSpreadChart::CDOSSpreadChart() { m_nMinLines = 1; }

int CDOSSpreadChart::GetParamList(const char* name, void* list) {
  if (name && list && ::strcasecmp(name, "CalcMethod") == 0) {
    auto* out = static_cast<CStringArray*>(list);
    out->Add("Percent");
    out->Add("Number");
    return static_cast<int>(out->GetSize());
  }
  return CDOSIndicator::GetParamList(name, list);
}

int CDOSSpreadChart::DoYouLinkMe(CDrawObj* obj) {
  // The null test on obj keeps a null argument from matching a second series that is not set.
  return CDOSIndicator::DoYouLinkMe(obj) || (obj && obj == m_pSecondSeries);
}

void CDOSSpreadChart::LoadBaseParams(int price, int period, int method) {
  m_nReference = 1;
  ReadInt("CalcMethod", m_nCalcMethod);
  ReadInt("Reference", m_nReference);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSSpreadChart::CheckParams() {
  if (m_nCalcMethod <= 0) ResetParam("CalcMethod", m_nCalcMethod);
  const int size = m_pRefData ? static_cast<int>(m_pRefData->GetSize()) : 0;
  // Index 0 is refused as well as anything past the list, so with two series only 1 passes.
  if (m_nReference <= 0 || m_nReference >= size) ResetParam("Reference", m_nReference);
  // The range is tested again after the reset, because a list with fewer than two series has no
  // index 1; the pointer is then null.
  m_pSecondSeries = m_nReference >= 0 && m_nReference < size ? (*m_pRefData)[m_nReference] : nullptr;
}

void CDOSSpreadChart::FindFirstValid(int reset) {
  if (reset) {
    m_nFirstValid = 0;
    m_nSecondFirstValid = 0;
    m_bFirstValidFixed = 0;
  }
  if (m_bFirstValidFixed || !GetDORef() || !m_pSecondSeries) return;
  const auto leading = [](CDrawObj* series) {
    PriceBars* bars = nullptr;
    if (!series->GetPriceDatas(-1, &bars) || !bars) return 0;
    const int n = std::min(series->GetDataSize(), static_cast<int>(bars->GetSize()));
    // With no bar flagged PB_DATA this ends at n, one past the last bar, so Calculate finds no
    // base close there.
    int i = 0;
    while (i < n && !(kve::BarAt(*bars, i).dwFlag & PB_DATA)) ++i;
    return i;
  };
  m_nFirstValid = leading(GetDORef());
  m_nSecondFirstValid = leading(m_pSecondSeries);
}

int CDOSSpreadChart::Reload() {
  // Cleared first, so the test below cannot pass on a pointer left from an earlier load.
  m_pSecondSeries = nullptr;
  LoadBaseParams(0, 1, 5);
  if (!m_pSecondSeries) return 0;
  CalculateAll();
  return 1;
}

int CDOSSpreadChart::Calculate(int, int start, int end, int full) {
  if (!m_pSecondSeries) return 0;
  FindFirstValid(full);
  PriceBars* bars = Bars();
  PriceBars* second = nullptr;
  if (!bars || !m_pSecondSeries->GetPriceDatas(-1, &second) || !second) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  // Bars the second series does not have are empty: nothing is read past
  // its last bar.
  const int secondEnd = std::min(m_pSecondSeries->GetDataSize(), static_cast<int>(second->GetSize()));
  // The line starts with the later series: first bars 2 and 5 give 5, though each base close still
  // comes from its own first bar.
  const int s0 = std::max(m_nFirstValid, m_nSecondFirstValid);
  kve::ClearPoints(line, start, std::min(s0, end));
  const kve::BarColumns colsA(*bars), colsB(*second);
  const auto closeA = [&](int t) { return colsA.Close(t); };
  const auto closeB = [&](int t) { return colsB.Close(t); };
  const bool percent = m_nCalcMethod == 2;
  const double bA = m_nFirstValid < end ? closeA(m_nFirstValid) : 0.0;
  const double bB = m_nSecondFirstValid < secondEnd ? closeB(m_nSecondFirstValid) : 0.0;
  // A performance against a zero base close: 0, and no point unless the
  // close is zero too.
  const auto gain = [](double close, double base, bool& empty) {
    if (!kve::IsZero(base)) return 100 * close / base;
    if (close != 0.0) empty = true;
    return 0.0;
  };
  // The bars both series have, inside both columns: with nonzero bases (the
  // usual case) no point of them is empty, so they are written in one plain
  // pass over the two close columns; the rest point by point below.
  const int from = std::max(start, s0);
  // Never below from: if the second series ends at 8 and from is 10, the run is empty and the loop
  // below clears from bar 10.
  const int runEnd = std::max(from, std::min({end, secondEnd, colsA.Count(), colsB.Count()}));
  const double* ca = colsA.Column(PRICE_CLOSE);
  const double* cb = colsB.Column(PRICE_CLOSE);
  int t = from;
  if (!percent) {
    kve::PutPoints(line, from, runEnd, [&](int i) { return ca[i] - cb[i]; });
    t = runEnd;
  } else if (!kve::IsZero(bA) && !kve::IsZero(bB)) {
    // Bases 50 and 200 with closes 55 and 210 give 110 - 105 = 5.
    kve::PutPoints(line, from, runEnd, [&](int i) { return 100 * ca[i] / bA - 100 * cb[i] / bB; });
    t = runEnd;
  }
  for (; t < end; ++t) {
    if (t >= secondEnd) {
      kve::ClearPoint(line, t);
      continue;
    }
    if (!percent) {
      kve::PutPoint(line, t, closeA(t) - closeB(t));
      continue;
    }
    bool empty = false;
    // Both calls share one flag, so either series can empty the point.
    const double value = gain(closeA(t), bA, empty) - gain(closeB(t), bB, empty);
    if (empty) kve::ClearPoint(line, t);
    else kve::PutPoint(line, t, value);
  }
  return s0;
}
