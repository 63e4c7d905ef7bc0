#pragma once
// The report's snapshot of one strategy run (CReportInput: a private copy of
// the price series, the symbol texts, the trade properties, the bar period
// and the date range, and the executions made from the strategy's signals)
// and the price questions asked of that private series (CReportPriceSource).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DetailedEquity.h"
#include "SystemSignal.h"
#include "TradeProp.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/oledatetime.h"

class CWnd;

namespace QN2 {
class IndiManager;
class OHLCData;
class Strategy;
}  // namespace QN2

// Equity curves and position sizes by side: all trades, long, short.
enum ReportSide { kSideAll = 0, kSideLong = 1, kSideShort = 2 };

// Results of a run made without a strategy formula (logs and signals made
// directly); when an input is given one, it reads the run from it instead
// of from the strategy, which still names the run.
struct CReportRun {
  CReportRun();
  ~CReportRun();
  std::vector<QN2::TradeLog> tradeLogs;
  std::vector<QN2::_QN_SYSTEM_SIGNAL> systemSignals;
  std::vector<QN2::QnDetailedEquity> equities[3];  // by ReportSide
  int32_t maxSharesHeld[3] = {0, 0, 0};            // by ReportSide
  QN2::TradeProp prop;
};

// Where a trade's two fills lie, for the price-range query.
struct CTradeFills {
  char entryDate[9] = {};
  char entryTime[7] = {};
  int32_t entryExecType = 0;
  int32_t entryFillPosition = 8;
  double entryPrice = 0;
  char exitDate[9] = {};
  char exitTime[7] = {};
  int32_t exitExecType = 0;
  int32_t exitFillPosition = 8;
  double exitPrice = 0;
};

// The local date text "%Y%m%d" and time text "%H%M%S" of seconds since 1970
// (either output may be null).
void TimeValueToTexts(int32_t seconds, char* date, char* time);

// The local date text (Size 9) or time text (Size 7) of a moment in seconds
// since 1970, written the first time it is read: a report keeps the moments
// of its records by the hundred thousand and shows few of their texts.
// Empty (reads as "") until it is given a moment. The first read writes the
// text, so one thread at a time reads a record.
template <std::size_t Size>
class CMomentText {
  static_assert(Size == 9 || Size == 7, "a date text of 8 or a time text of 6 characters");

 public:
  void Set(int32_t seconds) {
    std::memcpy(text_, &seconds, sizeof seconds);
    text_[kMark] = kPending;
  }
  const char* c_str() const {
    if (Pending()) Write();
    return text_;
  }
  operator const char*() const { return c_str(); }
  // The text into out (Size bytes), not kept when it is not written yet.
  void CopyTo(char* out) const {
    if (Pending()) WriteTo(Seconds(), out);
    else std::memcpy(out, text_, Size);
  }
  // True, with the moment, while the text is not written yet: it is then
  // the text of the moment as TimeValueToTexts writes it now.
  bool PendingMoment(int32_t& seconds) const {
    if (!Pending()) return false;
    seconds = Seconds();
    return true;
  }

 private:
  // The record keeps the texts by the hundred thousand, so the moment
  // waits in the text's own bytes until the text is written: its last
  // byte, zero in every written (and in the empty) text, marks it.
  static constexpr std::size_t kMark = Size - 1;
  static constexpr char kPending = 1;
  bool Pending() const { return text_[kMark] == kPending; }
  int32_t Seconds() const {
    int32_t seconds;
    std::memcpy(&seconds, text_, sizeof seconds);
    return seconds;
  }
  static void WriteTo(int32_t seconds, char* out) {
    if constexpr (Size == 9) TimeValueToTexts(seconds, out, nullptr);
    else TimeValueToTexts(seconds, nullptr, out);
  }
  void Write() const {
    const int32_t seconds = Seconds();
    std::memset(text_, 0, Size);
    WriteTo(seconds, text_);
  }
  mutable char text_[Size] = {};
};
using CDateText = CMomentText<9>;
using CTimeText = CMomentText<7>;

