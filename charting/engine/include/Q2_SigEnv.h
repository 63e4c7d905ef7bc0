#pragma once
// The run environment of a strategy (Q2_SigEnv).
//
// It extends the indicator environment with everything orders need: the
// signals' modules run bar by bar and place orders; the fill engine fills
// them at the open, along the bar's assumed path (open, nearer extreme,
// other extreme, close) and at the close, keeps the position, trade
// records and per-bar equity, and evaluates the built-in exits. In the live
// state fills raise alerts, play the fill sound and are forwarded to the FX
// client. The strategy's per-bar vectors, signals and alerts are reached
// through a StrategyHost, so the engine can run without a chart.
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BuiltInStop.h"
#include "OrderSignalRecord.h"
#include "Q2_IndEnv.h"
#include "Q2_Position.h"
#include "Strategy.h"
#include "OHLCData.h"
#include "QNHot.h"

namespace QN2 {

// One signal of a strategy as the environment builds and checks it.
struct SignalSource {
  std::string title;
  std::string cls;
  std::string parameter;
  bool verified = false;
  bool off = false;
};

// What the environment reads and writes of its strategy.
class StrategyHost {
 public:
  virtual ~StrategyHost() = default;
  virtual Indicator* TextIndicator() = 0;
  virtual std::vector<SignalSource> Signals() = 0;
  // Whether the signal of that title may place orders of the type (true
  // for a title the strategy does not hold).
  virtual bool SignalMayPlace(const std::string& title, int type) = 0;
  virtual void SetAlert(const std::string& title, const std::string& message) = 0;
  // Copies the text indicator's texts to the first signal.
  virtual void CollectTexts() = 0;
  virtual std::vector<double>& AvgEntryPrice() = 0;
  virtual std::vector<double>& ClosedEquity() = 0;
  virtual std::vector<double>& OpenEquity() = 0;
  virtual std::vector<int32_t>& CurrentContracts() = 0;
  virtual std::vector<int32_t>& MarketPosition() = 0;
  virtual DetailedEquityStore& DetailedEquities() = 0;
  // Where the run keeps the results of its held stretches that change only
  // with a fill (see HeldBarSpans), apart from the vectors above; none: the
  // run writes them into every bar.
  virtual HeldBarSpans* HeldSpans() { return nullptr; }
};

// The host of a Strategy of the indicator model.
std::unique_ptr<StrategyHost> MakeStrategyHost(Strategy& strategy);

// Plays a sound file asynchronously; installed by the application (no
// player: no sound).
using FillSoundPlayer = std::function<void(const std::string& path)>;
void SetFillSoundPlayer(FillSoundPlayer player);
FillSoundPlayer GetFillSoundPlayer();

class Q2_SigEnv : public Q2_IndEnv {
 public:
  Q2_SigEnv(Strategy& strategy, TradeProp& props);
  Q2_SigEnv(std::unique_ptr<StrategyHost> host, TradeProp& props);
  ~Q2_SigEnv() override;

  // Building and set-up.
  void BuildSignals(bool load);
  void setup_params(const std::vector<std::string>& texts, const std::vector<ParamPairs>& values);
  void ResetRunState();
  void SetLiveUpdate(bool live) { liveUpdate_ = live; }
  bool IsLiveUpdate() const { return liveUpdate_; }
  // The full calculation over the series bound as data 0 (live flag off).
  void RunFullCalculation(OHLCData& series);
  // The bar loop of a full run over data 0, within a HeldResultsScope and
  // after a reset: no order is processed on the bars up to `skip`, and the
  // bars before it are warm-up bars; the loop stops before the modules of
  // a last bar that is not complete. The open and close prices are read
  // from the series, with its missing values as 0 when `noValueAsZero`
  // (as the formula's price reads give them). True when the loop reached
  // a complete last bar past `skip` with the next-bar flag set.
  // Marked hot, as RunHeldSpan: the two run for every bar of every
  // back-test and sit apart from the library's other code, so that their
  // placement (and with it their speed) does not shift whenever code
  // elsewhere in the library grows or shrinks.
  QN_HOT bool RunFullBars(int skip, bool noValueAsZero);
  // Whether a full run takes its held bars in spans (RunHeldSpan, held bars
  // also right after a fill bar that leaves nothing to fill) or one by one
  // through the bar loop, for every environment of the process. On at
  // first; both ways give the same results.
  static void SetHeldBarSpans(bool on);
  static bool HeldBarSpans();
  // Whether a run keeps the results of its held stretches that change only
  // with a fill as span records where its host offers them (written into
  // the bars when read) or writes them into every bar, for every
  // environment of the process built from then on. On at first; both ways
  // give the same results.
  static void SetResultSpans(bool on);
  static bool ResultSpans();

