#include "OHLCData.h"
#include "TradeProp.h"

#include "ReportModel.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportMessages.h"
#include "platform/mfc/app.h"

namespace {

using rptmsg::Message;

std::string DateText(const COleDateTime& d) { return std::string(d.Format("%Y%m%d")); }

COleDateTime ParseDate(const char* text, bool& ok) {
  COleDateTime d;
  ok = text && GetReportEnv()->ParseDateTime(d, text, nullptr);
  return d;
}

bool HasZeroByte(uint64_t v) { return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0; }

// Eight bytes of a text read from the left as one number: two texts of
// exactly eight characters compare as strcmp compares them.
uint64_t OrderedKey(const char* text) {
  uint64_t raw;
  std::memcpy(&raw, text, 8);
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(raw);
  return raw;
}

// A date text of the walk compared with the date fields of executions as
// strcmp compares them.
class DateBound {
 public:
  explicit DateBound(const std::string& text) : text_(text) {
    plain_ = text_.size() == 8 && text_.find('\0') == std::string::npos;
    if (plain_) key_ = OrderedKey(text_.data());
  }
  // strcmp(date, text) of the step's execution.
  int Compare(const CExecutionStep& step, const CStepTrail& trail) const {
    if (plain_ && step.plainDay) return step.dayKey < key_ ? -1 : step.dayKey > key_ ? 1 : 0;
    return std::strcmp(trail.record->date, text_.c_str());
  }
  // Whether steps of plain dates compare by their keys, and the key they
  // are compared with.
  bool Plain() const { return plain_; }
  uint64_t Key() const { return key_; }

 private:
  std::string text_;
  bool plain_ = false;
  uint64_t key_ = 0;
};

// The part of one execution that closes the open position.
struct ClosedPart {
  bool closes = false;
  int32_t quantity = 0;
  double result = 0;
};

// Moves the position by one execution, without its costs: the part that
// closes the open position, then the rest, which opens or adds to it. The
// walks and the ledger's own walk move through this one piece of code, so
// that the same position gives the same figures.
[[gnu::always_inline]] inline ClosedPart Move(CWalkPosition& p, int32_t side, int32_t quantity, double price) {
  ClosedPart part;
  int32_t q = quantity;
  if (p.side == 0) p.side = side;
  if (side != p.side && p.quantity > 0) {
    const int32_t c = q < p.quantity ? q : p.quantity;
    q -= c;
    const double average = p.markBasis / p.quantity;
    double pl = c * price - c * average;
    if (p.side == 2) pl = -pl;
    p.quantity -= c;
    p.markBasis -= c * average;
    part = {true, c, pl};
  }
  if (q > 0) {
    if (side == p.side) {
      p.quantity += q;
      p.markBasis += q * price;
    } else {
      p.side = side;
      p.quantity = q;
      p.markBasis = q * price;
    }
  }
  return part;
}

// The kind of a closed part's result: a win or loss beyond the tolerance
// (DblIsPositive, DblIsNegative), else even.
struct ResultKind {
  explicit ResultKind(double pl) {
    const bool zero = DblIsZero(pl);
    win = !zero & (pl > 0);
    loss = !zero & (pl < 0);
  }
  bool win;
  bool loss;
  bool Even() const { return !win & !loss; }
};

// Adds a step's closed result to the period's totals; a step that closes
// nothing adds zeros. Without a branch, as the sign of a closed part's
// result follows no pattern. Adding +0.0 leaves a total as it is (none is
// ever -0.0: they start at 0 and take only results beyond the tolerance, or
// +0.0, or the sum of the results).
[[gnu::always_inline]] inline void AddResult(CWalkPosition& p, double pl, bool win, bool loss) {
  p.closedPL += pl;
  p.winTotal += OnlyIf(win, pl);
  p.lossTotal += OnlyIf(loss, pl);
}

// The commission and slippage of one execution, per trade or per unit.
struct Costs {
  explicit Costs(const QN2::TradeProp& prop)
      : commission(prop.commision()),
        slippage(prop.slippage()),
        commissionPerUnit(prop.commissionUnit != 0),
        slippagePerUnit(prop.slippageUnit != 0),
        // Zero costs (of either sign) leave the totals at the +0.0 they
        // start from, so they need not be added.
        none(commission == 0 && slippage == 0) {}
  // A cost per trade is the same times one.
  [[gnu::always_inline]] void Add(CWalkPosition& p, int32_t q) const {
    p.commission += commission * (commissionPerUnit ? q : 1);
    p.slippage += slippage * (slippagePerUnit ? q : 1);
  }
  double commission;
  double slippage;
  bool commissionPerUnit;
  bool slippagePerUnit;
  bool none;
};

// One execution the whole way: its costs, its move and its closed part.
[[gnu::always_inline]] inline void Apply(CWalkPosition& p, const CExecutionRecord& e, const Costs& costs) {
  costs.Add(p, e.quantity);
  const ClosedPart part = Move(p, e.side, e.quantity, e.price);
  if (!part.closes) return;
  const ResultKind kind(part.result);
  p.closedQuantity += part.quantity;
  AddResult(p, part.result, kind.win, kind.loss);
  p.wins += kind.win;
  p.losses += kind.loss;
  p.evens += kind.Even();
}

CExecutionStep DayStep(const char* date) {
  CExecutionStep step;
  uint64_t raw;
  std::memcpy(&raw, date, 8);
  step.plainDay = date[8] == 0 && !HasZeroByte(raw);
  step.dayKey = step.plainDay ? OrderedKey(date) : UINT64_MAX;
  return step;
}

}  // namespace

