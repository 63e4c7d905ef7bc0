// Performance summary of a strategy run, with the adverse excursion of
// every trade along the assumed price path of its bars.
#include "SysPerformance.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "OHLCData.h"
#include "TradeProp.h"

namespace QN2 {

namespace {

// Doubles closer than the square root of the machine epsilon compare equal.
const double kTolerance = std::sqrt(2.220446049250313e-16);

// The tolerance is absolute, about 1.49e-8, whatever the size of the prices. Above, Below and
// IsZero are all false for NaN.
bool Above(double a, double b) { return std::fabs(a - b) > kTolerance && a > b; }
bool Below(double a, double b) { return std::fabs(a - b) > kTolerance && a < b; }
bool IsZero(double a) { return std::fabs(a) <= kTolerance; }

constexpr int32_t kBuyLong = 0;
constexpr int32_t kSellShort = 2;
// Fill positions index the path of a bar. 0 is the open and 7 the close; 1 to 3 are the legs of a
// high-first bar (up to the high, down to the low, on to the close), and 4 to 6 those of a
// low-first bar (down to the low, up to the high, on to the close). 8 gives only a price, which
// Resolve turns into a leg.
constexpr int kAtOpen = 0, kAtClose = 7, kAtPrice = 8;

// Filled by position throughout, so the field order open, high, low, close must match the argument
// order of the public helpers.
struct BarPrices {
  double open, high, low, close;
};

// The prices of a series' real bars as GetPrice reads them (0 outside
// them), with the vectors and the length looked up once for a whole walk.
class BarReader {
 public:
  // Keeps raw pointers into the series' vectors and owns nothing, so a reader must not outlive the
  // series or a resize of its vectors.
  explicit BarReader(const OHLCData& series)
      : open_(series.PriceVec(OPEN).data()),
        high_(series.PriceVec(HIGH).data()),
        low_(series.PriceVec(LOW).data()),
        close_(series.PriceVec(CLOSE).data()),
        bars_(series.GetALength()) {}

  BarPrices At(int bar) const {
    // An all-zero bar has its open equally far from both ends, so IsLowFirst takes it as
    // high-first.
    if (!Real(bar)) return {0.0, 0.0, 0.0, 0.0};
    return {open_[bar], high_[bar], low_[bar], close_[bar]};
  }
  double Low(int bar) const { return Real(bar) ? low_[bar] : 0.0; }
  double High(int bar) const { return Real(bar) ? high_[bar] : 0.0; }

 private:
  // Guards the unchecked indexing above; it relies on each of the four vectors holding at least
  // bars_ values.
  bool Real(int bar) const { return bar >= 0 && bar < bars_; }

