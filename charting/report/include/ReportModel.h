#pragma once
// The data model behind every page and graph of the performance report.
// Constructing a CReportModel over a report input does all the work at
// once: the position ledger with its executions, the completed trade list
// (collected under the progress window), the running figures of the whole
// list and of its long and short sides, the deepest falls of the three
// detailed equity curves, and the daily, weekly, monthly and annual period
// lists. Afterwards the model is read-only: pages read it through the
// queries and the list views below, whose change operations throw
// CNotSupportedException.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ReportInput.h"
#include "ReportModelViews.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/oledatetime.h"

class CWnd;
class CPositionLedger;

// Period kinds: 0 daily, 1 weekly (Sunday to Saturday), 2 monthly,
// 3 annual, 4 last twelve months; other codes behave like 0.
enum PeriodKind { kPeriodDaily = 0, kPeriodWeekly = 1, kPeriodMonthly = 2, kPeriodAnnual = 3, kPeriodLastYear = 4 };
inline constexpr int kPeriodKinds = 5;

// One trade of the trade list. Like every record class it is final and
// needs no destructor work, so that a model frees its records by the pool
// block (FreeRecords).
class CTradeRecord final {
 public:
  CTradeRecord();
  // A trade of the log, of the symbol whose shared code text is given (one
  // for all the trades of a ledger).
  CTradeRecord(const QN2::TradeLog& log, const CRecordText& symbol);
  // From the records' own pool (ReportRecordPool.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size);

  // The figures that the statistics and the side records read of every
  // trade come first, close together; texts and names after them.
  BYTE closed = 0;
  int32_t side = 0;  // 1 long, 2 short
  int32_t quantity = 0;
  int32_t runningQuantity = 0;
  int32_t barsHeld = 0;
  int32_t consecutiveWins = 0;
  int32_t consecutiveLosses = 0;
  double entryPrice = 0;
  double exitPrice = 0;
  double netProfit = 0;
  double runUp = 0;
  double drawDown = 0;
  double entryEfficiency = 0;
  double exitEfficiency = 0;
  double totalEfficiency = 0;
  // Whole minutes from the entry's date and time to the exit's (0 when
  // either cannot be read), as the statistics sum them.
  double holdMinutes = 0;
  double cumNetProfit = 0;
  double equity = 0;
  double depthBelowPeak = 0;
  double returnRatio = 0;
  double cumReturn = 0;
  double peakCumReturn = 0;
  double returnDrawdown = 0;
  int32_t entryMoment = 0;  // the bar time, seconds since 1970
  int32_t exitMoment = 0;
  int32_t entryOrderNumber = -1;
  int32_t exitOrderNumber = -1;
  int32_t entryExecType = 0;
  int32_t entryFillPosition = 0;
  int32_t exitExecType = 0;
  int32_t exitFillPosition = 0;
  CDateText entryDate;
  CTimeText entryTime;
  CDateText exitDate;
  CTimeText exitTime;
  CDateText runUpDate;
  CTimeText runUpTime;
  CDateText drawDownDate;
  CTimeText drawDownTime;
  CRecordText symbolCode;
  CRecordText entryText;
  CRecordText entryName;
  CRecordText exitText;
  CRecordText exitName;
};

// A trade as one of its side's trades, with the side's running figures.
class CTradeSideStats final {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size);
  CTradeRecord* trade = nullptr;
  int32_t position = -1;  // in the trade list
  int32_t consecutiveWins = 0;
  int32_t consecutiveLosses = 0;
  double depthBelowPeak = 0;
};

// One calendar period of one kind, as the walk closes it.
class CPeriodBucket {
 public:
  virtual ~CPeriodBucket();
  char label[9] = {};
  double openPerUnit = 0;
  double closedPerUnit = 0;
  int32_t quantity = 0;
  double openAfterCosts = 0;
  double closed = 0;
  double winTotal = 0;
  double lossTotal = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t evens = 0;
  double openGain = 0;
  double openLoss = 0;
};

class CPeriodSummary {
 public:
  virtual ~CPeriodSummary();
  char label[9] = {};
  double net = 0;
  double returnRatio = 0;
  double profitFactor = 0;
  int32_t tradeCount = 0;
  double winRatio = 0;
};

class CPeriodStats {
 public:
  virtual ~CPeriodStats();
  // Adds every figure of the other record; the label stays.
  void Add(const CPeriodStats& other);
  void ToSummary(CPeriodSummary& row) const;
  char label[9] = {};
  double openAfterCosts = 0;
  double closed = 0;
  double winTotal = 0;
  double lossTotal = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t evens = 0;
  double openGain = 0;
  double openLoss = 0;
};

template <class T>
using COwnedList = std::vector<std::unique_ptr<T>>;

