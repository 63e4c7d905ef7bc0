/*
 * Computes two indicators over price bars: the spread of a short and a long exponential average
 * with its signal line and oscillator, and a comparison of several series as percentages of their
 * first close. In both, a reload ends in CalculateAll, and Calculate fills the lines for a range
 * of bars. The first builds each line from earlier ones, so its steps must keep their order; the
 * second treats each line on its own.
 */
#include "Macd.h"

#include <algorithm>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"

namespace kve {

int LineDiff(CDOPlotLine* a, int firstA, CDOPlotLine* b, int firstB, CDOPlotLine* out, int start, int end) {
  // The difference exists only where both inputs do: with first bars 11 and 25 it starts at 25,
  // and the points before that are reset to empty.
  const int first = std::max(firstA, firstB);
  end = std::min({end, out->GetDataSize(), a->GetDataSize(), b->GetDataSize()});
  for (int i = std::max(start, 0); i < std::min(first, end); ++i) out->m_arrData[i] = _ST_DODPL{};
  DiffPoints(a, b, out, std::max(start, first), end);
  return first;
}

}  // namespace kve

CDOSMACD::CDOSMACD() {
  m_nPeriod = 9;
  m_nMinLines = 5;
  m_nParamLists = kListPrice;
}

void CDOSMACD::CheckParams() {
  if (m_nLongPeriod < m_nMinPeriod) ResetParam("LongPeriod", m_nLongPeriod);
  if (m_nShortPeriod < m_nMinPeriod) ResetParam("ShortPeriod", m_nShortPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSMACD::LoadBaseParams(int price, int period, int method) {
  // These fallbacks go in before the definition's own values are read.
  m_nLongPeriod = 26;
  m_nShortPeriod = 12;
  ReadInt("LongPeriod", m_nLongPeriod);
  ReadInt("ShortPeriod", m_nShortPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSMACD::Reload() {
  // Close price, period 9, exponential; the parameters must be in place before the bars are
  // computed, since Calculate takes its periods from them.
  LoadBaseParams(5, 9, 4);
  CalculateAll();
  return 1;
}

int CDOSMACD::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  // Prices are taken from before the start, as far back as the longer period plus one bar: start
  // 100 with periods 26 and 12 gives 73.
  const kve::BarValues values(*bars, start - std::max(m_nLongPeriod, m_nShortPeriod) - 1, end, m_nPrice);
  CDOPlotLine *lng = Line(0), *shrt = Line(1), *macd = Line(2), *signal = Line(3), *osc = Line(4);
  const int fL = kve::EmaLine(lng, m_nFirstValid, start, end, m_nLongPeriod, values.View());
  const int fS = kve::EmaLine(shrt, m_nFirstValid, start, end, m_nShortPeriod, values.View());
  // Short minus long, so the line is positive while the short average is the higher one.
  const int fM = kve::LineDiff(shrt, fS, lng, fL, macd, start, end);
  // The signal averages line 2 as stored, from its first bar on.
  const int fSig = kve::EmaLine(signal, fM, start, end, m_nPeriod, kve::Values::OfLine(macd));
  kve::LineDiff(macd, fM, signal, fSig, osc, start, end);
  return 1;
}

// ---- comparison chart

int CDOSExpChart::Reload() {
  CalculateAll();
  return 1;
}

int CDOSExpChart::Calculate(int, int start, int end, int) {
  for (int i = 0; i < LineCount(); ++i) {
    CDOPlotLine* line = Line(i);
    _ST_FLAGSTYLE* flags = line->GetFlagStyle();
    if (!flags) continue;
    CDrawObj* series = m_pRefData && i < m_pRefData->GetSize() ? (*m_pRefData)[i] : nullptr;
    if (!series) {
      // With no series behind it the line is only flagged; its points stay as they were, and the
      // flag is taken back once a series is there.
      flags->ignore = 1;
      continue;
    }
    flags->ignore = 0;
    _ST_DODPRICE* info = nullptr;
    if (series->GetPriceInfo(&info) && info) line->SetName(info->strName);
    PriceBars* bars = nullptr;
    series->GetPriceDatas(-1, &bars);
    const int n = bars ? static_cast<int>(bars->GetSize()) : 0;
    if (n == 0) continue;  // nothing to show or to empty
    const kve::BarColumns cols(*bars);
    // The base is searched from bar 0 on every call, whatever the start, so an appended bar is
    // scaled by the same close as the earlier ones.
    int base = 0;
    while (base < n && !cols.HasData(base)) ++base;
    const double baseClose = base < n ? cols.Close(base) : 0.0;
    // A comparison line stops at its own end.
    const int stop = std::min({end, n, line->GetDataSize()});
    // Bars before the base have no percentage and are emptied; with no data at all, base equals n
    // and the pass below has nothing to do.
    kve::ClearPoints(line, start, std::min(base, line->GetDataSize()));
    // A block of bars that all hold data against a nonzero base is written
    // in one plain pass; a block with a gap, bar by bar.
    const bool nonzero = !kve::IsZero(baseClose);
    kve::InBlocks(
        std::max(start, base), stop, [&](int from, int to) { return nonzero && cols.AllHaveData(from, to); },
        [&](int from, int to) {
          const double* closes = cols.Column(PRICE_CLOSE);
          kve::PutPoints(line, from, to, [&](int b) { return closes[b] / baseClose * 100; });
        },
        [&](int b) {
          if (!cols.HasData(b)) return kve::ClearPoint(line, b);
          const double close = cols.Close(b);
          kve::PutOrClearPoint(line, b, [&](bool& keep) {
            // A base of 50 and a close of 55 give 110. With a zero base, a zero close gives a
            // present 0 and any other close an empty point.
            return kve::HasDivisor(close, baseClose, keep) ? close / baseClose * 100 : 0.0;
          });
        });
  }
  return 1;
}
