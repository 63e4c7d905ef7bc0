#include "Volume.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"
#include "Momentum.h"

namespace {
double Close(const kve::BarColumns& bars, int j) { return bars.Close(j); }
double Volume(const kve::BarColumns& bars, int j) { return bars.Volume(j); }
// A bar against the close before it: 1 rising, -1 falling, 0 unchanged.
int Direction(const kve::BarColumns& bars, int j) {
  const double before = Close(bars, j - 1), now = Close(bars, j);
  return before < now ? 1 : before > now ? -1 : 0;
}
// The volumes of a window's bars that rose, fell and stayed level against
// the close before, as three running sums read from the plain columns:
// the additions and subtractions of a window sum of each direction's
// volumes (0.0 for the other bars), in the same order, with the direction
// chosen by masks rather than branches (a random walk's next direction
// cannot be foreseen).
class DirectionSums {
 public:
  explicit DirectionSums(const kve::BarColumns& bars)
      : m_close(bars.Column(PRICE_CLOSE)), m_volume(bars.Column(PRICE_VOLUME)) {}
  // Bar j enters or leaves the window (1 <= j < the bars' count).
  void Enter(int j) { Add<true>(j); }
  void Leave(int j) { Add<false>(j); }
  double up = 0, down = 0, same = 0;

 private:
  template <bool kEnter>
  void Add(int j) {
    const double before = m_close[j - 1], now = m_close[j], volume = m_volume[j];
    const bool rose = before < now, fell = before > now;
    const double u = kve::OrZero(rose, volume), d = kve::OrZero(fell, volume);
    const double n = kve::OrZero(!rose && !fell, volume);
    if constexpr (kEnter) {
      up += u, down += d, same += n;
    } else {
      up -= u, down -= d, same -= n;
    }
  }
  const double *m_close, *m_volume;
};
// a / b in percent; a present 0 when both are zero, nothing when only b is.
double Percent(double a, double b, bool& keep) { return kve::HasDivisor(a, b, keep) ? a / b * 100 : 0.0; }
}  // namespace

// ---- volume

CDOSVol::CDOSVol() {
  m_nMinLines = 1;
  if (double* up = GetHDiffUp()) *up = 0.0;
}

int CDOSVol::Reload() {
  CalculateAll();
  return 1;
}

int CDOSVol::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const kve::BarColumns cols(*bars);
  kve::ClearPoints(line, start, std::min(m_nFirstValid, end));
  // A block of bars that all hold data is copied in one plain pass; a block
  // with a gap, bar by bar.
  kve::InBlocks(
      std::max(start, m_nFirstValid), end, [&](int from, int to) { return cols.AllHaveData(from, to); },
      [&](int from, int to) {
        const double* volume = cols.Column(PRICE_VOLUME);
        kve::PutPoints(line, from, to, [volume](int t) { return volume[t]; });
      },
      [&](int t) {
        if (cols.HasData(t)) kve::PutPoint(line, t, Volume(cols, t));
        else kve::PointAt(line, t).nFlag = 0;
      });
  return m_nFirstValid;
}

// ---- volume oscillator

CDOSVolOscillator::CDOSVolOscillator() : LongShortIndicator(20, 5) {
  m_nPrice = 6;
  m_nMinLines = 3;
  m_nParamLists = kListPrice | kListMethod;
}