// What a period walk reads of one execution, kept in one array for all the
// walks over a ledger's executions. Besides the execution's date and
// quantity, a step holds the result of the part it closes of the position
// that the ledger's own walk (one through all executions, without periods)
// has when it comes there: a period walk whose position is that one takes
// the result from the step instead of working it out again.
struct CExecutionStep {
  // The date text's eight bytes as one number ordered as the texts compare,
  // when the text has exactly eight characters (plainDay), else the highest
  // number.
  uint64_t dayKey = 0;
  double closedResult = 0;  // 0 when the execution closes nothing
  int32_t quantity = 0;
  bool plainDay = false;
  // The closed part's kind, a win or a loss (neither when it is even or
  // when nothing closes).
  bool win = false;
  bool loss = false;
};

// The position of the ledger's own walk after one step, with the step's
// execution, and the closed quantities and kinds counted from the first
// step through this one (the counts of a run of steps are the difference
// of two).
struct CStepTrail {
  const CExecutionRecord* record = nullptr;
  double markBasis = 0;
  int32_t side = 0;
  int32_t quantity = 0;
  int64_t closedQuantities = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t evens = 0;
};

// The steps of a ledger's executions and, index for index, the own walk's
// trail: the steps are read by every walk, the trail where a walk's
// position is not the own walk's and at the ends of periods.
struct CWalkSteps {
  std::vector<CExecutionStep> steps;
  std::vector<CStepTrail> trail;
};

// The open position of a period walk with the figures of its current
// period.
struct CWalkPosition {
  int32_t side = 0;
  int32_t quantity = 0;
  double markBasis = 0;
  int32_t closedQuantity = 0;
  double closedPL = 0;
  double winTotal = 0;
  double lossTotal = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t evens = 0;
  double commission = 0;
  double slippage = 0;
};

// Walks the executions in time order per period kind, keeps the open
// position and writes one bucket at the end of every calendar period, the
// open position valued at the period's close.
class CPeriodBucketBuilder {
 public:
  virtual ~CPeriodBucketBuilder();
  // The number of executions, or -1 when a period could not be closed.
  int Walk(int kind, const char* from, const char* to, BOOL skipEarly, const CPositionLedger& ledger,
           const CReportInput& input);
  static void GetPeriodRange(int kind, const COleDateTime& date, COleDateTime& first, COleDateTime& last);
  void ApplyExecution(const CExecutionRecord& e, const CReportInput& input);
  BOOL ClosePeriod(int kind, const CPositionLedger& ledger, const COleDateTime& last);
  const COwnedList<CPeriodBucket>& GetBucketList(int kind) const { return buckets_[Slot(kind)]; }
  BOOL IsBuilt(int kind) const { return built_[Slot(kind)]; }
  void SetBuilt(int kind) { built_[Slot(kind)] = TRUE; }
  void Clear();

 private:
  static int Slot(int kind) { return kind >= 0 && kind < kPeriodKinds ? kind : 0; }
  void StartPeriod(int kind, const COleDateTime& first, const CPositionLedger& ledger);

  COwnedList<CPeriodBucket> buckets_[kPeriodKinds];
  BOOL built_[kPeriodKinds] = {};
  char label_[9] = {};
  CWalkPosition position_;
};

class CPositionLedger {
 public:
  // Throws CCreateException (as a pointer) when a part cannot be made.
  explicit CPositionLedger(const CReportInput* input);
  virtual ~CPositionLedger();
  int BuildBuckets(int kind, const char* from, const char* to, BOOL skipEarly);
  // The walks' steps of the executions, made when first asked for and again
  // when the number of executions changed (they are only ever added).
  // Throws std::bad_alloc.
  const CWalkSteps& GetSteps() const;

  CString symbolCode;
  CString symbolTitle;
  double pointValue = 1;
  int32_t priceDivisor = 1;
  int32_t firstTradeIndex = -1;
  double lastClose = 0;
  CExecutionList executions;
  std::unique_ptr<CPeriodBucketBuilder> buckets;
  std::unique_ptr<CReportPriceSource> prices;
  const CReportInput* input = nullptr;

 private:
  mutable CWalkSteps steps_;
};

class CReportModel {
 public:
  // Builds everything; throws CCreateException (as a pointer) carrying the
  // text of "MSRD_REPORTMSG_0091" when the report cannot be built.
  CReportModel(CWnd* dialog, const CReportInput* input);
  virtual ~CReportModel();
  CReportModel(const CReportModel&) = delete;
  CReportModel& operator=(const CReportModel&) = delete;

  virtual int CollectExecutions();
  // The number of trades, or -1 when cancelled or failed.
  // The trade list with each trade's side record.
  virtual int CollectTrades();
  // The side records and running figures of the trade list made anew.
  virtual void ComputeSideStats();
  virtual BOOL CompleteClosedTrade(CTradeRecord& trade, CPositionLedger& ledger);
  virtual BOOL CompleteOpenTrade(CTradeRecord& trade, CPositionLedger& ledger);
  virtual void ApplyRunningCapital(const COwnedList<CPeriodSummary>& steps, COwnedList<CPeriodSummary>& rows);
  virtual void SumCapitalByCalendarMonth(const COwnedList<CPeriodSummary>& monthly, double sums[12]);
  virtual BOOL BuildPeriodStatsList(int kind);