const CWalkSteps& CPositionLedger::GetSteps() const {
  // Executions are only ever added, in time order.
  if (steps_.steps.size() != executions.size()) {
    steps_.steps.clear();
    steps_.trail.clear();
    steps_.steps.reserve(executions.size());
    steps_.trail.reserve(executions.size());
    // The date texts are read without keeping them in the records (a walk
    // reads every execution, a page few); one not written yet is its
    // moment's, the same for the moments of one span.
    char date[9] = {};
    int64_t from = 1, to = 0;
    CExecutionStep spanDay = DayStep(date);
    CWalkPosition own;
    CStepTrail trail;
    for (const auto& e : executions) {
      int32_t moment = 0;
      CExecutionStep step;
      if (!e->date.PendingMoment(moment)) {
        char kept[9];
        e->date.CopyTo(kept);
        step = DayStep(kept);
      } else {
        // The moments of one span share its date text and key.
        if (moment < from || moment >= to) {
          DateTextSpan(moment, date, from, to);
          spanDay = DayStep(date);
        }
        step = spanDay;
      }
      step.quantity = e->quantity;
      const ClosedPart part = Move(own, e->side, e->quantity, e->price);
      if (part.closes) {
        const ResultKind kind(part.result);
        step.closedResult = part.result;
        step.win = kind.win;
        step.loss = kind.loss;
        trail.closedQuantities += part.quantity;
        trail.wins += kind.win;
        trail.losses += kind.loss;
        trail.evens += kind.Even();
      }
      trail.record = e.get();
      trail.markBasis = own.markBasis;
      trail.side = own.side;
      trail.quantity = own.quantity;
      steps_.steps.push_back(step);
      steps_.trail.push_back(trail);
    }
  }
  return steps_;
}

// ---- records

CPeriodBucket::~CPeriodBucket() = default;
CPeriodSummary::~CPeriodSummary() = default;
CPeriodStats::~CPeriodStats() = default;
CPeriodBucketBuilder::~CPeriodBucketBuilder() = default;

void CPeriodStats::Add(const CPeriodStats& o) {
  openAfterCosts += o.openAfterCosts;
  closed += o.closed;
  winTotal += o.winTotal;
  lossTotal += o.lossTotal;
  wins += o.wins;
  losses += o.losses;
  evens += o.evens;
  openGain += o.openGain;
  openLoss += o.openLoss;
}

void CPeriodStats::ToSummary(CPeriodSummary& row) const {
  std::memcpy(row.label, label, sizeof row.label);
  row.net = openAfterCosts + closed;
  row.returnRatio = 0;
  const double lossSum = lossTotal + openLoss;
  row.profitFactor = lossSum != 0 ? (winTotal + openGain) / -lossSum : 0;
  row.tradeCount = wins + losses;
  row.winRatio = row.tradeCount != 0 ? static_cast<double>(wins) / row.tradeCount : 0;
}

// ---- the walk

void CPeriodBucketBuilder::Clear() {
  for (auto& list : buckets_) list.clear();
  for (BOOL& b : built_) b = FALSE;
}