  // Per bar.
  void RunBar() override;
  // recordEquity false leaves out the stage's detailed equity: a full run's
  // market stage, whose stage the first point of the bar's path (the same
  // open) writes again right after.
  QN_HOT void ProcessPendingOrders(int kind, double price, bool recordEquity = true);
  void ProcessBarPath();
  void ProcessOrdersAtPrice(double price, int point, double previous);
  void FillOnBarPath();
  void ProcessCloseOrders(int kind, double price);
  void RecordBarEquity();
  // While one lives, the close stages of a full run's loop take the
  // per-bar results that change only with a fill (average entry price,
  // closed equity, contracts, market position) once for each stretch of
  // equal values and write them with the open equity on each of its bars;
  // it ends the last stretch when the loop ends, also by an exception.
  //
  // A reset within it leaves the per-bar vectors as they are instead of
  // clearing them: the loop writes every bar from its first close stage on,
  // so when it ends only the bars it left out of the earlier values are
  // cleared. Nothing reads the vectors while the loop runs (the modules'
  // strategy values come through a text indicator on no chart).
  class HeldResultsScope {
   public:
    explicit HeldResultsScope(Q2_SigEnv& env) : env_(env) {
      env_.holding_ = true;
      env_.lazyResults_ = true;
      env_.permissions_.clear();
    }
    ~HeldResultsScope() {
      env_.holding_ = false;
      env_.FlushHeldResults();
      env_.ClearResultsLeftOver();
    }
    HeldResultsScope(const HeldResultsScope&) = delete;
    HeldResultsScope& operator=(const HeldResultsScope&) = delete;

   private:
    Q2_SigEnv& env_;
  };
  static int PathPointCode(int count, int i, bool highFirst);
  double IntrabarFillPrice(int kind, double orderPrice, double price) const;

  // From formula code.
  QN_HOT void PlaceOrder(int type, const char* orderName, const char* entryName, int shares,
                               int shareTotal, int exeTime, double price, int stopLimit);
  void SetDollarTrailing(int side, double amount);
  void SetPercentTrailing(int side, double floorAmount, double percent);
  void SetProfitTarget(int side, double amount);
  void SetStopLoss(int side, double amount);
  void SetBreakEven(int side, double floorAmount);
  void SetExitOnClose(int side);
  void SetStopPosition() { stops_.SetPerContract(0); }
  void SetStopContract() { stops_.SetPerContract(1); }
  const std::string& GetStrategyName() const { return signalName_.str(); }
  double Commission() const;
  double Margin() const;
  double Slippage() const;

  // Position queries; n counts positions back, 0 the current one.
  int BarsFromEntry(int n) const;
  int BarsFromExit(int n) const;
  int CurrentContracts() const { return position_.CurrentContracts(); }
  int CurrentEntries() const { return static_cast<int>(position_.entries.size()); }
  int EntryDate(int n) const;
  int EntryTime(int n) const;
  double EntryPrice(int n) const;
  int ExitDate(int n) const;
  int ExitTime(int n) const;
  double ExitPrice(int n) const;
  int MarketPosition(int n) const { return PositionAgo(n).direction; }
  int MaxContracts(int n) const { return PositionAgo(n).maxContracts; }
  int MaxEntries(int n) const { return PositionAgo(n).entryCount; }
  double MaxPositionLoss(int n) const { return PositionAgo(n).maxPositionLoss; }
  double MaxPositionProfit(int n) const { return PositionAgo(n).maxPositionProfit; }
  double OpenPositionProfit() const { return position_.positionProfit; }
  double PositionProfit(int n) const { return PositionAgo(n).positionProfit; }
  Q2_PositionSummary PositionAgo(int n) const;