// A record's name or text (symbol code, order and signal names), read as a
// CString. A report keeps its records by the hundred thousand with the same
// few names: each holds the one shared copy of its text (kept for the life
// of the process) instead of a string of its own, which made the records
// large and their making and freeing slow. Empty until it is set.
class CRecordText {
 public:
  // The text read to its first zero byte; an empty text leaves it empty.
  void Set(const std::string& text) {
    if (!text.empty()) text_ = Share(text.c_str());
  }
  void Set(const QN2::RecordName& name) {
    if (!name.empty()) text_ = Share(name.c_str());
  }
  void Set(const CString& text) {
    if (!text.IsEmpty()) text_ = Share(text.GetString());
  }
  const CString& str() const { return text_ ? *text_ : Empty(); }
  operator const CString&() const { return str(); }
  operator const char*() const { return GetString(); }
  const char* GetString() const { return str().GetString(); }
  int GetLength() const { return str().GetLength(); }
  bool IsEmpty() const { return !text_ || text_->IsEmpty(); }

 private:
  // The shared copy of a text; throws std::bad_alloc.
  static const CString* Share(const char* text);
  // Never freed, so that records freed late in the program's exit still
  // read it.
  static const CString& Empty() {
    static const CString* empty = new CString;
    return *empty;
  }
  // Null while empty: every record text starts so, by the million in a
  // large report, and few are read.
  const CString* text_ = nullptr;
};

// One execution made from one strategy signal (final and without
// destructor work, as the other records).
class CExecutionRecord final {
 public:
  // From the records' own pool (ReportRecordPool.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size);
  CRecordText symbolCode;
  int32_t moment = 0;  // the signal's bar time, seconds since 1970
  CDateText date;
  CTimeText time;
  int32_t side = 0;  // 1 buy, 2 sell
  double price = 0;
  int32_t quantity = 0;
  int32_t orderNumber = 0;
  CRecordText signalText;
  CRecordText orderName;
  int32_t execType = 0;
  int32_t fillPosition = 8;
  // The second quantity, date and time are those of the execution itself.
  int32_t quantity2() const { return quantity; }
  const CDateText& date2() const { return date; }
  const CTimeText& time2() const { return time; }
};
using CExecutionList = std::vector<std::unique_ptr<CExecutionRecord>>;

// The highest and lowest price while a trade was open, with the bar where
// each was reached.
struct CPriceRange {
  double high = 0;
  CDateText highDate;
  CTimeText highTime;
  double low = 0;
  CDateText lowDate;
  CTimeText lowTime;
};

class CReportInput {
 public:
  // Copies the series into a series of its own; an input that cannot be
  // initialised is left invalid (no series, no strategy, period type 7).
  CReportInput(CWnd* parent, QN2::Strategy* strategy, const QN2::OHLCData* series, const CReportRun* run = nullptr);
  virtual ~CReportInput();
  CReportInput(const CReportInput&) = delete;
  CReportInput& operator=(const CReportInput&) = delete;

  BOOL IsValid() const { return series_ && strategy_; }
  void Clear();

