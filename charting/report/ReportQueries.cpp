/*
 * Gives read-only access to a finished report model: iterators and list views over its trades,
 * side lists and period rows, and figures worked out on request from those lists and the ledger. A
 * view wraps a list obtained through ListOf, and its changing calls throw instead of touching the
 * model. The queries hand their result back through a reference and use the BOOL to tell whether
 * it counts. CReportStatistics::Compute calls the three ratios at the bottom and
 * GetOpenRunEntryTime, storing each ratio's BOOL as its validity flag.
 */
#include "ReportModel.h"

#include <cmath>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "platform/mfc/object.h"

// ---- views

CModelListIterator::CModelListIterator(std::shared_ptr<const IModelList> list, bool forward)
    : list_(std::move(list)), count_(list_->GetCount()), position_(forward ? -1 : count_), forward_(forward) {}

// Null while the position is outside the list: before the first move, and again after a move has
// run off an end.
void* CModelListIterator::Current() const {
  if (position_ < 0 || position_ >= count_) return nullptr;
  return list_->GetAt(position_);
}

// With three elements a forward iterator goes -1, 0, 1, 2; the next call returns FALSE and puts it
// back at -1, so the same iterator can be walked again. A reverse iterator starts at count_, where
// this call fails at once, so it is walked with MovePrevious.
BOOL CModelListIterator::MoveNext() {
  if (count_ == 0) return FALSE;
  if (position_ + 1 < count_) {
    ++position_;
    return TRUE;
  }
  Reset();
  return FALSE;
}

BOOL CModelListIterator::MovePrevious() {
  if (count_ == 0) return FALSE;
  if (position_ - 1 >= 0) {
    --position_;
    return TRUE;
  }
  Reset();
  return FALSE;
}

void CModelListIterator::Reset() { position_ = forward_ ? -1 : count_; }

CModelListIterator* CModelListView::CreateIterator() const { return new CModelListIterator(list_, true); }
CModelListIterator* CModelListView::CreateReverseIterator() const { return new CModelListIterator(list_, false); }
void CModelListView::Add(void*) { AfxThrowNotSupportedException(); }
void CModelListView::RemoveAll() { AfxThrowNotSupportedException(); }
void CModelListView::Remove(void*) { AfxThrowNotSupportedException(); }

// Compares addresses, not contents: an equal copy of an element is not found.
BOOL CModelListView::Contains(const void* element) const {
  for (int i = 0; i < list_->GetCount(); ++i) {
    if (list_->GetAt(i) == element) return TRUE;
  }
  return FALSE;
}

void CModelCollection::SetAt(int, void*) { AfxThrowNotSupportedException(); }
void CModelCollection::InsertAt(int, void*) { AfxThrowNotSupportedException(); }
void CModelCollection::RemoveAt(int) { AfxThrowNotSupportedException(); }

int CModelCollection::IndexOf(const void* element) const {
  for (int i = 0; i < list_->GetCount(); ++i) {
    if (list_->GetAt(i) == element) return i;
  }
  return -1;
}

// This and the getters below allocate a new object on each call and the model keeps no pointer to
// it, so releasing it falls to the caller.
CModelCollection* CReportModel::CreateListIterator() const { return new CModelCollection(ListOf(trades_)); }
CModelListView* CReportModel::GetLongStatsList() const { return new CModelListView(ListOf(longList_)); }
CModelListView* CReportModel::GetShortStatsList() const { return new CModelListView(ListOf(shortList_)); }
CModelCollection* CReportModel::GetDailyStatsCollection() const {
  return new CModelCollection(ListOf(stats_[kPeriodDaily]));
}
CModelListView* CReportModel::GetDailyStatsList() const { return new CModelListView(ListOf(stats_[kPeriodDaily])); }
CModelListView* CReportModel::GetMonthlyStatsList() const {
  return new CModelListView(ListOf(stats_[kPeriodMonthly]));
}
CModelListView* CReportModel::GetDailySummaries() const {
  return new CModelListView(ListOf(summaries_[kPeriodDaily]));
}
CModelListView* CReportModel::GetDailyCumulative() const {
  return new CModelListView(ListOf(cumulative_[kPeriodDaily]));
}
CModelListView* CReportModel::GetWeeklySummaries() const {
  return new CModelListView(ListOf(summaries_[kPeriodWeekly]));
}
CModelListView* CReportModel::GetWeeklyCumulative() const {
  return new CModelListView(ListOf(cumulative_[kPeriodWeekly]));
}
CModelCollection* CReportModel::GetCalendarMonthCollection() const {
  return new CModelCollection(ListOf(calendarMonths_));
}
CModelListView* CReportModel::GetCalendarMonthSummaries() const {
  return new CModelListView(ListOf(calendarMonths_));
}
CModelCollection* CReportModel::GetMonthlyCollection() const {
  return new CModelCollection(ListOf(summaries_[kPeriodMonthly]));
}
CModelListView* CReportModel::GetMonthlySummaries() const {
  return new CModelListView(ListOf(summaries_[kPeriodMonthly]));
}
CModelCollection* CReportModel::GetMonthlyCumulativeCollection() const {
  return new CModelCollection(ListOf(cumulative_[kPeriodMonthly]));
}
CModelListView* CReportModel::GetMonthlyCumulative() const {
  return new CModelListView(ListOf(cumulative_[kPeriodMonthly]));
}
CModelListView* CReportModel::GetLastYearSummary() const { return new CModelListView(ListOf(lastYear_)); }
CModelListView* CReportModel::GetAnnualSummaries() const {
  return new CModelListView(ListOf(summaries_[kPeriodAnnual]));
}
CModelListView* CReportModel::GetAnnualCumulative() const {
  return new CModelListView(ListOf(cumulative_[kPeriodAnnual]));
}