void CPeriodBucketBuilder::GetPeriodRange(int kind, const COleDateTime& date, COleDateTime& first,
                                          COleDateTime& last) {
  CReportEnv* env = GetReportEnv();
  switch (kind) {
    case kPeriodWeekly: env->GetWeekRange(date, first, last); break;
    case kPeriodMonthly:
    case kPeriodLastYear: env->GetMonthRange(date, first, last); break;
    case kPeriodAnnual: env->GetYearRange(date, first, last); break;
    default: first = last = date; break;
  }
}

namespace {

// The date after a period: with daily bars the date of the bar after the
// period's last day, otherwise the next calendar day. False when a daily
// series has no later bar: the walk ends there.
bool NextDate(const CPositionLedger& ledger, const COleDateTime& last, COleDateTime& next) {
  if (ledger.prices->GetPeriodType() == QN2::Day) {
    const char* text = ledger.prices->GetNextBarDate(DateText(last).c_str());
    bool ok = false;
    if (text) next = ParseDate(text, ok);
    return ok && next > last;
  }
  COleDateTimeSpan day;
  GetReportEnv()->GetOneDay(day);
  next = last + day;
  return next.GetStatus() == COleDateTime::valid && next.GetYear() > 0;
}

}  // namespace

void CPeriodBucketBuilder::StartPeriod(int kind, const COleDateTime& first, const CPositionLedger& ledger) {
  (void)kind;
  std::snprintf(label_, sizeof label_, "%s", DateText(first).c_str());
  CWalkPosition& p = position_;
  p.closedQuantity = 0;
  p.closedPL = p.winTotal = p.lossTotal = 0;
  p.wins = p.losses = p.evens = 0;
  char before[9] = {};
  double mark = 0;
  if (!AddDaysToDateText(label_, -1, before) || !ledger.prices->GetPriceAt(3, before, mark)) mark = 0;
  if (p.quantity > 0) p.markBasis = p.quantity * mark;
}

namespace {

// The own walk's trail before step i: the start of a walk before the
// first one.
const CStepTrail& TrailBefore(const CWalkSteps& walk, int i) {
  static const CStepTrail start;
  return i > 0 ? walk.trail[static_cast<std::size_t>(i - 1)] : start;
}

bool FollowsOwnWalk(const CWalkPosition& p, const CWalkSteps& walk, int i) {
  const CStepTrail& t = TrailBefore(walk, i);
  return p.side == t.side && p.quantity == t.quantity &&
         std::bit_cast<uint64_t>(p.markBasis) == std::bit_cast<uint64_t>(t.markBasis);
}

// Whether step i is within the period that ends on the bound's day.
[[gnu::noinline]] bool InPeriod(const CWalkSteps& walk, int i, const DateBound& lastDay) {
  const auto at = static_cast<std::size_t>(i);
  return i < static_cast<int>(walk.steps.size()) && lastDay.Compare(walk.steps[at], walk.trail[at]) <= 0;
}

// Adds the results (and costs, unless there are none) of the steps from i
// on while their keys are not after the last day's; the index of the first
// one left (a step of a date that is not plain has the highest key and
// stops the run).
template <bool kCosts>
[[gnu::always_inline]] inline int AddPlainRun(CWalkPosition& position, const CExecutionStep* steps, int i, int n,
                                              uint64_t lastKey, const Costs& periodCosts) {
  const Costs costs = periodCosts;
  CWalkPosition p = position;
  while (i < n && steps[i].dayKey <= lastKey) {
    if constexpr (kCosts) costs.Add(p, steps[i].quantity);
    AddResult(p, steps[i].closedResult, steps[i].win, steps[i].loss);
    ++i;
  }
  position = p;
  return i;
}

// Applies the executions from i on whose dates are not after the period's
// last day; the index of the first one left. While the position is not the
// own walk's (a period start valued it anew, or the walk started later) the
// executions are applied the whole way; from where it is the same again,
// bit for bit, every step's closed part is the own walk's, and the position
// after the last one is the trail's. Out of line, so that the position's
// figures stay in registers over the loop.
[[gnu::noinline]] int ApplyPeriod(CWalkPosition& position, const CWalkSteps& walk, int i, const DateBound& lastDay,
                                  const Costs& costs) {
  const int n = static_cast<int>(walk.steps.size());
  CWalkPosition p = position;
  while (!FollowsOwnWalk(p, walk, i) && InPeriod(walk, i, lastDay)) {
    Apply(p, *walk.trail[static_cast<std::size_t>(i)].record, costs);
    ++i;
  }
  const int from = i;
  const CExecutionStep* steps = walk.steps.data();
  // A plain last day of the highest key would take the steps that are not
  // plain into the run.
  const bool plainRuns = lastDay.Plain() && lastDay.Key() != UINT64_MAX;
  for (;;) {
    if (plainRuns) {
      i = costs.none ? AddPlainRun<false>(p, steps, i, n, lastDay.Key(), costs)
                     : AddPlainRun<true>(p, steps, i, n, lastDay.Key(), costs);
    }
    if (!InPeriod(walk, i, lastDay)) break;
    costs.Add(p, steps[i].quantity);
    AddResult(p, steps[i].closedResult, steps[i].win, steps[i].loss);
    ++i;
  }
  if (i > from) {
    // The counts of the run are those the trail gained over it.
    const CStepTrail& before = TrailBefore(walk, from);
    const CStepTrail& t = walk.trail[static_cast<std::size_t>(i - 1)];
    p.closedQuantity += static_cast<int32_t>(t.closedQuantities - before.closedQuantities);
    p.wins += t.wins - before.wins;
    p.losses += t.losses - before.losses;
    p.evens += t.evens - before.evens;
    p.side = t.side;
    p.quantity = t.quantity;
    p.markBasis = t.markBasis;
  }
  position = p;
  return i;
}

}  // namespace