  CWnd* GetParent() const { return parent_; }
  QN2::Strategy* GetStrategy() const { return strategy_; }
  const QN2::OHLCData* GetSeries() const { return series_; }
  BOOL GetPeriodName(CString& out) const;
  BOOL GetPeriodText(CString& out) const;
  void CopyStrategyTitle(CString& out) const { out = strategyTitle_; }
  void GetStrategyTitle(CString& out) const;
  const CString& GetSymbolCode() const { return symbolCode_; }
  const CString& GetSymbolTitle() const { return symbolTitle_; }
  int32_t GetMoneyDecimals() const { return moneyDecimals_; }
  int32_t GetPriceDecimals() const { return priceDecimals_; }
  int32_t GetPercentDecimals() const { return percentDecimals_; }
  int32_t GetInterval() const { return interval_; }
  double GetInitialCapital() const { return initialCapital_; }
  double GetRiskFreeRate() const { return riskFreeRate_; }
  int32_t GetWarmUpBars() const { return warmUpBars_; }
  const char* GetFirstDateText() const { return firstDate_; }
  const char* GetLastDateText() const { return lastDate_; }
  const COleDateTime& GetFirstDateTime() const { return firstDateTime_; }
  const COleDateTime& GetLastDateTime() const { return lastDateTime_; }
  const char* GetWarmUpEndDateText() const { return warmUpEndDate_; }
  int32_t GetPeriodType() const { return periodType_; }
  int32_t GetBarsAfterWarmUp() const { return barsAfterWarmUp_; }

  // The run: the strategy's last run, or the one given at construction.
  const std::vector<QN2::TradeLog>& GetTradeLogs() const;
  const std::vector<QN2::_QN_SYSTEM_SIGNAL>& GetSignals() const;
  QN2::DetailedEquityView GetEquities(ReportSide side) const;
  int32_t GetMaxSharesHeld(ReportSide side) const;
  const QN2::TradeProp& GetTradeProp() const;

  double GetPointValue() const;
  BOOL HasSignals() const;
  double GetMargin() const;
  double GetCommission() const;
  double GetSlippage() const;
  BOOL IsCommissionPerUnit() const;
  BOOL IsSlippagePerUnit() const;
  double GetLastClose() const;
  // Turns the strategy's signals into executions (each price divided by the
  // divisor); the number of signals walked, or -1 when appending failed.
  int FillExecutions(CExecutionList& executions, int32_t priceDivisor) const;

 private:
  bool Init();

  CWnd* parent_;
  std::unique_ptr<QN2::IndiManager> manager_;
  QN2::OHLCData* series_ = nullptr;
  QN2::Strategy* strategy_ = nullptr;
  const CReportRun* run_;
  CString symbolCode_;
  CString symbolTitle_;
  int32_t moneyDecimals_ = 2;
  int32_t priceDecimals_ = 2;
  int32_t percentDecimals_ = 2;
  int32_t interval_ = 0;
  double initialCapital_ = 0;
  double riskFreeRate_ = 0;
  int32_t warmUpBars_ = 0;
  int32_t reserved_ = 0;
  char firstDate_[9] = {};
  char lastDate_[9] = {};
  COleDateTime firstDateTime_;
  COleDateTime lastDateTime_;
  char warmUpEndDate_[9] = {};
  int32_t periodType_ = 7;
  int32_t barsAfterWarmUp_ = 0;
  CString strategyTitle_;
};

// True when strategy or series is missing or the strategy has no signals:
// no report model is built.
bool IsEmptyRun(QN2::Strategy* strategy, const QN2::OHLCData* series);

// The period name and "interval unit" text of a period type.
BOOL FormatPeriodName(CString& out, int32_t periodType);
void FormatPeriodText(CString& out, int32_t periodType, int32_t interval);

class CReportPriceSource {
 public:
  // Throws CCreateException (as a pointer) when the series has no real bar.
  explicit CReportPriceSource(const CReportInput* input);
  virtual ~CReportPriceSource();

