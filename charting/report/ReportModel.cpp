// The engine's headers come before the window layer's.
#include "OHLCData.h"
#include "Strategy.h"

#include "ReportModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportMessages.h"
#include "ReportProgressWnd.h"
#include "ReportRecordPool.h"
#include "platform/mfc/app.h"

namespace {

using rptmsg::Message;

// Appends, turning an out-of-memory failure into false.
template <class T>
bool Append(COwnedList<T>& list, std::unique_ptr<T>& item) {
  try {
    // Growing the list can throw. The false result lets CollectTrades close its modal progress
    // window and return -1 before the stack unwinds.
    list.push_back(std::move(item));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

// ---- records

CTradeRecord::CTradeRecord() = default;
// std::make_unique goes through these class operators, so records come from a pool kept for their
// type. Each new and delete must stay a pair on the same pool.
void* CTradeRecord::operator new(std::size_t size) { return RecordPoolOf<CTradeRecord>().Allocate(size); }
void CTradeRecord::operator delete(void* record, std::size_t size) { RecordPoolOf<CTradeRecord>().Free(record, size); }
void* CTradeSideStats::operator new(std::size_t size) { return RecordPoolOf<CTradeSideStats>().Allocate(size); }
void CTradeSideStats::operator delete(void* record, std::size_t size) {
  RecordPoolOf<CTradeSideStats>().Free(record, size);
}

namespace {

// The date-time of a fill: the one made with its texts from the same local
// time (both invalid or both the same fields) when valid, else what its
// texts parse to.
bool FillDateTime(COleDateTime& out, const COleDateTime& made, const CDateText& date, const CTimeText& time) {
  if (made.GetStatus() == COleDateTime::valid) {
    out = made;
    return true;
  }
  return GetReportEnv()->ParseDateTime(out, date, time) != FALSE;
}

// The days from one date-time value to another as their date-times subtract
// them: a value from day 0 on is its own linear day (its whole days and its
// fraction add up to it exactly), so only earlier ones are converted.
double DaysBetween(double from, double to) {
  // Before day 0 the fraction still counts forward from midnight: -1.25 is 06:00 on day -1,
  // linearly -0.75. From there to 0.5 is 1.25 days, where plain subtraction would give 1.75.
  if (from >= 0 && to >= 0) return to - from;
  return (COleDateTime(to) - COleDateTime(from)).GetTotalDays();
}

}  // namespace

// Copies one log entry into a record. CollectTrades then calls one of the Complete methods for the
// figures that depend on prices and on the previous trade.
CTradeRecord::CTradeRecord(const QN2::TradeLog& log, const CRecordText& symbol) : symbolCode(symbol) {
  closed = log.exit.bar != -1 ? 1 : 0;
  side = GetReportEnv()->GetSignalSide(static_cast<unsigned>(log.entry.orderType));
  quantity = log.entry.shares;
  // The members are references into the record, so filling a Part writes the record itself. The
  // brace lists below go by position: two swapped int32_t fields would still compile.
  struct Part {
    CRecordText &name, &text;
    int32_t& orderNumber;
    int32_t& moment;
    CDateText& date;
    CTimeText& time;
    double& price;
    int32_t &execType, &fillPosition;
  };
  auto fill = [](const Part& p, const QN2::_QN_SYSTEM_SIGNAL& order) {
    p.name.Set(order.orderName);
    p.text.Set(order.signalName);
    p.orderNumber = order.seqNo;
    p.moment = order.barTime;
    p.date.Set(order.barTime);
    p.time.Set(order.barTime);
    p.price = order.price;
    p.execType = order.execType;
    p.fillPosition = order.fillPosition;
  };
  fill({entryName, entryText, entryOrderNumber, entryMoment, entryDate, entryTime, entryPrice, entryExecType,
        entryFillPosition},
       log.entry);
  // An open trade has no exit yet: its exit fields, netProfit and holdMinutes keep their defaults.
  if (!closed) return;
  fill({exitName, exitText, exitOrderNumber, exitMoment, exitDate, exitTime, exitPrice, exitExecType,
        exitFillPosition},
       log.exit);
  netProfit = log.profit;
  // Mostly both moments have a valid local date-time, read as its value.
  double entryDays = 0, exitDays = 0;
  if (LocalDays(entryMoment, entryDays) && LocalDays(exitMoment, exitDays)) {
    holdMinutes = ToWholeMinutes(DaysBetween(entryDays, exitDays));
    return;
  }
  // The slower way, for a moment without a valid local date-time. If either fill's texts do not
  // parse either, holdMinutes keeps its default.
  COleDateTime entry, exit;
  if (FillDateTime(entry, LocalDateTime(entryMoment), entryDate, entryTime) &&
      FillDateTime(exit, LocalDateTime(exitMoment), exitDate, exitTime)) {
    holdMinutes = ToWholeMinutes((exit - entry).GetTotalDays());
  }
}

// ---- ledger

CPositionLedger::CPositionLedger(const CReportInput* in) : input(in) {
  symbolCode = input->GetSymbolCode();
  symbolTitle = input->GetSymbolTitle();
  pointValue = input->GetPointValue();
  try {
    buckets = std::make_unique<CPeriodBucketBuilder>();
    prices = std::make_unique<CReportPriceSource>(input);
  } catch (const std::bad_alloc&) {
    CString text = symbolCode + "(" + symbolTitle + ") " + Message(rptmsg::kLedgerFailed);
    // Thrown as a pointer, so the handler owns it and has to call Delete, as CreateLedger does.
    throw new CCreateException(text);
  }
  prices->GetLastCloseValue(lastClose);
}

CPositionLedger::~CPositionLedger() { FreeRecords<CExecutionRecord>(executions); }

int CPositionLedger::BuildBuckets(int kind, const char* from, const char* to, BOOL skipEarly) {
  return buckets->Walk(kind, from, to, skipEarly, *this, *input);
}

// ---- model build

CReportModel::CReportModel(CWnd* dialog, const CReportInput* input) : dialog_(dialog), input_(input) {
  // The order matters: the executions are written into the ledger, and completing the trades needs
  // its price source. The first step that fails stops the chain. Zero executions are accepted, a
  // negative count is not.
  const bool ok = input_ && input_->IsValid() && CreateLedger() && CollectExecutions() >= 0 && BuildReport();
  if (!ok) throw new CCreateException(Message(rptmsg::kBuildFailed));
}

CReportModel::~CReportModel() {
  // The side records point at the trades: they go first.
  FreeRecords<CTradeSideStats>(longList_, shortList_);
  FreeRecords<CTradeRecord>(trades_);
}

void CReportModel::ShowError(const CString& text) const { AfxMessageBox(text, MB_OK | MB_ICONERROR); }

// Turns the ledger constructor's exception into a message and FALSE. The model's constructor then
// throws its own exception, so a failure here is both shown and passed on.
BOOL CReportModel::CreateLedger() {
  try {
    ledger_ = std::make_unique<CPositionLedger>(input_);
  } catch (CException* e) {
    e->ReportError(MB_OK | MB_ICONERROR);
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

int CReportModel::CollectExecutions() {
  return input_->FillExecutions(ledger_->executions, ledger_->priceDivisor);
}

// The trades come before the period lists. No trades is a success without any period lists; a
// negative count is a failure that shows no message here. The first period list that fails is
// named to the user and ends the build.
BOOL CReportModel::BuildReport() {
  const int n = CollectTrades();
  if (n < 0) return FALSE;
  if (n == 0) return TRUE;
  struct Kind {
    BOOL (CReportModel::*build)();
    const char* failed;
  } kinds[] = {{&CReportModel::BuildDailyLists, rptmsg::kDailyFailed},
               {&CReportModel::BuildWeeklyLists, rptmsg::kWeeklyFailed},
               {&CReportModel::BuildMonthlyLists, rptmsg::kMonthlyFailed},
               {&CReportModel::BuildAnnualLists, rptmsg::kAnnualFailed}};
  for (const Kind& k : kinds) {
    if (!(this->*k.build)()) {
      ShowError(Message(k.failed));
      return FALSE;
    }
  }
  return TRUE;
}

// The running figures of the whole list and of each side, as far as the
// trades taken so far.
struct CReportModel::SideRunning {
  // wins and losses are the lengths of the current streaks, not totals: when one grows, the other
  // goes back to 0.
  struct Running {
    int32_t wins = 0, losses = 0;
    double closedEquity = 0, peak = 0;
  };
  explicit SideRunning(double capital) : initialCapital(capital) {
    // Each run starts at the full capital, also those of a single side, so a first losing trade is
    // measured from the capital and the peak is never below it.
    for (Running* run : {&all, &sides[0], &sides[1]}) run->closedEquity = run->peak = capital;
  }
  double initialCapital;
  Running all, sides[2];
  // Longs add and shorts subtract: a long of 3 followed by a short of 5 leaves -2.
  int32_t signedQuantity = 0;
};

// Returns the number of trades, or -1 when StepAndPump reports a stop, a record cannot be made or
// a trade cannot be completed. Trades are taken in log order, because the cumulative figures and
// streaks build on the trade before. Each way out after GoModal has to destroy the progress
// window.
int CReportModel::CollectTrades() {
  trades_.clear();
  const std::vector<QN2::TradeLog>& logs = input_->GetTradeLogs();
  CString title = Message(rptmsg::kCollectingTrades);
  title.Trim();
  CReportProgressWnd progress(dialog_, title, FALSE);
  progress.GoModal("Progress", FALSE);
  progress.CenterWindow();
  // The count is capped before the cast, as a size above INT32_MAX would not fit the int range.
  progress.SetRange(0, static_cast<int>(std::min<std::size_t>(logs.size(), INT32_MAX)), 1);
  // Each trade's side record is made with it (the figures of ComputeSideStats,
  // while the trade is at hand); after a side record that could not be made,
  // the later trades have none and the equity falls are not read.
  longList_.clear();
  shortList_.clear();
  SideRunning running(input_->GetInitialCapital());
  bool sides = true;
  CRecordText symbol;
  ReserveRoom(trades_, logs.size());
  try {
    symbol.Set(ledger_->symbolCode);
  } catch (const std::bad_alloc&) {
    progress.DestroyWindow();
    return -1;
  }
  for (const QN2::TradeLog& log : logs) {
    if (progress.StepAndPump(TRUE)) {
      progress.DestroyWindow();
      return -1;
    }
    std::unique_ptr<CTradeRecord> trade;
    try {
      trade = std::make_unique<CTradeRecord>(log, symbol);
    } catch (const std::bad_alloc&) {
      progress.DestroyWindow();
      return -1;
    }
    // The trade must not be in the list yet: both methods take trades_.back() as the previous
    // trade, and would otherwise add the new one to itself.
    const BOOL done = trade->closed ? CompleteClosedTrade(*trade, *ledger_) : CompleteOpenTrade(*trade, *ledger_);
    if (!done || !Append(trades_, trade)) {
      progress.DestroyWindow();
      return -1;
    }
    // Set once, while it is still -1, to the index of the trade just added.
    if (ledger_->firstTradeIndex == -1) ledger_->firstTradeIndex = static_cast<int32_t>(trades_.size() - 1);
    // Append has moved the record out of the local pointer, so it is reached through the list from
    // here on.
    if (sides) sides = AddSideRecord(*trades_.back(), trades_.size() - 1, running) != FALSE;
  }
  if (sides) ComputeEquityDrawdowns();
  progress.DestroyWindow();
  return static_cast<int>(trades_.size());
}

namespace {

// The favourable and adverse excursion of a trade from its price range.
void ApplyExcursions(CTradeRecord& t, const CPriceRange& range, double m, bool withDates) {
  // For a long the high is favourable and the low adverse; any side other than 1 is taken as a
  // short, the other way round. A short of 2 entered at 100 with a point value of 10 (m = 20) and
  // a range of 95 to 103 gets a run-up of 100 and a drawdown of -60.
  double favourable, adverse;
  const CPriceRange* r = &range;
  if (t.side == 1) {
    favourable = r->high - t.entryPrice;
    adverse = r->low - t.entryPrice;
    if (withDates) {
      t.runUpDate = r->highDate;
      t.runUpTime = r->highTime;
      t.drawDownDate = r->lowDate;
      t.drawDownTime = r->lowTime;
    }
  } else {
    favourable = t.entryPrice - r->low;
    adverse = t.entryPrice - r->high;
    if (withDates) {
      t.runUpDate = r->lowDate;
      t.runUpTime = r->lowTime;
      t.drawDownDate = r->highDate;
      t.drawDownTime = r->highTime;
    }
  }
  t.runUp = favourable * m;
  // Written as a negated compare so that a NaN becomes 0 too. Afterwards runUp is at least 0 and
  // drawDown at most 0.
  if (!(t.runUp > 0)) t.runUp = 0;
  t.drawDown = adverse * m;
  if (!(t.drawDown < 0)) t.drawDown = 0;
}

// The trade's entry as the first half of a price-range query (its place
// in the bar; the texts only when asked for).
CTradeFills EntryFills(const CTradeRecord& t, bool withTexts) {
  CTradeFills fills;
  // Closed trades are queried by their moments; the query for open trades gets nothing but the
  // fills and needs the texts.
  if (withTexts) {
    CopyText(fills.entryDate, sizeof fills.entryDate, t.entryDate);
    CopyText(fills.entryTime, sizeof fills.entryTime, t.entryTime);
  }
  fills.entryExecType = t.entryExecType;
  fills.entryFillPosition = t.entryFillPosition;
  fills.entryPrice = t.entryPrice;
  return fills;
}

}  // namespace

BOOL CReportModel::CompleteClosedTrade(CTradeRecord& t, CPositionLedger& ledger) {
  const double m = t.quantity * ledger.pointValue;
  // A trade without a price base (no quantity, point value or entry price)
  // has no return.
  const double base = std::fabs(m * t.entryPrice);
  // With 2 units, a point value of 10 and an entry at 100 the base is 2000, so a profit of 100 is
  // a return of 0.05.
  t.returnRatio = base != 0 ? t.netProfit / base : 0;
  const CTradeRecord* p = trades_.empty() ? nullptr : trades_.back().get();
  t.cumNetProfit = (p ? p->cumNetProfit : 0) + t.netProfit;
  if (p) {
    // Returns compound: 0.10 so far and 0.05 for this trade give 1.10 * 1.05 - 1 = 0.155.
    t.cumReturn = (p->cumReturn + 1) * (t.returnRatio + 1) - 1;
    t.peakCumReturn = std::max(t.cumReturn, p->peakCumReturn);
  } else {
    t.cumReturn = t.peakCumReturn = t.returnRatio;
  }
  // The fall from the best compounded value: a peak of 0.20 and a present 0.08 give 1.08 / 1.20 -
  // 1 = -0.10. A peak of -1 would divide by zero and yields 0.
  t.returnDrawdown = t.peakCumReturn + 1 != 0 ? (t.cumReturn + 1) / (t.peakCumReturn + 1) - 1 : 0;

  CTradeFills fills = EntryFills(t, false);
  fills.exitExecType = t.exitExecType;
  fills.exitFillPosition = t.exitFillPosition;
  fills.exitPrice = t.exitPrice;
  CPriceRange range;
  int entryBar = -1, exitBar = -1;
  const BOOL ranged = ledger.prices->GetPriceRangeAt(t.entryMoment, t.exitMoment, fills, range, entryBar, exitBar);
  if (!ranged) {
    // Without a range the exit price stands for both ends. The excursions then show just the move
    // from entry to exit, and the equal ends make the efficiencies 1.0 below.
    range.high = range.low = t.exitPrice;
    range.highDate = range.lowDate = t.exitDate;
    range.highTime = range.lowTime = t.exitTime;
  }
  ApplyExcursions(t, range, m, true);

  // Exact compares: a trade without movement is fully efficient.
  if (t.runUp == t.drawDown || range.high == range.low) {
    // Given their signs, runUp and drawDown are equal only when both are 0. The test on the range
    // also keeps width from being zero in the other branch.
    t.entryEfficiency = t.exitEfficiency = t.totalEfficiency = 1.0;
  } else {
    // A long from 102 to 108 in a range of 100 to 110 has an entry efficiency of 0.8 and an exit
    // efficiency of 0.8. The total, 0.6, is the part of the range the trade caught: 6 of 10.
    const double width = range.high - range.low;
    if (t.side == 1) {
      t.entryEfficiency = (range.high - t.entryPrice) / width;
      t.exitEfficiency = (t.exitPrice - range.low) / width;
    } else {
      t.entryEfficiency = (t.entryPrice - range.low) / width;
      t.exitEfficiency = (range.high - t.exitPrice) / width;
    }
    t.totalEfficiency = t.entryEfficiency + t.exitEfficiency - 1;
  }
  // The range found both fills' bars from the same texts.
  t.barsHeld = ranged ? exitBar - entryBar + 1
                      : ledger.prices->CountBars(t.entryDate, t.entryTime, t.exitDate, t.exitTime);
  return TRUE;
}

// Measures an open trade as if it ended at the last close on the input's last date. It sets no
// returns, efficiencies or bar count, but carries the cumulative profit on for the next trade.
BOOL CReportModel::CompleteOpenTrade(CTradeRecord& t, CPositionLedger& ledger) {
  double fallback = 0;
  if (!ledger.prices->GetPriceAt(3, t.entryDate, fallback)) fallback = 0;
  const double m = t.quantity * ledger.pointValue;
  const CTradeRecord* p = trades_.empty() ? nullptr : trades_.back().get();
  t.cumNetProfit = (p ? p->cumNetProfit : 0) + t.netProfit;
  CTradeFills fills = EntryFills(t, true);
  CopyText(fills.exitDate, sizeof fills.exitDate, input_->GetLastDateText());
  CopyText(fills.exitTime, sizeof fills.exitTime, "235900");
  fills.exitExecType = 0;
  fills.exitFillPosition = 7;
  fills.exitPrice = input_->GetLastClose();
  CPriceRange range;
  if (!ledger.prices->GetPriceRange(fills, range)) range.high = range.low = fallback;
  // The false leaves the dates and times of the excursions unset for an open trade.
  ApplyExcursions(t, range, m, false);
  return TRUE;
}

// The running state must hold exactly the trades before this one, so trades have to be passed in
// list order, each once. FALSE means that the side record could not be made or added.
BOOL CReportModel::AddSideRecord(CTradeRecord& t, std::size_t position, SideRunning& running) {
  const bool isLong = t.side == 1;
  SideRunning::Running& all = running.all;
  SideRunning::Running& side = running.sides[isLong ? 0 : 1];
  running.signedQuantity += isLong ? t.quantity : -t.quantity;
  t.runningQuantity = running.signedQuantity;
  std::unique_ptr<CTradeSideStats> r;
  try {
    r = std::make_unique<CTradeSideStats>();
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  r->position = static_cast<int32_t>(position);
  // Points at the trade without owning it. The trade is its own allocation, so the pointer holds
  // when trades_ grows, but the side records must go before the trades.
  r->trade = &t;
  // Break-even within the tolerance counts as a win.
  if (DblGreaterEqual(t.netProfit, 0)) {
    // The trade keeps the streak of the whole list, the side record that of its side. After a long
    // win, a short loss and a long win, the list streak is 1 and the long streak 2.
    t.consecutiveWins = all.wins + 1;
    t.consecutiveLosses = 0;
    r->consecutiveWins = side.wins + 1;
    r->consecutiveLosses = 0;
  } else {
    t.consecutiveLosses = all.losses + 1;
    t.consecutiveWins = 0;
    r->consecutiveLosses = side.losses + 1;
    r->consecutiveWins = 0;
  }
  all.wins = t.consecutiveWins;
  all.losses = t.consecutiveLosses;
  side.wins = r->consecutiveWins;
  side.losses = r->consecutiveLosses;
  t.equity = running.initialCapital + t.cumNetProfit;
  // The worst point while the trade ran: equity before it plus its drawdown, which is zero or
  // negative. A peak of 10500, equity of 10200 and drawdown of -100 give 400. It must be read
  // before the loop below adds this trade's profit.
  t.depthBelowPeak = all.peak - (all.closedEquity + t.drawDown);
  r->depthBelowPeak = side.peak - (side.closedEquity + t.drawDown);
  for (SideRunning::Running* run : {&all, &side}) {
    run->closedEquity += t.netProfit;
    run->peak = std::max(run->peak, run->closedEquity);
  }
  return Append(isLong ? longList_ : shortList_, r) ? TRUE : FALSE;
}

// Rebuilds the side lists and running figures from the finished trades with the same step as
// CollectTrades. If a side record fails, it stops there and the equity drawdowns are left as they
// were.
void CReportModel::ComputeSideStats() {
  SideRunning running(input_->GetInitialCapital());
  longList_.clear();
  shortList_.clear();
  for (std::size_t i = 0; i < trades_.size(); ++i) {
    // Fetches a later record into the cache while this one is worked on; the test keeps the index
    // inside the list.
    if (i + kRecordsAhead < trades_.size()) PrefetchRecord(*trades_[i + kRecordsAhead], &CTradeRecord::depthBelowPeak);
    if (!AddSideRecord(*trades_[i], i, running)) return;
  }
  ComputeEquityDrawdowns();
}

void CReportModel::ComputeEquityDrawdowns() {
  for (ReportSide side : {kSideAll, kSideLong, kSideShort}) {
    // Both carry over from one equity entry to the next. Values of 50, 120 and 90 give -30. The
    // peak starts at 0, so a first value of -20 already counts as a fall of 20.
    double peak = 0, result = 0;
    for (const QN2::QnDetailedEquity& e : input_->GetEquities(side)) {
      for (double v : e.equity) {
        peak = std::max(peak, v);
        result = std::min(result, v - peak);
      }
    }
    equityDrawdown_[side] = result;
  }
}