int CDOSVolOscillator::Reload() {
  LoadBaseParams(6, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSVolOscillator::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *lng = Line(0), *shrt = Line(1), *diff = Line(2);
  end = kve::ClipEnd(end, *bars, {lng, shrt, diff});
  // Wilder and Default average as Simple: the family offers only Simple,
  // Exponential and Weight.
  const int method = m_nMethod == 1 || m_nMethod == 4 ? m_nMethod : 5;
  const kve::BarValues values(*bars, start - std::max(m_nLongPeriod, m_nShortPeriod) - 1, end, m_nPrice);
  const kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  kve::Average(in, m_nLongPeriod, method, lng);
  kve::Average(in, m_nShortPeriod, method, shrt);
  const int first = std::max(kve::AverageStart(m_nFirstValid, m_nLongPeriod, method),
                             kve::AverageStart(m_nFirstValid, m_nShortPeriod, method));
  kve::ClearPoints(diff, start, std::min(first, end));
  kve::DiffPoints(shrt, lng, diff, std::max(start, first), end);
  return first;
}

// ---- volume ratio

CDOSVolRatio::CDOSVolRatio() {
  m_nPrice = 6;
  m_nPeriod = 7;
  m_nMinLines = 1;
}

int CDOSVolRatio::Reload() {
  LoadBaseParams(6, 7, 5);
  CalculateAll();
  return 1;
}

int CDOSVolRatio::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const kve::BarColumns cols(*bars);
  const int p = m_nPeriod, first = m_nFirstValid + p;
  kve::ClearPoints(line, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // Bars [from - p + 1, end) and the closes before them lie inside the bars
  // (from - p is at least the first bar with data). The window's running
  // sums in one plain pass; a bar without a divisor is emptied after it.
  DirectionSums sums(cols);
  for (int j = from - p + 1; j < from; ++j) sums.Enter(j);
  kve::PutOrClearPoints(line, from, end, [&](int t, bool& keep) {
    sums.Enter(t);
    const double u = sums.up, d = sums.down, n = sums.same;
    sums.Leave(t - p + 1);
    keep = !kve::IsZero(d + n / 2);
    return keep ? (u + n / 2) / (d + n / 2) * 100 : 0.0;
  });
  return first;
}

// ---- up/down ratio

CDOSUpDnRatio::CDOSUpDnRatio() {
  m_nPrice = 6;
  m_nPeriod = 7;
  m_nMethod = 4;
  m_nMinLines = 2;
  m_nParamLists = kListMethod;
}

void CDOSUpDnRatio::LoadBaseParams(int price, int period, int method) {
  m_nRPeriod = 9;
  ReadInt("RPeriod", m_nRPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSUpDnRatio::CheckParams() {
  if (m_nRPeriod < m_nMinPeriod) ResetParam("RPeriod", m_nRPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSUpDnRatio::CheckPeriod() {
  m_nRPeriod = std::max(m_nRPeriod, m_nMinPeriod);
  CDOSIndicator::CheckPeriod();
}

int CDOSUpDnRatio::Reload() {
  LoadBaseParams(6, 7, 4);
  CalculateAll();
  return 1;
}

int CDOSUpDnRatio::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *ratio = Line(0), *avg = Line(1);
  end = kve::ClipEnd(end, *bars, {ratio, avg});
  const kve::BarColumns cols(*bars);
  const int p = m_nPeriod, r0 = m_nFirstValid + p;
  kve::ClearPoints(ratio, start, std::min(r0, end));
  const int from = std::max(start, r0);
  if (from < end) {
    // As the volume ratio: the window's rising and falling volumes in one
    // plain pass.
    DirectionSums sums(cols);
    for (int j = from - p + 1; j < from; ++j) sums.Enter(j);
    kve::SetPoints(ratio, from, end, [&](int t) {
      sums.Enter(t);
      const double u = sums.up, d = sums.down;
      sums.Leave(t - p + 1);
      return kve::IsZero(d) ? 0.0 : u / d;
    });
  }
  // The average: weighted, simple, or exponential for every other code.
  const int method = m_nMethod == 1 || m_nMethod == 5 ? m_nMethod : 4;
  return kve::AverageLine(ratio, r0, avg, m_nRPeriod, method, start, end);
}

// ---- A and B ratios

CDOSStrongWeekRatio::CDOSStrongWeekRatio() {
  m_nPrice = 5;
  m_nPeriod = 26;
  m_nMinLines = 2;
}

int CDOSStrongWeekRatio::Reload() {
  LoadBaseParams(5, 26, 5);
  CalculateAll();
  return 1;
}

int CDOSStrongWeekRatio::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *a = Line(0), *b = Line(1);
  end = kve::ClipEnd(end, *bars, {a, b});
  const int p = m_nPeriod, f = m_nFirstValid;
  const kve::BarColumns cols(*bars);
  kve::ClearPoints(a, start, std::min(f + p - 1, end));
  kve::ClearPoints(b, start, std::min(f + p, end));
  if (p < 1 || end > cols.Count()) return f + p;
  // Every bar the sums read lies in [f, end), inside the columns: each
  // ratio in one plain pass over them.
  const double *o = cols.Column(PRICE_OPEN), *h = cols.Column(PRICE_HIGH), *l = cols.Column(PRICE_LOW);
  const double* c = cols.Column(PRICE_CLOSE);
  // Both ratios in one plain loop through the lines' packed values, the
  // four window sums in registers, each moved on by the difference of its
  // newest and leaving terms; a point whose divisor is zero is emptied after
  // the loop.
  const auto aUp = [&](int j) { return h[j] - o[j]; };
  const auto aDown = [&](int j) { return o[j] - l[j]; };
  const auto bUp = [&](int j) { return h[j] - c[j - 1]; };
  const auto bDown = [&](int j) { return c[j - 1] - l[j]; };
  const int fromA = std::max(start, f + p - 1), fromB = std::max(start, f + p);
  if (fromA >= end) return f + p;
  double au = 0, ad = 0, bu = 0, bd = 0;
  for (int j = fromA - p + 1; j <= fromA; ++j) au += aUp(j), ad += aDown(j);
  if (fromB < end)
    for (int j = fromB - p + 1; j <= fromB; ++j) bu += bUp(j), bd += bDown(j);
  double* outA = a->m_arrData.PutRunValues(fromA, end);
  double* outB = fromB < end ? b->m_arrData.PutRunValues(fromB, end) : nullptr;
  // The points to empty are marked in bytes (bit 0 A, bit 1 B), so the loop
  // calls nothing.
  std::vector<uint8_t> drop(static_cast<size_t>(end - fromA));
  uint8_t* dropped = drop.data();
  uint8_t any = 0;
  for (int t = fromA; t < end; ++t) {
    if (t > fromA) {
      au += aUp(t) - aUp(t - p);
      ad += aDown(t) - aDown(t - p);
    }
    bool keepA = true, keepB = true;
    outA[t] = Percent(au, ad, keepA);
    if (t >= fromB) {
      if (t > fromB) {
        bu += bUp(t) - bUp(t - p);
        bd += bDown(t) - bDown(t - p);
      }
      outB[t] = Percent(bu, bd, keepB);
    }
    const uint8_t d = static_cast<uint8_t>((keepA ? 0 : 1) | (keepB ? 0 : 2));
    dropped[t - fromA] = d;
    any |= d;
  }
  if (any)
    for (int t = fromA; t < end; ++t) {
      if (dropped[t - fromA] & 1) kve::ClearPoint(a, t);
      if (dropped[t - fromA] & 2) kve::ClearPoint(b, t);
    }
  return f + p;
}

// ---- Wilder's swing index

CDOSSwingIndex::CDOSSwingIndex() {
  m_nPrice = 5;
  m_nMinLines = 1;
}

void CDOSSwingIndex::LoadBaseParams(int price, int period, int method) {
  m_dLimit = 100.0;
  kve::ReadDoubleParam(*this, "Limit", m_dLimit);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSSwingIndex::CheckParams() {
  kve::CheckPositiveDouble(*this, "Limit", m_dLimit, 100.0);
  CDOSIndicator::CheckParams();
}

int CDOSSwingIndex::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSSwingIndex::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const kve::BarColumns cols(*bars);
  const int first = m_nFirstValid + 1;
  kve::ClearPoints(line, start, std::min(first, end));
  kve::SwingIndexPoints(cols, std::max(start, first), end, m_dLimit, line);
  return first;
}

// ---- on-balance volume

CDOSOBV::CDOSOBV() { m_nMinLines = 1; }

int CDOSOBV::Calculate(int, int start, int end, int) {
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const kve::BarColumns cols(*bars);
  kve::ClearPoints(line, start, std::min(1, end));
  kve::Carry carry(line);
  for (int i = std::max(start, 1); i < end; ++i) {
    const double t = i == 1 ? 0.0 : carry.Before(i);
    const int direction = Direction(cols, i);
    kve::SetPointOnly(line, i, carry.Keep(i, t + direction * Volume(cols, i)));
  }
  return 1;
}

// ---- volume indices

namespace {

// t + change x t / before, the index moved by one bar. Its multiply and
// divide would sit on the chain from one moved bar to the next; instead the
// chain carries t + t x (change / before), whose ratio is computed off the
// chain, and the exact step is computed beside it from the same t. The two
// nearly always agree to the bit (the ratio's rounding error is far below
// the rounding of the sum); where they differ, the exact step is taken. So
// each point is bit for bit the exact step from the point before, and the
// processor, guessing the rare branch, runs the chain at the speed of one
// multiply and add.
[[gnu::always_inline]] inline double VolumeIndexStep(double t, double change, double before) {
  const double exact = t + change * t / before;
  double quick = t + t * (change / before);
  if (std::bit_cast<uint64_t>(quick) != std::bit_cast<uint64_t>(exact)) [[unlikely]] {
    quick = exact;
    // An empty statement with side effects keeps this a branch, so that the
    // chain does not wait on the exact step through a select.
#if defined(__x86_64__)
    asm volatile("" : "+x"(quick));
#else
    asm volatile("" : "+r"(quick));
#endif
  }
  return quick;
}

// The pass of a running index over the closes and volumes of bars i - 1
// and i, from bar `first` (at least 1): the points before it cleared, then
// from `start` (at `first` from `seed`, else from the point before) to
// `end` each point `step` of the one before. Returns `first`. One plain
// pass: the running value stays in a register, the bars are read from the
// columns (inside them: first >= 1, end <= bars).
template <class Step>
int CloseVolumePass(CDOPlotLine* line, PriceBars& bars, int first, int start, int end, double seed, Step step) {
  end = kve::ClipEnd(end, bars, {line});
  const kve::BarColumns cols(bars);
  kve::ClearPoints(line, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  double t = from == first ? seed : kve::PointOf(line, from - 1);
  const double* close = cols.Column(PRICE_CLOSE);
  const double* volume = cols.Column(PRICE_VOLUME);
  kve::PutPoints(line, from, end, [&](int i) { return t = step(t, i, close, volume); });
  return first;
}

}  // namespace

CDOSNVI::CDOSNVI() { m_nMinLines = 1; }

int CDOSNVI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  const int first = m_nFirstValid + 1;
  // The volume condition as one comparison, volume[i + a] > volume[i + b]:
  // a rise of bar i's volume, or for the negative index a fall (a choice in
  // the pass would be a second unforeseeable branch per bar).
  const int a = m_bOnRise ? 0 : -1, b = m_bOnRise ? -1 : 0;
  return CloseVolumePass(Line(0), *bars, first, start, end, 100.0,
                         [&](double t, int i, const double* close, const double* volume) {
                           if (i == first) t = 100.0;
                           const double before = close[i - 1];
                           const bool moves = volume[i + a] > volume[i + b];
                           if (!kve::IsZero(before) && moves) t = VolumeIndexStep(t, close[i] - before, before);
                           return t;
                         });
}

CDOSPriceVI::CDOSPriceVI() { m_nMinLines = 1; }

int CDOSPriceVI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  const int first = m_nFirstValid + 1;
  return CloseVolumePass(Line(0), *bars, first, start, end, 0.0,
                         [&](double t, int i, const double* close, const double* volume) {
                           const double before = close[i - 1];
                           const double d = kve::IsZero(before) ? 0.0 : (close[i] - before) / before * volume[i];
                           return i == first ? d : d + t;
                         });
}

// ---- credit chart

CDOSCreditChart::CDOSCreditChart() { m_nMinLines = 3; }

void CDOSCreditChart::Clean() {
  CDOSIndicator::Clean();
  m_bShowCredit = 1;
}

int CDOSCreditChart::Reload() {
  // Tick, minute and hour bars carry no credit values.
  _ST_DODPRICE* info = nullptr;
  if (GetDORef() && GetDORef()->GetPriceInfo(&info) && info && info->nTimeType >= 0 && info->nTimeType <= 2)
    m_bShowCredit = 0;
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSCreditChart::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* lines[3] = {Line(0), Line(1), Line(2)};
  end = kve::ClipEnd(end, *bars, {lines[0], lines[1], lines[2]});
  const kve::BarColumns cols(*bars);
  const int f = m_nFirstValid;
  const int codes[3] = {25, 26, PRICE_VOLUME};
  for (int k = 0; k < 3; ++k) {
    CDOPlotLine* line = lines[k];
    kve::ClearPoints(line, start, std::min(f, end));
    const bool credit = k < 2;
    if (credit)
      if (_ST_FLAGSTYLE* flags = line->GetFlagStyle()) flags->ignore = m_bShowCredit ? 0 : 1;
    const bool shown = !credit || m_bShowCredit;
    // A block of bars that all hold data is copied from the column in one
    // plain pass; any other block, or a hidden line, point by point.
    kve::InBlocks(
        std::max(start, f), end, [&](int from, int to) { return shown && cols.AllHaveData(from, to); },
        [&](int from, int to) {
          const double* column = cols.Column(codes[k]);
          kve::PutPoints(line, from, to, [column](int t) { return column[t]; });
        },
        [&](int t) {
          if (!shown || !cols.HasData(t)) kve::ClearPoint(line, t);
          else kve::PutPoint(line, t, cols.At(codes[k], t));
        });
  }
  return f;
}