  // Performance queries over the closed trades.
  double AvgBarsLosTrade() const;
  double AvgBarsWinTrade() const;
  double AvgEntryPrice() const { return position_.AvgEntryPrice(); }
  double GrossLoss() const;
  double GrossProfit() const;
  double LargestLosTrade() const;
  double LargestWinTrade() const;
  int MaxConsecLosers() const;
  int MaxConsecWinners() const;
  int GetMaxSharesHeld(int type) const;
  double MaxIntradayDrawdown() const;
  double NetProfit() const;
  int NumLosTrades() const;
  int NumWinTrades() const;
  int TotalBarsLosTrades() const;
  int TotalBarsWinTrades() const;
  int TotalTrades() const { return static_cast<int>(closedTrades_); }
  double PercentProfit() const;

  // End of a run and results.
  void CollectTexts() { host_->CollectTexts(); }
  void ReportActiveOrders();
  // The closed trades, in the order of their exits.
  std::span<const TradeLog> GetTradeRecords() const { return {trades_.data(), closedTrades_}; }
  std::vector<TradeLog> GetOpenTradeRecords() const;
  static void BuildSystemSignals(const std::vector<TradeLog>& trades, std::vector<_QN_SYSTEM_SIGNAL>& out);
  // The closed trades and a record of each entry still open, ordered by
  // entry serial number. In that order already (no pyramided entry exited
  // out of turn), the view is the list of the closed trades itself with the
  // open entries' records after them: nothing is copied. The view stays
  // as it is until the next fill that closes a trade.
  const std::vector<TradeLog>& BuildTradeLogView();
  // The report reads the same records as the trade-log view: it gets that
  // view, built afresh.
  const std::vector<TradeLog>& BuildReportTradeLogView();

  // The large lists of a run (trade records, the trade-log view, closed
  // positions), emptied with their room kept: the next
  // environment of the same strategy, built for a new parameter set, takes
  // them over instead of growing its own from nothing.
  struct RunBuffers {
    std::vector<TradeLog> trades;
    std::vector<TradeLog> view;
    std::vector<ClosedPosition> closed;
  };
  RunBuffers ReleaseRunBuffers();
  void AdoptRunBuffers(RunBuffers buffers);

  // Every strategy callback of a module takes this first: on a held bar of
  // a span the steps of the bars the modules went through (position
  // valuations, drawdown, results) are written now, up to the current
  // bar's path, so that it reads what the bar-by-bar run would have.
  [[gnu::always_inline]] void CatchUpHeldBars() {
    if (heldSteps_.pathTo < currentBar_) [[unlikely]] CatchUpHeldBarsNow();
  }
  void CatchUpHeldBarsNow() noexcept;

  // State the fill engine works on (read by tests and the report).
  const std::vector<Q2_Order>& PendingOrders() const { return pending_; }
  const Q2_Position& CurrentPosition() const { return position_; }
  const std::vector<ClosedPosition>& ClosedPositions() const { return closed_; }
  const BuiltInStopSet& BuiltInStops() const { return stops_; }
  double TickSize() const { return tickSize_; }
  int PathStage() const { return pathStage_; }
  OrderSignalForwarder& Forwarder() { return forwarder_; }
  StrategyHost& Host() { return *host_; }

  // Alerts, sound and forwarding of the live state.
  void RaiseOrderAlert(int kind, const Q2_Order& order);
  void PlayFillSound(bool quiet);
  void ForwardOrder(const Q2_Order& order);