int CPeriodBucketBuilder::Walk(int kind, const char* from, const char* to, BOOL skipEarly,
                               const CPositionLedger& ledger, const CReportInput& input) {
  if (IsBuilt(kind)) return static_cast<int>(ledger.executions.size());
  const CWalkSteps* walk = nullptr;
  try {
    walk = &ledger.GetSteps();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const std::vector<CExecutionStep>& steps = walk->steps;
  const int n = static_cast<int>(steps.size());
  bool okFrom = false, okTo = false;
  COleDateTime cursor = ParseDate(from, okFrom);
  const COleDateTime end = ParseDate(to, okTo);
  bool more = okFrom && okTo;
  const bool dailyBars = ledger.prices->GetPeriodType() == QN2::Day;
  if (more && dailyBars && (cursor.GetDayOfWeek() == 1 || cursor.GetDayOfWeek() == 7)) {
    const char* text = ledger.prices->GetNextBarDate(DateText(cursor).c_str());
    if (text) cursor = ParseDate(text, more);
    else more = false;
  }
  int i = 0;
  if (more && skipEarly) {
    const DateBound start(DateText(cursor));
    while (i < n && start.Compare(steps[static_cast<std::size_t>(i)], walk->trail[static_cast<std::size_t>(i)]) < 0) ++i;
  }
  label_[0] = 0;
  position_ = CWalkPosition();

  const Costs costs(input.GetTradeProp());
  COleDateTime first, last;
  bool walked = false;
  while (more && cursor <= end && i < n) {
    GetPeriodRange(kind, cursor, first, last);
    StartPeriod(kind, first, ledger);
    i = ApplyPeriod(position_, *walk, i, DateBound(DateText(last)), costs);
    if (!ClosePeriod(kind, ledger, last)) return -1;
    walked = true;
    if (i < n) more = NextDate(ledger, last, cursor);
  }
  // Periods after the last execution still value the open position.
  if (walked && more) {
    more = NextDate(ledger, last, cursor);
    while (more && cursor <= end && cursor != last) {
      GetPeriodRange(kind, cursor, first, last);
      StartPeriod(kind, first, ledger);
      if (!ClosePeriod(kind, ledger, last)) return -1;
      more = NextDate(ledger, last, cursor);
    }
  }
  SetBuilt(kind);
  return n;
}

void CPeriodBucketBuilder::ApplyExecution(const CExecutionRecord& e, const CReportInput& input) {
  Apply(position_, e, Costs(input.GetTradeProp()));
}

BOOL CPeriodBucketBuilder::ClosePeriod(int kind, const CPositionLedger& ledger, const COleDateTime& last) {
  std::unique_ptr<CPeriodBucket> fresh;
  CPeriodBucket* bucket = nullptr;
  try {
    if (kind == kPeriodLastYear) {
      if (buckets_[kPeriodLastYear].empty()) buckets_[kPeriodLastYear].push_back(std::make_unique<CPeriodBucket>());
      bucket = buckets_[kPeriodLastYear].front().get();
    } else {
      fresh = std::make_unique<CPeriodBucket>();
      bucket = fresh.get();
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  std::memcpy(bucket->label, label_, sizeof bucket->label);
  CWalkPosition& p = position_;
  double close = 0;
  if (p.quantity > 0 && !ledger.prices->GetPriceAt(3, DateText(last).c_str(), close)) close = 0;
  const double pv = ledger.pointValue;
  bucket->winTotal += p.winTotal * pv;
  bucket->lossTotal += p.lossTotal * pv;
  bucket->wins += p.wins;
  bucket->losses += p.losses;
  bucket->evens += p.evens;
  const double sign = p.side == 2 ? -1 : 1;
  double open = 0, perUnit = 0;
  if (p.quantity > 0) {
    open = sign * (p.quantity * close - p.markBasis);
    perUnit = open / p.quantity;
    if (DblIsPositive(open)) bucket->openGain += open * pv;
    if (DblIsNegative(open)) bucket->openLoss += open * pv;
  }
  bucket->openPerUnit += perUnit * pv;
  bucket->closedPerUnit += (p.closedQuantity > 0 ? p.closedPL / p.closedQuantity : 0) * pv;
  bucket->quantity += p.quantity + p.closedQuantity;
  bucket->openAfterCosts += sign * (p.quantity * close - p.markBasis) * pv - p.commission - p.slippage;
  p.commission = p.slippage = 0;
  bucket->closed += p.closedPL * pv;
  if (kind != kPeriodLastYear) {
    try {
      buckets_[Slot(kind)].push_back(std::move(fresh));
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
  }
  return TRUE;
}

// ---- the model's period lists

const char* CReportModel::GetPeriodName(int kind) {
  switch (kind) {
    case kPeriodWeekly: return "Weekly";
    case kPeriodMonthly: return "Monthly";
    case kPeriodAnnual: return "Annual";
    default: return "Daily";
  }
}

BOOL CReportModel::BuildPeriodStatsList(int kind) {
  COwnedList<CPeriodStats>& list = stats_[Slot(kind)];
  list.clear();
  try {
    for (const auto& b : ledger_->buckets->GetBucketList(kind)) {
      auto s = std::make_unique<CPeriodStats>();
      std::memcpy(s->label, b->label, sizeof s->label);
      s->openAfterCosts = b->openAfterCosts;
      s->closed = b->closed;
      s->winTotal = b->winTotal;
      s->lossTotal = b->lossTotal;
      s->wins = b->wins;
      s->losses = b->losses;
      s->evens = b->evens;
      s->openGain = b->openGain;
      s->openLoss = b->openLoss;
      list.push_back(std::move(s));
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CReportModel::BuildPeriod(int kind, const char* windowStart, const char* windowEnd) {
  if (IsPeriodBuilt(kind)) return TRUE;
  const char* from = input_->GetWarmUpEndDateText()[0] ? input_->GetWarmUpEndDateText() : input_->GetFirstDateText();
  const char* to = input_->GetLastDateText();
  int result = ledger_->BuildBuckets(kind, from, to, FALSE);
  if (result >= 0 && kind == kPeriodAnnual) result = ledger_->BuildBuckets(kPeriodLastYear, windowStart, windowEnd, TRUE);
  if (result < 0) {
    ShowError(CString(GetPeriodName(kind)) + Message(rptmsg::kWalkFailed));
    return FALSE;
  }
  if (!BuildPeriodStatsList(kind) || (kind == kPeriodAnnual && !BuildPeriodStatsList(kPeriodLastYear))) {
    ShowError(Message(rptmsg::kStatsListFailed));
    return FALSE;
  }
  SetPeriodBuilt(kind);
  return TRUE;
}

void CReportModel::ApplyRunningCapital(const COwnedList<CPeriodSummary>& steps, COwnedList<CPeriodSummary>& rows) {
  double capital = input_->GetInitialCapital();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i]->returnRatio = capital != 0 ? rows[i]->net / capital : 0;
    if (i < steps.size()) capital += steps[i]->net;
  }
}

void CReportModel::BuildRows(int kind, bool newestFirst) {
  const COwnedList<CPeriodStats>& s = stats_[Slot(kind)];
  COwnedList<CPeriodSummary>& a = summaries_[Slot(kind)];
  COwnedList<CPeriodSummary>& b = cumulative_[Slot(kind)];
  const std::size_t n = s.size();
  a.clear();
  b.clear();
  a.reserve(n);
  b.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto row = std::make_unique<CPeriodSummary>();
    s[newestFirst ? n - 1 - i : i]->ToSummary(*row);
    a.push_back(std::move(row));
  }
  ApplyRunningCapital(a, a);
  // Row i sums the periods from the (i+1)-th newest to the newest.
  CPeriodStats sum;
  for (std::size_t i = 0; i < n; ++i) {
    const CPeriodStats& period = *s[n - 1 - i];
    sum.Add(period);
    std::memcpy(sum.label, period.label, sizeof sum.label);
    auto row = std::make_unique<CPeriodSummary>();
    sum.ToSummary(*row);
    b.push_back(std::move(row));
  }
  ApplyRunningCapital(a, b);
}

BOOL CReportModel::BuildDailyLists() {
  if (!BuildPeriod(kPeriodDaily, nullptr, nullptr)) return FALSE;
  BuildRows(kPeriodDaily, true);
  return TRUE;
}

BOOL CReportModel::BuildWeeklyLists() {
  if (!BuildPeriod(kPeriodWeekly, nullptr, nullptr)) return FALSE;
  BuildRows(kPeriodWeekly, true);
  return TRUE;
}

void CReportModel::BuildLogEquity() {
  logEquity_.clear();
  logEquityValid_ = true;
  double x = 1000;
  const COwnedList<CPeriodSummary>& rows = summaries_[kPeriodMonthly];
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (DblIsZero((*it)->net)) continue;
    x += (*it)->net;
    // A running value at or below 0 has no logarithm: the list stops there
    // and the equity regression has no value.
    if (!(x > 0)) {
      logEquityValid_ = false;
      break;
    }
    logEquity_.push_back(std::log10(x));
  }
}

void CReportModel::SumCapitalByCalendarMonth(const COwnedList<CPeriodSummary>& monthly, double sums[12]) {
  double capital = input_->GetInitialCapital();
  for (const auto& row : monthly) {
    COleDateTime d;
    if (GetReportEnv()->ParseDateTime(d, row->label, nullptr)) sums[d.GetMonth() - 1] += capital;
    capital += row->net;
  }
}

BOOL CReportModel::BuildMonthlyLists() {
  if (!BuildPeriod(kPeriodMonthly, nullptr, nullptr)) return FALSE;
  BuildRows(kPeriodMonthly, false);
  BuildLogEquity();
  double sums[12] = {};
  SumCapitalByCalendarMonth(summaries_[kPeriodMonthly], sums);
  CPeriodStats months[12];
  for (const auto& s : stats_[kPeriodMonthly]) {
    COleDateTime d;
    if (GetReportEnv()->ParseDateTime(d, s->label, nullptr)) months[d.GetMonth() - 1].Add(*s);
  }
  calendarMonths_.clear();
  for (int m = 0; m < 12; ++m) {
    auto row = std::make_unique<CPeriodSummary>();
    months[m].ToSummary(*row);
    if (sums[m] != 0) row->returnRatio = row->net / sums[m];
    calendarMonths_.push_back(std::move(row));
  }
  return TRUE;
}

BOOL CReportModel::BuildAnnualLists() {
  COleDateTime last;
  if (!GetReportEnv()->ParseDateTime(last, input_->GetLastDateText(), nullptr)) return FALSE;
  // One year back; a 29 February goes back to 28 February.
  COleDateTime yearBefore;
  const int day = last.GetMonth() == 2 && last.GetDay() == 29 ? 28 : last.GetDay();
  if (yearBefore.SetDate(last.GetYear() - 1, last.GetMonth(), day) != 0) return FALSE;
  COleDateTimeSpan oneDay;
  GetReportEnv()->GetOneDay(oneDay);
  const COleDateTime windowStart = yearBefore + oneDay;
  const COleDateTime now = COleDateTime::GetCurrentTime();
  const COleDateTime windowEnd = now < last ? now : last;
  if (!BuildPeriod(kPeriodAnnual, DateText(windowStart).c_str(), DateText(windowEnd).c_str())) return FALSE;
  BuildRows(kPeriodAnnual, true);
  lastYear_.clear();
  if (!stats_[kPeriodLastYear].empty()) {
    auto row = std::make_unique<CPeriodSummary>();
    stats_[kPeriodLastYear].front()->ToSummary(*row);
    lastYear_.push_back(std::move(row));
    ApplyRunningCapital(lastYear_, lastYear_);
  }
  return TRUE;
}