  const double* open_;
  const double* high_;
  const double* low_;
  const double* close_;
  int bars_;
};

// A bar goes open, low, high, close only when its open lies clearly nearer the low.
bool IsLowFirst(const BarPrices& b) {
  // With open 10, high 13 and low 9 the distances are 1 and 3, so the bar is low-first. An open
  // midway between the two goes high-first.
  const double o = std::fabs(b.open - b.low);
  const double u = std::fabs(b.open - b.high);
  return std::fabs(o - u) > kTolerance && o < u;
}

// Places a fill "at its price" on the leg of the bar's path that holds the
// price (exact comparisons); a price outside the bar stays unresolved.
int Resolve(int code, double p, const BarPrices& b, bool lowFirst) {
  // An explicit position passes through unchecked; only kAtPrice is looked up.
  if (code != kAtPrice) return code;
  if (p == b.open) return kAtOpen;
  if (lowFirst) {
    // The first leg that holds the price wins. On a low-first bar with open 10, high 13 and low 9,
    // a price of 9.5 gives 4 although the rise passes it again, and 11 gives 5. The last leg (3 or
    // 6) is never derived from a price; it has to come in as an explicit position.
    if (b.low <= p && p < b.open) return 4;
    if (b.low < p && p <= b.high) return 5;
    return kAtPrice;
  }
  if (b.open < p && p <= b.high) return 1;
  // Prices above the open were taken by leg 1, so only those below the open get here.
  if (b.low <= p && p < b.high) return 2;
  return kAtPrice;
}

// Lowest and highest price of the held part of a bar; none when the fill
// positions do not fit the bar's path.
struct Held {
  // The pair is not sorted when built: which price becomes lo follows from the direction of the
  // leg, so a fill has to lie on the leg its code names.
  double lo, hi;
};
using HeldPart = std::optional<Held>;

// Entry bar, held from the fill to the close.
HeldPart StartPart(const BarPrices& b, int code, double p, bool lowFirst) {
  // Only what the path reaches after the fill counts. On a low-first bar 10/13/9/12 (open, high,
  // low, close) an entry at 11 on the rise (5) holds from min(12, 11) = 11 to 13; the low of 9 is
  // already past.
  if (lowFirst) {
    switch (code) {
      case 0: case 4: return Held{b.low, b.high};
      case 5: return Held{std::min(b.close, p), b.high};
      case 6: case 7: return Held{b.close, p};
      default: return std::nullopt;
    }
  }
  // On a high-first bar 12/13/9/10 an entry at 11 on the fall (2) holds from 9 to max(11, 10) =
  // 11. Codes of the other path, and a price left at kAtPrice, give no part.
  switch (code) {
    case 0: case 1: return Held{b.low, b.high};
    case 2: return Held{b.low, std::max(p, b.close)};
    case 3: case 7: return Held{p, b.close};
    default: return std::nullopt;
  }
}

// Exit bar, held from the open to the fill.
HeldPart EndPart(const BarPrices& b, int code, double p, bool lowFirst) {
  // The mirror of StartPart: only what comes before the fill counts. On the bar 10/13/9/12 an exit
  // at 11 on the rise holds from 9 to max(10, 11) = 11, since the high is not reached yet.
  if (lowFirst) {
    switch (code) {
      case 0: case 4: return Held{p, b.open};
      case 5: return Held{b.low, std::max(b.open, p)};
      case 6: case 7: return Held{b.low, b.high};
      default: return std::nullopt;
    }
  }
  switch (code) {
    case 0: case 1: return Held{b.open, p};
    // By leg 2 the high is past and the low still ahead: on the bar 12/13/9/10 an exit at 11 holds
    // from min(11, 12) = 11 to 13.
    case 2: return Held{std::min(p, b.open), b.high};
    case 3: case 7: return Held{b.low, b.high};
    default: return std::nullopt;
  }
}

bool OneOf(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Opened and closed inside one low-first bar.
HeldPart SameLowFirst(const BarPrices& b, int ce, double pe, int cx, double px) {
  // An entry at the close leaves no path to travel, so the exit's position and price are not
  // looked at.
  if (ce == kAtClose) return Held{b.close, b.close};
  // On a falling leg the exit is the lower price, hence px first; on the rising leg 5 the order
  // turns round. Pairs whose exit leg comes before the entry leg match no case and end in nullopt.
  if ((ce == 0 && OneOf(cx, {0, 4})) || (ce == 4 && cx == 4)) return Held{px, pe};
  if ((ce == 0 || ce == 4) && cx == 5) return Held{b.low, std::max(pe, px)};
  if ((ce == 0 || ce == 4) && OneOf(cx, {6, 7})) return Held{b.low, b.high};
  if (ce == 5 && cx == 5) return Held{pe, px};
  // The low is past at entry, so the lower bound is the lower of the fills: in at 11 and out at
  // 12.5 after a high of 13 gives 11 to 13.
  if (ce == 5 && OneOf(cx, {6, 7})) return Held{std::min(px, pe), b.high};
  if (ce == 6 && OneOf(cx, {6, 7})) return Held{px, pe};
  return std::nullopt;
}

// Opened and closed inside one high-first bar.
HeldPart SameHighFirst(const BarPrices& b, int ce, double pe, int cx, double px) {
  if (ce == kAtClose) return Held{b.close, b.close};
  // The mirror of the low-first cases: the first leg rises here, so the entry is the lower price.
  if ((ce == 0 && OneOf(cx, {0, 1})) || (ce == 1 && cx == 1)) return Held{pe, px};
  if (ce == 0 && cx == 2) return Held{std::min(px, b.open), b.high};
  // In at 12.5 on the rise and out at 11 on the fall, with a high of 13, gives 11 to 13.
  if (ce == 1 && cx == 2) return Held{std::min(px, pe), b.high};
  if ((ce == 0 || ce == 1) && OneOf(cx, {3, 7})) return Held{b.low, b.high};
  if (ce == 2 && cx == 2) return Held{px, pe};
  if (ce == 2 && OneOf(cx, {3, 7})) return Held{b.low, std::max(pe, px)};
  if (ce == 3 && OneOf(cx, {3, 7})) return Held{pe, px};
  return std::nullopt;
}

HeldPart SamePart(const BarPrices& b, const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit,
                  bool lowFirst) {
  // Both fills must be resolved against the same path, because the codes of one path mean nothing
  // on the other.
  const int ce = Resolve(entry.fillPosition, entry.price, b, lowFirst);
  const int cx = Resolve(exit.fillPosition, exit.price, b, lowFirst);
  return lowFirst ? SameLowFirst(b, ce, entry.price, cx, exit.price)
                  : SameHighFirst(b, ce, entry.price, cx, exit.price);
}

HeldPart StartOf(const BarPrices& b, const _QN_SYSTEM_SIGNAL& entry, bool lowFirst) {
  return StartPart(b, Resolve(entry.fillPosition, entry.price, b, lowFirst), entry.price, lowFirst);
}

HeldPart EndOf(const BarPrices& b, const _QN_SYSTEM_SIGNAL& exit, bool lowFirst) {
  return EndPart(b, Resolve(exit.fillPosition, exit.price, b, lowFirst), exit.price, lowFirst);
}

// The published helpers answer -1.0 where the path does not allow the fills.
double Published(const HeldPart& part, bool wantLow) {
  // Callers cannot tell this -1.0 from a real price of -1, which is why GetMinMax goes through
  // Extreme instead.
  if (!part) return -1.0;
  return wantLow ? part->lo : part->hi;
}

// Where the fills do not fit the path, the excursion takes the whole bar
// and the fill prices instead of a made-up price.
double Extreme(const HeldPart& part, const BarPrices& b, std::initializer_list<double> fills, bool wantLow) {
  if (part) return wantLow ? part->lo : part->hi;
  // With a bar low of 9 and a fill at 8.5 that lies outside the bar, the lowest price becomes 8.5.
  double v = wantLow ? b.low : b.high;
  for (double p : fills) v = wantLow ? std::min(v, p) : std::max(v, p);
  return v;
}

// Lowest low or highest high of the bars from ... to.
double BarRangeExtreme(const OHLCData& series, int from, int to, bool lowest) {
  // The price at `from` is read before the loop, so a range with `to` below `from` yields that one
  // price.
  const unsigned id = lowest ? LOW : HIGH;
  double v = series.GetPrice(id, from);
  for (int i = from + 1; i <= to; ++i) {
    const double p = series.GetPrice(id, i);
    if (lowest ? Below(p, v) : Above(p, v)) v = p;
  }
  return v;
}

}  // namespace

SysPerformance::SysPerformance() = default;
SysPerformance::SysPerformance(const SysPerformance& other) = default;
SysPerformance::~SysPerformance() = default;

// Copies field by field: a member added to the class must be added here too, while the defaulted
// copy constructor picks it up by itself.
SysPerformance& SysPerformance::operator=(const SysPerformance& other) {
  if (this == &other) return *this;
  totalTrades = other.totalTrades;
  netProfit = other.netProfit;
  percentProfit = other.percentProfit;
  numWinTrades = other.numWinTrades;
  grossProfit = other.grossProfit;
  avgProfit = other.avgProfit;
  largestWinTrade = other.largestWinTrade;
  maxConsecWinners = other.maxConsecWinners;
  numLosTrades = other.numLosTrades;
  grossLoss = other.grossLoss;
  avgLoss = other.avgLoss;
  largestLosTrade = other.largestLosTrade;
  maxConsecLosers = other.maxConsecLosers;
  maxAdverseExcursion = other.maxAdverseExcursion;
  bigPointValue = other.bigPointValue;
  profitFactor = other.profitFactor;
  trades = other.trades;
  return *this;
}

// Has to run before the trades are walked, as it clears the previous report and sets the
// bigPointValue that turns price moves into money.
void SysPerformance::initialize(const TradeProp& properties) {
  totalTrades = numWinTrades = numLosTrades = maxConsecWinners = maxConsecLosers = 0;
  netProfit = percentProfit = grossProfit = avgProfit = largestWinTrade = 0.0;
  grossLoss = avgLoss = largestLosTrade = profitFactor = 0.0;
  // A run in which no trade went against its position reports 0.
  maxAdverseExcursion = 0.0;
  trades.clear();
  bigPointValue = properties.bigPointValue;
}

void SysPerformance::MakePerformanceReport(const OHLCData& series, const TradeProp& properties,
                                           const std::vector<TradeLog>& log) {
  initialize(properties);
  const int bars = series.GetALength();
  const double lastClose = series.GetPrice(CLOSE, bars - 1);
  double running = 0.0;
  double closedProfit = 0.0;
  trades.reserve(log.size());
  for (const TradeLog& t : log) {
    const _QN_SYSTEM_SIGNAL& e = t.entry;
    // Money per point of price move: 2 shares at a bigPointValue of 50 make 100.
    const double money = e.shares * bigPointValue;
    // An exit bar of -1 marks a trade that is still open. It is valued at the last close, with a
    // made-up exit at the close of the last bar, so that GetMinMax can treat it like a closed one.
    const bool open = t.exit.bar == -1;
    PerformanceTrade pt;
    pt.entryType = e.orderType;
    pt.shares = e.shares;
    _QN_SYSTEM_SIGNAL lastBar;
    if (open) {
      pt.exitType = kOpenTradeExitType;
      pt.profit = (lastClose - e.price) * money * (e.orderType == kSellShort ? -1.0 : 1.0);
      lastBar.bar = bars - 1;
      lastBar.price = lastClose;
      lastBar.fillPosition = kAtClose;
    } else {
      pt.exitType = t.exit.orderType;
      pt.profit = t.profit;
    }
    // Binds to one of the two signals without a copy, so lastBar has to live outside the branch
    // that fills it.
    const _QN_SYSTEM_SIGNAL& x = open ? lastBar : t.exit;
    // Adverse moves come out negative: a long from 100 that saw 97 gives (97 - 100) * 100 = -300,
    // and a short from 100 that saw 104 gives -400.
    if (e.orderType == kBuyLong) pt.adverseExcursion = (GetMinMax(series, e, x, true) - e.price) * money;
    if (e.orderType == kSellShort) pt.adverseExcursion = (e.price - GetMinMax(series, e, x, false)) * money;
    // The running total includes open trades, so the last cumProfit can differ from netProfit.
    running += pt.profit;
    pt.cumProfit = running;
    trades.push_back(pt);
    if (open) continue;
    closedProfit += pt.profit;
    // The largest excursion is the most negative one, hence the comparison downwards from 0.
    if (Above(maxAdverseExcursion, pt.adverseExcursion)) maxAdverseExcursion = pt.adverseExcursion;
  }

  enum class Last { None, Win, Loss } last = Last::None;
  int run = 0;
  for (const PerformanceTrade& pt : trades) {
    if (pt.exitType == kOpenTradeExitType) continue;
    // A trade that breaks even within the tolerance counts as a winner.
    if (IsZero(pt.profit) || Above(pt.profit, 0.0)) {
      ++numWinTrades;
      grossProfit += pt.profit;
      if (Above(pt.profit, largestWinTrade)) largestWinTrade = pt.profit;
      // A streak restarts at 1 when the side changes: win, win, loss gives runs of 1, 2, 1. Open
      // trades were skipped above and do not break a streak.
      run = last == Last::Loss ? 1 : run + 1;
      maxConsecWinners = std::max(maxConsecWinners, run);
      last = Last::Win;
    } else {
      ++numLosTrades;
      grossLoss += pt.profit;
      if (Below(pt.profit, largestLosTrade)) largestLosTrade = pt.profit;
      run = last == Last::Win ? 1 : run + 1;
      maxConsecLosers = std::max(maxConsecLosers, run);
      last = Last::Loss;
    }
    ++totalTrades;
  }
  // Open trades count in their own records only, never in the net profit.
  netProfit = closedProfit;
  // The share of winning trades, not a return on capital: 3 winners out of 4 give 75.
  percentProfit = totalTrades != 0 ? static_cast<double>(numWinTrades) / totalTrades * 100 : 0.0;
  avgProfit = numWinTrades != 0 ? grossProfit / numWinTrades : 0.0;
  avgLoss = numLosTrades != 0 ? grossLoss / numLosTrades : 0.0;
  // grossLoss is a sum of negative profits, so its magnitude is used: 300 won against -150 lost
  // gives 2. Without losses the factor is reported as 0 rather than divided by zero.
  profitFactor = IsZero(grossLoss) ? 0.0 : grossProfit / std::fabs(grossLoss);
}

// Lowest or highest price met while the position was held: the entry bar from its fill on, the
// bars between in full, and the exit bar up to its fill. Each bar chooses its own path from its
// own prices.
double SysPerformance::GetMinMax(const OHLCData& series, const _QN_SYSTEM_SIGNAL& entry,
                                 const _QN_SYSTEM_SIGNAL& exit, bool wantLow) {
  const BarReader reader(series);
  // A trade within one bar needs both fills judged together, since the start and end parts taken
  // separately would include prices outside the holding time.
  if (entry.bar == exit.bar) {
    const BarPrices b = reader.At(entry.bar);
    return Extreme(SamePart(b, entry, exit, IsLowFirst(b)), b, {entry.price, exit.price}, wantLow);
  }
  // An exit recorded before its entry spans no bar: the position never moved.
  if (entry.bar > exit.bar) return entry.price;
  const BarPrices first = reader.At(entry.bar);
  double result = Extreme(StartOf(first, entry, IsLowFirst(first)), first, {entry.price}, wantLow);
  // The bars in between are held whole: only their low (or high) counts.
  for (int i = entry.bar + 1; i < exit.bar; ++i) {
    const double v = wantLow ? reader.Low(i) : reader.High(i);
    // Replaces the result only when the new price is beyond it by more than the tolerance.
    if (wantLow ? Below(v, result) : Above(v, result)) result = v;
  }
  const BarPrices last = reader.At(exit.bar);
  const double v = Extreme(EndOf(last, exit, IsLowFirst(last)), last, {exit.price}, wantLow);
  if (wantLow ? Below(v, result) : Above(v, result)) result = v;
  return result;
}

double SysPerformance::GetLowHighSameSignal_PlusBar(double open, double high, double low, double close,
                                                    const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit,
                                                    bool wantLow) {
  // The caller fixes the path here; IsLowFirst is not asked, so a bar can be evaluated along a
  // path that GetMinMax would not choose for it.
  return Published(SamePart({open, high, low, close}, entry, exit, true), wantLow);
}

double SysPerformance::GetLowHighSameSignal_MinusBar(double open, double high, double low, double close,
                                                     const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit,
                                                     bool wantLow) {
  return Published(SamePart({open, high, low, close}, entry, exit, false), wantLow);
}

double SysPerformance::GetLowHighDiffSignal_PlusBar_Start(double open, double high, double low, double close,
                                                          const _QN_SYSTEM_SIGNAL& entry, bool wantLow) {
  return Published(StartOf({open, high, low, close}, entry, true), wantLow);
}

double SysPerformance::GetLowHighDiffSignal_MinusBar_Start(double open, double high, double low, double close,
                                                           const _QN_SYSTEM_SIGNAL& entry, bool wantLow) {
  return Published(StartOf({open, high, low, close}, entry, false), wantLow);
}

double SysPerformance::GetLowHighDiffSignal_PlusBar_End(double open, double high, double low, double close,
                                                        const _QN_SYSTEM_SIGNAL& exit, bool wantLow) {
  return Published(EndOf({open, high, low, close}, exit, true), wantLow);
}

double SysPerformance::GetLowHighDiffSignal_MinusBar_End(double open, double high, double low, double close,
                                                         const _QN_SYSTEM_SIGNAL& exit, bool wantLow) {
  return Published(EndOf({open, high, low, close}, exit, false), wantLow);
}

double SysPerformance::GetLowest(const OHLCData& series, int from, int to) {
  return BarRangeExtreme(series, from, to, true);
}

double SysPerformance::GetHighest(const OHLCData& series, int from, int to) {
  return BarRangeExtreme(series, from, to, false);
}

}  // namespace QN2