 private:
  // No trade yet: the trade lists empty, the closed trades' counts and
  // their tally zero.
  void ClearTrades();
  // The steps every trade of a back-test takes are marked hot, as the bar
  // loop: the library keeps its hot code together, apart from the rest.
  QN_HOT void FillOrders(Q2_Position& position, std::vector<Q2_Order>& list, double price,
                               bool recordEquity, bool quiet);
  QN_HOT bool FillPass(Q2_Position& position, std::vector<Q2_Order>& list, bool quiet);
  QN_HOT bool FillEntry(Q2_Position& position, Q2_Order& order);
  // FillPass of a list that holds one entry order, outside the live state.
  QN_HOT bool FillOnlyEntryOrder(std::vector<Q2_Order>& list);
  bool FillExit(Q2_Position& position, Q2_Order& order);
  // The small steps of every fill, defined in the one file that fills.
  static inline bool ExitApplies(int type, int direction);
  inline void SizeEntryOrder(Q2_Order& order) const;
  // The time of the current bar, as a fill records it.
  inline int32_t FillBarTime() const;
  void BuiltinExitOrders(const Q2_Position& position, std::vector<Q2_Order>& out) const;
  static bool RuleApplies(const BuiltInStop& stop, int direction);
  // The steps of a bar marked inline run on nearly every bar of a
  // back-test and are defined in the one file that calls them, so that a
  // bar makes few calls.
  inline void RecordIntradayDrawdown();
  // The same for bar `bar` from the drawdown of the bar before, with
  // whether the position holds contracts at hand.
  [[gnu::always_inline]] inline void RecordIntradayDrawdown(int bar, double before, bool open);
  // The modules' calls of the current bar, with the views taken.
  [[gnu::always_inline]] inline void RunModules(bool viewsOpen = false);
  // The calls alone, after the bar's lists are emptied and its drawdown
  // recorded. `viewsOpen`: the modules' own views are held open over the
  // bars of a full run (see RunFullBars), so each call only moves its view
  // on (CallInSpan); else each call opens and closes it (Call).
  [[gnu::always_inline]] inline void CallModules(bool viewsOpen = false);
  // What the bars of a full run's held stretch read that stays the same
  // over it (see RunFullBars): bars before `end` may be held bars.
  struct HeldBars {
    int end = -1;
    Q2_Position::PathTerms terms;
    DetailedEquityStore::WholeBarCode code{};
    bool drawdownOpen = false;
  };
  // After a bar that closed idle: when its results went into the held
  // stretch and the position has at most one entry, takes what the held
  // bars after it read and gives the end of their bars; else -1.
  // Inline in the bar loop, its one caller.
  [[gnu::always_inline]] inline int BeginHeldBars(HeldBars& held, int lastBar, int timeCount);
  // The price vectors and times of the series a full run goes over.
  struct RunBars {
    const double* opens;
    const double* highs;
    const double* lows;
    const double* closes;
    const int32_t* times;
  };
  // How RunHeldSpan left the bars: every one of them held (up to the end
  // of the held bars), the next bar missing a price (it goes the long
  // way), or a bar whose modules asked for a restart or placed an order
  // or a built-in exit (its modules called, its close stage not done).
  enum class SpanEnd { kHeld, kMissingPrice, kRestart, kPlaced };
  // The held bars from the next one on: their modules' calls (their views
  // held open by the bar loop) in one loop, then each bar's own steps
  // (its path, drawdown and close, as the bar loop takes a held bar) in
  // another, which the position's fixed terms and the bars' prices make
  // (see HeldSteps). `path` holds the last bar's path.
  QN_HOT SpanEnd RunHeldSpan(const HeldBars& held, const RunBars& bars, double (&path)[4]);
  // The modules' calls of the held bars from the next one on to `end`
  // (exclusive), whose prices are all there, and nothing else of the
  // bars: on each bar the environment moves to it (AdvanceBar: the bar's
  // number and its slot in the series rings) and every module is called
  // (CallInSpan, the views open); a module's InvalidValueError ends its
  // bar's calls, as on any bar. Stops after a bar whose modules asked
  // for a restart (NeedsRestart) or placed an order or a built-in exit
  // (`placed_`); the current bar is the last one called. The bars' own
  // steps (valuations, drawdown, the path's end in pathEnd*, results) are
  // left to WriteHeldSteps: nothing here reads or writes them, and what a
  // module reads of them during its call is written first (CatchUpHeldBars).
  // A function of its own, called once for a stretch of bars: its loop
  // keeps what it reads in registers, which RunHeldSpan's other loops
  // would take.
  QN_HOT SpanEnd CallModulesOverSpan(int end);
  // The modules' calls of a held bar (the current one), their views open;
  // `only` the one module (null: several).
  [[gnu::always_inline]] inline void CallHeldBarModules(CompiledModule* only);
  CompiledModule* OnlyModule() const { return modules_.size() == 1 ? modules_.front().get() : nullptr; }
  // A held bar's path (IdleBarPath) and its close stage (IdleCloseStage).
  [[gnu::always_inline]] inline void HeldBarPath(const HeldBars& held, int bar, const double (&path)[4],
                                                 int32_t time);
  [[gnu::always_inline]] inline void CloseHeldBar(int bar);
  // The held bars of a span whose modules were called and whose own steps
  // are not all written yet. Each bar's steps depend only on its prices,
  // the position's terms (`held`) and the steps of the bars before it, and
  // no module reads them but through the strategy callbacks: those write
  // what is due first. `pathTo`: the last bar whose path and drawdown are
  // written (kNoSpan outside a span); `closeTo`: the last whose close is
  // written (that one or the bar before it).
  static constexpr int kNoSpan = 0x7fffffff;
  struct HeldSteps {
    const HeldBars* held = nullptr;
    const RunBars* bars = nullptr;
    int pathTo = kNoSpan;
    int closeTo = 0;
  };
  HeldSteps heldSteps_;
  // Writes the steps of the span's bars up to `last`, its close too when
  // `closeLast`, as the bar loop takes them one by one.
  [[gnu::always_inline]] inline void WriteHeldSteps(int last, bool closeLast) noexcept;
  // The steps of bars `from` to `to` (exclusive), none of them taken yet,
  // their closes up to `closeEnd` (exclusive).
  QN_HOT void WriteHeldBarSteps(int from, int to, int closeEnd) noexcept;
  // A full run's stages of a bar before its modules run (the orders at
  // the open, then the bar's path) and after them (the orders at the
  // close, then the bar's results). A bar with nothing pending and no
  // built-in exit to evaluate takes a short way to the same results: the
  // open stages then give true. `path` holds the bar's path, `time` its time.
  [[gnu::always_inline]] inline bool OpenBarStages(double open, const double (&path)[4], int32_t time);
  // Inline in the bar loop, its one caller, as OpenBarStages: a call
  // between functions of the library goes through its symbol table.
  [[gnu::always_inline]] inline void CloseBarStages(double close);
  // The close stage of a bar whose path and modules left nothing to fill
  // (no order, no built-in exit, no fill since the path ended at `close`):
  // only the bar's results.
  [[gnu::always_inline]] inline void IdleCloseStage();
  // The bar's per-bar results after its close stage.
  [[gnu::always_inline]] inline void RecordBarResults();
  // No order pending and no built-in exit for an open position.
  inline bool NothingToFill() const;
  // The bar's path when NothingToFill: valuations and the equity record of
  // the bar, which has that time and which the detailed equity holds.
  [[gnu::always_inline]] inline void IdleBarPath(const double (&path)[4], int32_t time);
  void RecordDetailedEquity(double price);
  // Writes the detailed equity of the current stage with the position's
  // open profit already at hand.
  void WriteDetailedEquity(double openProfit);
  // The current bar's index in the detailed equity, which is grown to
  // hold it, and its time; false before the first bar.
  inline bool DetailedEquityBar(std::size_t& bar, int32_t& time);
  // Ends the held stretch and begins one at the current bar, with the
  // values of the position now; false before the first bar.
  QN_HOT bool BeginHeldStretch();
  // Ends the held stretch: its bars count as written (a spanned stretch
  // goes into the results' spans).
  QN_HOT void FlushHeldResults() noexcept;
  // Its body, in BeginHeldStretch too: once in every trade.
  [[gnu::always_inline]] inline void EndHeldStretch() noexcept;
  // Makes the current bar the caller's to write: out of the results'
  // spans, which are written into the vectors first when it lies within one.
  void ClaimResultBar(std::size_t bar) noexcept;
  // Bars `from` to `to` (exclusive) of the per-bar vectors hold this run's
  // values; a bar left between them and those written before is cleared.
  // Mostly the bars right after those written (every held stretch of a
  // run follows the one before): taken inline.
  [[gnu::always_inline]] inline void NoteResultsWritten(std::size_t from, std::size_t to) noexcept;
  // The same of bars elsewhere.
  void NoteResultsWrittenApart(std::size_t from, std::size_t to) noexcept;
  // Clears bars `from` to `to` (exclusive) of the per-bar vectors.
  void ClearResults(std::size_t from, std::size_t to) noexcept;
  // Clears the left-over bars the run did not write and ends the laziness.
  void ClearResultsLeftOver() noexcept;
  QN_HOT void ReplacePosition();
  // Counts the closed trade at index i into the closed profits, which every
  // bar's equity reads, and the entry order of the closed trades.
  inline void CountClosedTrade(std::size_t i);
  // Room for `more` records in one of the run's growing lists.
  template <typename Record>
  inline void MakeRoomForRun(std::vector<Record>& list, std::size_t more) const;
  void AfterFill(const Q2_Order& order);
  // The four points of the current bar's path; true when the high comes first.
  [[gnu::always_inline]] inline bool BarPath(double (&path)[4]) const;
  void AddStop(int kind, int side, double first, double second);
  OHLCData& Data0() const;
  // What the performance queries read of the closed trades, added up
  // trade by trade: a query costs the same on the last bar as on the first.
  struct TradeTally {
    int64_t wins = 0, losses = 0, notLosing = 0;
    double grossProfit = 0, grossLoss = 0;
    double largestWin = 0, largestLoss = 0;
    int64_t winBars = 0, lossBars = 0;
    double notLosingBars = 0;  // also of the break-even trades
    int64_t winRun = 0, lossRun = 0, longestWinRun = 0, longestLossRun = 0;
    void Add(const TradeLog& t);
  };
  // The tally of the closed trades, with those closed since it was last
  // asked for counted in first, in the order of their exits (as each
  // trade's close would count it): only the queries read it, and a run of
  // many trades asks it seldom or never.
  const TradeTally& Tally() const;