// ---- queries

BOOL CReportModel::GetSymbolCode(CString& out) const {
  out = ledger_->symbolCode;
  return TRUE;
}

BOOL CReportModel::GetSymbolTitle(CString& out) const {
  out = ledger_->symbolTitle;
  return TRUE;
}

BOOL CReportModel::GetSymbolLabel(CString& out, const char* separator) const {
  out = ledger_->symbolCode + (separator ? separator : "") + ledger_->symbolTitle;
  return TRUE;
}

// With above FALSE the threshold is negated: 500 then picks profits below -500. Both compares are
// strict, so a profit exactly on the bound is left out. No match still returns TRUE, with both
// results 0.
BOOL CReportModel::SumTradesBeyond(BOOL above, double threshold, int& count, double& sum) const {
  count = 0;
  sum = 0;
  for (const auto& t : trades_) {
    if (above ? t->netProfit > threshold : t->netProfit < -threshold) {
      ++count;
      sum += t->netProfit;
    }
  }
  return TRUE;
}

BOOL CReportModel::GetLastBarTime(COleDateTime& out) const { return ledger_->prices->GetLastBarTime(out); }

BOOL CReportModel::GetFirstEntryTime(COleDateTime& out) const {
  if (trades_.empty()) return FALSE;
  return GetReportEnv()->ParseDateTime(out, trades_.front()->entryDate, trades_.front()->entryTime);
}

// Walks back from the newest trade while the exit price is 0, overwriting the result each time, so
// it ends with the earliest readable entry of the open trades at the end of the list. An entry
// that can't be parsed is passed over; out is written only when one was found.
BOOL CReportModel::GetOpenRunEntryTime(COleDateTime& out) const {
  BOOL found = FALSE;
  for (auto it = trades_.rbegin(); it != trades_.rend() && (*it)->exitPrice == 0; ++it) {
    COleDateTime entry;
    if (GetReportEnv()->ParseDateTime(entry, (*it)->entryDate, (*it)->entryTime)) {
      out = entry;
      found = TRUE;
    }
  }
  return found;
}

BOOL CReportModel::GetPriceAt(int kind, const char* date, double& out) const {
  return ledger_->prices->GetPriceAt(kind, date, out);
}

BOOL CReportModel::GetBuyAndHoldReturn(double& out) const {
  if (trades_.empty()) return FALSE;
  // The result is a fraction: an entry at 100 and a last close of 125 give 0.25.
  const double e = trades_.front()->entryPrice;
  // An entry price of 0 gives no return rather than an infinity.
  out = e != 0 ? (ledger_->lastClose - e) / e : 0;
  return TRUE;
}

BOOL CReportModel::GetFirstTradeValue(double& out) const {
  out = trades_.empty() ? 0 : trades_.front()->quantity * trades_.front()->entryPrice * ledger_->pointValue;
  return out > 0 ? TRUE : FALSE;
}