  int GetLastIndex() const;
  // Bars count real bars from 0; an index outside them raises the vector's
  // range error.
  int32_t GetBarTime(int i) const;
  double GetOpen(int i) const;
  double GetHigh(int i) const;
  double GetLow(int i) const;
  double GetClose(int i) const;
  // The last bar whose time is not after the moment, or -1.
  int FindBar(const char* date, const char* time) const;
  int FindBar(const COleDateTime& moment) const;
  // The same for seconds since 1970 (-1 for a negative time).
  int FindBarAt(int32_t time) const;
  // kind 0 open, 1 high, 2 low, 3 close of the bar of a date; out is 0.0
  // when nothing is found.
  BOOL GetPriceAt(int kind, const char* date, double& out) const;
  int CountBars(const char* date1, const char* time1, const char* date2, const char* time2) const;
  BOOL GetLastBarTime(COleDateTime& out) const;
  BOOL GetLastCloseValue(double& out) const;
  // The date of the bar after the bar that holds the start of the date, in
  // one buffer shared by all calls; null when the series has no later bar.
  const char* GetNextBarDate(const char* date) const;
  int32_t GetPeriodType() const;
  // TRUE when both fills were placed on bars.
  BOOL GetPriceRange(const CTradeFills& fills, CPriceRange& range) const;
  // The same, with the bars of the two fills when it succeeds.
  BOOL GetPriceRange(const CTradeFills& fills, CPriceRange& range, int& entryBar, int& exitBar) const;
  // The same for fills at moments (seconds since 1970) whose local texts
  // the fills' texts would be: the moments stand for the texts, which are
  // not read.
  BOOL GetPriceRangeAt(int32_t entryMoment, int32_t exitMoment, const CTradeFills& fills, CPriceRange& range,
                       int& entryBar, int& exitBar) const;

 private:
  struct Bar;
  const QN2::OHLCData& Series() const;
  // A bar through the checked reads, which raise the range error (out of
  // line: the range reads the bars straight from the vectors that hold
  // them).
  [[gnu::noinline]] Bar CheckedBar(int i) const;
  // The range between two fills at the times their texts read as.
  BOOL RangeBetween(int32_t entryTime, int32_t exitTime, const CTradeFills& fills, CPriceRange& range, int& entryBar,
                    int& exitBar) const;
  const CReportInput* input_;
  // The input's series is its own copy, not changed once made: its vectors
  // and its number of real bars are read once.
  const std::vector<int32_t>* times_ = nullptr;
  const std::vector<double>* open_ = nullptr;
  const std::vector<double>* high_ = nullptr;
  const std::vector<double>* low_ = nullptr;
  const std::vector<double>* close_ = nullptr;
  int lastIndex_ = -1;
  // The number of bars that every one of the vectors holds.
  std::size_t heldBars_ = 0;
  // Look-ups mostly walk forward through the series: the bar of the last
  // answer and the one after it are tried before a binary search, where
  // the bar times rise strictly (checked once for the bars up to
  // orderedLast_).
  mutable int hint_ = -1;
  mutable int orderedLast_ = -2;
  mutable bool ordered_ = false;
};

// Seconds since 1970 of a local date text and time text; -1 when the date
// has fewer than 8 or the time fewer than 6 characters or they do not make
// a time.
int32_t ToTimeValue(const char* date, const char* time);
// The same for the fields (year, month, day, hour, minute, second) read from
// all-digit texts of 8 and 6 characters.
int32_t PlainTimeValue(const int fields[6]);
// What the texts of TimeValueToTexts for a moment read back as, found
// without writing them: 1 with the seconds PlainTimeValue gives for their
// fields, 0 when they do not make a valid date-time (IsValidDateTime), -1
// when the texts must be written and read (a year of other than four
// digits, a time whose local hour is not kept, a time localtime refuses).
int ReadBackPlainTime(int32_t seconds, int32_t& value);
// The local date-time of seconds since 1970.
COleDateTime LocalDateTime(int32_t seconds);
// The value of that date-time when it is valid (false when it is not).
bool LocalDays(int32_t seconds, double& days);
// The local date text of a moment (as TimeValueToTexts writes it), with the
// moments [from, to) around it whose date text is known to be the same (at
// least the moment itself) while the time zone stays as it is.
void DateTextSpan(int32_t seconds, char* date, int64_t& from, int64_t& to);
// TimeValueToTexts and LocalDateTime of one time at once.
void TimeValueToTextsAndDateTime(int32_t seconds, char* date, char* time, COleDateTime& value);