  // Period lists.
  BOOL BuildPeriod(int kind, const char* windowStart, const char* windowEnd);
  BOOL BuildDailyLists();
  BOOL BuildWeeklyLists();
  BOOL BuildMonthlyLists();
  BOOL BuildAnnualLists();
  const COwnedList<CPeriodStats>& GetPeriodStatsList(int kind) const { return stats_[Slot(kind)]; }
  static const char* GetPeriodName(int kind);
  BOOL IsPeriodBuilt(int kind) const { return built_[Slot(kind)]; }
  void SetPeriodBuilt(int kind) { built_[Slot(kind)] = TRUE; }
  const std::vector<double>& GetLogEquity() const { return logEquity_; }

  // Direct reads.
  const CReportInput* GetInput() const { return input_; }
  const CPositionLedger* GetLedger() const { return ledger_.get(); }
  const COwnedList<CTradeRecord>& GetTrades() const { return trades_; }
  const COwnedList<CTradeSideStats>& GetLongList() const { return longList_; }
  const COwnedList<CTradeSideStats>& GetShortList() const { return shortList_; }
  const COwnedList<CPeriodSummary>& GetSummaryList(int kind) const { return summaries_[Slot(kind)]; }
  const COwnedList<CPeriodSummary>& GetCumulativeList(int kind) const { return cumulative_[Slot(kind)]; }
  const COwnedList<CPeriodSummary>& GetCalendarMonthRows() const { return calendarMonths_; }
  const COwnedList<CPeriodSummary>& GetLastYearRows() const { return lastYear_; }
  // Deepest fall of the detailed equity curve of a side (<= 0).
  double GetEquityDrawdown(ReportSide side) const { return equityDrawdown_[side]; }

  // List views (each call makes a new object that the caller deletes).
  CModelCollection* CreateListIterator() const;
  CModelCollection* OpenListIterator() const { return CreateListIterator(); }
  CModelListView* GetLongStatsList() const;
  CModelListView* GetShortStatsList() const;
  CModelCollection* GetDailyStatsCollection() const;
  CModelListView* GetDailyStatsList() const;
  CModelListView* GetMonthlyStatsList() const;
  CModelListView* GetDailySummaries() const;
  CModelListView* GetDailyCumulative() const;
  CModelListView* GetWeeklySummaries() const;
  CModelListView* GetWeeklyCumulative() const;
  CModelCollection* GetCalendarMonthCollection() const;
  CModelListView* GetCalendarMonthSummaries() const;
  CModelCollection* GetMonthlyCollection() const;
  CModelListView* GetMonthlySummaries() const;
  CModelCollection* GetMonthlyCumulativeCollection() const;
  CModelListView* GetMonthlyCumulative() const;
  CModelListView* GetLastYearSummary() const;
  CModelListView* GetAnnualSummaries() const;
  CModelListView* GetAnnualCumulative() const;

  // Queries.
  BOOL GetSymbolCode(CString& out) const;
  BOOL GetSymbolTitle(CString& out) const;
  BOOL GetSymbolLabel(CString& out, const char* separator) const;
  BOOL SumTradesBeyond(BOOL above, double threshold, int& count, double& sum) const;
  BOOL GetLastBarTime(COleDateTime& out) const;
  BOOL GetFirstEntryTime(COleDateTime& out) const;
  BOOL GetOpenRunEntryTime(COleDateTime& out) const;
  BOOL GetPriceAt(int kind, const char* date, double& out) const;
  BOOL GetBuyAndHoldReturn(double& out) const;
  BOOL GetFirstTradeValue(double& out) const;
  BOOL GetSharpeRatio(double& out) const;
  BOOL GetReturnToDrawdownRatio(double& out) const;
  BOOL GetEquityRegressionRatio(double& out) const;

 private:
  static int Slot(int kind) { return kind >= 0 && kind < kPeriodKinds ? kind : 0; }
  struct SideRunning;
  BOOL CreateLedger();
  BOOL BuildReport();
  // A trade's side record and running figures, after those of the trades
  // before it; FALSE when the record could not be made.
  BOOL AddSideRecord(CTradeRecord& trade, std::size_t position, SideRunning& running);
  void ComputeEquityDrawdowns();
  void BuildRows(int kind, bool newestFirst);
  void BuildLogEquity();
  void ShowError(const CString& text) const;

  CWnd* dialog_;
  const CReportInput* input_;
  double equityDrawdown_[3] = {0, 0, 0};
  std::unique_ptr<CPositionLedger> ledger_;
  COwnedList<CTradeRecord> trades_;
  COwnedList<CTradeSideStats> longList_;
  COwnedList<CTradeSideStats> shortList_;
  COwnedList<CPeriodStats> stats_[kPeriodKinds];
  COwnedList<CPeriodSummary> summaries_[kPeriodKinds];
  COwnedList<CPeriodSummary> cumulative_[kPeriodKinds];
  COwnedList<CPeriodSummary> calendarMonths_;
  COwnedList<CPeriodSummary> lastYear_;
  std::vector<double> logEquity_;
  bool logEquityValid_ = true;
  BOOL built_[kPeriodKinds] = {};
};