// Mean less the risk-free rate, over the standard deviation, of monthly returns. Rows are read
// from the back, which takes the last row as the earliest month.
BOOL CReportModel::GetSharpeRatio(double& out) const {
  out = 0;
  const COwnedList<CPeriodSummary>& rows = summaries_[kPeriodMonthly];
  double equity = input_->GetInitialCapital();
  std::vector<double> returns;
  auto it = rows.rbegin();
  // The first month, the zero months right after it and the next month with a result only build up
  // the starting equity; they add no return.
  if (it != rows.rend()) equity += (*it++)->net;
  while (it != rows.rend() && (*it)->net == 0) ++it;
  if (it != rows.rend()) equity += (*it++)->net;
  for (; it != rows.rend(); ++it) {
    if (DblIsZero(equity)) return FALSE;
    const double next = equity + (*it)->net;
    // Scaled to a yearly percentage, so the risk-free rate must be one too: equity 10000 with a
    // month of 100 gives 0.01 * 12 * 100 = 12.
    returns.push_back((next / equity - 1) * 12 * 100);
    equity = next;
  }
  if (returns.empty()) return FALSE;
  double mean = 0;
  for (double r : returns) mean += r;
  mean /= static_cast<double>(returns.size());
  const double sd = std::sqrt(VarianceAround(returns, &mean));
  if (DblIsZero(sd)) return FALSE;
  out = (mean - input_->GetRiskFreeRate()) / sd;
  return TRUE;
}

// Yearly compound growth divided by the average drawdown of the month-end equity.
BOOL CReportModel::GetReturnToDrawdownRatio(double& out) const {
  out = 0;
  const COwnedList<CPeriodSummary>& rows = summaries_[kPeriodMonthly];
  const double c = input_->GetInitialCapital();
  if (DblIsZero(c) || rows.empty()) return FALSE;
  std::vector<double> v;
  v.reserve(rows.size());
  double running = c;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    running += (*it)->net;
    v.push_back(running);
  }
  // Suffix minima, so that each point finds the lowest later value at once.
  std::vector<double> lowAfter(v.size());
  // Runs from the end because each entry builds on the one after it: values 100, 80, 120 give
  // minima 80, 80, 120.
  for (std::size_t p = v.size(); p-- > 0;) {
    lowAfter[p] = p + 1 < v.size() && DblLess(lowAfter[p + 1], v[p]) ? lowAfter[p + 1] : v[p];
  }
  double peak = 0, sum = 0;
  for (std::size_t p = 0; p < v.size(); ++p) {
    if (DblIsZero(v[p])) return FALSE;
    // The first value sets the peak whatever its sign; comparing it with the initial 0 would lose
    // a negative start.
    peak = p == 0 || DblGreater(v[p], peak) ? v[p] : peak;
    if (DblIsZero(peak)) return FALSE;
    // Each month counts the worse of its fall from the peak so far and the fall still to come. For
    // 100, 80, 120 the terms are 0.2, 0.2 and 0.
    sum += std::max((peak - v[p]) / peak, (v[p] - lowAfter[p]) / v[p]);
  }
  const double d = sum / static_cast<double>(v.size());
  if (DblIsZero(d)) return FALSE;
  // Whole years only: 30 rows count as 2, and fewer than 12 give no ratio.
  const int years = static_cast<int>(rows.size()) / 12;
  if (years == 0) return FALSE;
  const double g = v.back() / c;
  // An even root of a negative growth has no real value.
  if (DblIsNegative(g) && years % 2 == 0) return FALSE;
  // An odd root of a negative growth takes the real root.
  const double root = g < 0 ? -std::pow(-g, 1.0 / years) : std::pow(g, 1.0 / years);
  out = (root - 1) / d;
  return TRUE;
}

// Fits a least-squares line through the log equity against 1, 2, 3 and so on, then divides its
// slope by the slope's standard error times the root of the point count.
BOOL CReportModel::GetEquityRegressionRatio(double& out) const {
  out = 0;
  if (!logEquityValid_) return FALSE;
  const std::size_t count = logEquity_.size();
  const double n = static_cast<double>(count);
  // Two points leave no degrees of freedom for the residual. A single point passes here and stops
  // at the Sxx test.
  if (count == 0 || DblIsZero(n - 2)) return FALSE;
  double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i + 1), y = logEquity_[i];
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
  }
  const double Sxx = sxx - sx * sx / n;
  if (DblIsZero(Sxx)) return FALSE;
  const double Sxy = sxy - sx * sy / n;
  const double slope = Sxy / Sxx;
  const double residual = (syy - sy * sy / n) - slope * Sxy;
  const double ratio = residual / (n - 2);
  // Rounding can push the residual of a near-perfect fit slightly below 0, whose root would be
  // NaN; it becomes 0 and the ratio is refused.
  const double se = ratio > 0 ? std::sqrt(ratio) / std::sqrt(Sxx) : 0;
  if (DblIsZero(se)) return FALSE;
  out = slope / (std::sqrt(n) * se);
  return TRUE;
}