  // The strategy's per-bar vectors, looked up once: the host hands out the
  // same vectors for its whole life.
  struct ResultVectors {
    std::vector<double>* avgEntryPrice;
    std::vector<double>* closedEquity;
    std::vector<double>* openEquity;
    std::vector<int32_t>* currentContracts;
    std::vector<int32_t>* marketPosition;
    DetailedEquityStore* detailed;
    QN2::HeldBarSpans* spans;  // null: every bar written
  };
  static ResultVectors LookUpResults(StrategyHost& host);

  std::unique_ptr<StrategyHost> host_;
  ResultVectors results_;
  // Order names of the current bar and how often each was placed; a bar
  // places few orders, so a list kept from bar to bar serves as the map.
  std::vector<std::pair<RecordName, int>> orderNameCounts_;
  // The names of the orders placed, without the process-wide lock.
  RecordNameCache orderNames_;
  // Whether the host lets the signal of the title place orders of each of
  // the four order types, asked once per title and type within a full run
  // (a HeldResultsScope): nothing changes the strategy's signals while its
  // run goes over the bars. Outside it the host is asked for every order.
  struct Permission {
    RecordName title;
    unsigned asked = 0;    // bit per type
    unsigned allowed = 0;  // bit per type
  };
  std::vector<Permission> permissions_;
  // Answered from the list when asked already within the run (inline in
  // the one file that places orders); else asked of the host first
  // (AskSignalMayPlace).
  [[gnu::always_inline]] inline bool SignalMayPlace(int type);
  bool AskSignalMayPlace(int type);
  TradeProp& props_;
  std::vector<Q2_Order> pending_;
  int32_t serial_ = 0;
  Q2_Position position_;
  std::vector<ClosedPosition> closed_;
  // The closed trades (the first closedTrades_ records), then the open
  // entries' records the last trade-log view appended.
  std::vector<TradeLog> trades_;
  std::size_t closedTrades_ = 0;
  // Some closed trade's entry came before that of the trade closed before
  // it (a pyramided entry exited out of turn).
  bool closedOutOfEntryOrder_ = false;
  std::vector<TradeLog> newTrades_;  // of one exit while open records follow the trades
  double closedNet_ = 0;   // net profit of the closed trades
  double closedLong_ = 0;  // the part of it from long entries
  // The tally of the first `tallied_` closed trades (see Tally).
  mutable TradeTally tally_;
  mutable std::size_t tallied_ = 0;
  // The intraday drawdown of the last bar recorded and of the bar before
  // it: a bar's value grows from the one before, and formula code reads
  // that of the current bar. A run goes forward bar by bar and starts
  // again from the first bar, so no other bar's value is ever read.
  int drawdownBar_ = -1;
  double drawdown_ = 0;
  double drawdownBefore_ = 0;
  BuiltInStopSet stops_;
  double tickSize_ = 1.0;
  RecordName signalName_;
  std::vector<TradeLog> tradeLogView_;  // the view when it has to be sorted
  OrderSignalForwarder forwarder_;
  bool liveUpdate_ = false;
  int pathStage_ = 0;
  // The last point of the bar path processed outside the live state: its
  // bar, the price and the serial counter after it. The close stage of
  // that bar at the same price with no fill since writes the same detailed
  // equity again and leaves it out.
  int pathEndBar_ = -1;
  double pathEndPrice_ = 0;
  int32_t pathEndSerial_ = 0;
  // Work lists of the fill engine, kept from call to call so that a bar
  // allocates nothing once they have grown.
  std::vector<Q2_Order> taken_;
  std::vector<Q2_Order> builtins_;
  std::vector<std::pair<RecordName, double>> ownPrices_;
  SymbolInfo symbol_;
  std::vector<RecordName> moduleTitles_;
  // The module whose title signalName_ holds.
  static constexpr std::size_t kNoModule = static_cast<std::size_t>(-1);
  std::size_t namedModule_ = kNoModule;
  bool resultsZero_ = false;  // the per-bar vectors hold nothing since the last reset
  // The held stretch: bars `from` to `to` took these values, those of the
  // fill serial number `serial` (the values change only with a fill), each
  // bar as it closed; `limit` is the bar count every per-bar vector reached
  // when it began, and the vectors' first values are at hand (the vectors
  // keep their sizes while a stretch is held: a reset drops it).
  struct HeldResults {
    int from = -1;  // -1: none
    int to = -1;
    int32_t serial = 0;
    std::size_t limit = 0;
    double avgEntryPrice = 0;
    double closedEquity = 0;
    int32_t contracts = 0;
    int32_t marketPosition = 0;
    double* avgEntryPrices = nullptr;
    double* closedEquities = nullptr;
    double* openEquities = nullptr;
    int32_t* contractCounts = nullptr;
    int32_t* marketPositions = nullptr;
    // Only the open equity goes into each bar; the other values go into
    // the results' spans when the stretch ends.
    bool spanned = false;
  };
  HeldResults held_;
  // Writes the results of a bar of the held stretch (below its limit): the
  // stretch's values and the bar's open equity.
  [[gnu::always_inline]] inline void WriteHeldBar(std::size_t bar);
  // The same with the bar's open equity at hand.
  [[gnu::always_inline]] inline void WriteHeldBar(std::size_t bar, double openEquity);
  bool holding_ = false;
  // An order or a built-in exit was placed since the held bars began
  // (BeginHeldBars clears it).
  bool placed_ = false;
  // Within a HeldResultsScope: bars [leftFrom_, leftTo_) of the per-bar
  // vectors still hold values of before the last reset, and this run has
  // written bars [writtenFrom_, writtenTo_) (none while equal).
  bool lazyResults_ = false;
  std::size_t leftFrom_ = 0, leftTo_ = 0;
  std::size_t writtenFrom_ = 0, writtenTo_ = 0;
};

}  // namespace QN2
